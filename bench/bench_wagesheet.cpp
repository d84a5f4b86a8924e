// riridivu - piece-rate and hourly wage program
// Wage-sheet generation on the factory-size database: one month's whole sheet with every step
// (the over-production bonus included) under 0.5 s, a year as a date range under 3 s, the
// month's sheet within 3x of one plain GROUP BY of the same month's piece work, and within
// 1.3x of a floor that does the same kind of work: that GROUP BY written into a table of the
// database file and committed. A date range
// costs what it holds: a year and 93 days as ranges on the three-year database within 1.2x of
// the same on the one-year database.

#include "benchdata.h"
#include "benchfixture.h"

#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <wages/wagesheet.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double MonthTargetSeconds = 0.5;
constexpr double YearTargetSeconds = 3.0;
constexpr double TargetRatio = 3.0;
constexpr double TargetFloorRatio = 1.3;
constexpr double TargetYearsRatio = 1.2;
constexpr int RangeRuns = 5;
constexpr int Month = 3;

double secondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

/// Times of one benchmark's last run, for the summary.
struct Times
{
    double total = 0;
    double worst = 0;
    qint64 runs = 0;
    int rows = 0;

    void add(double seconds)
    {
        total += seconds;
        worst = std::max(worst, seconds);
        ++runs;
    }
    double mean() const { return runs ? total / double(runs) : 0; }
};
Times g_month;
Times g_year;
Times g_pairedSheet;
Times g_pairedGroupBy;
Times g_floorSheet;
Times g_floor;
double g_floorMedian = 0;

/// The middle of the values (the mean of the two middle ones).
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The plain aggregate the generation is compared with: the month's piece work per employee.
int plainGroupBy()
{
    QSqlQuery q(dbhouse().database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select ygbh,sum(gxdj*sl) from jjgzbak where nf= ? and yf= ? "
                             "group by ygbh"));
    q.addBindValue(BenchYear);
    q.addBindValue(Month);
    if (!q.exec())
        return -1;
    int rows = 0;
    double sum = 0;
    while (q.next()) {
        sum += q.value(1).toDouble();
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    return rows;
}

/// The floor: the month's piece work per employee written into a table of the database file
/// in a transaction of its own, committed (with the disk sync the sheet's commit pays too).
int writtenGroupBy()
{
    QSqlDatabase db = dbhouse().database();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("create table if not exists bench_floor(ygbh varchar(50), "
                               "amount real)"))
        || !db.transaction())
        return -1;
    int rows = -1;
    if (q.exec(QStringLiteral("delete from bench_floor"))
        && q.prepare(QStringLiteral("insert into bench_floor(ygbh,amount) select ygbh,"
                                    "sum(gxdj*sl) from jjgzbak where nf= ? and yf= ? "
                                    "group by ygbh"))) {
        q.addBindValue(BenchYear);
        q.addBindValue(Month);
        if (q.exec())
            rows = q.numRowsAffected();
    }
    q.finish();
    if (rows < 0 || !db.commit()) {
        db.rollback();
        return -1;
    }
    return rows;
}

bool generate(const WagePeriod &period, Times &times, benchmark::State &state)
{
    try {
        const Clock::time_point start = Clock::now();
        const WageSheetTotals totals = GenerateWageSheet(period, true);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        times.add(seconds);
        times.rows = totals.rows;
        return true;
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return false;
    }
}

void BM_MonthSheet(benchmark::State &state)
{
    g_month = Times();
    for (auto _ : state) {
        if (!generate(WagePeriod::wageMonth(BenchYear, Month), g_month, state))
            break;
    }
    state.counters["rows"] = g_month.rows;
}
BENCHMARK(BM_MonthSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_YearAsDateRange(benchmark::State &state)
{
    g_year = Times();
    const WagePeriod year = WagePeriod::dateRange(QString(), QStringLiteral("2024-01-01"),
                                                  QStringLiteral("2024-12-31"));
    for (auto _ : state) {
        if (!generate(year, g_year, state))
            break;
    }
    state.counters["rows"] = g_year.rows;
}
BENCHMARK(BM_YearAsDateRange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The month's sheet and a floor in every iteration, in alternating order, so both see the
// same cache; the iteration's time is the sheet's.
// Besides the ratio of the totals, the median of the iterations' own ratios, which a busy
// machine's stray slow iteration moves less.
double pairedWithFloor(benchmark::State &state, int (*floor)(), Times &sheet, Times &floorTimes)
{
    sheet = Times();
    floorTimes = Times();
    std::vector<double> ratios;
    bool sheetFirst = true;
    for (auto _ : state) {
        const double sheetBefore = sheet.total;
        const double floorBefore = floorTimes.total;
        const auto timeFloor = [&] {
            const Clock::time_point start = Clock::now();
            const int rows = floor();
            floorTimes.add(secondsSince(start));
            floorTimes.rows = rows;
            return rows >= 0;
        };
        if (!sheetFirst && !timeFloor()) {
            state.SkipWithError("the floor failed");
            break;
        }
        if (!generate(WagePeriod::wageMonth(BenchYear, Month), sheet, state))
            break;
        if (sheetFirst && !timeFloor()) {
            state.SkipWithError("the floor failed");
            break;
        }
        sheetFirst = !sheetFirst;
        if (floorTimes.total > floorBefore)
            ratios.push_back((sheet.total - sheetBefore) / (floorTimes.total - floorBefore));
    }
    if (floorTimes.total > 0) {
        state.counters["ratio"] = sheet.total / floorTimes.total;
        state.counters["median_ratio"] = median(ratios);
        state.counters["floor_ms"] = floorTimes.mean() * 1000;
    }
    return median(ratios);
}

void BM_MonthSheetVsGroupBy(benchmark::State &state)
{
    pairedWithFloor(state, plainGroupBy, g_pairedSheet, g_pairedGroupBy);
}
BENCHMARK(BM_MonthSheetVsGroupBy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MonthSheetVsWrittenGroupBy(benchmark::State &state)
{
    g_floorMedian = pairedWithFloor(state, writtenGroupBy, g_floorSheet, g_floor);
}
BENCHMARK(BM_MonthSheetVsWrittenGroupBy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

/// A few bands over every piece-work amount, so the bonus step has work on every row.
bool addBands(QString *error)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(QStringLiteral("delete from x_ccje"))
        || !q.exec(QStringLiteral("insert into x_ccje(je,fw1,fw2) values (50,0,2999.99),"
                               "(100,3000,5999.99),(150,6000,8999.99),(200,9000,99999)"))) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

void printPlan(const char *what, const WagePeriod &period)
{
    std::printf("  plan, %s: %s\n", what,
                qPrintable(PieceWorkQueryPlan(period).join(QStringLiteral("; "))));
}

void printSummary()
{
    std::printf("\nWage sheet on %d employees, %lld piece-work records:\n", BenchEmployees,
                static_cast<long long>(BenchPieceRows));
    if (g_month.runs) {
        std::printf("  month %d/%d, %d rows: mean %7.1f ms, worst %7.1f ms (target %.0f ms)  %s\n",
                    BenchYear, Month, g_month.rows, g_month.mean() * 1000, g_month.worst * 1000,
                    MonthTargetSeconds * 1000,
                    g_month.worst < MonthTargetSeconds ? "ok" : "TOO SLOW");
    }
    if (g_year.runs) {
        std::printf("  year as a date range, %d rows: mean %7.1f ms, worst %7.1f ms "
                    "(target %.0f ms)  %s\n",
                    g_year.rows, g_year.mean() * 1000, g_year.worst * 1000,
                    YearTargetSeconds * 1000,
                    g_year.worst < YearTargetSeconds ? "ok" : "TOO SLOW");
    }
    if (g_pairedSheet.runs && g_pairedGroupBy.total > 0) {
        const double ratio = g_pairedSheet.total / g_pairedGroupBy.total;
        std::printf("  month sheet %7.1f ms against the plain GROUP BY %7.1f ms: ratio %.2f "
                    "(target at most %.1f)  %s\n",
                    g_pairedSheet.mean() * 1000, g_pairedGroupBy.mean() * 1000, ratio,
                    TargetRatio, ratio <= TargetRatio ? "ok" : "TOO SLOW");
    }
    if (g_floorSheet.runs && g_floor.total > 0) {
        const double ratio = g_floorSheet.total / g_floor.total;
        std::printf("  month sheet %7.1f ms against the GROUP BY written and committed %7.1f ms: "
                    "ratio %.2f, median of the iterations %.2f (target at most %.1f)  %s\n",
                    g_floorSheet.mean() * 1000, g_floor.mean() * 1000, ratio, g_floorMedian,
                    TargetFloorRatio, ratio <= TargetFloorRatio ? "ok" : "TOO SLOW");
    }
    printPlan("month", WagePeriod::wageMonth(BenchYear, Month));
    printPlan("year", WagePeriod::dateRange(QString(), QStringLiteral("2024-01-01"),
                                            QStringLiteral("2024-12-31")));
    printPlan("one week", WagePeriod::dateRange(QString(), QStringLiteral("2024-03-04"),
                                                QStringLiteral("2024-03-10")));
}

/// A date range the sheet is generated for on both databases.
struct Range
{
    const char *name;
    const char *from;
    const char *to;
    double ms[2] = {0, 0}; // mean on the one-year and the three-year database
    int rows[2] = {0, 0};
};
Range g_ranges[] = {
    {"year 2024", "2024-01-01", "2024-12-31"},
    {"93 days", "2024-03-01", "2024-06-01"},
};

/// Times every range on the connected database; which is 0 (one year) or 1 (three).
bool timeRanges(int which, QString *error)
{
    try {
        for (Range &r : g_ranges) {
            const WagePeriod period = WagePeriod::dateRange(
                QString(), QString::fromLatin1(r.from), QString::fromLatin1(r.to));
            GenerateWageSheet(period, true); // warms the cache
            double total = 0;
            for (int i = 0; i < RangeRuns; ++i) {
                const Clock::time_point start = Clock::now();
                r.rows[which] = GenerateWageSheet(period, true).rows;
                total += secondsSince(start);
            }
            r.ms[which] = total / RangeRuns * 1000;
        }
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

/// The three-year database in a program folder of its own, the ranges timed on it.
bool timeRangesOnThreeYears(QString *error)
{
    bool filled = false;
    double seconds = 0;
    const QString cached = factoryDatabase(error, &filled, &seconds, 3);
    if (cached.isEmpty())
        return false;
    if (filled)
        std::printf("Filled the three-year database %s in %.1f s\n", qPrintable(cached), seconds);
    const QTemporaryDir folder;
    if (!folder.isValid() || !placeDatabase(cached, folder.path(), error, Placement::Writable))
        return false;
    const QString programFolder = ProgramFolder();
    SetProgramFolder(folder.path());
    bool ok = false;
    {
        Tdbhouse house;
        ok = house.connectTo(DatabasePath(), error) && addBands(error) && timeRanges(1, error);
    }
    SetProgramFolder(programFolder);
    return ok;
}

void printRanges()
{
    std::printf("\nDate ranges, mean of %d runs (target: three years within %.1fx of one):\n",
                RangeRuns, TargetYearsRatio);
    std::printf("  %-10s %12s %12s %8s\n", "range", "one year", "three years", "ratio");
    for (const Range &r : g_ranges) {
        const double ratio = r.ms[0] > 0 ? r.ms[1] / r.ms[0] : 0;
        std::printf("  %-10s %9.1f ms %9.1f ms %8.2f  %s (rows %d / %d)\n", r.name, r.ms[0],
                    r.ms[1], ratio, ratio <= TargetYearsRatio ? "ok" : "TOO SLOW", r.rows[0],
                    r.rows[1]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The generation writes the sheet and the bands go in, so it works on a copy: the cached
    // file must stay as generated.
    BenchProgram program(argc, argv,
                         {"bench_wagesheet", BenchDatabase::FactoryWritable, false});
    if (!program.ok())
        return 1;
    QString error;
    if (!addBands(&error))
        return program.fail(error);
    program.run(printSummary);
    if (!timeRanges(0, &error) || !timeRangesOnThreeYears(&error))
        return program.fail(error);
    printRanges();
    return 0;
}
