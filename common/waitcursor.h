// riridivu - piece-rate and hourly wage program
#pragma once

#include <QApplication>
#include <QCursor>
#include <QWidget>

/// Shows the wait cursor while a long action runs (only where there is a screen). The first
/// one of a nest paints the active window at once, so it shows its state as the work starts
/// (a dialog just closed no longer covers it, the pressed button is up again).
class WaitCursor
{
public:
    WaitCursor()
        : m_shown(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (!m_shown)
            return;
        const bool first = QApplication::overrideCursor() == nullptr;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QWidget *window = QApplication::activeWindow();
        if (first && window && window->isVisible())
            window->repaint();
    }
    ~WaitCursor()
    {
        if (m_shown)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_shown;
};
