// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <functional>

/// The full-attendance parameters of x_kqcs: days of a full month, the bonus, and the largest
/// shortfall in days that still earns it.
struct AttendanceParameters
{
    double qqts = 0;
    double je = 0;
    double hcts = 0;
};

/// The first row of x_kqcs as it stands now; all zero when the table has no row.
AttendanceParameters ReadAttendanceParameters();

/// The full-attendance bonus of a month with that many days worked: the bonus when the
/// shortfall (full days - days) is at most the tolerated one, else 0. The shortfall is
/// compared with a margin of 0.000001, as the wage sheet's bands are, so 26 - 25.9
/// (0.10000000000000142 in doubles) still earns the bonus with a tolerance of 0.1.
double FullAttendanceBonus(double days, const AttendanceParameters &parameters);
/// The same with the parameters read from x_kqcs at this call.
double FullAttendanceBonus(double days);

/// What an attendance import did.
struct AttendanceImportCounts
{
    /// Rows of an employee and month that had no attendance row before.
    int added = 0;
    /// Rows that replaced a row of the same employee and month (stored, or earlier in the file).
    int replaced = 0;
    /// Rows with content but without their employee number (or, on the hand-made sheet, their
    /// year or month).
    int skipped = 0;
};

/// "导入成功！" and what the import did.
QString AttendanceImportMessage(const AttendanceImportCounts &counts);

using AttendanceProgress = std::function<void(int value, int maximum)>;

/// Imports the time clock's monthly summary: the workbook's second sheet, its cell B2 the
/// period ("2024-03-01~2024-03-31": the date before "~" gives year and month), one employee
/// per row from the fifth row on: A number, B name, C department, L "full days/actual days".
/// Every row is written with today's date, its bonus by FullAttendanceBonus of the actual
/// days, and replaces the row of its employee and month. All or nothing in one transaction:
/// false with the cause in error, and nothing written, when the workbook cannot be read, has
/// no second sheet, or its period is not a date; a database error throws DbError.
bool ImportTimeClockAttendance(const QString &path, AttendanceImportCounts *counts,
                               QString *error = nullptr,
                               const AttendanceProgress &progress = {});

/// Imports the hand-made attendance sheet: the first sheet, titles in the first row, then A
/// year, B month, C employee number, D name, E department, F actual days, G full days, H
/// registration date (today when it is not a date). A row without year, month or number is
/// skipped. A year or month that is not a whole number, or a month outside 1 to 12, refuses
/// the whole file with the row named in error. Otherwise as ImportTimeClockAttendance.
bool ImportHandAttendance(const QString &path, AttendanceImportCounts *counts,
                          QString *error = nullptr, const AttendanceProgress &progress = {});

/// The sample workbooks of both layouts in the program folder's dyexcel/.
inline const QString TimeClockAttendanceSampleName = QStringLiteral("考勤机考勤报表样例.xls");
inline const QString HandAttendanceSampleName = QStringLiteral("手工考勤记录导入格式.xls");
bool WriteTimeClockAttendanceSample(const QString &path, QString *error = nullptr);
bool WriteHandAttendanceSample(const QString &path, QString *error = nullptr);
