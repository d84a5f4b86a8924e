// riridivu - piece-rate and hourly wage program
// Maintenance on the factory-size database: the manual backup against cp, the restore, the
// rights editor's grant all and revoke all, opening the operator and rights windows, and the
// initialisation (last: it empties the business tables).

#include "benchdata.h"
#include "benchfixture.h"

#include <app/user.h>
#include <app/yhsqgl.h>
#include <data/backup.h>
#include <data/dbhouse.h>
#include <data/initialise.h>
#include <data/operators.h>
#include <data/programfolder.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

QString g_backupFolder;
QString g_cpFolder;
QString g_cp;
qint64 g_bytes = 0;
/// Average seconds of the last run of each measure, for the summary.
std::map<std::string, double> g_seconds;

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double timeBackup()
{
    QFile::remove(QDir(g_backupFolder).filePath(BackupFileName()));
    const Clock::time_point start = Clock::now();
    QString error;
    const bool ok = BackupDatabase(g_backupFolder, &error) == BackupOutcome::Done;
    const double seconds = secondsSince(start);
    return ok ? seconds : -1;
}

// The backup syncs its file before it replaces an earlier one; cp is followed by an fsync.
double timeCp()
{
    const QString target = QDir(g_cpFolder).filePath(BackupFileName());
    QFile::remove(target);
    return CopyFloorSeconds(g_cp, DatabasePath(), target, g_bytes);
}

// Backup and cp in alternating order, so neither always meets the page cache the other left.
void BM_Backup(benchmark::State &state)
{
    double backups = 0;
    double copies = 0;
    bool cpFirst = false;
    for (auto _ : state) {
        const double first = cpFirst ? timeCp() : timeBackup();
        const double second = cpFirst ? timeBackup() : timeCp();
        const double backup = cpFirst ? second : first;
        const double cp = cpFirst ? first : second;
        cpFirst = !cpFirst;
        if (backup < 0 || cp < 0) {
            state.SkipWithError(backup < 0 ? "backup failed" : "cp failed");
            return;
        }
        state.SetIterationTime(backup);
        backups += backup;
        copies += cp;
    }
    state.counters["cp_ms"] = copies / state.iterations() * 1000;
    state.counters["ratio"] = backups / copies;
    g_seconds["backup"] = backups / state.iterations();
    g_seconds["cp"] = copies / state.iterations();
}

template <class F>
void timed(benchmark::State &state, const char *name, F &&body)
{
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        body();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_seconds[name] = total / state.iterations();
}

QString backupFile()
{
    return QDir(g_backupFolder).filePath(BackupFileName());
}

// The whole restore: the source copied once into a working file, that copy checked (quick
// check, schema) and copied into the open connection.
void BM_Restore(benchmark::State &state)
{
    QString why;
    bool ok = true;
    timed(state, "restore", [&] {
        ok = RestoreDatabase(backupFile(), &why) == RestoreOutcome::Done && ok;
    });
    if (!ok)
        state.SkipWithError(qPrintable(QStringLiteral("restore failed: ") + why));
}

void BM_GrantAll(benchmark::State &state)
{
    timed(state, "grant all", [] { GrantAll(QStringLiteral("zs")); });
}

void BM_RevokeAll(benchmark::State &state)
{
    // Each revoke removes a full set of rights, granted outside the timing.
    double total = 0;
    for (auto _ : state) {
        GrantAll(QStringLiteral("ls"));
        const Clock::time_point start = Clock::now();
        RevokeAll(QStringLiteral("ls"));
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_seconds["revoke all"] = total / state.iterations();
}

template <class W>
void openWindow()
{
    W window;
    window.resize(1000, 640);
    window.show();
    QApplication::processEvents();
    window.close();
}

void BM_OpenOperatorWindow(benchmark::State &state)
{
    timed(state, "open operator window", [] { openWindow<Tuserfm>(); });
}

void BM_OpenRightsWindow(benchmark::State &state)
{
    timed(state, "open rights window", [] { openWindow<Tyhsqglfm>(); });
}

void BM_Initialise(benchmark::State &state)
{
    timed(state, "initialise", [] { InitialiseDatabase(); });
}

BENCHMARK(BM_Backup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Restore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrantAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RevokeAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OpenOperatorWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenRightsWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// Once: later runs would find the tables empty.
BENCHMARK(BM_Initialise)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void printSummary()
{
    auto ms = [](const char *name) {
        const auto it = g_seconds.find(name);
        return it == g_seconds.end() ? -1.0 : it->second * 1000;
    };
    std::printf("\nMaintenance on a %.1f MB database:\n", g_bytes / 1e6);
    if (ms("backup") >= 0)
        std::printf("  backup %.0f ms, cp and fsync %.0f ms: %.2fx (target within 1.5x)\n",
                    ms("backup"), ms("cp"), ms("backup") / ms("cp"));
    if (ms("restore") >= 0)
        std::printf("  restore %.0f ms (target under 10 s)\n", ms("restore"));
    for (const char *name : {"grant all", "revoke all", "open operator window",
                             "open rights window"})
        if (ms(name) >= 0)
            std::printf("  %-22s %.2f ms (target under 50 ms)\n", name, ms(name));
    if (ms("initialise") >= 0)
        std::printf("  initialise %.0f ms (target under 2 s)\n", ms("initialise"));
}

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, {"bench_maintenance", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    g_cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    if (g_cp.isEmpty())
        return program.fail(QStringLiteral("no cp on the PATH"));
    g_backupFolder = QDir(program.folder()).filePath(QStringLiteral("copies"));
    g_cpFolder = QDir(program.folder()).filePath(QStringLiteral("cp"));
    QDir().mkpath(g_backupFolder);
    QDir().mkpath(g_cpFolder);
    g_bytes = QFileInfo(DatabasePath()).size();
    // The restore benchmarks need a backup even when only they are run.
    if (BackupDatabase(g_backupFolder) != BackupOutcome::Done)
        return program.fail(QStringLiteral("unable to make the first backup"));
    return program.run(printSummary);
}
