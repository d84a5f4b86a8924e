// riridivu - piece-rate and hourly wage program
// The salesperson window and its edit dialog, driven as a clerk does.

#include "windowdriver.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <wages/salesfields.h>
#include <wages/xgxsgz.h>
#include <wages/xsgz.h>

#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

QString text(const QString &sql)
{
    return TestProgram::scalar(sql).toString();
}

} // namespace

class TestXsgz : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typingComputes();
    void saveRequiresAndUpdates();
    void rowClickLoadsAndDeleteAsks();
    void editRefusesSecondRowOfMonth();

private:
    // Builds a new salesperson window for each test and waits until it is active, because type()
    // sends key clicks to its line edits. A window that never activates only logs a warning, and
    // the comparisons that follow then fail.
    TFormxsgz *open()
    {
        m_window = std::make_unique<TFormxsgz>();
        m_window->resize(1000, 700);
        m_window->show();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("window not active");
        return m_window.get();
    }
    QLineEdit *edit(int n) { return m_window->fields()->edit(n); }
    // Clears the numbered field before typing, so the new value never joins onto the old one and
    // each key click reaches the window's own edit handling.
    void type(int n, const char *value)
    {
        QLineEdit *e = edit(n);
        e->clear();
        QTest::keyClicks(e, QString::fromLatin1(value));
    }
    void click(const char *name) { child<QPushButton>(m_window.get(), name)->click(); }
    void typeRow(const char *number, const char *month, const char *sales);

    // cleanup() destroys these in reverse order: the window first, then the message responder,
    // then the program and its database.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormxsgz> m_window;
};

// Each test starts with a new program, a fixed clock and two sales staff, 101 and 102. This keeps
// dates stored as today and employee lookups the same on every run.
void TestXsgz::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh,ygxm,bmmc,pyzjh) values "
                                     "('101','周销','销售','zx'),('102','吴销','销售','wx')"));
}

void TestXsgz::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestXsgz::typingComputes()
{
    m_program->global().ss_slz.clear();
    open();
    type(4, "1130");
    // An empty divisor setting becomes 1.13 at the first computation.
    QCOMPARE(m_program->global().ss_slz, QStringLiteral("1.13"));
    QCOMPARE(edit(15)->text(), QStringLiteral("1000"));
    QCOMPARE(edit(5)->text(), QStringLiteral("130"));
    // With the divisor at 1.13, 1000 / 1.13 = 884.955…, which shows as 884.96. The tax field takes
    // the remainder, 1000 − 884.96 = 115.04, just as 1130 split into 1000 and 130.
    type(4, "1000");
    QCOMPARE(edit(15)->text(), QStringLiteral("884.96"));
    QCOMPARE(edit(5)->text(), QStringLiteral("115.04"));
    // The commission in field 8 is sales volume times rate: 12345 × 0.05 = 617.25.
    type(6, "12345");
    type(7, "0.05");
    QCOMPARE(edit(8)->text(), QStringLiteral("617.25"));
    // The base pay alone waits for the next figure or 计算工资.
    type(3, "2000");
    QCOMPARE(edit(12)->text(), QStringLiteral("617.25"));
    // The total in field 12 adds base pay, commission and fields 9 and 10, then subtracts field
    // 11: 2000 + 617.25 + 100 + 50 − 30 = 2737.25.
    type(9, "100");
    type(10, "50");
    type(11, "30");
    QCOMPARE(edit(12)->text(), QStringLiteral("2737.25"));

    // A divisor of 0 ends the computation silently, never "inf".
    m_program->global().ss_slz = QStringLiteral("0");
    type(4, "500");
    // Field 15 still holds the result for the earlier 1000 rather than a value for 500 / 0.
    QCOMPARE(edit(15)->text(), QStringLiteral("884.96"));
    QCOMPARE(m_messages->count(), 0);
}

// Fills a row in clerk order. The month goes in first, then the number, whose Return press runs
// the lookup that also fills the name. The taxed sales come last, and BitBtn3 saves.
void TestXsgz::typeRow(const char *number, const char *month, const char *sales)
{
    type(14, month);
    type(1, number);
    QTest::keyClick(edit(1), Qt::Key_Return); // the lookup
    type(4, sales);
    click("BitBtn3");
}

void TestXsgz::saveRequiresAndUpdates()
{
    open();
    // Each pass fills all three fields and then clears exactly one, so the message seen belongs to
    // that field alone. None of these saves reaches the table.
    const struct
    {
        int cleared;
        const char *message;
    } required[] = {{1, "员工编号不能为空！"},
                    {2, "员工姓名不能为空！"},
                    {4, "含税销售额不能为空,可以填0！"}};
    for (const auto &r : required) {
        type(1, "101");
        edit(2)->setText(QStringLiteral("周销"));
        type(4, "1130");
        edit(r.cleared)->clear();
        click("BitBtn3");
        QCOMPARE(m_messages->lastText(), QString::fromUtf8(r.message));
    }
    QCOMPARE(text(QStringLiteral("select count(*) from x_xsgzb")), QStringLiteral("0"));
    m_messages->clear();

    typeRow("101", "03", "1130");
    QCOMPARE(m_messages->count(), 0);
    // After a clean save the form is reset for a new entry, so field 1 reads empty.
    QCOMPARE(edit(1)->text(), QString()); // 新增 after the save
    // A second save for the same employee and month overwrites instead of adding. The table keeps
    // one row, 2260 taxed gives 2260 / 1.13 = 2000 net, and the date comes from the fixed clock.
    typeRow("101", "03", "2260");
    QCOMPARE(text(QStringLiteral("select count(*)||'/'||ygxm||'/'||hsxsje||'/'||bhsxsje||'/'||drq "
                                 "from x_xsgzb")),
             QStringLiteral("1/周销/2260.0/2000.0/2024-03-15"));
    // Panel 1 of the status bar counts the listed rows.
    auto *sb1 = child<StatusPanels>(m_window.get(), "sb1");
    QCOMPARE(sb1->panelText(1), QStringLiteral("1"));

    // A month of 13 is refused before anything is written, so the single row remains.
    type(1, "101");
    edit(2)->setText(QStringLiteral("周销"));
    type(4, "1");
    type(14, "13");
    click("BitBtn3");
    QCOMPARE(m_messages->lastText(), QStringLiteral("月份必须在1到12之间！"));
    QCOMPARE(text(QStringLiteral("select count(*) from x_xsgzb")), QStringLiteral("1"));
}

void TestXsgz::rowClickLoadsAndDeleteAsks()
{
    // The stored net and tax are both 1, unlike what 1130 implies. When the edits show 1000 and
    // 617.25 after the click, that shows the row is recomputed on load, while the total keeps its
    // stored 999.
    TestProgram::exec(QStringLiteral(
        "insert into x_xsgzb(nf,yf,ygbh,ygxm,dxje,hsxsje,bhsxsje,sfje,xsll,tcds,xstc,jjje,jbje,"
        "kkje,zgzje,drq) values (2024,3,'101','周销',2000,1130,1,1,12345,0.05,1,100,50,30,999,"
        "'2024-03-02')"));
    open();
    auto *grid = child<TDbGrid>(m_window.get(), "DBGrid1");
    // Panel 3 shows the sum of the listed totals with two decimals.
    QCOMPARE(child<StatusPanels>(m_window.get(), "sb1")->panelText(3), QStringLiteral("999.00"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    emit grid->clicked(grid->currentIndex());
    // The derived figures are computed again from the row; the stored total shows.
    QCOMPARE(edit(15)->text(), QStringLiteral("1000"));
    QCOMPARE(edit(8)->text(), QStringLiteral("617.25"));
    QCOMPARE(edit(12)->text(), QStringLiteral("999"));
    QCOMPARE(edit(16)->text(), QStringLiteral("2024-03-02"));

    // The responder's answer decides the delete confirmation: No keeps the row, and Yes removes it
    // and empties the grid.
    m_messages->answer(IdNo);
    click("BitBtn4");
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除此条记录吗？"));
    QCOMPARE(text(QStringLiteral("select count(*) from x_xsgzb")), QStringLiteral("1"));
    m_messages->answer(IdYes);
    click("BitBtn4");
    QCOMPARE(text(QStringLiteral("select count(*) from x_xsgzb")), QStringLiteral("0"));
    QCOMPARE(grid->model()->rowCount(), 0);
}

void TestXsgz::editRefusesSecondRowOfMonth()
{
    // Employee 101 gets two rows, months 3 and 4, with totals 10 and 20.
    TestProgram::exec(QStringLiteral(
        "insert into x_xsgzb(nf,yf,ygbh,ygxm,dxje,hsxsje,bhsxsje,sfje,xsll,tcds,xstc,jjje,jbje,"
        "kkje,zgzje,drq) values (2024,3,'101','周销',0,1130,1000,130,0,0,0,0,0,0,10,'2024-03-02'),"
        "(2024,4,'101','周销',0,1130,1000,130,0,0,0,0,0,0,20,'2024-04-02')"));
    open();
    // On the second tab, BitBtn9 with Edit18 empty lists both rows into DBGrid2.
    child<QTabWidget>(m_window.get(), "pg1")->setCurrentIndex(1);
    child<QLineEdit>(m_window.get(), "Edit18")->clear();
    click("BitBtn9");
    auto *grid = child<TDbGrid>(m_window.get(), "DBGrid2");
    QCOMPARE(grid->model()->rowCount(), 2);
    // Every column from the first, the total fifth.
    QCOMPARE(exportedRows(m_window.get(), "BitBtn10", 2).value(1).section(QLatin1Char('|'), 0, 5),
             QStringLiteral("2024|3|101|周销|10|0"));
    // The second row, month 4, becomes the current row, and it is the one the dialog opened by
    // BitBtn14 loads.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    emit grid->clicked(grid->currentIndex());

    // Onto a month that has a row of the employee: refused while the dialog is still open,
    // with every text as typed; into a month of its own it moves.
    bool seen = false;
    MessageResponder *messages = m_messages.get();
    // The handler works on the dialog while it is still shown, so its checks see the refusal
    // before anything closes. seen records that it ran at all.
    whenModal<TFormxgxsgz>(&seen, [messages](TFormxgxsgz *d) {
        QVERIFY(d->fields()->edit(1)->isReadOnly());
        QCOMPARE(d->fields()->edit(14)->text(), QStringLiteral("4"));
        QCOMPARE(d->fields()->edit(12)->text(), QStringLiteral("20"));
        d->fields()->edit(14)->setText(QStringLiteral("3"));
        d->fields()->edit(9)->setText(QStringLiteral("7"));
        child<QPushButton>(d, "BitBtn2")->click();
        QCOMPARE(messages->lastText(), QStringLiteral("此员工在本年月记录已录入了！"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->fields()->edit(14)->text(), QStringLiteral("3"));
        QCOMPARE(d->fields()->edit(9)->text(), QStringLiteral("7"));
        QCOMPARE(TestProgram::scalar(QStringLiteral("select group_concat(yf||':'||zgzje) from "
                                                    "(select * from x_xsgzb order by iid)"))
                     .toString(),
                 QStringLiteral("3:10.0,4:20.0"));
        // Month 5 has no row for 101, so this save is accepted. Field 9 is written to jjje as 7,
        // and the month moves from 4 to 5.
        d->fields()->edit(14)->setText(QStringLiteral("5"));
        child<QPushButton>(d, "BitBtn2")->click();
    });
    click("BitBtn14");
    QVERIFY(seen);
    QCOMPARE(text(QStringLiteral("select group_concat(yf||':'||jjje) from (select * from x_xsgzb "
                                 "order by iid)")),
             QStringLiteral("3:0.0,5:7.0"));
    // The shared query qxscx stays on the edited row, which is now month 5.
    QCOMPARE(dbhouse().query(QStringLiteral("qxscx")).asString(QStringLiteral("yf")),
             QStringLiteral("5"));
}

QTEST_MAIN(TestXsgz)
#include "tst_xsgz.moc"
