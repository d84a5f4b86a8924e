// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

// The factory-size database the benchmarks run on: 1,000 employees in eight departments, forty
// styles of thirty priced steps, and a year of work: piece work (12 months x 26 days x 8
// records each, about 2.5 million jjgzbak rows), timed work, overtime, deductions and
// attendance for every month. It is filled once and kept in a cache folder, so later runs
// start at once; riridivu-gendata fills a database of its own with the same rows.

/// Rows the filled database holds.
inline constexpr int BenchEmployees = 1000;
inline constexpr int BenchDepartments = 8;
inline constexpr int BenchStyles = 40;
inline constexpr int BenchStepsPerStyle = 30;
inline constexpr int BenchYear = 2024;
inline constexpr int BenchMonths = 12;
inline constexpr int BenchDays = 26;
inline constexpr int BenchRecordsPerDay = 8;
inline constexpr qint64 BenchPieceRows =
    qint64(BenchEmployees) * BenchMonths * BenchDays * BenchRecordsPerDay;

/// The cache folder: $RIRIDIVU_BENCH_DIR, else /tmp/riridivu-bench.
QString benchCacheFolder();

/// Path of the filled database in the cache folder; creates and fills it first when it is
/// missing, incomplete or made from another schema. filled tells whether this call filled it,
/// seconds how long that took.
/// years > 1 gives a database of that many years (the last one BenchYear), cached apart.
QString factoryDatabase(QString *error, bool *filled = nullptr, double *seconds = nullptr,
                        int years = 1);

/// Fills a freshly created database (CreateDatabase) with the factory's rows in one
/// transaction. The rows depend on nothing but this code: every fill gives the same data.
/// years: how many years of work, the last one BenchYear, each like the one-year fill's.
bool fillFactoryDatabase(const QString &path, QString *error, int years = 1);

/// How a program folder gets the cached database: a hard link for benchmarks that only read
/// (a copy when the file system allows no link), a copy of its own for those that write, so
/// the cached file stays as generated.
enum class Placement { Shared, Writable };

/// Lays programFolder out as a program folder whose dat/kvrdemo.db is the cached file.
bool placeDatabase(const QString &cached, const QString &programFolder, QString *error,
                   Placement placement = Placement::Shared);
