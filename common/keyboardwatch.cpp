// riridivu - piece-rate and hourly wage program
#include "keyboardwatch.h"

#include "enterkeys.h"
#include "workwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

namespace {

/// The page step of a page key: Ctrl+Tab and Ctrl+PgDn forward, Ctrl+Shift+Tab and Ctrl+PgUp
/// back; 0 for any other key.
int pageStep(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_PageDown:
            return 1;
        case Qt::Key_Backtab: // some platforms send Ctrl+Shift+Tab without the Shift
        case Qt::Key_PageUp:
            return -1;
        default:
            return 0;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)
        && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
        return -1;
    return 0;
}

/// The work window w is in, within w's own window; null in a dialog.
TWorkWindow *workWindowOf(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *work = qobject_cast<TWorkWindow *>(w))
            return work;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

/// What the watch keeps of a dialog while it is open: a child of the dialog, gone with it.
class DialogState : public QObject
{
    Q_OBJECT
public:
    explicit DialogState(QWidget *dialog) : QObject(dialog) {}

    /// The window the dialog came from, and the widget that had the keyboard there.
    QPointer<QWidget> origin;
    QPointer<QWidget> originFocus;
    /// The field the dialog opened in, its text selected until the first key or click.
    QPointer<QWidget> openingField;
};

DialogState *stateOf(const QWidget *window)
{
    return window->findChild<DialogState *>(QString(), Qt::FindDirectChildrenOnly);
}

bool isDialog(const QObject *o)
{
    return qobject_cast<const QDialog *>(o) && static_cast<const QWidget *>(o)->isWindow();
}

/// The shown window that stands for w: w itself, or, for a dialog that has closed, the window
/// it came from, and so on back.
QWidget *shownWindow(QWidget *w)
{
    for (int depth = 0; w && depth < 16; ++depth) {
        if (w->isVisible())
            return w;
        const DialogState *state = stateOf(w);
        w = state ? state->origin.data() : nullptr;
    }
    return nullptr;
}

class KeyboardWatch : public QObject
{
public:
    explicit KeyboardWatch(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("KeyboardWatch"));
        qApp->installEventFilter(this);
    }

    QWidget *keyboardWindow() const
    {
        if (QWidget *active = shownWindow(QApplication::activeWindow()))
            return active;
        // Between a dialog's close and the window system's answer no window is active.
        return shownWindow(m_returningTo);
    }

    // A held key repeats as presses flagged by the window system, or as a release and a press
    // with one timestamp.
    bool isEnterRepeat(const QKeyEvent *key) const
    {
        return key->isAutoRepeat()
            || (key->timestamp() != 0 && key->timestamp() == m_enterReleasedAt);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (TWorkWindow *work = workWindowOf(w)) {
                work->watchInput(w, event);
                const int step = pageStep(key);
                if (step != 0 && work->turnPage(w, step))
                    return true;
            }
            if (heldFromElsewhere(w, key)) {
                event->accept();
                return true;
            }
            typedOrClicked(w);
            break;
        }
        case QEvent::KeyRelease:
            if (IsEnterKey(event))
                m_enterReleasedAt = static_cast<QKeyEvent *>(event)->timestamp();
            break;
        case QEvent::MouseButtonPress:
            if (TWorkWindow *work = workWindowOf(w))
                work->watchInput(w, event);
            typedOrClicked(w);
            break;
        case QEvent::FocusIn:
            if (TWorkWindow *work = workWindowOf(w))
                work->watchInput(w, event);
            focusIn(w, static_cast<QFocusEvent *>(event));
            break;
        case QEvent::ShowToParent:
            if (isDialog(w))
                opened(w);
            break;
        case QEvent::HideToParent:
            if (isDialog(w))
                closed(w);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Where the key went down is the window of its first press.
    bool heldFromElsewhere(QWidget *w, const QKeyEvent *key)
    {
        if (!IsEnterKey(key))
            return false;
        if (!isEnterRepeat(key)) {
            m_enterDownIn = w->window();
            return false;
        }
        return m_enterDownIn != w->window();
    }

    void typedOrClicked(QWidget *w)
    {
        if (DialogState *state = stateOf(w->window()))
            state->openingField = nullptr;
    }

    // The window system passes the keyboard about as the dialog becomes active; the field it
    // opened in keeps its whole text selected, so the first key typed replaces it.
    static void focusIn(QWidget *w, const QFocusEvent *event)
    {
        if (event->reason() == Qt::MouseFocusReason)
            return;
        DialogState *state = stateOf(w->window());
        if (state && state->openingField == w)
            SelectWholeText(w);
    }

    // The dialog's own show has run: its fields are filled and it may have chosen a field.
    void opened(QWidget *dialog)
    {
        DialogState *state = stateOf(dialog);
        if (!state)
            state = new DialogState(dialog);
        QWidget *origin = keyboardWindow();
        state->origin = origin != dialog ? origin : nullptr;
        state->originFocus = state->origin ? state->origin->focusWidget() : nullptr;
        state->openingField = nullptr;
        if (qobject_cast<QMessageBox *>(dialog))
            return;
        QWidget *field = dialog->focusWidget();
        if (!field || !field->isVisible() || !IsField(field))
            field = FirstField(dialog);
        if (!field)
            return;
        FocusField(field);
        state->openingField = field;
    }

    void closed(QWidget *dialog)
    {
        DialogState *state = stateOf(dialog);
        if (!state)
            return;
        QWidget *target = shownWindow(state->origin);
        // A window still blocked by another open dialog cannot take the keyboard: that dialog
        // does.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != dialog && modal->isVisible() && modal != target)
            target = modal;
        if (!target)
            return;
        // The keyboard has gone on to another window already, or to another program: a dialog
        // that closes by itself (a wait box) takes nothing from the clerk's other work.
        QWidget *active = QApplication::activeWindow();
        if (active && active != dialog && active != target && active->isVisible())
            return;
        if (active != dialog && QGuiApplication::applicationState() != Qt::ApplicationActive)
            return;
        QWidget *focus = target->focusWidget();
        QWidget *was = target == state->origin ? state->originFocus.data() : nullptr;
        if ((!focus || !focus->isVisible() || !focus->isEnabled()) && was && was->isVisible()
            && was->isEnabled())
            was->setFocus(Qt::OtherFocusReason);
        m_returningTo = target;
        // The window system may leave no window active when the active one goes, or name the
        // one that has gone; the window the dialog came from asks for the keyboard back.
        target->activateWindow();
    }

    QPointer<QWidget> m_enterDownIn;
    quint64 m_enterReleasedAt = 0;
    QPointer<QWidget> m_returningTo;
};

QPointer<KeyboardWatch> s_watch;

} // namespace

void InstallKeyboardWatch()
{
    if (s_watch || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    s_watch = new KeyboardWatch(QCoreApplication::instance());
}

void PutKeyboardWatchFirst()
{
    // Installed again, a filter moves before the ones installed since.
    if (s_watch)
        qApp->installEventFilter(s_watch);
}

bool IsEnterRepeat(const QKeyEvent *press)
{
    return s_watch ? s_watch->isEnterRepeat(press) : press->isAutoRepeat();
}

QWidget *KeyboardWindow()
{
    return s_watch ? s_watch->keyboardWindow() : QApplication::activeWindow();
}

#include "keyboardwatch.moc"
