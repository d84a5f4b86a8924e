// riridivu - piece-rate and hourly wage program
// The check summary: its statements, the window's modes and the three printouts.

#include "../testutil.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <entry/mthzcx.h>
#include <reporting/reportpreview.h>
#include <reporting/reportrender.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {

QString str(const char *s)
{
    // Turns UTF-8 source literals, such as the Chinese names and messages, into QString.
    return QString::fromUtf8(s);
}

SharedQuery &shared(const char *name)
{
    // Fetches a named shared query from dbhouse. The names are plain ASCII, so Latin-1 is enough.
    return dbhouse().query(QString::fromLatin1(name));
}

/// The rows of an open query as "field|field|…".
QStringList rowsOf(SharedQuery &q, const QStringList &fields)
{
    QStringList rows;
    // fetchAll comes first so that fetchedCount covers the whole result, not only the rows fetched
    // so far.
    q.fetchAll();
    for (int r = 0; r < q.fetchedCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells << q.valueAt(r, f).toString();
        // Each row becomes one string, so a whole result compares with a QStringList in a single
        // QCOMPARE.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Each slot gets a fresh TestProgram and MessageResponder from init; cleanup destroys them again.
class TestMthzcx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void monthSummary();
    void filters_data();
    void filters();
    void dailyListGroupsByDay();
    void printouts();
    void halfCentsRoundAsByHand();
    void printNeedsAQueryOfTheMode();
    void closingClosesTheResults();
    void numberTitlesAlignWithTheirFigures();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

void TestMthzcx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The fixed clock, 2024-03-05 09:00, keeps the dates the window fills in repeatable. The
    // date-range label in printouts ends on that day.
    SetClockForTest(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    // Five records. 001 has two A1 step-01 records on 4 March, one at 15:30, with documents D1 and
    // D2, plus A10 on 6 March. 002 has one record in March and one in April under another name,
    // the April one outside the March month.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,rq,djh) values "
        "('001','张三','车缝','A1','01','上领','件',0.4,10,2024,3,'2024-03-04','D1'),"
        "('001','张三','车缝','A1','01','上领','件',0.4,5,2024,3,'2024-03-04 15:30:00','D2'),"
        "('001','张三','车缝','A10','01','上领','件',1,2,2024,3,'2024-03-06',''),"
        "('002','李四','包装','A1','02','上袖','件',0.5,4,2024,3,'2024-03-04',''),"
        "('002','张四','包装','A1','02','上袖','件',0.5,1,2024,4,'2024-04-01','')"));
}

void TestMthzcx::cleanup()
{
    // Cleanup undoes init in reverse: the preview hook and clock are reset before the responder
    // and the program go.
    SetReportPreviewHookForTest({});
    SetClockForTest(QDateTime());
    m_messages.reset();
    m_program.reset();
}

void TestMthzcx::monthSummary()
{
    SharedQuery &q = shared("qmthzcx");
    CheckFilter f;
    f.year = 2024;
    f.month = 3;
    // Month mode groups by employee, style and price. 001's two A1 records give 10 + 5 = 15 pieces
    // in expr1007 and 15 × 0.4 = 6 in expr1008. The April record is left out.
    BuildCheckSummary(q, f);
    q.open();
    const QStringList fields{"ygbh", "hh", "gxdj", "expr1007", "expr1008"};
    QCOMPARE(rowsOf(q, fields), (QStringList{str("001|A1|0.4|15|6"), str("001|A10|1|2|2"),
                                             str("002|A1|0.5|4|2")}));
    // One record re-priced: two rows for the step.
    TestProgram::exec(QStringLiteral("update jjgzbak set gxdj=0.5 where djh='D2'"));
    BuildCheckSummary(q, f);
    q.open();
    QCOMPARE(rowsOf(q, fields).mid(0, 2),
             (QStringList{str("001|A1|0.4|10|4"), str("001|A1|0.5|5|2.5")}));
}

void TestMthzcx::filters_data()
{
    QTest::addColumn<bool>("dateRange");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("documentNo");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    const QStringList all{str("001|A1"), str("001|A10"), str("002|A1")};
    // 张 finds only 001 in March, since 002's 张 record is in April.
    QTest::newRow("month, name prefix") << false << "张" << "" << "" << "" << ""
                                        << QStringList{str("001|A1"), str("001|A10")};
    // Matching the style exactly keeps A10 out.
    QTest::newRow("month, style exact") << false << "" << "A1" << "" << "" << ""
                                        << QStringList{str("001|A1"), str("002|A1")};
    QTest::newRow("month, document") << false << "" << "" << "D2" << "" << ""
                                     << QStringList{str("001|A1")};
    // Without a name the style is a prefix: A1 finds A10 too.
    QTest::newRow("range, style prefix") << true << "" << "A1" << "" << "2024-03-01"
                                         << "2024-03-31" << all;
    // With a name, the style is matched exactly again. With no end date the range reaches April,
    // so 002's row comes from its April record.
    QTest::newRow("range, name, style exact") << true << "张" << "A1" << "" << "2024-03-01" << ""
                                              << QStringList{str("001|A1"), str("002|A1")};
    // From 1 April on, only the April record remains.
    QTest::newRow("range from April") << true << "" << "" << "" << "2024-04-01" << ""
                                      << QStringList{str("002|A1")};
}

void TestMthzcx::filters()
{
    QFETCH(bool, dateRange);
    QFETCH(QString, name);
    QFETCH(QString, style);
    QFETCH(QString, documentNo);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    CheckFilter f;
    f.dateRange = dateRange;
    // Year and month are set in every case, so the range rows show that range mode ignores them.
    f.year = 2024;
    f.month = 3;
    f.name = name;
    f.style = style;
    f.documentNo = documentNo;
    f.fromText = from;
    f.toText = to;
    // Each mode has its own shared query: qmthzcx for the month, qmthzcx2 for a date range.
    SharedQuery &q = shared(dateRange ? "qmthzcx2" : "qmthzcx");
    BuildCheckSummary(q, f);
    q.open();
    QCOMPARE(rowsOf(q, {QStringLiteral("ygbh"), QStringLiteral("hh")}), rows);
}

void TestMthzcx::dailyListGroupsByDay()
{
    SharedQuery &q = shared("qmthzcx3");
    CheckFilter f;
    f.year = 2024;
    f.month = 3;
    BuildDailyList(q, f);
    q.open();
    // The two records of 4 March, at two times, make one row.
    QCOMPARE(rowsOf(q, {QStringLiteral("ygbh"), QStringLiteral("rq"), QStringLiteral("hh"),
                        QStringLiteral("expr1007")}),
             (QStringList{str("001|2024-03-04|A1|15"), str("001|2024-03-06|A10|2"),
                          str("002|2024-03-04|A1|4")}));
    // A bad date stops the date-range summary before the query changes.
    SharedQuery &range = shared("qmthzcx2");
    f.dateRange = true;
    f.fromText = str("2024-02-30");
    // 30 February does not convert, and BuildCheckSummary throws a std::exception.
    QVERIFY_THROWS_EXCEPTION(std::exception, BuildCheckSummary(range, f));
}

void TestMthzcx::printouts()
{
    TFormmthzcx window(nullptr);
    window.show();
    // The window is shown and exposed so its buttons respond as they would for the operator.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    child<QSpinBox>(&window, "SpinEdit1")->setValue(2024);
    child<QSpinBox>(&window, "SpinEdit2")->setValue(3);
    const QString pdf = QDir(m_program->folder()).filePath(QStringLiteral("list.pdf"));
    int shown = 0;
    // The hook stands in for the on-screen preview: it counts each preview and exports it to
    // list.pdf, which PdfText then reads back.
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        ++shown;
        QVERIFY(preview.exportPdfTo(pdf));
    });
    // Three steps at a third of a yuan: each amount prints 0.33, their sum 1.00 (from the
    // full-precision amounts, not from the printed ones).
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,rq,djh) values "
        "('003','王五','包装','A1','03','下摆','件',0.333333333333333,1,2024,3,'2024-03-04',''),"
        "('003','王五','包装','A1','04','卷边','件',0.333333333333333,1,2024,3,'2024-03-04',''),"
        "('003','王五','包装','A1','05','锁眼','件',0.333333333333333,1.5,2024,3,"
        "'2024-03-04','')"));
    button(&window, "查询")->click();
    // The grid shows money to the cent, quantities as they are.
    auto *grid = child<TDbGrid>(&window, "DBGrid1");
    QStringList shownCells;
    // Only the last two columns, quantity and amount, are read. 1.5 × 0.333333333333333 prints
    // 0.50, and each of 003's steps stays a row of its own.
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = grid->model()->columnCount() - 2; column < grid->model()->columnCount();
             ++column)
            cells << grid->model()->index(row, column).data().toString();
        shownCells << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(shownCells, (QStringList{"15|6.00", "2|2.00", "4|2.00", "1|0.33", "1|0.33",
                                      "1.5|0.50"}));
    // The fields change after the query: the label keeps the period the result was made for.
    child<QSpinBox>(&window, "SpinEdit2")->setValue(5);
    button(&window, "打印工资核对表")->click();
    QCOMPARE(shown, 1);
    QString text = PdfText(pdf);
    QCOMPARE(text.count(str("2024年3月")), 3);
    QVERIFY(text.contains(str("汇总明细表")));
    // 001: 15 + 2 pieces, 6 + 2 yuan; 002: 4 and 2; 003: 3.5 and 1.16666…; the whole: 24.5
    // and 11.1666….
    QVERIFY(text.contains(QRegularExpression(str("\\b0\\.33333\\s+1\\s+0\\.33\\b"))));
    QVERIFY(text.contains(QRegularExpression(str("合计栏：\\s+17\\s+8\\.00\\b"))));
    QVERIFY(text.contains(QRegularExpression(str("合计栏：\\s+4\\s+2\\.00\\b"))));
    // 003's subtotal is 1 + 1 + 1.5 = 3.5 pieces and 3.5 × 0.333… = 1.1666…, printed as 1.17.
    // Adding the printed 0.33 + 0.33 + 0.50 would give 1.16.
    QVERIFY(text.contains(QRegularExpression(str("合计栏：\\s+3\\.5\\s+1\\.17\\b"))));
    QVERIFY(text.contains(QRegularExpression(str("总计栏\\s+24\\.5\\s+11\\.17\\b"))));
    // 003 is removed so the later printouts see only the five init records.
    TestProgram::exec(QStringLiteral("delete from jjgzbak where ygbh='003'"));

    // The per-day list of May: nothing, its message, no preview.
    button(&window, "员工每天工资明细表")->click();
    QCOMPARE(m_messages->lastText(), str("没有查询到您需要的记录！"));
    QCOMPARE(shown, 1);
    child<QSpinBox>(&window, "SpinEdit2")->setValue(3);
    button(&window, "员工每天工资明细表")->click();
    QCOMPARE(shown, 2);
    text = PdfText(pdf);
    QVERIFY(text.contains(str("工资明细汇总表")));
    // 001's total is 6 + 2 = 8.00, and the whole list is 8 + 2 = 10.00 with 002's amount.
    QVERIFY(text.contains(QRegularExpression(str("合计栏：\\s+8\\.00\\b"))));
    QVERIFY(text.contains(QRegularExpression(str("总计栏\\s+10\\.00\\b"))));

    // The date range: its own label.
    QTest::mouseClick(child<QRadioButton>(&window, "rb2"), Qt::LeftButton);
    button(&window, "查询")->click();
    button(&window, "打印工资核对表")->click();
    QCOMPARE(shown, 3);
    text = PdfText(pdf);
    // The date fields are left as the window filled them, and the label gives that range, ending
    // on the clock's 2024-03-05.
    QVERIFY(text.contains(str("日期从：2024-02-04 到: 2024-03-05")));
}

// Sums of records that make a half cent by hand (0.285 × 300 + 0.285 × 59 = 102.315) are
// stored a little below it (102.31499999999998); the grid, the subtotals and the total show
// the clerk's 102.32, not 102.31.
void TestMthzcx::halfCentsRoundAsByHand()
{
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,rq,djh) values "
        "('005','王六','车缝','A2','01','上领','件',0.285,300,2024,6,'2024-06-03',''),"
        "('005','王六','车缝','A2','01','上领','件',0.285,59,2024,6,'2024-06-04',''),"
        "('006','赵七','车缝','A2','01','上领','件',0.285,300,2024,6,'2024-06-03',''),"
        "('006','赵七','车缝','A2','02','下摆','件',0.285,59,2024,6,'2024-06-03',''),"
        "('007','钱八','车缝','A2','01','上领','件',0.285,52,2024,6,'2024-06-03',''),"
        "('007','钱八','车缝','A2','01','上领','件',0.285,359,2024,6,'2024-06-05','')"));
    TFormmthzcx window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    child<QSpinBox>(&window, "SpinEdit1")->setValue(2024);
    child<QSpinBox>(&window, "SpinEdit2")->setValue(6);
    const QString pdf = QDir(m_program->folder()).filePath(QStringLiteral("half.pdf"));
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        QVERIFY(preview.exportPdfTo(pdf));
    });
    button(&window, "查询")->click();
    auto *grid = child<TDbGrid>(&window, "DBGrid1");
    QStringList amounts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        amounts << grid->model()->index(row, grid->model()->columnCount() - 1).data().toString();
    // Per row: 005 has 359 × 0.285 = 102.315. 006 has two steps, 85.50 and 59 × 0.285 = 16.815.
    // 007 has 411 × 0.285 = 117.135. Each half cent is shown rounded up.
    QCOMPARE(amounts, (QStringList{"102.32", "85.50", "16.82", "117.14"}));
    // Stored and summed at full precision: only the text is rounded.
    QCOMPARE(shared("qmthzcx").valueAt(0, QStringLiteral("expr1008")).toDouble(),
             0.285 * 300 + 0.285 * 59);

    button(&window, "打印工资核对表")->click();
    const QString text = PdfText(pdf);
    // 005's two records share style, step and price, so they print as one line: price 0.28500, 359
    // pieces.
    QVERIFY(text.contains(QRegularExpression(str("\\b0\\.28500\\s+359\\s+102\\.32\\b"))));
    QVERIFY(text.contains(QRegularExpression(str("\\b0\\.28500\\s+411\\s+117\\.14\\b"))));
    // Two subtotals read 359 and 102.32: 005's, and 006's 300 + 59 pieces with 85.5 + 16.815.
    QCOMPARE(text.count(QRegularExpression(str("合计栏：\\s+359\\s+102\\.32\\b"))), 2);
    QVERIFY(text.contains(QRegularExpression(str("合计栏：\\s+411\\s+117\\.14\\b"))));
    // The total is 1129 pieces and 102.315 + 85.5 + 16.815 + 117.135 = 321.765, printed as 321.77.
    QVERIFY(text.contains(QRegularExpression(str("总计栏\\s+1129\\s+321\\.77\\b"))));
    QVERIFY(!text.contains(QStringLiteral("102.31")));
}

void TestMthzcx::printNeedsAQueryOfTheMode()
{
    TFormmthzcx window(nullptr);
    window.show();
    int shown = 0;
    SetReportPreviewHookForTest([&](TReportPreview &) { ++shown; });
    // Printing before any query gives the hint and opens no preview.
    button(&window, "打印工资核对表")->click();
    QCOMPARE(m_messages->lastText(), str("提示:先点查询按钮再点打印工资核对表！"));
    button(&window, "查询")->click();
    // Another mode: its result was not made by "查询".
    QTest::mouseClick(child<QRadioButton>(&window, "rb2"), Qt::LeftButton);
    m_messages->clear();
    button(&window, "打印工资核对表")->click();
    // texts holds exactly one message, and shown stays 0, so the refusal goes no further than the
    // hint.
    QCOMPARE(m_messages->texts(), QStringList{str("提示:先点查询按钮再点打印工资核对表！")});
    QCOMPARE(shown, 0);
    // A date that does not convert: the conversion error, no result.
    child<QLineEdit>(&window, "Edit10")->setText(str("2024-13-01"));
    m_messages->clear();
    button(&window, "查询")->click();
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(!shared("qmthzcx2").isOpen());

    // A failed query changes nothing: the result shown stays printable with its own period.
    child<QLineEdit>(&window, "Edit10")->setText(str("2024-03-01"));
    button(&window, "查询")->click();
    // From 1 March to the default end of 5 March there are two rows, 001's and 002's A1. 001's A10
    // of 6 March lies past the end.
    QCOMPARE(shared("qmthzcx2").recordCount(), 2);
    child<QLineEdit>(&window, "Edit11")->setText(str("2024-03-32"));
    m_messages->clear();
    button(&window, "查询")->click();
    QCOMPARE(m_messages->count(), 1);
    // An end date with day 32 brings one message, while the earlier result stays open with its two
    // rows in the visible DBGrid2.
    QVERIFY(shared("qmthzcx2").isOpen());
    QCOMPARE(shared("qmthzcx2").recordCount(), 2);
    QVERIFY(child<TDbGrid>(&window, "DBGrid2")->isVisible());
    QString label;
    // This hook reads the text of the layout item qrsjd, the period label, instead of exporting.
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        ++shown;
        ReportLayout layout = preview.layout();
        if (const ReportItem *item = layout.findItem(QStringLiteral("qrsjd")))
            label = item->text;
    });
    m_messages->clear();
    button(&window, "打印工资核对表")->click();
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(shown, 1);
    // The label gives the period of the result on show, not the end date now typed in Edit11.
    QCOMPARE(label, str("日期从：2024-03-01 到: 2024-03-05"));
}

// The titles of number columns stand over their figures, right-aligned as they are.
void TestMthzcx::numberTitlesAlignWithTheirFigures()
{
    // All three layouts are checked, each only in its first level.
    for (const ReportLayout &layout :
         {MonthCheckListLayout(), DateRangeCheckListLayout(), DailyListLayout()}) {
        const ReportLevel &level = layout.levels.front();
        // Equal counts let index i pair each column title with the figure under it.
        QCOMPARE(level.columnHeader.items.size(), level.detail.items.size());
        for (int i = 0; i < level.detail.items.size(); ++i) {
            const ReportItem &title = level.columnHeader.items.at(i);
            const ReportItem &value = level.detail.items.at(i);
            QCOMPARE(title.rect, value.rect);
            // Only the horizontal part of the alignment is compared. The title text names the
            // failing column.
            QVERIFY2((title.align & Qt::AlignHorizontal_Mask)
                         == (value.align & Qt::AlignHorizontal_Mask),
                     qPrintable(title.text));
        }
    }
}

void TestMthzcx::closingClosesTheResults()
{
    {
        // An empty hook keeps the per-day printout from opening a real preview.
        SetReportPreviewHookForTest([](TReportPreview &) {});
        TFormmthzcx window(nullptr);
        window.show();
        button(&window, "查询")->click();
        button(&window, "员工每天工资明细表")->click();
        QTest::mouseClick(child<QRadioButton>(&window, "rb2"), Qt::LeftButton);
        button(&window, "查询")->click();
        // The window is destroyed at the end of this block with the month and date-range results
        // both open.
        QVERIFY(shared("qmthzcx3").isOpen());
        QVERIFY(shared("qmthzcx2").isOpen());
    }
    // Once the window is gone, none of its three queries is open, the first month query included.
    for (const char *name : {"qmthzcx", "qmthzcx2", "qmthzcx3"})
        QVERIFY2(!shared(name).isOpen(), name);
}

QTEST_MAIN(TestMthzcx)
#include "tst_mthzcx.moc"
