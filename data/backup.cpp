// riridivu - piece-rate and hourly wage program
#include "backup.h"

#include "dbcopy.h"
#include "dbhouse.h"
#include "programfolder.h"
#include "schema.h"
#include "sortkey.h"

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

/// Every row of the first column of sql.
bool column(sqlite3 *db, const char *sql, QStringList *values, QString *why)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        values->append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

/// The first few of a list of problems, and how many there are in all.
QString firstFew(const QStringList &problems)
{
    constexpr int Shown = 3;
    QStringList shown;
    for (const QString &p : problems.mid(0, Shown))
        shown.append(p.size() > 80 ? p.left(80) + QStringLiteral("…") : p);
    QString text = shown.join(QStringLiteral("；"));
    if (problems.size() > Shown)
        text += QStringLiteral(" 等，共%1处").arg(problems.size());
    return text;
}

const char *const ExtrasSql = "select type||' '||name from sqlite_master "
                              "where type in ('trigger','view') order by type, name";

/// The triggers and views of the program's schema ("trigger name").
const QSet<QString> &schemaExtras()
{
    static const QSet<QString> extras = [] {
        QSet<QString> result;
        Connection memory;
        QStringList names;
        QString why;
        if (sqlite3_open_v2(":memory:", memory.out(), SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(memory.db(), SchemaScript().toUtf8().constData(), nullptr, nullptr,
                            nullptr)
                == SQLITE_OK
            && column(memory.db(), ExtrasSql, &names, &why))
            result = QSet<QString>(names.cbegin(), names.cend());
        return result;
    }();
    return extras;
}

bool isSortKeyColumn(const QString &table, const QString &name)
{
    for (const SortKeyColumn &k : SortKeyColumns) {
        if (table == QLatin1String(k.table) && name == QLatin1String(k.key))
            return true;
    }
    return false;
}

/// SQLite's quick check, the schema's tables and columns and no trigger or view of another
/// schema, on a database of the program's own making. The sort keys a database made before
/// them lacks are added on the way.
bool checkContent(sqlite3 *db, QString *why)
{
    // The check stops after a few problems; one row may hold several lines of them.
    QStringList rows;
    if (!column(db, "PRAGMA quick_check(10)", &rows, why))
        return false;
    if (rows != QStringList{QStringLiteral("ok")}) {
        QStringList problems;
        for (const QString &row : std::as_const(rows))
            problems += row.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        *why = QStringLiteral("数据库文件已损坏：%1").arg(firstFew(problems));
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
    QStringList missing;
    for (auto it = schema.constBegin(); it != schema.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1String("sqlite_")))
            continue;
        const auto found = tables.constFind(it.key());
        if (found == tables.constEnd()) {
            missing.append(QStringLiteral("缺少数据表 %1").arg(it.key()));
            continue;
        }
        for (const QString &name : it.value()) {
            if (!found->contains(name) && !isSortKeyColumn(it.key(), name))
                missing.append(QStringLiteral("数据表 %1 缺少字段 %2").arg(it.key(), name));
        }
    }
    if (!missing.isEmpty()) {
        missing.sort();
        *why = firstFew(missing);
        return false;
    }
    QStringList extras;
    if (!column(db, ExtrasSql, &extras, why))
        return false;
    QStringList foreign;
    for (const QString &extra : std::as_const(extras)) {
        if (!schemaExtras().contains(extra))
            foreign.append(extra.startsWith(QLatin1String("trigger "))
                               ? QStringLiteral("触发器 %1").arg(extra.mid(8))
                               : QStringLiteral("视图 %1").arg(extra.mid(5)));
    }
    if (!foreign.isEmpty()) {
        *why = QStringLiteral("含有本系统没有的%1").arg(firstFew(foreign));
        return false;
    }
    if (!RegisterPinyinKeyFunction(db) || !UpgradeSortKeys(db, why)) {
        if (why->isEmpty())
            *why = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

std::function<void()> &checkedHook()
{
    static std::function<void()> hook;
    return hook;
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

void SetRestoreCheckedHook(std::function<void()> hook)
{
    checkedHook() = std::move(hook);
}

RestoreOutcome RestoreDatabase(const QString &source, QString *why)
{
    auto out = [why](RestoreOutcome outcome, const QString &reason = QString()) {
        if (why)
            *why = reason;
        return outcome;
    };
    const QFileInfo info(BackupFolderPath(source));
    if (source.trimmed().isEmpty() || !info.isFile())
        return out(RestoreOutcome::Missing);
    const QString path = info.absoluteFilePath();
    const QString live = liveDatabase();
    if (sameFile(toPath(path), toPath(live)))
        return out(RestoreOutcome::LiveFile);
    Tdbhouse *house = Tdbhouse::instance();
    if (!house || !house->isConnected() || !house->handle())
        return out(RestoreOutcome::Failed, QStringLiteral("数据库没有打开"));
    if (house->inTransaction())
        return out(RestoreOutcome::Failed, QStringLiteral("数据库正在写入，请稍后再试"));

    // The source is copied once, into a working file of this program's own beside the live
    // database; everything after reads only that copy, so a file put in the source's place
    // meanwhile changes nothing.
    const QString folder = QFileInfo(live).absolutePath();
    RemoveStalePartFiles(folder);
    PartFile work(QDir(folder).filePath(QFileInfo(live).fileName() + QStringLiteral(".restore")));
    if (!work.isOpen())
        return out(RestoreOutcome::Failed, work.error());
    QString reason;
    {
        Connection connection;
        if (!openReadOnly(path, &connection, &reason))
            return out(RestoreOutcome::NotUsable, reason);
        QStringList pages;
        if (!column(connection.db(), "select count(*) from sqlite_master", &pages, &reason)
            || !column(connection.db(), "PRAGMA page_count", &pages, &reason))
            return out(RestoreOutcome::NotUsable, reason);
        if (pages.value(1).toLongLong() <= 0)
            return out(RestoreOutcome::NotUsable, QStringLiteral("文件中没有数据"));
        if (!CopyDatabaseInto(connection.db(), work, &reason))
            return out(RestoreOutcome::Failed, reason);
    }
    Connection copy;
    if (sqlite3_open_v2(QFile::encodeName(work.path()).constData(), copy.out(),
                        SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return out(RestoreOutcome::Failed, copy.error());
    if (!checkContent(copy.db(), &reason))
        return out(RestoreOutcome::NotUsable, reason);
    if (checkedHook())
        checkedHook()();

    // The copy replaces every page of the live database in one write transaction of its own:
    // another program that holds the file makes it wait, and any failure rolls it back.
    house->closeQueries();
    sqlite3 *db = house->handle();
    sqlite3_backup *backup = sqlite3_backup_init(db, "main", copy.db(), "main");
    if (!backup)
        return out(RestoreOutcome::Failed, QString::fromUtf8(sqlite3_errmsg(db)));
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
        return out(RestoreOutcome::Failed, rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                                               ? QStringLiteral("数据库正被其他程序使用")
                                               : QString::fromUtf8(sqlite3_errstr(rc)));

    // The restore counts only once the connection reads the restored data.
    QStringList found;
    if (!column(db,
                "select count(*) from sqlite_master where type='table' and name in "
                "('userk','jjgzbak','hfsck')",
                &found, &reason)
        || found.value(0) != QLatin1String("3"))
        return out(RestoreOutcome::Failed,
                   reason.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : reason);
    return out(RestoreOutcome::Done);
}
