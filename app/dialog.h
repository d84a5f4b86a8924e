// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;

/// The typed-key rule of the password fields: a key that types something other than a digit
/// is discarded with the message "密码为数字，且最长为7位". True when the key was discarded.
bool RefusePasswordKey(QKeyEvent *event);

/// The message a password field gives for anything but digits.
inline const QString PasswordDigitsMessage = QStringLiteral("密码为数字，且最长为7位");

/// Keeps a password field to digits by every way text reaches it: a paste (Ctrl+V or the
/// context menu), a drop or an input method that brings anything else is undone with
/// PasswordDigitsMessage. Typed keys are RefusePasswordKey's.
void GuardPasswordField(QLineEdit *edit);

/// The check of a password field at "确定": a text that is not a password of digits gives
/// PasswordDigitsMessage, takes the focus and returns false. An empty field passes.
bool CheckPasswordField(QLineEdit *edit);

/// The password prompt of the operator window: one password of at most seven digits.
class TDialogfm : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogfm(QWidget *parent = nullptr);

    /// "用户代号：" followed by the operator's code.
    void setCode(const QString &code);
    /// The password typed; empty unless the prompt was closed through "确定".
    QString password() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label2 = nullptr;
    QLineEdit *m_edit1 = nullptr;
};
