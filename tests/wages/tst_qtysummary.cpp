// riridivu - piece-rate and hourly wage program
// The quantity summaries without their windows: rows, exact filters, periods, totals, and the
// three printouts read back from PDF.

#include "summaryfixture.h"

#include <common/convert.h>
#include <common/messages.h>
#include <reporting/reportpreview.h>
#include <reporting/reportrender.h>
#include <wages/qtysummary.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// dbhouse holds the named queries that the summary functions open and that the tests read back.
SharedQuery &query(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

// Renders the layout with the data, writes a PDF into a temporary folder and returns the text
// pdftotext gives in layout mode. Layout mode keeps each printed line's columns together for the
// regular expressions. Rendering or writing failures abort the run through qFatal. If pdftotext
// can't be started, the text comes back empty and the later comparisons fail.
QString pdfText(const ReportLayout &layout, const ReportData &data, int *pages = nullptr)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("summary.pdf"));
    const ReportDocument doc = RenderReport(layout, data);
    if (pages)
        *pages = doc.pageCount();
    QString error;
    if (!WriteReportPdf(doc, pdf, &error))
        qFatal("%s", qPrintable(error));
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The temporary folder is removed on return, so the process is awaited before the output is
    // read.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The numbers printed after each "合计栏：", in print order.
QStringList groupSums(const QString &text)
{
    // Captures digits and points right after each group label. It is static so the pattern is
    // built only once.
    static const QRegularExpression re(QStringLiteral("合计栏：\\s*([0-9.]+)"));
    QStringList sums;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        sums << it.next().captured(1);
    return sums;
}

QString grandSum(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("总计栏\\s*([0-9.]+)"));
    // Only the first grand-total label is read, and the result is empty when none is printed.
    return re.match(text).captured(1);
}

// Rows are compared as field texts joined by "|", for example 包装车间|003|02|钉扣|4.
const QStringList EmployeeMonthFields = {"bmmc", "ygbh", "gxbh", "gxmc", "expr1007"};
const QStringList EmployeeDateFields = {"ygbh", "gxbh", "expr1007"};

} // namespace

class TestQtySummary : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void employeeSteps_data();
    void employeeSteps();
    void workshops_data();
    void workshops();
    void styles_data();
    void styles();
    void emptyResultClosesTheQuery();
    void badDateTouchesNothing();
    void printoutsMatchTheSums();
    void departmentsEqualByPinyinStayApart();

private:
    std::unique_ptr<TestProgram> m_program;
};

void TestQtySummary::init()
{
    m_program = std::make_unique<TestProgram>();
    insertSummaryFixture();
}

void TestQtySummary::cleanup()
{
    m_program.reset();
}

void TestQtySummary::employeeSteps_data()
{
    QTest::addColumn<QtySummaryFilter>("filter");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<double>("total");

    // March totals 4 + 2 + 10 + 4 + 11 = 31 pieces.
    const auto march = QtySummaryFilter::forMonth(2024, 3);
    // Departments in pinyin order, then employee number and step.
    QTest::newRow("month") << march << EmployeeMonthFields
                           << QStringList{"包装车间|003|02|钉扣|4", "裁剪车间|001|03|熨烫|2",
                                          "缝制车间|001|01|锁边|10", "缝制车间|001|02|钉扣|4",
                                          "缝制车间|002|01|锁边|11"}
                           << 31.0;
    // Employee 002's 11 March pieces are 6 of A1 and 5 of A10. The style filter keeps only the 6,
    // so the total is 26.
    auto a1 = march;
    a1.style = "A1";
    QTest::newRow("style A1 is not A10")
        << a1 << QStringList{"ygbh", "gxbh", "expr1007"}
        << QStringList{"003|02|4", "001|03|2", "001|01|10", "001|02|4", "002|01|6"} << 26.0;
    auto name = march;
    name.employee = "张三";
    auto number = march;
    number.employee = "001";
    // The name and the number select the same employee's three rows: 2 + 10 + 4 = 16.
    const QStringList zhang{"001|03|2", "001|01|10", "001|02|4"};
    QTest::newRow("name equal") << name << EmployeeDateFields << zhang << 16.0;
    QTest::newRow("number equal") << number << EmployeeDateFields << zhang << 16.0;
    auto firstChar = march;
    firstChar.employee = "张";
    // A first character alone matches nothing, because the employee filter compares whole values.
    QTest::newRow("first character") << firstChar << EmployeeDateFields << QStringList() << 0.0;
    // Both bounds inclusive, a record with a time of the first day included.
    auto range = QtySummaryFilter::forDates("2024-03-10", "2024-04-02");
    // 1 + 2 + 5 = 8 pieces from March 10 through April 2.
    QTest::newRow("dates across months")
        << range << EmployeeDateFields << QStringList{"003|02|1", "001|01|2", "002|01|5"} << 8.0;
    auto wholeRange = QtySummaryFilter::forDates("2024-03-01", "2024-04-30");
    wholeRange.employee = "001";
    // Step 01 of 001 is summed over both months, 10 in March and 2 in April, to give 12, for a
    // total of 18.
    QTest::newRow("dates summed across months")
        << wholeRange << EmployeeDateFields << QStringList{"001|03|2", "001|01|12", "001|02|4"}
        << 18.0;
}

void TestQtySummary::employeeSteps()
{
    QFETCH(QtySummaryFilter, filter);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    QFETCH(double, total);
    const QtySummaryTotals totals = OpenEmployeeStepSummary(filter);
    QCOMPARE(summaryRows(query("qc1"), fields), rows);
    QCOMPARE(totals.rows, rows.size());
    QCOMPARE(totals.quantity, total);
    // A date query carries no year field.
    if (!filter.byMonth)
        QCOMPARE(query("qc1").fieldIndex("nf"), -1);
}

void TestQtySummary::workshops_data()
{
    QTest::addColumn<QtySummaryFilter>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<double>("total");

    const auto march = QtySummaryFilter::forMonth(2024, 3);
    // 缝制车间 A1 step 01 is 001's 10 and 002's 6, which makes 16. A10 is a row of its own.
    QTest::newRow("with workshops")
        << march
        << QStringList{"2024|3|包装车间|A1|02|4", "2024|3|裁剪车间|A1|03|2",
                       "2024|3|缝制车间|A1|01|16", "2024|3|缝制车间|A1|02|4",
                       "2024|3|缝制车间|A10|01|5"}
        << 31.0;
    auto without = march;
    without.withWorkshops = false;
    // Step names in pinyin order: ding, suo, yun.
    QTest::newRow("without workshops")
        << without << QStringList{"2024|3|02|8", "2024|3|01|21", "2024|3|03|2"} << 31.0;
    auto range = QtySummaryFilter::forDates("2024-03-01", "2024-04-30");
    range.withWorkshops = false;
    range.step = "锁边";
    QTest::newRow("dates give rows per month")
        << range << QStringList{"2024|3|01|21", "2024|4|01|2"} << 23.0;
    auto number = march;
    number.step = "01";
    QTest::newRow("step number equal")
        << number << QStringList{"2024|3|缝制车间|A1|01|16", "2024|3|缝制车间|A10|01|5"} << 21.0;
    auto part = march;
    part.step = "锁";
    // A partial step name matches nothing.
    QTest::newRow("part of a step name") << part << QStringList() << 0.0;
}

void TestQtySummary::workshops()
{
    QFETCH(QtySummaryFilter, filter);
    QFETCH(QStringList, rows);
    QFETCH(double, total);
    const QtySummaryTotals totals = OpenWorkshopSummary(filter);
    SharedQuery &q = query("qc1");
    QStringList got;
    // An empty result leaves the query closed, so got stays empty.
    if (q.isOpen()) {
        // The field list is chosen by whether the query carries bmmc, the department column of the
        // grouped form.
        const bool with = q.fieldIndex("bmmc") >= 0;
        got = summaryRows(q, with ? QStringList{"nf", "yf", "bmmc", "hh", "gxbh", "Expr1006"}
                                  : QStringList{"nf", "yf", "gxbh", "expr1006"});
    }
    QCOMPARE(got, rows);
    QCOMPARE(totals.rows, rows.size());
    QCOMPARE(totals.quantity, total);
}

void TestQtySummary::styles_data()
{
    QTest::addColumn<QtySummaryFilter>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");

    QTest::newRow("steps A and B") << QtySummaryFilter::forMonth(2024, 5)
                                   << QStringList{"B7|01|锁边|10|5", "B7|02|钉扣|4|3.2"}
                                   << "14" << "8.2";
    // 钉扣 at 0.8 (4 and 3 pieces) and at 0.9 (1 piece).
    auto a1 = QtySummaryFilter::forMonth(2024, 3);
    a1.style = "A1";
    QTest::newRow("one step at two prices")
        << a1 << QStringList{"A1|01|锁边|16|8", "A1|02|钉扣|8|6.5", "A1|03|熨烫|2|2"} << "26"
        << "16.5";
    auto range = QtySummaryFilter::forDates("2024-03-31", "2024-05-03");
    range.step = "01";
    QTest::newRow("dates, step filter")
        << range << QStringList{"A1|01|锁边|2|1", "A10|01|锁边|5|3", "B7|01|锁边|10|5"} << "17"
        << "9";
}

void TestQtySummary::styles()
{
    QFETCH(QtySummaryFilter, filter);
    QFETCH(QStringList, rows);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    const QtySummaryTotals totals = OpenStyleSummary(filter);
    // Month filters open qkh and date filters open qkh2.
    SharedQuery &q = query(filter.byMonth ? "qkh" : "qkh2");
    QCOMPARE(summaryRows(q, {"hh", "gxbh", "gxmc", "expr1007", "expr1008"}), rows);
    QCOMPARE(totals.rows, rows.size());
    QCOMPARE(FloatToStr(totals.quantity), quantity);
    QCOMPARE(FloatToStr(totals.amount), amount);
    QCOMPARE(q.displayFormat("expr1008"), QStringLiteral("0.0000"));
    // The year field exists only in the month form.
    QCOMPARE(q.fieldIndex("nf") >= 0, filter.byMonth);
}

void TestQtySummary::emptyResultClosesTheQuery()
{
    // The declared fields of the style summary hold for a month without records too.
    for (const auto &open : {+[] { return OpenEmployeeStepSummary(QtySummaryFilter::forMonth(2023, 3)); },
                             +[] { return OpenWorkshopSummary(QtySummaryFilter::forMonth(2023, 3)); },
                             +[] { return OpenStyleSummary(QtySummaryFilter::forMonth(2023, 3)); },
                             +[] { return OpenEmployeeStepPrint(2023, 3); }}) {
        const QtySummaryTotals totals = open();
        QCOMPARE(totals.rows, 0);
        QCOMPARE(totals.quantity, 0.0);
    }
    // After the empty March 2023 results, the employee and style queries are left closed.
    QVERIFY(!query("qc1").isOpen());
    QVERIFY(!query("qkh").isOpen());
}

void TestQtySummary::badDateTouchesNothing()
{
    // A valid March query is opened first, so there is a result that the failing calls must leave
    // alone.
    OpenEmployeeStepSummary(QtySummaryFilter::forMonth(2024, 3));
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             OpenEmployeeStepSummary(QtySummaryFilter::forDates("", "2024-03-31")));
    // 2024-02-30 is not a date, so the conversion throws, just as it does for the empty start.
    QVERIFY_THROWS_EXCEPTION(
        ConversionError, OpenStyleSummary(QtySummaryFilter::forDates("2024-03-01", "2024-02-30")));
    // The query is left as it was; the window closes its grid itself.
    QVERIFY(query("qc1").isOpen());
    // The month result is still there, with its year field first.
    QCOMPARE(query("qc1").fieldIndex("nf"), 0);
}

void TestQtySummary::printoutsMatchTheSums()
{
    // Print queries carry the whole month, the year and month of their first row as "2024-3".
    QCOMPARE(OpenEmployeeStepPrint(2024, 3).rows, 5);
    SharedQuery &qc1 = query("qc1");
    // The month prints without a leading zero, as "2024-3".
    QCOMPARE(PrintYearMonth(qc1), QStringLiteral("2024-3"));

    ReportLayout byWorkshop = Tformslhzbbcj();
    QCOMPARE(byWorkshop.page.paper, ReportPaper::B5);
    QCOMPARE(byWorkshop.page.columns, 1);
    // The layout has one item named qny, which takes the year and month.
    QCOMPARE(byWorkshop.setItemText("qny", PrintYearMonth(qc1)), 1);
    const QString cj = pdfText(byWorkshop, QtySummaryReportData(qc1));
    QVERIFY2(cj.contains("人员所做工序汇总") && cj.contains("年月") && cj.contains("2024-3"),
             qPrintable(cj));
    QVERIFY(cj.contains("员工编号") && cj.contains("熨烫"));
    // One sum per department in pinyin order: 包装 4, 裁剪 2 and 缝制 10 + 4 + 11 = 25.
    QCOMPARE(groupSums(cj), (QStringList{"4", "2", "25"}));
    QCOMPARE(grandSum(cj), QStringLiteral("31"));
    QVERIFY(cj.indexOf("包装车间") < cj.indexOf("裁剪车间"));
    QVERIFY(cj.indexOf("裁剪车间") < cj.indexOf("缝制车间"));

    // One group per employee and department: 张三 closes 裁剪车间 and opens 缝制车间, and each
    // keeps its own sum.
    ReportLayout byEmployee = Tformslhzbbry();
    QCOMPARE(byEmployee.page.paper, ReportPaper::A4);
    QCOMPARE(byEmployee.page.columns, 2);
    byEmployee.setItemText("qny", PrintYearMonth(qc1));
    const QString ry = pdfText(byEmployee, QtySummaryReportData(qc1));
    QVERIFY2(ry.contains("人员所做工序汇总") && ry.contains("2024-3"), qPrintable(ry));
    // The per-employee groups are 003 with 4, 001 in 裁剪 with 2, 001 in 缝制 with 14 and 002 with 11.
    // Each group prints its own 员工号 heading, so there are four.
    QCOMPARE(groupSums(ry), (QStringList{"4", "2", "14", "11"}));
    QCOMPARE(ry.count("员工号"), 4);
    QCOMPARE(grandSum(ry), QStringLiteral("31"));

    QCOMPARE(OpenWorkshopPrint(2024, 3).rows, 5);
    ReportLayout workshop = Tformslhzbb();
    workshop.setItemText("qny", PrintYearMonth(qc1));
    const QString cjhz = pdfText(workshop, QtySummaryReportData(qc1));
    QVERIFY2(cjhz.contains("车间数量汇总") && cjhz.contains("年月：") && cjhz.contains("2024-3"),
             qPrintable(cjhz));
    QVERIFY(cjhz.contains("车间名") && cjhz.contains("工序号") && cjhz.contains("A10"));
    // The workshop printout groups by department the same way, 4, 2 and 25.
    QCOMPARE(groupSums(cjhz), (QStringList{"4", "2", "25"}));
    QCOMPARE(grandSum(cjhz), QStringLiteral("31"));
}

namespace {

/// True when no value comes back, without regard to case, after another one has followed it.
bool contiguous(const QStringList &values)
{
    QStringList seen;
    for (const QString &text : values) {
        const QString v = text.toLower();
        if (!seen.isEmpty() && seen.last() == v)
            continue;
        if (seen.contains(v))
            return false;
        seen << v;
    }
    return true;
}

// Takes a copy, so sums can be compared without regard to the order in which equal-pinyin
// departments print.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

void TestQtySummary::departmentsEqualByPinyinStayApart()
{
    // Departments whose names differ only by a full-width digit or by letter case: the pinyin
    // order calls them equal, yet each name is one block and one printed group with one sum
    // (the columns and the printed groups ignore letter case: 车缝A1 and 车缝a1 are one). 张三
    // (001) was moved between the two 车缝 departments during the month.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq) values "
        "('001','张三','车缝１组','A1','01','锁边',1,10,0,2025,1,'2025-01-02'),"
        "('001','张三','车缝1组','A1','02','钉扣',1,7,0,2025,1,'2025-01-03'),"
        "('001','张三','车缝１组','A1','03','熨烫',1,11,0,2025,1,'2025-01-04'),"
        "('002','李四','车缝1组','A1','01','锁边',1,20,0,2025,1,'2025-01-05'),"
        "('003','王五','车缝１组','A1','01','锁边',1,5,0,2025,1,'2025-01-06'),"
        "('004','赵六','车缝A1','A1','01','锁边',1,3,0,2025,1,'2025-01-07'),"
        "('005','钱七','车缝a1','A1','01','锁边',1,1,0,2025,1,'2025-01-08'),"
        "('006','孙八','车缝A1','A1','02','钉扣',1,6,0,2025,1,'2025-01-09'),"
        "('007','周九','车缝A１','A1','01','锁边',1,2,0,2025,1,'2025-01-10')"));
    const QStringList byDepartment = TestProgram::rows(QStringLiteral(
        "select sum(sl) from jjgzbak where nf=2025 and yf=1 group by bmmc"));
    // The nine records fall into four departments, summing to 26, 27, 10 and 2, which together
    // make 65.
    QCOMPARE(byDepartment.size(), 4);
    const QStringList byEmployee = TestProgram::rows(
        QStringLiteral("select sum(sl) from jjgzbak where nf=2025 and yf=1 "
                       "group by bmmc,ygbh"));
    SharedQuery &qc1 = query("qc1");

    // The grid of the employee summary and the two printouts made from its query.
    OpenEmployeeStepSummary(QtySummaryFilter::forMonth(2025, 1));
    const QStringList gridDepartments = summaryRows(qc1, {"bmmc"});
    // No two records share department, employee and step, so the grid has one row for each of the
    // nine.
    QCOMPARE(gridDepartments.size(), 9);
    QVERIFY2(contiguous(gridDepartments), qPrintable(gridDepartments.join(' ')));

    // The print query reopens qc1 with the whole month, and both printouts below read that result.
    OpenEmployeeStepPrint(2025, 1);
    ReportLayout workshopCheck = Tformslhzbbcj();
    const QString cj = pdfText(workshopCheck, QtySummaryReportData(qc1));
    QCOMPARE(sorted(groupSums(cj)), sorted(byDepartment));
    ReportLayout employees = Tformslhzbbry();
    const QString ry = pdfText(employees, QtySummaryReportData(qc1));
    QCOMPARE(sorted(groupSums(ry)), sorted(byEmployee));

    OpenWorkshopPrint(2025, 1);
    // The workshop print query must also keep each department in a single block.
    QVERIFY(contiguous(summaryRows(qc1, {"bmmc"})));
    ReportLayout workshop = Tformslhzbb();
    const QString cjhz = pdfText(workshop, QtySummaryReportData(qc1));
    QCOMPARE(sorted(groupSums(cjhz)), sorted(byDepartment));
    QCOMPARE(grandSum(cjhz), QStringLiteral("65"));
}

QTEST_MAIN(TestQtySummary)
#include "tst_qtysummary.moc"
