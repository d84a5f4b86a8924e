// riridivu - piece-rate and hourly wage program
// The saved-record query tab of the entry windows on the factory database: "查询" for a month
// of about 200,000 records must show the first screen with count and total in under a second,
// for every sort option. A year, by the options an index can serve and by those it cannot, is
// measured for comparison.

#include "benchdata.h"
#include "benchfixture.h"

#include <common/dbgrid.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <entry/sgcxtab.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QRegularExpression>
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

constexpr double TargetMs = 1000.0;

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
    {"BM_Query/month_by_name", "2024", "03", "", 1, true},
    {"BM_Query/month_by_style", "2024", "03", "", 2, true},
    {"BM_Query/month_by_date", "2024", "03", "", 3, true},
    {"BM_Query/month_by_entry", "2024", "03", "", 4, true},
    {"BM_Query/month_employee_prefix", "2024", "03", "z", 1, true},
    {"BM_Query/year_by_entry", "2024", "", "", 4, false},
    {"BM_Query/year_by_name", "2024", "", "", 1, false},
    {"BM_Query/everything_by_date", "", "", "", 3, false},
    // One style per sheet: the name matches anywhere, which no index serves.
    {"BM_Query/mode2_month_by_name", "2024", "03", "", 1, true, 2},
    {"BM_Query/mode2_month_name_inside", "2024", "03", "z", 1, true, 2},
    {"BM_Query/mode2_month_by_style", "2024", "03", "", 2, true, 2},
    // One style's steps.
    {"BM_Query/mode3_month_by_name", "2024", "03", "", 1, true, 3},
    {"BM_Query/mode3_month_by_style", "2024", "03", "", 2, true, 3},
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
std::map<std::string, Figures> g_figures;

Tdbhouse *g_house = nullptr;
std::unique_ptr<QWidget> g_window;
TSavedRecordTab *g_tabs[4] = {};

/// The query plan of a statement built around the list's SQL, with the list's parameters.
std::string planOf(const QString &statement)
{
    SharedQuery &q = g_house->query(QStringLiteral("qsgcx"));
    QSqlQuery plan(g_house->database());
    if (!plan.prepare(QStringLiteral("explain query plan ") + statement))
        return plan.lastError().text().toStdString();
    static const QRegularExpression param(QStringLiteral(":(\\w+)"));
    auto it = param.globalMatch(statement);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        plan.bindValue(QLatin1Char(':') + name, q.param(name));
    }
    if (!plan.exec())
        return plan.lastError().text().toStdString();
    std::string text;
    while (plan.next())
        text += (text.empty() ? "" : "; ") + plan.value(3).toString().toStdString();
    return text;
}

void BM_Query(benchmark::State &state, const Case &c)
{
    TSavedRecordTab *g_tab = g_tabs[c.mode];
    g_window->findChild<QStackedWidget *>()->setCurrentWidget(g_tab);
    g_tab->Edit6->setText(QString::fromUtf8(c.employee));
    g_tab->Edit7->setText(QString::fromLatin1(c.year));
    g_tab->ComboBox3->setEditText(QString::fromLatin1(c.month));
    QRadioButton *sorts[] = {g_tab->rbb1, g_tab->rbb2, g_tab->rbb3, g_tab->rbb4};
    sorts[c.sort - 1]->setChecked(true);

    Figures f;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        g_tab->spSkinButton6->click();
        // The user sees the answer once the grid has painted its first screen.
        g_tab->DBGrid2->viewport()->repaint();
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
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
        + planOf(QStringLiteral("select sum(gxdj*sl) from (\n%1\n)")
                     .arg(list.left(list.lastIndexOf(QStringLiteral(" order by ")))));
    state.counters["records"] = f.count.toDouble();
    state.counters["fetched"] = f.fetched;
    g_figures[c.name] = f;
}

void registerAll()
{
    for (const Case &c : Cases) {
        benchmark::RegisterBenchmark(c.name, BM_Query, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(c.target ? 5 : 2);
    }
}

void printSummary()
{
    std::printf("\nSaved-record query tab (target: a month under %.0f ms, first screen with "
                "count and total):\n",
                TargetMs);
    for (const Case &c : Cases) {
        const auto found = g_figures.find(c.name);
        if (found == g_figures.end())
            continue;
        const Figures &f = found->second;
        const char *verdict = !c.target ? "(no target)"
            : f.worstMs < TargetMs      ? "ok"
                                        : "TOO SLOW";
        std::printf("  %-34s mean %7.1f ms  slowest %7.1f ms  records %8s  total %s  "
                    "fetched %d  %s\n",
                    c.name, f.meanMs, f.worstMs, qPrintable(f.count), qPrintable(f.total),
                    f.fetched, verdict);
        std::printf("      %s\n", f.plans.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The tab only reads: the cached file itself serves.
    BenchProgram program(argc, argv, {"bench_querytab", BenchDatabase::Factory});
    if (!program.ok())
        return 1;
    g_house = &program.house();

    g_window = std::make_unique<QWidget>();
    auto *pages = new QStackedWidget(g_window.get());
    for (int mode = 1; mode <= 3; ++mode) {
        g_tabs[mode] = new TSavedRecordTab(mode);
        pages->addWidget(g_tabs[mode]);
    }
    pages->resize(1250, 700);
    g_window->resize(1250, 700);
    g_window->show();
    for (int mode = 1; mode <= 3; ++mode)
        g_tabs[mode]->FormShow();
    QCoreApplication::processEvents();

    registerAll();
    const int rc = program.run(printSummary);
    g_window.reset();
    return rc;
}
