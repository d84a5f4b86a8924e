// riridivu - piece-rate and hourly wage program
// The manual backup, the restore check and the restore into the open connection.

#include "../testutil.h"

#include <data/backup.h>
#include <data/dbcopy.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <sqlite3.h>

#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// SHA-256 of the whole file, read at once. A file that cannot be opened gives an empty array,
// which never equals the hash of a real file.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Counts ryk through the test program's own connection. After init this is 1; each insert of '002'
// makes it 2, and a restore of a backup taken before that brings it back to 1.
qint64 employees()
{
    return TestProgram::scalar(QStringLiteral("select count(*) from ryk")).toLongLong();
}

// Any failure to open, or a short write, ends the run with qFatal, so a broken setup never shows
// up as a restore outcome. WriteOnly truncates an existing file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs a script, which may hold several statements, on a connection of its own, apart from the
// program's. sqlite3_open creates the file when it is missing, which the "foreign" source and
// other.db rely on. Any SQL error aborts the run.
void sqliteExec(const QString &path, const char *sql, bool keepWal = false)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The error text is read before the close, while the handle still holds it.
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    // Left as a program that was killed leaves it: the last writes only in the -wal.
    if (keepWal)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Without the keepWal setting, closing the last connection checkpoints the -wal into the main
    // file and removes it.
    sqlite3_close(db);
}

/// Makes folder read-only, as a CD or a read-only share is, for root too (the immutable flag);
/// false where that cannot be done here.
bool setReadOnly(const QString &folder, bool readOnly)
{
    // Encoded once, because the lambda, chmod and the probe all need the same native path.
    const QByteArray path = QFile::encodeName(folder);
    // Reads the inode flags, adds or clears the immutable bit, and writes them back. A failed
    // ioctl is ignored, because the probe below decides the result.
    const auto immutable = [&path](bool on) {
        const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
    };
    // chmod alone does not stop root, so only root also uses the immutable flag. When undoing, the
    // flag is cleared before chmod, because an immutable folder refuses chmod.
    if (geteuid() == 0)
        immutable(readOnly);
    chmod(path.constData(), readOnly ? 0555 : 0755);
    // The real test is whether a file can be created here. A probe that was created is removed
    // again, so the folder is left as it was.
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    const bool writable = probe.open(QIODevice::WriteOnly);
    if (writable)
        probe.remove();
    // True when the folder now behaves as asked. For example, readOnly true with a probe that
    // opened gives false, and the caller then skips.
    return readOnly ? !writable : writable;
}

/// Hides an index from SQLite while rows are added to its table, so the index misses them, as
/// a file copied while another program wrote can: every page sound, the index out of step.
void indexMisses(const QString &path, const char *index, const char *insert)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    // The index's table, root page and SQL are kept, so the same b-tree can be attached again
    // after the insert.
    sqlite3_prepare_v2(db, "select type, name, tbl_name, rootpage, sql from sqlite_master "
                           "where name=?", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, index, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        qFatal("no index %s", index);
    const int root = sqlite3_column_int(stmt, 3);
    const QByteArray sql = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 4));
    const QByteArray table = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Each step uses a fresh connection, because a connection reads the schema when it opens. A
    // fresh one sees the index row deleted and does not maintain the index during the insert.
    const auto run = [&path](const QByteArray &statements) {
        sqlite3 *c = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &c);
        if (sqlite3_exec(c, statements.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(c));
        sqlite3_close(c);
    };
    // Only the fixed index names this file passes are pasted into the SQL.
    run(QByteArray("PRAGMA writable_schema=ON; delete from sqlite_master where name='") + index
        + "'");
    // The insert runs while the schema has no such index, so the index b-tree keeps its old
    // entries only.
    run(insert);
    sqlite3 *c = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &c);
    sqlite3_exec(c, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    // The row goes back with its original root page. The untouched b-tree becomes the index again,
    // now lacking the new rows.
    sqlite3_prepare_v2(c, "insert into sqlite_master values('index', ?, ?, ?, ?)", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, index, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, table.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_int(stmt, 3, root);
    sqlite3_bind_text(stmt, 4, sql.constData(), -1, SQLITE_STATIC);
    // The bound QByteArrays outlive the statement, which SQLITE_STATIC requires.
    if (sqlite3_step(stmt) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(c));
    sqlite3_finalize(stmt);
    sqlite3_close(c);
}

bool hasChinese(const QString &text)
{
    // Only the CJK Unified Ideographs block counts. Chinese punctuation alone does not make a line
    // Chinese.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
}

/// Every line of a message is Chinese: names of tables and indexes stand in it, English
/// sentences ("file is not a database") do not.
void verifyChineseLines(const QString &message)
{
    // Two Latin words separated by whitespace. A single identifier such as "数据表 ryk" passes; a
    // sentence such as "not a database" fails.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]+\\s+[A-Za-z]+"));
    // An empty message, a trailing newline or a blank line gives an empty line with no Chinese, so
    // these fail too.
    for (const QString &line : message.split(QLatin1Char('\n'))) {
        QVERIFY2(hasChinese(line), qPrintable(message));
        QVERIFY2(!english.match(line).hasMatch(), qPrintable(message));
    }
}

/// The names of the indexes of a database, in order.
QStringList indexNames(sqlite3 *db)
{
    // Includes SQLite's automatic indexes, since they are type 'index' in sqlite_master. Sorting
    // by name lets two lists compare element by element.
    QStringList names;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='index' order by name", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return names;
}

/// The indexes of the program's schema.
QStringList schemaIndexNames()
{
    // The expected set comes from running SchemaScript on an in-memory database, so it follows the
    // schema rather than a list kept in the test.
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, SchemaScript().toUtf8().constData(), nullptr, nullptr, nullptr);
    const QStringList names = indexNames(db);
    sqlite3_close(db);
    return names;
}

/// A database of the program's schema and its shipped rows, written in another text encoding,
/// with one employee.
void writeInEncoding(const QString &path, const char *encoding)
{
    const QByteArray sql = QByteArray("PRAGMA encoding='") + encoding + "';" + SchemaScript().toUtf8()
        + "insert into ryk(ygbh,ygxm) values('001','张三');";
    sqliteExec(path, sql.constData());
}

/// Garbles the records of three pages of x_hhb's table, as a disk that failed there would:
/// the integrity check reports each page's damage on several lines of one row.
void garbleThreePages(const QString &path)
{
    // 200 rows of 300 repeated 'x' plus a number spread the table over many leaf pages, enough to
    // pick three from.
    sqliteExec(path, "with recursive n(i) as (select 1 union all select i+1 from n where i<200) "
                     "insert into x_hhb(hh) select printf('%.300c', 'x') || i from n");
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    QList<int> leaves;
    // The three highest-numbered leaves, which the rows just added fill.
    sqlite3_prepare_v2(db, "select pageno from dbstat where name='x_hhb' and pagetype='leaf' "
                           "order by pageno desc limit 3", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        leaves.append(sqlite3_column_int(stmt, 0));
    sqlite3_finalize(stmt);
    // Needed to turn a page number into a byte offset.
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int pageSize = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (leaves.size() != 3)
        qFatal("x_hhb has no three leaf pages");
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(path));
    QByteArray bytes = f.readAll();
    for (const int page : std::as_const(leaves)) {
        // Pages count from 1. For example, page 5 with 4096-byte pages starts at byte 16384, and
        // every seventh byte from 19480 to 20479 is overwritten. Records fill a page from its end,
        // so the header at its start stays readable.
        const qsizetype start = qsizetype(page - 1) * pageSize;
        for (qsizetype i = start + pageSize - 1000; i < start + pageSize; i += 7)
            bytes[i] = char(0x5a);
    }
    // The file keeps its length; only bytes inside the three pages change.
    f.seek(0);
    f.write(bytes);
}

/// The rows and the lines of problems SQLite's integrity check gives for a file, without the
/// line that names the database.
std::pair<int, int> integrityReport(const QString &path)
{
    sqlite3 *db = nullptr;
    // Opened read-only, so the check itself leaves the file as it is.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    // At most 100 problems are reported. A garbled page can still put several lines in one row.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check(100)", -1, &stmt, nullptr);
    int rows = 0;
    int lines = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        // The "*** in database" header and empty pieces are not problems, so they are not counted.
        for (const QByteArray &line :
             QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).split('\n'))
            lines += line.startsWith("*** in database") || line.isEmpty() ? 0 : 1;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return {rows, lines};
}

} // namespace

// Each test function gets a fresh TestProgram from init and drops it in cleanup, so no database
// state passes from one test to the next.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Resetting here destroys the old program before the next init builds a new one.
    void cleanup() { m_program.reset(); }

    void backupRefusesDatabaseFolder_data();
    void backupRefusesDatabaseFolder();
    void backupReplacesEarlierOne();
    void failedBackupKeepsEarlierOne();
    void failedRestoreRollsBack();
    void unreadRestoreSaysItWasWritten();
    void restoreWaitsForAnotherProgramsCommit();
    void restoreSources_data();
    void restoreSources();

private:
    // Returns the named folder under the program folder, created if missing. mkpath succeeds on an
    // existing folder, so repeated calls are harmless.
    QString folder(const QString &name) const;
    std::unique_ptr<TestProgram> m_program;
};

void TestBackup::init()
{
    m_program = std::make_unique<TestProgram>();
    // Every test starts from exactly one employee, '001'.
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh,ygxm) values('001','张三')"));
}

QString TestBackup::folder(const QString &name) const
{
    const QString path = QDir(m_program->folder()).filePath(name);
    QDir().mkpath(path);
    return path;
}

void TestBackup::backupRefusesDatabaseFolder_data()
{
    // Five spellings of the same database folder. "%1" is replaced by the program folder; the
    // relative one is taken under it.
    QTest::addColumn<QString>("spelling");
    QTest::newRow("relative") << QStringLiteral("dat");
    QTest::newRow("absolute") << QStringLiteral("%1/dat");
    QTest::newRow("trailing slash") << QStringLiteral("%1/dat/");
    QTest::newRow("dot dot") << QStringLiteral("%1/backup/../dat");
    QTest::newRow("link") << QStringLiteral("%1/link");
}

void TestBackup::backupRefusesDatabaseFolder()
{
    QFETCH(QString, spelling);
    // Created so that the "dot dot" spelling passes through a folder that exists.
    folder(QStringLiteral("backup"));
    // The "link" spelling reaches the database folder through this symbolic link.
    QVERIFY(QFile::link(QDir(m_program->folder()).filePath(QStringLiteral("dat")),
                        QDir(m_program->folder()).filePath(QStringLiteral("link"))));
    const QByteArray before = digest(DatabasePath());
    const QString typed = spelling.contains(QLatin1String("%1")) ? spelling.arg(m_program->folder())
                                                                 : spelling;
    // Refused whatever the spelling, since all of them resolve to the folder that holds the live
    // file.
    QCOMPARE(BackupDatabase(typed), BackupOutcome::DatabaseFolder);
    QCOMPARE(digest(DatabasePath()), before);
    // No backup or temporary file may be left beside the live file.
    QCOMPARE(QDir(QFileInfo(DatabasePath()).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("kvrdemo.db")});
}

void TestBackup::backupReplacesEarlierOne()
{
    // A folder that does not exist is reported, not created.
    QCOMPARE(BackupDatabase(QDir(m_program->folder()).filePath(QStringLiteral("missing"))),
             BackupOutcome::NoFolder);
    const QString target = folder(QStringLiteral("copies"));
    // Whoever may read the database may read its backup.
    for (const mode_t mode : {mode_t(0640), mode_t(0664)}) {
        QCOMPARE(chmod(QFile::encodeName(DatabasePath()).constData(), mode), 0);
        QCOMPARE(BackupDatabase(target), BackupOutcome::Done);
        struct stat st{};
        QCOMPARE(stat(QFile::encodeName(QDir(target).filePath(BackupFileName())).constData(), &st),
                 0);
        // The 07777 mask drops the file-type bits and keeps the permission bits.
        QCOMPARE(st.st_mode & 07777, mode);
    }
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('002')"));
    // A relative folder is taken under the program folder.
    QCOMPARE(BackupDatabase(QStringLiteral("copies")), BackupOutcome::Done);
    // Exactly one file: no temporary copy or second backup is left behind.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{BackupFileName()});
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(QDir(target).filePath(BackupFileName())).constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from ryk", -1, &stmt, nullptr);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    // 2 rows shows the file now holds the state after '002', not the earlier backup.
    QCOMPARE(sqlite3_column_int(stmt, 0), 2);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void TestBackup::failedBackupKeepsEarlierOne()
{
    const QString target = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(target), BackupOutcome::Done);
    const QByteArray earlier = digest(QDir(target).filePath(BackupFileName()));
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('002')"));
    const QByteArray live = digest(DatabasePath());
    // A full disk: no file may grow past 16 KB while the copy runs.
    rlimit before{};
    // The limit applies to the whole process, so writes past 16 KB fail with EFBIG. SIGXFSZ is
    // ignored because its default action would kill the test.
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const BackupOutcome outcome = BackupDatabase(target, &error);
    // The limit and the handler are restored before any check, because a failing QCOMPARE returns
    // at once and later tests would run under 16 KB.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(outcome, BackupOutcome::Failed);
    QVERIFY(!error.isEmpty());
    // The failed attempt leaves the earlier backup byte for byte and leaves no partial file beside
    // it.
    QCOMPARE(digest(QDir(target).filePath(BackupFileName())), earlier);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{BackupFileName()});
    QCOMPARE(digest(DatabasePath()), live);
}

void TestBackup::failedRestoreRollsBack()
{
    const QString dir = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(dir), BackupOutcome::Done);
    const QString source = QDir(dir).filePath(BackupFileName());
    // A source larger than the live file, which the restore cannot grow past 64 KB more once
    // its working copy has been checked.
    sqliteExec(source, "insert into ryk(ygbh,bmmc) values('big', printf('%.200000c','x'))");
    const QByteArray live = digest(DatabasePath());
    const qint64 liveSize = QFileInfo(DatabasePath()).size();
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is set only once the restore has checked its working copy, so the check passes and
    // only the write into the live file fails. For example, a 40 KB live file gives a cap of 104
    // KB, below the source's size.
    SetRestoreCheckedHook([&] {
        rlimit small = before;
        small.rlim_cur = rlim_t(liveSize + 64 * 1024);
        setrlimit(RLIMIT_FSIZE, &small);
    });
    QString error;
    const RestoreOutcome outcome = RestoreDatabase(source, &error);
    // Cleared at once, so no later restore in this process runs the hook.
    SetRestoreCheckedHook({});
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(outcome, RestoreOutcome::Failed);
    verifyChineseLines(error);
    QCOMPARE(employees(), 1);
    // A failed write leaves the live file as it was, with one employee.
    QCOMPARE(digest(DatabasePath()), live);
    QCOMPARE(QDir(QFileInfo(DatabasePath()).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("kvrdemo.db")});
}

// The copy reached the live file, but reading it back fails: the outcome says the backup was
// written, never that the database is as it was.
void TestBackup::unreadRestoreSaysItWasWritten()
{
    const QString dir = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(dir), BackupOutcome::Done);
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('002')"));
    // Set before the restore, so the read-back after the copy fails.
    BreakRestoreReadBack();
    QString why;
    const RestoreOutcome outcome = RestoreDatabase(QDir(dir).filePath(BackupFileName()), &why);
    SetRestoreCheckedHook({});
    // Unchecked, not Failed, because the copy did reach the live file.
    QCOMPARE(outcome, RestoreOutcome::Unchecked);
    verifyChineseLines(why);
    // What the live file holds is the backup's, as the outcome says.
    QCOMPARE(employees(), 1);
    QCOMPARE(QDir(QFileInfo(DatabasePath()).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("kvrdemo.db")});
}

// Another program writes a large transaction into the file to restore from, whose pages spill
// into the file before it commits: the file at that moment is half-written. The restore waits
// for the commit and brings back all of it.
void TestBackup::restoreWaitsForAnotherProgramsCommit()
{
    const QString dir = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(dir), BackupOutcome::Done);
    const QString path = QDir(dir).filePath(BackupFileName());
    // Written in one transaction on the file to restore from.
    constexpr int Rows = 20000;
    SpillingWriter writer(path, Rows);
    // The writer must have spilled its pages before the restore starts, or the test proves
    // nothing.
    QVERIFY2(writer.spilled(), qPrintable(writer.error()));
    QString why;
    const RestoreOutcome restored = RestoreDatabase(path, &why);
    // Taken right after the restore returns, for comparison with when the writer began to commit.
    const auto restoredAt = std::chrono::steady_clock::now();
    QVERIFY2(writer.finish(), qPrintable(writer.error()));
    QVERIFY2(restored == RestoreOutcome::Done, qPrintable(why));
    // A restore that returned before the commit read the half-written file.
    QVERIFY2(restoredAt > writer.committing(), "the restore did not wait for the commit");
    // All rows of the committed transaction arrived, not some of them.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_hhb")).toInt(), Rows);
}

void TestBackup::restoreSources_data()
{
    QTest::addColumn<QString>("kind");
    // The expected RestoreOutcome, stored and compared as an int.
    QTest::addColumn<int>("outcome");
    QTest::newRow("good backup") << "good" << int(RestoreOutcome::Done);
    QTest::newRow("WAL mode") << "wal" << int(RestoreOutcome::Done);
    QTest::newRow("page size 1024") << "page 1024" << int(RestoreOutcome::Done);
    QTest::newRow("page size 65536") << "page 65536" << int(RestoreOutcome::Done);
    QTest::newRow("made before the sort keys") << "old" << int(RestoreOutcome::Done);
    QTest::newRow("year index of earlier builds") << "nf index" << int(RestoreOutcome::Done);
    QTest::newRow("an index missing") << "index missing" << int(RestoreOutcome::Done);
    QTest::newRow("replaced after the check") << "replaced" << int(RestoreOutcome::Done);
    QTest::newRow("missing file") << "missing" << int(RestoreOutcome::Missing);
    QTest::newRow("live file") << "live" << int(RestoreOutcome::LiveFile);
    QTest::newRow("live file by link") << "live link" << int(RestoreOutcome::LiveFile);
    QTest::newRow("live file by dot dot") << "live dotdot" << int(RestoreOutcome::LiveFile);
    QTest::newRow("text file") << "text" << int(RestoreOutcome::NotUsable);
    QTest::newRow("empty file") << "empty" << int(RestoreOutcome::NotUsable);
    QTest::newRow("truncated") << "truncated" << int(RestoreOutcome::NotUsable);
    QTest::newRow("corrupt page") << "corrupt" << int(RestoreOutcome::NotUsable);
    QTest::newRow("three garbled pages") << "garbled" << int(RestoreOutcome::NotUsable);
    QTest::newRow("UTF-16le") << "UTF-16le" << int(RestoreOutcome::NotUsable);
    QTest::newRow("UTF-16be") << "UTF-16be" << int(RestoreOutcome::NotUsable);
    QTest::newRow("another program's database") << "foreign" << int(RestoreOutcome::NotUsable);
    QTest::newRow("column missing") << "column" << int(RestoreOutcome::NotUsable);
    QTest::newRow("foreign trigger") << "trigger" << int(RestoreOutcome::NotUsable);
    QTest::newRow("foreign view") << "view" << int(RestoreOutcome::NotUsable);
    QTest::newRow("index out of step") << "index behind" << int(RestoreOutcome::NotUsable);
    QTest::newRow("expression index") << "expression index" << int(RestoreOutcome::NotUsable);
    QTest::newRow("check constraint") << "check" << int(RestoreOutcome::NotUsable);
    QTest::newRow("WAL with its -wal in a read-only folder")
        << "wal read-only" << int(RestoreOutcome::Done);
    QTest::newRow("journal of a writer that died") << "hot journal" << int(RestoreOutcome::Done);
}

void TestBackup::restoreSources()
{
    QFETCH(QString, kind);
    QFETCH(int, outcome);
    const QString dir = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(dir), BackupOutcome::Done);
    const QString backup = QDir(dir).filePath(BackupFileName());
    // The live database moves on after the backup; a restore brings the backup's state back.
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('002')"));
    // The backup is read once. Sources are built from these bytes, so the backup file itself stays
    // as made, which the check near the end relies on.
    QByteArray bytes;
    {
        QFile f(backup);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    QByteArray broken = bytes;
    // Every seventh byte from 4096 on is overwritten. The file header in the first bytes stays, so
    // SQLite still opens the file.
    for (qsizetype i = 4096; i < broken.size(); i += 7)
        broken[i] = char(0x5a);
    // Most kinds write their source here; some point source elsewhere instead.
    QString source = QDir(dir).filePath(QStringLiteral("source.db"));
    // Kinds made by running SQL on a copy of the backup; each script runs on its own connection
    // through sqliteExec.
    const QMap<QString, const char *> changes = {
        {QStringLiteral("wal"), "PRAGMA journal_mode=WAL"},
        {QStringLiteral("page 1024"), "PRAGMA page_size=1024; VACUUM"},
        {QStringLiteral("page 65536"), "PRAGMA page_size=65536; VACUUM"},
        {QStringLiteral("old"),
         "drop index jjgzbak_nf_name; drop index jjgzbak_nf_style; "
         "alter table jjgzbak drop column ygxmpx; alter table jjgzbak drop column hhpx"},
        {QStringLiteral("nf index"),
         "drop index jjgzbak_nf_entry; create index jjgzbak_nf on jjgzbak (nf)"},
        {QStringLiteral("index missing"), "drop index jjgzbak_rq"},
        {QStringLiteral("foreign"), "create table notes(id integer, text varchar(20))"},
        {QStringLiteral("column"), "alter table ryk drop column jsdj"},
        {QStringLiteral("trigger"),
         "create trigger stop before insert on jjgzbak begin select raise(abort, 'no'); end"},
        {QStringLiteral("view"), "create view everyone as select * from ryk"},
        // New rows overflow it, so every later save would fail.
        {QStringLiteral("expression index"),
         "create index jjgzbak_boom on jjgzbak(iid * 4611686018427387904)"},
        {QStringLiteral("check"),
         "PRAGMA writable_schema=ON; update sqlite_master set sql=replace(sql, "
         "'iid INTEGER PRIMARY KEY AUTOINCREMENT', "
         "'iid INTEGER PRIMARY KEY AUTOINCREMENT CHECK (iid <= 250000)') where name='jjgzbak'"},
    };
    if (kind == QLatin1String("good")) {
        source = backup;
    } else if (kind == QLatin1String("missing")) {
        source = QDir(dir).filePath(QStringLiteral("none.db"));
    } else if (kind == QLatin1String("live")) {
        source = DatabasePath();
    } else if (kind == QLatin1String("live link")) {
        // source.db becomes a link to the live file, which must be recognised through the link.
        QVERIFY(QFile::link(DatabasePath(), source));
    } else if (kind == QLatin1String("live dotdot")) {
        // A path through "copies/.." that names the live file.
        source = QDir(m_program->folder()).filePath(QStringLiteral("copies/../dat/kvrdemo.db"));
    } else if (kind == QLatin1String("text")) {
        writeFile(source, "这不是数据库\n");
    } else if (kind == QLatin1String("empty")) {
        writeFile(source, QByteArray());
    } else if (kind == QLatin1String("truncated")) {
        // Half the backup's bytes.
        writeFile(source, bytes.left(bytes.size() / 2));
    } else if (kind == QLatin1String("corrupt")) {
        writeFile(source, broken);
    } else if (kind == QLatin1String("garbled")) {
        writeFile(source, bytes);
        garbleThreePages(source);
    } else if (kind.startsWith(QLatin1String("UTF-16"))) {
        writeInEncoding(source, kind.toLatin1().constData());
    } else if (kind == QLatin1String("replaced")) {
        writeFile(source, bytes);
        // A file of another schema put in the source's place once the source passed.
        const QString other = QDir(dir).filePath(QStringLiteral("other.db"));
        // A database whose only table is notes.
        sqliteExec(other, "create table notes(id integer)");
        // The hook swaps other.db in after the check. The row expects Done and the backup's single
        // employee, so the restore must use what it checked and not read the path again.
        SetRestoreCheckedHook([source, other] {
            if (std::rename(QFile::encodeName(other).constData(),
                            QFile::encodeName(source).constData())
                != 0)
                qFatal("cannot put %s in place", qPrintable(other));
        });
    } else if (kind == QLatin1String("index behind")) {
        writeFile(source, bytes);
        // Three rows that jjgzbak_period does not hold.
        indexMisses(source, "jjgzbak_period",
                    "insert into jjgzbak(ygbh, nf, yf) values('001', 2024, 1), "
                    "('001', 2024, 2), ('001', 2024, 3)");
    } else if (kind == QLatin1String("wal read-only")) {
        const QString readOnly = QDir(m_program->folder()).filePath(QStringLiteral("cd"));
        QVERIFY(QDir().mkpath(readOnly));
        source = QDir(readOnly).filePath(QStringLiteral("source.db"));
        writeFile(source, bytes);
        // keepWal leaves the inserted row only in the -wal, as a program killed before its
        // checkpoint would.
        sqliteExec(source, "PRAGMA journal_mode=WAL; insert into x_hhb(hh) values('in the wal')",
                   true);
        // Only the file and its -wal remain, as when they were copied onto read-only media.
        QFile::remove(source + QStringLiteral("-shm"));
        // Confirms the row is really in the -wal and not in the main file.
        QVERIFY(QFileInfo(source + QStringLiteral("-wal")).size() > 0);
        if (!setReadOnly(readOnly, true))
            QSKIP("no read-only folder can be made here");
    } else if (kind == QLatin1String("hot journal")) {
        // A writer killed while its changes were half in the file: the file with its journal
        // as they lay on the disk at that moment.
        writeFile(source, bytes);
        sqlite3 *writer = nullptr;
        sqlite3_open(QFile::encodeName(source).constData(), &writer);
        // cache_size=1 forces changed pages into the file before commit. The transaction is left
        // open, so file and journal are captured mid-write.
        QCOMPARE(sqlite3_exec(writer,
                              "PRAGMA cache_size=1; begin; delete from ryk; "
                              "insert into x_hhb(hh) select printf('%.3000c', 'x') "
                              "from (select 1 union all select 2 union all select 3)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray midway = file.readAll();
        file.close();
        QFile journal(source + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QByteArray journalBytes = journal.readAll();
        journal.close();
        // Rolling back restores source.db; only the captured bytes carry the half-written state.
        sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        // The captured file differs, so changes had reached it.
        QVERIFY(midway != bytes);
        source = QDir(dir).filePath(QStringLiteral("crashed.db"));
        writeFile(source, midway);
        // SQLite looks for the -journal beside the file it opens, so the journal is written under
        // the new name.
        writeFile(source + QStringLiteral("-journal"), journalBytes);
    } else if (changes.contains(kind)) {
        // "foreign" starts from an empty file, so its only table is notes.
        if (kind != QLatin1String("foreign"))
            writeFile(source, bytes);
        sqliteExec(source, changes.value(kind));
    }
    // The read-only folder is made writable again on every way out of the test, including QSKIP
    // and a failed QCOMPARE.
    const auto writable = qScopeGuard([&] {
        if (kind == QLatin1String("wal read-only"))
            setReadOnly(QFileInfo(source).path(), false);
    });
    // Kept to show that a refused restore leaves the live file untouched.
    const QByteArray live = digest(DatabasePath());
    // Nothing is written beside the source.
    const QDir sourceFolder = QFileInfo(source).dir();
    const QStringList besideSource = sourceFolder.entryList(QDir::Files);
    const QByteArray sourceBytes = digest(source);
    QString why;
    const RestoreOutcome restored = RestoreDatabase(source, &why);
    // Cleared so the "replaced" hook cannot run on a later restore.
    SetRestoreCheckedHook({});
    QVERIFY2(int(restored) == outcome, qPrintable(why));
    // For "replaced" the hook itself swapped the source, so its bytes and folder change by design.
    if (kind != QLatin1String("replaced")) {
        QCOMPARE(sourceFolder.entryList(QDir::Files), besideSource);
        QCOMPARE(digest(source), sourceBytes);
    }
    const QString datFolder = QFileInfo(DatabasePath()).path();
    // Success or refusal, the database folder holds only the live file afterwards.
    QCOMPARE(QDir(datFolder).entryList(QDir::Files), QStringList{QStringLiteral("kvrdemo.db")});
    if (outcome == int(RestoreOutcome::NotUsable)) {
        // In Chinese, and the first few problems, not a page of them.
        verifyChineseLines(why);
        // The 400-character limit keeps a long integrity report from reaching the user whole.
        QVERIFY2(why.size() < 400, qPrintable(why));
    }
    if (kind == QLatin1String("garbled")) {
        // Every line SQLite reports is one problem.
        const auto [rows, lines] = integrityReport(source);
        // More lines than rows proves at least one row reports several problems.
        QVERIFY(lines > rows);
        // The message counts lines, not rows. For example, 2 rows of 3 lines each must read
        // "发现6处问题".
        QVERIFY2(why.contains(QStringLiteral("发现%1处问题").arg(lines)), qPrintable(why));
    }
    // The refusal names what it found: the object, or how many problems the check found.
    const QMap<QString, QString> named = {
        {QStringLiteral("trigger"), QStringLiteral("stop")},
        {QStringLiteral("view"), QStringLiteral("everyone")},
        {QStringLiteral("column"), QStringLiteral("数据表 ryk")},
        {QStringLiteral("expression index"), QStringLiteral("索引 jjgzbak_boom")},
        {QStringLiteral("check"), QStringLiteral("数据表 jjgzbak")},
        // Three rows the index misses and its wrong count of entries.
        {QStringLiteral("index behind"), QStringLiteral("发现4处问题")},
        {QStringLiteral("UTF-16le"), QStringLiteral("UTF-16le")},
        {QStringLiteral("UTF-16be"), QStringLiteral("UTF-16be")},
    };
    if (kind == QLatin1String("index behind"))
        QVERIFY2(why.contains(QStringLiteral("索引 jjgzbak_period 缺少第")), qPrintable(why));
    if (named.contains(kind))
        QVERIFY2(why.contains(named.value(kind)), qPrintable(why));
    // Every outcome other than Done leaves the live file byte for byte, still with two employees.
    if (outcome != int(RestoreOutcome::Done)) {
        QCOMPARE(digest(DatabasePath()), live);
        QCOMPARE(employees(), 2);
        return;
    }
    // A successful restore gives no message.
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(employees(), 1);
    // The row that lived only in the source's -wal reached the live file.
    if (kind == QLatin1String("wal read-only"))
        QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_hhb where "
                                                    "hh='in the wal'"))
                     .toInt(),
                 1);
    // The journal rolled back the half-written transaction, so x_hhb is back to the backup's empty
    // state.
    if (kind == QLatin1String("hot journal"))
        QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_hhb")).toInt(), 0);
    // Restoring straight from the backup must not alter it.
    QCOMPARE(digest(backup), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    // The live file keeps the program's journal mode, sound and complete.
    QCOMPARE(TestProgram::scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
             QStringLiteral("delete"));
    QCOMPARE(TestProgram::scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    // The column exists even for the "old" source, which dropped it.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from pragma_table_info('jjgzbak') "
                                                "where name='ygxmpx'"))
                 .toInt(),
             1);
    // The indexes are the schema's own set, whatever form the source had.
    QCOMPARE(indexNames(m_program->house().handle()), schemaIndexNames());
    // The connection works on as before: shared queries and writes.
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('003')"));
    // The backup's '001' plus '003'.
    QCOMPARE(employees(), 2);
    // Backups, the exit copy and a later restore all work after it.
    const QString again = folder(QStringLiteral("again"));
    QCOMPARE(BackupDatabase(again), BackupOutcome::Done);
    QString error;
    // A file name in the form of the exit copy.
    const QString exitCopy = QDir(again).filePath(QStringLiteral("2024010112kvrdemo.db"));
    QVERIFY2(CopyDatabaseTo(exitCopy, &error), qPrintable(error));
    // The exit copy leaves nothing beside the live file.
    QCOMPARE(QDir(datFolder).entryList(QDir::Files), QStringList{QStringLiteral("kvrdemo.db")});
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('004')"));
    // Brings back '001' and '003'; '004' is gone.
    QCOMPARE(RestoreDatabase(exitCopy, &why), RestoreOutcome::Done);
    QCOMPARE(employees(), 2);
    // The backup made above holds the same two rows.
    QCOMPARE(RestoreDatabase(QDir(again).filePath(BackupFileName()), &why), RestoreOutcome::Done);
    QCOMPARE(employees(), 2);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
