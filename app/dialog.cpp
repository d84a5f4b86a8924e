// riridivu - piece-rate and hourly wage program
#include "dialog.h"

#include <common/buttonrow.h>
#include <common/enterkeys.h>
#include <common/messages.h>
#include <data/password.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Decides for each key press whether the key may reach a password field. When it returns true, the
// caller swallows the event. A key whose text is empty, such as an arrow or Shift, passes
// untouched.
bool RefusePasswordKey(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return false;
    // A shortcut (Ctrl+V and the like) types nothing itself; what it brings is the guard's.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Only the first character of the key's text decides.
    const QChar c = text.at(0);
    // Backspace (8), Escape (27) and the digits 0 to 9 pass through to the field or the dialog.
    if (c.unicode() == 8 || c.unicode() == 27 || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return false;
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return false; // Tab, Delete and the like type nothing
    // What remains is a printable non-digit, such as "a" or "-". It is refused with the message.
    ShowMessage(PasswordDigitsMessage);
    return true;
}

void GuardPasswordField(QLineEdit *edit)
{
    // The last text of digits alone; textEdited reports every change a user makes, so a
    // paste or drop of anything else is put back to it.
    auto *kept = new QObject(edit);
    kept->setObjectName(QStringLiteral("passwordGuard"));
    // Seeded with the current text, so the first bad paste has something to return to.
    kept->setProperty("text", edit->text());
    QObject::connect(edit, &QLineEdit::textEdited, kept, [edit, kept](const QString &text) {
        // An empty text is accepted too, so clearing the field by hand is never undone.
        if (text.isEmpty() || IsPasswordText(text)) {
            kept->setProperty("text", text);
            return;
        }
        // setText emits textChanged but not textEdited, so this handler is not entered again. The
        // textChanged handler then stores the same kept text.
        edit->setText(kept->property("text").toString());
        ShowMessage(PasswordDigitsMessage);
    });
    // textChanged also reports texts set by code, which keeps the stored text in step with them. A
    // non-digit text set by code is not stored, but it is not reverted either.
    QObject::connect(edit, &QLineEdit::textChanged, kept, [kept](const QString &text) {
        if (text.isEmpty() || IsPasswordText(text))
            kept->setProperty("text", text);
    });
}

// The last check before confirming. An empty text passes, so a caller that needs a password must
// test for emptiness itself.
bool CheckPasswordField(QLineEdit *edit)
{
    if (edit->text().isEmpty() || IsPasswordText(edit->text()))
        return true;
    ShowMessage(PasswordDigitsMessage);
    // The focus returns to the field so the user can correct it at once.
    FocusField(edit);
    return false;
}

TDialogfm::TDialogfm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialogfm"));
    setWindowTitle(QStringLiteral("对话输入框"));
    auto *layout = new QVBoxLayout(this);
    auto *label1 = new QLabel(QStringLiteral("请输入密码"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // At most seven characters, matching the hint. Key presses are filtered by eventFilter, and
    // text arriving by other routes is handled by GuardPasswordField.
    m_edit1->setMaxLength(7);
    m_edit1->setEchoMode(QLineEdit::Password);
    m_edit1->installEventFilter(this);
    GuardPasswordField(m_edit1);
    auto *hint = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    hint->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(m_label2);
    layout->addWidget(label1);
    layout->addWidget(m_edit1);
    layout->addWidget(hint);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *ok = MakeButton(this, "BitBtn1", QStringLiteral("确定"), 80);
    QPushButton *cancel = MakeButton(this, "BitBtn2", QStringLiteral("取消"), 80);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // The confirm button accepts an empty field, because CheckPasswordField lets an empty text
    // pass.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (CheckPasswordField(m_edit1))
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDialogfm::setCode(const QString &code)
{
    m_label2->setText(QStringLiteral("用户代号：") + code);
}

QString TDialogfm::password() const
{
    // result() is Accepted only after accept(), so a cancelled or closed prompt yields an empty
    // string rather than what was typed.
    return result() == QDialog::Accepted ? m_edit1->text() : QString();
}

bool TDialogfm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter is always consumed here. On an empty field it does nothing, unlike the confirm
        // button, which accepts an empty field. Otherwise the check decides between accepting and
        // showing the message.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!m_edit1->text().isEmpty() && CheckPasswordField(m_edit1))
                accept();
            return true;
        }
        // A key refused by RefusePasswordKey is swallowed, so the field never receives it.
        if (RefusePasswordKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
