// riridivu - piece-rate and hourly wage program
// riridivu-gendata: creates a database of the program's schema and fills it with a factory's
// year (the rows the benchmarks run on) or of several years, then prints how long that took and
// what it holds.

#include "benchdata.h"

#include <data/schema.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// For one year; more years take as much longer.
constexpr double TargetSecondsPerYear = 60;

qint64 countRows(sqlite3 *db, const char *table)
{
    const QByteArray sql = QByteArray("select count(*) from ") + table;
    sqlite3_stmt *stmt = nullptr;
    qint64 rows = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return rows;
}

void printContents(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        const char *const tables[] = {"ryk", "x_hhb", "sgkgx", "x_jzgxb", "jjgzbak",
                                      "x_jsgzb", "gzjb", "gzkk", "x_kqjlb"};
        for (const char *table : tables)
            std::printf("  %-8s %9lld rows\n", table,
                        static_cast<long long>(countRows(db, table)));
    }
    sqlite3_close(db);
    std::printf("  file     %9.1f MB\n", QFileInfo(path).size() / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    int years = 1;
    const qsizetype option = args.indexOf(QStringLiteral("--years"));
    if (option >= 0 && option + 1 < args.size()) {
        bool ok = false;
        years = args.at(option + 1).toInt(&ok);
        if (!ok || years < 1 || years > 20)
            years = 0;
        args.remove(option, 2);
    }
    // An option it does not know ("--help") is never taken for the name of the database.
    const bool unknownOption = std::any_of(args.cbegin(), args.cend(), [](const QString &a) {
        return a.startsWith(QLatin1Char('-'));
    });
    if (args.size() != 1 || years < 1 || unknownOption) {
        const bool help =
            args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
        std::fprintf(help ? stdout : stderr,
                     "usage: riridivu-gendata [--years N (1 to 20, default 1)] "
                     "<path of a new database>\n");
        return help ? 0 : 2;
    }
    const QString path = args.at(0);
    QElapsedTimer clock;
    clock.start();
    QString error;
    if (!CreateDatabase(path, &error)) {
        std::fprintf(stderr, "riridivu-gendata: %s\n", qPrintable(error));
        return 1;
    }
    if (!fillFactoryDatabase(path, &error, years)) {
        QFile::remove(path);
        std::fprintf(stderr, "riridivu-gendata: unable to fill %s: %s\n", qPrintable(path),
                     qPrintable(error));
        return 1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double target = TargetSecondsPerYear * years;
    std::printf("Filled %s with %d year%s in %.1f s (target under %.0f s: %s)\n",
                qPrintable(path), years, years == 1 ? "" : "s", seconds, target,
                seconds < target ? "ok" : "TOO SLOW");
    printContents(path);
    return 0;
}
