// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class SharedQuery;

/// Edits the name, unit price, pinyin initials and unit of one step of a style, and carries
/// a new name into the saved piece-work records of that step.
class TFormxgsgkgx : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormxgsgkgx)
public:
    explicit TFormxgsgkgx(QWidget *parent = nullptr);

    QLineEdit *Edit1; // style, read-only
    QLineEdit *Edit2; // process number, read-only
    QLineEdit *Edit3; // step name
    QLineEdit *Edit4; // unit price, shown "0.00000"
    QLineEdit *Edit5; // pinyin initials
    QLineEdit *Edit6; // unit
    QPushButton *spSkinButton1; // "返回"
    QPushButton *spSkinButton2; // "保存"

    /// Fills the fields from the current row of a step query (qsgkgx) and remembers the
    /// stored price, so that a save without a change of the price text keeps it exactly.
    void loadStep(const SharedQuery &step);

    void spSkinButton2Click();
    void Edit3Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_hasPrice = false;
    double m_price = 0.0;
    QString m_priceText;
};
