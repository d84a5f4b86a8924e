// riridivu - piece-rate and hourly wage program
#include "clickgate.h"

#include "enterkeys.h"
#include "keyboardwatch.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

#include <functional>

namespace {

// Input queued during a run is delivered as soon as the run ends; input delivered later than
// this after the end was not waiting behind it.
constexpr qint64 QueuedDeliveryMs = 1000;

bool isButtonInput(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

// Enter alone; the keypad's Enter carries the keypad modifier.
bool isPlain(const QEvent *key)
{
    return (static_cast<const QKeyEvent *>(key)->modifiers() & ~Qt::KeypadModifier)
        == Qt::NoModifier;
}

class ButtonInput : public QObject
{
public:
    explicit ButtonInput(QAbstractButton *button)
        : QObject(button)
    {
        setObjectName(QStringLiteral("ButtonInput"));
        connect(button, &QAbstractButton::clicked, this, [this] { m_clicked = true; });
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isButtonInput(event) || !watched->isWidgetType())
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        const quint64 stamp = static_cast<QInputEvent *>(event)->timestamp();
        if (m_running || madeWhileBusy(stamp)) {
            event->accept();
            return true;
        }
        if (IsEnterKey(event) && event->type() == QEvent::KeyPress && isPlain(event)) {
            // The repeats of a held Enter press nothing, also the first one to reach this
            // button after the key went down elsewhere.
            if (!IsEnterRepeat(static_cast<QKeyEvent *>(event)) && button->isEnabled()
                && button->isVisible())
                run(stamp, [button] { button->click(); });
            return true; // never on to a dialog's default button
        }
        run(stamp, [watched, event] { watched->event(event); }); // public through QObject
        return true;
    }

private:
    // The button's own handling, here, so the run of the handlers it calls is measured.
    void run(quint64 stamp, const std::function<void()> &handle)
    {
        m_running = true;
        m_clicked = false;
        QElapsedTimer run;
        run.start();
        const QPointer<ButtonInput> self(this);
        handle();
        if (!self)
            return; // the handler closed the button's window
        m_running = false;
        if (m_clicked && stamp != 0) {
            m_busyUntil = stamp + quint64(run.elapsed());
            m_sinceEnd.start();
        }
    }

    bool madeWhileBusy(quint64 stamp) const
    {
        return stamp != 0 && m_sinceEnd.isValid() && stamp <= m_busyUntil
            && m_sinceEnd.elapsed() < QueuedDeliveryMs;
    }

    bool m_running = false;
    bool m_clicked = false;
    quint64 m_busyUntil = 0;
    QElapsedTimer m_sinceEnd;
};

} // namespace

void GateButton(QAbstractButton *button)
{
    new ButtonInput(button);
}
