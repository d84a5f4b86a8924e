// riridivu - piece-rate and hourly wage program
// The wage sheet of 1,000 employees through the shipped template: rendered to a PDF file, and
// shown in the preview up to its first page.

#include "benchfixture.h"

#include <reporting/report.h>
#include <reporting/reportpreview.h>
#include <reporting/reportrender.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/sharedquery.h>
#include <wages/gzscprint.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// fillSheet writes this many rows, and printSummary prints the same count as the size of the
// sheet.
constexpr int Employees = 1000;
// printSummary compares the slowest PDF iteration with this target in seconds; it must be strictly
// below it to print "ok".
constexpr double PdfTargetSeconds = 3.0;
constexpr double PreviewTargetSeconds = 0.5;

/// The run's connection and what the summary reports.
struct Setup
{
    Tdbhouse *house = nullptr;
    QString outFolder;
    int pages = 0;
    qint64 pdfBytes = 0;
    double pdfWorst = 0;
    double previewWorst = 0;
};
// main fills outFolder before program.run. Each benchmark then resets and raises its own worst
// time, and printSummary reads whatever the benchmarks left behind.
Setup g_setup;

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

/// A sheet of 1,000 employees in eight departments with every kind of amount.
bool fillSheet(QString *error)
{
    // Names repeat every 60 employees, the least common multiple of 20 and 15. Employee 0 and
    // employee 60 get the same surname and given name, while departments cycle every 8.
    static const char16_t *const surnames[] = {u"王", u"李", u"张", u"刘", u"陈", u"杨", u"黄",
                                               u"赵", u"吴", u"周", u"徐", u"孙", u"马", u"朱",
                                               u"胡", u"郭", u"何", u"林", u"罗", u"高"};
    static const char16_t *const given[] = {u"秀英", u"桂英", u"秀兰", u"玉兰", u"桂兰",
                                            u"建华", u"志强", u"海燕", u"丽娟", u"春梅",
                                            u"国庆", u"红霞", u"小红", u"晓东", u"文静"};
    static const char16_t *const departments[] = {u"车缝一组", u"车缝二组", u"车缝三组",
                                                  u"裁床", u"整烫", u"包装", u"后道",
                                                  u"质检"};
    QSqlQuery q(dbhouse().database());
    // All 1,000 inserts run in one transaction, so a failed row rolls back the whole sheet instead
    // of leaving part of it in place.
    dbhouse().beginTransaction();
    q.prepare(QStringLiteral(
        "insert into hfsck(ygbh,ygxm,pyzjh,bmmc,nf,yf,je,jsje,jbje,qqje,tcgz,kkje,sfje) "
        "values(?,?,'',?,2024,3,?,?,?,?,?,?,?)"));
    for (int i = 0; i < Employees; ++i) {
        // The formula gives amounts with more than two decimals, for example i=1 gives
        // 1800+37+0.01+0.00517 = 1837.01517. The amounts stay between 1800 and about 4230, so tcgz
        // applies only above 3500.
        const double je = 1800 + (i * 37 % 2400) + (i % 100) / 100.0 + 0.00517 * (i % 7);
        const double jsje = i % 5 == 0 ? 320.5 : 0;
        const double jbje = (i % 9) * 25.25;
        const double qqje = i % 3 == 0 ? 0 : 100;
        const double tcgz = je > 3500 ? 150 : 0;
        const double kkje = (i % 11) * 7.5;
        // The employee number is zero-padded to four digits, so i=0 gives "0001" and i=999 gives
        // "1000".
        q.addBindValue(QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')));
        q.addBindValue(QString::fromUtf16(surnames[i % 20]) + QString::fromUtf16(given[i % 15]));
        q.addBindValue(QString::fromUtf16(departments[i % 8]));
        // The seven amounts are bound in the column order je..sfje, and the last one is the net
        // pay: the six amounts added with kkje subtracted.
        for (double v : {je, jsje, jbje, qqje, tcgz, kkje, je + jsje + jbje + qqje + tcgz - kkje})
            q.addBindValue(v);
        if (!q.exec()) {
            dbhouse().rollback();
            *error = QStringLiteral("cannot fill the sheet");
            return false;
        }
    }
    dbhouse().commit();
    return true;
}

ReportLayout wageSheetLayout()
{
    ReportLayout layout;
    QString error;
    // A failed load is only reported on stderr, and the layout is returned as the loader left it.
    if (!LoadReportTemplate(WageSheetTemplatePath(), &layout, &error))
        std::fprintf(stderr, "bench_report: %s\n", qPrintable(error));
    return layout;
}

// From the click on "打印工资单" to the file: the template, the sheet's rows, the layout of
// the pages and the PDF.
void BM_WageSheetToPdf(benchmark::State &state)
{
    // Every iteration overwrites the same file, so the size read after writing is always that of
    // the latest PDF.
    const QString path = g_setup.outFolder + QStringLiteral("/wagesheet.pdf");
    g_setup.pdfWorst = 0;
    for (auto _ : state) {
        // The timed span covers loading the template, fetching the data, laying out the pages and
        // writing the file again in each iteration.
        const Clock::time_point start = Clock::now();
        const ReportDocument doc = RenderReport(wageSheetLayout(), WageSheetReportData());
        QString error;
        const bool ok = WriteReportPdf(doc, path, &error);
        const double seconds = secondsSince(start);
        // A failed write skips the benchmark before any manual time is recorded for that
        // iteration.
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.SetIterationTime(seconds);
        g_setup.pdfWorst = std::max(g_setup.pdfWorst, seconds);
        // pages and pdfBytes keep the values of the last successful iteration, and printSummary
        // reports those.
        g_setup.pages = doc.pageCount();
        g_setup.pdfBytes = QFileInfo(path).size();
    }
    state.counters["pages"] = g_setup.pages;
    // file_KB is in thousands of bytes, so 250,000 bytes gives 250.
    state.counters["file_KB"] = g_setup.pdfBytes / 1e3;
}

BENCHMARK(BM_WageSheetToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From the click to the first page drawn in the preview.
void BM_PreviewFirstPage(benchmark::State &state)
{
    g_setup.previewWorst = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // The preview is built anew in each iteration and destroyed at the end of it.
        TReportPreview preview(wageSheetLayout(), WageSheetReportData());
        preview.show();
        auto *page = preview.findChild<QWidget *>(QStringLiteral("ReportPageView"));
        // grab forces the page widget to paint into a pixmap. A missing page widget leaves a null
        // pixmap, which ends the benchmark with an error.
        const QPixmap shot = page ? page->grab() : QPixmap();
        const double seconds = secondsSince(start);
        if (shot.isNull()) {
            state.SkipWithError("the preview drew no page");
            break;
        }
        state.SetIterationTime(seconds);
        g_setup.previewWorst = std::max(g_setup.previewWorst, seconds);
    }
}

BENCHMARK(BM_PreviewFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void printSummary()
{
    // pages stays 0 when the PDF benchmark did not complete an iteration.
    std::printf("\nWage sheet of %d employees (%d pages):\n", Employees, g_setup.pages);
    std::printf("  to PDF:              slowest %7.1f ms (target under %.1f s)  %s\n",
                g_setup.pdfWorst * 1000, PdfTargetSeconds,
                g_setup.pdfWorst < PdfTargetSeconds ? "ok" : "TOO SLOW");
    std::printf("  preview, first page: slowest %7.1f ms (target under %.1f s)  %s\n",
                g_setup.previewWorst * 1000, PreviewTargetSeconds,
                g_setup.previewWorst < PreviewTargetSeconds ? "ok" : "TOO SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, {"bench_report", BenchDatabase::Fresh});
    if (!program.ok())
        return 1;
    // The shipped template, from the source tree.
    const QString shipped = QStringLiteral(RIRI_SOURCE_DIR "/report/sttzdgz.xml");
    // QFile::copy does not overwrite an existing file, so the report folder must hold no template
    // of that name yet.
    QDir().mkpath(ProgramPath(QStringLiteral("report")));
    if (!QFile::copy(shipped, WageSheetTemplatePath()))
        return program.fail(QStringLiteral("cannot copy ") + shipped);
    g_setup.house = &program.house();
    QString error;
    if (!fillSheet(&error))
        return program.fail(error);
    g_setup.outFolder = program.folder();
    return program.run(printSummary);
}
