// riridivu - piece-rate and hourly wage program
// The consistent copy of the open database: the exit copy and the backups go through it.

#include "../testutil.h"

#include <data/dbcopy.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace {

// Rows of a copy, read through a connection of its own; -1 when the copy is not sound.
int rowsIn(const QString &file, const char *table)
{
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *check = nullptr;
        bool sound = false;
        if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &check, nullptr) == SQLITE_OK
            && sqlite3_step(check) == SQLITE_ROW)
            sound = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok")
                == 0;
        sqlite3_finalize(check);
        sqlite3_stmt *count = nullptr;
        const QByteArray sql = QByteArray("select count(*) from ") + table;
        if (sound && sqlite3_prepare_v2(db, sql.constData(), -1, &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return rows;
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDbCopy : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_program = std::make_unique<TestProgram>(); }
    void cleanup() { m_program.reset(); }

    void copyHoldsTheOpenDatabase();
    void copyWaitsForAnotherProgramsCommit();
    void failedCopyKeepsTheOldOne();
    void walDatabaseCopiesInRollbackMode();
    void copyIsOnTheDiskBeforeItReplacesTheOldOne();

private:
    std::unique_ptr<TestProgram> m_program;
    QString target() const { return m_program->folder() + QStringLiteral("/backup/copy.db"); }
};

void TestDbCopy::copyHoldsTheOpenDatabase()
{
    QVERIFY(QDir().mkpath(m_program->folder() + QStringLiteral("/backup")));
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('A1')"));
    // A list still being read does not stand in the way.
    SharedQuery &list = dbhouse().query(QStringLiteral("qcx"));
    list.setSql(QStringLiteral("select * from scd"));
    list.open();

    QString error;
    QVERIFY2(CopyDatabaseTo(target(), &error), qPrintable(error));
    QCOMPARE(rowsIn(target(), "x_hhb"), 1);
    // A second copy replaces the first; nothing else is left in the folder.
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('A2')"));
    QVERIFY2(CopyDatabaseTo(target(), &error), qPrintable(error));
    QCOMPARE(rowsIn(target(), "x_hhb"), 2);
    QCOMPARE(QDir(m_program->folder() + QStringLiteral("/backup")).entryList(QDir::Files),
             QStringList{QStringLiteral("copy.db")});
    QVERIFY(list.isOpen());

    // A file the program has not opened copies the same way.
    const QString other = m_program->folder() + QStringLiteral("/backup/other.db");
    QVERIFY2(CopyDatabaseFileTo(DatabasePath(), other, &error), qPrintable(error));
    QCOMPARE(rowsIn(other, "x_hhb"), 2);
}

// Another copy of the program, on another computer, writes a large transaction whose pages spill
// into the database file before it commits: a copy of the file at that moment is half-written.
// The copy waits for the commit and holds all of it.
void TestDbCopy::copyWaitsForAnotherProgramsCommit()
{
    QVERIFY(QDir().mkpath(m_program->folder() + QStringLiteral("/backup")));
    constexpr int Rows = 20000;
    SpillingWriter writer(DatabasePath(), Rows);
    QVERIFY2(writer.spilled(), qPrintable(writer.error()));
    QString error;
    const bool copied = CopyDatabaseTo(target(), &error);
    const auto copiedAt = std::chrono::steady_clock::now();
    QVERIFY2(writer.finish(), qPrintable(writer.error()));
    QVERIFY2(copied, qPrintable(error));
    QVERIFY2(copiedAt > writer.committing(), "the copy did not wait for the commit");
    QCOMPARE(rowsIn(target(), "x_hhb"), Rows);
}

void TestDbCopy::failedCopyKeepsTheOldOne()
{
    const QString folder = m_program->folder() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(folder));
    QString error;
    QVERIFY(CopyDatabaseTo(target(), &error));
    const QByteArray good = contents(target());

    // A source that is not a database, one that is missing, a transaction still running.
    const QString junk = m_program->folder() + QStringLiteral("/junk.db");
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'j'));
    }
    error.clear();
    QVERIFY(!CopyDatabaseFileTo(junk, target(), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!CopyDatabaseFileTo(m_program->folder() + QStringLiteral("/missing.db"), target(),
                                &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(m_program->folder() + QStringLiteral("/missing.db")));
    {
        Transaction t;
        TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('open')"));
        error.clear();
        QVERIFY(!CopyDatabaseTo(target(), &error));
        QVERIFY(!error.isEmpty());
    }
    // The disk fills up half-way through the copy.
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        small.rlim_cur = 16 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        error.clear();
        const bool copied = CopyDatabaseTo(target(), &error);
        setrlimit(RLIMIT_FSIZE, &before);
        QVERIFY(!copied);
        QVERIFY2(error.contains(QStringLiteral("备份数据库失败")), qPrintable(error));
    }
    QCOMPARE(contents(target()), good);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("copy.db")});

    // A folder that does not exist is not made.
    error.clear();
    QVERIFY(!CopyDatabaseTo(m_program->folder() + QStringLiteral("/no/copy.db"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QDir(m_program->folder()).exists(QStringLiteral("no")));
}

// A database left in WAL mode by another tool copies through the online backup; the copy is
// in the rollback journal mode, so it opens, copies and restores as any other.
void TestDbCopy::walDatabaseCopiesInRollbackMode()
{
    const QString folder = m_program->folder() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(TestProgram::scalar(QStringLiteral("PRAGMA journal_mode=WAL")).toString(),
             QStringLiteral("wal"));
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('A1')"));
    QString error;
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(CopyDatabaseTo(target(), &error), qPrintable(error));
        const QByteArray copy = contents(target());
        QCOMPARE(int(copy.at(18)), 1);
        QCOMPARE(int(copy.at(19)), 1);
        QCOMPARE(rowsIn(target(), "x_hhb"), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("copy.db")});
    }
}

// A power cut right after a backup leaves the earlier copy or the whole new one: the new file
// reaches the disk before its name replaces the earlier one, and the folder after.
void TestDbCopy::copyIsOnTheDiskBeforeItReplacesTheOldOne()
{
    const QString folder = m_program->folder() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(folder));
    QString error;
    QVERIFY2(CopyDatabaseTo(target(), &error), qPrintable(error));
    const QByteArray earlier = contents(target());
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('A1')"));
    QList<SyncRecorder::Sync> synced;
    {
        SyncRecorder recorder(target());
        QVERIFY2(CopyDatabaseTo(target(), &error), qPrintable(error));
        synced = recorder.syncs();
    }
    const QByteArray now = contents(target());
    QVERIFY(now != earlier);
    qsizetype file = -1;
    qsizetype dir = -1;
    for (qsizetype i = 0; i < synced.size(); ++i) {
        const SyncRecorder::Sync &s = synced.at(i);
        if (file < 0 && s.path.startsWith(target() + QLatin1Char('.'))
            && s.path.endsWith(QLatin1String(".part")) && s.watched == earlier)
            file = i;
        if (file >= 0 && s.path == QDir(folder).canonicalPath() && s.watched == now)
            dir = i;
    }
    QVERIFY2(file >= 0, "the new file was not synced before the rename");
    QVERIFY2(dir > file, "the folder was not synced after the rename");
}

QTEST_MAIN(TestDbCopy)
#include "tst_dbcopy.moc"
