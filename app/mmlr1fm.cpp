// riridivu - piece-rate and hourly wage program
#include "mmlr1fm.h"

#include "dialog.h"
#include "login.h"

#include <common/buttonrow.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Collects a password change: the old password and the new one typed twice, each in a masked field
// of at most 7 characters. Enter moves from field to field and submits from the last one. "确定"
// checks that every field is filled, that the two new entries match and that each field passes
// CheckPasswordField. Only then does it keep the old and new texts and accept, so a caller reads
// oldPassword and newPassword after exec.
Tmmlr1_fm::Tmmlr1_fm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mmlr1_fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each field is masked, takes at most 7 characters, and is watched by this dialog's
    // eventFilter for Enter and refused keys.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(7);
        e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
        return e;
    };
    m_edit1 = edit("Edit1");
    m_edit2 = edit("Edit2");
    m_edit3 = edit("Edit3");
    // The third field gets InstallNumericKeyFilter instead of the guard the other two get;
    // eventFilter likewise applies RefusePasswordKey to the first two only.
    InstallNumericKeyFilter(m_edit3);
    GuardPasswordField(m_edit1);
    GuardPasswordField(m_edit2);
    form->addRow(QStringLiteral("请输入你的旧密码:"), m_edit1);
    form->addRow(QStringLiteral("请确认你的新密码:"), m_edit2);
    form->addRow(QStringLiteral("请确认你的新密码:"), m_edit3);
    layout->addLayout(form);
    auto *hint1 = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    hint1->setObjectName(QStringLiteral("Label4"));
    auto *hint2 = new QLabel(
        QStringLiteral("提示：系统默认用户admin的初始密码为%1。").arg(FactoryDefaultPassword), this);
    hint2->setObjectName(QStringLiteral("Label5"));
    hint2->setWordWrap(true);
    layout->addWidget(hint1);
    layout->addWidget(hint2);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *ok = MakeButton(this, "BitBtn1", QStringLiteral("确定"), 80);
    row->addWidget(ok);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &Tmmlr1_fm::BitBtn1Click);
    FocusField(m_edit1);
}

void Tmmlr1_fm::BitBtn1Click()
{
    // The checks run in order and stop at the first failure, which shows its message and focuses
    // that field; the dialog stays open and both results stay empty.
    Guard([this] {
        const struct
        {
            QLineEdit *edit;
            const char *message;
        } required[] = {{m_edit1, "请重输新密码！"},
                        {m_edit2, "请输入新确认密码！"},
                        {m_edit3, "请重输确认密码！"}};
        for (const auto &r : required) {
            if (r.edit->text().isEmpty()) {
                MessageBox(QString::fromUtf8(r.message), QStringLiteral("系统"), MsgButtons::Ok,
                           MsgIcon::Information);
                FocusField(r.edit);
                return;
            }
        }
        // The raw texts are compared, so "123" against "0123" is refused even though both are
        // digits.
        if (m_edit2->text() != m_edit3->text()) {
            MessageBox(QStringLiteral("新密码与确认密码不相符,请重输！"), QStringLiteral("系统"),
                       MsgButtons::Ok, MsgIcon::Information);
            FocusField(m_edit3);
            return;
        }
        // A password is digits alone: the new one is never hashed, nor the old one tried,
        // otherwise.
        for (QLineEdit *edit : {m_edit1, m_edit2, m_edit3}) {
            if (!CheckPasswordField(edit))
                return;
        }
        // The new password comes from the confirmation field, which the check above has made equal
        // to the second one.
        m_old = m_edit1->text();
        m_new = m_edit3->text();
        accept();
    });
}

bool Tmmlr1_fm::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the three password fields are handled here; everything else goes to the
    // base filter.
    if (event->type() == QEvent::KeyPress
        && (watched == m_edit1 || watched == m_edit2 || watched == m_edit3)) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *edit = static_cast<QLineEdit *>(watched);
        // Enter is always consumed. In the last field it submits. In the first two it moves on
        // only when the field has text, so an empty field keeps the focus.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (edit == m_edit3)
                BitBtn1Click();
            else if (!edit->text().isEmpty())
                FocusField(edit == m_edit1 ? m_edit2 : m_edit3);
            return true;
        }
        if (edit != m_edit3 && RefusePasswordKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
