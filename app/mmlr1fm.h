// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;

/// The password-change dialog: the old password, the new one and its confirmation.
class Tmmlr1_fm : public QDialog
{
    Q_OBJECT
public:
    explicit Tmmlr1_fm(QWidget *parent = nullptr);

    /// Both empty unless the dialog was closed through a successful "确定".
    QString oldPassword() const { return m_old; }
    QString newPassword() const { return m_new; }

    /// "确定": the checks, then the results and closing.
    void BitBtn1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QString m_old;
    QString m_new;
};
