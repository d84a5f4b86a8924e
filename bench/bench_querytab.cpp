// riridivu - piece-rate and hourly wage program
// The saved-record query tab of the entry windows on the factory database and on a three-year
// one: "查询" for a month (about 200,000 records) and for a whole year (about 2.5 million) must
// show the first screen with count and total in under a second, in every sort order. A year's
// list read to its end must hold at most 200 bytes per row beyond SQLite's cache, and "修改" on
// a record near its end must find the record again in under 100 ms.

#include "benchdata.h"
#include "benchfixture.h"

#include <common/dbgrid.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/sgcxtab.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr double TargetMs = 1000.0;
constexpr double RowBytesTarget = 200.0;
constexpr double RelocateTargetMs = 100.0;
constexpr int Databases[] = {1, 3}; // years of records

struct Case
{
    const char *name;
    const char *year;
    const char *month;
    const char *employee; // name or initials prefix
    int sort;             // 1 name, 2 style, 3 date, 4 entry
    bool target;          // held to the one-second target
    int mode = 1;         // the entry window the tab belongs to
};

const Case Cases[] = {
    {"month_by_name", "2024", "03", "", 1, true},
    {"month_by_style", "2024", "03", "", 2, true},
    {"month_by_date", "2024", "03", "", 3, true},
    {"month_by_entry", "2024", "03", "", 4, true},
    {"month_employee_prefix", "2024", "03", "z", 1, true},
    // One style per sheet: the name matches anywhere, which no index serves.
    {"mode2_month_by_name", "2024", "03", "", 1, true, 2},
    {"mode2_month_name_inside", "2024", "03", "z", 1, true, 2},
    {"mode2_month_by_style", "2024", "03", "", 2, true, 2},
    // One style's steps.
    {"mode3_month_by_name", "2024", "03", "", 1, true, 3},
    {"mode3_month_by_style", "2024", "03", "", 2, true, 3},
    {"year_by_name", "2024", "", "", 1, true},
    {"year_by_style", "2024", "", "", 2, true},
    {"year_by_date", "2024", "", "", 3, true},
    {"year_by_entry", "2024", "", "", 4, true},
    {"everything_by_date", "", "", "", 3, false},
};

struct Figures
{
    double meanMs = 0;
    double worstMs = 0;
    QString count;
    QString total;
    int fetched = 0;
    std::string plans;
};
// By case name, then by database (years).
std::map<std::string, std::map<int, Figures>> g_figures;

/// A year read to its end, and "修改" near its end, on one database.
struct EndFigures
{
    int rows = 0;
    double readSeconds = 0;
    double packedBytesPerRow = 0;
    double rssBytesPerRow = 0; // growth of the process beyond SQLite's cache
    double heapBytesPerRow = 0; // growth of the heap beyond SQLite's cache
    double relocateMs = 0;
    bool relocated = false;
};
std::map<int, EndFigures> g_end;

std::unique_ptr<Tdbhouse> g_house;
std::unique_ptr<QWidget> g_window;
TSavedRecordTab *g_tabs[4] = {};
TSavedRecordTab *g_tab = nullptr; // the one shown
int g_years = 0; // of the database open, 0 for none
std::unique_ptr<QTemporaryDir> g_folder;

bool useDatabase(int years, QString *error);

/// The query plan of a statement built around the list's SQL, with the list's parameters.
std::string planOf(const QString &statement)
{
    return BenchQueryPlan(statement, &g_house->query(QStringLiteral("qsgcx")));
}

void setFilters(const Case &c)
{
    g_tab = g_tabs[c.mode];
    g_window->findChild<QStackedWidget *>()->setCurrentWidget(g_tab);
    g_tab->Edit6->setText(QString::fromUtf8(c.employee));
    g_tab->Edit7->setText(QString::fromLatin1(c.year));
    g_tab->ComboBox3->setEditText(QString::fromLatin1(c.month));
    QRadioButton *sorts[] = {g_tab->rbb1, g_tab->rbb2, g_tab->rbb3, g_tab->rbb4};
    sorts[c.sort - 1]->setChecked(true);
}

/// Clicks "查询" and waits for the grid's first screen; milliseconds.
double query()
{
    QElapsedTimer t;
    t.start();
    g_tab->spSkinButton6->click();
    // The user sees the answer once the grid has painted its first screen.
    g_tab->DBGrid2->viewport()->repaint();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

void BM_Query(benchmark::State &state, const Case &c, int years)
{
    QString error;
    if (!useDatabase(years, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    setFilters(c);
    Figures f;
    double total = 0;
    for (auto _ : state) {
        const double ms = query();
        state.SetIterationTime(ms / 1000);
        total += ms;
        f.worstMs = std::max(f.worstMs, ms);
    }
    SharedQuery &q = g_house->query(QStringLiteral("qsgcx"));
    f.meanMs = total / double(state.iterations());
    f.count = g_tab->sb1->panelText(1);
    f.total = g_tab->sb1->panelText(3);
    f.fetched = q.fetchedCount();
    const QString list = q.sql();
    f.plans = "list: " + planOf(list) + "\n      count/total: "
        + planOf(QStringLiteral("select count(*),sum(gxdj*sl) from (\n%1\n)")
                     .arg(list.left(list.lastIndexOf(QStringLiteral(" order by ")))));
    state.counters["records"] = f.count.toDouble();
    state.counters["fetched"] = f.fetched;
    g_figures[c.name][g_years] = f;
}

qint64 residentBytes()
{
    long long pages = 0;
    long long resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return resident * sysconf(_SC_PAGESIZE);
}

/// Bytes the heap has handed out and not taken back.
qint64 heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

qint64 sqliteCacheBytes()
{
    int current = 0;
    int highest = 0;
    sqlite3_db_status(g_house->handle(), SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0);
    return current;
}

/// A year by name read to its end; then "修改" on a record near the end, the dialog answered
/// at once after the record was written, as a save would do.
void BM_ReadToEnd(benchmark::State &state, int years)
{
    QString error;
    if (!useDatabase(years, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        EndFigures f;
        setFilters(*std::find_if(std::begin(Cases), std::end(Cases), [](const Case &c) {
            return qstrcmp(c.name, "year_by_name") == 0;
        }));
        query();
        SharedQuery &q = g_house->query(QStringLiteral("qsgcx"));
        const qint64 rssBefore = residentBytes() - sqliteCacheBytes();
        const qint64 heapBefore = heapBytes() - sqliteCacheBytes();
        QElapsedTimer t;
        t.start();
        q.fetchAll();
        f.readSeconds = t.nsecsElapsed() / 1e9;
        f.rows = q.fetchedCount();
        f.packedBytesPerRow = double(q.fetchedBytes()) / std::max(1, f.rows);
        f.rssBytesPerRow = double(residentBytes() - sqliteCacheBytes() - rssBefore)
            / std::max(1, f.rows);
        f.heapBytesPerRow = double(heapBytes() - sqliteCacheBytes() - heapBefore)
            / std::max(1, f.rows);

        q.seek(f.rows - 5);
        const qint64 iid = q.asInteger(QStringLiteral("iid"));
        SelectedRecordId = iid;
        g_tab->DBGrid2->refresh();
        {
            // The write stays in a transaction that is rolled back: the cached file is only read.
            Transaction transaction(*g_house);
            QTimer::singleShot(0, [iid] {
                SharedQuery &qup = g_house->query(QStringLiteral("qup"));
                qup.close();
                qup.clearSql();
                qup.addSql(QStringLiteral("update jjgzbak set sl=sl+1 where iid= :iid "));
                qup.setInt(QStringLiteral("iid"), iid);
                qup.exec();
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            t.restart();
            g_tab->spSkinButton10->click();
            f.relocateMs = t.nsecsElapsed() / 1e6;
            f.relocated = q.row() == f.rows - 5 && q.asInteger(QStringLiteral("iid")) == iid;
        }
        g_end[g_years] = f;
        state.SetIterationTime(f.readSeconds);
    }
}

void closeDatabase()
{
    g_window.reset();
    g_tab = nullptr;
    std::fill(std::begin(g_tabs), std::end(g_tabs), nullptr);
    g_house.reset();
    g_folder.reset();
    SetProgramFolder(QString());
    g_years = 0;
}

bool useDatabase(int years, QString *error)
{
    if (g_years == years)
        return true;
    closeDatabase();
    g_folder = std::make_unique<QTemporaryDir>();
    QTemporaryDir &folder = *g_folder;
    bool filled = false;
    double seconds = 0;
    const QString cached = factoryDatabase(error, &filled, &seconds, years);
    if (cached.isEmpty())
        return false;
    if (filled)
        std::printf("Filled the %d-year factory database in %.1f s\n", years, seconds);
    // The tab only reads: the cached file itself serves.
    if (!folder.isValid() || !placeDatabase(cached, folder.path(), error))
        return false;
    SetProgramFolder(folder.path());
    g_house = std::make_unique<Tdbhouse>();
    if (!g_house->connectTo(DatabasePath(), error))
        return false;
    g_window = std::make_unique<QWidget>();
    auto *pages = new QStackedWidget(g_window.get());
    for (int mode = 1; mode <= 3; ++mode) {
        g_tabs[mode] = new TSavedRecordTab(mode);
        pages->addWidget(g_tabs[mode]);
    }
    g_tab = g_tabs[1];
    pages->resize(1250, 700);
    g_window->resize(1250, 700);
    g_window->show();
    for (int mode = 1; mode <= 3; ++mode)
        g_tabs[mode]->FormShow();
    QCoreApplication::processEvents();
    g_years = years;
    return true;
}

void printSummary()
{
    std::printf("\nSaved-record query tab, first screen with count and total (target %.0f ms), "
                "one year | three years:\n",
                TargetMs);
    for (const Case &c : Cases) {
        const auto found = g_figures.find(c.name);
        if (found == g_figures.end())
            continue;
        std::printf("  %-24s", c.name);
        bool ok = true;
        for (int years : Databases) {
            const auto f = found->second.find(years);
            if (f == found->second.end()) {
                std::printf(" |%44s", "-");
                continue;
            }
            ok = ok && f->second.worstMs < TargetMs;
            std::printf(" | mean %7.1f ms slowest %7.1f ms %8s rows", f->second.meanMs,
                        f->second.worstMs, qPrintable(f->second.count));
        }
        std::printf("  %s\n", !c.target ? "(no target)" : ok ? "ok" : "TOO SLOW");
    }
    std::printf("\nA year by name read to its end (target at most %.0f bytes a row beyond "
                "SQLite's cache), then \"修改\" on the fifth row from its end (target %.0f ms):\n",
                RowBytesTarget, RelocateTargetMs);
    for (const auto &[years, f] : g_end) {
        const double held = std::max(f.rssBytesPerRow, f.heapBytesPerRow);
        std::printf("  %d year%s: %d rows read in %.1f s, %.0f bytes a row packed, %.0f of heap "
                    "and %.0f of process growth  %s; 修改 found it again in %.1f ms%s  %s\n",
                    years, years == 1 ? " " : "s", f.rows, f.readSeconds, f.packedBytesPerRow,
                    f.heapBytesPerRow, f.rssBytesPerRow,
                    held <= RowBytesTarget ? "ok" : "TOO LARGE",
                    f.relocateMs, f.relocated ? "" : " (NOT on the record)",
                    f.relocated && f.relocateMs < RelocateTargetMs ? "ok" : "TOO SLOW");
    }
    std::printf("\nPlans (three years where run, else one):\n");
    for (const Case &c : Cases) {
        const auto found = g_figures.find(c.name);
        if (found == g_figures.end() || found->second.empty())
            continue;
        std::printf("  %s\n      %s\n", c.name, found->second.rbegin()->second.plans.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Each database is placed and connected by the benchmarks that use it.
    BenchProgram program(argc, argv, {"bench_querytab", BenchDatabase::None, true, false});
    if (!program.ok())
        return 1;

    // The benchmarks of one database run together: each opens its database when another is
    // open.
    for (int years : Databases) {
        const std::string suffix = "/" + std::to_string(years) + "y";
        for (const Case &c : Cases) {
            benchmark::RegisterBenchmark(("BM_Query/" + std::string(c.name) + suffix).c_str(),
                                         BM_Query, c, years)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(c.target ? 5 : 2);
        }
        benchmark::RegisterBenchmark(("BM_ReadToEnd/year_by_name" + suffix).c_str(),
                                     BM_ReadToEnd, years)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    const int rc = program.run([] {
        closeDatabase();
        printSummary();
    });
    return rc;
}
