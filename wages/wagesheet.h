// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

/// Which records a wage sheet is built from: one wage period (year and month) or a range of
/// dates, each narrowed to the names that begin with a prefix.
struct WagePeriod
{
    enum class Mode { Month, DateRange };

    Mode mode = Mode::Month;
    /// Month mode: the wage year and month the records are booked to.
    int year = 0;
    int month = 0;
    /// Month mode: empty takes every record. Date-range mode: the names must begin with it,
    /// so an empty prefix still leaves out records without a name.
    QString namePrefix;
    /// Date-range mode: first and last day, both inclusive; an invalid value is no bound.
    QDateTime from;
    QDateTime to;

    static WagePeriod wageMonth(int year, int month, const QString &namePrefix = QString());
    /// The range as typed: an empty text is no bound, any other text must be a date
    /// (StrToDateTime); a bad one throws ConversionError.
    static WagePeriod dateRange(const QString &namePrefix, const QString &fromText,
                                const QString &toText);
};

/// What a generated sheet holds.
struct WageSheetTotals
{
    int rows = 0;
    /// Sum of the net pay sfje over the sheet; 0 for an empty sheet.
    double netPay = 0;
};

/// Called as the generation moves from one step to the next.
using WageProgress = std::function<void(int position, int maximum)>;

/// Replaces the wage sheet hfsck with one row per employee number, built from the period's
/// piece work (jjgzbak), timed work (x_jsgzb), attendance bonus (x_kqjlb), deductions (gzkk)
/// and overtime (gzjb); with overProductionBonus, the piece-work amount's band of x_ccje
/// adds its bonus. Runs as one transaction: an error (DbError) leaves the previous sheet as
/// it was. Returns the new sheet's totals.
WageSheetTotals GenerateWageSheet(const WagePeriod &period, bool overProductionBonus,
                                  const WageProgress &progress = {});

/// Rows and total net pay of the sheet as the table holds it now.
WageSheetTotals ReadWageSheetTotals();

/// Deletes one wage month's piece work, administrative and salesperson wages and timed work,
/// and empties the whole wage sheet, as one transaction: when a delete fails, it throws
/// DbError and nothing is deleted. Deductions, overtime and attendance stay.
void ClearWageMonth(int year, int month);

/// The query plan (EXPLAIN QUERY PLAN details, one line per step) of the piece-work aggregate
/// that GenerateWageSheet runs for the period.
QStringList PieceWorkQueryPlan(const WagePeriod &period);
