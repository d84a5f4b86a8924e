// riridivu - piece-rate and hourly wage program
// Driving an entry window from the keyboard, as the operator does: keys to whatever has the
// focus, pickers answered as soon as they are up.
#pragma once

#include <common/pickerbase.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace entrykeys {

/// The window under test: a closed picker or message box hands the activation back to it.
inline QPointer<QWidget> window;

/// Runs body on the modal picker as soon as it is up.
inline void whenPickerShown(const std::function<void(TPickerDialog *)> &body, int tries = 50)
{
    QTimer::singleShot(0, [body, tries] {
        auto *picker = qobject_cast<TPickerDialog *>(QApplication::activeModalWidget());
        if (!picker && tries > 0) {
            whenPickerShown(body, tries - 1);
            return;
        }
        QVERIFY(picker);
        body(picker);
    });
}

/// Keys as the operator types them: each one to whatever has the focus.
inline void type(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        } else {
            // A Chinese character arrives as text, the way an input method hands it over.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
    }
}

/// The window active again after a picker or a box, as the desktop does for the operator.
inline void backToWindow()
{
    if (window && QApplication::activeWindow() != window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
}

inline void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    // Enter in a cell editor stores the text and runs the cell's handling from the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    backToWindow();
}

inline void choose(TPickerDialog *picker)
{
    picker->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
}

inline void cancel(TPickerDialog *picker)
{
    picker->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
}


} // namespace entrykeys
