// riridivu - piece-rate and hourly wage program
#pragma once

#include <reporting/report.h>

#include <QString>

class SharedQuery;

// The quantity summaries over the piece-work records: per employee and step, per workshop,
// style and step (or per step alone), and per style and step with the amount paid. Each opens
// its shared query for a grid that reads it lazily; the count and totals come from one further
// statement over the same filter, never from walking the rows.

/// What a summary is asked for: a wage month or a range of work dates, and exact filters.
struct QtySummaryFilter
{
    bool byMonth = true;
    int year = 0;
    int month = 0;
    /// Date mode: both bounds inclusive, converted by StrToDateTime (ConversionError).
    QString fromText;
    QString toText;
    /// Style hh; empty for all.
    QString style;
    /// Employee number or name, equal to the text; empty for all.
    QString employee;
    /// Process number or step name, equal to the text; empty for all.
    QString step;
    /// The workshop summary per workshop and style, or per step alone.
    bool withWorkshops = true;

    static QtySummaryFilter forMonth(int year, int month);
    static QtySummaryFilter forDates(const QString &fromText, const QString &toText);
};

/// The figures of an opened summary; rows 0 when it found nothing (its query is closed then).
struct QtySummaryTotals
{
    int rows = 0;
    double quantity = 0;
    double amount = 0;
};

/// The employee step summary into qc1: per employee, step and department (with the year and
/// month in month mode), sum as expr1007.
QtySummaryTotals OpenEmployeeStepSummary(const QtySummaryFilter &filter);
/// The month's employee step summary without filters into qc1, as both printouts read it
/// (sum as Expr1007).
QtySummaryTotals OpenEmployeeStepPrint(int year, int month);

/// The workshop quantity summary into qc1: per year, month, workshop, style and step, or per
/// year, month and step; sum as Expr1006 / expr1006.
QtySummaryTotals OpenWorkshopSummary(const QtySummaryFilter &filter);
/// The month's workshop summary with workshops and styles, without the step filter, into qc1.
QtySummaryTotals OpenWorkshopPrint(int year, int month);

/// The style summary into qkh (month) or qkh2 (dates): quantity expr1007 and amount expr1008
/// (the records' quantities at their own unit prices).
QtySummaryTotals OpenStyleSummary(const QtySummaryFilter &filter);

/// "2024-3": the year and month of the print query's first row.
QString PrintYearMonth(SharedQuery &query);

/// The printouts' data: every row of qc1 as the source "qc1".
ReportData QtySummaryReportData(SharedQuery &qc1);

/// "人员所做工序汇总" by workshop: B5 portrait, one column, grouped by department.
ReportLayout Tformslhzbbcj();
/// "人员所做工序汇总" by employee: A4 portrait, two columns, one group per employee and
/// department.
ReportLayout Tformslhzbbry();
/// "车间数量汇总": A4 portrait, two columns, grouped by workshop.
ReportLayout Tformslhzbb();
