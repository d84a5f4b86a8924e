// riridivu - piece-rate and hourly wage program
#include "enterkeys.h"

#include "guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

class KeyHook : public QObject
{
public:
    KeyHook(QWidget *w, QEvent::Type type, std::function<void()> action)
        : QObject(w), m_type(type), m_action(std::move(action))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != m_type)
            return QObject::eventFilter(watched, event);
        if (m_type == QEvent::KeyPress) {
            if (!isEnter(static_cast<QKeyEvent *>(event)))
                return false;
            RunEnterAction([this] { Guard(m_action); });
            return true;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Guard(m_action);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

} // namespace

void SelectWholeText(QWidget *w)
{
    if (!w)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->selectAll();
    else if (auto *list = qobject_cast<QComboBox *>(w); list && list->lineEdit())
        list->lineEdit()->selectAll();
}

void FocusField(QWidget *w)
{
    if (!w)
        return;
    w->setFocus(Qt::TabFocusReason);
    SelectWholeText(w);
}

void RunEnterAction(const std::function<void()> &action)
{
    QPointer<QWidget> before = QApplication::focusWidget();
    action();
    QWidget *now = QApplication::focusWidget();
    if (now && now != before.data())
        SelectWholeText(now);
}

void OnEnter(QWidget *w, std::function<void()> action)
{
    new KeyHook(w, QEvent::KeyPress, std::move(action));
}

void EnterMovesTo(QWidget *w, QWidget *next)
{
    OnEnter(w, [next] { FocusField(next); });
}

void OnFocusOut(QWidget *w, std::function<void()> action)
{
    new KeyHook(w, QEvent::FocusOut, std::move(action));
}
