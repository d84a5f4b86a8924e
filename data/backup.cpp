// riridivu - piece-rate and hourly wage program
#include "backup.h"

#include "dbcopy.h"
#include "dberror.h"
#include "dbhouse.h"
#include "programfolder.h"
#include "schema.h"
#include "sortkey.h"
#include "stagedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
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

private:
    sqlite3 *m_db = nullptr;
};

/// SQLite's own words for a problem of the restore, for whoever reads the program's standard
/// error; the clerk reads the Chinese.
void logSqliteText(const QString &text)
{
    std::fprintf(stderr, "riridivu: restore: %s\n", text.toLocal8Bit().constData());
}

/// What a failed statement of the restore means, in Chinese.
QString restoreErrorText(int rc, const QString &sqliteText)
{
    logSqliteText(sqliteText.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : sqliteText);
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("不是数据库文件。");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏。");
    default:
        break;
    }
    const QString explained = DbErrorExplanation(rc);
    return !explained.isEmpty() ? explained : QStringLiteral("数据库操作出错（错误码%1）。").arg(rc);
}

QString errorOf(sqlite3 *db, int rc)
{
    return restoreErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db)));
}

/// Every row of the first column of sql.
bool column(sqlite3 *db, const char *sql, QStringList *values, QString *why)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        *why = errorOf(db, rc);
        return false;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        values->append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *why = errorOf(db, rc);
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

/// CREATE text as SQLite keeps it, written one way: comments gone, keywords and names in lower
/// case, one blank between words and none beside brackets and commas. Quoted text is kept as
/// it is. Two definitions that mean the same in this program's schema read the same; a column
/// that ALTER TABLE added reads as one written in the CREATE.
QString normalisedSql(const QString &sql)
{
    const auto punctuation = [](QChar c) {
        return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',');
    };
    QString out;
    bool blank = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            blank = true;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            blank = true;
            continue;
        }
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && !punctuation(out.back()) && !punctuation(c))
            out += QLatin1Char(' ');
        blank = false;
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            // Quoted text up to its closing quote; a doubled quote is part of it.
            out += c;
            while (++i < sql.size()) {
                out += sql.at(i);
                if (sql.at(i) != close)
                    continue;
                if (close != QLatin1Char(']') && i + 1 < sql.size() && sql.at(i + 1) == close) {
                    out += sql.at(++i);
                    continue;
                }
                break;
            }
            continue;
        }
        out += c.toLower();
    }
    return out;
}

/// The schema objects of a database: "type name" (name in lower case) and their normalised
/// CREATE text (empty for SQLite's own indexes of a table's constraints).
bool readSchema(sqlite3 *db, QMap<QString, QString> *objects, QString *why)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "select type, name, sql from sqlite_master", -1, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) {
        *why = errorOf(db, rc);
        return false;
    }
    const auto text = [stmt](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
    };
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        objects->insert(text(0) + QLatin1Char(' ') + text(1).toLower(), normalisedSql(text(2)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        *why = errorOf(db, rc);
        return false;
    }
    return true;
}

/// The program's schema, built in memory from its script.
const QMap<QString, QString> &programSchema()
{
    static const QMap<QString, QString> objects = [] {
        QMap<QString, QString> result;
        Connection memory;
        QString why;
        if (sqlite3_open_v2(":memory:", memory.out(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(memory.db(), SchemaScript().toUtf8().constData(), nullptr, nullptr,
                            nullptr)
                != SQLITE_OK
            || !readSchema(memory.db(), &result, &why))
            result.clear();
        return result;
    }();
    return objects;
}

/// The definitions of the tables with sort keys as a database made before the keys has them
/// (the upgrade adds the key columns last, and every index of the schema).
QMap<QString, QString> tablesBeforeSortKeys()
{
    QMap<QString, QString> tables;
    for (const SortKeyColumn &k : SortKeyColumns) {
        const QString name = QStringLiteral("table ") + QLatin1String(k.table);
        if (!tables.contains(name))
            tables.insert(name, programSchema().value(name));
        tables[name].remove(QStringLiteral(",%1 blob").arg(QLatin1String(k.key)));
    }
    return tables;
}

QString objectKind(const QString &type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("数据表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    return type;
}

/// The retired indexes of earlier builds, keyed and defined as readSchema gives them.
QMap<QString, QString> retiredIndexes()
{
    QMap<QString, QString> indexes;
    for (const RetiredIndex &r : RetiredIndexes)
        indexes.insert(QStringLiteral("index ") + QLatin1String(r.name),
                       normalisedSql(QString::fromUtf8(r.sql)));
    return indexes;
}

/// Every table and index of the database is the program's own, defined as the program
/// defines it, and none is missing. With earlierForms, the forms the open-time upgrade brings
/// to the current one pass too: tables made before the sort keys, an index of the schema
/// missing, an index earlier builds made in place of today's.
bool checkSchema(sqlite3 *db, bool earlierForms, QString *why)
{
    const QMap<QString, QString> &program = programSchema();
    if (program.isEmpty()) {
        *why = QStringLiteral("程序的数据库结构无法读取");
        return false;
    }
    QMap<QString, QString> found;
    if (!readSchema(db, &found, why))
        return false;
    const QMap<QString, QString> earlier = earlierForms ? tablesBeforeSortKeys()
                                                        : QMap<QString, QString>();
    bool beforeSortKeys = earlierForms;
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
        beforeSortKeys = beforeSortKeys && found.value(it.key()) == it.value();
    const QMap<QString, QString> retired = earlierForms ? retiredIndexes()
                                                        : QMap<QString, QString>();
    QStringList problems;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const QString type = it.key().section(QLatin1Char(' '), 0, 0);
        const QString name = it.key().section(QLatin1Char(' '), 1);
        const auto own = program.constFind(it.key());
        const auto former = retired.constFind(it.key());
        if (former != retired.cend() && *former == it.value())
            continue; // the upgrade drops it
        if (own == program.cend())
            problems.append(QStringLiteral("含有本系统没有的%1 %2").arg(objectKind(type), name));
        else if (*own != it.value() && !(beforeSortKeys && earlier.contains(it.key())))
            problems.append(QStringLiteral("%1 %2 的定义与本系统不同").arg(objectKind(type), name));
    }
    for (auto it = program.cbegin(); it != program.cend(); ++it) {
        const QString type = it.key().section(QLatin1Char(' '), 0, 0);
        // The upgrade makes every index of the schema that is missing; SQLite's own indexes
        // of a table's constraints (no CREATE text) come only with their table.
        if (!found.contains(it.key())
            && !(earlierForms && type == QLatin1String("index") && !it.value().isEmpty()))
            problems.append(QStringLiteral("缺少%1 %2")
                                .arg(objectKind(type), it.key().section(QLatin1Char(' '), 1)));
    }
    if (problems.isEmpty())
        return true;
    *why = QStringLiteral("数据库结构与本系统不同：%1").arg(firstFew(problems));
    return false;
}

/// One problem that SQLite's integrity check reports, in Chinese words.
QString integrityProblemText(const QString &line)
{
    struct Rule
    {
        const char *pattern;
        const char *text; // %1, %2 … are the pattern's captures
    };
    static const Rule table[] = {
        {"^row (-?\\d+) missing from index (\\S+)$", "索引 %2 缺少第%1行"},
        {"^wrong # of entries in index (\\S+)$", "索引 %1 的条目数与数据表不符"},
        {"^non-unique entry in index (\\S+)$", "索引 %1 有重复的条目"},
        {"^rowid not at end-of-record for row (-?\\d+) of index (\\S+)$", "索引 %2 的第%1行不完整"},
        {"^NULL value in ([^.\\s]+)\\.(\\S+)$", "数据表 %1 的列 %2 有不允许的空值"},
        {"^non-\\S+ value in ([^.\\s]+)\\.(\\S+)$", "数据表 %1 的列 %2 有类型不对的值"},
        {"^CHECK constraint failed in (\\S+)$", "数据表 %1 有不合检查约束的行"},
        {"^Rowid (-?\\d+) out of order$", "行号%1的次序不对"},
        {"^Offset \\d+ out of range", "记录的位置超出页面"},
        {"^Extends off end of page$", "记录超出页面"},
        {"^Child page depth differs$", "子页的深度不一"},
        {"^invalid page number (\\d+)$", "页号%1无效"},
        {"^2nd reference to page (\\d+)$", "第%1页被重复引用"},
        {"^Multiple uses for byte (\\d+) of page (\\d+)$", "第%2页的第%1字节被重复使用"},
        {"^Fragmentation of \\d+ bytes reported as \\d+ on page (\\d+)$", "第%1页的碎片字节数不对"},
        {"^Page (\\d+)(?::| is) never used$", "第%1页没有用到"},
        {"freelist", "空闲页列表损坏"},
        {"^database disk image is malformed$", "文件已损坏，其余部分读不出，检查未能做完"},
        {"page (\\d+)", "第%1页损坏"},
    };
    // Damage found inside a page names the page (and the cell) first.
    static const QRegularExpression where(
        QStringLiteral("^On (?:tree )?page (\\d+)(?: cell (\\d+)| at right child)?: (.*)$"));
    const QRegularExpressionMatch inPage = where.match(line);
    if (inPage.hasMatch()) {
        const QString place = inPage.captured(2).isEmpty()
            ? QStringLiteral("第%1页").arg(inPage.captured(1))
            : QStringLiteral("第%1页第%2个单元").arg(inPage.captured(1), inPage.captured(2));
        return place + QStringLiteral("：") + integrityProblemText(inPage.captured(3));
    }
    static const QList<std::pair<QRegularExpression, QString>> rules = [] {
        QList<std::pair<QRegularExpression, QString>> compiled;
        for (const Rule &rule : table)
            compiled.append({QRegularExpression(QString::fromUtf8(rule.pattern),
                                                QRegularExpression::CaseInsensitiveOption),
                             QString::fromUtf8(rule.text)});
        return compiled;
    }();
    for (const auto &[re, words] : rules) {
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch())
            continue;
        QString text = words;
        for (int i = m.lastCapturedIndex(); i >= 1; --i)
            text.replace(QStringLiteral("%") + QString::number(i), m.captured(i));
        return text;
    }
    return QStringLiteral("文件结构损坏");
}

/// SQLite's full integrity check: every page, every row against every index of its table.
bool checkIntegrity(sqlite3 *db, QString *why)
{
    constexpr int Limit = 100;
    QStringList rows;
    const QByteArray sql = "PRAGMA integrity_check(" + QByteArray::number(Limit) + ')';
    if (!column(db, sql.constData(), &rows, why))
        return false;
    if (rows == QStringList{QStringLiteral("ok")})
        return true;
    // Each line is one problem (the damage of the pages comes as one row of many lines, after a
    // line naming the database).
    static const QRegularExpression header(QStringLiteral("^\\*\\*\\* in database \\S+ \\*\\*\\*$"));
    QStringList problems;
    for (const QString &row : std::as_const(rows)) {
        for (const QString &line : row.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (header.match(line).hasMatch())
                continue;
            logSqliteText(line);
            problems.append(integrityProblemText(line));
        }
    }
    // The check stops at its limit: then there are more problems than it named.
    const QString count = problems.size() >= Limit
        ? QStringLiteral("%1处以上").arg(problems.size())
        : QStringLiteral("%1处").arg(problems.size());
    *why = QStringLiteral("数据库文件已损坏，完整性检查发现%1问题。\n%2")
               .arg(count, firstFew(problems.mid(0, 3)));
    return false;
}

/// The text encoding: the live connection reads every database in the one it was opened with
/// (the program's is UTF-8), and a copy in another would leave it unable to read its own file.
bool checkEncoding(sqlite3 *db, QString *why)
{
    QStringList encoding;
    if (!column(db, "PRAGMA encoding", &encoding, why))
        return false;
    if (encoding.value(0) == QLatin1String("UTF-8"))
        return true;
    *why = QStringLiteral("文件的文字编码是%1，本系统只能用UTF-8编码的数据库")
               .arg(encoding.value(0));
    return false;
}

/// The working copy of a file to restore from, of the program's own making: in the program's
/// journal mode (a copy taken in WAL mode is checkpointed, a journal left by a writer that died
/// rolled back), holding data, of the program's schema and sound. A database made before the
/// sort keys gets them on the way.
bool checkContent(sqlite3 *db, QString *why)
{
    QStringList values;
    if (!column(db, "select count(*) from sqlite_master", &values, why)
        || !column(db, "PRAGMA journal_mode=DELETE", &values, why)
        || !column(db, "PRAGMA page_count", &values, why))
        return false;
    if (values.value(1).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        *why = QStringLiteral("无法读取文件中的数据");
        return false;
    }
    if (values.value(2).toLongLong() <= 0 || values.value(0).toLongLong() <= 0) {
        *why = QStringLiteral("文件中没有数据");
        return false;
    }
    if (!checkEncoding(db, why) || !checkSchema(db, true, why) || !checkIntegrity(db, why))
        return false;
    QString upgradeError;
    if (!RegisterPinyinKeyFunction(db) || !UpgradeSortKeys(db, &upgradeError)) {
        const int rc = sqlite3_errcode(db);
        *why = QStringLiteral("升级数据库时出错：%1")
                   .arg(restoreErrorText(rc == SQLITE_OK ? SQLITE_ERROR : rc, upgradeError));
        return false;
    }
    // What passed the check in an earlier form is now the program's schema as it is: the
    // upgrade adds the keys' columns last, drops the retired indexes and makes the missing ones
    // from the schema's own text.
    return true;
}

/// The name of the restore's working file beside the live database, before the suffix of a
/// staged file.
QString restoreWorkName()
{
    return QFileInfo(liveDatabase()).fileName() + QStringLiteral(".restore");
}

QRegularExpression restoreWorkNames()
{
    return QRegularExpression(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(restoreWorkName())));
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

void RemoveStaleRestoreFiles()
{
    RemoveStalePartFiles(QFileInfo(liveDatabase()).absolutePath(), restoreWorkNames(), true);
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

    // The source is copied once, as bytes, into a working file of this program's own beside
    // the live database; everything after opens only that copy, so a file put in the source's
    // place meanwhile changes nothing, and nothing is written beside the source.
    // (Staging it removes what killed restores left there.) It is never put in place.
    StagedFiles work(QRegularExpression(), true);
    QString reason;
    const int workFile =
        work.add(QDir(QFileInfo(live).absolutePath()).filePath(restoreWorkName()), &reason);
    if (workFile < 0 || !CopyDatabaseFileInto(path, work, workFile, &reason))
        return out(RestoreOutcome::Failed, reason);
    Connection copy;
    const int opened = sqlite3_open_v2(QFile::encodeName(work.path(workFile)).constData(),
                                       copy.out(), SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK)
        return out(RestoreOutcome::Failed, errorOf(copy.db(), opened));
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
        return out(RestoreOutcome::Failed, errorOf(db, sqlite3_errcode(db)));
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
                                               : restoreErrorText(rc, QString()));

    // The restore counts only once the connection reads the restored data. The live file has
    // received the copy by now: a read that fails says so, it cannot say the data is as it was.
    QStringList found;
    if (!column(db,
                "select count(*) from sqlite_master where type='table' and name in "
                "('userk','jjgzbak','hfsck')",
                &found, &reason)
        || found.value(0) != QLatin1String("3"))
        return out(RestoreOutcome::Unchecked,
                   reason.isEmpty() ? QStringLiteral("恢复后读不到数据表") : reason);
    return out(RestoreOutcome::Done);
}
