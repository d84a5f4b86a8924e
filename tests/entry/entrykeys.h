// riridivu - piece-rate and hourly wage program
// Driving an entry window from the keyboard, as the operator does: keys to whatever has the
// focus, pickers answered as soon as they are up.
#pragma once

#include "../testutil.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/pickerbase.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace entrykeys {

inline int count(const char *sql)
{
    return TestProgram::scalar(QString::fromUtf8(sql)).toInt();
}

/// The entry buffer's shared query.
inline SharedQuery &qsg()
{
    return dbhouse().query(QStringLiteral("qsg"));
}

/// The window under test: a closed picker or message box hands the activation back to it.
inline QPointer<QWidget> window;

/// Runs body on the modal picker as soon as it is up.
inline void whenPickerShown(const std::function<void(TPickerDialog *)> &body, int tries = 50)
{
    QTimer::singleShot(0, [body, tries, expected = ExpectModal()] {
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

/// In the step picker: ticks the first step, leaves a tick typed into the third row, has the
/// database refuse to store a tick (temp trigger refuse_tick, which the test drops) and
/// presses 选择.
inline void chooseWithRefusedTick(TPickerDialog *p)
{
    TDbGrid *g = p->grid();
    g->setCurrentIndex(g->model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_Space);
    g->setCurrentIndex(g->model()->index(2, 1));
    p->query().edit();
    p->query().setFieldBool(QStringLiteral("sfxz"), true);
    TestProgram::exec(QStringLiteral("create temp trigger refuse_tick before update on sgkgx "
                                     "when new.sfxz "
                                     "begin select raise(abort,'勾选未能保存'); end"));
    choose(p);
}


/// What the entry window tests share: a program folder of their own, the message responder,
/// four employees (001 张三 and 002 李四 of 车缝, 003 张三丰 and 004 王五 of 包装), the steps
/// of the test, and the window under test shown on 2024-03-05 for an operator.
template <class W>
class EntryFixture
{
protected:
    /// steps: the values of "insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh)".
    bool openFixture(const QString &operatorCode, const QString &steps)
    {
        m_program = std::make_unique<TestProgram>();
        m_messages = std::make_unique<MessageResponder>();
        SetClockForTest(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
        CurrentOperator = operatorCode;
        TestProgram::exec(QStringLiteral(
            "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values"
            "('001','张三','车缝',12.5,'zs'),('002','李四','车缝',10,'ls'),"
            "('003','张三丰','包装',11,'zsf'),('004','王五','包装',9,'ww')"));
        TestProgram::exec(
            QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh) values") + steps);
        m_window = new W;
        m_window->show();
        window = m_window.data();
        return QTest::qWaitForWindowActive(m_window);
    }

    /// Closes the window, a question answered Yes.
    void closeFixture()
    {
        if (m_window) {
            m_messages->setDefaultAnswer(IdYes);
            m_window->close();
            delete m_window;
        }
        m_messages.reset();
        m_program.reset();
    }

    W &w() { return *m_window; }
    QModelIndex current() const { return m_window->DBGrid1->currentIndex(); }
    QModelIndex cell(int row, int column) const
    {
        return m_window->DBGrid1->model()->index(row, column);
    }

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    QPointer<W> m_window;
};

} // namespace entrykeys
