// riridivu - piece-rate and hourly wage program
// The employee step summary window, driven as a user drives it.

#include "summaryfixture.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <reporting/reportpreview.h>
#include <wages/ygclhz.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

// Each test function works on a fresh window, fixture and fake clock built in init() and removed
// in cleanup(), and finds the widgets by their object names.
class TestYgclhz : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTodayAndSwitchesModes();
    void statistics_data();
    void statistics();
    void badDatesCloseTheGrid_data();
    void badDatesCloseTheGrid();
    void printing_data();
    void printing();
    void lookups_data();
    void lookups();

private:
    // Reads one panel of the window's status bar; the tests compare panel 1 with the expected row
    // count and panel 3 with the expected total.
    QString panel(int index)
    {
        return child<StatusPanels>(m_window.get(), "sb1")->panelText(index);
    }
    void click(const char *name) { child<QPushButton>(m_window.get(), name)->click(); }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(m_window.get(), name); }
    SharedQuery &qc1() { return dbhouse().query(QStringLiteral("qc1")); }
    // Returns false both when the field is not a column of the grid's model (columnOf gives a
    // negative index) and when its header section is hidden.
    bool columnShown(const char *field)
    {
        TDbGrid *grid = m_window->grid();
        const int c = grid->queryModel()->columnOf(QString::fromLatin1(field));
        return c >= 0 && !grid->horizontalHeader()->isSectionHidden(c);
    }
    // The year is fixed at 2024, the fake clock's year, so only the month differs between data
    // rows.
    void setMonth(int month)
    {
        child<QSpinBox>(m_window.get(), "SpinEdit1")->setValue(2024);
        child<QSpinBox>(m_window.get(), "SpinEdit2")->setValue(month);
    }

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormygclhz> m_window;
};

// The clock is set before the fixture and the window are made, so the window opens on 15 March
// 2024. Waiting for the window to be exposed gives the visibility checks a real answer.
void TestYgclhz::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    insertSummaryFixture();
    m_window = std::make_unique<TFormygclhz>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The preview hook is cleared first because the lambda set in printing() refers to that function's
// locals. The objects are then destroyed in the reverse of their creation order.
void TestYgclhz::cleanup()
{
    SetReportPreviewHookForTest({});
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

// Month mode is the default. The spin edits hold the clock's year and month, and both date edits
// hold the clock's day but stay hidden.
void TestYgclhz::opensOnTodayAndSwitchesModes()
{
    QCOMPARE(child<QSpinBox>(m_window.get(), "SpinEdit1")->value(), 2024);
    QCOMPARE(child<QSpinBox>(m_window.get(), "SpinEdit2")->value(), 3);
    QCOMPARE(edit("Edit1")->text(), QStringLiteral("2024-03-15"));
    QCOMPARE(edit("Edit2")->text(), QStringLiteral("2024-03-15"));
    QVERIFY(!edit("Edit1")->isVisible());
    // qWait(0) lets queued events run before visibility and header state are read.
    click("spSkinButton2");
    QTest::qWait(0);
    QVERIFY(columnShown("nf") && columnShown("yf"));

    // Switching to date mode changes which inputs are visible and hides the two month columns,
    // without running the query again.
    child<QRadioButton>(m_window.get(), "rb2")->click();
    QTest::qWait(0);
    QVERIFY(edit("Edit1")->isVisible() && edit("Edit2")->isVisible());
    QVERIFY(!child<QSpinBox>(m_window.get(), "SpinEdit1")->isVisible());
    QVERIFY(!columnShown("nf") && !columnShown("yf"));
    // The rows and their figures stay until the next query.
    QCOMPARE(qc1().recordCount(), 5);
    QCOMPARE(panel(1), QStringLiteral("5"));
}

// Each row gives the mode, the two filters, the expected count and total panels, and the single
// expected message, which is empty when none is expected.
void TestYgclhz::statistics_data()
{
    QTest::addColumn<bool>("byDates");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("message");

    QTest::newRow("month") << false << "" << "" << "5" << "31" << "";
    QTest::newRow("style A10, number") << false << "A10" << "002" << "1" << "5" << "";
    QTest::newRow("name") << false << "" << "张三" << "3" << "16" << "";
    // Only the full name matches here. Its first character alone finds nothing, so this row
    // expects the no-records message and a closed query.
    QTest::newRow("first character") << false << "" << "张" << "0" << "0"
                                     << "没有您需要查询的记录！";
    QTest::newRow("dates") << true << "A1" << "" << "5" << "28" << "";
}

// The date edits are filled in both modes. In month mode the "month" row still gets 5 rows and a
// total of 31, the same figures printing() gets for March alone.
void TestYgclhz::statistics()
{
    QFETCH(bool, byDates);
    QFETCH(QString, style);
    QFETCH(QString, employee);
    QFETCH(QString, count);
    QFETCH(QString, total);
    QFETCH(QString, message);
    child<QRadioButton>(m_window.get(), byDates ? "rb2" : "rb1")->click();
    edit("Edit1")->setText(QStringLiteral("2024-03-01"));
    edit("Edit2")->setText(QStringLiteral("2024-04-30"));
    edit("Edit3")->setText(style);
    edit("Edit4")->setText(employee);
    click("spSkinButton2");

    QCOMPARE(panel(1), count);
    QCOMPARE(panel(3), total);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A query that finds nothing is left closed, which is why the grid's row count is compared
    // only when no message was shown.
    QCOMPARE(qc1().isOpen(), message.isEmpty());
    if (message.isEmpty())
        QCOMPARE(m_window->grid()->model()->rowCount(), count.toInt());
}

void TestYgclhz::badDatesCloseTheGrid_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The two cases are an empty start date and a day that does not exist, 30 February.
    QTest::newRow("empty") << "" << "2024-03-31";
    QTest::newRow("no such day") << "2024-03-01" << "2024-02-30";
}

// A first query in month mode fills the grid with 5 rows. That way the bad dates can be seen to
// close the grid and blank both panels, not just find no rows.
void TestYgclhz::badDatesCloseTheGrid()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    click("spSkinButton2");
    QCOMPARE(panel(1), QStringLiteral("5"));
    child<QRadioButton>(m_window.get(), "rb2")->click();
    edit("Edit1")->setText(from);
    edit("Edit2")->setText(to);
    click("spSkinButton2");
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QVERIFY(!qc1().isOpen());
    QCOMPARE(m_window->grid()->model()->rowCount(), 0);
    QCOMPARE(panel(1), QString());
    QCOMPARE(panel(3), QString());
}

// The workshop button prints on B5 and the employee button on A4. March has records and June has
// none, and each button shows its own message for an empty month.
void TestYgclhz::printing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("layout");

    QTest::newRow("by workshop") << "spSkinButton3" << 3 << "" << "B5";
    QTest::newRow("by employee") << "spSkinButton5" << 3 << "" << "A4";
    QTest::newRow("by workshop, empty month")
        << "spSkinButton3" << 6 << "没有您需要查询的记录！" << "";
    QTest::newRow("by employee, empty month")
        << "spSkinButton5" << 6 << "没有您需要汇总的记录！" << "";
}

// The hook stands in for the preview. It records how many times the preview was shown, its paper,
// the text of the qny item and the number of document rows.
void TestYgclhz::printing()
{
    QFETCH(QString, button);
    QFETCH(int, month);
    QFETCH(QString, message);
    QFETCH(QString, layout);
    // Date mode and filters: the printout still takes the spin edits' whole month.
    child<QRadioButton>(m_window.get(), "rb2")->click();
    edit("Edit3")->setText(QStringLiteral("A10"));
    edit("Edit4")->setText(QStringLiteral("李四"));
    setMonth(month);
    // The paper starts at Letter, a value neither case expects, so a preview that never ran cannot
    // pass the paper check.
    int shown = 0;
    QString yearMonth;
    ReportPaper paper = ReportPaper::Letter;
    int groupRows = 0;
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        ++shown;
        paper = preview.layout().page.paper;
        ReportLayout printed = preview.layout();
        yearMonth = printed.findItem(QStringLiteral("qny"))->text;
        groupRows = preview.document().rows.size();
    });
    click(qPrintable(button));

    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(shown, message.isEmpty() ? 1 : 0);
    // An empty month closes the query and shows 0 in the count panel, whereas bad dates in
    // badDatesCloseTheGrid() leave that panel blank.
    if (!message.isEmpty()) {
        QVERIFY(!qc1().isOpen());
        QCOMPARE(panel(1), QStringLiteral("0"));
        return;
    }
    QCOMPARE(paper, layout == QLatin1String("B5") ? ReportPaper::B5 : ReportPaper::A4);
    // The year and month are printed without a leading zero on the month: 2024-3.
    QCOMPARE(yearMonth, QStringLiteral("2024-3"));
    QVERIFY(groupRows > 5);
    // The grid shows the printed month, unfiltered.
    QCOMPARE(panel(1), QStringLiteral("5"));
    QCOMPARE(panel(3), QStringLiteral("31"));
    QCOMPARE(m_window->grid()->model()->rowCount(), 5);
}

// A lookup button completes its edit when the typed text finds a match: a style by its code, or an
// employee by initials or number. When nothing matches, the typed text stays and a message is
// shown.
void TestYgclhz::lookups_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("message");

    QTest::newRow("one style") << "BitBtn3" << "A10" << "A10" << "";
    QTest::newRow("no style") << "BitBtn3" << "Z" << "Z" << "没有您需要查询的数据!";
    QTest::newRow("one employee by initials") << "BitBtn4" << "l" << "李四" << "";
    QTest::newRow("one employee by number") << "BitBtn4" << "003" << "王五" << "";
    QTest::newRow("no employee") << "BitBtn4" << "x" << "x" << "没有找到员工信息！";
}

void TestYgclhz::lookups()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, filled);
    QFETCH(QString, message);
    // BitBtn3 completes Edit3 and BitBtn4 completes Edit4.
    QLineEdit *target = edit(button == QLatin1String("BitBtn3") ? "Edit3" : "Edit4");
    target->setText(typed);
    target->setFocus();
    // After the edit takes focus, the test retries until the button is visible and only then
    // clicks it.
    QTRY_VERIFY(child<QPushButton>(m_window.get(), qPrintable(button))->isVisible());
    child<QPushButton>(m_window.get(), qPrintable(button))->click();
    QCOMPARE(target->text(), filled);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Both lookup queries are expected to be closed afterwards, whether or not a match was found.
    QVERIFY(!dbhouse().query(QStringLiteral("qdchh")).isOpen());
    QVERIFY(!dbhouse().query(QStringLiteral("qdcry")).isOpen());
}

QTEST_MAIN(TestYgclhz)
#include "tst_ygclhz.moc"
