// riridivu - piece-rate and hourly wage program
// Batch overtime on the factory database: 批量保存 for 1,000 ticked employees, with the
// overtime window's entry list reloaded behind it, under one second.

#include "benchfixture.h"

#include <common/dbgrid.h>
#include <data/dbhouse.h>
#include <wages/jbgzlr.h>
#include <wages/xzpljb.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double TargetSeconds = 1.0;

// Both are created in main before the run. The benchmark fills in and clicks g_batch, and the
// saved handler reloads g_window.
TFormjbgzlr *g_window = nullptr;
TFormxzpljb *g_batch = nullptr;
double g_total = 0;
double g_worst = 0;
int g_runs = 0;
int g_inserted = 0;
int g_listed = 0;

// Runs one statement on the program's connection and prints its error to stderr when it fails.
bool run(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "bench_batchovertime: %s\n", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

int scalar(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    // Returns -1 when the query fails or gives no row.
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

void fill(const char *name, const char *text)
{
    g_batch->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
}

void BM_BatchSave(benchmark::State &state)
{
    g_total = g_worst = 0;
    g_runs = 0;
    // Each iteration first removes the rows that earlier iterations saved under the reason 批量测试,
    // which Edit4 supplies below, so the count read after the save covers that save alone.
    for (auto _ : state) {
        // Ticking a thousand rows is the clerk's time, not the program's.
        if (!run(QStringLiteral("delete from gzjb where yy='批量测试'"))
            || !run(QStringLiteral("update ryk set sfxz=1"))) {
            state.SkipWithError("set-up failed");
            break;
        }
        fill("Edit15", "2");
        fill("Edit16", "15");
        fill("Edit4", "批量测试");
        QPushButton *save = g_batch->findChild<QPushButton *>(QStringLiteral("BitBtn3"));
        const Clock::time_point start = Clock::now();
        // The saved signal is connected directly in main, so any reload it triggers during the
        // click falls inside the timed span.
        save->click();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_total += seconds;
        g_worst = std::max(g_worst, seconds);
        ++g_runs;
        // Read after the clock stops; only the last iteration's counts reach the summary.
        g_inserted = scalar(QStringLiteral("select count(*) from gzjb where yy='批量测试'"));
        g_listed = g_window->entryGrid()->model()->rowCount();
    }
    state.counters["inserted"] = g_inserted;
}
BENCHMARK(BM_BatchSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void summary()
{
    if (!g_runs)
        return;
    // The employee count comes from ryk, and the update ticked every row of it. The result is ok
    // only when the worst run is under the target.
    std::printf("\nBatch overtime, %d employees ticked: mean %.1f ms, worst %.1f ms "
                "(target %.0f ms)  %s; %d rows inserted, the entry list shows %d\n",
                scalar(QStringLiteral("select count(*) from ryk")), g_total / g_runs * 1000,
                g_worst * 1000, TargetSeconds * 1000, g_worst < TargetSeconds ? "ok" : "TOO SLOW",
                g_inserted, g_listed);
}

} // namespace

int main(int argc, char **argv)
{
    // The batch writes: the benchmark works on a copy, never on the cached file.
    BenchProgram program(argc, argv, {"bench_batchovertime", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    auto window = std::make_unique<TFormjbgzlr>();
    g_window = window.get();
    window->resize(1000, 700);
    window->show();
    QCoreApplication::processEvents();
    // The batch dialog is made with the overtime window as its parent, and each is shown and given
    // its events before the run starts.
    auto batch = std::make_unique<TFormxzpljb>(window.get());
    QObject::connect(batch.get(), &TFormxzpljb::saved, window.get(),
                     [] { g_window->reloadEntryList(true); });
    g_batch = batch.get();
    batch->show();
    QCoreApplication::processEvents();
    // Clicked once before any run, outside the timing.
    batch->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    const int code = program.run(summary);
    // The dialog is released before its parent window, so the window never takes down an object
    // that the unique_ptr still holds.
    batch.reset();
    window.reset();
    return code;
}
