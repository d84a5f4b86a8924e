// riridivu - piece-rate and hourly wage program
// The style import of a sheet of 10,000 style names into a fresh database: the import function
// alone, and the dialog's button with its progress bar.

#include "benchfixture.h"

#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/sharedquery.h>
#include <master/drhh.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// SheetNames is both the number of data rows written below the header and the count every
// benchmark expects to see added or skipped. printLine compares each benchmark's slowest run with
// TargetSeconds.
constexpr double TargetSeconds = 2.0;
constexpr int SheetNames = 10000;

/// The run's connection, the sheet and the times for the summary.
struct Setup
{
    // main sets house and sheet before any benchmark runs. Each Times collects the runs of one
    // benchmark.
    Tdbhouse *house = nullptr;
    QString sheet;
    struct Times
    {
        double total = 0;
        double worst = 0;
        qint64 runs = 0;
        // Keeps the sum, the maximum and the count; printLine divides total by runs to get the
        // mean.
        void add(double s)
        {
            total += s;
            worst = std::max(worst, s);
            ++runs;
        }
    };
    Times function;
    Times dialog;
    Times rerun;
};
Setup g_setup;

// Style names as a factory writes them: a letter code, a number and now and then a garment.
bool writeSheet(const QString &path, QString *error)
{
    // Row 0 holds the header; rows 1 to SheetNames each hold one name in column 0.
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    const char *const garments[] = {"", "男式衬衫", "牛仔裤", "连衣裙", "", "夹克", "童装T恤"};
    XlsWriteLabel(*xls, 0, 0, QStringLiteral("型号/名称"));
    for (int i = 1; i <= SheetNames; ++i) {
        // Two letters from i % 26 and (i / 26) % 26, then 1000 + i, then garment i % 7. For
        // example, i = 28 gives 'C', 'B', 1028 and the empty garment, so "CB-1028". The 1000 + i
        // part keeps every name distinct.
        const QString name = QStringLiteral("%1%2-%3%4")
                                 .arg(QChar(u'A' + i % 26))
                                 .arg(QChar(u'A' + (i / 26) % 26))
                                 .arg(1000 + i)
                                 .arg(QString::fromUtf8(garments[i % 7]));
        XlsWriteLabel(*xls, i, 0, name);
    }
    return XlsClose(*xls, error);
}

void emptyStyleList()
{
    // Reuses the shared query named "qup": it is closed and its SQL cleared before the delete, so
    // nothing left in it from earlier use runs again.
    SharedQuery &q = dbhouse().query(QStringLiteral("qup"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("delete from x_hhb"));
    q.exec();
}

qint64 styleCount()
{
    SharedQuery &q = dbhouse().query(QStringLiteral("qcx"));
    q.close();
    q.clearSql();
    // The count is read back through the alias expr1001, which asInteger looks up by name.
    q.addSql(QStringLiteral("select count(*) as expr1001 from x_hhb"));
    q.open();
    const qint64 n = q.asInteger(QStringLiteral("expr1001"));
    q.close();
    return n;
}

// Every name is new: the list is emptied before each run.
void BM_ImportStyleNames(benchmark::State &state)
{
    for (auto _ : state) {
        // The list is emptied before start is taken, so the delete is not part of the measured
        // time.
        emptyStyleList();
        StyleImportCounts counts;
        QString error;
        const Clock::time_point start = Clock::now();
        const bool ok = ImportStyleNames(g_setup.sheet, &counts, &error);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Checked after seconds was taken, so the count query is not timed. A run passes only if
        // the importer reports every name added and the table really holds that many.
        if (!ok || counts.added != SheetNames || styleCount() != SheetNames) {
            state.SkipWithError(ok ? "wrong number of names imported" : qPrintable(error));
            break;
        }
        state.SetIterationTime(seconds);
        g_setup.function.add(seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * SheetNames);
}
BENCHMARK(BM_ImportStyleNames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same sheet again: every name is present and skipped.
void BM_ImportStyleNamesAllPresent(benchmark::State &state)
{
    // One untimed import fills the list. Every timed run then finds all SheetNames names already
    // present; counts is reused and must report all of them skipped.
    emptyStyleList();
    StyleImportCounts counts;
    QString error;
    ImportStyleNames(g_setup.sheet, &counts, &error);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool ok = ImportStyleNames(g_setup.sheet, &counts, &error);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok || counts.skipped != SheetNames) {
            state.SkipWithError(ok ? "names were not skipped" : qPrintable(error));
            break;
        }
        state.SetIterationTime(seconds);
        g_setup.rerun.add(seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * SheetNames);
}
BENCHMARK(BM_ImportStyleNamesAllPresent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The dialog's button as the user presses it, the dialog shown with its progress bar; the
// open dialog and the closing message are answered by the test hooks.
void BM_ImportDialog(benchmark::State &state)
{
    // Makes the button's file dialog return the generated sheet without user input. The hook is
    // reset with an empty function after the loop.
    SetOpenFileNameHookForTest([](QWidget *, const QString &) { return g_setup.sheet; });
    for (auto _ : state) {
        emptyStyleList();
        MessageResponder messages;
        TFormdrhh dialog;
        dialog.show();
        // Events are processed before start is taken, so showing and painting the dialog are not
        // timed; only the button's work is.
        QApplication::processEvents();
        const Clock::time_point start = Clock::now();
        dialog.BitBtn1Click();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Success needs both the table count and a closing message that begins with the dialog's
        // success text.
        if (styleCount() != SheetNames || !messages.lastText().startsWith(
                                              QStringLiteral("导入成功"))) {
            state.SkipWithError(qPrintable(messages.lastText()));
            break;
        }
        state.SetIterationTime(seconds);
        g_setup.dialog.add(seconds);
    }
    SetOpenFileNameHookForTest({});
    state.SetItemsProcessed(int64_t(state.iterations()) * SheetNames);
}
BENCHMARK(BM_ImportDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void printLine(const char *what, const Setup::Times &t)
{
    if (t.runs == 0)
        return;
    std::printf("  %-28s mean %8.1f ms, slowest %8.1f ms  %s\n", what, t.total / t.runs * 1000,
                t.worst * 1000, t.worst < TargetSeconds ? "ok" : "TOO SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    // Fresh: the import starts on an empty database, with no factory data.
    BenchProgram program(argc, argv, {"bench_styleimport", BenchDatabase::Fresh});
    if (!program.ok())
        return 1;
    g_setup.house = &program.house();
    // Written once; all three benchmarks read this same file.
    g_setup.sheet = QDir(program.folder()).filePath(QStringLiteral("styles.xls"));
    QString error;
    if (!writeSheet(g_setup.sheet, &error))
        return program.fail(error);

    // printLine skips any benchmark that recorded no run, for example one filtered out or one that
    // failed on its first iteration.
    return program.run([] {
        std::printf("\nImport of %d style names (target under %.1f s):\n", SheetNames,
                    TargetSeconds);
        printLine("all new, import function", g_setup.function);
        printLine("all new, dialog button", g_setup.dialog);
        printLine("all present, skipped", g_setup.rerun);
    });
}
