// riridivu - piece-rate and hourly wage program
// Database errors as a clerk reads them.

#include "../testutil.h"

#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QTest>

#include <sqlite3.h>

class TestDbError : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_program = std::make_unique<TestProgram>(); }
    void cleanup() { m_program.reset(); }

    void mapping_data();
    void mapping();
    void qtDriverErrors_data();
    void qtDriverErrors();
    void fullDiskThroughTheDataLayer();
    void busyDatabaseThroughTheDataLayer();
    void cannotOpenThroughTheDataLayer();

private:
    std::unique_ptr<TestProgram> m_program;
};

namespace {
const char *const Full = "磁盘空间不足，数据未保存。请腾出磁盘空间后再试。";
const char *const Busy = "数据库正被另一程序使用，请稍后再试。";
const char *const CannotOpen =
    "无法打开数据库文件，数据未保存。请检查数据库文件和它所在的文件夹能否写入。";

// SQLite's or Qt's own words, on standard error: the test fails unless the warning comes.
void expectLogged(const QString &english)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(english)));
}

/// The message of a failed insert of a style named hh, made in a transaction as a window makes
/// it; empty when the insert succeeded.
QString insertFailure(const QString &hh)
{
    SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
    qin.setSql(QStringLiteral("insert into x_hhb(hh) values(:hh)"));
    qin.setText(QStringLiteral("hh"), hh);
    try {
        Transaction t;
        qin.exec();
        t.commit();
    } catch (const DbError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
} // namespace

// The whole text a clerk reads, every line of it: Chinese only, SQLite's words logged.
void TestDbError::mapping_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("shown");
    const QString damaged = QStringLiteral("数据库文件已损坏，请从备份恢复数据。");
    QTest::newRow("full") << SQLITE_FULL << "database or disk is full" << Full;
    QTest::newRow("read-only") << SQLITE_READONLY << "attempt to write a readonly database"
        << "数据库文件只读，数据未保存。请检查数据库文件和它所在的文件夹能否写入。";
    QTest::newRow("cannot open") << SQLITE_CANTOPEN << "unable to open database file"
                                 << CannotOpen;
    QTest::newRow("busy") << SQLITE_BUSY << "database is locked" << Busy;
    QTest::newRow("locked") << SQLITE_LOCKED << "database table is locked" << Busy;
    QTest::newRow("corrupt") << SQLITE_CORRUPT << "database disk image is malformed" << damaged;
    QTest::newRow("not a database") << SQLITE_NOTADB << "file is not a database" << damaged;
    QTest::newRow("write error, extended code") << SQLITE_IOERR_WRITE << "disk I/O error"
        << "读写数据库文件时出错，数据未保存，请检查磁盘。";
    QTest::newRow("no text of its own") << SQLITE_FULL << "" << Full;
    QTest::newRow("constraint") << SQLITE_CONSTRAINT_UNIQUE << "UNIQUE constraint failed: userk.dm"
                                << "数据库操作出错（错误码2067）。";
    QTest::newRow("syntax") << SQLITE_ERROR << "near \"selec\": syntax error"
                            << "数据库操作出错（错误码1）。";
}

void TestDbError::mapping()
{
    QFETCH(int, code);
    QFETCH(QString, sqlite);
    QFETCH(QString, shown);
    expectLogged(sqlite.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : sqlite);
    QCOMPARE(DbErrorText(code, sqlite), shown);
}

// Qt's driver puts its own words (translated or not) beside SQLite's; neither is shown.
void TestDbError::qtDriverErrors_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cannot open, translated driver text")
        << QStringLiteral("无法获取行") << "unable to open database file" << "14" << CannotOpen;
    QTest::newRow("busy") << "Unable to begin transaction" << "database is locked" << "5" << Busy;
    QTest::newRow("unexplained") << "Unable to fetch row" << "no such table: x" << "1"
                                 << "数据库操作出错（错误码1）。";
    QTest::newRow("the driver's alone") << "Parameter count mismatch" << "" << ""
                                        << "数据库操作出错。";
}

void TestDbError::qtDriverErrors()
{
    QFETCH(QString, driver);
    QFETCH(QString, database);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    const QSqlError error(driver, database, QSqlError::StatementError, code);
    expectLogged(error.text());
    QCOMPARE(DbErrorText(error), shown);
}

// The database may grow no further: the insert fails as on a full disk, with the Chinese text,
// and the transaction leaves the table as it was.
void TestDbError::fullDiskThroughTheDataLayer()
{
    const int pages = TestProgram::scalar(QStringLiteral("pragma page_count")).toInt();
    TestProgram::exec(QStringLiteral("pragma max_page_count=%1").arg(pages));
    expectLogged(QStringLiteral("database or disk is full"));
    QCOMPARE(insertFailure(QString(100000, QLatin1Char('x'))), QString::fromUtf8(Full));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_hhb")).toInt(), 0);
    QVERIFY(!dbhouse().inTransaction());
}

// Another program holds the write lock longer than the program waits.
void TestDbError::busyDatabaseThroughTheDataLayer()
{
    TestProgram::exec(QStringLiteral("pragma busy_timeout=100"));
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(DatabasePath()).constData(), &other,
                             SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    expectLogged(QStringLiteral("database is locked"));
    QString message;
    try {
        Transaction t;
        t.commit();
    } catch (const DbError &e) {
        message = QString::fromUtf8(e.what());
    }
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(message, QString::fromUtf8(Busy));
    QVERIFY(!dbhouse().inTransaction());
}

// The file cannot be written (here its journal cannot be made, whoever runs the test): the
// clerk reads what happened and what to do, and nothing was saved.
void TestDbError::cannotOpenThroughTheDataLayer()
{
    const QString journal = DatabasePath() + QStringLiteral("-journal");
    const QString nowhere = QFileInfo(journal).absolutePath() + QStringLiteral("/missing/journal");
    QVERIFY(QFile::link(nowhere, journal));
    expectLogged(QStringLiteral("unable to open database file"));
    QCOMPARE(insertFailure(QStringLiteral("A100")), QString::fromUtf8(CannotOpen));
    QVERIFY(!dbhouse().inTransaction());
    QVERIFY(QFile::remove(journal));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_hhb")).toInt(), 0);
}

QTEST_MAIN(TestDbError)
#include "tst_dberror.moc"
