// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

/// The form that the style copy and style rename dialogs share: a source and a target style
/// field, each with its ">>>" lookup, a blue hint and a centred row of buttons.
class TStylePairDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TStylePairDialog)
public:
    QLineEdit *Edit1;     // source style
    QLineEdit *Edit3;     // target style
    QPushButton *BitBtn5; // ">>>" for Edit1
    QPushButton *BitBtn1; // ">>>" for Edit3

    void BitBtn5Click();
    void BitBtn1Click();

protected:
    /// targetLabel names the Edit3 row, the only text on the form that differs.
    TStylePairDialog(const QString &objectName, const QString &caption,
                     const QString &targetLabel, QWidget *parent);

    /// A button of the centred row under the fields, placed after those added before.
    QPushButton *addButton(const char *name, const QString &caption);
    /// The column of the whole form: the fields, then the button row.
    QVBoxLayout *formLayout() const { return m_layout; }

private:
    QHBoxLayout *m_buttons = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
