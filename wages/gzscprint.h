// riridivu - piece-rate and hourly wage program
#pragma once

#include <reporting/report.h>

#include <QList>
#include <QString>

class QWidget;

// The printouts of the wage-sheet window: the sheet itself through the template
// report/sttzdgz.xml, and one employee's piece-work detail through report/104.xml, which reads
// the staging tables customer, orders and items. The sheet is the data module's query kvrtj;
// it is ready when kvrtj is open and holds a row.

/// The period of the piece-work detail, as the wage window's inputs give it at the click.
struct PieceWorkDetailPeriod
{
    /// True: the wage year and month (nf, yf); false: the work dates fromText to toText.
    bool byMonth = true;
    int year = 0;
    int month = 0;
    /// Date-range mode: the texts of 日期从 and 到, both converted (StrToDateTime), an empty
    /// text included.
    QString fromText;
    QString toText;

    static PieceWorkDetailPeriod forMonth(int year, int month);
    static PieceWorkDetailPeriod forDates(const QString &fromText, const QString &toText);
    /// "2024年3月", or "2024-03-01 至 2024-03-31" as typed.
    QString caption() const;
};

/// The template files in the program folder.
QString WageSheetTemplatePath();
QString PieceWorkDetailTemplatePath();

/// What the wage-sheet template reads: the source qkdst_s, the whole sheet hfsck by employee
/// number (read afresh through the query qkdst), and the variables period and operator. The
/// period is the one the sheet was generated for (periodText, from the window that made it),
/// else the year and month the sheet's rows carry when it was made for a month.
ReportData WageSheetReportData(const QString &periodText = QString());

/// The amount of each items row as FillPieceWorkStaging computed it (gxdj × sl, unrounded),
/// by ixh from 1: the items table keeps it only as the five-decimal text a line prints.
using PieceWorkAmounts = QList<double>;

/// What the detail template reads: CustomersDS (customer by company), OrdersDS (orders by
/// employee number, linked to CustomersDS by custno = CustNo) and ItemsDS (items by orderno
/// and ixh, linked to OrdersDS by orderno), and the variable period. With the amounts of the
/// fill, ItemsDS's je holds each row's unrounded amount (shown "0.00000", as stored), so a
/// day's and the period's sums are the wage sheet's and not a sum of rounded lines.
ReportData PieceWorkDetailReportData(const QString &periodText = QString(),
                                     const PieceWorkAmounts &amounts = {});

/// "打印工资单": nothing while the sheet is closed; "请先生成工资单，然后再点打印工资单按钮！"
/// when it is empty; a missing or unreadable template is named in a message. Otherwise the
/// sheet in the preview, from which the operator prints or exports it.
void PrintWageSheet(QWidget *parent, const QString &periodText = QString());

/// Refills the staging tables with the piece work of the employee in kvrtj's current row for
/// the period, as one transaction: one customer row, one orders row per work day (the date of
/// rq) and one items row per record. The dates are converted first: a text that is not a date
/// throws ConversionError before anything is written. Returns the items' unrounded amounts.
PieceWorkAmounts FillPieceWorkStaging(const PieceWorkDetailPeriod &period);

/// "计件工资明细": nothing while the sheet is not ready; else checks the template, fills the
/// staging tables for the selected employee and shows the detail in the preview. A bad date
/// (ConversionError) goes to the caller's guard with the tables untouched.
void PrintPieceWorkDetail(QWidget *parent, const PieceWorkDetailPeriod &period);
