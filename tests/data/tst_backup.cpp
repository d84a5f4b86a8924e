// riridivu - piece-rate and hourly wage program
// The manual backup, the restore check and the restore into the open connection.

#include "../testutil.h"

#include <data/backup.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <sys/resource.h>

#include <csignal>

#include <memory>

namespace {

QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

qint64 employees()
{
    return TestProgram::scalar(QStringLiteral("select count(*) from ryk")).toLongLong();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void sqliteExec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_program.reset(); }

    void backupRefusesDatabaseFolder_data();
    void backupRefusesDatabaseFolder();
    void backupReplacesEarlierOne();
    void failedBackupKeepsEarlierOne();
    void failedRestoreRollsBack();
    void restoreSources_data();
    void restoreSources();

private:
    QString folder(const QString &name) const;
    std::unique_ptr<TestProgram> m_program;
};

void TestBackup::init()
{
    m_program = std::make_unique<TestProgram>();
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
    folder(QStringLiteral("backup"));
    QVERIFY(QFile::link(QDir(m_program->folder()).filePath(QStringLiteral("dat")),
                        QDir(m_program->folder()).filePath(QStringLiteral("link"))));
    const QByteArray before = digest(DatabasePath());
    const QString typed = spelling.contains(QLatin1String("%1")) ? spelling.arg(m_program->folder())
                                                                 : spelling;
    QCOMPARE(BackupDatabase(typed), BackupOutcome::DatabaseFolder);
    QCOMPARE(digest(DatabasePath()), before);
    QCOMPARE(QDir(QFileInfo(DatabasePath()).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("kvrdemo.db")});
}

void TestBackup::backupReplacesEarlierOne()
{
    QCOMPARE(BackupDatabase(QDir(m_program->folder()).filePath(QStringLiteral("missing"))),
             BackupOutcome::NoFolder);
    const QString target = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(target), BackupOutcome::Done);
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('002')"));
    // A relative folder is taken under the program folder.
    QCOMPARE(BackupDatabase(QStringLiteral("copies")), BackupOutcome::Done);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{BackupFileName()});
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(QDir(target).filePath(BackupFileName())).constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from ryk", -1, &stmt, nullptr);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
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
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const BackupOutcome outcome = BackupDatabase(target, &error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(outcome, BackupOutcome::Failed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(digest(QDir(target).filePath(BackupFileName())), earlier);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{BackupFileName()});
    QCOMPARE(digest(DatabasePath()), live);
}

void TestBackup::failedRestoreRollsBack()
{
    const QString dir = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(dir), BackupOutcome::Done);
    const QString source = QDir(dir).filePath(BackupFileName());
    // A source larger than the live file, which the restore cannot grow past 64 KB more.
    sqliteExec(source, "insert into ryk(ygbh,bmmc) values('big', printf('%.200000c','x'))");
    const QByteArray live = digest(DatabasePath());
    const qint64 liveSize = QFileInfo(DatabasePath()).size();
    QCOMPARE(CheckRestoreSource(source), RestoreCheck::Good);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = rlim_t(liveSize + 64 * 1024);
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const bool restored = RestoreCheckedSource(source, &error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!restored);
    QVERIFY(!error.isEmpty());
    QCOMPARE(employees(), 1);
    QCOMPARE(digest(DatabasePath()), live);
}

void TestBackup::restoreSources_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("check");
    QTest::newRow("good backup") << "good" << int(RestoreCheck::Good);
    QTest::newRow("missing file") << "missing" << int(RestoreCheck::Missing);
    QTest::newRow("live file") << "live" << int(RestoreCheck::LiveFile);
    QTest::newRow("live file by link") << "live link" << int(RestoreCheck::LiveFile);
    QTest::newRow("live file by dot dot") << "live dotdot" << int(RestoreCheck::LiveFile);
    QTest::newRow("text file") << "text" << int(RestoreCheck::NotUsable);
    QTest::newRow("empty file") << "empty" << int(RestoreCheck::NotUsable);
    QTest::newRow("truncated") << "truncated" << int(RestoreCheck::NotUsable);
    QTest::newRow("corrupt page") << "corrupt" << int(RestoreCheck::NotUsable);
    QTest::newRow("another program's database") << "foreign" << int(RestoreCheck::NotUsable);
    QTest::newRow("column missing") << "column" << int(RestoreCheck::NotUsable);
}

void TestBackup::restoreSources()
{
    QFETCH(QString, kind);
    QFETCH(int, check);
    const QString dir = folder(QStringLiteral("copies"));
    QCOMPARE(BackupDatabase(dir), BackupOutcome::Done);
    const QString backup = QDir(dir).filePath(BackupFileName());
    // The live database moves on after the backup; a restore brings the backup's state back.
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('002')"));
    QByteArray bytes;
    {
        QFile f(backup);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    QString source = QDir(dir).filePath(QStringLiteral("source.db"));
    if (kind == QLatin1String("good")) {
        source = backup;
    } else if (kind == QLatin1String("missing")) {
        source = QDir(dir).filePath(QStringLiteral("none.db"));
    } else if (kind == QLatin1String("live")) {
        source = DatabasePath();
    } else if (kind == QLatin1String("live link")) {
        QVERIFY(QFile::link(DatabasePath(), source));
    } else if (kind == QLatin1String("live dotdot")) {
        source = QDir(m_program->folder()).filePath(QStringLiteral("copies/../dat/kvrdemo.db"));
    } else if (kind == QLatin1String("text")) {
        writeFile(source, "这不是数据库\n");
    } else if (kind == QLatin1String("empty")) {
        writeFile(source, QByteArray());
    } else if (kind == QLatin1String("truncated")) {
        writeFile(source, bytes.left(bytes.size() / 2));
    } else if (kind == QLatin1String("corrupt")) {
        QByteArray broken = bytes;
        for (qsizetype i = 4096; i < broken.size(); i += 7)
            broken[i] = char(0x5a);
        writeFile(source, broken);
    } else if (kind == QLatin1String("foreign")) {
        sqliteExec(source, "create table notes(id integer, text varchar(20))");
    } else if (kind == QLatin1String("column")) {
        writeFile(source, bytes);
        sqliteExec(source, "alter table ryk drop column jsdj");
    }
    const QByteArray live = digest(DatabasePath());
    QString why;
    QCOMPARE(int(CheckRestoreSource(source, &why)), check);
    if (check == int(RestoreCheck::NotUsable))
        QVERIFY(!why.isEmpty());
    if (check != int(RestoreCheck::Good)) {
        QCOMPARE(digest(DatabasePath()), live);
        QCOMPARE(employees(), 2);
        return;
    }
    QString error;
    QVERIFY2(RestoreCheckedSource(source, &error), qPrintable(error));
    QCOMPARE(employees(), 1);
    QCOMPARE(digest(backup), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    // The connection works on as before: shared queries and writes.
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('003')"));
    QCOMPARE(employees(), 2);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
