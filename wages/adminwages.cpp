// riridivu - piece-rate and hourly wage program
#include "adminwages.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QList>
#include <QVariant>

namespace {

// Takes the query shared under that name from dbhouse, closes it and clears its SQL, so each
// caller builds its statement from nothing. Callers reuse the names "qcx", "qin" and "qup", so one
// use of a name has to be finished before the next fresh call for it.
SharedQuery &fresh(const char *name)
{
    SharedQuery &q = dbhouse().query(QString::fromLatin1(name));
    q.close();
    q.clearSql();
    return q;
}

// Binds everything written except the employee number. SaveAdminWage binds ygbh itself.
// UpdateAdminWage leaves it out, so an edit keeps the stored number.
void setAmounts(SharedQuery &q, const AdminWageRecord &r)
{
    q.setText(QStringLiteral("ygxm"), r.ygxm);
    q.setDouble(QStringLiteral("dxje"), r.dxje);
    q.setDouble(QStringLiteral("jjje"), r.jjje);
    q.setDouble(QStringLiteral("jbje"), r.jbje);
    q.setDouble(QStringLiteral("kkje"), r.kkje);
    q.setDouble(QStringLiteral("zgzje"), r.zgzje);
    q.setDateTime(QStringLiteral("drq"), r.drq);
    q.setInt(QStringLiteral("nf"), r.nf);
    q.setInt(QStringLiteral("yf"), r.yf);
}

} // namespace

// The lookup and the write share one transaction, so the choice between update and insert and the
// write itself form one unit.
qint64 SaveAdminWage(const AdminWageRecord &record, bool *updated)
{
    Transaction transaction;
    SharedQuery &qcx = fresh("qcx");
    // With several rows for the same year, month and number, the iid returned is the lowest one.
    // The update's where clause still rewrites every one of them.
    qcx.addSql(QStringLiteral("select iid from x_xzgzb where nf= :nf and yf= :yf and "
                              "ygbh= :ygbh order by iid "));
    qcx.setInt(QStringLiteral("nf"), record.nf);
    qcx.setInt(QStringLiteral("yf"), record.yf);
    qcx.setText(QStringLiteral("ygbh"), record.ygbh);
    qcx.open();
    const bool exists = !qcx.eof();
    qint64 iid = exists ? qcx.asInteger(QStringLiteral("iid")) : -1;
    qcx.close();

    SharedQuery &qin = fresh("qin");
    if (exists) {
        qin.addSql(QStringLiteral("update x_xzgzb set ygxm= :ygxm,dxje= :dxje,jjje= :jjje,"
                                  "jbje= :jbje,kkje= :kkje,zgzje= :zgzje "));
        qin.addSql(QStringLiteral(" ,drq= :drq where nf= :nf and yf= :yf and ygbh= :ygbh "));
    } else {
        qin.addSql(QStringLiteral("insert into x_xzgzb(nf,yf,ygbh,ygxm,dxje,jjje,jbje,kkje,zgzje,drq )"));
        qin.addSql(QStringLiteral(" values(:nf,:yf,:ygbh,:ygxm,:dxje,:jjje,:jbje,:kkje,:zgzje,:drq )"));
    }
    setAmounts(qin, record);
    qin.setText(QStringLiteral("ygbh"), record.ygbh);
    qin.exec();
    // An insert has no iid yet, so it is read back with SQLite's last_insert_rowid() on the same
    // connection, before the commit.
    if (!exists) {
        SharedQuery &last = fresh("qcx");
        last.addSql(QStringLiteral("select last_insert_rowid() as iid"));
        last.open();
        iid = last.asInteger(QStringLiteral("iid"));
        last.close();
    }
    transaction.commit();
    if (updated)
        *updated = exists;
    return iid;
}

// The statement's :iid is not bound here; execOnRow is given the listed row for it. nf and yf are
// in the set list, so an edit can move the row to another month.
void UpdateAdminWage(const ListedRow &row, const AdminWageRecord &record)
{
    SharedQuery &qin = fresh("qin");
    qin.addSql(QStringLiteral("update x_xzgzb set ygxm= :ygxm,dxje= :dxje,jjje= :jjje,"
                              "jbje= :jbje,kkje= :kkje,zgzje= :zgzje "));
    qin.addSql(QStringLiteral(" ,drq= :drq,nf= :nf,yf= :yf where   iid= :iid "));
    setAmounts(qin, record);
    qin.execOnRow(row);
}

// The rows deleted are whatever execOnRow returns for that listed row.
int DeleteAdminWage(const ListedRow &row)
{
    SharedQuery &qup = fresh("qup");
    qup.addSql(QStringLiteral("delete from x_xzgzb where iid= :iid "));
    return qup.execOnRow(row, true);
}

int DeleteAdminWageMonth(int year, int month)
{
    SharedQuery &qup = fresh("qup");
    qup.addSql(QStringLiteral("delete  from x_xzgzb where nf= :nf and yf= :yf   "));
    qup.setInt(QStringLiteral("nf"), year);
    qup.setInt(QStringLiteral("yf"), month);
    return qup.exec();
}

int CopyAdminWageMonth(int sourceYear, int sourceMonth, int targetYear, int targetMonth,
                       const QDateTime &copyDate)
{
    // Row also carries glgz and qqje, which AdminWageRecord lacks, so a copy keeps those amounts
    // too.
    struct Row
    {
        QString ygbh, ygxm;
        double dxje, jjje, jbje, kkje, zgzje, glgz, qqje;
    };
    Transaction transaction;
    // Every source row is read before the target is emptied: the target may be the source.
    QList<Row> rows;
    SharedQuery &qcx = fresh("qcx");
    qcx.addSql(QStringLiteral("select * from x_xzgzb where nf= :nf and yf= :yf  "));
    qcx.setInt(QStringLiteral("nf"), sourceYear);
    qcx.setInt(QStringLiteral("yf"), sourceMonth);
    qcx.open();
    for (; !qcx.eof(); qcx.next()) {
        auto amount = [&qcx](const char *field) {
            return qcx.asFloat(QString::fromLatin1(field));
        };
        rows.append({qcx.asString(QStringLiteral("ygbh")), qcx.asString(QStringLiteral("ygxm")),
                     amount("dxje"), amount("jjje"), amount("jbje"), amount("kkje"),
                     amount("zgzje"), amount("glgz"), amount("qqje")});
    }
    qcx.close();
    // An empty source month returns 0 before the delete, so the target month keeps its rows.
    if (rows.isEmpty())
        return 0;

    // The delete runs inside this transaction, so the target's old rows and the new copies are
    // committed together.
    DeleteAdminWageMonth(targetYear, targetMonth);
    SharedQuery &qin = fresh("qin");
    qin.addSql(QStringLiteral("insert into x_xzgzb(nf,yf,ygbh,ygxm,dxje,jjje,jbje,kkje,zgzje,drq,"
                              "glgz,qqje )"));
    qin.addSql(QStringLiteral(" values(:nf,:yf,:ygbh,:ygxm,:dxje,:jjje,:jbje,:kkje,:zgzje,:drq,"
                              ":glgz,:qqje )"));
    // Each row gets the target year and month, the copy date and the source's number, name and
    // amounts. For example, copying a March of six rows onto April empties April, inserts six rows
    // and returns 6.
    for (const Row &r : std::as_const(rows)) {
        qin.setInt(QStringLiteral("nf"), targetYear);
        qin.setInt(QStringLiteral("yf"), targetMonth);
        qin.setText(QStringLiteral("ygbh"), r.ygbh);
        qin.setText(QStringLiteral("ygxm"), r.ygxm);
        qin.setDouble(QStringLiteral("dxje"), r.dxje);
        qin.setDouble(QStringLiteral("jjje"), r.jjje);
        qin.setDouble(QStringLiteral("jbje"), r.jbje);
        qin.setDouble(QStringLiteral("kkje"), r.kkje);
        qin.setDouble(QStringLiteral("zgzje"), r.zgzje);
        qin.setDateTime(QStringLiteral("drq"), copyDate);
        qin.setDouble(QStringLiteral("glgz"), r.glgz);
        qin.setDouble(QStringLiteral("qqje"), r.qqje);
        qin.exec();
    }
    qin.close();
    transaction.commit();
    return int(rows.size());
}
