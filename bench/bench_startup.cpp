// riridivu - piece-rate and hourly wage program
// Start-up time, from the start to the main window shown, on a fresh database and on the
// factory-size one: in this process (main window and data module as the program block builds
// them) and as a whole process (the program this build makes).

#include "benchdata.h"
#include "benchfixture.h"

#include <app/main.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/tglobal.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetSeconds = 0.5;
constexpr int ShowTimeoutMs = 10000;

// Qt's repaint manager logs this line when it paints a window for the first time; the
// whole-process measure takes it as "the main window is shown".
const QByteArray ShownMarker = QByteArrayLiteral("Syncing dirty widgets");

/// The program folders of the run: one on a freshly created database, one on the filled one.
struct Folders
{
    QString fresh;
    QString factory;
    QString factoryProgram; // a copy of the program inside the factory folder
    qint64 factoryBytes = 0;
};
Folders g_folders;

/// Mean time of the last run of each benchmark and the worst and first of all its runs.
struct Figure
{
    double meanSeconds = 0;
    double maxSeconds = 0;
    double firstSeconds = -1;
};
std::map<std::string, Figure> g_figures;

QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform warns about every window it shows; hundreds of showings would bury
// the figures.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    g_defaultHandler(type, context, message);
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

/// Notes the first paint of any widget of one window: from then on the window is on screen.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintSpy() override { qApp->removeEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            m_painted = true;
        return false;
    }

private:
    QWidget *m_window;
    bool m_painted = false;
};

// The program block's own steps: main window, data module, maximized showing (which connects),
// then events until the window is visible and painted. The login timer is stopped before it
// fires, and the window is torn down without the exit copy.
void BM_StartupInProcess(benchmark::State &state, const std::string &label, bool factory)
{
    SetProgramFolder(factory ? g_folders.factory : g_folders.fresh);
    const QString expected = QFileInfo(DatabasePath()).absoluteFilePath();
    // A "data error" box would wait for a click; the responder records it instead.
    MessageResponder responder;
    Figure &figure = g_figures[label];
    double total = 0;
    double worst = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto main = std::make_unique<TFormmain>();
        auto house = std::make_unique<Tdbhouse>();
        bool shown = false;
        {
            PaintSpy spy(main.get());
            main->showMaximized();
            const QDeadlineTimer deadline(ShowTimeoutMs);
            while (!(main->isVisible() && spy.painted()) && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            shown = main->isVisible() && spy.painted();
        }
        const double seconds = secondsBetween(start, Clock::now());
        main->loginTimer()->stop();

        QString failure;
        if (!shown)
            failure = QStringLiteral("the main window was not shown");
        else if (main->databaseFailed() || responder.count() > 0)
            failure = QStringLiteral("start-up failed: %1").arg(responder.lastText());
        else if (!house->isConnected() || house->databasePath() != expected)
            failure = QStringLiteral("not connected to %1").arg(expected);
        house.reset();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            break;
        }
        state.SetIterationTime(seconds);
        if (figure.firstSeconds < 0)
            figure.firstSeconds = seconds; // the process's first window pays the one-time setup
        total += seconds;
        worst = std::max(worst, seconds);
        ++runs;
    }
    if (runs > 0) {
        figure.meanSeconds = total / runs;
        figure.maxSeconds = std::max(figure.maxSeconds, worst);
        state.counters["first_ms"] = figure.firstSeconds * 1000;
        state.counters["max_ms"] = figure.maxSeconds * 1000;
    }
    if (factory)
        state.counters["db_MB"] = g_folders.factoryBytes / 1e6;
}

// When the settings file of a program folder was last written: the program writes it once
// connected, just before its window shows, so a new time proves the start used that folder
// and its database (a failed connection shows a message box instead).
std::filesystem::file_time_type settingsWritten(const QString &program)
{
    const QString ini = QFileInfo(program).absolutePath() + QLatin1Char('/')
        + QFileInfo(program).fileName() + QStringLiteral(".ini");
    std::error_code ec;
    const auto written =
        std::filesystem::last_write_time(QFile::encodeName(ini).toStdString(), ec);
    return ec ? std::filesystem::file_time_type::min() : written;
}

// The real program, from launching it until its main window is painted; it is killed then,
// so it never reaches the login or the exit copy.
void BM_StartupProcess(benchmark::State &state, const std::string &label, bool factory)
{
    const QString program =
        factory ? g_folders.factoryProgram : QStringLiteral(RIRIDIVU_EXECUTABLE);
    if (!QFileInfo(program).isExecutable()) {
        state.SkipWithError(("no program at " + program.toStdString()).c_str());
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("*.debug=false;qt.widgets.painting=true"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));

    Figure &figure = g_figures[label];
    double total = 0;
    double worst = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(QFileInfo(program).absolutePath());
        const auto settingsBefore = settingsWritten(program);
        const Clock::time_point start = Clock::now();
        process.start(program, QStringList());
        bool shown = false;
        QByteArray seen;
        const QDeadlineTimer deadline(ShowTimeoutMs);
        if (process.waitForStarted(ShowTimeoutMs)) {
            while (!shown && !deadline.hasExpired()
                   && process.waitForReadyRead(
                       int(std::max<qint64>(1, deadline.remainingTime())))) {
                seen += process.readAll();
                shown = seen.contains(ShownMarker);
                // Only the tail can still hold the start of a marker split between reads.
                if (!shown && seen.size() > 4096)
                    seen = seen.right(ShownMarker.size());
            }
        }
        const double seconds = secondsBetween(start, Clock::now());
        process.kill();
        process.waitForFinished();
        if (!shown) {
            state.SkipWithError("the program showed no window (it needs Qt's painting log, "
                                "or a start-up hook)");
            break;
        }
        if (settingsWritten(program) <= settingsBefore) {
            state.SkipWithError("the program showed its window without connecting");
            break;
        }
        state.SetIterationTime(seconds);
        if (figure.firstSeconds < 0)
            figure.firstSeconds = seconds;
        total += seconds;
        worst = std::max(worst, seconds);
        ++runs;
    }
    if (runs > 0) {
        figure.meanSeconds = total / runs;
        figure.maxSeconds = std::max(figure.maxSeconds, worst);
        state.counters["max_ms"] = figure.maxSeconds * 1000;
    }
    if (factory)
        state.counters["db_MB"] = g_folders.factoryBytes / 1e6;
}

BENCHMARK_CAPTURE(BM_StartupInProcess, fresh_db, std::string("in-process, fresh database"), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_StartupInProcess, factory_db,
                  std::string("in-process, factory database"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_StartupProcess, build_folder,
                  std::string("whole process, build program folder"), false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_StartupProcess, factory_db,
                  std::string("whole process, factory database"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The program inside a program folder: a hard link when possible, else a copy (the program
// takes its folder from its own path, so a symbolic link would not do).
bool placeProgram(const QString &program, const QString &folder, QString *target)
{
    *target = QDir(folder).filePath(QFileInfo(program).fileName());
    QFile::remove(*target);
    std::error_code ec;
    std::filesystem::create_hard_link(QFile::encodeName(program).toStdString(),
                                      QFile::encodeName(*target).toStdString(), ec);
    return !ec || QFile::copy(program, *target);
}

bool prepare(const QTemporaryDir &fresh, const QTemporaryDir &factory, QString *error)
{
    bool filled = false;
    double seconds = 0;
    const QString cached = factoryDatabase(error, &filled, &seconds);
    if (cached.isEmpty())
        return false;
    if (filled)
        std::printf("Filled the factory database %s in %.1f s\n", qPrintable(cached), seconds);
    else
        std::printf("Reusing the factory database %s\n", qPrintable(cached));

    g_folders.fresh = fresh.path();
    g_folders.factory = factory.path();
    g_folders.factoryBytes = QFileInfo(cached).size();
    SetProgramFolder(g_folders.fresh);
    if (!CreateDatabase(DatabasePath(), error))
        return false;
    if (!placeDatabase(cached, g_folders.factory, error))
        return false;
    if (!placeProgram(QStringLiteral(RIRIDIVU_EXECUTABLE), g_folders.factory,
                      &g_folders.factoryProgram))
        g_folders.factoryProgram.clear(); // that benchmark reports the missing program

    // Both folders must open: a failed connection would stop each start at its message box.
    for (const QString &folder : {g_folders.fresh, g_folders.factory}) {
        SetProgramFolder(folder);
        Tdbhouse probe;
        if (!probe.connectTo(DatabasePath(), error))
            return false;
    }
    std::printf("Factory database: %.1f MB, %lld piece-work rows, %d employees\n",
                g_folders.factoryBytes / 1e6, static_cast<long long>(BenchPieceRows),
                BenchEmployees);
    std::fflush(stdout);
    return true;
}

void printSummary()
{
    std::printf("\nStart-up, from the start to the main window shown (target under %.0f ms):\n",
                TargetSeconds * 1000);
    bool met = true;
    for (const auto &[label, figure] : g_figures) {
        if (figure.firstSeconds < 0)
            continue;
        const bool ok = figure.maxSeconds < TargetSeconds;
        met = met && ok;
        std::printf("  %-40s mean %7.1f ms  first %7.1f ms  max %7.1f ms  %s\n", label.c_str(),
                    figure.meanSeconds * 1000, figure.firstSeconds * 1000,
                    figure.maxSeconds * 1000, ok ? "ok" : "TOO SLOW");
    }
    std::printf("  %s\n", met ? "every start-up is under the target"
                              : "a start-up is over the target");
}

} // namespace

int main(int argc, char **argv)
{
    // Two program folders of its own: the fresh database and the factory one.
    BenchProgram program(argc, argv, {"bench_startup", BenchDatabase::None, true, false});
    if (!program.ok())
        return 1;
    g_defaultHandler = qInstallMessageHandler(quietHandler);

    const QTemporaryDir fresh;
    const QTemporaryDir factory;
    QString error;
    if (!fresh.isValid() || !factory.isValid())
        return program.fail(QStringLiteral("no temporary folder"));
    if (!prepare(fresh, factory, &error))
        return program.fail(error);
    // The settings the program block creates; the first showing saves them.
    auto global = std::make_unique<TGlobal>(QDir(g_folders.factory).filePath(
        QStringLiteral("bench_startup.ini")));
    TGlobal::setInstance(global.get());

    const int rc = program.run(printSummary);
    TGlobal::setInstance(nullptr);
    return rc;
}
