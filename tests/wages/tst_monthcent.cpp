// riridivu - piece-rate and hourly wage program
// One employee's month shows one cent everywhere: the wage sheet's grid, total and printout,
// the check summary's grid and check list, and the piece-work detail report, though each sums
// the records in its own order and so carries its own binary noise.

#include "printedtext.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/programfolder.h>
#include <entry/mthzcx.h>
#include <reporting/reportpreview.h>
#include <wages/gzsc.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

/// The printed line that holds text (empty when none does).
QString lineWith(const QString &printed, const QString &text)
{
    for (const QString &line : printed.split(QLatin1Char('\n'))) {
        if (line.contains(text))
            return line;
    }
    return {};
}

/// Shows the wage window and generates the sheet of a month of 2024.
void generate(TFormgzsc *wages, int month)
{
    wages->show();
    QVERIFY(QTest::qWaitForWindowExposed(wages));
    child<QSpinBox>(wages, "SpinEdit1")->setValue(2024);
    child<QSpinBox>(wages, "SpinEdit2")->setValue(month);
    child<QPushButton>(wages, "spSkinButton2")->click();
}

} // namespace

class TestMonthCent : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void halfCentWithNoiseShowsOneCent();
    void detailAddsUnroundedAmounts();

private:
    /// Runs a printout with its preview answered; the printed text.
    QString printed(const std::function<void()> &print);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

void TestMonthCent::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 11, 5), QTime(9, 0)));
    const QDir shipped(QStringLiteral(RIRI_SOURCE_DIR "/report"));
    QVERIFY(QDir().mkpath(ProgramPath(QStringLiteral("report"))));
    for (const QString &name : {QStringLiteral("sttzdgz.xml"), QStringLiteral("104.xml")})
        QVERIFY(QFile::copy(shipped.filePath(name), ProgramPath("report/" + name)));

    // A step corrected with a negative quantity: 2.675 × 192 + 2.675 × −155 is 98.975 by hand
    // and 98.97499999999991 in binary; less 0.67 × 3 the month is 96.965 by hand, summed over
    // the records 96.9649999999999, over the printed amounts 96.96500000000002.
    TestProgram::exec(str("insert into ryk(ygbh,ygxm,bmmc) values ('0603','周九','车缝')"));
    TestProgram::exec(str(
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,rq,djh) values "
        "('0603','周九','车缝','A7','05','上袖','件',2.675,192,2024,10,'2024-10-08',''),"
        "('0603','周九','车缝','A7','05','上袖','件',2.675,-155,2024,10,'2024-10-09',''),"
        "('0603','周九','车缝','A7','06','锁边','件',0.67,-3,2024,10,'2024-10-09','')"));
}

void TestMonthCent::cleanup()
{
    SetReportPreviewHookForTest({});
    m_messages.reset();
    m_program.reset();
}

QString TestMonthCent::printed(const std::function<void()> &print)
{
    return PrintedText(m_program->folder(), print);
}

void TestMonthCent::halfCentWithNoiseShowsOneCent()
{
    // The wage sheet: its grid, its total and its printout.
    TFormgzsc wages;
    generate(&wages, 10);
    QAbstractItemModel *sheet = wages.grid()->model();
    QCOMPARE(sheet->rowCount(), 1);
    QCOMPARE(sheet->index(0, 5).data().toString(), str("96.97"));  // 计件金额
    QCOMPARE(sheet->index(0, 11).data().toString(), str("96.97")); // 实发金额
    QCOMPARE(child<StatusPanels>(&wages, "sb1")->panelText(3), str("96.97"));
    // Stored at full precision: only what the clerk reads is rounded.
    QCOMPARE(TestProgram::scalar(str("select je from hfsck")).toDouble(),
             2.675 * 192 + 2.675 * -155 + 0.67 * -3);

    const QString sheetText =
        printed([&] { child<QPushButton>(&wages, "spSkinButton3")->click(); });
    const QRegularExpression twice(str("\\b96\\.97\\b.*\\b96\\.97\\b"));
    QVERIFY2(lineWith(sheetText, str("周九")).contains(twice), qPrintable(sheetText));
    QVERIFY2(lineWith(sheetText, str("合")).contains(twice), qPrintable(sheetText));

    // The detail report sums the records' amounts, not the five decimals its lines print.
    const QString detail = printed([&] { child<QPushButton>(&wages, "BitBtn3")->click(); });
    QVERIFY2(detail.contains(QRegularExpression(str("金额合计：\\s*96\\.97元"))),
             qPrintable(detail));

    // The check summary: per step in its grid, per employee in the check list's 合计栏.
    TFormmthzcx check(nullptr);
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    child<QSpinBox>(&check, "SpinEdit1")->setValue(2024);
    child<QSpinBox>(&check, "SpinEdit2")->setValue(10);
    button(&check, "查询")->click();
    QAbstractItemModel *steps = child<TDbGrid>(&check, "DBGrid1")->model();
    QStringList amounts;
    for (int row = 0; row < steps->rowCount(); ++row)
        amounts << steps->index(row, steps->columnCount() - 1).data().toString();
    QCOMPARE(amounts, (QStringList{str("98.98"), str("-2.01")}));
    const QString list = printed([&] { button(&check, "打印工资核对表")->click(); });
    QVERIFY2(list.contains(QRegularExpression(str("\\b37\\s+98\\.98\\b"))), qPrintable(list));
    QVERIFY(list.contains(QRegularExpression(str("合计栏：\\s+34\\s+96\\.97\\b"))));
    QVERIFY(list.contains(QRegularExpression(str("总计栏\\s+34\\s+96\\.97\\b"))));

    for (const QString &text : {sheetText, detail, list})
        QVERIFY(!text.contains(str("96.96")) && !text.contains(str("98.97")));
    QCOMPARE(m_messages->count(), 0);
}

void TestMonthCent::detailAddsUnroundedAmounts()
{
    // A price of a third (a per-dozen price) prints as 0.33333 and carries the rest: three such
    // lines and one of 0.005 are 1.005 by hand, which the wage sheet and the detail both show
    // as 1.01; the printed lines add up to only 1.00499.
    TestProgram::exec(str("insert into ryk(ygbh,ygxm,bmmc) values ('0112','吴一','车缝')"));
    TestProgram::exec(str(
        "insert into jjgzbak(ygbh,ygxm,bmmc,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,rq,djh) values "
        "('0112','吴一','车缝','A7','01','上领','打',0.333333333333333,1,2024,11,'2024-11-04',''),"
        "('0112','吴一','车缝','A7','01','上领','打',0.333333333333333,1,2024,11,'2024-11-04',''),"
        "('0112','吴一','车缝','A7','01','上领','打',0.333333333333333,1,2024,11,'2024-11-04',''),"
        "('0112','吴一','车缝','A7','02','剪线','件',0.005,1,2024,11,'2024-11-04','')"));
    TFormgzsc wages;
    generate(&wages, 11);
    QAbstractItemModel *sheet = wages.grid()->model();
    QCOMPARE(sheet->rowCount(), 1);
    QCOMPARE(sheet->index(0, 5).data().toString(), str("1.01")); // 计件金额

    const QString detail = printed([&] { child<QPushButton>(&wages, "BitBtn3")->click(); });
    QCOMPARE(detail.count(QRegularExpression(str("\\s0\\.33333\\s+0\\.33333\\s"))), 3);
    QVERIFY2(detail.contains(QRegularExpression(str("\\s0\\.00500\\s+0\\.00500\\s"))),
             qPrintable(detail));
    QVERIFY2(detail.contains(QRegularExpression(str("当日小计\\s+4\\s+1\\.01\\s"))),
             qPrintable(detail));
    QVERIFY2(detail.contains(QRegularExpression(str("金额合计：\\s*1\\.01元"))),
             qPrintable(detail));
    QCOMPARE(m_messages->count(), 0);
}

QTEST_MAIN(TestMonthCent)
#include "tst_monthcent.moc"
