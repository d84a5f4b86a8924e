// riridivu - piece-rate and hourly wage program
#include "backup.h"

#include "dbcopy.h"
#include "dbhouse.h"
#include "programfolder.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString liveDatabase()
{
    Tdbhouse *house = Tdbhouse::instance();
    return house && !house->databasePath().isEmpty() ? house->databasePath() : DatabasePath();
}

bool sameFile(const fs::path &a, const fs::path &b)
{
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

/// A connection of its own, closed with the object.
class Connection
{
public:
    ~Connection() { sqlite3_close(m_db); }
    sqlite3 *db() const { return m_db; }
    sqlite3 **out() { return &m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3 *m_db = nullptr;
};

/// Tables and their columns (lower case) as the connection sees them.
bool readTables(sqlite3 *db, QHash<QString, QSet<QString>> *tables, QString *why)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select name from sqlite_master where type='table'", -1, &stmt,
                           nullptr)
        != SQLITE_OK) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names.append(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    for (const QString &name : std::as_const(names)) {
        if (sqlite3_prepare_v2(db, "select name from pragma_table_info(?)", -1, &stmt, nullptr)
            != SQLITE_OK) {
            *why = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        const QByteArray n = name.toUtf8();
        sqlite3_bind_text(stmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        QSet<QString> &columns = (*tables)[name.toLower()];
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            columns.insert(QString::fromUtf8(
                               reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))
                               .toLower());
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            *why = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

/// The program's schema, built in memory from its script.
const QHash<QString, QSet<QString>> &schemaTables()
{
    static const QHash<QString, QSet<QString>> tables = [] {
        QHash<QString, QSet<QString>> result;
        Connection memory;
        if (sqlite3_open_v2(":memory:", memory.out(), SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            return result;
        if (sqlite3_exec(memory.db(), SchemaScript().toUtf8().constData(), nullptr, nullptr,
                         nullptr)
            != SQLITE_OK)
            return result;
        QString why;
        readTables(memory.db(), &result, &why);
        return result;
    }();
    return tables;
}

/// Opens source read-only: never created, never written, no journal rolled back.
bool openReadOnly(const QString &source, Connection *connection, QString *why)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath())
                               .toString(QUrl::FullyEncoded)
                               .toUtf8()
        + "?mode=ro";
    if (sqlite3_open_v2(uri.constData(), connection->out(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr)
        != SQLITE_OK) {
        *why = connection->error();
        return false;
    }
    return true;
}

/// quick_check and the schema's tables and columns on an open source.
bool checkContent(sqlite3 *db, QString *why)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        problems.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    if (problems != QStringList{QStringLiteral("ok")}) {
        *why = QStringLiteral("数据库文件已损坏：%1").arg(problems.mid(0, 3).join(QLatin1Char(' ')));
        return false;
    }
    QHash<QString, QSet<QString>> tables;
    if (!readTables(db, &tables, why))
        return false;
    const auto &schema = schemaTables();
    if (schema.isEmpty()) {
        *why = QStringLiteral("程序的数据库结构无法读取");
        return false;
    }
    for (auto it = schema.constBegin(); it != schema.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1String("sqlite_")))
            continue;
        const auto found = tables.constFind(it.key());
        if (found == tables.constEnd()) {
            *why = QStringLiteral("缺少数据表 %1").arg(it.key());
            return false;
        }
        for (const QString &column : it.value()) {
            if (!found->contains(column)) {
                *why = QStringLiteral("数据表 %1 缺少字段 %2").arg(it.key(), column);
                return false;
            }
        }
    }
    return true;
}

} // namespace

QString BackupFileName()
{
    return QStringLiteral("kvrdemo.db");
}

QString BackupFolderPath(const QString &typed)
{
    return QDir(ProgramFolder()).absoluteFilePath(typed);
}

bool IsDatabaseFolder(const QString &folder)
{
    std::error_code ec;
    const fs::path live = toPath(liveDatabase());
    const fs::path target = toPath(BackupFolderPath(folder));
    const fs::path canonicalTarget = fs::weakly_canonical(target, ec);
    const fs::path databaseFolder = fs::weakly_canonical(live.parent_path(), ec);
    if (!canonicalTarget.empty() && canonicalTarget == databaseFolder)
        return true;
    return sameFile(target, live.parent_path())
        || sameFile(target / toPath(BackupFileName()), live);
}

BackupOutcome BackupDatabase(const QString &folder, QString *error)
{
    const QString path = BackupFolderPath(folder);
    if (folder.trimmed().isEmpty() || !QFileInfo(path).isDir())
        return BackupOutcome::NoFolder;
    if (IsDatabaseFolder(folder))
        return BackupOutcome::DatabaseFolder;
    if (!CopyDatabaseTo(QDir(path).filePath(BackupFileName()), error))
        return BackupOutcome::Failed;
    return BackupOutcome::Done;
}

RestoreCheck CheckRestoreSource(const QString &source, QString *why)
{
    QString reason;
    const QFileInfo info(BackupFolderPath(source));
    if (source.trimmed().isEmpty() || !info.isFile())
        return RestoreCheck::Missing;
    if (sameFile(toPath(info.absoluteFilePath()), toPath(liveDatabase())))
        return RestoreCheck::LiveFile;
    Connection connection;
    if (!openReadOnly(info.absoluteFilePath(), &connection, &reason)
        || !checkContent(connection.db(), &reason)) {
        if (why)
            *why = reason;
        return RestoreCheck::NotUsable;
    }
    return RestoreCheck::Good;
}

bool RestoreCheckedSource(const QString &source, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    Tdbhouse *house = Tdbhouse::instance();
    if (!house || !house->isConnected() || !house->handle())
        return fail(QStringLiteral("数据库没有打开"));
    if (house->inTransaction())
        return fail(QStringLiteral("数据库正在写入，请稍后再试"));
    const QString path = QFileInfo(BackupFolderPath(source)).absoluteFilePath();
    if (sameFile(toPath(path), toPath(liveDatabase())))
        return fail(QStringLiteral("源文件就是正在使用的数据库"));
    Connection connection;
    QString why;
    if (!openReadOnly(path, &connection, &why))
        return fail(why);

    // The copy replaces every page of the live database in one write transaction of its own:
    // another program that holds the file makes it wait, and any failure rolls it back.
    house->closeQueries();
    sqlite3 *live = house->handle();
    sqlite3_backup *backup = sqlite3_backup_init(live, "main", connection.db(), "main");
    if (!backup)
        return fail(QString::fromUtf8(sqlite3_errmsg(live)));
    int rc;
    int waits = 0;
    while (true) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waits++ < 50) {
            QThread::msleep(100);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return fail(rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                        ? QStringLiteral("数据库正被其他程序使用")
                        : QString::fromUtf8(sqlite3_errstr(rc)));

    // The restore counts only once the connection reads the restored data.
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(live,
                           "select count(*) from sqlite_master where type='table' and name in "
                           "('userk','jjgzbak','hfsck')",
                           -1, &stmt, nullptr)
        != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(live)));
    const bool readable = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 3;
    sqlite3_finalize(stmt);
    if (!readable)
        return fail(QString::fromUtf8(sqlite3_errmsg(live)));
    return true;
}
