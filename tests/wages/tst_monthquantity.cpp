// riridivu - piece-rate and hourly wage program
// A month's quantities read as the clerk's own sums everywhere: 300 records of 0.1 and 208 of
// 2.3, summed in binary to 30.000000000000156 and 478.4000000000016, show 30 and 478.4 in the
// employee step and workshop summaries (grid, total panel, printouts) and in the check
// summary's grid and check list, while the export keeps every digit.

#include "printedtext.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <common/xlsreader.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <entry/mthzcx.h>
#include <reporting/reportpreview.h>
#include <wages/cjclhz.h>
#include <wages/ygclhz.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

/// The texts of a grid's column, row by row.
QStringList columnTexts(TDbGrid *grid, const char *field)
{
    // The column is found by field name, and the texts are the grid's displayed strings, not raw
    // values.
    const QueryModel *model = grid->queryModel();
    const int column = model->columnOf(QString::fromLatin1(field));
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

/// Whether a printout shows the noise of a binary sum (a run of zeros or nines).
bool showsNoise(const QString &printed)
{
    // A digit, a point, then six zeros or six nines followed by another digit: "30.0000000000002"
    // matches, while "30" and "508.4" do not.
    return printed.contains(QRegularExpression(QStringLiteral("\\d\\.\\d*(0{6}|9{6})\\d")));
}

} // namespace

class TestMonthQuantity : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void employeeStepSummary();
    void workshopSummary();
    void checkSummary();

private:
    /// Runs a printout with its preview answered; the printed text.
    QString printed(const std::function<void()> &print);
    // Only shows the window and sets June 2024. Each test presses its own query button afterwards.
    template<typename Window>
    void queryMonth(Window &window);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

// Amounts are 300 × 0.1 × 0.5 = 15.00 for 0701 on one day, and 208 × 2.3 × 0.2 = 95.68 for 0702 on
// another.
void TestMonthQuantity::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 7, 5), QTime(9, 0)));
    TestProgram::exec(str("insert into ryk(ygbh,ygxm,bmmc) values ('0701','周一','车缝'),"
                          "('0702','吴二','车缝')"));
    TestProgram::exec(str(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,rq,djh) "
        "select '0701','周一','车缝','A7','05','上袖','件',0.5,0.1,2024,6,'2024-06-03','' from n"));
    TestProgram::exec(str(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<208) "
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,rq,djh) "
        "select '0702','吴二','车缝','A7','06','锁边','件',0.2,2.3,2024,6,'2024-06-04','' from n"));
    // The sums as the database adds them carry the noise the windows must not show.
    QCOMPARE(FloatToStr(TestProgram::scalar(str("select sum(sl) from jjgzbak where ygbh='0701'"))
                            .toDouble()),
             str("30.0000000000002"));
    QCOMPARE(FloatToStr(TestProgram::scalar(str("select sum(sl) from jjgzbak where ygbh='0702'"))
                            .toDouble()),
             str("478.400000000002"));
}

// The save-name hook captures a local path by reference, so all hooks are cleared before the next
// test.
void TestMonthQuantity::cleanup()
{
    SetReportPreviewHookForTest({});
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_messages.reset();
    m_program.reset();
}

QString TestMonthQuantity::printed(const std::function<void()> &print)
{
    return PrintedText(m_program->folder(), print);
}

template<typename Window>
void TestMonthQuantity::queryMonth(Window &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    child<QSpinBox>(&window, "SpinEdit1")->setValue(2024);
    child<QSpinBox>(&window, "SpinEdit2")->setValue(6);
}

void TestMonthQuantity::employeeStepSummary()
{
    TFormygclhz window;
    queryMonth(window);
    child<QPushButton>(&window, "spSkinButton2")->click();
    // Each row shows the clerk's sum, and the panel adds them: 30 + 478.4 = 508.4.
    QCOMPARE(columnTexts(window.grid(), "expr1007"), (QStringList{str("30"), str("478.4")}));
    auto *panels = child<StatusPanels>(&window, "sb1");
    QCOMPARE(panels->panelText(3), str("508.4"));

    const QString byWorkshop =
        printed([&] { child<QPushButton>(&window, "spSkinButton3")->click(); });
    QVERIFY2(byWorkshop.contains(QRegularExpression(str("上袖\\s+0701\\s+周一\\s+30\\s*\\n"))),
             qPrintable(byWorkshop));
    QVERIFY(byWorkshop.contains(QRegularExpression(str("锁边\\s+0702\\s+吴二\\s+478\\.4\\s*\\n"))));
    QVERIFY(byWorkshop.contains(QRegularExpression(str("合计栏：\\s+508\\.4\\s*\\n"))));
    QVERIFY(byWorkshop.contains(QRegularExpression(str("总计栏\\s+508\\.4\\s*\\n"))));
    QVERIFY2(!showsNoise(byWorkshop), qPrintable(byWorkshop));
    // The panel is read again after printing, so the printout must leave the window's total as it
    // was.
    QCOMPARE(panels->panelText(3), str("508.4"));

    const QString byEmployee =
        printed([&] { child<QPushButton>(&window, "spSkinButton5")->click(); });
    QVERIFY2(byEmployee.contains(QRegularExpression(str("合计栏：\\s+30\\b"))),
             qPrintable(byEmployee));
    QVERIFY(byEmployee.contains(QRegularExpression(str("合计栏：\\s+478\\.4\\b"))));
    QVERIFY(byEmployee.contains(QRegularExpression(str("总计栏\\s+508\\.4\\b"))));
    QVERIFY2(!showsNoise(byEmployee), qPrintable(byEmployee));

    // The export keeps every digit.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("工序汇总.xls"));
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) { return path; });
    SetDesktopHookForTest([](const QString &, const QString &) {});
    child<QPushButton>(&window, "spSkinButton1")->click();
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    QStringList exported;
    // Row 0 is the header, and the last column holds the quantity at full precision.
    for (int row = 1; row < book.rowCount(); ++row)
        exported << book.cell(book.columnCount() - 1, row);
    QCOMPARE(exported, (QStringList{str("30.0000000000002"), str("478.400000000002")}));
    // The export reports completion with exactly one message.
    QCOMPARE(m_messages->texts(), QStringList{str("数据导出完毕！")});
}

void TestMonthQuantity::workshopSummary()
{
    TFormcjclhz window;
    queryMonth(window);
    child<QPushButton>(&window, "spSkinButton2")->click();
    // The workshop window names its quantity column expr1006, not expr1007.
    QCOMPARE(columnTexts(window.grid(), "expr1006"), (QStringList{str("30"), str("478.4")}));
    QCOMPARE(child<StatusPanels>(&window, "sb1")->panelText(3), str("508.4"));

    const QString text = printed([&] { child<QPushButton>(&window, "spSkinButton3")->click(); });
    QVERIFY2(text.contains(QRegularExpression(str("A7\\s+05\\s+上袖\\s+30\\b"))), qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(str("A7\\s+06\\s+锁边\\s+478\\.4\\b"))));
    QVERIFY(text.contains(QRegularExpression(str("合计栏：\\s+508\\.4\\b"))));
    QVERIFY(text.contains(QRegularExpression(str("总计栏\\s+508\\.4\\b"))));
    QVERIFY2(!showsNoise(text), qPrintable(text));
    QCOMPARE(m_messages->count(), 0);
}

void TestMonthQuantity::checkSummary()
{
    // This window takes its parent as an argument, and nullptr makes it top-level.
    TFormmthzcx window(nullptr);
    queryMonth(window);
    button(&window, "查询")->click();
    QCOMPARE(columnTexts(child<TDbGrid>(&window, "DBGrid1"), "expr1007"),
             (QStringList{str("30"), str("478.4")}));

    const QString list = printed([&] { button(&window, "打印工资核对表")->click(); });
    // 0701: 30 pieces at 0.5; 0702: 478.4 at 0.2.
    QVERIFY2(list.contains(QRegularExpression(str("0\\.50000\\s+30\\s+15\\.00\\b"))),
             qPrintable(list));
    QVERIFY(list.contains(QRegularExpression(str("合计栏：\\s+30\\s+15\\.00\\b"))));
    QVERIFY(list.contains(QRegularExpression(str("0\\.20000\\s+478\\.4\\s+95\\.68\\b"))));
    QVERIFY(list.contains(QRegularExpression(str("合计栏：\\s+478\\.4\\s+95\\.68\\b"))));
    QVERIFY(list.contains(QRegularExpression(str("总计栏\\s+508\\.4\\s+110\\.68\\b"))));
    QVERIFY2(!showsNoise(list), qPrintable(list));

    // The daily list: one row a work day, summed.
    const QString daily = printed([&] { button(&window, "员工每天工资明细表")->click(); });
    // Each employee worked on one day, so the daily grid still has one row each with the whole
    // month's quantity.
    QCOMPARE(columnTexts(child<TDbGrid>(&window, "DBGrid3"), "expr1007"),
             (QStringList{str("30"), str("478.4")}));
    QVERIFY2(daily.contains(QRegularExpression(str("上袖\\s+30\\s+件"))), qPrintable(daily));
    QVERIFY(daily.contains(QRegularExpression(str("锁边\\s+478\\.4\\s+件"))));
    QVERIFY2(!showsNoise(daily), qPrintable(daily));
    QCOMPARE(m_messages->count(), 0);
}

QTEST_MAIN(TestMonthQuantity)
#include "tst_monthquantity.moc"
