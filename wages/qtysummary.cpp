// riridivu - piece-rate and hourly wage program
#include "qtysummary.h"

#include <common/convert.h>
#include <common/waitcursor.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QColor>
#include <QHash>
#include <QPair>

#include <vector>

namespace {

// Summarises the piece-work records in jjgzbak. Each public Open function chooses the grouping
// columns, sum expressions and row order. openSummary then groups the matching records once into a
// temp table named after the query and its columns, opens the shared query over that table and
// reads the row count and column sums. Period turns the month or date range into a where clause
// with named parameters. The second half builds the printed layouts: summaryLayout places the
// columns, rules, department sums and grand total, and each layout function then adjusts its group
// headers.
SharedQuery &shared(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

/// The period's condition and its parameters; the date texts are read before the query is
/// touched, so a bad one leaves it as it was.
struct Period
{
    // This condition text is appended after the select. Month mode uses the parameters :nf and
    // :yf; date mode uses :rq0 and :rq1.
    QString where;
    bool byMonth = true;
    int year = 0;
    int month = 0;
    QDateTime from;
    QDateTime to;

    // In month mode the date texts are never converted, so they may be empty. In date mode both
    // texts are always converted.
    explicit Period(const QtySummaryFilter &f)
        : byMonth(f.byMonth)
        , year(f.year)
        , month(f.month)
    {
        if (byMonth) {
            where = QStringLiteral(" where nf= :nf and yf= :yf ");
        } else {
            from = StrToDateTime(f.fromText);
            to = StrToDateTime(f.toText);
            where = QStringLiteral(" where rq>= :rq0 and rq<= :rq1 ");
        }
    }

    // Binds by name the parameters that where introduced, so it must run after that text is in the
    // statement. The filter's exact parameters are bound separately.
    void bind(SharedQuery &q) const
    {
        if (byMonth) {
            q.setInt(QStringLiteral("nf"), year);
            q.setInt(QStringLiteral("yf"), month);
        } else {
            q.setDateTime(QStringLiteral("rq0"), from);
            q.setDateTime(QStringLiteral("rq1"), to);
        }
    }
};

/// How a summary column is kept in its result table: the type of its source column.
QString columnDeclaration(const QString &column)
{
    // The grouping columns listed here keep text types that compare without regard to case. Any
    // other name, including every sum name such as expr1007, falls back to REAL.
    static const QHash<QString, QString> types = {
        {QStringLiteral("nf"), QStringLiteral("SMALLINT")},
        {QStringLiteral("yf"), QStringLiteral("SMALLINT")},
        {QStringLiteral("ygbh"), QStringLiteral("VARCHAR(50) COLLATE NOCASE")},
        {QStringLiteral("ygxm"), QStringLiteral("VARCHAR(50) COLLATE NOCASE")},
        {QStringLiteral("hh"), QStringLiteral("VARCHAR(50) COLLATE NOCASE")},
        {QStringLiteral("gxbh"), QStringLiteral("VARCHAR(40) COLLATE NOCASE")},
        {QStringLiteral("gxmc"), QStringLiteral("VARCHAR(220) COLLATE NOCASE")},
        {QStringLiteral("bmmc"), QStringLiteral("VARCHAR(80) COLLATE NOCASE")},
    };
    // Example: "hh" gives "hh VARCHAR(50) COLLATE NOCASE", and "expr1006" gives "expr1006 REAL".
    return column + QLatin1Char(' ') + types.value(column, QStringLiteral("REAL"));
}

void runStatement(SharedQuery &scratch, const QString &sql)
{
    // Closing and clearing first keeps a previous statement or open result from carrying over into
    // this one.
    scratch.close();
    scratch.clearSql();
    scratch.addSql(sql);
    scratch.exec();
}

/// One summary: the records of the period and the exact filters grouped by groupColumns with
/// the sums (expression, name) into a result table of its own, which q then shows in the order
/// given. Grouping millions of records is the expensive part, so it runs once: the grid reads
/// the result table lazily and the count and totals come from one statement over it. An empty
/// result closes q.
QtySummaryTotals openSummary(SharedQuery &q, const QStringList &groupColumns,
                             const QList<QPair<QString, QString>> &sums, const Period &period,
                             const QtySummaryFilter &filter, const QString &orderBy)
{
    QStringList declarations;
    QStringList terms;
    QStringList names;
    for (const QString &c : groupColumns)
        declarations << columnDeclaration(c);
    for (const auto &[expression, name] : sums) {
        declarations << columnDeclaration(name);
        terms << expression + QStringLiteral(" as ") + name;
        names << name;
    }
    // One table per query and shape, emptied and filled again: a table cannot be dropped
    // while another grid still reads a result table of the connection.
    const QString table = QStringLiteral("qtysum_%1_%2")
                              .arg(q.name(), (groupColumns + names).join(QLatin1Char('_')))
                              .toLower();
    // Example of the table name above: qc1 grouping hh,gxbh,gxmc with the sum expr1007 gives
    // qtysum_qc1_hh_gxbh_gxmc_expr1007. Because it is lower-cased, Expr1006 and expr1006 share one
    // table. group is the same columns joined by commas, used in both the select list and the
    // group by.
    const QString group = groupColumns.join(QLatin1Char(','));

    // The wait cursor stays until the function returns, so it covers the insert and the sums.
    const WaitCursor wait;
    // q is closed before its result table is emptied and refilled, because it may be reading that
    // very table.
    q.close();
    SharedQuery &scratch = dbhouse().query(QStringLiteral("qsum"));
    // The table is created on first use; later calls with the same query and columns reuse it.
    runStatement(scratch, QStringLiteral("create temp table if not exists %1 (%2)")
                              .arg(table, declarations.join(QLatin1Char(','))));
    runStatement(scratch, QStringLiteral("delete from %1").arg(table));
    // The insert is not sent through runStatement because its parameters must be bound between
    // setting the SQL and exec.
    scratch.clearSql();
    // The select lists the grouping columns first and then the sums, the same order as the
    // declarations, because the insert fills the table by position.
    scratch.addSql(QStringLiteral("insert into %1 select %2,%3 from jjgzbak")
                       .arg(table, group, terms.join(QLatin1Char(',')))
                   + period.where);
    // Each exact filter adds its condition only when its text is not empty. The same test guards
    // the binding below, so no parameter name is left unbound.
    if (!filter.style.isEmpty())
        scratch.addSql(QStringLiteral(" and hh= :hh "));
    // One text is matched against either the number or the name.
    if (!filter.employee.isEmpty())
        scratch.addSql(QStringLiteral(" and (ygbh= :ygbh or ygxm= :ygxm ) "));
    if (!filter.step.isEmpty())
        scratch.addSql(QStringLiteral(" and (gxbh= :gxbh or gxmc= :gxmc ) "));
    scratch.addSql(QStringLiteral(" group by ") + group);
    period.bind(scratch);
    if (!filter.style.isEmpty())
        scratch.setText(QStringLiteral("hh"), filter.style);
    if (!filter.employee.isEmpty()) {
        scratch.setText(QStringLiteral("ygbh"), filter.employee);
        scratch.setText(QStringLiteral("ygxm"), filter.employee);
    }
    if (!filter.step.isEmpty()) {
        scratch.setText(QStringLiteral("gxbh"), filter.step);
        scratch.setText(QStringLiteral("gxmc"), filter.step);
    }
    scratch.exec();

    q.clearSql();
    q.addSql(QStringLiteral("select * from %1 ").arg(table) + orderBy);
    q.open();
    QtySummaryTotals totals;
    // When nothing matched, the totals stay at zero and q is closed, so callers see rows 0.
    if (q.isEmpty()) {
        q.close();
        return totals;
    }
    // Sums come back in the order of names: the first is the quantity and the second the amount.
    // value() gives 0 when there is only one sum, which is the case for every summary except the
    // style summary.
    const QList<double> values = q.sums(names);
    totals.rows = q.recordCount();
    totals.quantity = values.value(0);
    totals.amount = values.value(1);
    return totals;
}

// Department, style and step names read in pinyin order; numbers keep their own order.
const QString EmployeeStepOrder =
    QStringLiteral(" order by bmmc collate PINYIN,ygbh,gxbh,gxmc,ygxm ");
const QString WorkshopOrder = QStringLiteral(" order by bmmc collate PINYIN,hh collate PINYIN,"
                                             "gxbh,gxmc,nf,yf ");

} // namespace

QtySummaryFilter QtySummaryFilter::forMonth(int year, int month)
{
    // All other fields keep their defaults: empty exact filters and withWorkshops true.
    QtySummaryFilter f;
    f.byMonth = true;
    f.year = year;
    f.month = month;
    return f;
}

QtySummaryFilter QtySummaryFilter::forDates(const QString &fromText, const QString &toText)
{
    QtySummaryFilter f;
    f.byMonth = false;
    f.fromText = fromText;
    f.toText = toText;
    return f;
}

QtySummaryTotals OpenEmployeeStepSummary(const QtySummaryFilter &filter)
{
    const Period period(filter);
    // The step filter is cleared, so this summary never filters by step; the style and employee
    // filters still apply.
    QtySummaryFilter exact = filter;
    exact.step.clear();
    QStringList columns{"ygbh", "ygxm", "gxbh", "gxmc", "bmmc"};
    // In date mode the year and month are not grouping columns, so each employee's step is summed
    // across every month in the range.
    if (filter.byMonth)
        columns = QStringList{"nf", "yf"} + columns;
    // The sum name is expr1007 here and Expr1007 in the print version. Both produce the same
    // lower-cased table, and the layouts compare the sum field without regard to case.
    return openSummary(shared("qc1"), columns, {{"sum(sl)", "expr1007"}}, period, exact,
                       EmployeeStepOrder);
}

QtySummaryTotals OpenEmployeeStepPrint(int year, int month)
{
    const QtySummaryFilter filter = QtySummaryFilter::forMonth(year, month);
    // Always month mode with no exact filters, and always grouped by year and month.
    return openSummary(shared("qc1"), {"nf", "yf", "ygbh", "ygxm", "gxbh", "gxmc", "bmmc"},
                       {{"sum(sl)", "Expr1007"}}, Period(filter), filter, EmployeeStepOrder);
}

QtySummaryTotals OpenWorkshopSummary(const QtySummaryFilter &filter)
{
    const Period period(filter);
    QtySummaryFilter exact = filter;
    // Only the step filter applies here. Year and month are grouping columns even in date mode.
    exact.style.clear();
    exact.employee.clear();
    if (filter.withWorkshops)
        return openSummary(shared("qc1"), {"nf", "yf", "bmmc", "hh", "gxbh", "gxmc"},
                           {{"sum(sl)", "Expr1006"}}, period, exact, WorkshopOrder);
    // Without workshops, departments and styles are not grouped, so each step's quantity is summed
    // over all of them.
    return openSummary(shared("qc1"), {"nf", "yf", "gxbh", "gxmc"}, {{"sum(sl)", "expr1006"}},
                       period, exact,
                       QStringLiteral(" order by gxmc collate PINYIN,gxbh,nf,yf "));
}

QtySummaryTotals OpenWorkshopPrint(int year, int month)
{
    // forMonth leaves withWorkshops true and every filter text empty, so this groups by workshop
    // and style with no filter.
    return OpenWorkshopSummary(QtySummaryFilter::forMonth(year, month));
}

QtySummaryTotals OpenStyleSummary(const QtySummaryFilter &filter)
{
    const Period period(filter);
    QtySummaryFilter exact = filter;
    // The employee filter is cleared; the style and step filters apply.
    exact.employee.clear();
    QStringList columns{"hh", "gxbh", "gxmc"};
    if (filter.byMonth)
        columns = QStringList{"nf", "yf"} + columns;
    // Month mode and date mode use different shared queries, so each keeps its own result table.
    return openSummary(shared(filter.byMonth ? "qkh" : "qkh2"), columns,
                       {{"sum(sl)", "expr1007"}, {"sum(sl*gxdj)", "expr1008"}}, period, exact,
                       QStringLiteral(" order by hh collate PINYIN,gxbh,gxmc "));
}

QString PrintYearMonth(SharedQuery &query)
{
    // A closed or empty query gives an empty string instead of reading a row that is not there.
    if (!query.isOpen() || query.isEmpty())
        return QString();
    // The month is not zero-padded.
    return QStringLiteral("%1-%2")
        .arg(query.valueAt(0, QStringLiteral("nf")).toLongLong())
        .arg(query.valueAt(0, QStringLiteral("yf")).toLongLong());
}

ReportData QtySummaryReportData(SharedQuery &qc1)
{
    ReportData data;
    // Every layout's level names "qc1" as its source, which is the name registered here.
    data.addQuery(QStringLiteral("qc1"), qc1);
    return data;
}

// --- The printed layouts -------------------------------------------------------------------

namespace {

constexpr double HeaderHeight = 18;
constexpr double GroupHeight = 8;
constexpr double HeadingHeight = 7;
constexpr double RowHeight = 6;
constexpr double FooterHeight = 7;

/// One printed column: heading, field of the detail row, width in millimetres.
struct PrintColumn
{
    const char *heading;
    const char *field;
    double width;
};

ReportBand pageHeader(const QString &title, const QString &yearMonthLabel, double width)
{
    ReportBand band;
    band.height = HeaderHeight;
    // The title spans the full content width. At the right edge, the year-month caption takes 14
    // from width−50, followed by an empty label named qny in the last 36.
    band.items.append(ReportItem::label(QRectF(0, 0, width, 10), title)
                          .withFont(16, true)
                          .withAlign(Qt::AlignHCenter));
    band.items.append(ReportItem::label(QRectF(width - 50, 11, 14, 6), yearMonthLabel)
                          .withAlign(Qt::AlignRight));
    band.items.append(ReportItem::label(QRectF(width - 36, 11, 36, 6), QString())
                          .withName(QStringLiteral("qny")));
    return band;
}

/// A grouped list of columns with its headings, rules, group sums and grand sum.
ReportLayout summaryLayout(const QString &title, ReportPaper paper, int pageColumns,
                           const QString &yearMonthLabel, const std::vector<PrintColumn> &columns,
                           const QString &sumField)
{
    ReportLayout layout;
    layout.name = title;
    layout.page.paper = paper;
    layout.page.columns = pageColumns;
    // columnWidth is the width of one page column, while the page header uses contentWidth and so
    // spans both columns on two-column pages.
    const double width = layout.page.columnWidth();
    layout.pageHeader = pageHeader(title, yearMonthLabel, layout.page.contentWidth());

    ReportLevel level;
    level.source = QStringLiteral("qc1");
    level.columnHeader.height = HeadingHeight;
    level.columnHeader.repeat = true;
    level.detail.height = RowHeight;
    double x = 0;
    double sumX = 0;
    double sumWidth = 0;
    // x adds up the widths so the columns sit side by side from the left. Example for Tformslhzbb:
    // 22+16+32 places 数量 at 70, 22 wide.
    for (const PrintColumn &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        // The comparison ignores case, so a field named Expr1007 matches an expr1007 sumField.
        const bool isSum = field.compare(sumField, Qt::CaseInsensitive) == 0;
        const Qt::Alignment align = isSum ? Qt::AlignRight : Qt::AlignLeft;
        level.columnHeader.items.append(
            ReportItem::label(QRectF(x, 0, c.width, HeadingHeight), QString::fromUtf8(c.heading))
                .withFont(0, true)
                .withAlign(align));
        level.detail.items.append(
            ReportItem::dataField(QRectF(x, 0, c.width, RowHeight), field).withAlign(align));
        // The sum column's position and width are kept for the footers. If no column matches, both
        // stay 0 and the footer labels get no width.
        if (isSum) {
            sumX = x;
            sumWidth = c.width;
        }
        x += c.width;
    }
    level.columnHeader.items.append(ReportItem::hline(0, HeadingHeight, width, 0.3));
    level.detail.items.append(ReportItem::hline(0, RowHeight, width, 0.1));

    // The single group breaks on bmmc. Its sum sits under the sum column, and the 合计栏 label fills
    // the space to its left.
    ReportGroup group;
    group.field = QStringLiteral("bmmc");
    group.footer.height = FooterHeight;
    group.footer.items.append(
        ReportItem::label(QRectF(0, 0, sumX, FooterHeight), QStringLiteral("合计栏："))
            .withAlign(Qt::AlignRight));
    group.footer.items.append(
        ReportItem::sum(QRectF(sumX, 0, sumWidth, FooterHeight), sumField)
            .withAlign(Qt::AlignRight));
    group.footer.items.append(
        ReportItem::hline(0, FooterHeight, width, 0.4).withColor(QColor(Qt::blue)));
    level.groups.append(group);

    // The grand total band is 2 taller than a footer, which leaves a gap above its label and sum.
    layout.summary.height = FooterHeight + 2;
    layout.summary.items.append(
        ReportItem::label(QRectF(0, 2, sumX, FooterHeight), QStringLiteral("总计栏"))
            .withFont(0, true)
            .withAlign(Qt::AlignRight));
    layout.summary.items.append(
        ReportItem::sum(QRectF(sumX, 2, sumWidth, FooterHeight), sumField)
            .withFont(0, true)
            .withAlign(Qt::AlignRight));
    layout.levels.push_back(level);
    return layout;
}

/// The group header that names the department.
ReportBand departmentHeader(const QString &caption, double width)
{
    ReportBand band;
    band.height = GroupHeight;
    band.repeat = true;
    double x = 0;
    // Without a caption, the department name starts at 0 and takes the whole width; with one, it
    // starts after a caption 16 wide.
    if (!caption.isEmpty()) {
        band.items.append(ReportItem::label(QRectF(0, 0, 16, GroupHeight), caption));
        x = 16;
    }
    band.items.append(
        ReportItem::dataField(QRectF(x, 0, width - x, GroupHeight), QStringLiteral("bmmc"))
            .withFont(0, true));
    return band;
}

} // namespace

ReportLayout Tformslhzbbcj()
{
    ReportLayout layout = summaryLayout(
        QStringLiteral("人员所做工序汇总"), ReportPaper::B5, 1, QStringLiteral("年月"),
        {{"工序编号", "gxbh", 24}, {"工序名称", "gxmc", 50}, {"员工编号", "ygbh", 24},
         {"员工姓名", "ygxm", 32}, {"数量", "expr1007", 32}},
        QStringLiteral("expr1007"));
    ReportLevel &level = layout.levels.front();
    // Gives the layout's only group a department-name header with no caption.
    level.groups.front().header = departmentHeader(QString(), layout.page.columnWidth());
    return layout;
}

ReportLayout Tformslhzbbry()
{
    ReportLayout layout =
        summaryLayout(QStringLiteral("人员所做工序汇总"), ReportPaper::A4, 2,
                      QStringLiteral("年月"),
                      {{"工序编号", "gxbh", 20}, {"工序名称", "gxmc", 48}, {"数量", "expr1007", 24}},
                      QStringLiteral("expr1007"));
    ReportLevel &level = layout.levels.front();
    // One group per employee and department: a department change ends the employee's group
    // too, so an employee listed under two departments is summed under each of them.
    ReportGroup employee = level.groups.front();
    // department has no header or footer, so it only breaks on bmmc. employee keeps the copied
    // footer with its sums, which become per-employee sums.
    ReportGroup department;
    department.field = QStringLiteral("bmmc");
    employee.field = QStringLiteral("ygbh");
    employee.header.height = GroupHeight;
    employee.header.repeat = true;
    employee.header.items = {
        ReportItem::label(QRectF(0, 0, 14, GroupHeight), QStringLiteral("员工号")),
        ReportItem::dataField(QRectF(14, 0, 28, GroupHeight), QStringLiteral("ygbh"))
            .withFont(0, true),
        ReportItem::label(QRectF(44, 0, 14, GroupHeight), QStringLiteral("员工名")),
        ReportItem::dataField(QRectF(58, 0, 34, GroupHeight), QStringLiteral("ygxm"))
            .withFont(0, true),
    };
    // Department is the outer group and employee the inner one.
    level.groups = {department, employee};
    return layout;
}

ReportLayout Tformslhzbb()
{
    ReportLayout layout = summaryLayout(
        QStringLiteral("车间数量汇总"), ReportPaper::A4, 2, QStringLiteral("年月："),
        {{"型号", "hh", 22}, {"工序号", "gxbh", 16}, {"工序名称", "gxmc", 32},
         {"数量", "expr1006", 22}},
        QStringLiteral("expr1006"));
    layout.levels.front().groups.front().header =
        departmentHeader(QStringLiteral("车间名"), layout.page.columnWidth());
    return layout;
}
