// riridivu - piece-rate and hourly wage program
// The style summary window, driven as a user drives it.

#include "summaryfixture.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <common/xlsreader.h>
#include <wages/khhzcx.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// Each test runs against a fresh program, message responder and window built in init, with the
// clock fixed at 2024-05-20 10:30 so the window's dates and month start from that moment.
class TestKhhzcx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stepsAtTheirPrices();
    void panelsFollowTheGridOnScreen();
    void emptyAndBadInput_data();
    void emptyAndBadInput();
    void exportWritesTheGridOnScreen();
    void styleLookupIgnoresTheText();
    void bothGridsKeepTheirResults();

private:
    // Panel 1 of "sb1" holds the quantity total and panel 3 the amount total: after the May query
    // they read 14 and 8.20.
    QString panel(int index)
    {
        return child<StatusPanels>(m_window.get(), "sb1")->panelText(index);
    }
    void click(const char *name) { child<QPushButton>(m_window.get(), name)->click(); }
    void choose(const char *radio) { child<QRadioButton>(m_window.get(), radio)->click(); }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(m_window.get(), name); }
    // The year is always 2024, so only the month varies between tests.
    void setMonth(int month)
    {
        child<QSpinBox>(m_window.get(), "SpinEdit1")->setValue(2024);
        child<QSpinBox>(m_window.get(), "SpinEdit2")->setValue(month);
    }

    // cleanup resets these in reverse order, so the window is destroyed while the responder and
    // the program it runs on still exist.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormkhhzcx> m_window;
};

// The program comes first and the fixture goes in before the window is built, so the window opens
// on the inserted records.
void TestKhhzcx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The clock is fixed before the window exists because the window reads it for its defaults:
    // Edit2 becomes 2024-04-20 and Edit3 2024-05-20, one month back from the fixed day.
    SetClockForTest(QDateTime(QDate(2024, 5, 20), QTime(10, 30)));
    insertSummaryFixture();
    m_window = std::make_unique<TFormkhhzcx>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The hooks are cleared first because the save-name hook of exportWritesTheGridOnScreen captures a
// local path by reference, and it must not reach the next test.
void TestKhhzcx::cleanup()
{
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

// The first click queries the default month, May 2024, where only style B7 has records.
void TestKhhzcx::stepsAtTheirPrices()
{
    QCOMPARE(edit("Edit2")->text(), QStringLiteral("2024-04-20"));
    QCOMPARE(edit("Edit3")->text(), QStringLiteral("2024-05-20"));
    click("spSkinButton2");
    // The model pointer is taken once and read again after the second query, so the grid keeps the
    // same model across queries.
    const QueryModel *model = m_window->monthGrid()->queryModel();
    QCOMPARE(model->rowCount(), 2);
    // Columns are found by field name: expr1007 is the quantity and expr1008 the amount.
    const int qty = model->columnOf(QStringLiteral("expr1007"));
    const int amount = model->columnOf(QStringLiteral("expr1008"));
    QCOMPARE(model->index(0, qty).data().toString(), QStringLiteral("10.0000"));
    QCOMPARE(model->index(0, amount).data().toString(), QStringLiteral("5.00"));
    QCOMPARE(model->index(1, qty).data().toString(), QStringLiteral("4.0000"));
    QCOMPARE(model->index(1, amount).data().toString(), QStringLiteral("3.20"));
    // The panels add the rows: 10 + 4 = 14 pieces and 5.00 + 3.20 = 8.20.
    QCOMPARE(panel(1), QStringLiteral("14"));
    QCOMPARE(panel(3), QStringLiteral("8.20"));

    // 钉扣 of A1 at 0.8 and 0.9; money to the cent.
    setMonth(3);
    // Edit1 filters by style and Edit4 by step name, so March is narrowed to one step of A1.
    edit("Edit1")->setText(QStringLiteral("A1"));
    edit("Edit4")->setText(QStringLiteral("钉扣"));
    click("spSkinButton2");
    QCOMPARE(model->rowCount(), 1);
    // The 钉扣 records are 4 and 3 pieces at 0.8 and 1 piece at 0.9, which gives 7 × 0.8 + 0.9 =
    // 6.50, so pieces at both prices land in one row.
    QCOMPARE(model->index(0, amount).data().toString(), QStringLiteral("6.50"));
    QCOMPARE(panel(3), QStringLiteral("6.50"));
}

// The panels describe whichever grid is visible. The date grid has not been queried yet, so both
// panels are blank until it is.
void TestKhhzcx::panelsFollowTheGridOnScreen()
{
    click("spSkinButton2");
    QCOMPARE(panel(1), QStringLiteral("14"));
    choose("RadioButton1");
    QVERIFY(m_window->dateGrid()->isVisible() && !m_window->monthGrid()->isVisible());
    QCOMPARE(panel(1), QString());
    QCOMPARE(panel(3), QString());
    // Moving the start back to April 1 brings in A1's April record of 2 pieces.
    edit("Edit2")->setText(QStringLiteral("2024-04-01"));
    click("spSkinButton2");
    // 2024-04-01 to 2024-05-20: April's record of A1 and May's B7.
    QCOMPARE(m_window->dateGrid()->queryModel()->rowCount(), 3);
    // These are May's 14 pieces and 8.20 plus April's 2 pieces at 1.00.
    QCOMPARE(panel(1), QStringLiteral("16"));
    QCOMPARE(panel(3), QStringLiteral("9.20"));
    choose("rb1");
    QVERIFY(m_window->monthGrid()->isVisible());
    // Switching back shows the month grid's figures again without a new query.
    QCOMPARE(panel(1), QStringLiteral("14"));
    QCOMPARE(panel(3), QStringLiteral("8.20"));
}

// A month with no records gives a message box and zero panels. An empty or malformed start date
// gives an error message and blank panels.
void TestKhhzcx::emptyAndBadInput_data()
{
    QTest::addColumn<bool>("byDates");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty month") << false << "" << "box" << "0" << "0.00";
    QTest::newRow("empty date") << true << "" << "error" << "" << "";
    QTest::newRow("bad date") << true << "2024-5-x" << "error" << "" << "";
}

void TestKhhzcx::emptyAndBadInput()
{
    QFETCH(bool, byDates);
    QFETCH(QString, from);
    QFETCH(QString, kind);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    // The first query opens a result on the chosen grid, so the test can show that a failing query
    // closes it.
    choose(byDates ? "RadioButton1" : "rb1");
    click("spSkinButton2");
    setMonth(6);
    edit("Edit2")->setText(from);
    // The message list is cleared so that only the second query's message is counted.
    m_messages->clear();
    click("spSkinButton2");
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (kind == QLatin1String("box"))
        QCOMPARE(m_messages->lastText(), QStringLiteral("没有您需要查询的记录！"));
    // The query behind the chosen grid (qkh for months, qkh2 for dates) is closed after an empty
    // or failed query.
    QVERIFY(!dbhouse().query(byDates ? QStringLiteral("qkh2") : QStringLiteral("qkh")).isOpen());
    QCOMPARE(panel(1), quantity);
    QCOMPARE(panel(3), amount);
}

// The date grid is queried for three rows before the export, so the sheet must follow that grid
// rather than the hidden month grid.
void TestKhhzcx::exportWritesTheGridOnScreen()
{
    click("spSkinButton2");
    choose("RadioButton1");
    edit("Edit2")->setText(QStringLiteral("2024-04-01"));
    click("spSkinButton2");
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("款式汇总.xls"));
    // The hook returns the temporary path in place of a file dialog, and the desktop hook does
    // nothing with the written file.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) { return path; });
    SetDesktopHookForTest([](const QString &, const QString &) {});
    click("spSkinButton1");
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // The sheet has one header row plus the date grid's three rows. cell takes the column first,
    // so cell(4, 0) is the fifth header and cell(0, 1) is the first data row.
    QCOMPARE(book.rowCount(), 4);
    QCOMPARE(book.cell(0, 0), QStringLiteral("型号/名称"));
    QCOMPARE(book.cell(4, 0), QStringLiteral("员工工资金额"));
    QCOMPARE(book.cell(0, 1), QStringLiteral("A1"));
}

void TestKhhzcx::styleLookupIgnoresTheText()
{
    // Only B7 among the styles that begin with nothing typed: the lookup lists every style
    // with steps, so three rows open the picker; one style left fills the edit at once.
    TestProgram::exec(QStringLiteral("delete from sgkgx where hh<>'B7'"));
    // The typed text is not used as a filter: with only B7 left, "zzz" is replaced by B7.
    edit("Edit1")->setText(QStringLiteral("zzz"));
    click("BitBtn1");
    QCOMPARE(edit("Edit1")->text(), QStringLiteral("B7"));
    // No message is shown when the lookup fills the edit directly.
    QVERIFY(m_messages->texts().isEmpty());
}

void TestKhhzcx::bothGridsKeepTheirResults()
{
    // A month of more rows than the grid reads at first: its result stays open behind the
    // date grid while that one is queried again and again.
    TestProgram::exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<600) "
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,gxdj,sl,nf,yf,rq) "
        "select '004','赵六','缝制车间','C9',printf('%03d',i),'工序'||i,0.1,1,2024,5,'2024-05-06' "
        "from n"));
    // The 600 inserted pieces plus May's 14 give the 614 on the panel.
    click("spSkinButton2");
    QCOMPARE(panel(1), QStringLiteral("614"));
    // Of the 602 rows, fewer than all have been read, so the month result is still streaming when
    // the date grid takes over.
    QVERIFY(dbhouse().query(QStringLiteral("qkh")).fetchedCount() < 602);
    choose("RadioButton1");
    // Two queries in a row on the date grid must show no message and must leave the month result
    // untouched.
    for (int i = 0; i < 2; ++i) {
        click("spSkinButton2");
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(panel(1), QStringLiteral("614"));
    }
    choose("rb1");
    // The month grid still has rows, so its query stayed open through the date grid's queries.
    QCOMPARE(m_window->monthGrid()->queryModel()->rowCount() > 0, true);
    // The month amount is 8.20 plus 600 × 0.1, which is 68.20.
    QCOMPARE(panel(3), QStringLiteral("68.20"));
}

QTEST_MAIN(TestKhhzcx)
#include "tst_khhzcx.moc"
