// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDateTime>
#include <QString>

struct ListedRow;

/// One administrative wage row (x_xzgzb) as the wage window and its edit dialog write it.
struct AdminWageRecord
{
    int nf = 0;
    int yf = 0;
    QString ygbh;
    QString ygxm;
    double dxje = 0;
    double jjje = 0;
    double jbje = 0;
    double kkje = 0;
    double zgzje = 0;
    QDateTime drq;
};

/// Saves the wage of an employee and month: rewrites the name, amounts and date of the row of
/// that year, month and employee number when there is one, else inserts a row. Returns the
/// iid of the row written and whether it was an update.
qint64 SaveAdminWage(const AdminWageRecord &record, bool *updated = nullptr);

/// Rewrites the list's row as the list read it (employee excepted: the number stays). A row
/// changed or removed elsewhere meanwhile throws RowChangedError, as it does for
/// DeleteAdminWage.
void UpdateAdminWage(const ListedRow &row, const AdminWageRecord &record);

/// Deletes one row of a list; the rows deleted.
int DeleteAdminWage(const ListedRow &row);
/// Deletes the whole month; the rows deleted.
int DeleteAdminWageMonth(int year, int month);

/// Replaces the target month's rows by copies of the source month's, dated copyDate, in one
/// transaction: the source rows are read first, so a month copied onto itself keeps its rows
/// (with new ids and the copy date). Returns the rows copied; 0, with nothing changed, when
/// the source month has none.
int CopyAdminWageMonth(int sourceYear, int sourceMonth, int targetYear, int targetMonth,
                       const QDateTime &copyDate);
