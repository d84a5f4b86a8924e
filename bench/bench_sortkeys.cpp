// riridivu - piece-rate and hourly wage program
// What the pinyin sort keys of the piece work cost, on a copy of the factory database: the file
// space of the key columns and of the indexes that serve a year's list in every order, the time
// of writing records with them (the keys set by the connection's triggers, the indexes kept)
// against writing them without, and the one-time upgrade of a database made before the keys.

#include "benchdata.h"

#include <data/dbhouse.h>
#include <data/programfolder.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Rows = 100000;
const char *const NewIndexes[] = {"jjgzbak_nf_name", "jjgzbak_nf_style", "jjgzbak_nf_rq",
                                  "jjgzbak_nf_entry"};

QVariant scalar(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql) || !q.next()) {
        std::fprintf(stderr, "bench_sortkeys: %s: %s\n", qPrintable(sql),
                     qPrintable(q.lastError().text()));
        return QVariant();
    }
    return q.value(0);
}

bool run(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "bench_sortkeys: %s: %s\n", qPrintable(sql),
                 qPrintable(q.lastError().text()));
    return false;
}

/// Seconds to write Rows records of a new year, one prepared insert per record in one
/// transaction; withKeys: the statement writes the sort keys itself, as the sheet's save does,
/// else the connection's triggers set them.
double writeRecords(int year, bool withKeys)
{
    QElapsedTimer t;
    t.start();
    Transaction transaction;
    QSqlQuery q(dbhouse().database());
    q.prepare(withKeys
                  ? QStringLiteral("insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,"
                                   "nf,yf,rq,bmmc,czy,dw,djh,bzsm,ygxmpx,hhpx) values(?,?,?,?,?,"
                                   "?,?,?,?,?,?,?,?,?,?,?,?,pinyinkey(?),pinyinkey(?))")
                  : QStringLiteral("insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,"
                                   "nf,yf,rq,bmmc,czy,dw,djh,bzsm) values(?,?,?,?,?,?,?,?,?,?,?,"
                                   "?,?,?,?,?,?)"));
    const QStringList names{QStringLiteral("张伟"), QStringLiteral("王芳"),
                            QStringLiteral("李娜"), QStringLiteral("欧阳秀英")};
    for (int i = 0; i < Rows; ++i) {
        QVariantList values{QStringLiteral("%1").arg(i % 1000, 4, 10, QLatin1Char('0')),
                                  names.at(i % names.size()), QStringLiteral("zw"),
                                  QStringLiteral("女式衬衫-24%1").arg(i % 40),
                                  QStringLiteral("%1").arg(i % 30), QStringLiteral("上领"), 0.35,
                                  12.0, 4.2, year, 1 + i % 12,
                                  QStringLiteral("%1-03-05").arg(year), QStringLiteral("缝制一车间"),
                                  QStringLiteral("admin"), QStringLiteral("件"), QString(),
                                  QString()};
        if (withKeys)
            values << values.at(1) << values.at(3); // the name and the style again
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values.at(v));
        if (!q.exec()) {
            std::fprintf(stderr, "bench_sortkeys: %s\n", qPrintable(q.lastError().text()));
            return -1;
        }
    }
    transaction.commit();
    return t.nsecsElapsed() / 1e9;
}

double megabytes(const QString &sql)
{
    return scalar(sql).toDouble() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    QString error;
    const QString cached = factoryDatabase(&error);
    const QTemporaryDir folder;
    if (cached.isEmpty() || !folder.isValid()
        || !placeDatabase(cached, folder.path(), &error, Placement::Writable)) {
        std::fprintf(stderr, "bench_sortkeys: %s\n", qPrintable(error));
        return 1;
    }
    SetProgramFolder(folder.path());
    Tdbhouse house;
    if (!house.connectTo(DatabasePath(), &error)) {
        std::fprintf(stderr, "bench_sortkeys: %s\n", qPrintable(error));
        return 1;
    }

    std::printf("On the one-year factory database (%lld piece-work records):\n",
                static_cast<long long>(BenchPieceRows));
    const double pages = megabytes(QStringLiteral("select page_count*page_size from "
                                                  "pragma_page_count, pragma_page_size"));
    double indexes = 0;
    for (const char *index : NewIndexes) {
        const double mb = megabytes(QStringLiteral("select sum(pgsize) from dbstat where name='%1'")
                                        .arg(QLatin1String(index)));
        std::printf("  index %-18s %7.1f MB\n", index, mb);
        indexes += mb;
    }
    const double keys = megabytes(QStringLiteral("select sum(length(ygxmpx)+length(hhpx)+2) "
                                                 "from jjgzbak"));
    std::printf("  key columns (about)      %7.1f MB\n", keys);
    std::printf("  file %.1f MB, of which %.1f MB for the keys and their indexes (%.0f%% of the "
                "file without them)\n",
                pages, indexes + keys, 100 * (indexes + keys) / (pages - indexes - keys));

    const double keysWritten = writeRecords(2029, true);
    const double byTrigger = writeRecords(2030, false);
    // The same records without the keys: no triggers, none of the indexes on them.
    bool ok = run(QStringLiteral("drop trigger temp.jjgzbak_pinyinkey_insert"))
        && run(QStringLiteral("drop trigger temp.jjgzbak_pinyinkey_update"));
    for (const char *index : NewIndexes)
        ok = ok && run(QStringLiteral("drop index %1").arg(QLatin1String(index)));
    const double without = ok ? writeRecords(2031, false) : -1;
    std::printf("  writing %d records in one transaction: %.0f ms with the keys in the "
                "statement (%.2fx, %.1f us a record more), %.0f ms with the keys set by the "
                "triggers (%.2fx), %.0f ms without keys and their indexes\n",
                Rows, keysWritten * 1000, keysWritten / without,
                (keysWritten - without) * 1e6 / Rows, byTrigger * 1000, byTrigger / without,
                without * 1000);

    // A database made before the keys: the first connection adds and fills them and builds the
    // indexes, once.
    ok = ok && run(QStringLiteral("alter table jjgzbak drop column ygxmpx"))
        && run(QStringLiteral("alter table jjgzbak drop column hhpx"));
    house.disconnect();
    QElapsedTimer t;
    t.start();
    // The start's window shows at the first report and is painted at every one after it.
    double firstReport = -1;
    double lastReport = 0;
    double longestGap = 0;
    int reports = 0;
    // The bar's share and the share of the time spent, at each report.
    QList<std::pair<double, double>> shown;
    const auto progress = [&](qint64 done, qint64 total) {
        const double now = t.nsecsElapsed() / 1e9;
        shown.append({now, total > 0 ? double(done) / double(total) : 0.0});
        if (firstReport < 0)
            firstReport = now;
        longestGap = std::max(longestGap, now - (reports ? lastReport : firstReport));
        lastReport = now;
        ++reports;
    };
    if (!ok || !house.connectTo(DatabasePath(), &error, progress)) {
        std::fprintf(stderr, "bench_sortkeys: %s\n", qPrintable(error));
        return 1;
    }
    const double upgrade = t.nsecsElapsed() / 1e9;
    std::printf("  upgrade window: first report after %.0f ms (target under 1 s), %d reports, "
                "longest gap %.0f ms, last %.0f ms before the connection is ready\n",
                firstReport * 1000, reports, longestGap * 1000, (upgrade - lastReport) * 1000);
    // How far the bar strays from the time spent (the bar moves with the work, which takes
    // about the same time a unit throughout).
    double stray = 0;
    double strayAt = 0;
    for (const auto &[at, share] : std::as_const(shown)) {
        const double spent = (at - firstReport) / std::max(lastReport - firstReport, 1e-9);
        if (std::abs(share - spent) > std::abs(stray)) {
            stray = share - spent;
            strayAt = spent;
        }
    }
    std::printf("  upgrade bar against the time spent: largest difference %+.0f points (at %.0f%% "
                "of the time), %.0f%% at the last report\n",
                stray * 100, strayAt * 100, shown.isEmpty() ? 0.0 : shown.last().second * 100);
    t.restart();
    house.disconnect();
    if (!house.connectTo(DatabasePath(), &error))
        return 1;
    std::printf("  upgrading a database made before the keys (%lld records): %.1f s, once; "
                "connecting afterwards %.1f ms\n",
                static_cast<long long>(scalar(QStringLiteral("select count(*) from jjgzbak"))
                                           .toLongLong()),
                upgrade, t.nsecsElapsed() / 1e6);
    SetProgramFolder(QString());
    return 0;
}
