// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDateTime>
#include <QString>

class SharedQuery;
struct ListedRow;

// The records the wage windows type in besides piece work: deductions (gzkk), overtime (gzjb),
// timed work (x_jsgzb) and salesperson wages (x_xsgzb). Each is a plain value with its insert,
// update and delete; the windows convert their texts into one before anything is written.
// Database errors throw DbError. An update or delete of one row a list shows names it as the
// list read it (ListedRow): a row changed or removed elsewhere meanwhile is left alone, nothing
// is written and RowChangedError is thrown.

/// A deduction or an overtime entry: the two tables differ only in the amount's column and in
/// the hours and rate that overtime keeps.
enum class AdjustmentKind { Deduction, Overtime };

struct PayAdjustment
{
    QString ygbh;
    QString ygxm;
    QString pyzjh;
    QString bmmc;
    double amount = 0; // kkje or jbje
    double hours = 0;  // sl, overtime only
    double rate = 0;   // dj, overtime only
    QString yy;
    QDateTime rq;
    int nf = 0;
    int yf = 0;
};

/// The table of the kind ("gzkk", "gzjb") and its amount column ("kkje", "jbje").
QString AdjustmentTable(AdjustmentKind kind);
QString AdjustmentAmountColumn(AdjustmentKind kind);

/// Adds a row (bz "否", the tick cleared).
void InsertAdjustment(AdjustmentKind kind, const PayAdjustment &row);
/// The edit dialog's update: number, name, amount, reason, date and period (overtime also hours
/// and rate); initials, department and bz keep their stored values, unless newEmployee (the
/// row names another employee): then his initials and department are written too.
void UpdateAdjustment(AdjustmentKind kind, const ListedRow &listed, const PayAdjustment &row,
                      bool newEmployee = false);
void DeleteAdjustment(AdjustmentKind kind, const ListedRow &listed);

/// Deletes the ticked rows among those the overtime entry list shows, as the list read them,
/// in one transaction; the number deleted. When one of them was changed or removed elsewhere
/// meanwhile, none is deleted and RowChangedError is thrown.
int DeleteTickedOvertime(SharedQuery &entryList);

/// Inserts one overtime row per ticked employee among those the employee list shows, each
/// with its own number, name, initials and department from ryk and the values of `values`,
/// then clears every employee's tick: one transaction, so a failure writes nothing and keeps
/// the ticks. The number of rows inserted.
int AddBatchOvertime(SharedQuery &employeeList, const PayAdjustment &values);

/// Employees ticked in ryk.
int TickedEmployees();
/// Clears every employee's tick.
void ClearEmployeeTicks();

/// The amount of hours at a rate in the general number format, unrounded; an empty text when
/// either is empty (the amount is then left as it is). Throws ConversionError.
QString HoursTimesRate(const QString &hours, const QString &rate);

/// The wage month of a typed text: a whole number 1 to 12. A text that does not convert throws
/// ConversionError; a month outside the range shows "月份必须在1到12之间！" and ends the
/// handler silently.
int WageMonthOfText(const QString &text);

struct TimedWork
{
    int nf = 0;
    int yf = 0;
    QDateTime drq;
    QString ygbh;
    QString ygxm;
    QString bmmc;
    double jsdj = 0;
    double xss = 0;
    double jsje = 0;
    QString bzsm;
};

/// Adds the row and, when its remark is not empty, remembers the remark once in x_bzb; one
/// transaction.
void InsertTimedWork(const TimedWork &row);
void UpdateTimedWork(const ListedRow &listed, const TimedWork &row);
void DeleteTimedWork(const ListedRow &listed);
void DeleteRemark(const QString &remark);

struct SalesWage
{
    int nf = 0;
    int yf = 0;
    QDateTime drq;
    QString ygbh;
    QString ygxm;
    double dxje = 0;
    double hsxsje = 0;
    double bhsxsje = 0;
    double sfje = 0;
    double xsll = 0;
    double tcds = 0;
    double xstc = 0;
    double jjje = 0;
    double jbje = 0;
    double kkje = 0;
    double zgzje = 0;
};

/// The entry tab's save: updates the employee's row of that month when there is one, else
/// inserts it. True when it updated.
bool SaveSalesWage(const SalesWage &row);
/// The edit of one row, which may move it to another month. False, writing nothing, when the
/// employee already has another row in the target month.
bool UpdateSalesWage(const ListedRow &listed, const SalesWage &row);
void DeleteSalesWage(const ListedRow &listed);

/// The texts of the salesperson computation, named after their columns.
struct SalesWageTexts
{
    QString dxje;    // base pay
    QString hsxsje;  // sales including tax
    QString bhsxsje; // derived: sales without tax
    QString sfje;    // derived: the tax
    QString xsll;    // net profit on sales
    QString tcds;    // commission rate
    QString xstc;    // derived: commission
    QString jjje;
    QString jbje;
    QString kkje;
    QString zgzje;   // derived: total pay
};

/// "计算工资": empty texts become "0"; then the sales without tax (hsxsje / taxDivisor to the
/// cent), the tax, the commission (tcds x xsll to the cent) and the total. A text that does not
/// convert, or a divisor of 0, ends it silently where it stands: the texts after that point
/// keep what they held. False when it ended early.
bool ComputeSalesWage(SalesWageTexts &texts, const QString &taxDivisor);
