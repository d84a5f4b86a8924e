// riridivu - piece-rate and hourly wage program
#include "initialise.h"

#include "dbhouse.h"
#include "sharedquery.h"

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
    Transaction transaction(house);
    for (const auto &step : steps) {
        qcsh.close();
        qcsh.clearSql();
        qcsh.addSql(QStringLiteral("delete from %1").arg(QLatin1String(step.table)));
        qcsh.exec();
        if (step.percent > 0 && progress)
            progress(step.percent);
    }
    transaction.commit();
}
