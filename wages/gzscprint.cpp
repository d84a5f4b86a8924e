// riridivu - piece-rate and hourly wage program
#include "gzscprint.h"

#include <common/convert.h>
#include <common/clock.h>
#include <common/messages.h>
#include <common/waitcursor.h>
#include <reporting/reportpreview.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

namespace {

SharedQuery &shared(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

bool sheetReady()
{
    // Printing needs the wage sheet on screen to be open with at least one row.
    const SharedQuery &kvrtj = shared("kvrtj");
    return kvrtj.isOpen() && !kvrtj.isEmpty();
}

void openSql(SharedQuery &q, const QString &sql)
{
    q.close();
    q.clearSql();
    q.addSql(sql);
    // Each call replaces the query's SQL entirely before running it. openSql is for result sets;
    // execSql below is for statements.
    q.open();
}

void execSql(SharedQuery &q, const QString &sql)
{
    q.close();
    q.clearSql();
    q.addSql(sql);
    q.exec();
}

bool loadTemplate(const QString &path, ReportLayout *layout)
{
    QString error;
    if (LoadReportTemplate(path, layout, &error))
        return true;
    // The template's error text is shown and false is returned, so callers stop before touching
    // any data.
    ShowMessage(error);
    return false;
}

const QString AmountFormat = QStringLiteral("0.00000");

/// Puts each items row's unrounded amount in place of its five-decimal text, so the report's
/// sums add what the wage sheet adds. A row whose text is not its amount's (the staging
/// tables were written again since the amounts were computed) keeps its text.
void withUnroundedAmounts(ReportTable *items, const PieceWorkAmounts &amounts)
{
    const int je = items->fieldIndex(QStringLiteral("je"));
    const int ixh = items->fieldIndex(QStringLiteral("ixh"));
    // Nothing is replaced when no amounts were given or the table lacks je or ixh. The column then
    // stays as it came from the query.
    if (amounts.isEmpty() || je < 0 || ixh < 0)
        return;
    for (int row = 0; row < items->rowCount(); ++row) {
        // ixh is the 1-based counter written by FillPieceWorkStaging, so a row with ixh 3 takes
        // amounts[2]. A value outside 1 to size is skipped.
        const qint64 n = items->value(row, ixh).toLongLong();
        if (n < 1 || n > amounts.size())
            continue;
        const double amount = amounts.at(n - 1);
        // Worked case: price 1.234567 and quantity 3 give 3.703701, stored as the text 3.70370.
        // The texts match, so the cell becomes 3.703701 and the report's sums add the full value.
        if (items->value(row, je).toString() == FormatFloat(AmountFormat, amount))
            items->setValue(row, je, amount);
    }
    // The column is typed as a double with the same five-decimal format, so replaced and kept
    // cells print alike.
    items->setKind(QStringLiteral("je"), FieldKind::Double);
    items->setDisplayFormat(QStringLiteral("je"), AmountFormat);
}

} // namespace

PieceWorkDetailPeriod PieceWorkDetailPeriod::forMonth(int year, int month)
{
    PieceWorkDetailPeriod p;
    p.byMonth = true;
    p.year = year;
    p.month = month;
    return p;
}

PieceWorkDetailPeriod PieceWorkDetailPeriod::forDates(const QString &fromText,
                                                      const QString &toText)
{
    PieceWorkDetailPeriod p;
    p.byMonth = false;
    p.fromText = fromText;
    p.toText = toText;
    return p;
}

QString PieceWorkDetailPeriod::caption() const
{
    if (byMonth)
        return QStringLiteral("%1年%2月").arg(year).arg(month);
    // Both texts are trimmed, so stray spaces in the date edits do not reach the caption.
    return QStringLiteral("%1 至 %2").arg(Trim(fromText), Trim(toText));
}

QString WageSheetTemplatePath()
{
    return ProgramPath(QStringLiteral("report/sttzdgz.xml"));
}

QString PieceWorkDetailTemplatePath()
{
    return ProgramPath(QStringLiteral("report/104.xml"));
}

ReportData WageSheetReportData(const QString &periodText)
{
    // Read afresh, so the printout shows the sheet as the table holds it now.
    SharedQuery &qkdst = shared("qkdst");
    openSql(qkdst, QStringLiteral("select * from hfsck order by ygbh "));
    ReportData data;
    data.addQuery(QStringLiteral("qkdst_s"), qkdst);
    QString period = periodText;
    // A period text from the caller wins. Only an empty one falls back to the sheet's first row.
    if (period.isEmpty() && !qkdst.isEmpty()) {
        qkdst.first();
        // A sheet made for a date range carries the year and month 0.
        const qint64 year = qkdst.asInteger(QStringLiteral("nf"));
        const qint64 month = qkdst.asInteger(QStringLiteral("yf"));
        // With either value zero, as on a date-range sheet, the period stays empty.
        if (year > 0 && month > 0)
            period = QStringLiteral("%1年%2月").arg(year).arg(month);
    }
    qkdst.close();
    data.setVariable(QStringLiteral("period"), period);
    data.setVariable(QStringLiteral("operator"), CurrentOperator);
    return data;
}

ReportData PieceWorkDetailReportData(const QString &periodText, const PieceWorkAmounts &amounts)
{
    SharedQuery &customers = shared("Customers");
    SharedQuery &orders = shared("Orders");
    SharedQuery &items = shared("LineItems");
    // Each staging table is read in the order the report nests it: the employee, then days, then
    // items by day and counter.
    openSql(customers, QStringLiteral("select * from customer order by company collate PINYIN "));
    openSql(orders, QStringLiteral("select * from orders order by CustNo, rowid "));
    openSql(items, QStringLiteral("select * from items order by orderno, ixh "));
    ReportData data;
    data.addQuery(QStringLiteral("CustomersDS"), customers);
    data.addQuery(QStringLiteral("OrdersDS"), orders);
    ReportTable itemRows = ReportTable::fromQuery(QStringLiteral("ItemsDS"), items);
    withUnroundedAmounts(&itemRows, amounts);
    data.addTable(itemRows);
    customers.close();
    orders.close();
    items.close();
    // Days link to the employee through custno/CustNo, and items link to days through orderno,
    // which is the day text that FillPieceWorkStaging writes.
    data.addLink(QStringLiteral("OrdersDS"), QStringLiteral("CustomersDS"),
                 {QStringLiteral("custno")}, {QStringLiteral("CustNo")});
    data.addLink(QStringLiteral("ItemsDS"), QStringLiteral("OrdersDS"),
                 {QStringLiteral("orderno")}, {QStringLiteral("orderno")});
    data.setVariable(QStringLiteral("period"), periodText);
    return data;
}

void PrintWageSheet(QWidget *parent, const QString &periodText)
{
    const SharedQuery &kvrtj = shared("kvrtj");
    // A closed sheet returns silently. Only an open but empty sheet gets the prompt.
    if (!kvrtj.isOpen())
        return;
    if (kvrtj.isEmpty()) {
        ShowMessage(QStringLiteral("请先生成工资单，然后再点打印工资单按钮！"));
        return;
    }
    ReportLayout layout;
    if (!loadTemplate(WageSheetTemplatePath(), &layout))
        return;
    ShowReportPreview(parent, layout, WageSheetReportData(periodText));
}

PieceWorkAmounts FillPieceWorkStaging(const PieceWorkDetailPeriod &period)
{
    // Both dates are converted before the tables are touched.
    QDateTime rq0;
    QDateTime rq1;
    // In month mode rq0 and rq1 stay invalid. selectRecords binds them only for date ranges.
    if (!period.byMonth) {
        rq0 = StrToDateTime(period.fromText);
        rq1 = StrToDateTime(period.toText);
    }
    const SharedQuery &kvrtj = shared("kvrtj");
    // The employee is whichever row the sheet has current, so the detail covers that one employee.
    const QString ygbh = kvrtj.asString(QStringLiteral("ygbh"));
    const QString ygxm = kvrtj.asString(QStringLiteral("ygxm"));
    const QString bmmc = kvrtj.asString(QStringLiteral("bmmc"));

    SharedQuery &qdelbd = shared("qdelbd");
    SharedQuery &qinsbd = shared("qinsbd");
    SharedQuery &qcx = shared("qcx");
    // All deletes and inserts run inside this transaction, and commit is reached only after the
    // last item row.
    Transaction transaction;
    // The staging tables are emptied each time, so they hold only this employee and period.
    execSql(qdelbd, QStringLiteral("delete from orders "));
    execSql(qdelbd, QStringLiteral("delete from items "));
    execSql(qdelbd, QStringLiteral("delete from customer "));

    qinsbd.close();
    qinsbd.clearSql();
    qinsbd.addSql(QStringLiteral(
        "insert into customer(custno,company,addr1,phone,sgdh,drq,fkqk,jzmc,jzghf,jzmc2,jzghf2,"
        "hjzmc,hjzghf,hjzmc2,hjzghf2,szmc,szghf,hszmc,hszghf,jsr)"));
    qinsbd.addSql(QStringLiteral(
        " values(:custno,:company,:addr1,:phone,:sgdh,:drq,:fkqk,:jzmc,:jzghf,:jzmc2,:jzghf2,"
        ":hjzmc,:hjzghf,:hjzmc2,:hjzghf2,:szmc,:szghf,:hszmc,:hszghf,:jsr)"));
    qinsbd.setText(QStringLiteral("custno"), ygbh);
    qinsbd.setText(QStringLiteral("company"), ygxm);
    qinsbd.setText(QStringLiteral("phone"), bmmc);
    qinsbd.setDate(QStringLiteral("drq"), Today());
    qinsbd.setText(QStringLiteral("jsr"), CurrentOperator);
    // The customer fields with no value are bound to empty text rather than left unbound.
    for (const char *empty : {"addr1", "sgdh", "fkqk", "jzmc", "jzghf", "jzmc2", "jzghf2",
                              "hjzmc", "hjzghf", "hjzmc2", "hjzghf2", "szmc", "szghf", "hszmc",
                              "hszghf"})
        qinsbd.setText(QString::fromLatin1(empty), QString(QLatin1String("")));
    qinsbd.exec();

    // Both reads share one filter: the employee, plus either the year and month or the inclusive
    // range rq0 to rq1.
    auto selectRecords = [&](const QString &head, const QString &order) {
        qcx.close();
        qcx.clearSql();
        if (period.byMonth) {
            qcx.addSql(head + QStringLiteral(" where nf= :nf and yf= :yf and ygbh= :ygbh ")
                       + order);
            qcx.setInt(QStringLiteral("nf"), period.year);
            qcx.setInt(QStringLiteral("yf"), period.month);
        } else {
            qcx.addSql(head + QStringLiteral(" where rq>= :rq0 and rq<= :rq1 and ygbh= :ygbh ")
                       + order);
            qcx.setDateTime(QStringLiteral("rq0"), rq0);
            qcx.setDateTime(QStringLiteral("rq1"), rq1);
        }
        qcx.setText(QStringLiteral("ygbh"), ygbh);
        qcx.open();
    };
    // Days are compared and stored as date text without the time of day, which is what merges
    // records from the same day.
    auto workDay = [&] { return DateToStr(qcx.asDateTime(QStringLiteral("rq")).date()); };

    // One orders row per work day: records of one day with different times of day are one
    // day of the report, or its items would print under the day twice.
    selectRecords(QStringLiteral("select distinct rq from jjgzbak"),
                  QStringLiteral("order by rq "));
    QString lastDay;
    // first lets the opening row through whatever lastDay holds. After that, rows come ordered by
    // rq, so equal days are adjacent and one comparison drops the repeats.
    bool first = true;
    for (qcx.first(); !qcx.eof(); qcx.next()) {
        const QString day = workDay();
        if (!first && day == lastDay)
            continue;
        first = false;
        lastDay = day;
        qinsbd.close();
        qinsbd.clearSql();
        qinsbd.addSql(QStringLiteral("insert into orders(orderno,CustNo,sgdh,EmpNo)"));
        qinsbd.addSql(QStringLiteral(" values(:orderno,:CustNo,:sgdh,:EmpNo)"));
        qinsbd.setText(QStringLiteral("orderno"), day);
        qinsbd.setText(QStringLiteral("CustNo"), ygbh);
        qinsbd.setText(QStringLiteral("sgdh"), QString(QLatin1String("")));
        qinsbd.setInt(QStringLiteral("EmpNo"), 1);
        qinsbd.exec();
    }

    // Items are read in the same day order, then by hhpx and iid, and numbered 1, 2, 3 in that
    // order.
    selectRecords(QStringLiteral("select * from jjgzbak"), QStringLiteral("order by rq,hhpx,iid "));
    int counter = 0;
    PieceWorkAmounts amounts;
    for (qcx.first(); !qcx.eof(); qcx.next()) {
        ++counter;
        const double price = qcx.asFloat(QStringLiteral("gxdj"));
        const double quantity = qcx.asFloat(QStringLiteral("sl"));
        // The amount from the stored price and quantity, never the record's je, and not
        // rounded before it is formatted.
        const long double amount = static_cast<long double>(price) * quantity;
        // The amount is appended before its row is written, so amounts[counter-1] belongs to the
        // item whose ixh is counter.
        amounts.append(double(amount));
        qinsbd.close();
        qinsbd.clearSql();
        qinsbd.addSql(QStringLiteral("insert into items(orderno,spmc,xhgg,dw,sl,dj,je,bzsm,ixh)"));
        qinsbd.addSql(QStringLiteral(" values(:orderno,:spmc,:xhgg,:dw,:sl,:dj,:je,:bzsm,:ixh)"));
        qinsbd.setText(QStringLiteral("orderno"), workDay());
        qinsbd.setText(QStringLiteral("spmc"), qcx.asString(QStringLiteral("hh")));
        qinsbd.setText(QStringLiteral("xhgg"), qcx.asString(QStringLiteral("gxmc")));
        qinsbd.setText(QStringLiteral("dw"), qcx.asString(QStringLiteral("dw")));
        qinsbd.setText(QStringLiteral("sl"), FloatToStr(quantity));
        // Price and amount are written with five decimals; quantity is written through FloatToStr.
        qinsbd.setText(QStringLiteral("dj"), FormatFloat(AmountFormat, price));
        qinsbd.setText(QStringLiteral("je"), FormatFloat(AmountFormat, amounts.last()));
        qinsbd.setText(QStringLiteral("bzsm"), QString(QLatin1String("")));
        qinsbd.setInt(QStringLiteral("ixh"), counter);
        qinsbd.exec();
    }
    qcx.close();
    transaction.commit();
    return amounts;
}

void PrintPieceWorkDetail(QWidget *parent, const PieceWorkDetailPeriod &period)
{
    // The sheet is checked first and the template loaded next, so neither failure rewrites the
    // staging tables.
    if (!sheetReady())
        return;
    ReportLayout layout;
    if (!loadTemplate(PieceWorkDetailTemplatePath(), &layout))
        return;
    PieceWorkAmounts amounts;
    {
        // Writing the month's detail rows comes before the preview's own wait.
        const WaitCursor wait;
        amounts = FillPieceWorkStaging(period);
    }
    // The caption comes from the period passed in, and the amounts from the staging run just
    // above, so the items line up by ixh.
    ShowReportPreview(parent, layout, PieceWorkDetailReportData(period.caption(), amounts));
}
