// riridivu - piece-rate and hourly wage program
// The process-step window and the re-pricing on the factory-size database: the window must
// open on a style of 30 steps in under 100 ms, and re-pricing one style's records for a month
// (or for a month's dates) must finish in under 1 s, through the style-and-step or the period
// index.

#include "benchdata.h"
#include "benchfixture.h"

#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <master/gxgzsgk.h>
#include <master/sgkgxcx.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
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

// printSummary judges each benchmark by its worst run, not its mean, against these targets. Month
// 6 is the month the month path sets in the dialog; the dates path uses the fixed days of June
// 2024 instead.
constexpr double WindowTargetMs = 100.0;
constexpr double RepriceTargetMs = 1000.0;
constexpr int Month = 6;

// One line of the summary. The window benchmark leaves plan empty, and printSummary counts an
// empty plan as indexed.
struct Figures
{
    double meanMs = 0;
    double worstMs = 0;
    double targetMs = 0;
    qint64 rows = 0;
    std::string plan;
};
// Keyed by the label passed to record. printSummary therefore prints in the map's key order, and a
// second run of the same benchmark replaces its entry.
std::map<std::string, Figures> g_figures;

// Set in main before any benchmark is registered; scalar, planOf and BM_Reprice all dereference
// it.
Tdbhouse *g_house = nullptr;
QString g_style;

// Binds the values by position, in list order. On a failed exec or an empty result it returns an
// invalid QVariant, which toLongLong reads as 0 and toString as an empty string.
QVariant scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(g_house->database());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

/// EXPLAIN QUERY PLAN of the re-pricing statement for the style's 30 steps.
std::string planOf(bool byDates)
{
    // Builds the same statement the dialog runs for BenchStepsPerStyle steps. Each named parameter
    // gets a value by its name: the style for hh, the year and month for nf and yf, and the June
    // bounds for rq0 and rq1. A name starting with b gets the rest of its name, so :b12 binds
    // "12"; any other name binds 0.5. globalMatch walks the text left to right, so a parameter
    // that appears twice gets two values.
    QString sql = RepriceStatement(BenchStepsPerStyle, byDates);
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QVariantList values;
    for (auto it = param.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name == QLatin1String("hh"))
            values.append(g_style);
        else if (name == QLatin1String("nf"))
            values.append(BenchYear);
        else if (name == QLatin1String("yf"))
            values.append(Month);
        else if (name == QLatin1String("rq0"))
            values.append(QStringLiteral("2024-06-01"));
        else if (name == QLatin1String("rq1"))
            values.append(QStringLiteral("2024-06-30"));
        else if (name.startsWith(QLatin1Char('b')))
            values.append(name.mid(1));
        else
            values.append(0.5);
    }
    // The same pattern turns every named parameter into "?", so the positional values collected
    // above line up one-to-one with the placeholders.
    sql.replace(param, QStringLiteral("?"));
    QSqlQuery q(g_house->database());
    q.prepare(QStringLiteral("explain query plan ") + sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return q.lastError().text().toStdString();
    std::string plan;
    while (q.next())
        plan += (plan.empty() ? "" : "; ") + q.value(3).toString().toStdString();
    return plan;
}

// Converts seconds to milliseconds. For example, 5 iterations totalling 2.5 s give a mean of 2.5 *
// 1000 / 5 = 500 ms.
void record(benchmark::State &state, const std::string &key, double total, double worst,
            double targetMs, qint64 rows, const std::string &plan = {})
{
    Figures f;
    f.meanMs = total * 1000 / double(state.iterations());
    f.worstMs = worst * 1000;
    f.targetMs = targetMs;
    f.rows = rows;
    f.plan = plan;
    g_figures[key] = f;
}

// The window as the menu opens it: built, shown, its style list and the first style's steps
// loaded, painted.
void BM_OpenStepWindow(benchmark::State &state)
{
    double total = 0;
    double worst = 0;
    int steps = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The timed span covers construction, showing, the queued events and a forced repaint, so
        // it measures a window the user could actually see.
        auto window = std::make_unique<TFormsgkgxcx>();
        window->resize(1280, 760);
        window->show();
        QCoreApplication::processEvents();
        window->repaint();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        total += s;
        worst = std::max(worst, s);
        // Re-read on every iteration; the last iteration's row count is the one reported.
        steps = window->DBGrid1->queryModel()->rowCount();
        // Closing and destroying the window happen after t was read, so the teardown stays out of
        // the measured time.
        state.PauseTiming();
        window->close();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["steps"] = steps;
    record(state, "open the step window", total, worst, WindowTargetMs, steps);
}

// "确定" of the re-pricing dialog, the question answered: the steps read, the records updated
// and committed. Between runs the style's prices move, so every run writes new values.
void BM_Reprice(benchmark::State &state, bool byDates)
{
    MessageResponder responder;
    TFormgxgzsgk dialog;
    dialog.show();
    // The dialog and its fields are set up once; every iteration presses the same button on the
    // same inputs.
    dialog.Edit3->setText(g_style);
    if (byDates) {
        dialog.rb2->click();
        dialog.Edit1->setText(QStringLiteral("2024-06-01"));
        dialog.Edit2->setText(QStringLiteral("2024-06-30"));
    } else {
        dialog.sp1->setValue(BenchYear);
        dialog.sp2->setValue(Month);
    }
    // Counted once with the same conditions as the dialog's run, to report how many records one
    // re-pricing touches.
    const qint64 rows =
        byDates ? scalar(QStringLiteral("select count(*) from jjgzbak where hh=? and rq>=? "
                                        "and rq<=?"),
                         {g_style, QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")})
                      .toLongLong()
                : scalar(QStringLiteral("select count(*) from jjgzbak where hh=? and nf=? "
                                        "and yf=?"),
                         {g_style, BenchYear, Month})
                      .toLongLong();
    double total = 0;
    double worst = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QSqlQuery bump(g_house->database());
        bump.prepare(QStringLiteral("update sgkgx set gxdj=gxdj+? where hh=?"));
        // The price steps alternate: run 1 adds 0.01 and run 2 subtracts it. Every run therefore
        // writes values that differ from the previous run's.
        bump.addBindValue(++run % 2 ? 0.01 : -0.01);
        bump.addBindValue(g_style);
        bump.exec();
        // Cleared before the click, so lastText after it can only be this run's closing message.
        responder.clear();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        dialog.spSkinButton4Click();
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        total += s;
        worst = std::max(worst, s);
        if (responder.lastText() != QStringLiteral("工资重新计算完成！"))
            state.SkipWithError(qPrintable(responder.lastText()));
    }
    state.counters["records"] = double(rows);
    // The plan is read after the runs, on the database as they left it.
    record(state, byDates ? "re-price a style, June's dates" : "re-price a style, 2024-06",
           total, worst, RepriceTargetMs, rows, planOf(byDates));
}

// Registered at run time rather than through BENCHMARK, because main must first find g_style. The
// bool argument picks the month path or the dates path.
void registerAll()
{
    benchmark::RegisterBenchmark("BM_OpenStepWindow", BM_OpenStepWindow)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("BM_Reprice/month", BM_Reprice, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_Reprice/dates", BM_Reprice, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

bool usesPeriodOrStepIndex(const std::string &plan)
{
    // A plain substring test on the plan text for either index name.
    return plan.find("jjgzbak_step") != std::string::npos
        || plan.find("jjgzbak_period") != std::string::npos;
}

void printSummary()
{
    std::printf("\nProcess steps on the factory database (style %s):\n", qPrintable(g_style));
    for (const auto &[key, f] : g_figures) {
        const bool fast = f.worstMs < f.targetMs;
        // Three outcomes: fast and indexed prints ok; fast without either index prints NOT
        // INDEXED; slow prints TOO SLOW whether indexed or not.
        const bool indexed = f.plan.empty() || usesPeriodOrStepIndex(f.plan);
        std::printf("  %-34s mean %7.1f ms  worst %7.1f ms  (target %4.0f ms)  rows %6lld  %s\n",
                    key.c_str(), f.meanMs, f.worstMs, f.targetMs, f.rows,
                    fast && indexed ? "ok" : fast ? "NOT INDEXED" : "TOO SLOW");
        if (!f.plan.empty())
            std::printf("      plan: %s\n", f.plan.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The re-pricing writes: it works on a copy, never on the cached file.
    BenchProgram program(argc, argv, {"bench_steps", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    g_house = &program.house();
    // The style the window opens on: the first of the style list.
    g_style = scalar(QStringLiteral("select hh from x_hhb order by hh limit 1")).toString();
    const qint64 steps =
        scalar(QStringLiteral("select count(*) from sgkgx where hh=?"), {g_style}).toLongLong();
    std::printf("Style %s has %lld steps\n", qPrintable(g_style), steps);

    registerAll();
    return program.run(printSummary);
}
