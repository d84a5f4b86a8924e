// riridivu - piece-rate and hourly wage program
#include "employees.h"

#include "dberror.h"
#include "dbhouse.h"
#include "valuetext.h"

#include <QSqlQuery>

std::optional<ListedEmployee> FindListedEmployee(const QString &number)
{
    const QString key = TypedKey(number);
    // An empty key returns none without a query.
    if (key.isEmpty())
        return std::nullopt;
    QSqlQuery q(dbhouse().database());
    q.setForwardOnly(true);
    // With several rows of one number, the lowest iid wins: the row entered first.
    PrepareOrThrow(q, QStringLiteral("select ygbh,ygxm,bmmc,pyzjh from ryk where ygbh=? "
                                     "order by iid limit 1"));
    q.addBindValue(key);
    ExecOrThrow(q);
    // No row under the key gives none, not an error.
    if (!q.next())
        return std::nullopt;
    return ListedEmployee{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString()};
}
