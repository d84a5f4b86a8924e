// riridivu - piece-rate and hourly wage program
// The attendance menu command: the parameter dialog, its write-back and the attendance window;
// the administrative wage window from its menu item and button.

#include "../testutil.h"

#include <app/login.h>
#include <app/main.h>
#include <common/clock.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <wages/kqsz.h>
#include <wages/xzgzgl.h>
#include <wages/ygkqcx.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Reads the first x_kqcs row as "qqts/je/hcts"; after init that is "26/100/2", the form the stored
// column of n14_data is written in. A missing row aborts the whole test process through qFatal
// rather than failing one test.
QString parameters()
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(QStringLiteral("select qqts, je, hcts from x_kqcs")) || !q.next())
        qFatal("no x_kqcs row");
    return QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(),
                                          q.value(2).toString());
}

} // namespace

// init builds each test function's program, message responder and logged-in main window afresh,
// and cleanup tears them down, so no state carries over between rows.
class TestAttendanceMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void n14_data();
    void n14();
    void n6OpensTheWageWindow();

private:
    std::unique_ptr<TestProgram> m_program;
    // Answers the program's message boxes; its count lets n14 see whether a warning was shown.
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormmain> m_main;
};

void TestAttendanceMenu::init()
{
    m_program = std::make_unique<TestProgram>(false);
    // The clock is fixed before the main window is made, so it is already in effect when the
    // window is built.
    SetClockForTest(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    m_messages = std::make_unique<MessageResponder>();
    m_main = std::make_unique<TFormmain>();
    m_main->resize(1024, 768);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // The login timer is stopped before the test logs in by hand through its own Tloginfm, filling
    // user and password and calling BitBtn1Click directly.
    m_main->loginTimer()->stop();
    Tloginfm login(m_main.get());
    login.show();
    child<QLineEdit>(&login, "Edit1")->setText(QStringLiteral("admin"));
    child<QLineEdit>(&login, "Edit2")->setText(QStringLiteral("1"));
    login.BitBtn1Click();
    QVERIFY(login.loggedIn());
    // Every row starts from the same parameters, qqts 26, je 100 and hcts 2, whatever an earlier
    // row stored.
    TestProgram::exec(QStringLiteral("update x_kqcs set qqts=26, je=100, hcts=2"));
}

void TestAttendanceMenu::cleanup()
{
    // The objects are released in reverse order of creation: the main window goes before the
    // responder and the test program it relies on.
    m_main.reset();
    m_messages.reset();
    m_program.reset();
}

void TestAttendanceMenu::n14_data()
{
    // button is BitBtn1, BitBtn2 or "Esc"; typed fills Edit1, Edit2 and Edit3 in that order;
    // stored is what parameters() must then read; opened says whether the attendance window
    // appears.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("opened");
    QTest::newRow("确定, unchanged") << "BitBtn1" << QStringList() << "26/100/2" << true;
    QTest::newRow("确定, new values") << "BitBtn1" << QStringList{"25.5", "150", "1"}
                                    << "25.5/150/1" << true;
    // The cancelling rows type the same new values as the second row, so reading back "26/100/2"
    // proves nothing was written.
    QTest::newRow("取消") << "BitBtn2" << QStringList{"25.5", "150", "1"} << "26/100/2" << false;
    QTest::newRow("Esc is 取消") << "Esc" << QStringList{"25.5", "150", "1"} << "26/100/2" << false;
    // "一百" in the amount field is not a number: nothing is stored, no window opens, and exactly
    // one message is expected.
    QTest::newRow("确定, not a number") << "BitBtn1" << QStringList{"25.5", "一百", "1"}
                                       << "26/100/2" << false;
}

void TestAttendanceMenu::n14()
{
    QFETCH(QString, button);
    QFETCH(QStringList, typed);
    QFETCH(QString, stored);
    QFETCH(bool, opened);
    QAction *n14 = m_main->menuItem(QStringLiteral("N14"));
    QVERIFY(n14->isEnabled());
    bool shown = false;
    // The handler runs while trigger is still inside the dialog's modal loop; a failing QVERIFY in
    // it only returns from the handler, so shown is checked after trigger.
    WhenModal([&](QDialog *d) {
        shown = true;
        QVERIFY(qobject_cast<TFormkqsz *>(d));
        QCOMPARE(d->windowTitle(), QStringLiteral("全勤奖参数设置"));
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        const char *const names[] = {"Edit1", "Edit2", "Edit3"};
        QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("26"));
        QCOMPARE(child<QLineEdit>(d, "Edit3")->text(), QStringLiteral("2"));
        // Enter in a field presses no button.
        QTest::keyClick(child<QLineEdit>(d, "Edit2"), Qt::Key_Return);
        // Enter in Edit2 and Enter on the dialog itself must both leave it open, which the next
        // line checks.
        QTest::keyClick(d, Qt::Key_Return);
        QVERIFY(d->isVisible());
        for (int i = 0; i < typed.size(); ++i)
            child<QLineEdit>(d, names[i])->setText(typed.at(i));
        if (button == QLatin1String("Esc")) {
            QTest::keyClick(child<QLineEdit>(d, "Edit1"), Qt::Key_Escape);
        } else {
            // Enter on the focused button presses it.
            auto *pressed = child<QPushButton>(d, qPrintable(button));
            pressed->setFocus(Qt::TabFocusReason);
            QTest::keyClick(pressed, Qt::Key_Return);
        }
        // A dialog still open is closed with done(0) before the QVERIFY fails, so trigger's modal
        // loop returns and the test does not hang.
        const bool closed = !d->isVisible();
        if (!closed)
            d->done(0);
        QVERIFY(closed);
    });
    n14->trigger();
    QVERIFY(shown);
    QCOMPARE(parameters(), stored);
    QCOMPARE(bool(m_main->openInstance(QStringLiteral("TFormygkqcx"))), opened);
    // The message count must be 1 only for the row typing "一百" and 0 for every other row.
    QCOMPARE(m_messages->count(), typed.contains(QStringLiteral("一百")) ? 1 : 0);
    if (opened) {
        // The window fits the main window with the navigation panel as it is.
        auto *w = qobject_cast<TFormygkqcx *>(m_main->openInstance(QStringLiteral("TFormygkqcx")));
        QVERIFY(w);
        QVERIFY(w->minimumSizeHint().width() <= m_main->mdiArea()->width());
        QVERIFY(w->minimumSizeHint().height() <= m_main->mdiArea()->height());
    }
}

// N6 opens TFormxzgzgl and the window must fit the MDI area; pressing spSkinButton7 must then
// leave a TFormxzgzgl open that is a different instance from the menu's.
void TestAttendanceMenu::n6OpensTheWageWindow()
{
    QAction *n6 = m_main->menuItem(QStringLiteral("N6"));
    QVERIFY(n6->isEnabled());
    n6->trigger();
    auto *w = qobject_cast<TFormxzgzgl *>(m_main->openInstance(QStringLiteral("TFormxzgzgl")));
    QVERIFY(w);
    QVERIFY(w->minimumSizeHint().width() <= m_main->mdiArea()->width());
    QVERIFY(w->minimumSizeHint().height() <= m_main->mdiArea()->height());
    m_main->navButton(QStringLiteral("spSkinButton7"))->click();
    QVERIFY(m_main->openInstance(QStringLiteral("TFormxzgzgl")));
    QVERIFY(m_main->openInstance(QStringLiteral("TFormxzgzgl")) != w);
}

// QTEST_MAIN supplies main for this test object, running each private slot with init before and
// cleanup after.
QTEST_MAIN(TestAttendanceMenu)
#include "tst_attendancemenu.moc"
