// riridivu - piece-rate and hourly wage program
// The wage-sheet printout and the piece-work detail report: staging tables, template checks,
// and the printed text read back from PDF.

#include "printedtext.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/guard.h>
#include <common/messages.h>
#include <reporting/reportpreview.h>
#include <data/dbhouse.h>
#include <data/dberror.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <wages/gzscprint.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

/// Rows of a staging table as "a|b|c", in table order.
QStringList rows(const QString &sql)
{
    // Runs on the program's own database connection. A query that fails to execute stops the whole
    // test binary through qFatal, so a mistyped staging query cannot pass as an empty table.
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("%s", qPrintable(sql));
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // Cells are taken by position across every column of the result. A NULL becomes the word
        // NULL, so it stays distinct from an empty string; the expected rows rely on that, for
        // example the empty sgdh between two bars.
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The three staging tables in a fixed order: customer, orders, items. After a March run for
// employee 001 this is 1 + 2 + 3 = 6 rows, which the tests below count and slice.
QStringList stagingSnapshot()
{
    return rows("select * from customer") + rows("select * from orders")
           + rows("select * from items");
}

// The staging and both printouts read the shared query named kvrtj. Closing and clearing it first
// keeps earlier SQL from being added to. Ordering by ygbh leaves 001 as the current row after
// opening, and tests that skip this call see the sheet as never generated.
void openSheet()
{
    SharedQuery &q = dbhouse().query(QStringLiteral("kvrtj"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from hfsck  order by ygbh "));
    q.open();
}

// Moves the current row of that shared query, which decides whose records are staged and printed.
// A failed locate is recorded as a test failure.
void selectEmployee(const char *ygbh)
{
    QVERIFY(dbhouse().query(QStringLiteral("kvrtj")).locate(QStringLiteral("ygbh"),
                                                            QString::fromLatin1(ygbh)));
}

} // namespace

// Each slot gets a fresh program, message recorder, clock and template folder from init, so rows
// written by one slot are not seen by the next.
class TestGzscPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stagingOfOneEmployee_data();
    void stagingOfOneEmployee();
    void stagingKeepsItsRowsWhenDatesDoNotConvert_data();
    void stagingKeepsItsRowsWhenDatesDoNotConvert();
    void stagingIsOneTransaction();
    void wageSheetNeedsAGeneratedSheet();
    void missingTemplateIsNamed_data();
    void missingTemplateIsNamed();
    void wageSheetPrintsNamesAmountsAndTotals();
    void pieceWorkDetailPrintsDaysAndTotals();

private:
    /// Runs a printout with the preview hooked: how often it was shown and its PDF text.
    QString printed(const std::function<void()> &print, int *shown);

    std::unique_ptr<TestProgram> m_program;
    // Messages are recorded here instead of being shown, which is how the tests read texts,
    // counts, kinds and answers.
    std::unique_ptr<MessageResponder> m_messages;
};

void TestGzscPrint::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The fixed clock supplies the print date 2024-04-02 on both printouts and in the staged
    // customer row. op1 appears as the sheet's compiler and in the last column of the customer
    // row.
    SetClockForTest(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
    CurrentOperator = QStringLiteral("op1");
    const QDir shipped(QStringLiteral(RIRI_SOURCE_DIR "/report"));
    QDir().mkpath(ProgramPath(QStringLiteral("report")));
    // Both report templates are copied from the source tree into the program's report folder. The
    // template test removes or overwrites these copies.
    for (const QString &name : {QStringLiteral("sttzdgz.xml"), QStringLiteral("104.xml")})
        QVERIFY(QFile::copy(shipped.filePath(name), ProgramPath("report/" + name)));

    // Amounts with three decimals exercise rounding to the cent: 1234.565 prints 1234.57 and
    // 99.994 prints 99.99. NULL amounts stand for amounts the sheet never set, and they print
    // blank.
    TestProgram::exec(
        "insert into hfsck(ygbh,ygxm,pyzjh,bmmc,nf,yf,je,jsje,jbje,qqje,tcgz,kkje,sfje) values"
        "('001','张三','zs','车缝',2024,3,1234.565,null,0,50,null,10,1274.565),"
        "('002','李四','ls','整烫',2024,3,0,800,100.5,null,null,0,900.5),"
        "('003','王五','ww','车缝',2024,3,99.994,null,0,null,null,0,99.994)");
    // Employee 001: three records of March on two days (two of them on one day at different
    // times), one record of April; 002 and 003 have their own.
    TestProgram::exec(
        "insert into jjgzbak(ygbh,ygxm,hh,gxbh,gxmc,dw,gxdj,sl,je,nf,yf,rq,bmmc) values"
        "('001','张三','B2','01','锁眼','件',0.5,4,999,2024,3,'2024-03-01 14:30:00','车缝'),"
        "('001','张三','A1','02','缝边','件',0.1234,2.5,999,2024,3,'2024-03-01 08:00:00','车缝'),"
        "('001','张三','A1','03','钉扣','个',1.25,10,999,2024,3,'2024-03-02','车缝'),"
        "('001','张三','A1','03','钉扣','个',1,1,1,2024,4,'2024-04-01','车缝'),"
        "('003','王五','C3','01','熨烫','件',2,3,6,2024,3,'2024-03-05','车缝')");
}

void TestGzscPrint::cleanup()
{
    // The preview hook is cleared first, and the objects are released in the reverse of the order
    // init built them.
    SetReportPreviewHookForTest({});
    m_messages.reset();
    m_program.reset();
}

QString TestGzscPrint::printed(const std::function<void()> &print, int *shown)
{
    // Every printout check goes through this, so each one both counts previews and gets the PDF
    // text back.
    return PrintedText(m_program->folder(), print, shown);
}

void TestGzscPrint::stagingOfOneEmployee_data()
{
    // Each row names one employee and a period, given either by month or by two date strings.
    // orders holds orderno|CustNo|sgdh|EmpNo, and items holds
    // orderno|spmc|xhgg|dw|sl|dj|je|bzsm|ixh.
    QTest::addColumn<QString>("ygbh");
    QTest::addColumn<bool>("byMonth");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<QStringList>("items");

    // The amount is rate times quantity, not the stored je of 999: 0.1234 × 2.5 = 0.30850 and 0.5
    // × 4 = 2.00000, both at five decimals. Items of one day follow their time, so A1 at 08:00
    // comes before B2 at 14:30, and ixh counts across the whole run.
    const QString item1 = "2024-03-01|A1|缝边|件|2.5|0.12340|0.30850||1";
    const QString item2 = "2024-03-01|B2|锁眼|件|4|0.50000|2.00000||2";
    const QString item3 = "2024-03-02|A1|钉扣|个|10|1.25000|12.50000||3";
    // Two records of 1 March at different times give one day.
    const QStringList days = {"2024-03-01|001||1", "2024-03-02|001||1"};
    QTest::newRow("month") << "001" << true << 3 << "" << "" << days
                           << QStringList{item1, item2, item3};
    // The first date leaves out 1 March. The last date, padded with spaces, still converts and
    // takes in the April record, so the 2 March item is numbered 1.
    QTest::newRow("dates") << "001" << false << 0 << "2024-03-02" << " 2024-04-30 "
                           << QStringList{"2024-03-02|001||1", "2024-04-01|001||1"}
                           << QStringList{"2024-03-02|A1|钉扣|个|10|1.25000|12.50000||1",
                                          "2024-04-01|A1|钉扣|个|1|1.00000|1.00000||2"};
    // The sheet holds March, yet an April period stages only the April record, so the given period
    // decides and the sheet's month does not.
    QTest::newRow("month changed after generating")
        << "001" << true << 4 << "" << "" << QStringList{"2024-04-01|001||1"}
        << QStringList{"2024-04-01|A1|钉扣|个|1|1.00000|1.00000||1"};
    // Employee 002 has no piece-work records, so only the customer row is written.
    QTest::newRow("timed work only") << "002" << true << 3 << "" << "" << QStringList()
                                     << QStringList();
}

void TestGzscPrint::stagingOfOneEmployee()
{
    QFETCH(QString, ygbh);
    QFETCH(bool, byMonth);
    QFETCH(int, month);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, orders);
    QFETCH(QStringList, items);
    // A leftover items row that none of the expected lists contains, so each run has to empty the
    // table before filling it.
    TestProgram::exec("insert into items(orderno,ixh) values('old',1)");
    openSheet();
    selectEmployee(qPrintable(ygbh));
    FillPieceWorkStaging(byMonth ? PieceWorkDetailPeriod::forMonth(2024, month)
                                 : PieceWorkDetailPeriod::forDates(from, to));
    // Only 001 and 002 appear in the data rows, so the name and department are picked between
    // those two.
    const QString name = ygbh == QLatin1String("001") ? QStringLiteral("张三")
                                                       : QStringLiteral("李四");
    const QString dept = ygbh == QLatin1String("001") ? QStringLiteral("车缝")
                                                       : QStringLiteral("整烫");
    // The customer row carries the employee's number, name and department, the clock's date and
    // the operator, with empty text in the columns between.
    QCOMPARE(rows("select * from customer"),
             QStringList{ygbh + "|" + name + "||" + dept + "||2024-04-02||||||||||||||op1"});
    QCOMPARE(rows("select orderno,CustNo,sgdh,EmpNo from orders"), orders);
    QCOMPARE(rows("select orderno,spmc,xhgg,dw,sl,dj,je,bzsm,ixh from items"), items);
}

void TestGzscPrint::stagingKeepsItsRowsWhenDatesDoNotConvert_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("empty first") << "" << "2024-03-31";
    QTest::newRow("bad last") << "2024-03-01" << "2024-03-32";
    QTest::newRow("words") << "上月" << "本月";
}

void TestGzscPrint::stagingKeepsItsRowsWhenDatesDoNotConvert()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    openSheet();
    FillPieceWorkStaging(PieceWorkDetailPeriod::forMonth(2024, 3));
    const QStringList before = stagingSnapshot();
    // March staging for 001 gives 1 customer, 2 orders and 3 item rows.
    QVERIFY(before.size() == 6);
    // A date that does not convert throws before any table is touched, whichever of the two dates
    // is bad.
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             FillPieceWorkStaging(PieceWorkDetailPeriod::forDates(from, to)));
    QCOMPARE(stagingSnapshot(), before);

    // Through the button: the standard error box, no preview, the tables as they were.
    int shown = 0;
    printed([&] {
        // Guard turns the thrown conversion error into exactly one error box, and the printout
        // never reaches the preview.
        Guard([&] { PrintPieceWorkDetail(nullptr, PieceWorkDetailPeriod::forDates(from, to)); });
    }, &shown);
    QCOMPARE(shown, 0);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QCOMPARE(stagingSnapshot(), before);
}

void TestGzscPrint::stagingIsOneTransaction()
{
    openSheet();
    FillPieceWorkStaging(PieceWorkDetailPeriod::forMonth(2024, 3));
    const QStringList before = stagingSnapshot();
    // An items table that refuses the rows: the run fails after customer and orders were
    // written, and nothing of it stays.
    TestProgram::exec("drop table items");
    // The replacement table has no item columns, so inserting items fails with a DbError after
    // customer and orders were already written.
    TestProgram::exec("create table items(orderno varchar(50))");
    QVERIFY_THROWS_EXCEPTION(DbError,
                             FillPieceWorkStaging(PieceWorkDetailPeriod::forMonth(2024, 3)));
    // Customer and orders must equal the first three rows of the earlier snapshot, that is 1
    // customer and 2 orders.
    QCOMPARE(rows("select * from customer") + rows("select * from orders"),
             before.mid(0, 3));
}

void TestGzscPrint::wageSheetNeedsAGeneratedSheet()
{
    // shown accumulates over every call in this test, so a single preview anywhere would fail the
    // checks.
    int shown = 0;
    // Never generated: nothing happens, nothing is said.
    printed([] { PrintWageSheet(nullptr); }, &shown);
    printed([] { PrintPieceWorkDetail(nullptr, PieceWorkDetailPeriod::forMonth(2024, 3)); },
            &shown);
    QCOMPARE(shown, 0);
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(rows("select * from customer").isEmpty());

    // Generated without rows: the message, still no preview; the detail stays silent.
    TestProgram::exec("delete from hfsck");
    // The query is now open on an empty sheet, which counts as generated but without rows.
    openSheet();
    printed([] { PrintWageSheet(nullptr); }, &shown);
    QCOMPARE(shown, 0);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("请先生成工资单，然后再点打印工资单按钮！")});
    printed([] { PrintPieceWorkDetail(nullptr, PieceWorkDetailPeriod::forMonth(2024, 3)); },
            &shown);
    QCOMPARE(shown, 0);
    // The detail printout adds no message of its own; the count stays at the one from the wage
    // sheet.
    QCOMPARE(m_messages->count(), 1);
}

void TestGzscPrint::missingTemplateIsNamed_data()
{
    QTest::addColumn<bool>("wageSheet");
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::addColumn<QString>("reason");
    // Missing files are reported with 不存在 and unparsable ones with 格式错误, and in both cases the
    // message must name the template's absolute path.
    QTest::newRow("wage sheet missing") << true << QByteArray() << "不存在";
    QTest::newRow("detail missing") << false << QByteArray() << "不存在";
    QTest::newRow("wage sheet broken") << true << QByteArray("<report><band") << "格式错误";
    QTest::newRow("detail broken") << false << QByteArray("not a template") << "格式错误";
}

void TestGzscPrint::missingTemplateIsNamed()
{
    QFETCH(bool, wageSheet);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = wageSheet ? WageSheetTemplatePath() : PieceWorkDetailTemplatePath();
    QVERIFY(QFile::remove(path));
    // Empty content leaves the file deleted; otherwise the copy is replaced by the broken text.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    openSheet();
    int shown = 0;
    printed([&] {
        if (wageSheet)
            PrintWageSheet(nullptr);
        else
            PrintPieceWorkDetail(nullptr, PieceWorkDetailPeriod::forMonth(2024, 3));
    }, &shown);
    QCOMPARE(shown, 0);
    QCOMPARE(m_messages->count(), 1);
    // The full message is printed as the failure text when the path is not in it.
    QVERIFY2(m_messages->lastText().contains(QFileInfo(path).absoluteFilePath()),
             qPrintable(m_messages->lastText()));
    QVERIFY(m_messages->lastText().contains(reason));
    // The template is checked before the staging tables are touched.
    QVERIFY(rows("select * from customer").isEmpty());
}

void TestGzscPrint::wageSheetPrintsNamesAmountsAndTotals()
{
    openSheet();
    int shown = 0;
    const QString text = printed([] { PrintWageSheet(nullptr); }, &shown);
    QCOMPARE(shown, 1);
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(text.contains(QStringLiteral("工资单")));
    QVERIFY(text.contains(QStringLiteral("工资期间：2024年3月")));
    QVERIFY(text.contains(QStringLiteral("打印日期：2024-04-02")));
    QVERIFY(text.contains(QRegularExpression(
        QStringLiteral("员工编号\\s+员工姓名\\s+部门\\s+计件金额\\s+计时金额\\s+加班金额\\s+全勤奖"
                       "\\s+超产金额\\s+扣费金额\\s+实发金额\\s+领款人签字"))));
    // Amounts to the cent, half away from zero; an amount the sheet never set stays blank.
    QVERIFY2(text.contains(QRegularExpression(
                 QStringLiteral("1\\s+001\\s+张三\\s+车缝\\s+1234\\.57\\s+0\\.00\\s+50\\.00"
                                "\\s+10\\.00\\s+1274\\.57"))),
             qPrintable(text));
    // Row 2: a zero piece-rate amount still prints 0.00, unlike the blank of a NULL.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral(
        "2\\s+002\\s+李四\\s+整烫\\s+0\\.00\\s+800\\.00\\s+100\\.50\\s+0\\.00\\s+900\\.50"))));
    QVERIFY(text.contains(QRegularExpression(
        QStringLiteral("3\\s+003\\s+王五\\s+车缝\\s+99\\.99\\s+0\\.00\\s+0\\.00\\s+99\\.99"))));
    // Totals count blanks as zero: 1234.565 + 0 + 99.994 = 1334.559 prints 1334.56, and 1274.565 +
    // 900.5 + 99.994 = 2275.059 prints 2275.06. The 超产 total is 0.00 although no row set it.
    QVERIFY(text.contains(QRegularExpression(
        QStringLiteral("合\\s*计\\s+1334\\.56\\s+800\\.00\\s+100\\.50\\s+50\\.00\\s+0\\.00"
                       "\\s+10\\.00\\s+2275\\.06"))));
    // The three rows fit on one page, so the footer shows 3 people and page 1 of 1.
    QVERIFY(text.contains(QStringLiteral("共3人")));
    QVERIFY(text.contains(QStringLiteral("制表：op1")));
    QVERIFY(text.contains(QStringLiteral("第 1 页，共 1 页")));
}

void TestGzscPrint::pieceWorkDetailPrintsDaysAndTotals()
{
    openSheet();
    int shown = 0;
    const QString text = printed(
        [] { PrintPieceWorkDetail(nullptr, PieceWorkDetailPeriod::forMonth(2024, 3)); }, &shown);
    QCOMPARE(shown, 1);
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(text.contains(QStringLiteral("计件工资明细表")));
    QVERIFY(text.contains(QStringLiteral("员工编号：001")));
    QVERIFY(text.contains(QStringLiteral("员工姓名：张三")));
    QVERIFY(text.contains(QStringLiteral("统计期间：2024年3月")));
    QVERIFY(text.contains(QStringLiteral("打印日期：2024-04-02")));
    // Each day once, its items under it, and its subtotal.
    QCOMPARE(text.count(QStringLiteral("日期：2024-03-01")), 1);
    QCOMPARE(text.count(QStringLiteral("日期：2024-03-02")), 1);
    // The positions of the two day headers let the item checks below prove that each item sits
    // under its own day.
    const qsizetype day1 = text.indexOf(QStringLiteral("日期：2024-03-01"));
    const qsizetype day2 = text.indexOf(QStringLiteral("日期：2024-03-02"));
    // Item 1 is the 08:00 record of 1 March, listed before the 14:30 one.
    const QRegularExpression item1(
        QStringLiteral("1\\s+A1\\s+缝边\\s+件\\s+2\\.5\\s+0\\.12340\\s+0\\.30850"));
    const QRegularExpression item3(
        QStringLiteral("3\\s+A1\\s+钉扣\\s+个\\s+10\\s+1\\.25000\\s+12\\.50000"));
    QVERIFY(text.indexOf(item1) > day1);
    QVERIFY(text.indexOf(item1) < day2);
    QVERIFY(text.indexOf(item3) > day2);
    // The lines at five decimals, the day's sum to the cent.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("当日小计\\s+6\\.5\\s+2\\.31\\s"))));
    // Day one: 2.5 + 4 = 6.5 pieces and 0.3085 + 2 = 2.3085, shown as 2.31. Day two: 10 pieces and
    // 12.50.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("当日小计\\s+10\\s+12\\.50\\s"))));
    // Period totals: 2 days, 6.5 + 10 = 16.5 pieces, and 2.3085 + 12.5 = 14.8085 shown as 14.81.
    // The April record lies outside March and is left out.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral(
                 "本期合计\\s+工作天数：\\s*2天\\s+数量合计：\\s*16\\.5\\s+金额合计：\\s*14\\.81元"))),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("制表人：op1")));

    // An employee with timed work only: the heading and zero totals.
    selectEmployee("002");
    const QString timed = printed(
        [] { PrintPieceWorkDetail(nullptr, PieceWorkDetailPeriod::forMonth(2024, 3)); }, &shown);
    QVERIFY(timed.contains(QStringLiteral("员工姓名：李四")));
    QVERIFY(!timed.contains(QStringLiteral("日期：2024-03")));
    QVERIFY(timed.contains(QRegularExpression(QStringLiteral("工作天数：\\s*0天"))));
}

QTEST_MAIN(TestGzscPrint)
#include "tst_gzscprint.moc"
