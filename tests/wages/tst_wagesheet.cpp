// riridivu - piece-rate and hourly wage program
// Wage-sheet generation and month clearing on a database, without the window.

#include "../testutil.h"
#include "wagefixture.h"

#include <common/convert.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/tglobal.h>
#include <wages/wagesheet.h>

#include <QList>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

#include <cmath>
#include <memory>

namespace {

/// One row of hfsck; an invalid QVariant stands for NULL.
struct SheetRow
{
    // Number, name and department compare as text, the period as integers.
    QString ygbh;
    QString ygxm;
    QString bmmc;
    int nf = 0;
    int yf = 0;
    // Amounts stay QVariant so that NULL, held as an invalid variant, is told apart from 0.
    QVariant je, jsje, jbje, qqje, tcgz, kkje, sfje;
};
using Sheet = QList<SheetRow>;

// Placed in expected rows wherever a column must be NULL.
const QVariant Null;

// Reads the whole of hfsck ordered by number and then rowid, so rows sharing a number keep their
// insertion order and two reads of one sheet line up row by row.
Sheet readSheet()
{
    Sheet sheet;
    QSqlQuery q(dbhouse().database());
    // A failed read ends the test program at once rather than comparing an empty sheet.
    if (!q.exec(QStringLiteral("select ygbh,ygxm,bmmc,nf,yf,je,jsje,jbje,qqje,tcgz,kkje,sfje "
                               "from hfsck order by ygbh,rowid")))
        qFatal("cannot read hfsck");
    while (q.next()) {
        SheetRow r;
        r.ygbh = q.value(0).toString();
        r.ygxm = q.value(1).toString();
        r.bmmc = q.value(2).toString();
        r.nf = q.value(3).toInt();
        r.yf = q.value(4).toInt();
        QVariant *amounts[] = {&r.je, &r.jsje, &r.jbje, &r.qqje, &r.tcgz, &r.kkje, &r.sfje};
        // The seven amounts are columns 5 to 11 of the select; each is read as a double, so
        // integer and real storage compare alike, while NULL stays an invalid variant.
        for (int i = 0; i < 7; ++i) {
            const QVariant v = q.value(5 + i);
            *amounts[i] = v.isNull() ? QVariant() : QVariant(v.toDouble());
        }
        sheet.append(r);
    }
    return sheet;
}

// For failure messages: NULL shows as the word NULL, other amounts as the program formats them.
QString amountText(const QVariant &v)
{
    return v.isValid() ? FloatToStr(v.toDouble()) : QStringLiteral("NULL");
}

/// Amounts agree to the 15 significant digits the program shows; NULL only matches NULL.
bool sameAmount(const QVariant &actual, const QVariant &expected)
{
    // NULL on one side only is a mismatch; two NULLs match, and two numbers match when their
    // formatted texts are equal.
    if (actual.isValid() != expected.isValid())
        return false;
    return !actual.isValid() || FloatToStr(actual.toDouble()) == FloatToStr(expected.toDouble());
}

void compareSheets(const Sheet &actual, const Sheet &expected)
{
    // QCOMPARE and QVERIFY2 return only from this helper on failure, so callers check
    // QTest::currentTestFailed before going on. Rows are matched by position, so both sheets must
    // be in the same order.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        const SheetRow &a = actual.at(i);
        const SheetRow &e = expected.at(i);
        // Each message names the row index and the expected number.
        const QString where = QStringLiteral("row %1 (%2)").arg(i).arg(e.ygbh);
        QVERIFY2(a.ygbh == e.ygbh && a.ygxm == e.ygxm && a.bmmc == e.bmmc,
                 qPrintable(where + QStringLiteral(": ") + a.ygbh + QLatin1Char(' ') + a.ygxm
                            + QLatin1Char(' ') + a.bmmc));
        QVERIFY2(a.nf == e.nf && a.yf == e.yf,
                 qPrintable(where + QStringLiteral(": period %1/%2").arg(a.nf).arg(a.yf)));
        // Pointers to members walk the seven amounts in the same order as names, so a message
        // names the column that differs.
        const QVariant SheetRow::*columns[] = {&SheetRow::je,   &SheetRow::jsje, &SheetRow::jbje,
                                               &SheetRow::qqje, &SheetRow::tcgz, &SheetRow::kkje,
                                               &SheetRow::sfje};
        const char *names[] = {"je", "jsje", "jbje", "qqje", "tcgz", "kkje", "sfje"};
        for (int c = 0; c < 7; ++c) {
            QVERIFY2(sameAmount(a.*columns[c], e.*columns[c]),
                     qPrintable(QStringLiteral("%1: %2 is %3, expected %4")
                                    .arg(where, QLatin1String(names[c]),
                                         amountText(a.*columns[c]), amountText(e.*columns[c]))));
        }
    }
}

SheetRow row(const char *ygbh, const char *ygxm, const char *bmmc, int nf, int yf,
             const QVariant &je, const QVariant &jsje, const QVariant &jbje, const QVariant &qqje,
             const QVariant &tcgz, const QVariant &kkje, const QVariant &sfje)
{
    // Literals are read as UTF-8 so the Chinese names and departments come through.
    return {QString::fromUtf8(ygbh), QString::fromUtf8(ygxm), QString::fromUtf8(bmmc), nf, yf,
            je, jsje, jbje, qqje, tcgz, kkje, sfje};
}

int count(const char *table)
{
    // Counts a table's rows; the name goes into the SQL as it stands.
    return TestProgram::scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
        .toInt();
}

} // namespace

// Needed for Sheet to serve as a QTest data column in fixture_data.
Q_DECLARE_METATYPE(Sheet)

class TestWageSheet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fixture_data();
    void fixture();
    void bands_data();
    void bands();
    void oneRowPerNumber();
    void dateRangeGroupsAsMonth();
    void overtimeOnlyRowGetsDeductions();
    void dateRangeBounds_data();
    void dateRangeBounds();
    void badDateThrows_data();
    void badDateThrows();
    void failureKeepsPreviousSheet();
    void rerunAndOtherPeriod();
    void queryPlans_data();
    void queryPlans();
    void clearMonth();
    void clearMonthFailureDeletesNothing_data();
    void clearMonthFailureDeletesNothing();

private:
    std::unique_ptr<TestProgram> m_program;
};

void TestWageSheet::init()
{
    // Each test starts on a new program; the tests that need the shared records call insertFixture
    // themselves.
    m_program = std::make_unique<TestProgram>();
}

void TestWageSheet::cleanup()
{
    m_program.reset();
}

void TestWageSheet::fixture_data()
{
    QTest::addColumn<bool>("byMonth");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<Sheet>("expected");
    QTest::addColumn<QString>("total");

    // Net pay is je + jsje + jbje + qqje + tcgz − kkje with NULL as 0: for 002, 600 + 160.5 + 45 +
    // 100 + 50 − 30 = 925.5. The five net pays sum to 4536.734.
    const Sheet withBonus = {
        row("001", "张三", "车缝", 2024, 3, 1100, Null, 0, Null, 100, 0, 1200),
        row("002", "李四", "车缝", 2024, 3, 600, 160.5, 45, 100, 50, 30, 925.5),
        row("003", "王五", "包装", 2024, 3, 0, 2000, 0, 100, 50, 0, 2150),
        row("004", "赵六", "包装", 2024, 3, 0, 0, 80, 100, 50, 20, 210),
        row("005", "钱八", "", 2024, 3, 1.234, Null, 0, Null, 50, 0, 51.234),
    };
    QTest::newRow("month, bonus on") << true << QStringLiteral("是") << QString() << withBonus
                                     << QStringLiteral("4536.734");

    // With the bonus off tcgz stays NULL and each net pay drops by its bonus: 4536.734 − 300 =
    // 4236.734.
    const Sheet withoutBonus = {
        row("001", "张三", "车缝", 2024, 3, 1100, Null, 0, Null, Null, 0, 1100),
        row("002", "李四", "车缝", 2024, 3, 600, 160.5, 45, 100, Null, 30, 875.5),
        row("003", "王五", "包装", 2024, 3, 0, 2000, 0, 100, Null, 0, 2100),
        row("004", "赵六", "包装", 2024, 3, 0, 0, 80, 100, Null, 20, 160),
        row("005", "钱八", "", 2024, 3, 1.234, Null, 0, Null, Null, 0, 1.234),
    };
    QTest::newRow("month, bonus off") << true << QStringLiteral("否") << QString()
                                      << withoutBonus << QStringLiteral("4236.734");
    // Only the exact text turns the bonus on.
    QTest::newRow("month, bonus text with a space")
        << true << QStringLiteral("是 ") << QString() << withoutBonus
        << QStringLiteral("4236.734");

    // The prefix 李 keeps only 002.
    QTest::newRow("month, name prefix")
        << true << QStringLiteral("是") << QStringLiteral("李") << Sheet{withBonus.at(1)}
        << QStringLiteral("925.5");

    // A date-range sheet holds the same amounts but writes its period as 0/0.
    Sheet range = withBonus;
    for (SheetRow &r : range)
        r.nf = r.yf = 0;
    QTest::newRow("date range") << false << QStringLiteral("是") << QString() << range
                                << QStringLiteral("4536.734");
    QTest::newRow("date range, name prefix")
        << false << QStringLiteral("是") << QStringLiteral("李") << Sheet{range.at(1)}
        << QStringLiteral("925.5");
}

void TestWageSheet::fixture()
{
    QFETCH(bool, byMonth);
    QFETCH(QString, setting);
    QFETCH(QString, prefix);
    QFETCH(Sheet, expected);
    QFETCH(QString, total);

    insertFixture();
    // A sheet of another period is there before: the run replaces it whole.
    TestProgram::exec(QStringLiteral("insert into hfsck(ygbh,ygxm,sfje) values ('009','旧',1)"));
    // The setting is written before overProductionBonus reads it for the run below.
    m_program->global().s_sfcc = setting;
    const WagePeriod period = byMonth
        ? WagePeriod::wageMonth(2024, 3, prefix)
        : WagePeriod::dateRange(prefix, QStringLiteral("2024-03-01"),
                                QStringLiteral("2024-03-31"));
    QList<int> steps;
    const WageSheetTotals totals = GenerateWageSheet(
        period, m_program->global().overProductionBonus(),
        [&](int position, int maximum) {
            QVERIFY(position >= 0 && position <= maximum);
            steps.append(position);
        });

    compareSheets(readSheet(), expected);
    // compareSheets can only return from itself, so a failure there has to stop this test here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(totals.rows, int(expected.size()));
    // The totals returned by the run and those read back from the stored sheet must both equal the
    // summed net pay.
    QCOMPARE(FloatToStr(totals.netPay), total);
    QCOMPARE(FloatToStr(ReadWageSheetTotals().netPay), total);
    QVERIFY(!steps.isEmpty());
    QCOMPARE(steps.first(), 0);
    // Progress starts at 0 and never goes back.
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    // Initials of each row's name.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select group_concat(pyzjh,',') from "
                                                "(select pyzjh from hfsck order by ygbh)"))
                 .toString(),
             prefix.isEmpty() ? QStringLiteral("zs,ls,ww,zl,qb") : QStringLiteral("ls"));
}

void TestWageSheet::bands_data()
{
    QTest::addColumn<QString>("records"); // values of (gxdj, sl)
    QTest::addColumn<QString>("extraBands");
    QTest::addColumn<QVariant>("tcgz");
    QTest::addColumn<double>("bonusInNetPay");

    // Each row gives 001's records as (gxdj, sl) pairs, any bands beyond the two base ones as (je,
    // fw1, fw2), the expected tcgz and the bonus expected in net pay.
    const QString none;
    // 7.35 + 992.64 sums to 999.9900000000001 in doubles.
    QTest::newRow("sum just above the band's end") << QStringLiteral("(0.35,21),(0.33,3008)")
                                                   << none << QVariant(50.0) << 50.0;
    // A piece amount of exactly 999.99 takes the 50 band, as does 999.9900000000001 in the row
    // before.
    QTest::newRow("band end") << QStringLiteral("(999.99,1)") << none << QVariant(50.0) << 50.0;
    // 999.995 lies after the 50 band's end and before the 100 band's start, so there is no bonus:
    // tcgz NULL and nothing added to net pay.
    QTest::newRow("between bands") << QStringLiteral("(999.995,1)") << none << Null << 0.0;
    QTest::newRow("band start") << QStringLiteral("(1000,1)") << none << QVariant(100.0) << 100.0;
    // 2000 lies beyond 1999.99, the end of the last band.
    QTest::newRow("beyond the last band") << QStringLiteral("(2000,1)") << none << Null << 0.0;
    // 1000 falls in both the 100 band and an extra 30 band of 500–1500; the smaller amount is
    // taken.
    QTest::newRow("overlap: smaller bonus wins")
        << QStringLiteral("(1000,1)") << QStringLiteral("(30,500,1500)") << QVariant(30.0)
        << 30.0;
    // je 5 lies in the 50 band and in an extra 12.125 band of 1–10; 12.125 wins and is stored as
    // is in tcgz, but net pay adds it rounded to the cent, the exact tie going to the even 12.12.
    QTest::newRow("bonus rounded to the cent, ties to even")
        << QStringLiteral("(5,1)") << QStringLiteral("(12.125,1,10)") << QVariant(12.125) << 12.12;
}

void TestWageSheet::bands()
{
    QFETCH(QString, records);
    QFETCH(QString, extraBands);
    QFETCH(QVariant, tcgz);
    QFETCH(double, bonusInNetPay);

    // The two base bands: 50 for 0–999.99 and 100 for 1000–1999.99.
    TestProgram::exec(QStringLiteral("insert into x_ccje(je,fw1,fw2) values (100,1000,1999.99),"
                                     "(50,0,999.99)"));
    if (!extraBands.isEmpty())
        TestProgram::exec(QStringLiteral("insert into x_ccje(je,fw1,fw2) values ") + extraBands);
    // column1 and column2 are SQLite's names for the columns of a VALUES list, so each pair
    // becomes one March record for 001 with piece amount gxdj × sl.
    TestProgram::exec(QStringLiteral("insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf) "
                                     "select '001','张三',column1,column2,2024,3 from (values %1)")
                          .arg(records));
    // A row made by timed work alone has a piece amount of 0, which the first band holds.
    TestProgram::exec(QStringLiteral("insert into x_jsgzb(nf,yf,ygbh,ygxm,jsje) "
                                     "values (2024,3,'002','李四',10)"));

    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    const Sheet sheet = readSheet();
    // One row for 001 and one for 002.
    QCOMPARE(sheet.size(), 2);
    const SheetRow &r = sheet.at(0);
    QVERIFY2(sameAmount(r.tcgz, tcgz), qPrintable(amountText(r.tcgz)));
    const double sfje = r.sfje.toDouble();
    // 001 has only piece work and the bonus, so net pay is je plus the bonus as it is added.
    QCOMPARE(sfje, r.je.toDouble() + bonusInNetPay);
    // Confirms the first row's sum really lies above 999.99 yet still gets the 50 band.
    if (records.contains(QLatin1String("3008")))
        QVERIFY(r.je.toDouble() > 999.99);
    // 002, made by timed work only, has je 0 and takes the 50 band.
    QVERIFY(sameAmount(sheet.at(1).tcgz, 50.0));
}

void TestWageSheet::oneRowPerNumber()
{
    // One number with two spellings in every step that can create a row, and a second number
    // with a spelling only in its later records: one row each, named after the latest record.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf) values ('001','张三',1,10,2024,3),"
        "('001','张叁',1,5,2024,3),('001','张三',1,1,2024,3)"));
    TestProgram::exec(QStringLiteral(
        "insert into x_jsgzb(nf,yf,ygbh,ygxm,jsje) values (2024,3,'001','张叁',7),"
        "(2024,3,'002','李四',20),(2024,3,'002','李 四',30)"));
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,nf,yf,je) values ('001','张三',2024,3,50),"
        "('001','张叁',2024,3,50)"));
    TestProgram::exec(QStringLiteral(
        "insert into gzkk(ygbh,ygxm,kkje,nf,yf) values ('002','李四',3,2024,3),"
        "('002','李 四',4,2024,3)"));
    TestProgram::exec(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,jbje,nf,yf) values ('003','王五',5,2024,3),"
        "('003','王 五',6,2024,3),('001','张叁',9,2024,3)"));

    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false);
    // 001: piece 10 + 5 + 1 = 16, timed 7, overtime 9, attendance 50 + 50 = 100, net 132. 002:
    // timed 20 + 30 less deductions 3 + 4, net 43. 003: overtime 5 + 6 = 11.
    compareSheets(readSheet(),
                  {row("001", "张三", "", 2024, 3, 16, 7, 9, 100, Null, 0, 132),
                   row("002", "李 四", "", 2024, 3, 0, 50, 0, Null, Null, 7, 43),
                   row("003", "王 五", "", 2024, 3, 0, 0, 11, Null, Null, 0, 11)});
}

void TestWageSheet::dateRangeGroupsAsMonth()
{
    // A range reads the piece work employee by employee: records without a number, numbers
    // in two cases, the empty number and a record of another year must come out as a month
    // sheet of the same records does.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf,rq) values "
        "(null,'无号',1,2,2024,3,'2024-03-02'),(null,'无号二',1,3,2024,3,'2024-03-03'),"
        "('a1','甲',1,4,2024,3,'2024-03-04'),('A1','甲乙',1,5,2024,3,'2024-03-05'),"
        "('',' ',1,6,2024,3,'2024-03-06'),('b2','丙',1,7,2024,3,'2024-03-31 18:00:00'),"
        "('b2','丙',1,100,2023,3,'2023-03-05'),('c3','丁',1,100,2024,4,'2024-04-01')"));
    // The month sheet is the reference; its period fields are zeroed to match what a range writes.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false);
    Sheet month = readSheet();
    for (SheetRow &r : month)
        r.nf = r.yf = 0;
    // The upper bound carries a time so the record at 18:00 on 31 March falls inside, as it does
    // in the month; the 2023 and April records fall outside both.
    GenerateWageSheet(WagePeriod::dateRange(QString(), QStringLiteral("2024-03-01"),
                                            QStringLiteral("2024-03-31 23:59:59")),
                      false);
    QCOMPARE(readSheet().size(), 4);
    compareSheets(readSheet(), month);
}

void TestWageSheet::overtimeOnlyRowGetsDeductions()
{
    // Overtime alone creates the row; the attendance bonus and the deductions reach it, and
    // deductions larger than the pay leave a negative net pay. Attendance or deductions alone
    // make no row.
    TestProgram::exec(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,jbje,nf,yf) values ('004','赵六',10,2024,3)"));
    TestProgram::exec(QStringLiteral(
        "insert into gzkk(ygbh,ygxm,kkje,nf,yf) values ('004','赵六',50,2024,3),"
        "('006','孙七',15,2024,3)"));
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,nf,yf,je) values ('004','赵六',2024,3,5),"
        "('007','周八',2024,3,100)"));

    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false);
    // 004: 0 + 0 + 10 + 5 − 50 = −35. 006 has only a deduction and 007 only attendance, so neither
    // gets a row.
    compareSheets(readSheet(), {row("004", "赵六", "", 2024, 3, 0, 0, 10, 5, Null, 50, -35)});
}

void TestWageSheet::dateRangeBounds_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The expected je sums 001's piece amounts inside the bounds: 3 on 2023-12-31 and 50 at 08:00
    // on 2024-03-05 are added below, while 400, 700 and 200 come from the fixture.
    QTest::addColumn<double>("je"); // of employee 001

    QTest::newRow("March") << QString() << QStringLiteral("2024-03-01")
                           << QStringLiteral("2024-03-31") << 400.0 + 700 + 50;
    // An empty bound leaves that side open, so with no lower bound the 2023 record of 3 counts.
    QTest::newRow("no lower bound") << QString() << QString() << QStringLiteral("2024-03-04")
                                    << 3.0 + 400;
    QTest::newRow("no upper bound") << QString() << QStringLiteral("2024-03-05") << QString()
                                    << 700.0 + 50 + 200;
    QTest::newRow("no bounds") << QString() << QString() << QString()
                               << 3.0 + 400 + 700 + 50 + 200;
    // A stored time of day lies after the date-only bound of the same day.
    QTest::newRow("time of day") << QString() << QStringLiteral("2024-03-04")
                                 << QStringLiteral("2024-03-05") << 400.0 + 700;
    // With the prefix 张 and the whole of 2024 only 001 is listed, and the 2023 record is left out.
    QTest::newRow("prefix") << QStringLiteral("张") << QStringLiteral("2024-01-01")
                            << QStringLiteral("2024-12-31") << 400.0 + 700 + 50 + 200;
}

void TestWageSheet::dateRangeBounds()
{
    QFETCH(QString, prefix);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, je);

    insertFixture();
    // 008 has a record inside every range here but no name.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf,rq) values "
        "('001','张三',1,3,2023,12,'2023-12-31'),('001','张三',1,50,2024,3,'2024-03-05 08:00:00'),"
        "('008',null,1,1,2024,3,'2024-03-05')"));

    GenerateWageSheet(WagePeriod::dateRange(prefix, from, to), false);
    const Sheet sheet = readSheet();
    QVERIFY(!sheet.isEmpty());
    // 001 sorts first, so the first row carries the checked je.
    QCOMPARE(sheet.first().ygbh, QStringLiteral("001"));
    QCOMPARE(sheet.first().je.toDouble(), je);
    // A record without a name never passes the name filter of a date range.
    for (const SheetRow &r : sheet)
        QVERIFY(r.ygbh != QLatin1String("008"));
    if (!prefix.isEmpty())
        QCOMPARE(sheet.size(), 1);

    // The month of the same records takes the nameless one.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false);
    // A month sheet applies no name filter, so 008 appears, last in number order.
    QCOMPARE(readSheet().last().ygbh, QStringLiteral("008"));
}

void TestWageSheet::badDateThrows_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("from") << QStringLiteral("2024-13-01") << QStringLiteral("2024-03-31");
    QTest::newRow("to") << QStringLiteral("2024-03-01") << QStringLiteral("三月");
}

void TestWageSheet::badDateThrows()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The bad date is found when the period is built, before any query runs.
    QVERIFY_THROWS_EXCEPTION(ConversionError, WagePeriod::dateRange(QString(), from, to));
}

void TestWageSheet::failureKeepsPreviousSheet()
{
    insertFixture();
    // The first sheet is made with the bonus on, so a second run with it off would change the
    // rows.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    const Sheet before = readSheet();
    // Every step that writes can fail: the insert of a row, or the update of one.
    TestProgram::exec(QStringLiteral(
        "create trigger refuse before update of qqje on hfsck when new.ygbh='003' "
        "begin select raise(abort,'refused'); end"));
    // The trigger makes the update that fills 003's qqje fail; the run throws DbError, the earlier
    // sheet stays whole and no transaction is left open.
    QVERIFY_THROWS_EXCEPTION(DbError, GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false));
    compareSheets(readSheet(), before);
    QVERIFY(!dbhouse().inTransaction());

    TestProgram::exec(QStringLiteral("drop trigger refuse"));
    // This time the insert of 004's row fails instead, with the same outcome.
    TestProgram::exec(QStringLiteral(
        "create trigger refuse before insert on hfsck when new.ygbh='004' "
        "begin select raise(abort,'refused'); end"));
    QVERIFY_THROWS_EXCEPTION(DbError, GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false));
    compareSheets(readSheet(), before);
}

void TestWageSheet::rerunAndOtherPeriod()
{
    insertFixture();
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    const Sheet first = readSheet();
    // A second run of the same month gives the same rows, with nothing added.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    compareSheets(readSheet(), first);

    GenerateWageSheet(WagePeriod::wageMonth(2024, 4), true);
    // April holds one record for 001: je 200 plus the 50 bonus makes 250.
    compareSheets(readSheet(), {row("001", "张三", "车缝", 2024, 4, 200, Null, 0, Null, 50, 0, 250)});

    // A period without any record gives an empty sheet.
    const WageSheetTotals totals = GenerateWageSheet(WagePeriod::wageMonth(2023, 1), true);
    QCOMPARE(totals.rows, 0);
    QCOMPARE(totals.netPay, 0.0);
    QCOMPARE(count("hfsck"), 0);
}

void TestWageSheet::queryPlans_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("index");

    // A month reads its records through the period's index, and each employee's latest record
    // by one seek of the same index.
    QTest::newRow("month") << QStringLiteral("month") << QString() << QString()
                           << QStringLiteral("jjgzbak_period (nf=? AND yf=? AND ygbh=?)");
    // A range of any length reads only its own records, employee by employee: the cost
    // follows the range, not the years the table holds.
    const QString both = QStringLiteral("jjgzbak_ygbh (ygbh=? AND rq>? AND rq<?)");
    // With both bounds set, the search uses the number and both sides of the date.
    QTest::newRow("a week") << QStringLiteral("range") << QStringLiteral("2024-03-01")
                            << QStringLiteral("2024-03-07") << both;
    QTest::newRow("a year") << QStringLiteral("range") << QStringLiteral("2024-01-01")
                            << QStringLiteral("2024-12-31") << both;
    QTest::newRow("open end") << QStringLiteral("range") << QStringLiteral("2024-03-01")
                              << QString() << QStringLiteral("jjgzbak_ygbh (ygbh=? AND rq>?)");
}

void TestWageSheet::queryPlans()
{
    QFETCH(QString, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, index);

    const WagePeriod period = kind == QLatin1String("month")
        ? WagePeriod::wageMonth(2024, 3, QStringLiteral("张"))
        : WagePeriod::dateRange(QString(), from, to);
    const QString plan = PieceWorkQueryPlan(period).join(QStringLiteral("; "));
    // PieceWorkQueryPlan gives the plan lines; the expected index with its search terms must
    // appear among them.
    QVERIFY2(plan.contains(index), qPrintable(plan));
    // TEMP B-TREE is SQLite's mark of a sort or grouping done in a temporary tree; it must not
    // appear, so the order has to come from the index.
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
}

void TestWageSheet::clearMonth()
{
    insertFixture();
    // Only the 2024/3 row of x_xzgzb is in the cleared month; 2024/4 shares its year and 2023/3
    // its month number.
    TestProgram::exec(QStringLiteral(
        "insert into x_xzgzb(nf,yf,ygbh) values (2024,3,'001'),(2024,4,'001'),(2023,3,'001')"));
    TestProgram::exec(QStringLiteral(
        "insert into x_xsgzb(nf,yf,ygbh) values (2024,3,'002'),(2024,2,'002')"));
    TestProgram::exec(QStringLiteral(
        "insert into x_jsgzb(nf,yf,ygbh,jsje) values (2024,4,'003',1)"));
    // The sheet is made for April, and clearing March still removes it.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 4), false);
    QCOMPARE(count("hfsck"), 2);

    ClearWageMonth(2024, 3);
    // Lists a table's remaining periods in iid order.
    const auto left = [](const char *table) {
        return TestProgram::scalar(QStringLiteral("select group_concat(nf||'/'||yf,',') from "
                                                  "(select nf,yf from %1 order by iid)")
                                       .arg(QLatin1String(table)))
            .toString();
    };
    // The March piece records are gone; the April one stays.
    QCOMPARE(left("jjgzbak"), QStringLiteral("2024/4"));
    QCOMPARE(left("x_xzgzb"), QStringLiteral("2024/4,2023/3"));
    QCOMPARE(left("x_xsgzb"), QStringLiteral("2024/2"));
    QCOMPARE(left("x_jsgzb"), QStringLiteral("2024/4"));
    // The whole sheet goes, whatever its period; deductions, overtime and attendance stay.
    QCOMPARE(count("hfsck"), 0);
    QCOMPARE(count("gzkk"), 3);
    QCOMPARE(count("gzjb"), 3);
    QCOMPARE(count("x_kqjlb"), 4);

    // A month without records still empties the sheet.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 4), false);
    // 2030/1 has no records, yet hfsck is emptied and the April piece record stays.
    ClearWageMonth(2030, 1);
    QCOMPARE(count("hfsck"), 0);
    QCOMPARE(count("jjgzbak"), 1);
}

void TestWageSheet::clearMonthFailureDeletesNothing_data()
{
    QTest::addColumn<QString>("refused");
    // One row per table ClearWageMonth deletes from; a trigger then refuses deletes on that table.
    for (const char *table : {"jjgzbak", "x_xzgzb", "x_xsgzb", "x_jsgzb", "hfsck"})
        QTest::newRow(table) << QString::fromLatin1(table);
}

void TestWageSheet::clearMonthFailureDeletesNothing()
{
    QFETCH(QString, refused);
    insertFixture();
    TestProgram::exec(QStringLiteral("insert into x_xzgzb(nf,yf) values (2024,3)"));
    TestProgram::exec(QStringLiteral("insert into x_xsgzb(nf,yf) values (2024,3)"));
    // The sheet is generated so that hfsck has rows to delete.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false);
    TestProgram::exec(QStringLiteral("create trigger refuse before delete on %1 "
                                     "begin select raise(abort,'refused'); end")
                          .arg(refused));
    // Wherever the refusal comes, every count stays as it was before the clear and no transaction
    // is left open.
    QVERIFY_THROWS_EXCEPTION(DbError, ClearWageMonth(2024, 3));
    QCOMPARE(count("jjgzbak"), 5);
    QCOMPARE(count("x_xzgzb"), 1);
    QCOMPARE(count("x_xsgzb"), 1);
    QCOMPARE(count("x_jsgzb"), 3);
    QCOMPARE(count("hfsck"), 5);
    QVERIFY(!dbhouse().inTransaction());
}

QTEST_GUILESS_MAIN(TestWageSheet)
#include "tst_wagesheet.moc"
