// riridivu - piece-rate and hourly wage program
// The piece-work import and the check summary on the factory database: a 10,000-row import
// under 2 s and its undo under 1 s; the month summary (about 30,000 rows) with its first screen
// under 0.5 s and the per-day list of a month (about 200,000 rows) under 1 s; a year as a date
// range under 5 s; each summary within 1.3 times a plain GROUP BY of the same records, timed
// beside it in the same run; the whole factory's month check list laid out with its first preview page under
// 3 s, and one department's (about 3,750 rows) to a PDF file under 10 s.

#include "benchdata.h"
#include "benchfixture.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <entry/drgz.h>
#include <entry/mthzcx.h>
#include <reporting/reportpreview.h>
#include <reporting/reportrender.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ImportRows = 10000;
constexpr int Month = 3;

struct Figure
{
    double targetMs = 0;
    double worstMs = 0;
    double meanMs = 0;
    int runs = 0;
    QString detail;
    std::string plan;
};
// In the order the benchmarks run.
std::vector<std::pair<std::string, Figure>> g_figures;

Figure &figure(const char *name, double targetMs)
{
    for (auto &[n, f] : g_figures) {
        if (n == name)
            return f;
    }
    Figure f;
    f.targetMs = targetMs;
    g_figures.emplace_back(name, f);
    return g_figures.back().second;
}

void record(benchmark::State &state, Figure &f, double ms)
{
    state.SetIterationTime(ms / 1000.0);
    f.meanMs = (f.meanMs * f.runs + ms) / (f.runs + 1);
    ++f.runs;
    f.worstMs = std::max(f.worstMs, ms);
}

Tdbhouse *g_house = nullptr;
QString g_folder;
QString g_sheet;
QString g_department;
std::unique_ptr<MessageResponder> g_messages;
std::unique_ptr<TFormmthzcx> g_window;

SharedQuery &shared(const char *name)
{
    return g_house->query(QString::fromLatin1(name));
}

template<typename T>
T *child(const char *name)
{
    T *w = g_window->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        std::fprintf(stderr, "bench_checksummary: no %s in the window\n", name);
    return w;
}

std::string planOf(SharedQuery &q)
{
    return BenchQueryPlan(q.sql(), &q);
}

/// A sheet of 10,000 piece-work records of the factory's employees and styles' steps.
bool writeSheet(QString *error)
{
    QStringList employees;
    QList<QPair<QString, QString>> steps;
    {
        QSqlQuery q(g_house->database());
        q.exec(QStringLiteral("select ygbh from ryk order by iid"));
        while (q.next())
            employees << q.value(0).toString();
        q.exec(QStringLiteral("select hh,gxbh from sgkgx order by iid"));
        while (q.next())
            steps.append({q.value(0).toString(), q.value(1).toString()});
    }
    if (employees.isEmpty() || steps.isEmpty()) {
        *error = QStringLiteral("the factory database has no employees or steps");
        return false;
    }
    g_sheet = QDir(g_folder).filePath(QStringLiteral("piecework.xls"));
    std::unique_ptr<XlsFile> xls = XlsCreate(g_sheet, error);
    if (!xls)
        return false;
    const QStringList titles =
        QStringLiteral("工资年份 工资月份 日期 员工编号 型号/款式 工序编号 数量").split(QLatin1Char(' '));
    for (int c = 0; c < titles.size(); ++c)
        XlsWriteLabel(*xls, 0, c, titles.at(c));
    for (int r = 1; r <= ImportRows; ++r) {
        const auto &step = steps.at((r * 7) % steps.size());
        XlsWriteNumber(*xls, r, 0, BenchYear);
        XlsWriteNumber(*xls, r, 1, 12);
        XlsWriteLabel(*xls, r, 2, QStringLiteral("%1-12-%2").arg(BenchYear).arg(1 + r % 28, 2, 10,
                                                                                 QLatin1Char('0')));
        XlsWriteLabel(*xls, r, 3, employees.at(r % employees.size()));
        XlsWriteLabel(*xls, r, 4, step.first);
        XlsWriteLabel(*xls, r, 5, step.second);
        XlsWriteNumber(*xls, r, 6, 10 + r % 290);
    }
    return XlsClose(*xls, error);
}

QString today()
{
    return Today().toString(QStringLiteral("yyyy-MM-dd"));
}

bool importSheet(benchmark::State &state)
{
    PieceWorkImportCounts counts;
    QString error;
    if (!ImportPieceWork(g_sheet, counts, &error) || counts.added != ImportRows) {
        state.SkipWithError(
            qPrintable(QStringLiteral("import: %1 (%2 added)").arg(error).arg(counts.added)));
        return false;
    }
    return true;
}

bool undoImport(benchmark::State &state)
{
    const int deleted = UndoPieceWorkImport(today());
    if (deleted != ImportRows) {
        state.SkipWithError(qPrintable(QStringLiteral("undo deleted %1").arg(deleted)));
        return false;
    }
    return true;
}

// "导入计件工资" on the sheet, without the window; the undo after it is not timed.
void BM_Import(benchmark::State &state)
{
    Figure &f = figure("import of 10,000 rows", 2000);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!importSheet(state))
            return;
        record(state, f, t.nsecsElapsed() / 1e6);
        if (!undoImport(state))
            return;
    }
}

// "删除导入计件工资" of today's 10,000 records among 2.5 million; the import is not timed.
void BM_Undo(benchmark::State &state)
{
    Figure &f = figure("undo of that import", 1000);
    for (auto _ : state) {
        if (!importSheet(state))
            return;
        QElapsedTimer t;
        t.start();
        if (!undoImport(state))
            return;
        record(state, f, t.nsecsElapsed() / 1e6);
    }
}

/// Sets the window's fields as a clerk types them.
void fillFields(bool dateRange, const QString &department)
{
    (dateRange ? child<QRadioButton>("rb2") : child<QRadioButton>("rb1"))->click();
    child<QSpinBox>("SpinEdit1")->setValue(BenchYear);
    child<QSpinBox>("SpinEdit2")->setValue(Month);
    child<QLineEdit>("Edit1")->clear();
    child<QComboBox>("ComboBox1")->setEditText(department);
    child<QLineEdit>("Edit2")->clear();
    child<QLineEdit>("Edit3")->clear();
    child<QLineEdit>("Edit10")->setText(QStringLiteral("%1-01-01").arg(BenchYear));
    child<QLineEdit>("Edit11")->setText(QStringLiteral("%1-12-31").arg(BenchYear));
}

/// "查询" and the grid's first screen painted.
double queryAndPaint(const char *grid)
{
    TDbGrid *g = child<TDbGrid>(grid);
    QElapsedTimer t;
    t.start();
    child<QPushButton>("spSkinButton9")->click();
    g->viewport()->repaint();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

void checkMessages(benchmark::State &state)
{
    if (g_messages->count() > 0) {
        state.SkipWithError(qPrintable(QStringLiteral("message: ") + g_messages->lastText()));
        g_messages->clear();
    }
}

QString rowsOf(SharedQuery &q)
{
    return QStringLiteral("%1 rows, %2 fetched").arg(q.recordCount()).arg(q.fetchedCount());
}

/// The floor of a summary: a plain GROUP BY of the same records, stepped to its end through
/// SQLite itself (no row is copied out).
double plainGroupBy(bool dateRange)
{
    const QByteArray sql = dateRange
        ? QByteArray("select ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj,sum(sl),sum(gxdj*sl) from jjgzbak "
                     "where rq>=?1 and rq<=?2 group by ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj")
        : QByteArray("select nf,yf,ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj,sum(sl),sum(gxdj*sl) "
                     "from jjgzbak where nf=?1 and yf=?2 "
                     "group by nf,yf,ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(g_house->handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    if (dateRange) {
        const QByteArray from = QStringLiteral("%1-01-01").arg(BenchYear).toUtf8();
        const QByteArray to = QStringLiteral("%1-12-31").arg(BenchYear).toUtf8();
        sqlite3_bind_text(stmt, 1, from.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, to.constData(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int(stmt, 1, BenchYear);
        sqlite3_bind_int(stmt, 2, Month);
    }
    QElapsedTimer t;
    t.start();
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++rows;
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_finalize(stmt);
    return rows > 0 ? ms : -1;
}

// "查询" for a month of the whole factory, or by date range for the whole year, to its first
// screen painted; each run also times a plain GROUP BY of the same records beside it, in
// alternating order.
void BM_Summary(benchmark::State &state, bool dateRange)
{
    Figure &f = dateRange ? figure("a year as a date range, first screen", 5000)
                          : figure("month summary, first screen", 500);
    fillFields(dateRange, QString());
    double floorMs = 0;
    int run = 0;
    for (auto _ : state) {
        double ms = 0;
        double plain = 0;
        if (run++ % 2 == 0) {
            ms = queryAndPaint(dateRange ? "DBGrid2" : "DBGrid1");
            plain = plainGroupBy(dateRange);
        } else {
            plain = plainGroupBy(dateRange);
            ms = queryAndPaint(dateRange ? "DBGrid2" : "DBGrid1");
        }
        checkMessages(state);
        if (plain < 0) {
            state.SkipWithError("the plain GROUP BY found no record");
            return;
        }
        floorMs += plain;
        record(state, f, ms);
    }
    SharedQuery &q = shared(dateRange ? "qmthzcx2" : "qmthzcx");
    f.plan = planOf(q);
    floorMs /= f.runs;
    f.detail = QStringLiteral("%1; plain GROUP BY of the same records %2 ms, ratio %3 (goal at "
                              "most 1.3) %4")
                   .arg(rowsOf(q))
                   .arg(floorMs, 0, 'f', 1)
                   .arg(f.meanMs / floorMs, 0, 'f', 2)
                   .arg(f.meanMs / floorMs <= 1.3 ? QStringLiteral("ok")
                                                  : QStringLiteral("TOO SLOW"));
    child<QRadioButton>("rb1")->click();
}

// The per-day list's query of a month in its grid, as "员工每天工资明细表" opens it before the
// printout.
void BM_DailyList(benchmark::State &state)
{
    Figure &f = figure("per-day list of a month, first screen", 1000);
    fillFields(false, QString());
    TDbGrid *g1 = child<TDbGrid>("DBGrid1");
    TDbGrid *g3 = child<TDbGrid>("DBGrid3");
    g1->hide();
    g3->show();
    SharedQuery &q = shared("qmthzcx3");
    CheckFilter filter;
    filter.year = BenchYear;
    filter.month = Month;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        BuildDailyList(q, filter);
        g3->openQuery();
        g3->viewport()->repaint();
        QCoreApplication::processEvents();
        record(state, f, t.nsecsElapsed() / 1e6);
        checkMessages(state);
    }
    f.plan = planOf(q);
    f.detail = rowsOf(q);
    q.close();
    g3->hide();
    g1->show();
}

/// "打印工资核对表", after "查询" when query is set, until onPreview has done its part with the
/// preview (it stands for the preview's modal loop and says whether it succeeded). The
/// milliseconds it took, or -1 when onPreview failed or was not reached.
double print(benchmark::State &state, bool query,
             const std::function<bool(TReportPreview &)> &onPreview)
{
    bool done = false;
    SetReportPreviewHookForTest([&](TReportPreview &preview) { done = onPreview(preview); });
    QElapsedTimer t;
    t.start();
    if (query)
        child<QPushButton>("spSkinButton9")->click();
    child<QPushButton>("spSkinButton3")->click();
    const double ms = t.nsecsElapsed() / 1e6;
    SetReportPreviewHookForTest({});
    checkMessages(state);
    return done ? ms : -1;
}

// "打印工资核对表" after "查询" of a month of the whole factory: the layout of every page and
// the first page painted in the preview. The query is not timed.
void BM_CheckListPreview(benchmark::State &state)
{
    Figure &f = figure("factory check list, first preview page", 3000);
    fillFields(false, QString());
    child<QPushButton>("spSkinButton9")->click();
    int pages = 0;
    for (auto _ : state) {
        const double ms = print(state, false, [&](TReportPreview &preview) {
            preview.show();
            pages = preview.document().pageCount();
            auto *page = preview.findChild<QWidget *>(QStringLiteral("ReportPageView"));
            return page && !page->grab().isNull();
        });
        if (ms < 0) {
            state.SkipWithError("the preview drew no page");
            return;
        }
        record(state, f, ms);
    }
    f.detail = QStringLiteral("%1 pages").arg(pages);
}

// "查询" of one department's month and "打印工资核对表" to a PDF file from the preview.
void BM_DepartmentPdf(benchmark::State &state)
{
    Figure &f = figure("department check list to PDF", 10000);
    fillFields(false, g_department);
    const QString path = QDir(g_folder).filePath(QStringLiteral("checklist.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QFile::remove(path);
        const double ms = print(state, true, [&](TReportPreview &preview) {
            pages = preview.document().pageCount();
            return preview.exportPdfTo(path);
        });
        if (ms < 0) {
            state.SkipWithError("no PDF written");
            return;
        }
        record(state, f, ms);
    }
    SharedQuery &q = shared("qmthzcx");
    f.plan = planOf(q);
    f.detail = QStringLiteral("%1 (%2), %3 pages, %4 KB")
                   .arg(rowsOf(q), g_department)
                   .arg(pages)
                   .arg(QFileInfo(path).size() / 1024);
    fillFields(false, QString());
}

void printSummary()
{
    std::printf("\nPiece-work import and check summary (worst of the runs against the target):\n");
    for (const auto &[name, f] : g_figures) {
        std::printf("  %-40s slowest %8.1f ms  mean %8.1f ms  (target under %5.0f ms)  %s\n",
                    name.c_str(), f.worstMs, f.meanMs, f.targetMs,
                    f.runs > 0 && f.worstMs < f.targetMs ? "ok" : "TOO SLOW");
        if (!f.detail.isEmpty())
            std::printf("      %s\n", qPrintable(f.detail));
        if (!f.plan.empty())
            std::printf("      plan: %s\n", f.plan.c_str());
    }
}

void registerBenchmark(const char *name, void (*fn)(benchmark::State &), int iterations)
{
    benchmark::RegisterBenchmark(name, fn)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations);
}

} // namespace

int main(int argc, char **argv)
{
    // The import writes: a copy of the factory database of its own.
    BenchProgram program(argc, argv,
                         {"bench_checksummary", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    g_house = &program.house();
    g_folder = program.folder();
    QString error;
    if (!writeSheet(&error))
        return program.fail(error);
    {
        QSqlQuery q(g_house->database());
        q.exec(QStringLiteral("select bmmc from ryk order by iid limit 1 offset 200"));
        if (q.next())
            g_department = q.value(0).toString();
    }
    g_messages = std::make_unique<MessageResponder>();
    g_window = std::make_unique<TFormmthzcx>(nullptr);
    g_window->resize(1250, 760);
    g_window->show();
    QCoreApplication::processEvents();

    registerBenchmark("BM_Import", BM_Import, 3);
    registerBenchmark("BM_Undo", BM_Undo, 3);
    registerBenchmark("BM_MonthSummary", [](benchmark::State &s) { BM_Summary(s, false); }, 6);
    registerBenchmark("BM_DailyList", BM_DailyList, 5);
    registerBenchmark("BM_YearRange", [](benchmark::State &s) { BM_Summary(s, true); }, 4);
    registerBenchmark("BM_CheckListPreview", BM_CheckListPreview, 3);
    registerBenchmark("BM_DepartmentPdf", BM_DepartmentPdf, 2);
    const int rc = program.run(printSummary);
    g_window.reset();
    g_messages.reset();
    return rc;
}
