// riridivu - piece-rate and hourly wage program
#include "benchfixture.h"

#include "benchdata.h"

#include <common/keyboardwatch.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/sharedquery.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// Calls run in a fixed order, and every early return leaves m_ok false. First the benchmark flags
// are taken out of argv, then the application object is made, then the temporary program folder
// and its database are set up, and last the connection is opened.
BenchProgram::BenchProgram(int &argc, char **argv, const BenchOptions &options)
    : m_options(options)
{
    // Initialize takes Google Benchmark's own flags out of argc and argv, so the application
    // object below sees only what is left.
    benchmark::Initialize(&argc, argv);
    // Any argument still left is unknown to the benchmark library, so set-up stops with m_ok false
    // and no application object.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return;
    if (options.widgets) {
        // A platform the user set keeps priority; otherwise the windows render offscreen and need
        // no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(argc, argv);
        // The windows take their keys through the program's own watch.
        InstallKeyboardWatch();
    } else {
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The member QTemporaryDir creates the folder before this body runs, and it is invalid when
    // that failed.
    if (!m_folder.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return;
    }
    // This is set first, so every DatabasePath() call below points into this temporary folder.
    SetProgramFolder(m_folder.path());

    QString error;
    switch (options.database) {
    case BenchDatabase::None:
        break;
    case BenchDatabase::Fresh:
        if (!CreateDatabase(DatabasePath(), &error)) {
            fail(error);
            return;
        }
        break;
    case BenchDatabase::Factory:
    case BenchDatabase::FactoryWritable: {
        bool filled = false;
        double seconds = 0;
        // The cached database is filled only when it is missing or stale; filled and seconds
        // report whether this run did that.
        const QString cached = factoryDatabase(&error, &filled, &seconds);
        if (cached.isEmpty()) {
            fail(error);
            return;
        }
        if (filled)
            std::printf("Filled the factory database %s in %.1f s\n", qPrintable(cached),
                        seconds);
        // The timer covers only the placement, and its time is printed only for the writable copy,
        // because a shared hard link costs almost nothing.
        QElapsedTimer placing;
        placing.start();
        const bool writable = options.database == BenchDatabase::FactoryWritable;
        if (!placeDatabase(cached, m_folder.path(), &error,
                           writable ? Placement::Writable : Placement::Shared)) {
            fail(error);
            return;
        }
        if (writable)
            std::printf("Copied the factory database in %.1f s\n", placing.nsecsElapsed() / 1e9);
        break;
    }
    }
    // With BenchDatabase::None there is no database file, so m_house stays empty even when connect
    // is set.
    if (options.connect && options.database != BenchDatabase::None) {
        m_house = std::make_unique<Tdbhouse>();
        if (!m_house->connectTo(DatabasePath(), &error)) {
            fail(error);
            return;
        }
    }
    // Flushing here keeps the set-up messages ahead of the benchmark library's output.
    std::fflush(stdout);
    m_ok = true;
}

BenchProgram::~BenchProgram()
{
    // The connection is closed while the database file still exists and the program folder is
    // still set; m_folder removes the folder afterwards, when members are destroyed.
    m_house.reset();
    SetProgramFolder(QString());
}

// It returns 1 so that main can write `return program.fail(...)`.
int BenchProgram::fail(const QString &error) const
{
    std::fprintf(stderr, "%s: %s\n", m_options.name, qPrintable(error));
    return 1;
}

int BenchProgram::run(const std::function<void()> &summary)
{
    std::fflush(stdout);
    // Only the benchmarks selected by the flags Initialize kept are run.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (summary)
        summary();
    return 0;
}

std::string BenchQueryPlan(const QString &statement, const SharedQuery *params)
{
    QSqlQuery plan(dbhouse().database());
    // Preparing "explain query plan" plus the statement checks the statement's SQL without running
    // it.
    if (!plan.prepare(QStringLiteral("explain query plan ") + statement))
        return plan.lastError().text().toStdString();
    if (params) {
        // Each :name in the statement is bound to params->param(name). For example, "where yf =
        // :yf" binds ":yf" to param("yf"), and a name that appears twice is bound twice with the
        // same value.
        static const QRegularExpression param(QStringLiteral(":(\\w+)"));
        auto it = param.globalMatch(statement);
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            plan.bindValue(QLatin1Char(':') + name, params->param(name));
        }
    }
    if (!plan.exec())
        return plan.lastError().text().toStdString();
    std::string text;
    // Column 3 is the detail text of SQLite's plan rows. Rows "SCAN a" and "SEARCH b USING INDEX
    // i" become "SCAN a; SEARCH b USING INDEX i".
    while (plan.next())
        text += (text.empty() ? "" : "; ") + plan.value(3).toString().toStdString();
    return text;
}

void PrintClickFigures(const char *name, const ClickFigures &f, double targetSeconds)
{
    // A slowest time equal to the target already counts as TOO SLOW.
    std::printf("  %-32s mean %7.1f ms  slowest %7.1f ms  %-8s (%s)\n", name,
                f.meanSeconds * 1000, f.worstSeconds * 1000,
                f.worstSeconds < targetSeconds ? "ok" : "TOO SLOW",
                qPrintable(QString(f.message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

double CopyFloorSeconds(const QString &cpPath, const QString &source, const QString &target,
                        qint64 bytes)
{
    using Clock = std::chrono::steady_clock;
    QProcess cp;
    const Clock::time_point start = Clock::now();
    cp.start(cpPath, {source, target});
    // waitForFinished(-1) waits with no time limit.
    bool ok = cp.waitForFinished(-1) && cp.exitStatus() == QProcess::NormalExit
        && cp.exitCode() == 0;
    if (ok) {
        // The copy is forced to disk, so the floor also includes the flush that cp alone does not
        // do.
        const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The result is -1 when cp crashed or exited non-zero, when open or fsync failed, or when the
    // copy's size differs from bytes.
    return ok && QFileInfo(target).size() == bytes ? seconds : -1;
}
