// riridivu - piece-rate and hourly wage program
#include "wagemonth.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>

bool WageMonthRowExists(const QString &table, int year, int month, const QString &ygbh,
                        qint64 exceptIid)
{
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    // table is one of the program's own names, never typed text.
    qcx.addSql(QStringLiteral("select count(*) as expr1001 from %1 where nf= :nf and yf= :yf "
                              "and ygbh= :ygbh and iid<> :iid ")
                   .arg(table));
    qcx.setInt(QStringLiteral("nf"), year);
    qcx.setInt(QStringLiteral("yf"), month);
    qcx.setText(QStringLiteral("ygbh"), ygbh);
    qcx.setInt(QStringLiteral("iid"), exceptIid);
    qcx.open();
    const bool found = qcx.asInteger(QStringLiteral("expr1001")) > 0;
    qcx.close();
    return found;
}
