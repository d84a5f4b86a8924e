// riridivu - piece-rate and hourly wage program
// The workbook import of 10,000 style steps and of 10,000 employees into the factory
// database, replacing the table and appending to it with every key present (all skipped):
// each under 2 s. The bonus-band window and the commission list open under 100 ms.

#include "benchdata.h"
#include "benchfixture.h"

#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <master/ccjegl.h>
#include <master/dyzl.h>
#include <master/tcygsz.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Rows = 10000;

struct Figure
{
    double worstMs = 0;
    double targetMs = 0;
};
std::map<std::string, Figure> g_figures;
// Set by writeSheets and read by BM_Import, so writeSheets must finish before any benchmark runs.
QString g_steps;
QString g_employees;

// Writes the steps sheet, then the employees sheet, each with Rows data rows from row 1 upward;
// row 0 is never written. It stops at the first failure of XlsCreate or XlsClose and returns
// false, with error as those calls set it.
bool writeSheets(const QString &folder, QString *error)
{
    g_steps = QDir(folder).filePath(QStringLiteral("steps.xls"));
    g_employees = QDir(folder).filePath(QStringLiteral("people.xls"));
    std::unique_ptr<XlsFile> xls = XlsCreate(g_steps, error);
    if (!xls)
        return false;
    for (int r = 1; r <= Rows; ++r) {
        // Columns 0 and 1 are r/30 and r%30, the latter padded to two digits. Together they give
        // back r, so the pair differs on every row: r=60 gives S2 and 00, r=61 gives S2 and 01.
        XlsWriteLabel(*xls, r, 0, QStringLiteral("S%1").arg(r / 30));
        XlsWriteLabel(*xls, r, 1, QStringLiteral("%1").arg(r % 30, 2, 10, QLatin1Char('0')));
        XlsWriteLabel(*xls, r, 2, QStringLiteral("工序%1").arg(r));
        XlsWriteLabel(*xls, r, 3, QStringLiteral("件"));
        // The number cycles through 0.00 to 0.96 by r%97; for example r=100 gives 0.03.
        XlsWriteNumber(*xls, r, 4, 0.01 * (r % 97));
    }
    if (!XlsClose(*xls, error))
        return false;
    xls = XlsCreate(g_employees, error);
    if (!xls)
        return false;
    for (int r = 1; r <= Rows; ++r) {
        // Five-digit padding gives E00001 up to E10000, a distinct code on each row.
        XlsWriteLabel(*xls, r, 0, QStringLiteral("E%1").arg(r, 5, 10, QLatin1Char('0')));
        XlsWriteLabel(*xls, r, 1, QStringLiteral("员工%1").arg(r));
        // The group text cycles through eight values by r%8, and the number in column 3 runs from
        // 10 to 14 by r%5.
        XlsWriteLabel(*xls, r, 2, QStringLiteral("车缝%1组").arg(r % 8));
        XlsWriteNumber(*xls, r, 3, 10 + r % 5);
    }
    return XlsClose(*xls, error);
}

// Hands the measured time to the framework in seconds, since the benchmarks use manual time. It
// keeps the largest time per name; the entry is created on the first call.
void record(benchmark::State &state, const char *name, double ms, double targetMs)
{
    state.SetIterationTime(ms / 1000.0);
    Figure &f = g_figures[name];
    f.worstMs = std::max(f.worstMs, ms);
    f.targetMs = targetMs;
}

// One function serves all four import benchmarks: steps picks the sheet and importer, and replace
// picks the mode.
void BM_Import(benchmark::State &state, bool steps, bool replace)
{
    const char *name = steps ? (replace ? "steps, replace" : "steps, append (all present)")
                             : (replace ? "employees, replace" : "employees, append (all present)");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        MasterImportCounts counts;
        QString error;
        const bool ok = steps ? ImportStyleSteps(g_steps, replace, counts, &error)
                              : ImportEmployees(g_employees, replace, counts, &error);
        const double ms = t.nsecsElapsed() / 1e6;
        // A run counts only if the import succeeded and added the number its mode implies. Replace
        // must add all Rows; append must add 0, because every key is already there. Otherwise the
        // benchmark is skipped with the error and the added count, and nothing is recorded.
        if (!ok || (replace && counts.added != Rows) || (!replace && counts.added != 0)) {
            state.SkipWithError(qPrintable(QStringLiteral("import: %1 (%2 added)")
                                               .arg(error)
                                               .arg(counts.added)));
            return;
        }
        record(state, name, ms, 2000);
    }
}

// Each iteration times construction, show and one event pass; the window is destroyed after
// record, outside the measured time.
void BM_OpenBands(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto window = std::make_unique<TFormccjegl>();
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
        record(state, "bonus-band window opens", t.nsecsElapsed() / 1e6, 100);
    }
}

void BM_OpenCommission(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto window = std::make_unique<TFormtcygsz>(nullptr);
        window->show();
        QCoreApplication::processEvents();
        record(state, "commission list opens", t.nsecsElapsed() / 1e6, 100);
    }
}

// Run after the benchmarks. It prints names in map order and marks a name ok only if its worst
// time is strictly under its target.
void printSummary()
{
    std::printf("\nWorst times (targets: imports under 2 s, windows under 100 ms):\n");
    for (const auto &[name, f] : g_figures)
        std::printf("  %-34s %8.1f ms  %s\n", name.c_str(), f.worstMs,
                    f.worstMs < f.targetMs ? "ok" : "TOO SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    // The imports write: a copy of the factory database of its own.
    BenchProgram program(argc, argv, {"bench_masterimport", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    QString error;
    // The sheets are written into the program's folder before any benchmark is registered; on
    // failure, main ends through program.fail.
    if (!writeSheets(program.folder(), &error))
        return program.fail(error);
    {
        // A commission list of a hundred employees to open on.
        QSqlQuery q(program.house().database());
        // Neither insert's result is checked. The first copies the first 100 ryk rows by iid into
        // ygtcb, with 0 as tcl.
        q.exec(QStringLiteral("insert into ygtcb(ygbh,ygxm,bmmc,tcl) select ygbh,ygxm,bmmc,0 "
                              "from ryk order by iid limit 100"));
        // Three x_ccje rows for the bonus-band window; their fw1–fw2 ranges follow on from one
        // another up to 99999.
        q.exec(QStringLiteral("insert into x_ccje(je,fw1,fw2) values (50,0,999.99),"
                              "(100,1000,1999.99),(200,2000,99999)"));
    }
    // Replace first, so the append finds every key of the sheet.
    for (const bool steps : {true, false}) {
        // For each sheet, replace is registered before append, and each of the four benchmarks
        // runs 3 iterations.
        for (const bool replace : {true, false}) {
            benchmark::RegisterBenchmark(steps ? (replace ? "BM_ImportSteps/replace"
                                                          : "BM_ImportSteps/append")
                                               : (replace ? "BM_ImportEmployees/replace"
                                                          : "BM_ImportEmployees/append"),
                                         BM_Import, steps, replace)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    }
    benchmark::RegisterBenchmark("BM_OpenBands", BM_OpenBands)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("BM_OpenCommission", BM_OpenCommission)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    // Runs the registered benchmarks, then calls printSummary.
    return program.run(printSummary);
}
