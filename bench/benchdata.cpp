// riridivu - piece-rate and hourly wage program
#include "benchdata.h"

#include <data/schema.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {

// Raise it whenever the generated rows change, so old caches are filled again.
constexpr int FillVersion = 1;

const QString CacheFileName = QStringLiteral("kvrdemo.db");

/// An sqlite3 connection closed on every way out.
class Connection
{
public:
    ~Connection() { sqlite3_close(m_db); }
    bool open(const QString &path, int flags)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr)
            == SQLITE_OK;
    }
    sqlite3 *db() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    bool exec(const QByteArray &sql, QString *error)
    {
        char *message = nullptr;
        const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK && error)
            *error = message ? QString::fromUtf8(message) : this->error();
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    /// The first column of every row of a query without parameters.
    QStringList column(const QByteArray &sql, QString *error)
    {
        QStringList values;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            if (error)
                *error = this->error();
            return values;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            values.append(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
        }
        sqlite3_finalize(stmt);
        return values;
    }

private:
    sqlite3 *m_db = nullptr;
};

QString stampPath(const QString &database)
{
    return database + QStringLiteral(".stamp");
}

// Names what the cache was made from: the generator and the schema script.
QByteArray expectedStamp()
{
    const QByteArray schema =
        QCryptographicHash::hash(SchemaScript().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QByteArrayLiteral("fill ") + QByteArray::number(FillVersion) + ' ' + schema + '\n';
}

bool cacheIsComplete(const QString &path)
{
    QFile stamp(stampPath(path));
    if (!QFileInfo(path).isFile() || !stamp.open(QIODevice::ReadOnly)
        || stamp.readAll() != expectedStamp())
        return false;
    Connection c;
    if (!c.open(path, SQLITE_OPEN_READONLY))
        return false;
    const QStringList pieces = c.column("select max(iid) from jjgzbak", nullptr);
    const QStringList employees = c.column("select count(*) from ryk", nullptr);
    return pieces == QStringList{QString::number(BenchPieceRows)}
        && employees == QStringList{QString::number(BenchEmployees)};
}

// The rows, all generated inside SQLite. Employees belong to eight departments of 125; sixty
// styles have sixteen priced steps each; every working day each employee books eight records
// of a style's steps; each group of 25 employees works on one style a month.
QByteArray fillScript()
{
    QByteArray sql = QByteArrayLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :employees),
dept(d, name) AS (VALUES (0, '裁剪车间'), (1, '缝制一车间'), (2, '缝制二车间'),
    (3, '缝制三车间'), (4, '整烫车间'), (5, '后道车间'), (6, '包装车间'), (7, '质检部'))
INSERT INTO ryk (ygbh, ygxm, bmmc, jsdj, pyzjh, sfxz)
SELECT printf('%04d', i),
       substr('王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗', i % 20 + 1, 1)
           || substr('伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰红梅建国',
                     (i / 20) % 30 + 1, 1)
           || CASE WHEN i % 3 = 0 THEN ''
                   ELSE substr('文华明春秋月云海山林', (i * 7) % 10 + 1, 1) END,
       (SELECT name FROM dept WHERE d = (i - 1) * 8 / :employees),
       12 + i % 9, 'yg' || printf('%04d', i), 0
FROM n;

WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 60)
INSERT INTO x_hhb (hh) SELECT 'KS24' || printf('%03d', i) FROM s;

WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 60),
t(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM t WHERE j < 16),
step(j, name) AS (VALUES (1, '裁片'), (2, '拼缝'), (3, '锁边'), (4, '上领'), (5, '上袖'),
    (6, '合侧缝'), (7, '卷下摆'), (8, '钉扣'), (9, '锁眼'), (10, '上拉链'), (11, '压明线'),
    (12, '剪线头'), (13, '整烫'), (14, '查货'), (15, '折叠'), (16, '装箱'))
INSERT INTO sgkgx (hh, gxbh, gxmc, dw, gxdj, pyzjh, sfxz)
SELECT 'KS24' || printf('%03d', i), printf('%02d', j),
       (SELECT name FROM step WHERE step.j = t.j),
       '件', round(0.05 + ((i * 7 + j * 13) % 40) * 0.025, 3), 'gx' || printf('%02d', j), 0
FROM s CROSS JOIN t ORDER BY i, j;

-- k: record of the day, e: employee, d: day, m: month, q: quantity
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :rows - 1),
w(i, k, e, d, m, q) AS (
    SELECT i, i % :perday, (i / :perday) % :employees, (i / (:perday * :employees)) % :days,
           i / (:perday * :employees * :days), 10 + (i * 7919) % 190
    FROM n)
INSERT INTO jjgzbak (ygbh, ygxm, hh, gxbh, gxmc, gxdj, sl, je, nf, yf, rq, bmmc, czy)
SELECT r.ygbh, r.ygxm, g.hh, g.gxbh, g.gxmc, g.gxdj, w.q, round(g.gxdj * w.q, 2),
       2024, w.m + 1, printf('2024-%02d-%02d', w.m + 1, w.d + 1), r.bmmc,
       CASE w.e % 3 WHEN 0 THEN 'admin' WHEN 1 THEN '张会计' ELSE '李文员' END
FROM w CROSS JOIN ryk r CROSS JOIN sgkgx g
WHERE r.iid = w.e + 1
  AND g.iid = ((w.e / 25 * 7 + w.m * 5) % 60) * 16 + (w.e % 2) * 8 + w.k + 1;
)");
    // The sizes are this file's constants, never outside input.
    sql.replace(":employees", QByteArray::number(BenchEmployees));
    sql.replace(":perday", QByteArray::number(BenchRecordsPerDay));
    sql.replace(":days", QByteArray::number(BenchDays));
    sql.replace(":rows", QByteArray::number(BenchPieceRows));
    return sql;
}

} // namespace

QString benchCacheFolder()
{
    const QString configured = qEnvironmentVariable("RIRIDIVU_BENCH_DIR");
    return QDir::cleanPath(configured.isEmpty() ? QStringLiteral("/tmp/riridivu-bench")
                                                : configured);
}

bool fillFactoryDatabase(const QString &path, QString *error)
{
    Connection c;
    if (!c.open(path, SQLITE_OPEN_READWRITE)) {
        if (error)
            *error = c.error();
        return false;
    }
    // The file is a scratch copy renamed into place only when complete, so the fill needs no
    // crash safety; indexes are dropped and built again after the rows, which sorts once
    // instead of updating six b-trees for every row.
    if (!c.exec("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"
                "PRAGMA cache_size=-524288; PRAGMA temp_store=MEMORY;",
                error))
        return false;
    QString why;
    const QStringList names = c.column(
        "select name from sqlite_master where type = 'index' and tbl_name = 'jjgzbak' "
        "and sql is not null order by name",
        &why);
    const QStringList creates = c.column(
        "select sql from sqlite_master where type = 'index' and tbl_name = 'jjgzbak' "
        "and sql is not null order by name",
        &why);
    if (!why.isEmpty() || names.size() != creates.size()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("Unable to read the indexes") : why;
        return false;
    }
    QByteArray sql = "BEGIN;\n";
    for (const QString &name : names)
        sql += "DROP INDEX \"" + name.toUtf8() + "\";\n";
    sql += fillScript();
    for (const QString &create : creates)
        sql += create.toUtf8() + ";\n";
    sql += "COMMIT;\n";
    if (!c.exec(sql, error)) {
        c.exec("ROLLBACK", nullptr);
        return false;
    }
    return true;
}

QString factoryDatabase(QString *error, bool *filled, double *seconds)
{
    if (filled)
        *filled = false;
    if (seconds)
        *seconds = 0;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString folder = benchCacheFolder();
    const QString path = QDir(folder).filePath(CacheFileName);
    if (cacheIsComplete(path))
        return path;
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Unable to create the folder %1").arg(folder));

    QElapsedTimer clock;
    clock.start();
    // Filled under a name of this process, so a concurrent run never sees it half done.
    const QString staging = QDir(folder).filePath(
        QStringLiteral("fill-%1-%2").arg(QCoreApplication::applicationPid()).arg(CacheFileName));
    QFile::remove(staging);
    QString why;
    if (!CreateDatabase(staging, &why))
        return fail(why);
    if (!fillFactoryDatabase(staging, &why)) {
        QFile::remove(staging);
        return fail(QStringLiteral("Unable to fill %1: %2").arg(staging, why));
    }
    QFile::remove(stampPath(path));
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(staging).toStdString(),
                            QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        QFile::remove(staging);
        return fail(QStringLiteral("Unable to move %1 into place").arg(staging));
    }
    QFile stamp(stampPath(path));
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || stamp.write(expectedStamp()) < 0)
        return fail(QStringLiteral("Unable to write %1").arg(stamp.fileName()));
    stamp.close();
    if (filled)
        *filled = true;
    if (seconds)
        *seconds = clock.elapsed() / 1000.0;
    return path;
}

bool placeDatabase(const QString &cached, const QString &programFolder, QString *error)
{
    namespace fs = std::filesystem;
    const QString dat = QDir(programFolder).filePath(QStringLiteral("dat"));
    if (!QDir().mkpath(dat)) {
        if (error)
            *error = QStringLiteral("Unable to create the folder %1").arg(dat);
        return false;
    }
    const QString target = QDir(dat).filePath(QStringLiteral("kvrdemo.db"));
    QFile::remove(target);
    std::error_code ec;
    fs::create_hard_link(QFile::encodeName(cached).toStdString(),
                         QFile::encodeName(target).toStdString(), ec);
    if (ec && !QFile::copy(cached, target)) {
        if (error)
            *error = QStringLiteral("Unable to place %1 at %2").arg(cached, target);
        return false;
    }
    return true;
}
