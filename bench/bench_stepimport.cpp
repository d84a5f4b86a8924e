// riridivu - piece-rate and hourly wage program
// The import of a 10,000-row base-step sheet through the import dialog, into an empty
// catalogue (all inserts) and into one that already holds every number (all updates):
// under 2 s from the click to the success message.

#include "benchfixture.h"

#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <master/drjzgx.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// printSummary prints this count, and BM_StepImport multiplies it by the iterations to get the
// items processed.
constexpr int Steps = 10000;
constexpr double TargetSeconds = 2.0;

// The name of step i is StepNames[i % 18] followed by i/18+1. Step 0 gets the first name with "1",
// step 18 the first name with "2", and step 9999 gets name 9 with "556".
const char *const StepNames[] = {"裁剪",   "上领",     "上袖",   "合侧缝", "锁眼",   "钉扣",
                                 "整烫",   "包装",     "查货",   "打枣",   "拷边",   "压线",
                                 "绱拉链", "做口袋",   "缝商标", "剪线头", "上腰头", "卷下摆"};

// BM_StepImport stores one entry per case name here, and printSummary reads them back under the
// same keys.
std::map<std::string, ClickFigures> g_figures;

Tdbhouse *g_house = nullptr;
QString g_sheet;

/// 10,000 steps of this month's numbering, names with a variant number, prices with up to
/// six decimals, a few rows without a price or with a word for one.
bool writeSheet(const QString &path, QString *error)
{
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    // Row 0 holds the column titles, so step i goes to row i+1.
    const char *const titles[] = {"工序编号", "工序名称", "单位", "工序单价"};
    for (int c = 0; c < 4; ++c)
        XlsWriteLabel(*xls, 0, c, QString::fromUtf8(titles[c]));
    for (int i = 0; i < Steps; ++i) {
        const int row = i + 1;
        // The step number is "2403" followed by i+1 padded to nine digits, so i=0 gives
        // "2403000000001".
        XlsWriteLabel(*xls, row, 0, QStringLiteral("2403%1").arg(i + 1, 9, 10, QLatin1Char('0')));
        XlsWriteLabel(*xls, row, 1,
                      QString::fromUtf8(StepNames[i % std::size(StepNames)])
                          + QString::number(i / int(std::size(StepNames)) + 1));
        XlsWriteLabel(*xls, row, 2, i % 7 == 0 ? QStringLiteral("打") : QStringLiteral("件"));
        // The word is checked first, so i=0 gets the word. Rows with i%89==0 that are not
        // multiples of 97 get no price cell at all. The other prices are 0.05+(i%400)*0.001234,
        // for example i=1 gives 0.051234 and the largest is 0.542366.
        if (i % 97 == 0)
            XlsWriteLabel(*xls, row, 3, QStringLiteral("待定"));
        else if (i % 89 != 0)
            XlsWriteNumber(*xls, row, 3, 0.05 + (i % 400) * 0.001234);
    }
    return XlsClose(*xls, error);
}

void emptyCatalogue()
{
    QSqlQuery q(g_house->database());
    // Deleting every step lets each iteration start from an empty catalogue.
    if (!q.exec(QStringLiteral("delete from x_jzgxb")))
        std::fprintf(stderr, "bench_stepimport: %s\n", qPrintable(q.lastError().text()));
}

/// One import through the dialog: choose the file, import, read the message.
double importOnce(QString *message)
{
    TFormdrjzgx dialog(nullptr);
    // The dialog is shown and events are processed before the timer starts, so the window's setup
    // is not timed.
    dialog.show();
    QCoreApplication::processEvents();
    // The responder is created just before the click, so the message it records comes from this
    // import.
    MessageResponder messages;
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    QElapsedTimer t;
    t.start();
    // The measured time covers only the click call, up to the message that lastText then reads.
    button->click();
    const double seconds = t.nsecsElapsed() / 1e9;
    *message = messages.lastText();
    return seconds;
}

void BM_StepImport(benchmark::State &state, const char *key, bool existing)
{
    ClickFigures f;
    double total = 0;
    for (auto _ : state) {
        // The untimed part empties the catalogue. For the existing case it also runs one import
        // that fills it, so the timed import finds every number already present and only updates.
        state.PauseTiming();
        emptyCatalogue();
        if (existing) {
            QString ignored;
            importOnce(&ignored);
        }
        state.ResumeTiming();
        const double seconds = importOnce(&f.message);
        state.SetIterationTime(seconds);
        total += seconds;
        f.worstSeconds = std::max(f.worstSeconds, seconds);
    }
    // The mean is over all iterations. The message kept in f is the one from the last timed
    // import.
    f.meanSeconds = total / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * Steps);
    g_figures[key] = f;
}

const struct
{
    const char *name;
    bool existing;
} Cases[] = {{"BM_StepImport/new_steps", false}, {"BM_StepImport/existing_steps", true}};

void printSummary()
{
    std::printf("\nImport of %d base steps from an .xls sheet (target: under %.1f s):\n", Steps,
                TargetSeconds);
    for (const auto &c : Cases) {
        const auto found = g_figures.find(c.name);
        // A case that was not run has no entry and is left out of the summary.
        if (found == g_figures.end())
            continue;
        PrintClickFigures(c.name, found->second, TargetSeconds);
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, {"bench_stepimport", BenchDatabase::Fresh});
    if (!program.ok())
        return 1;
    g_house = &program.house();
    QString error;
    g_sheet = QDir(program.folder()).filePath(QStringLiteral("steps.xls"));
    if (!writeSheet(g_sheet, &error))
        return program.fail(error);
    // The hook hands the sheet's path to the dialog's file choice, so no file dialog opens.
    SetOpenFileNameHookForTest([](QWidget *, const QString &) { return g_sheet; });
    std::printf("Sheet of %d steps: %.1f KB\n", Steps, QFileInfo(g_sheet).size() / 1024.0);

    // The case name is both the benchmark's name and the key its figures are stored under.
    for (const auto &c : Cases) {
        benchmark::RegisterBenchmark(c.name, BM_StepImport, c.name, c.existing)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    const int rc = program.run(printSummary);
    // The hook is cleared once the benchmarks and the summary have run.
    SetOpenFileNameHookForTest({});
    return rc;
}
