// riridivu - piece-rate and hourly wage program
// Database errors as a clerk reads them.

#include "../testutil.h"

#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>

#include <QFile>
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
    void fullDiskThroughTheDataLayer();
    void busyDatabaseThroughTheDataLayer();

private:
    std::unique_ptr<TestProgram> m_program;
};

void TestDbError::mapping_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("shown");
    const QString busy = QStringLiteral("数据库正被另一程序使用，请稍后再试。\n");
    const QString damaged = QStringLiteral("数据库文件已损坏，请从备份恢复数据。\n");
    QTest::newRow("full") << SQLITE_FULL << "database or disk is full"
                          << "磁盘空间不足，数据未保存。\ndatabase or disk is full";
    QTest::newRow("read-only") << SQLITE_READONLY << "attempt to write a readonly database"
                               << "数据库文件只读，数据未保存。\nattempt to write a readonly database";
    QTest::newRow("busy") << SQLITE_BUSY << "database is locked" << busy + "database is locked";
    QTest::newRow("locked") << SQLITE_LOCKED << "database table is locked"
                            << busy + "database table is locked";
    QTest::newRow("corrupt") << SQLITE_CORRUPT << "database disk image is malformed"
                             << damaged + "database disk image is malformed";
    QTest::newRow("not a database") << SQLITE_NOTADB << "file is not a database"
                                    << damaged + "file is not a database";
    QTest::newRow("write error, extended code") << SQLITE_IOERR_WRITE << "disk I/O error"
        << "读写数据库文件时出错，数据未保存，请检查磁盘。\ndisk I/O error";
    QTest::newRow("no text of its own") << SQLITE_FULL << ""
                                        << "磁盘空间不足，数据未保存。\ndatabase or disk is full";
    QTest::newRow("constraint keeps its text") << SQLITE_CONSTRAINT << "refused" << "refused";
    QTest::newRow("syntax keeps its text") << SQLITE_ERROR << "near \"selec\": syntax error"
                                           << "near \"selec\": syntax error";
}

void TestDbError::mapping()
{
    QFETCH(int, code);
    QFETCH(QString, sqlite);
    QFETCH(QString, shown);
    QCOMPARE(DbErrorText(code, sqlite), shown);
}

// The database may grow no further: the insert fails as on a full disk, with the Chinese text,
// and the transaction leaves the table as it was.
void TestDbError::fullDiskThroughTheDataLayer()
{
    const int pages = TestProgram::scalar(QStringLiteral("pragma page_count")).toInt();
    TestProgram::exec(QStringLiteral("pragma max_page_count=%1").arg(pages));
    SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
    qin.setSql(QStringLiteral("insert into x_hhb(hh) values(:hh)"));
    qin.setText(QStringLiteral("hh"), QString(100000, QLatin1Char('x')));
    QString message;
    try {
        Transaction t;
        qin.exec();
        t.commit();
    } catch (const DbError &e) {
        message = QString::fromUtf8(e.what());
    }
    QVERIFY2(message.startsWith(QStringLiteral("磁盘空间不足，数据未保存。\n")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("full")));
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
    QString message;
    try {
        Transaction t;
        t.commit();
    } catch (const DbError &e) {
        message = QString::fromUtf8(e.what());
    }
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(message, QStringLiteral("数据库正被另一程序使用，请稍后再试。\ndatabase is locked"));
    QVERIFY(!dbhouse().inTransaction());
}

QTEST_MAIN(TestDbError)
#include "tst_dberror.moc"
