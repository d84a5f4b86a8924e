// riridivu - piece-rate and hourly wage program
// The grid export of 65,000 piece-work records of the factory-size database to an .xls file,
// with the columns of the saved-record grid.

#include "benchdata.h"
#include "benchfixture.h"

#include <common/gridcolumn.h>
#include <common/gridexport.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetSeconds = 3.0;
constexpr int ExportRows = 65000;

/// The run's connection, the grid's columns and the totals for the summary.
struct Setup
{
    Tdbhouse *house = nullptr;
    QString outFolder;
    QList<GridColumn> columns;
    double seconds = 0;
    double worst = 0;
    qint64 runs = 0;
    qint64 fileBytes = 0;
};
Setup g_setup;

GridColumn column(const char *field, const char *title)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    return c;
}

// The row-number column first, as the program's grids have it, then the record's fields.
QList<GridColumn> pieceColumns()
{
    return {column("", "序号"),        column("ygbh", "员工编号"), column("ygxm", "员工姓名"),
            column("bmmc", "部门"),    column("hh", "款号"),       column("gxbh", "工序编号"),
            column("gxmc", "工序名称"), column("dw", "单位"),      column("gxdj", "单价"),
            column("sl", "数量"),      column("je", "金额"),       column("nf", "年份"),
            column("yf", "月份"),      column("rq", "日期"),       column("czy", "操作员"),
            column("djh", "单据号"),   column("bzsm", "备注")};
}

// Each iteration opens the grid's query as a window does (the first rows fetched) and times
// the export from there: the rest of the fetch, the conversions and the file.
void BM_ExportGridToXls(benchmark::State &state)
{
    SharedQuery query(g_setup.house, QStringLiteral("bench_export"));
    query.setSql(QStringLiteral("select * from jjgzbak where iid <= :last order by iid"));
    query.setInt(QStringLiteral("last"), ExportRows);
    const QString path = g_setup.outFolder + QStringLiteral("/export.xls");
    g_setup.columns = pieceColumns();
    g_setup.seconds = g_setup.worst = 0;
    g_setup.runs = 0;
    for (auto _ : state) {
        query.open();
        if (query.recordCount() != ExportRows) {
            state.SkipWithError("the factory database has too few piece-work rows");
            break;
        }
        QString error;
        const Clock::time_point start = Clock::now();
        const bool ok = WriteGridXls(path, query, g_setup.columns, true, &error);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        query.close();
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.SetIterationTime(seconds);
        g_setup.seconds += seconds;
        g_setup.worst = std::max(g_setup.worst, seconds);
        ++g_setup.runs;
        g_setup.fileBytes = QFileInfo(path).size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * ExportRows);
    state.counters["file_MB"] = g_setup.fileBytes / 1e6;
    state.counters["max_ms"] = g_setup.worst * 1000;
}

BENCHMARK(BM_ExportGridToXls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void printSummary()
{
    if (g_setup.runs == 0)
        return;
    const double mean = g_setup.seconds / g_setup.runs;
    std::printf("\nExport of %d records x %lld columns to .xls (target under %.1f s):\n",
                ExportRows, static_cast<long long>(g_setup.columns.size() - 1), TargetSeconds);
    std::printf("  mean %8.1f ms, slowest %8.1f ms, file %.1f MB  %s\n", mean * 1000,
                g_setup.worst * 1000, g_setup.fileBytes / 1e6,
                g_setup.worst < TargetSeconds ? "ok" : "TOO SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    // The export runs in the program's widget application; its repaint calls need one.
    BenchProgram program(argc, argv, {"bench_export", BenchDatabase::Factory});
    if (!program.ok())
        return 1;
    g_setup.house = &program.house();
    g_setup.outFolder = program.folder();
    return program.run(printSummary);
}
