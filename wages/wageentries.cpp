// riridivu - piece-rate and hourly wage program
#include "wageentries.h"

#include <common/convert.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <cmath>

namespace {

// Database writes of the wage entry windows, each built on a named shared query that statement()
// closes, empties and refills before parameters are bound. Deductions and overtime share one path
// chosen by AdjustmentKind, which picks the table and its amount column; overtime adds dj and sl.
// Updates and deletes of a listed row go through execOnRow with the ListedRow the list read.
// Multi-step writes run inside a Transaction, which is committed after the last step. Timed-work
// inserts also remember their remark in x_bzb. Sales-wage saves and edits avoid a second row for
// one employee and month. ComputeSalesWage derives the dependent sales figures from typed texts.
SharedQuery &statement(const char *name, const QString &sql)
{
    SharedQuery &q = dbhouse().query(QString::fromLatin1(name));
    q.close();
    q.clearSql();
    // An empty sql leaves the query blank, so the caller can add the statement text afterwards
    // with addSql, as SaveSalesWage does.
    if (!sql.isEmpty())
        q.addSql(sql);
    return q;
}

void bindAdjustment(SharedQuery &q, AdjustmentKind kind, const PayAdjustment &row)
{
    q.setText(QStringLiteral("ygbh"), row.ygbh);
    q.setText(QStringLiteral("ygxm"), row.ygxm);
    q.setDouble(QStringLiteral("amount"), row.amount);
    q.setText(QStringLiteral("yy"), row.yy);
    q.setDateTime(QStringLiteral("rq"), row.rq);
    q.setInt(QStringLiteral("nf"), row.nf);
    q.setInt(QStringLiteral("yf"), row.yf);
    // Deduction statements have no :dj or :sl placeholders, so those two are bound only for
    // overtime.
    if (kind == AdjustmentKind::Overtime) {
        q.setDouble(QStringLiteral("dj"), row.rate);
        q.setDouble(QStringLiteral("sl"), row.hours);
    }
}

void bindTimedWork(SharedQuery &q, const TimedWork &row)
{
    q.setInt(QStringLiteral("nf"), row.nf);
    q.setInt(QStringLiteral("yf"), row.yf);
    q.setText(QStringLiteral("ygbh"), row.ygbh);
    q.setText(QStringLiteral("ygxm"), row.ygxm);
    q.setDouble(QStringLiteral("xss"), row.xss);
    q.setDouble(QStringLiteral("jsdj"), row.jsdj);
    q.setDouble(QStringLiteral("jsje"), row.jsje);
    q.setDateTime(QStringLiteral("drq"), row.drq);
    q.setText(QStringLiteral("bmmc"), row.bmmc);
    q.setText(QStringLiteral("bzsm"), row.bzsm);
}

void bindSalesWage(SharedQuery &q, const SalesWage &row)
{
    q.setInt(QStringLiteral("nf"), row.nf);
    q.setInt(QStringLiteral("yf"), row.yf);
    q.setText(QStringLiteral("ygbh"), row.ygbh);
    q.setText(QStringLiteral("ygxm"), row.ygxm);
    // This table pairs each parameter name with its value and is bound in a loop. A new x_xsgzb
    // amount needs an entry here and in both the SalesAmountsSet and the insert texts.
    const struct
    {
        const char *name;
        double value;
    } amounts[] = {{"dxje", row.dxje}, {"hsxsje", row.hsxsje}, {"bhsxsje", row.bhsxsje},
                   {"sfje", row.sfje}, {"xsll", row.xsll},     {"tcds", row.tcds},
                   {"xstc", row.xstc}, {"jjje", row.jjje},     {"jbje", row.jbje},
                   {"kkje", row.kkje}, {"zgzje", row.zgzje}};
    for (const auto &a : amounts)
        q.setDouble(QString::fromLatin1(a.name), a.value);
    q.setDateTime(QStringLiteral("drq"), row.drq);
}

} // namespace

QString AdjustmentTable(AdjustmentKind kind)
{
    // Any kind other than Deduction maps to gzjb.
    return kind == AdjustmentKind::Deduction ? QStringLiteral("gzkk") : QStringLiteral("gzjb");
}

QString AdjustmentAmountColumn(AdjustmentKind kind)
{
    return kind == AdjustmentKind::Deduction ? QStringLiteral("kkje") : QStringLiteral("jbje");
}

void InsertAdjustment(AdjustmentKind kind, const PayAdjustment &row)
{
    const bool overtime = kind == AdjustmentKind::Overtime;
    // Table and column names come from the kind, never from typed text.
    SharedQuery &q = statement(
        "qin", QStringLiteral("insert into %1(ygbh,ygxm,pyzjh,%2,nf,yf,rq,bz,yy,bmmc%3 )")
                   .arg(AdjustmentTable(kind), AdjustmentAmountColumn(kind),
                        overtime ? QStringLiteral(",dj,sl") : QString()));
    // The values list is added separately. Its optional tail must match the column tail above: for
    // overtime both end in dj, then sl.
    q.addSql(QStringLiteral(" values(:ygbh,:ygxm,:pyzjh,:amount,:nf,:yf,:rq,:bz,:yy,:bmmc%1 )")
                 .arg(overtime ? QStringLiteral(",:dj,:sl") : QString()));
    bindAdjustment(q, kind, row);
    q.setText(QStringLiteral("pyzjh"), row.pyzjh);
    // bz is always "否" on insert. pyzjh and bmmc are bound here because the update binds them only
    // for a new employee.
    q.setText(QStringLiteral("bz"), QStringLiteral("否"));
    q.setText(QStringLiteral("bmmc"), row.bmmc);
    q.exec();
}

void UpdateAdjustment(AdjustmentKind kind, const ListedRow &listed, const PayAdjustment &row,
                      bool newEmployee)
{
    SharedQuery &q = statement(
        "qup", QStringLiteral("update %1 set ygbh= :ygbh,ygxm= :ygxm,%2= :amount,yy= :yy,rq= :rq,"
                              "nf= :nf,yf= :yf%3%4 where iid= :iid ")
                   .arg(AdjustmentTable(kind), AdjustmentAmountColumn(kind),
                        kind == AdjustmentKind::Overtime ? QStringLiteral(",dj= :dj,sl= :sl")
                                                         : QString(),
                        newEmployee ? QStringLiteral(",pyzjh= :pyzjh,bmmc= :bmmc") : QString()));
    bindAdjustment(q, kind, row);
    if (newEmployee) {
        q.setText(QStringLiteral("pyzjh"), row.pyzjh);
        q.setText(QStringLiteral("bmmc"), row.bmmc);
    }
    // :iid is never bound here. The row comes from listed, passed to execOnRow.
    q.execOnRow(listed);
}

void DeleteAdjustment(AdjustmentKind kind, const ListedRow &listed)
{
    SharedQuery &q =
        statement("qc", QStringLiteral("delete from %1  where iid= :iid ")
                            .arg(AdjustmentTable(kind)));
    q.execOnRow(listed, true);
    q.close();
}

int DeleteTickedOvertime(SharedQuery &entryList)
{
    // The rows the list shows ticked, each as the list read it: a row changed or removed
    // elsewhere meanwhile, or one that took a listed id after a restore, is not deleted, and
    // neither is any other.
    const QList<ListedRow> ticked = entryList.listedRows(QStringLiteral("sfxz"));
    // All deletions share one transaction, committed after the loop. The returned count is the
    // number of ticked rows read before deleting.
    Transaction transaction;
    SharedQuery &q = statement("qc", QStringLiteral("delete from gzjb where iid= :iid "));
    const QString text = q.sql();
    for (const ListedRow &row : ticked) {
        // The text read once before the loop is restored for every row, so each execOnRow starts
        // from the same delete statement.
        q.setSql(text);
        q.execOnRow(row, true);
    }
    transaction.commit();
    return int(ticked.size());
}

int TickedEmployees()
{
    SharedQuery &q = statement(
        "qcx", QStringLiteral("select count(*) as expr1001 from ryk where sfxz= :t0 "));
    q.setBool(QStringLiteral("t0"), true);
    q.open();
    const int n = int(q.asInteger(QStringLiteral("expr1001")));
    q.close();
    return n;
}

void ClearEmployeeTicks()
{
    // There is no where clause, so this clears the tick on every row of ryk, not only the rows the
    // list shows.
    SharedQuery &q = statement("qup", QStringLiteral("update ryk set sfxz= :sfxz "));
    q.setBool(QStringLiteral("sfxz"), false);
    q.exec();
}

int AddBatchOvertime(SharedQuery &employeeList, const PayAdjustment &values)
{
    // The values ride along as parameters of the list itself, under names the list's own
    // filter does not use, so one statement inserts every ticked employee the list shows.
    employeeList.setDouble(QStringLiteral("b_jbje"), values.amount);
    employeeList.setInt(QStringLiteral("b_nf"), values.nf);
    employeeList.setInt(QStringLiteral("b_yf"), values.yf);
    employeeList.setDateTime(QStringLiteral("b_rq"), values.rq);
    employeeList.setText(QStringLiteral("b_bz"), QStringLiteral("否"));
    employeeList.setText(QStringLiteral("b_yy"), values.yy);
    employeeList.setDouble(QStringLiteral("b_dj"), values.rate);
    employeeList.setDouble(QStringLiteral("b_sl"), values.hours);
    Transaction transaction;
    // Only rows of the selection with sfxz nonzero are inserted. ygbh, ygxm, pyzjh and bmmc come
    // from the selection, and every other column comes from the b_ parameters.
    const int inserted = employeeList.execOver(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,pyzjh,jbje,nf,yf,rq,bz,yy,bmmc,dj,sl) "
        "select ygbh,ygxm,pyzjh,:b_jbje,:b_nf,:b_yf,:b_rq,:b_bz,:b_yy,bmmc,:b_dj,:b_sl "
        "from (%1) where sfxz<>0"));
    // The ticks are cleared inside the same transaction, so the next batch starts with none
    // ticked.
    ClearEmployeeTicks();
    transaction.commit();
    return inserted;
}

QString HoursTimesRate(const QString &hours, const QString &rate)
{
    // If either text is empty the result is empty, not 0. For example, "8" hours at "12.5" give
    // 100, but "8" with "" gives "".
    if (hours.isEmpty() || rate.isEmpty())
        return QString();
    return FloatToStr(StrToFloat(hours) * StrToFloat(rate));
}

int WageMonthOfText(const QString &text)
{
    const int month = StrToInt(text);
    // Anything outside 1 to 12 shows the message and aborts the caller's action. record() relies
    // on this for its month.
    if (month < 1 || month > 12) {
        ShowMessage(QStringLiteral("月份必须在1到12之间！"));
        Abort();
    }
    return month;
}

void InsertTimedWork(const TimedWork &row)
{
    Transaction transaction;
    SharedQuery &q = statement(
        "qin", QStringLiteral("insert into x_jsgzb(nf,yf,ygbh,ygxm,xss,jsdj,jsje,drq ,bmmc,bzsm)"));
    q.addSql(QStringLiteral(" values(:nf,:yf,:ygbh,:ygxm,:xss,:jsdj,:jsje,:drq ,:bmmc,:bzsm )"));
    bindTimedWork(q, row);
    q.exec();
    // A remark is stored only when nonempty. The same text is deleted first, so x_bzb keeps one
    // row per remark and the remark list never shows it twice.
    if (!row.bzsm.isEmpty()) {
        DeleteRemark(row.bzsm);
        SharedQuery &qins =
            statement("qins", QStringLiteral("insert into x_bzb(bzsm) values(:bzsm)"));
        qins.setText(QStringLiteral("bzsm"), row.bzsm);
        qins.exec();
    }
    transaction.commit();
}

void UpdateTimedWork(const ListedRow &listed, const TimedWork &row)
{
    SharedQuery &q = statement(
        "qup", QStringLiteral("update x_jsgzb set nf= :nf,yf= :yf,ygbh= :ygbh,ygxm= :ygxm,"
                              "xss= :xss,"
                              "jsdj= :jsdj,jsje= :jsje,drq= :drq ,bmmc= :bmmc,bzsm= :bzsm "
                              "where iid= :iid "));
    bindTimedWork(q, row);
    q.execOnRow(listed);
}

void DeleteTimedWork(const ListedRow &listed)
{
    SharedQuery &q = statement("qup", QStringLiteral("delete from x_jsgzb where iid= :iid "));
    q.execOnRow(listed, true);
}

void DeleteRemark(const QString &remark)
{
    SharedQuery &q = statement("qup", QStringLiteral("delete from x_bzb where bzsm= :bzsm "));
    q.setText(QStringLiteral("bzsm"), remark);
    q.exec();
}

namespace {

// Both SaveSalesWage's update and UpdateSalesWage use this set text. It leaves out nf, yf and
// ygbh: SaveSalesWage matches on them, and UpdateSalesWage appends nf and yf.
const QString SalesAmountsSet = QStringLiteral(
    "ygxm= :ygxm,dxje= :dxje,hsxsje= :hsxsje,bhsxsje= :bhsxsje,sfje= :sfje,xsll= :xsll "
    " ,tcds= :tcds,xstc= :xstc,jjje= :jjje,jbje= :jbje,kkje= :kkje,zgzje= :zgzje,drq= :drq");

/// Rows of the employee in the month, leaving out row `exceptIid` (0: none).
int salesRowsOf(int nf, int yf, const QString &ygbh, qint64 exceptIid)
{
    SharedQuery &q = statement("qcx", QStringLiteral("select count(*) as expr1001 from x_xsgzb "
                                                     "where nf= :nf and yf= :yf and ygbh= :ygbh "
                                                     "and iid<> :iid "));
    q.setInt(QStringLiteral("nf"), nf);
    q.setInt(QStringLiteral("yf"), yf);
    q.setText(QStringLiteral("ygbh"), ygbh);
    // The condition iid<> :iid leaves out only the row with that id. SaveSalesWage passes 0 to
    // count all of the employee's rows in that month.
    q.setInt(QStringLiteral("iid"), exceptIid);
    q.open();
    const int n = int(q.asInteger(QStringLiteral("expr1001")));
    q.close();
    return n;
}

} // namespace

bool SaveSalesWage(const SalesWage &row)
{
    Transaction transaction;
    // The count and the write run in one transaction. If a row exists for that employee and month
    // it is updated in place, otherwise a row is inserted. The return value tells which happened.
    const bool exists = salesRowsOf(row.nf, row.yf, row.ygbh, 0) > 0;
    SharedQuery &q = statement("qin", QString());
    if (exists) {
        q.addSql(QStringLiteral("update x_xsgzb set ") + SalesAmountsSet);
        q.addSql(QStringLiteral(" where nf= :nf and yf= :yf and ygbh= :ygbh"));
    } else {
        q.addSql(QStringLiteral("insert into x_xsgzb(nf,yf,ygbh,ygxm,dxje,hsxsje,bhsxsje,sfje,xsll,"
                                "tcds,xstc,jjje,jbje,kkje,zgzje,drq )"));
        q.addSql(QStringLiteral(" values(:nf,:yf,:ygbh,:ygxm,:dxje,:hsxsje,:bhsxsje,:sfje,:xsll,"
                                ":tcds,:xstc,:jjje,:jbje,:kkje,:zgzje,:drq )"));
    }
    bindSalesWage(q, row);
    q.exec();
    transaction.commit();
    return exists;
}

bool UpdateSalesWage(const ListedRow &listed, const SalesWage &row)
{
    Transaction transaction;
    // Another row with the target employee and month, other than the edited one, blocks the edit.
    // The function then returns false without writing, for example when a row is moved to a month
    // the employee already has.
    if (salesRowsOf(row.nf, row.yf, row.ygbh, listed.id()) > 0)
        return false;
    SharedQuery &q = statement("qin", QStringLiteral("update x_xsgzb set ") + SalesAmountsSet);
    q.addSql(QStringLiteral(", nf= :nf , yf= :yf where iid= :iid "));
    bindSalesWage(q, row);
    q.execOnRow(listed);
    transaction.commit();
    return true;
}

void DeleteSalesWage(const ListedRow &listed)
{
    SharedQuery &q = statement("qup", QStringLiteral("delete from x_xsgzb where iid= :iid "));
    q.execOnRow(listed, true);
}

bool ComputeSalesWage(SalesWageTexts &t, const QString &taxDivisor)
{
    // Empty texts become "0" first, so a blank field counts as zero instead of failing conversion.
    // bhsxsje and sfje are overwritten below anyway.
    for (QString *text : {&t.dxje, &t.hsxsje, &t.sfje, &t.xsll, &t.tcds, &t.xstc, &t.jjje,
                          &t.jbje, &t.kkje, &t.zgzje, &t.bhsxsje}) {
        if (text->isEmpty())
            *text = QStringLiteral("0");
    }
    try {
        const double divisor = StrToFloat(taxDivisor);
        // For example, hsxsje "113" with divisor "1.13" gives 100, rounded to two places.
        const double withoutTax = RoundToDigits(2, StrToFloat(t.hsxsje) / divisor);
        // A divisor of 0 (or one so small the quotient overflows) gives no figure at all.
        if (!std::isfinite(withoutTax))
            return false;
        t.bhsxsje = FloatToStr(withoutTax);
        // sfje is taken from the rounded bhsxsje text, so the two add back to hsxsje. With the
        // numbers above, 113 − 100 = 13.
        t.sfje = FloatToStr(StrToFloat(t.hsxsje) - StrToFloat(t.bhsxsje));
        // tcds times xsll, rounded to two places. For example, 2000 × 0.05 gives 100.
        t.xstc = FloatToStr(RoundToDigits(2, StrToFloat(t.tcds) * StrToFloat(t.xsll)));
        // The total is dxje + xstc + jjje + jbje − kkje, using the fresh xstc. For example, 3000 +
        // 100 + 200 + 50 − 30 gives 3320.
        const long double total = (long double)StrToFloat(t.dxje) + StrToFloat(t.xstc)
            + StrToFloat(t.jjje) + StrToFloat(t.jbje) - StrToFloat(t.kkje);
        t.zgzje = FloatToStr(double(total));
    } catch (const ConversionError &) {
        return false;
    }
    return true;
}
