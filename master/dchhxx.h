// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TDbGrid;

/// The style chooser over qdchh (styles of x_hhb): "选择" closes with 6, "取消" with 7; the
/// caller reads the current row of qdchh.
class TFormdchhxx : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormdchhxx)
public:
    /// The result of "选择"; "取消" gives ChooserRefused, the close box QDialog::Rejected.
    static constexpr int ChooserChosen = 6;
    static constexpr int ChooserRefused = 7;

    explicit TFormdchhxx(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // text the style names contain
    QPushButton *BitBtn1; // "查询"
    QPushButton *BitBtn2; // "选择"
    QPushButton *BitBtn3; // "取消"
    TDbGrid *DBGrid1;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// How a style lookup ended.
enum class StyleChoice { NoStyle, Chosen, Refused };

/// The style lookup of the step windows: lists in qdchh the styles of x_hhb whose name
/// contains text. No style: NoStyle at once, without a message. Otherwise TFormdchhxx is
/// shown modally (also for a single style): Chosen when it closed with "选择", with *chosen
/// set to the hh of qdchh's current row ("" when the list was empty then), else Refused.
/// qdchh is closed afterwards, also when an error is raised.
StyleChoice ChooseStyleFromList(QWidget *owner, const QString &text, QString *chosen);
