// riridivu - piece-rate and hourly wage program
// The extended grid on a 200,000-row result: the first screen and a title-click sort must each
// show in under a second, without the result being read into memory.

#include "benchfixture.h"

#include <common/dbgrid.h>
#include <common/querymodel.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/sharedquery.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// The fill's recursive counter runs i from 0 through Rows - 1, because main substitutes Rows - 1
// (199999) for %1 and the counter stops once i reaches it. That gives exactly Rows rows.
constexpr int Rows = 200000;
// printSummary marks a figure "ok" only when its mean seconds per iteration is below this value.
constexpr double TargetSeconds = 1.0;

// 1,000 employees with Chinese names, 300 styles, 8 steps, a year of dates; one transaction.
const char *const FillSql = R"(
with recursive n(i) as (select 0 union all select i + 1 from n where i < %1)
insert into jjgzbak(ygbh, ygxm, pyzjh, hh, gxbh, gxmc, gxdj, sl, je, nf, yf, rq, bmmc, czy,
                    dw, djh, bzsm, drrq)
select printf('%04d', i % 1000),
       substr('张王李赵刘陈杨黄周吴徐孙马朱胡郭何高林罗', i % 20 + 1, 1)
           || substr('伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平', (i % 1000) / 20 % 20 + 1, 1)
           || substr('华英刚兰', (i % 1000) / 400 + 1, 1),
       'py' || (i % 1000),
       '款式' || (i % 300),
       printf('%02d', i % 40),
       substr('裁剪缝纫包装熨烫锁边钉扣质检打包', (i % 8) * 2 + 1, 2),
       (i % 97) * 0.01 + 0.05, i % 50 + 1, ((i % 97) * 0.01 + 0.05) * (i % 50 + 1),
       2024, i % 12 + 1, date('2024-01-01', '+' || (i % 360) || ' days'),
       '车间' || (i % 6), 'admin', '件', 'D' || (i / 8), '',
       date('2024-01-01', '+' || (i % 360) || ' days')
from n
)";

// The saved-record query of the entry windows, unfiltered: every row of the year.
const char *const ListSql =
    "select * from jjgzbak where (ygxm like :ygxm or pyzjh like :pyzjh )";

// Each Figures is one summary line: the mean seconds per iteration, how many rows the shared query
// held after the last iteration, and SQLite's plan for the statement then open.
struct Figures
{
    double seconds = 0;
    int fetched = 0;
    std::string plan;
};
// The map is keyed by label, so the summary prints the labels in byte order. For example, "(ygxm
// collate nocase, SQL alone)" comes before "first screen, ..." because '(' sorts below the
// letters.
std::map<std::string, Figures> g_figures;

// main sets this before any benchmark is registered, and every query helper dereferences it.
Tdbhouse *g_house = nullptr;
// The grid is held by pointer so main can destroy it explicitly after the run, while program is
// still in scope.
std::unique_ptr<TDbGrid> g_grid;

// This is the same query object that main binds to the grid, so reopening it here changes what the
// grid shows.
SharedQuery &listQuery()
{
    return g_house->query(QStringLiteral("qsgcx"));
}

// Both like parameters are bound to "%", so no row is filtered out and all Rows rows qualify. Each
// order string passed in begins with a space and carries its own "order by".
void openList(const QString &order)
{
    SharedQuery &q = listQuery();
    q.close();
    q.clearSql();
    q.addSql(QString::fromLatin1(ListSql));
    q.addSql(order);
    q.setText(QStringLiteral("ygxm"), QStringLiteral("%"));
    q.setText(QStringLiteral("pyzjh"), QStringLiteral("%"));
    q.open();
}

// Painting the viewport asks the model for every visible cell: the screen the user sees.
void paintNow()
{
    // repaint() paints at once rather than queuing an update, so the timing includes the model
    // reads for every visible cell.
    g_grid->viewport()->repaint();
    QCoreApplication::processEvents();
}

// The two positional "%" bindings fill the two ? placeholders that openedSql puts in place of the
// named parameters. Column 3 of each EXPLAIN QUERY PLAN row is its detail text, and the rows are
// joined with "; ". On failure the error text becomes the plan shown in the summary.
std::string planOf(const QString &sql)
{
    QSqlQuery q(g_house->database());
    q.prepare(QStringLiteral("explain query plan ") + sql);
    q.addBindValue(QStringLiteral("%"));
    q.addBindValue(QStringLiteral("%"));
    if (!q.exec())
        return q.lastError().text().toStdString();
    std::string plan;
    while (q.next())
        plan += (plan.empty() ? "" : "; ") + q.value(3).toString().toStdString();
    return plan;
}

// When a sort order is set, the listing text is wrapped in an outer select ordered by it, so the
// plan covers the sorted statement.
QString openedSql(const SharedQuery &q)
{
    QString text = q.sql();
    text.replace(QStringLiteral(":ygxm"), QStringLiteral("?"));
    text.replace(QStringLiteral(":pyzjh"), QStringLiteral("?"));
    return q.sortOrder().isEmpty()
        ? text
        : QStringLiteral("select * from (\n%1\n) order by %2").arg(text, q.sortOrder());
}

// The mean is total / iterations; for example, 5 iterations totalling 0.4 s give 0.08 s. The
// fetched and model row counts reflect the last iteration only.
void record(benchmark::State &state, const std::string &key, double total)
{
    SharedQuery &q = listQuery();
    Figures f;
    f.seconds = total / double(state.iterations());
    f.fetched = q.fetchedCount();
    f.plan = planOf(openedSql(q));
    g_figures[key] = f;
    state.counters["fetched_rows"] = f.fetched;
    state.counters["model_rows"] = g_grid->queryModel()->rowCount();
}

// The window opens its list and the grid shows it: SQL, the first batch of rows, the paint.
void BM_FirstScreen(benchmark::State &state, const char *order)
{
    // Each iteration times the whole path: opening the SQL, refreshing the grid, and painting.
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        openList(QString::fromLatin1(order));
        g_grid->refresh();
        paintNow();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    record(state, std::string("first screen, ") + order, total);
}

// A title click: the query runs again ordered by the column and the grid shows its top.
void BM_TitleSort(benchmark::State &state, const char *field, bool descending)
{
    double total = 0;
    for (auto _ : state) {
        // Restoring entry order happens before the timer starts, so each sort begins from the same
        // unsorted screen. Only the sortBy call and the repaint are measured.
        state.PauseTiming();
        openList(QStringLiteral(" order by iid "));
        g_grid->refresh();
        paintNow();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        g_grid->sortBy(QString::fromLatin1(field),
                       descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        paintNow();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    // The label reads, for example, "sort by hh desc".
    record(state, std::string("sort by ") + field + (descending ? " desc" : ""), total);
}

// For comparison: the same sort of the same rows in SQLite's case-blind order.
void BM_NocaseSort(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(g_house->database());
        // The query is forward-only and stops after 256 rows, and that count is what the summary
        // records as fetched.
        q.setForwardOnly(true);
        // The named parameters are swapped for ? the same way openedSql does, then bound
        // positionally.
        q.prepare(QStringLiteral("select * from (%1) order by ygxm collate nocase, iid")
                      .arg(QString::fromLatin1(ListSql)
                               .replace(QStringLiteral(":ygxm"), QStringLiteral("?"))
                               .replace(QStringLiteral(":pyzjh"), QStringLiteral("?"))));
        q.addBindValue(QStringLiteral("%"));
        q.addBindValue(QStringLiteral("%"));
        q.exec();
        for (int i = 0; i < 256 && q.next(); ++i) {
        }
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    // No plan is recorded, so the summary prints no plan line for this entry.
    g_figures["(ygxm collate nocase, SQL alone)"] = {total / double(state.iterations()), 256,
                                                     ""};
}

void BM_FooterSums(benchmark::State &state)
{
    // The list is opened and shown once, outside the timing. Each iteration then times only the
    // footer recomputation for the Count and Sum footers that main sets.
    openList(QStringLiteral(" order by iid "));
    g_grid->refresh();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        g_grid->refreshFooter();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    g_figures["footer sums"] = {total / double(state.iterations()), listQuery().fetchedCount(),
                                ""};
}

void registerAll()
{
    // Both lambdas forward their extra arguments to the benchmark function and use manual time in
    // milliseconds over 5 iterations.
    auto first = [](const char *name, const char *order) {
        benchmark::RegisterBenchmark(name, BM_FirstScreen, order)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    };
    first("BM_FirstScreen/entry_order", " order by iid ");
    // iid breaks ties between equal names, which keeps the order deterministic.
    first("BM_FirstScreen/by_name", " order by ygxm,iid ");
    auto sort = [](const char *name, const char *field, bool descending) {
        benchmark::RegisterBenchmark(name, BM_TitleSort, field, descending)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    };
    sort("BM_TitleSort/ygxm_pinyin", "ygxm", false);
    sort("BM_TitleSort/hh_pinyin_desc", "hh", true);
    sort("BM_TitleSort/gxmc_pinyin", "gxmc", false);
    sort("BM_TitleSort/rq_indexed", "rq", false);
    sort("BM_TitleSort/rq_indexed_desc", "rq", true);
    sort("BM_TitleSort/gxdj_number", "gxdj", false);
    benchmark::RegisterBenchmark("BM_NocaseSort/ygxm", BM_NocaseSort)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_FooterSums/gxdj_sl_count", BM_FooterSums)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

void printSummary()
{
    std::printf("\nGrid on %d rows (target: each step under %.0f ms, few rows fetched):\n", Rows,
                TargetSeconds * 1000);
    // Figures for benchmarks that were filtered out of the run never appear in the summary,
    // because they were never recorded.
    for (const auto &[key, f] : g_figures) {
        std::printf("  %-34s %8.1f ms  fetched %6d  %s\n", key.c_str(), f.seconds * 1000,
                    f.fetched, f.seconds < TargetSeconds ? "ok" : "TOO SLOW");
        if (!f.plan.empty())
            std::printf("      plan: %s\n", f.plan.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The run starts from a fresh database, and the fill below supplies all of its rows.
    BenchProgram program(argc, argv, {"bench_grid", BenchDatabase::Fresh});
    if (!program.ok())
        return 1;
    g_house = &program.house();
    QElapsedTimer fill;
    fill.start();
    {
        // All Rows inserts run as one statement inside one transaction. On failure main returns
        // before commit.
        Transaction tx(*g_house);
        QSqlQuery q(g_house->database());
        if (!q.exec(QString::fromUtf8(FillSql).arg(Rows - 1)))
            return program.fail(q.lastError().text());
        tx.commit();
    }
    std::printf("Filled %d jjgzbak rows in %.1f s\n", Rows, fill.nsecsElapsed() / 1e9);

    // The query tab's grid: 18 columns, row numbers, title sort, a footer.
    g_grid = std::make_unique<TDbGrid>();
    // The widget's size determines how many rows are visible, and so how many cells each paint
    // asks the model for.
    g_grid->resize(1200, 700);
    g_grid->setOptions(GridOption::RowNumbers | GridOption::TitleSort | GridOption::Find);
    const char *const cols[][2] = {
        {"hh", "型号/名称"}, {"djh", "单号/订单号"}, {"ygbh", "员工编号"}, {"ygxm", "员工姓名"},
        {"bmmc", "部门"}, {"gxbh", "工序编号"}, {"gxmc", "工序名称"}, {"dw", "单位"},
        {"gxdj", "工序单价"}, {"sl", "数量"}, {"je2", "金额"}, {"rq", "日期"},
        {"bzsm", "备注"}, {"czy", "操作员"}, {"nf", "工资年份"}, {"yf", "月份"},
    };
    // The empty field marks the row-number column, which is placed first.
    g_grid->addColumn(QString(), QStringLiteral("序号"), 50);
    for (const auto &c : cols)
        g_grid->addColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), 70);
    // These footers are what BM_FooterSums recomputes.
    g_grid->column(QStringLiteral("hh"))->footer = FooterKind::Count;
    g_grid->column(QStringLiteral("gxdj"))->footer = FooterKind::Sum;
    g_grid->column(QStringLiteral("sl"))->footer = FooterKind::Sum;
    // Binding the grid to the shared query makes each openList call change what the grid shows.
    g_grid->setQuery(&listQuery());
    g_grid->show();
    // Processing events lets the shown grid finish its layout before the first timed paint.
    QCoreApplication::processEvents();

    // Registration comes after the fill and grid setup, because the benchmarks rely on both.
    registerAll();
    const int rc = program.run(printSummary);
    // The grid is destroyed here, before program goes out of scope.
    g_grid.reset();
    return rc;
}
