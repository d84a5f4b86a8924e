// riridivu - piece-rate and hourly wage program
#include "initialise.h"

#include "dbhouse.h"
#include "sharedquery.h"

#include <QSqlQuery>

namespace {

/// Sets SQLite's secure_delete for the life of the object, then puts the earlier value back.
class SecureDelete
{
public:
    SecureDelete(Tdbhouse &house, const QString &mode)
        : m_house(house)
    {
        QSqlQuery q(m_house.database());
        if (q.exec(QStringLiteral("PRAGMA secure_delete")) && q.next())
            m_before = q.value(0).toString();
        q.exec(QStringLiteral("PRAGMA secure_delete=%1").arg(mode));
    }
    ~SecureDelete()
    {
        if (m_before.isEmpty())
            return;
        QSqlQuery q(m_house.database());
        const int before = m_before.toInt();
        q.exec(QStringLiteral("PRAGMA secure_delete=%1")
                   .arg(before == 2 ? QStringLiteral("FAST") : QString::number(before)));
    }

private:
    Tdbhouse &m_house;
    QString m_before;
};

} // namespace

void InitialiseDatabase(const std::function<void(int percent)> &progress)
{
    static const struct
    {
        const char *table;
        int percent; // reached once the table is empty; 0: none of its own
    } steps[] = {{"gxk", 0},      {"gzkk", 5},     {"hfsck", 0}, {"jjgz_sgk", 10},
                 {"jjgzbak", 60}, {"ryk", 70},     {"sgkgx", 100}};
    Tdbhouse &house = dbhouse();
    SharedQuery &qcsh = house.query(QStringLiteral("qcsh"));
    // Zeroing every freed page would write the whole piece-work table once more; the rows go,
    // and their pages are reused by the data that follows.
    const SecureDelete fast(house, QStringLiteral("FAST"));
    Transaction transaction(house);
    for (const auto &step : steps) {
        qcsh.close();
        qcsh.clearSql();
        // The file's tables: the entry buffer of this connection is a temporary table of its own.
        qcsh.addSql(QStringLiteral("delete from main.%1").arg(QLatin1String(step.table)));
        qcsh.exec();
        if (step.percent > 0 && progress)
            progress(step.percent);
    }
    // This copy's own entry buffer too.
    qcsh.close();
    qcsh.clearSql();
    qcsh.addSql(QStringLiteral("delete from jjgz_sgk"));
    qcsh.exec();
    transaction.commit();
}
