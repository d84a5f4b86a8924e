// riridivu - piece-rate and hourly wage program
#include "clickgate.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QInputEvent>
#include <QPointer>

namespace {

// Input queued during a run is delivered as soon as the run ends; a click delivered later than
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

class ClickGate : public QObject
{
public:
    explicit ClickGate(QAbstractButton *button)
        : QObject(button)
    {
        connect(button, &QAbstractButton::clicked, this, [this] { m_clicked = true; });
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isButtonInput(event) || !watched->isWidgetType())
            return false;
        const auto *input = static_cast<QInputEvent *>(event);
        const quint64 stamp = input->timestamp();
        if (m_running || madeWhileBusy(stamp)) {
            event->accept();
            return true;
        }
        // The button's own handling, here, so the run of the handlers it calls is measured.
        m_running = true;
        m_clicked = false;
        QElapsedTimer run;
        run.start();
        const QPointer<ClickGate> self(this);
        watched->event(event); // public through QObject
        if (!self)
            return true; // the handler closed the button's window
        m_running = false;
        if (m_clicked && stamp != 0) {
            m_busyUntil = stamp + quint64(run.elapsed());
            m_sinceEnd.start();
        }
        return true;
    }

private:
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

void GateClicks(QAbstractButton *button)
{
    new ClickGate(button);
}
