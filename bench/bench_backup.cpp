// riridivu - piece-rate and hourly wage program
// The copy of the database made at every exit, against cp of the same file into the same
// folder followed by an fsync of the copy (the exit copy syncs its file before it replaces an
// earlier one), on the factory-size database.

#include "benchdata.h"
#include "benchfixture.h"

#include <app/main.h>
#include <common/clock.h>
#include <data/programfolder.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetRatio = 1.5;

/// The run's program folder on the filled database, its backup folder and the cp to compare.
struct Setup
{
    QString database;
    QString backupFolder;
    QString cp;
    qint64 bytes = 0;
};
Setup g_setup;

/// Totals of the last run of each benchmark, for the summary.
struct Totals
{
    double backupSeconds = 0;
    double cpSeconds = 0;
    qint64 backups = 0;
    qint64 copies = 0;
};
Totals g_paired;
Totals g_cpOnly;

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Every run starts from an empty backup folder, so no run overwrites an earlier copy.
void clearBackupFolder()
{
    QDir dir(g_setup.backupFolder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

// The file name the exit copy gives; cp writes the same one.
QString backupTarget()
{
    return QDir(g_setup.backupFolder)
        .filePath(Now().toString(QStringLiteral("yyyyMMddHH")) + QStringLiteral("kvrdemo.db"));
}

/// Seconds of one exit copy, or a negative number when it failed.
double timeAutoBackup()
{
    clearBackupFolder();
    const Clock::time_point start = Clock::now();
    const bool ok = TFormmain::AutoBackup(g_setup.database, g_setup.backupFolder);
    const double seconds = secondsSince(start);
    if (!ok || QFileInfo(backupTarget()).size() != g_setup.bytes)
        return -1;
    return seconds;
}

/// Seconds of one cp of the same file and the fsync of its copy, or a negative number when it
/// failed.
double timeCp()
{
    clearBackupFolder();
    return CopyFloorSeconds(g_setup.cp, g_setup.database, backupTarget(), g_setup.bytes);
}

void BM_CpCopy(benchmark::State &state)
{
    g_cpOnly = Totals();
    for (auto _ : state) {
        const double seconds = timeCp();
        if (seconds < 0) {
            state.SkipWithError("cp and fsync failed");
            break;
        }
        state.SetIterationTime(seconds);
        g_cpOnly.cpSeconds += seconds;
        ++g_cpOnly.copies;
    }
    clearBackupFolder();
    state.SetBytesProcessed(int64_t(state.iterations()) * g_setup.bytes);
    state.counters["file_MB"] = g_setup.bytes / 1e6;
}

// Each iteration makes the exit copy and a cp and fsync of the same file, in alternating order so
// that neither always meets the page cache the other left behind. The iteration's time is the
// exit copy's; ratio compares the two totals.
void BM_AutoBackup(benchmark::State &state)
{
    g_paired = Totals();
    bool cpFirst = false;
    for (auto _ : state) {
        double backup = 0;
        double cp = 0;
        if (cpFirst) {
            cp = timeCp();
            backup = timeAutoBackup();
        } else {
            backup = timeAutoBackup();
            cp = timeCp();
        }
        cpFirst = !cpFirst;
        if (backup < 0 || cp < 0) {
            state.SkipWithError(backup < 0 ? "AutoBackup failed" : "cp and fsync failed");
            break;
        }
        state.SetIterationTime(backup);
        g_paired.backupSeconds += backup;
        g_paired.cpSeconds += cp;
        ++g_paired.backups;
        ++g_paired.copies;
    }
    clearBackupFolder();
    state.SetBytesProcessed(int64_t(state.iterations()) * g_setup.bytes);
    state.counters["file_MB"] = g_setup.bytes / 1e6;
    if (g_paired.copies > 0) {
        state.counters["floor_ms"] = g_paired.cpSeconds / g_paired.copies * 1000;
        state.counters["ratio"] = g_paired.backupSeconds / g_paired.cpSeconds;
    }
}

BENCHMARK(BM_CpCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AutoBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void printSummary()
{
    if (g_paired.backups == 0)
        return;
    const double backup = g_paired.backupSeconds / g_paired.backups;
    const double cp = g_paired.cpSeconds / g_paired.copies;
    const double ratio = g_paired.backupSeconds / g_paired.cpSeconds;
    std::printf("\nExit copy of a %.1f MB database (target within %.1fx of cp and fsync):\n",
                g_setup.bytes / 1e6, TargetRatio);
    std::printf("  AutoBackup %8.1f ms  (%.0f MB/s)\n", backup * 1000,
                g_setup.bytes / 1e6 / backup);
    std::printf("  cp, fsync  %8.1f ms  (%.0f MB/s)\n", cp * 1000, g_setup.bytes / 1e6 / cp);
    std::printf("  ratio      %8.2f     %s\n", ratio,
                ratio <= TargetRatio ? "ok" : "TOO SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    // The exit copy reads through the program's own connection, as at a real exit.
    BenchProgram program(argc, argv,
                         {"bench_backup", BenchDatabase::Factory, false, true});
    if (!program.ok())
        return 1;
    g_setup.cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    if (g_setup.cp.isEmpty())
        return program.fail(QStringLiteral("no cp on the PATH"));
    g_setup.database = DatabasePath();
    g_setup.backupFolder = ProgramPath(QStringLiteral("backup"));
    g_setup.bytes = QFileInfo(g_setup.database).size();
    // cp needs the folder; the exit copy makes it at the first exit, later ones find it.
    if (!QDir().mkpath(g_setup.backupFolder))
        return program.fail(QStringLiteral("unable to create ") + g_setup.backupFolder);
    std::printf("Factory database: %.1f MB, %lld piece-work rows; copies go to %s\n",
                g_setup.bytes / 1e6, static_cast<long long>(BenchPieceRows),
                qPrintable(g_setup.backupFolder));
    return program.run(printSummary);
}
