// riridivu - piece-rate and hourly wage program
// The records behind the deduction, overtime, timed-work and salesperson windows, without a
// window: the computations, the batch overtime, the ticked delete and the salesperson saves.

#include "../testutil.h"

#include <common/convert.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <wages/wageentries.h>

#include <QTest>

#include <memory>

namespace {

// Runs a query through TestProgram::scalar and gives its result as text; the tests pair it with
// group_concat so that a whole column compares as one string.
QString text(const QString &sql)
{
    return TestProgram::scalar(sql).toString();
}

// Same as text, read as an integer; used with count(*) queries.
int count(const QString &sql)
{
    return TestProgram::scalar(sql).toInt();
}

/// Opens the batch window's employee list with a name filter.
SharedQuery &employeeList(const QString &contains)
{
    // "qdcplyg" is a shared named query, so it is closed and its SQL cleared before being rebuilt,
    // leaving the statement built below as its whole text. Name and initials get the same
    // %contains% pattern: an empty filter becomes '%%', which matches all four employees here, and
    // "李" lists only 李四.
    SharedQuery &q = dbhouse().query(QStringLiteral("qdcplyg"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from ryk where (ygxm like :ygxm or pyzjh like :pyzjh) "));
    q.setText(QStringLiteral("ygxm"), QLatin1Char('%') + contains + QLatin1Char('%'));
    q.setText(QStringLiteral("pyzjh"), QLatin1Char('%') + contains + QLatin1Char('%'));
    q.addSql(QStringLiteral("  order by bmmc,ygbh,ygxm"));
    q.open();
    return q;
}

PayAdjustment batchValues()
{
    // The values agree with each other: 2 hours at 15 make 30. Every overtime row the batch writes
    // carries them, as the concatenation in batchOvertime shows with 2.0/15.0/30.0 and 赶货 on
    // 2024-03-09 for 2024/3.
    PayAdjustment v;
    v.hours = 2;
    v.rate = 15;
    v.amount = 30;
    v.yy = QStringLiteral("赶货");
    v.rq = QDateTime(QDate(2024, 3, 9), QTime(0, 0));
    v.nf = 2024;
    v.yf = 3;
    return v;
}

} // namespace

class TestWageEntries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void computations_data();
    void computations();
    void batchOvertime();
    void batchFailureWritesNothing();
    void tickedDeleteTakesListedRowsOnly();
    void salesSaveAndMove();
    void timedWorkRemembersRemarkOnce();

private:
    std::unique_ptr<TestProgram> m_program;
};

void TestWageEntries::init()
{
    // A fresh TestProgram for each test, then four unticked employees (sfxz 0), two in 车缝 and two
    // in 包装, each with the initials the name filter also searches.
    m_program = std::make_unique<TestProgram>();
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,pyzjh,sfxz) values ('001','张三','车缝','zs',0),"
        "('002','李四','车缝','ls',0),('003','王五','包装','ww',0),('004','赵六','包装','zl',0)"));
}

void TestWageEntries::cleanup()
{
    // Destroying the program here lets the next init start from a new one.
    m_program.reset();
}

void TestWageEntries::computations_data()
{
    // "amount": hours, rate -> amount. "sales": base pay, sales with tax, net profit,
    // commission rate, bonus, overtime, deduction, divisor -> without tax, tax, commission,
    // total; a computation that ends early leaves the derived texts it had not reached.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("expected");

    auto amount = [](const char *name, const char *hours, const char *rate, const char *result) {
        QTest::newRow(name) << QStringLiteral("amount")
                            << QStringList{QString::fromLatin1(hours), QString::fromLatin1(rate)}
                            << true << QStringList{QString::fromLatin1(result)};
    };
    // 12.5 × 8 comes out as "100" with no decimals, and 3 × 0.1 as "0.3" rather than the double's
    // trailing digits.
    amount("12.5 x 8", "12.5", "8", "100");
    amount("0.1 x 3", "3", "0.1", "0.3");
    amount("2.5 x 20", "2.5", "20", "50");
    // An empty rate is not taken as zero: the amount text stays empty.
    amount("rate empty: amount left", "8", "", "");

    auto sales = [](const char *name, QStringList in, bool complete, QStringList out) {
        QTest::newRow(name) << QStringLiteral("sales") << in << complete << out;
    };
    // Inputs are dxje, hsxsje, xsll, tcds, jjje, jbje, kkje and the divisor. 1130 / 1.13 gives
    // 1000 without tax and 130 of tax; 1000 / 1.13 = 884.955… rounds to 884.96, leaving 115.04.
    sales("1130 at 1.13", {"", "1130", "", "", "", "", "", "1.13"}, true,
          {"1000", "130", "0", "0"});
    sales("1000 at 1.13", {"", "1000", "", "", "", "", "", "1.13"}, true,
          {"884.96", "115.04", "0", "0"});
    // Commission 12345 × 0.05 = 617.25; total 2000 + 617.25 + 100 + 50 − 30 = 2737.25.
    sales("commission and total", {"2000", "0", "12345", "0.05", "100", "50", "30", "1.13"},
          true, {"0", "0", "617.25", "2737.25"});
    // The commission rate is used as given, not as a percentage: 12345 × 5 = 61725, which is also
    // the total when the other amounts are empty.
    sales("commission rate 5", {"", "0", "12345", "5", "", "", "", "1.13"}, true,
          {"0", "0", "61725", "61725"});
    // A zero or non-numeric divisor makes the computation return false before any derived text is
    // reached, so all four keep "0".
    sales("divisor 0 ends silently", {"", "1130", "", "", "", "", "", "0"}, false,
          {"0", "0", "0", "0"});
    sales("divisor text ends silently", {"", "1130", "", "", "", "", "", "abc"}, false,
          {"0", "0", "0", "0"});
    // A non-numeric profit stops the computation after the tax step: without-tax and tax are
    // filled, commission and total keep "0".
    sales("bad profit ends after the tax", {"", "1130", "x", "0.05", "", "", "", "1.13"}, false,
          {"1000", "130", "0", "0"});
}

void TestWageEntries::computations()
{
    QFETCH(QString, what);
    QFETCH(QStringList, inputs);
    QFETCH(bool, complete);
    QFETCH(QStringList, expected);

    // Amount rows check a single result; sales rows fill the seven input texts in the order the
    // data rows list them.
    if (what == QLatin1String("amount")) {
        QCOMPARE(HoursTimesRate(inputs.at(0), inputs.at(1)), expected.at(0));
        return;
    }
    SalesWageTexts t;
    t.dxje = inputs.at(0);
    t.hsxsje = inputs.at(1);
    t.xsll = inputs.at(2);
    t.tcds = inputs.at(3);
    t.jjje = inputs.at(4);
    t.jbje = inputs.at(5);
    t.kkje = inputs.at(6);
    // The last input is the divisor, passed apart from the texts.
    QCOMPARE(ComputeSalesWage(t, inputs.at(7)), complete);
    QCOMPARE((QStringList{t.bhsxsje, t.sfje, t.xstc, t.zgzje}), expected);
    // No row may leave an infinity text in the without-tax field, as dividing by a zero divisor
    // could.
    QVERIFY(!t.bhsxsje.contains(QLatin1String("inf"), Qt::CaseInsensitive));
}

void TestWageEntries::batchOvertime()
{
    // An empty filter lists all four employees.
    SharedQuery &list = employeeList(QString());
    // Ticked: three listed employees.
    TestProgram::exec(QStringLiteral("update ryk set sfxz=1 where ygbh in ('001','003','004')"));
    // Three ticked employees before the batch: 001, 003 and 004.
    QCOMPARE(TickedEmployees(), 3);

    // One overtime row per ticked, listed employee; number, name, initials and department come
    // from the employee, the rest from batchValues, and bz is written as 否.
    QCOMPARE(AddBatchOvertime(list, batchValues()), 3);

    QCOMPARE(text(QStringLiteral(
                 "select group_concat(ygbh||ygxm||pyzjh||bmmc||'/'||sl||'/'||dj||'/'||jbje||'/'||"
                 "yy||rq||nf||yf||bz, ';') from (select * from gzjb order by ygbh)")),
             QStringLiteral("001张三zs车缝/2.0/15.0/30.0/赶货2024-03-0920243否;"
                            "003王五ww包装/2.0/15.0/30.0/赶货2024-03-0920243否;"
                            "004赵六zl包装/2.0/15.0/30.0/赶货2024-03-0920243否"));
    // The batch clears the ticks it used.
    QCOMPARE(TickedEmployees(), 0);

    // Only the ticked among the listed rows: a tick outside the list's filter stays unused.
    SharedQuery &filtered = employeeList(QStringLiteral("李"));
    TestProgram::exec(QStringLiteral("update ryk set sfxz=1 where ygbh in ('001','002')"));
    // 001 is ticked but falls outside the 李 filter, so only 002 gets a row and 001 keeps the
    // single row of the first batch.
    QCOMPARE(AddBatchOvertime(filtered, batchValues()), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from gzjb where ygbh='002'")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from gzjb where ygbh='001'")), 1);
}

void TestWageEntries::batchFailureWritesNothing()
{
    SharedQuery &list = employeeList(QString());
    TestProgram::exec(QStringLiteral("update ryk set sfxz=1 where ygbh in ('001','003','004')"));
    // A row already in gzjb shows that a failing batch leaves earlier rows alone.
    TestProgram::exec(QStringLiteral("insert into gzjb(ygbh,ygxm,jbje) values ('009','旧',5)"));
    TestProgram::exec(QStringLiteral(
        "create trigger refuse before insert on gzjb "
        "when new.ygbh='004' begin select raise(abort,'refused'); end"));

    // The trigger refuses 004, the last ticked employee, after rows for 001 and 003 could already
    // have been written.
    QVERIFY_THROWS_EXCEPTION(DbError, AddBatchOvertime(list, batchValues()));

    // Only the earlier row remains, so nothing written for 001 or 003 survives the failure, and
    // the ticks are not cleared.
    QCOMPARE(count(QStringLiteral("select count(*) from gzjb")), 1);
    QCOMPARE(TickedEmployees(), 3);
}

void TestWageEntries::tickedDeleteTakesListedRowsOnly()
{
    // 001, 003 and 004 are ticked, but 004's date lies before the list's range; 002 is inside the
    // range but unticked.
    TestProgram::exec(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,jbje,rq,sfxz) values ('001','张三',1,'2024-03-01',1),"
        "('002','李四',2,'2024-03-02',0),('003','王五',3,'2024-03-03',1),"
        "('004','赵六',4,'2023-12-01',1)"));
    SharedQuery &q = dbhouse().query(QStringLiteral("qjb"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from gzjb where rq>= :rq0 and rq<= :rq1 order by  iid "));
    q.setDate(QStringLiteral("rq0"), QDate(2024, 1, 15));
    q.setDate(QStringLiteral("rq1"), QDate(2024, 3, 15));
    q.open();

    // Only rows both listed and ticked go: 001 and 003, leaving 002 and 004.
    QCOMPARE(DeleteTickedOvertime(q), 2);
    QCOMPARE(text(QStringLiteral("select group_concat(ygbh) from (select ygbh from gzjb "
                                 "order by ygbh)")),
             QStringLiteral("002,004"));
}

void TestWageEntries::salesSaveAndMove()
{
    SalesWage r;
    r.nf = 2024;
    r.yf = 3;
    r.drq = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    r.ygbh = QStringLiteral("001");
    r.ygxm = QStringLiteral("张三");
    r.zgzje = 100;
    // A first save inserts and returns false; saving the same employee and month again updates
    // that row and returns true.
    QVERIFY(!SaveSalesWage(r));
    r.zgzje = 200;
    QVERIFY(SaveSalesWage(r)); // the same employee and month: the row is updated
    QCOMPARE(text(QStringLiteral("select group_concat(zgzje) from x_xsgzb")),
             QStringLiteral("200.0"));
    r.yf = 4;
    r.zgzje = 300;
    QVERIFY(!SaveSalesWage(r));
    // The row to move is taken from a listed query, and the query is closed before the move.
    SharedQuery &list = dbhouse().query(QStringLiteral("q1"));
    list.setSql(QStringLiteral("select * from x_xsgzb where yf=4"));
    list.open();
    const ListedRow april = list.listedRow();
    list.close();

    // Moving April onto March would give the employee two rows of one month.
    r.yf = 3;
    // UpdateSalesWage returns false and leaves both rows as they were.
    QVERIFY(!UpdateSalesWage(april, r));
    QCOMPARE(text(QStringLiteral("select group_concat(yf||':'||zgzje) from "
                                 "(select * from x_xsgzb order by yf)")),
             QStringLiteral("3:200.0,4:300.0"));
    r.yf = 5;
    // May has no row for the employee, so the move succeeds and keeps the amount 300.
    QVERIFY(UpdateSalesWage(april, r));
    QCOMPARE(count(QStringLiteral("select count(*) from x_xsgzb where yf=5 and zgzje=300")), 1);
}

void TestWageEntries::timedWorkRemembersRemarkOnce()
{
    TimedWork w;
    w.nf = 2024;
    w.yf = 3;
    w.drq = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    w.ygbh = QStringLiteral("001");
    w.ygxm = QStringLiteral("张三");
    w.jsje = 90;
    w.bzsm = QStringLiteral("夜班");
    // The same remark twice and then none: three work rows are written, but the remark list holds
    // 夜班 once and the empty remark is not stored.
    InsertTimedWork(w);
    InsertTimedWork(w);
    w.bzsm.clear();
    InsertTimedWork(w);
    QCOMPARE(count(QStringLiteral("select count(*) from x_jsgzb")), 3);
    QCOMPARE(text(QStringLiteral("select group_concat(bzsm) from x_bzb")), QStringLiteral("夜班"));
    // drq is stored as a date only, without the time of day.
    QCOMPARE(text(QStringLiteral("select group_concat(drq) from x_jsgzb")),
             QStringLiteral("2024-03-05,2024-03-05,2024-03-05"));
}

QTEST_GUILESS_MAIN(TestWageEntries)
#include "tst_wageentries.moc"
