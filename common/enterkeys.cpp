// riridivu - piece-rate and hourly wage program
#include "enterkeys.h"

#include "guard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>

namespace {

/// A widget where the clerk types or chooses from a list: not a button, not a tab strip.
bool takesInput(const QWidget *w)
{
    // Every other widget counts, labels and grids included; radio buttons and check boxes are
    // buttons too, so IsField adds them back.
    return !qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const QTabBar *>(w);
}

class KeyHook : public QObject
{
public:
    // The hook is a child of w, so it is deleted with w; each call adds one more filter, and every
    // filter runs its own action.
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
            // Keys other than Enter go on to w untouched.
            if (!IsEnterKey(event))
                return false;
            RunEnterAction([this] { Guard(m_action); });
            // Returning true swallows Enter, so it never reaches a dialog's default button.
            return true;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or to a popup such as a list's drop-down is not a leaving,
        // so the action does not run.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Guard(m_action);
        // A focus-out is never swallowed, so w still handles it.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

} // namespace

bool IsEnterKey(const QEvent *event)
{
    // Both press and release count, so a rule can also swallow the matching release.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void SelectWholeText(QWidget *w)
{
    if (!w)
        return;
    // A combo box counts only when it is editable, that is, when it has a line edit.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->selectAll();
    else if (auto *list = qobject_cast<QComboBox *>(w); list && list->lineEdit())
        list->lineEdit()->selectAll();
}

bool IsField(const QWidget *w)
{
    return takesInput(w) || qobject_cast<const QRadioButton *>(w)
           || qobject_cast<const QCheckBox *>(w);
}

QWidget *FirstField(const QWidget *window)
{
    // The walk starts after the window itself and stops when the chain comes back round to it.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // Widgets outside the window, hidden or disabled ones, those handing focus to a proxy and
        // those that Tab cannot reach are skipped.
        if (!window->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || w->focusProxy()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A read-only edit shows a key the clerk cannot change.
        if (const auto *edit = qobject_cast<const QLineEdit *>(w); edit && edit->isReadOnly())
            continue;
        // Buttons, radio buttons, check boxes and tab strips are passed over, so a window that
        // starts on a choice box starts on the next typed field instead.
        if (takesInput(w))
            return w;
    }
    return nullptr;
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
    // A QPointer turns null if the action deletes the old focus widget, so the comparison below
    // never reads a deleted widget.
    QPointer<QWidget> before = QApplication::focusWidget();
    action();
    QWidget *now = QApplication::focusWidget();
    // Text is selected only when the focus moved; a widget that kept the focus keeps its cursor.
    if (now && now != before.data())
        SelectWholeText(now);
}

void OnEnter(QWidget *w, std::function<void()> action)
{
    // The hook belongs to w, so nothing needs to keep or free it.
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
