// riridivu - piece-rate and hourly wage program
// The workshop quantity summary window, driven as a user drives it.

#include "summaryfixture.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <common/xlsreader.h>
#include <reporting/reportpreview.h>
#include <wages/cjclhz.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

class TestCjclhz : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void statistics_data();
    void statistics();
    void workshopSwitchEmptiesTheGrid();
    void printing_data();
    void printing();
    void exportLeavesOutTheRowNumbers();

private:
    // Panel 1 holds the row count and panel 3 the quantity total. Both are empty while the query
    // is closed.
    QString panel(int index)
    {
        return child<StatusPanels>(m_window.get(), "sb1")->panelText(index);
    }
    void click(const char *name) { child<QPushButton>(m_window.get(), name)->click(); }
    void choose(const char *radio) { child<QRadioButton>(m_window.get(), radio)->click(); }
    SharedQuery &qc1() { return dbhouse().query(QStringLiteral("qc1")); }
    // qWait(0) lets queued events run, so the header's hidden sections are current. A field the
    // query does not return counts as not shown.
    bool columnShown(const char *field)
    {
        QTest::qWait(0);
        TDbGrid *grid = m_window->grid();
        const int c = grid->queryModel()->columnOf(QString::fromLatin1(field));
        return c >= 0 && !grid->horizontalHeader()->isSectionHidden(c);
    }

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormcjclhz> m_window;
};

void TestCjclhz::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The clock is fixed at 2024-03-15 10:30, so date and month defaults are the same on every
    // run.
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    insertSummaryFixture();
    m_window = std::make_unique<TFormcjclhz>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCjclhz::cleanup()
{
    // The hooks are cleared because the printing and export tests install lambdas that capture
    // their own locals by reference. A hook left set would point into a finished test.
    SetReportPreviewHookForTest({});
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestCjclhz::statistics_data()
{
    QTest::addColumn<bool>("byDates");
    QTest::addColumn<bool>("withWorkshops");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("total");

    // rb1 is month mode and rb2 is date mode. rbb1 groups by workshop and style, and rbb2 by step
    // only. In date mode the range is 2024-03-01 to 2024-04-30 from Edit1 and Edit2, and Edit3
    // narrows to one step.
    QTest::newRow("month, workshops") << false << true << "" << "5" << "31";
    QTest::newRow("month, steps") << false << false << "" << "3" << "31";
    QTest::newRow("month, step name") << false << true << "钉扣" << "2" << "8";
    QTest::newRow("dates, workshops") << true << true << "01" << "3" << "23";
    QTest::newRow("dates, steps") << true << false << "" << "4" << "33";
    // An unknown step yields no rows. The window then says so once, leaves qc1 closed and blanks
    // the count and total as "0".
    QTest::newRow("no such step") << false << false << "锁" << "0" << "0";
}

void TestCjclhz::statistics()
{
    QFETCH(bool, byDates);
    QFETCH(bool, withWorkshops);
    QFETCH(QString, step);
    QFETCH(QString, count);
    QFETCH(QString, total);
    choose(byDates ? "rb2" : "rb1");
    choose(withWorkshops ? "rbb1" : "rbb2");
    child<QLineEdit>(m_window.get(), "Edit1")->setText(QStringLiteral("2024-03-01"));
    child<QLineEdit>(m_window.get(), "Edit2")->setText(QStringLiteral("2024-04-30"));
    child<QLineEdit>(m_window.get(), "Edit3")->setText(step);
    click("spSkinButton2");

    QCOMPARE(panel(1), count);
    QCOMPARE(panel(3), total);
    const bool empty = count == QLatin1String("0");
    QCOMPARE(m_messages->texts(),
             empty ? QStringList{QStringLiteral("没有您需要汇总的记录！")} : QStringList());
    QCOMPARE(qc1().isOpen(), !empty);
    // The workshop (bmmc) and style (hh) columns are shown only in workshop mode.
    QCOMPARE(columnShown("bmmc"), withWorkshops);
    QCOMPARE(columnShown("hh"), withWorkshops);
    if (empty)
        return;
    // The drawn row numbers follow the rows: 1, 2, 3.
    const QueryModel *model = m_window->grid()->queryModel();
    // Column 0 is the row number drawn by the grid, so row r shows r + 1.
    QCOMPARE(model->rowCount(), count.toInt());
    for (int r = 0; r < model->rowCount(); ++r)
        QCOMPARE(model->index(r, 0).data().toString(), QString::number(r + 1));
}

void TestCjclhz::workshopSwitchEmptiesTheGrid()
{
    click("spSkinButton2");
    QCOMPARE(panel(1), QStringLiteral("5"));
    // Switching grouping closes qc1, so the grid and both panels go empty until the next query.
    choose("rbb2");
    QVERIFY(!qc1().isOpen());
    QCOMPARE(m_window->grid()->model()->rowCount(), 0);
    QCOMPARE(panel(1), QString());
    QCOMPARE(panel(3), QString());
    QVERIFY(!columnShown("bmmc"));
    // The period switch leaves the grid as it is.
    click("spSkinButton2");
    choose("rb2");
    // Step grouping in month mode gives 3 rows. Switching to date mode afterwards does not re-run
    // or close the query.
    QCOMPARE(panel(1), QStringLiteral("3"));
    QVERIFY(qc1().isOpen());
}

void TestCjclhz::printing_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("printed");
    QTest::newRow("march") << 3 << true;
    QTest::newRow("empty month") << 6 << false;
}

void TestCjclhz::printing()
{
    QFETCH(int, month);
    QFETCH(bool, printed);
    // Without workshops, in date mode and with a step: the printout takes the whole month.
    choose("rbb2");
    choose("rb2");
    child<QLineEdit>(m_window.get(), "Edit3")->setText(QStringLiteral("01"));
    child<QSpinBox>(m_window.get(), "SpinEdit1")->setValue(2024);
    child<QSpinBox>(m_window.get(), "SpinEdit2")->setValue(month);
    // The preview hook counts previews and copies the layout's name and its "qny" item. This lets
    // the test read what would be printed without a preview window.
    int shown = 0;
    QString title;
    QString yearMonth;
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        ++shown;
        title = preview.layout().name;
        ReportLayout printed = preview.layout();
        yearMonth = printed.findItem(QStringLiteral("qny"))->text;
    });
    click("spSkinButton3");
    QCOMPARE(shown, printed ? 1 : 0);
    if (!printed) {
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("没有您需要汇总的记录！")});
        QVERIFY(!qc1().isOpen());
        return;
    }
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(title, QStringLiteral("车间数量汇总"));
    // The year and month print as "2024-3", with no leading zero.
    QCOMPARE(yearMonth, QStringLiteral("2024-3"));
    // The grid shows the printed month with its workshops and styles.
    QCOMPARE(panel(1), QStringLiteral("5"));
    // These match the "month, workshops" statistics row: 5 rows totalling 31.
    QCOMPARE(panel(3), QStringLiteral("31"));
    QVERIFY(columnShown("bmmc") && columnShown("hh"));
}

void TestCjclhz::exportLeavesOutTheRowNumbers()
{
    click("spSkinButton2");
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("车间产量.xls"));
    // The save hook returns a path in the temporary directory, and the empty desktop hook keeps
    // the exported file from being opened.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) { return path; });
    SetDesktopHookForTest([](const QString &, const QString &) {});
    click("spSkinButton1");
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据导出完毕！")});
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // Six rows are the header plus the five workshop rows. The first argument of cell is the
    // column, as cell(7,3) within six rows shows. Column 0's header stays empty where the grid
    // draws row numbers.
    QCOMPARE(book.rowCount(), 6);
    QCOMPARE(book.cell(0, 0), QString());
    QCOMPARE(book.cell(1, 0), QStringLiteral("年份"));
    QCOMPARE(book.cell(3, 1), QStringLiteral("包装车间"));
    QCOMPARE(book.cell(7, 3), QStringLiteral("16"));
}

QTEST_MAIN(TestCjclhz)
#include "tst_cjclhz.moc"
