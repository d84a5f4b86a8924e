// riridivu - piece-rate and hourly wage program
// The prepared database, the connection and the shared queries of the data module.

#include "../testutil.h"

#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/password.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/sharedquery.h>
#include <data/sortkey.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSet>
#include <QTest>

#include <sqlite3.h>

#include <functional>

// Test class for the house returned by dbhouse() and its named shared queries. Most tests fetch a
// query with q(), close it and clear its SQL, then build a statement and bind its parameters. They
// check results both through the query and through direct SQL. Errors are expected as DbError or
// RowChangedError.
class TestSharedQuery : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and gives each one a new TestProgram; each test then inserts
    // all the rows it needs itself.
    void init() { m_program = std::make_unique<TestProgram>(); }
    // Drops the program after each test. olderDatabaseGetsSortKeys and
    // earlierIndexesUpgradedAtOpening also reset it early and replace it with one built with
    // false.
    void cleanup() { m_program.reset(); }

    void preparedDatabase();
    void connectRefusesWhatIsNotOurs_data();
    void connectRefusesWhatIsNotOurs();
    void connectsThroughAnyFolderName();
    void parametersBindByKind();
    void textComparesWithoutCase();
    void readsNullAsEmptyAndZero();
    void declaredKindsAndCalculatedAmount();
    void declaredFieldMissingFailsOpen();
    void largeResultIsFetchedLazily();
    void walkIsSnapshotWhileTableChanges();
    void shownListReadsOnAfterWrite();
    void shownListNeverRepeatsOrSkipsRows_data();
    void shownListNeverRepeatsOrSkipsRows();
    void refreshRowKeepsTheListsPlace();
    void pinyinSortKeyOrder();
    void sortKeysFollowEveryWrite();
    void olderDatabaseGetsSortKeys();
    void earlierIndexesUpgradedAtOpening_data();
    void earlierIndexesUpgradedAtOpening();
    void editInsertDeleteWithHooks();
    void refusingBeforePostKeepsEdit();
    void staleListLeavesOtherRowsAlone_data();
    void staleListLeavesOtherRowsAlone();
    void listedRowNamesWhatTheListRead();
    void textNeverReachesNumberColumn();
    void transactionRollsBackOnError();
    void sqlErrorsThrowAndLeaveClosed();
    void actionsWithoutARowSayItInChinese();

private:
    // Held here so that init and cleanup bound its life to one test function.
    std::unique_ptr<TestProgram> m_program;
    // Looks up a shared query by its Latin-1 name in the house returned by dbhouse(); an unknown
    // name throws DbError, as sqlErrorsThrowAndLeaveClosed checks.
    SharedQuery &q(const char *name) { return dbhouse().query(QString::fromLatin1(name)); }
};

void TestSharedQuery::preparedDatabase()
{
    // The prepared database holds 25 tables of its own, not counting SQLite's internal ones whose
    // names start with sqlite_.
    QCOMPARE(TestProgram::scalar("select count(*) from sqlite_master where type='table' "
                                 "and name not like 'sqlite_%'")
                 .toInt(),
             25);
    // Seed rows written at creation: 6 in fcd, 19 in scd and 1 in x_kqcs.
    QCOMPARE(TestProgram::scalar("select count(*) from fcd").toInt(), 6);
    QCOMPARE(TestProgram::scalar("select count(*) from scd").toInt(), 19);
    QCOMPARE(TestProgram::scalar("select count(*) from x_kqcs").toInt(), 1);
    // The rollback journal mode is delete, so no write-ahead side files stay beside the database.
    QCOMPARE(TestProgram::scalar("pragma journal_mode").toString(), QStringLiteral("delete"));

    // The administrator's password is stored only as a hash of the factory default.
    const QString pd = TestProgram::scalar("select pd from userk where dm='admin'").toString();
    // The stored value is an argon2id encoded hash, recognised by its prefix.
    QVERIFY(pd.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(VerifyPassword(pd, QStringLiteral("1")));
    // A near miss of the password is rejected.
    QVERIFY(!VerifyPassword(pd, QStringLiteral("01")));
    // A stored value that is not a hash never verifies, even when it equals the password given.
    QVERIFY(!VerifyPassword(QStringLiteral("1"), QStringLiteral("1")));

    // The operator code is unique without regard to case.
    QSqlQuery dup(dbhouse().database());
    // 'ADMIN' collides with the existing 'admin' row, so the insert fails.
    QVERIFY(!dup.exec(QStringLiteral("insert into userk(dm) values('ADMIN')")));

    // A second creation never touches an existing file.
    QString error;
    // CreateDatabase returns false on a path that already holds the prepared file and reports why
    // in the error string.
    QVERIFY(!CreateDatabase(DatabasePath(), &error));
    QVERIFY(!error.isEmpty());
}

void TestSharedQuery::connectRefusesWhatIsNotOurs_data()
{
    // content is what gets written to the file; create says whether the file is made at all.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("not a database") << QByteArray("hello, this is text\n") << true;
    // Differs from the missing-file row: here a file exists, but it holds zero bytes.
    QTest::newRow("empty file") << QByteArray() << true;
}

void TestSharedQuery::connectRefusesWhatIsNotOurs()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    // The name mixes Chinese and a blank, so the refusal is tested on a path that needs encoding.
    const QString path = m_program->folder() + QStringLiteral("/其他 file.db");
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A second house object, apart from the one dbhouse() returns, tries the foreign path.
    Tdbhouse other;
    QString error;
    // connectTo returns false and fills the error text for each of the three kinds of file.
    QVERIFY(!other.connectTo(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!other.isConnected());
    // Nothing was created where the file was missing, and a foreign file is left as it was.
    QCOMPARE(QFile::exists(path), create);
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The foreign bytes are compared whole, so any byte written by the connect attempt would
        // fail here.
        QCOMPARE(f.readAll(), content);
    }
}

void TestSharedQuery::connectsThroughAnyFolderName()
{
    // The file name travels in a URI: blanks, '%', '?', '#' and Chinese must survive it.
    const QString dir = m_program->folder() + QStringLiteral("/工资 100%?#");
    // mkpath makes the whole folder name, with its odd characters, in one step.
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/kvrdemo.db");
    // The database must be created on this path before the connection through it is tried.
    QVERIFY(CreateDatabase(path));
    Tdbhouse other;
    QString error;
    // QVERIFY2 prints the house's error text if the path cannot be opened.
    QVERIFY2(other.connectTo(path, &error), qPrintable(error));
    SharedQuery &q1 = other.query(QStringLiteral("q1"));
    q1.setSql(QStringLiteral("select dm from userk"));
    q1.open();
    // admin is written at creation, so reading it proves the right file was opened.
    QCOMPARE(q1.asString(QStringLiteral("dm")), QStringLiteral("admin"));
    q1.close();
    other.disconnect();
    // After disconnect, the folder holds only the database file: no journal or other file was left
    // under a mangled name.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("kvrdemo.db")});
}

void TestSharedQuery::parametersBindByKind()
{
    SharedQuery &qin = q("qin");
    // The named query may still hold state from earlier use, so it is closed and its SQL cleared
    // before new text is added.
    qin.close();
    qin.clearSql();
    // addSql appends pieces; these two calls build one insert statement.
    qin.addSql(QStringLiteral("insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf,rq,drrq)"));
    qin.addSql(QStringLiteral(" values(:ygbh,:ygxm,:gxdj,:sl,:nf,:yf,:rq,:drrq )"));
    // Each setter binds its own kind (text, double, int, date-time or NULL), whatever the value
    // looks like.
    qin.setText(QStringLiteral("ygbh"), QStringLiteral("1001"));
    // A null QString is bound as empty text, as the check of ygxm is null below shows.
    qin.setText(QStringLiteral("ygxm"), QString());
    qin.setDouble(QStringLiteral("gxdj"), 0.123456);
    qin.setDouble(QStringLiteral("sl"), 3);
    qin.setInt(QStringLiteral("nf"), 2024);
    qin.setInt(QStringLiteral("yf"), 3);
    // Stored as text in the form 2024-03-05 09:05:07, seconds included.
    qin.setDateTime(QStringLiteral("rq"), QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    qin.setNull(QStringLiteral("drrq"));
    // exec returns the number of rows affected, which is one for this insert.
    QCOMPARE(qin.exec(), 1);

    // A plain QSqlQuery on the same connection reads what SQLite stored, without the shared
    // query's own conversions.
    QSqlQuery check(dbhouse().database());
    QVERIFY(check.exec(QStringLiteral("select typeof(ygbh), ygxm is null, typeof(gxdj), "
                                      "typeof(nf), rq, drrq is null from jjgzbak")));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("text")); // "1001" stays text
    QCOMPARE(check.value(1).toInt(), 0);                         // empty text, not NULL
    // 0.123456, bound with setDouble, is stored as real.
    QCOMPARE(check.value(2).toString(), QStringLiteral("real"));
    // nf, bound with setInt, is stored as integer.
    QCOMPARE(check.value(3).toString(), QStringLiteral("integer"));
    QCOMPARE(check.value(4).toString(), QStringLiteral("2024-03-05 09:05:07"));
    // setNull gives a real NULL, unlike the empty text of ygxm.
    QCOMPARE(check.value(5).toInt(), 1);

    // A date without time is stored date-only, so "rq <= day" keeps it and drops a timed row
    // of the same day.
    qin.setDate(QStringLiteral("rq"), QDate(2024, 3, 5));
    qin.setText(QStringLiteral("ygxm"), QStringLiteral("张三"));
    qin.exec(); // clearSql was not called: the same statement runs again with the new values
    SharedQuery &qcx = q("qcx");
    qcx.close();
    qcx.clearSql();
    // Both rows are in jjgzbak now; the bound date decides which one passes.
    qcx.addSql(QStringLiteral("select * from jjgzbak where rq<=:rq order by iid"));
    qcx.setDate(QStringLiteral("rq"), QDate(2024, 3, 5));
    qcx.open();
    QCOMPARE(qcx.recordCount(), 1);
    // The field name is given in upper case, and the lookup of YGXM still finds ygxm.
    QCOMPARE(qcx.asString(QStringLiteral("YGXM")), QStringLiteral("张三"));
    // A date-only value reads back as that day at midnight.
    QCOMPARE(qcx.asDateTime(QStringLiteral("rq")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

    // A placeholder without a value is an error, not a silent NULL.
    qcx.close();
    qcx.clearSql();
    // ':not a param' sits inside quotes and is plain text, but :ygbh never gets a value.
    qcx.addSql(QStringLiteral("select * from jjgzbak where ygbh=:ygbh and hh=':not a param'"));
    // open throws before any result is read, so the query stays closed.
    QVERIFY_THROWS_EXCEPTION(DbError, qcx.open());
    QVERIFY(!qcx.isOpen());
}

void TestSharedQuery::textComparesWithoutCase()
{
    // Three codes: two start with AB in different case, and one only contains it.
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh) values('AB-100','1'),"
                                     "('ab9','2'),('XAB','3')"));
    SharedQuery &qcx = q("qcx");
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select hh from sgkgx where hh like :hh order by hh"));
    // 'AB%' matches AB-100 and ab9, but not XAB, whose AB is not at the start.
    qcx.setText(QStringLiteral("hh"), QStringLiteral("AB%"));
    qcx.open();
    QStringList found;
    // first, eof and next walk the whole result in order.
    for (qcx.first(); !qcx.eof(); qcx.next())
        found << qcx.asString(QStringLiteral("hh"));
    QCOMPARE(found, (QStringList{QStringLiteral("AB-100"), QStringLiteral("ab9")}));
}

void TestSharedQuery::readsNullAsEmptyAndZero()
{
    SharedQuery &qsum = q("qsum");
    qsum.close();
    qsum.clearSql();
    // Sums over the entry buffer, which holds no rows in this test.
    qsum.addSql(QStringLiteral("select sum(sl) as expr1001, sum(sl*gxdj) as expr1002 "
                               "from jjgz_sgk "));
    qsum.open();
    // An aggregate without group by still yields one row, so eof is false although the table is
    // empty.
    QVERIFY(!qsum.eof());
    QVERIFY(qsum.isNull(QStringLiteral("expr1001")));
    // NULL reads as 0.0 through asFloat.
    QCOMPARE(qsum.asFloat(QStringLiteral("expr1001")), 0.0);
    // NULL also reads as an empty string through asString; the name Expr1002 differs in case from
    // the alias and still resolves.
    QCOMPARE(qsum.asString(QStringLiteral("Expr1002")), QString(QLatin1String("")));
    // isEmpty is false because the query holds that one NULL row.
    QVERIFY(!qsum.isEmpty());

    SharedQuery &qcx = q("qcx");
    qcx.close();
    QVERIFY(!qcx.isOpen());
    QVERIFY(!qcx.isEmpty()); // closed is not the same as empty
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select * from ryk"));
    qcx.open();
    // ryk has no rows here, so the open query is empty, at eof, with recordCount 0.
    QVERIFY(qcx.isEmpty());
    QVERIFY(qcx.eof());
    QCOMPARE(qcx.recordCount(), 0);
}

void TestSharedQuery::declaredKindsAndCalculatedAmount()
{
    // The second row has NULL gxdj and NULL rq, to test how missing values read.
    TestProgram::exec(QStringLiteral("insert into jjgz_sgk(gxbh,gxdj,sl,nf,rq) values"
                                     "('1',0.35,21,2024,'2024-03-05'),('2',NULL,5,2024,NULL)"));
    SharedQuery &qsg = q("qsg");
    qsg.close();
    qsg.clearSql();
    qsg.addSql(QStringLiteral("select * from jjgz_sgk "));
    qsg.addSql(QStringLiteral(" order by iid "));
    qsg.open();
    // Looks up the declared kind of a field by name through fields() and fieldIndex().
    const auto kind = [&](const char *f) {
        return qsg.fields().at(qsg.fieldIndex(QString::fromLatin1(f))).kind;
    };
    // Kinds come from the declaration, not from the values read: iid is an auto number, nf a small
    // int, gxdj a double, rq a date and ygbh text.
    QCOMPARE(kind("iid"), FieldKind::AutoNumber);
    QCOMPARE(kind("nf"), FieldKind::SmallInt);
    QCOMPARE(kind("gxdj"), FieldKind::Double);
    QCOMPARE(kind("rq"), FieldKind::Date);
    QCOMPARE(kind("ygbh"), FieldKind::Text);
    // gxmc carries a declared size of 220.
    QCOMPARE(qsg.fields().at(qsg.fieldIndex(QStringLiteral("gxmc"))).size, 220);
    // je2 is typed Double and shown with five decimals.
    QCOMPARE(kind("je2"), FieldKind::Double);
    QCOMPARE(qsg.displayFormat(QStringLiteral("je2")), QStringLiteral("0.00000"));
    // For the first row, 0.35 * 21 = 7.35 is computed from gxdj and sl.
    QCOMPARE(qsg.asFloat(QStringLiteral("je2")), 0.35 * 21);
    qsg.next();
    QCOMPARE(qsg.asFloat(QStringLiteral("je2")), 0.0); // a NULL factor counts as 0
    // A NULL date reads as an empty string.
    QCOMPARE(qsg.asString(QStringLiteral("rq")), QString(QLatin1String("")));

    // Aggregates without a declared type read as numbers.
    SharedQuery &qsum = q("qsum");
    qsum.close();
    qsum.clearSql();
    // These aliases have no declared type, so their kinds follow the aggregate: count gives
    // Integer and sum gives Double.
    qsum.addSql(QStringLiteral("select count(*) as expr1000, sum(gxdj*sl) as expr1001 "
                               "from jjgz_sgk"));
    qsum.open();
    QCOMPARE(qsum.fields().at(0).kind, FieldKind::Integer);
    QCOMPARE(qsum.fields().at(1).kind, FieldKind::Double);
    // sum skips the row with NULL gxdj, so the total is 0.35 * 21 = 7.35, shown as text without
    // trailing zeros.
    QCOMPARE(qsum.asString(QStringLiteral("expr1001")), QStringLiteral("7.35"));
}

void TestSharedQuery::declaredFieldMissingFailsOpen()
{
    SharedQuery &qsg = q("qsg");
    qsg.close();
    qsg.clearSql();
    // Selecting only two columns leaves out declared fields of this query.
    qsg.addSql(QStringLiteral("select iid, ygbh from jjgz_sgk"));
    try {
        qsg.open();
        // Reached only if open did not throw.
        QFAIL("a result without the declared columns opened");
    } catch (const DbError &e) {
        // The message names ygxm, a declared field missing from the result.
        QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("Field 'ygxm' not found"));
    }
    QVERIFY(!qsg.isOpen());
    qsg.clearSql();
    // Every declared name is present here, but rq is filled from bmmc, and open still throws.
    qsg.addSql(QStringLiteral("select iid,ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,"
                              "bmmc as rq,bmmc,czy,dw,djh,bzsm from jjgz_sgk"));
    QVERIFY_THROWS_EXCEPTION(DbError, qsg.open());
}

void TestSharedQuery::largeResultIsFetchedLazily()
{
    QSqlDatabase db = dbhouse().database();
    // One transaction around the 20000 inserts keeps the setup quick; otherwise each insert would
    // commit on its own.
    db.transaction();
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("insert into jjgzbak(ygbh,gxdj,sl) values(?,?,?)"));
    for (int i = 0; i < 20000; ++i) {
        // ygbh cycles through 0..49, so one row in 50 has ygbh 7.
        ins.addBindValue(QString::number(i % 50));
        ins.addBindValue(0.5);
        ins.addBindValue(2.0);
        ins.exec();
    }
    db.commit();

    SharedQuery &qsgcx = q("qsgcx");
    qsgcx.close();
    qsgcx.clearSql();
    qsgcx.addSql(QStringLiteral("select * from jjgzbak where ygbh<>:x order by iid"));
    qsgcx.setText(QStringLiteral("x"), QStringLiteral("7"));
    qsgcx.open();
    // Opening reads fewer than 1000 rows of the result.
    QVERIFY(qsgcx.fetchedCount() < 1000);
    // 20000 rows minus the 400 with ygbh 7 leaves 19600, and asking for the count fetches no more
    // rows.
    QCOMPARE(qsgcx.recordCount(), 19600); // counted in SQL, not by walking
    QVERIFY(qsgcx.fetchedCount() < 1000);
    QVERIFY(qsgcx.seek(5000));
    // With iids counting from 1, the row with iid i+1 holds ygbh i%50. So iids 8, 58, ... 5058 are
    // the 102 rows skipped up to 5103, and row index 5000 is the 5001st kept row.
    QCOMPARE(qsgcx.asInteger(QStringLiteral("iid")), 5103); // ids 8, 58, 108 ... are skipped
    // last reads the rest of the result. After that, the whole result is fetched and the last row
    // index is 19599.
    qsgcx.last();
    QVERIFY(qsgcx.fullyFetched());
    QCOMPARE(qsgcx.row(), 19599);
    // reopenAt opens again, positioned on iid 42. That row was inserted with i = 41, so its ygbh
    // is 41.
    QVERIFY(qsgcx.reopenAt(QStringLiteral("iid"), 42));
    QCOMPARE(qsgcx.asString(QStringLiteral("ygbh")), QStringLiteral("41"));
}

void TestSharedQuery::walkIsSnapshotWhileTableChanges()
{
    // 600 rows, all with sfxz=1, inserted one by one.
    for (int i = 0; i < 600; ++i)
        TestProgram::exec(QStringLiteral("insert into gzjb(ygbh,sfxz) values('%1',1)").arg(i));
    SharedQuery &qcx = q("qcx");
    qcx.close();
    qcx.clearSql();
    // The walk's filter, sfxz=1, is what the updates inside the loop turn off.
    qcx.addSql(QStringLiteral("select iid from gzjb where sfxz=1 order by iid"));
    qcx.open();
    SharedQuery &qup = q("qup");
    int walked = 0;
    for (qcx.first(); !qcx.eof(); qcx.next()) {
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("update gzjb set sfxz=0 where iid=:iid"));
        qup.setInt(QStringLiteral("iid"), qcx.asInteger(QStringLiteral("iid")));
        // Each update hits exactly one row, the one the walk is on.
        QCOMPARE(qup.exec(), 1);
        ++walked;
    }
    // All 600 rows are visited although each update removes its row from the filter: the walk
    // reads a snapshot, not the changing table.
    QCOMPARE(walked, 600);
    QCOMPARE(TestProgram::scalar("select count(*) from gzjb where sfxz=1").toInt(), 0);
}

void TestSharedQuery::shownListReadsOnAfterWrite()
{
    // 3000 rows with ygbh 0001..3000, zero padded to four digits, and sl equal to i, so sl>0 keeps
    // them all.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,sl) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<3000) select printf('%04d',i), i from n"));
    SharedQuery &qsgcx = q("qsgcx");
    // Off here, so a write elsewhere must not make this list read to its end first.
    qsgcx.setSnapshotOnWrite(false);
    qsgcx.close();
    qsgcx.clearSql();
    qsgcx.addSql(QStringLiteral("select * from jjgzbak where sl>:min order by iid"));
    qsgcx.setDouble(QStringLiteral("min"), 0);
    qsgcx.open();
    // After seek(10), only part of the 3000 rows is fetched.
    QVERIFY(qsgcx.seek(10));
    const int fetched = qsgcx.fetchedCount();
    QVERIFY(fetched < 3000);

    // A write beside the list does not read the list to its end ...
    SharedQuery &qup = q("qup");
    qup.close();
    qup.clearSql();
    qup.addSql(QStringLiteral("update jjgzbak set bzsm='x' where iid=:iid"));
    // Row 2500 lies beyond what the list has fetched.
    qup.setInt(QStringLiteral("iid"), 2500);
    QCOMPARE(qup.exec(), 1);
    // The write leaves the fetched count as it was.
    QCOMPARE(qsgcx.fetchedCount(), fetched);
    QVERIFY(!qsgcx.fullyFetched());
    // ... and the list goes on from where it stopped, every row once and in order.
    QCOMPARE(qsgcx.recordCount(), 3000);
    qsgcx.last();
    QCOMPARE(qsgcx.row(), 2999);
    // The last row is the 3000th insert, with ygbh 3000.
    QCOMPARE(qsgcx.asString(QStringLiteral("ygbh")), QStringLiteral("3000"));
    QVERIFY(qsgcx.seek(2499));
    // Row index 2499 is iid 2500. It was read after the update, so it shows bzsm x.
    QCOMPARE(qsgcx.asString(QStringLiteral("bzsm")), QStringLiteral("x"));
    QVERIFY(qsgcx.seek(fetched));
    // The first row read after the write is the one following the last row fetched before it, with
    // no gap or repeat.
    QCOMPARE(qsgcx.asInteger(QStringLiteral("iid")), fetched + 1);
    // Puts snapshot-on-write back on for this named query.
    qsgcx.setSnapshotOnWrite(true);
}

void TestSharedQuery::shownListNeverRepeatsOrSkipsRows_data()
{
    // write is the SQL run meanwhile; stored is the table's row count after it; listed is how many
    // rows the list ends with. For the two inserted rows, names starting with 阿 sort before every
    // 张 name, so both land before the place already read, and the list still ends with all 602.
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("listed");
    // 600 rows by name, 256 read; then a write before the place the list had reached.
    QTest::newRow("two inserted that sort first")
        << "insert into jjgzbak(ygbh,ygxm,sl) values('n1','阿二',1),('n2','阿大',1)" << 602
        << 602;
    // Two rows already read are deleted: 598 stay stored, yet the list still shows them and ends
    // with 600.
    QTest::newRow("two deleted that sorted first")
        << "delete from jjgzbak where ygbh in ('0001','0002')" << 598 << 600;
    // ygbh 0600, not yet read, gets a name that sorts first. Both counts stay 600, so the row is
    // neither lost nor shown twice.
    QTest::newRow("one moved from the end to the start")
        << "update jjgzbak set ygxm='阿' where ygbh='0600'" << 600 << 600;
}

void TestSharedQuery::shownListNeverRepeatsOrSkipsRows()
{
    QFETCH(QString, write);
    QFETCH(int, stored);
    QFETCH(int, listed);
    // 600 rows whose names are 张 followed by the zero-padded number.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,sl) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<600) select printf('%04d',i), '张'||printf('%04d',i), i "
        "from n"));
    SharedQuery &qsgcx = q("qsgcx");
    qsgcx.setSnapshotOnWrite(false);
    qsgcx.close();
    qsgcx.clearSql();
    // Ordered by the sort key, with iid to break ties.
    qsgcx.addSql(QStringLiteral("select * from jjgzbak where sl>:min order by ygxmpx,iid"));
    qsgcx.setDouble(QStringLiteral("min"), 0);
    qsgcx.open();
    QVERIFY(qsgcx.seek(200));
    // Reaching row 200 has read exactly 256 rows.
    QCOMPARE(qsgcx.fetchedCount(), 256);
    const QString before = qsgcx.asString(QStringLiteral("ygbh"));

    TestProgram::exec(write);
    dbhouse().beforeWrite(nullptr, QStringLiteral("jjgzbak")); // as the data layer's writers do
    // The notice does not make the list read on either.
    QCOMPARE(qsgcx.fetchedCount(), 256);
    // The rows read stay where they were ...
    QCOMPARE(qsgcx.row(), 200);
    QCOMPARE(qsgcx.asString(QStringLiteral("ygbh")), before);
    // ... and reading on shows every row of the list once: none twice, none left out (the
    // rows already read are shown as they were read).
    qsgcx.last();
    // Collects the ids and numbers of every row the list holds, to find repeats and gaps.
    QSet<qint64> ids;
    QSet<QString> numbers;
    for (int r = 0; r < qsgcx.fetchedCount(); ++r) {
        ids.insert(qsgcx.valueAt(r, QStringLiteral("iid")).toLongLong());
        numbers.insert(qsgcx.valueAt(r, QStringLiteral("ygbh")).toString());
    }
    // No iid appears twice among the rows the list holds.
    QCOMPARE(ids.size(), qsgcx.fetchedCount());
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from jjgzbak")).toInt(), stored);
    // Deleted rows already read stay shown; every stored row is there.
    QSqlQuery all(dbhouse().database());
    QVERIFY(all.exec(QStringLiteral("select ygbh from jjgzbak")));
    // Every stored row's ygbh is among those listed, the moved row included.
    while (all.next())
        QVERIFY2(numbers.contains(all.value(0).toString()), qPrintable(all.value(0).toString()));
    QCOMPARE(qsgcx.fetchedCount(), listed);
    // Rows after the place reached come in order.
    for (int r = 257; r < qsgcx.fetchedCount(); ++r) {
        QVERIFY(qsgcx.valueAt(r - 1, QStringLiteral("ygxmpx")).toByteArray()
                <= qsgcx.valueAt(r, QStringLiteral("ygxmpx")).toByteArray());
    }
    qsgcx.setSnapshotOnWrite(true);
}

void TestSharedQuery::refreshRowKeepsTheListsPlace()
{
    // 1000 rows, all named 李, with sl from 1 to 1000.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,sl) with recursive n(i) as (select 1 union all "
        "select i+1 from n where i<1000) select printf('%04d',i), '李', i from n"));
    SharedQuery &list = q("qsgcx");
    list.close();
    list.clearSql();
    // sl<5000 keeps all 1000 rows at open.
    list.addSql(QStringLiteral("select * from jjgzbak where sl<:max order by iid"));
    list.setDouble(QStringLiteral("max"), 5000);
    list.open();
    QVERIFY(list.seek(700));
    // Row 700 is iid 701. The fetched count is kept to show that refreshRow reads nothing more.
    const int fetched = list.fetchedCount();
    // Three writes behind the list's back: iids 701 and 10 leave the filter, while iid 11 stays in
    // it with sl 9.
    TestProgram::exec(QStringLiteral("update jjgzbak set sl=7777 where iid=701"));
    TestProgram::exec(QStringLiteral("update jjgzbak set sl=8888 where iid=10"));
    TestProgram::exec(QStringLiteral("update jjgzbak set sl=9 where iid=11"));

    // The edited row as stored, in its place; nothing read again from the top.
    QCOMPARE(list.refreshRow(11), SharedQuery::Refresh::Refreshed);
    // refreshRow(11) rereads that one row and moves to it; iid 11 sits at row index 10.
    QCOMPARE(list.row(), 10);
    QCOMPARE(list.asFloat(QStringLiteral("sl")), 9.0);
    QCOMPARE(list.fetchedCount(), fetched);
    // A row the filter no longer holds leaves the list; the current row stays on its record.
    QVERIFY(list.seek(700));
    // iid 10 now has sl 8888, outside sl<5000, so it leaves. The rows after it move up one, which
    // puts iid 701 at index 699.
    QCOMPARE(list.refreshRow(10), SharedQuery::Refresh::Gone);
    QCOMPARE(list.row(), 699);
    QCOMPARE(list.asInteger(QStringLiteral("iid")), 701);
    // When the current row itself leaves, the list moves to the next record, iid 702.
    QCOMPARE(list.refreshRow(701), SharedQuery::Refresh::Gone);
    QCOMPARE(list.asInteger(QStringLiteral("iid")), 702);
    // iid 999 is past what was fetched, so nothing is refreshed.
    QCOMPARE(list.refreshRow(999), SharedQuery::Refresh::NotFetched);
    // recordCount is 1000 minus the two rows that left, which gives 998.
    QCOMPARE(list.recordCount(), 998);
}

void TestSharedQuery::pinyinSortKeyOrder()
{
    // In the order a Chinese reader expects: digits first, then the common characters by
    // pinyin, rarer ones after them, then letters (case and full width ignored).
    const QStringList ordered{QStringLiteral(""),       QStringLiteral("1号"),
                              QStringLiteral("阿"),     QStringLiteral("白"),
                              QStringLiteral("李四"),   QStringLiteral("王五"),
                              QStringLiteral("张三"),   QStringLiteral("张三丰"),
                              QStringLiteral("赵六"),   QStringLiteral("亍"),
                              QStringLiteral("abc"),    QStringLiteral("ABD"),
                              QStringLiteral("Ｂ"),     QStringLiteral("𠀀")};
    // Each neighbouring pair must compare strictly less by the key's bytes, so equal keys would
    // fail too.
    for (int i = 1; i < ordered.size(); ++i) {
        QVERIFY2(PinyinSortKey(ordered.at(i - 1)) < PinyinSortKey(ordered.at(i)),
                 qPrintable(ordered.at(i - 1) + QStringLiteral(" < ") + ordered.at(i)));
    }
    // Full-width ａ and mixed case give the same key as ABc.
    QCOMPARE(PinyinSortKey(QStringLiteral("ａbC")), PinyinSortKey(QStringLiteral("ABc")));
    // The SQL function pinyinkey returns NULL for NULL input.
    QVERIFY(TestProgram::scalar(QStringLiteral("select pinyinkey(null)")).isNull());
}

void TestSharedQuery::sortKeysFollowEveryWrite()
{
    // Runs one scalar query whose result is 1 when both stored keys equal pinyinkey of their
    // source columns for the chosen row.
    const auto keys = [](const char *where) {
        return QStringList{
            TestProgram::scalar(QStringLiteral("select ygxmpx=pinyinkey(ygxm) and "
                                               "hhpx=pinyinkey(hh) from jjgzbak where %1")
                                    .arg(QLatin1String(where)))
                .toString()};
    };
    // A plain insert, an insert from a select, an update of the name, an edit through a
    // shared query: the keys follow.
    TestProgram::exec(QStringLiteral("insert into jjgzbak(ygbh,ygxm,hh) values('1','张三','衬衫')"));
    // An insert from a select: one new row made from the existing one, with 丰 and 裤 added to its
    // names.
    TestProgram::exec(QStringLiteral("insert into jjgzbak(ygbh,ygxm,hh) select '2',ygxm||'丰',"
                                     "'裤'||hh from jjgzbak"));
    TestProgram::exec(QStringLiteral("update jjgzbak set ygxm='李四' where ygbh='1'"));
    // Both rows report 1: the update of ygbh 1 and the insert from a select both set ygxmpx and
    // hhpx.
    QCOMPARE(keys("ygbh='1'"), QStringList{QStringLiteral("1")});
    QCOMPARE(keys("ygbh='2'"), QStringList{QStringLiteral("1")});
    // The stored key equals the C++ PinyinSortKey of the new name, so the SQL and C++ keys agree.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select ygxmpx from jjgzbak where ygbh='1'"))
                 .toByteArray(),
             PinyinSortKey(QStringLiteral("李四")));
    SharedQuery &qsg = q("qsgcx");
    qsg.close();
    qsg.clearSql();
    qsg.addSql(QStringLiteral("select * from jjgzbak where ygbh='2'"));
    qsg.open();
    // An edit through the shared query followed by post must also refresh hhpx.
    qsg.setFieldText(QStringLiteral("hh"), QStringLiteral("外套"));
    qsg.post();
    QCOMPARE(TestProgram::scalar(QStringLiteral("select hhpx from jjgzbak where ygbh='2'"))
                 .toByteArray(),
             PinyinSortKey(QStringLiteral("外套")));
}

// A database made before the sort keys gets them at its first opening. The upgrade walks the
// rows in rowid order: rows at rowids of zero and below get their keys too, and the largest
// rowid there is costs no walk over empty ranges.
void TestSharedQuery::olderDatabaseGetsSortKeys()
{
    // Their columns and indexes are not there.
    m_program.reset();
    // A fresh program built with false; the file is then changed directly with sqlite3 before the
    // house connects to it.
    m_program = std::make_unique<TestProgram>(false);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(m_program->databasePath()).constData(), &db),
             SQLITE_OK);
    // Drops the three jjgzbak indexes and both key columns. It then puts rows at the smallest and
    // largest 64-bit rowids, at negative and zero rowids, and across a large gap.
    const char *older =
        "drop index jjgzbak_nf_name; drop index jjgzbak_nf_style; drop index jjgzbak_nf_entry;"
        "alter table jjgzbak drop column ygxmpx; alter table jjgzbak drop column hhpx;"
        "insert into jjgzbak(rowid,ygbh,ygxm,hh,nf) values"
        "(-9223372036854775808,'1','张三','衬衫',2024),(-5,'2','李四','外套',2024),"
        "(0,'3','王五','裤子',2024),(1,'4','赵六','衬衫',2024),(100001,'5','钱七',null,2024),"
        "(1099511627776,'6','孙八','外套',2024),(9223372036854775807,'7','周九','衬衫',2024);"
        // Enough rows for several slices of the walk.
        "with recursive n(i) as (select 1 union all select i+1 from n where i<250000) "
        "insert into jjgzbak(rowid,ygbh,ygxm,hh,nf) select 1000+i*3,'8','吴十','A'||(i%7),2024 "
        "from n;";
    // The raw sqlite3 handle runs the whole script; its error text is printed on failure.
    QVERIFY2(sqlite3_exec(db, older, nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    // Closed before the house connects, so the two connections do not overlap.
    sqlite3_close(db);

    QString error;
    QList<std::pair<qint64, qint64>> reports;
    // connectTo takes a progress callback called with done and total, and each report is kept.
    QVERIFY2(m_program->house().connectTo(m_program->databasePath(), &error,
                                          [&](qint64 done, qint64 total) {
                                              reports.append({done, total});
                                          }),
             qPrintable(error));
    // No row is left with a key missing or different from pinyinkey of its source. "is not" also
    // treats a NULL hh with a NULL hhpx as a match.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from jjgzbak where "
                                                "ygxmpx is not pinyinkey(ygxm) or "
                                                "hhpx is not pinyinkey(hh) or ygxmpx is null"))
                 .toInt(),
             0);
    // The three dropped indexes exist again.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from sqlite_master where "
                                                "name in ('jjgzbak_nf_name','jjgzbak_nf_style',"
                                                "'jjgzbak_nf_entry')"))
                 .toInt(),
             3);
    // The bar starts empty, never goes back and ends full.
    QVERIFY(reports.size() >= 2);
    QCOMPARE(reports.first().first, 0);
    QCOMPARE(reports.last().first, reports.last().second);
    for (qsizetype i = 1; i < reports.size(); ++i) {
        QVERIFY(reports.at(i).first >= reports.at(i - 1).first);
        // total stays the same in every report.
        QCOMPARE(reports.at(i).second, reports.first().second);
    }
    // Opening it again changes nothing.
    reports.clear();
    // A second connect, this time to the upgraded file.
    QVERIFY(m_program->house().connectTo(m_program->databasePath(), &error,
                                         [&](qint64 done, qint64 total) {
                                             reports.append({done, total});
                                         }));
    // There is no work, so there is no progress report at all.
    QVERIFY(reports.isEmpty());
    // 250000 rows from the loop plus the 7 at chosen rowids: none were lost.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from jjgzbak")).toInt(), 250007);
}

void TestSharedQuery::earlierIndexesUpgradedAtOpening_data()
{
    QTest::addColumn<QString>("change");
    // The year's count and total once read a plain index on the year.
    QTest::newRow("year index of earlier builds")
        << "drop index jjgzbak_nf_entry; create index jjgzbak_nf on jjgzbak (nf)";
    // gzkk_period must be made again.
    QTest::newRow("an index missing") << "drop index gzkk_period";
    // The earlier year index together with the missing sort-key columns and their indexes.
    QTest::newRow("before the keys, with the earlier year index")
        << "drop index jjgzbak_nf_name; drop index jjgzbak_nf_style; drop index jjgzbak_nf_entry;"
           "create index jjgzbak_nf on jjgzbak (nf);"
           "alter table jjgzbak drop column ygxmpx; alter table jjgzbak drop column hhpx";
}

// Whatever form an earlier build left, the first opening brings the indexes to the schema's
// own set, and the next opening finds nothing to do.
void TestSharedQuery::earlierIndexesUpgradedAtOpening()
{
    QFETCH(QString, change);
    m_program.reset();
    m_program = std::make_unique<TestProgram>(false);
    // Reads index names in name order through the given raw handle, so the same lambda works on
    // the direct connection and on the house's.
    const auto indexes = [](sqlite3 *db) {
        QStringList names;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "select name from main.sqlite_master where type='index' "
                               "order by name", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.append(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        return names;
    };
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(m_program->databasePath()).constData(), &db),
             SQLITE_OK);
    // own is the schema's set of indexes, taken before the change.
    const QStringList own = indexes(db);
    // One row is added along with the change, so the upgrade has data to work on.
    const QByteArray sql = change.toUtf8()
        + ";insert into jjgzbak(ygbh,ygxm,hh,nf) values('1','张三','衬衫',2024)";
    QVERIFY2(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
             sqlite3_errmsg(db));
    // The change really altered the set of indexes.
    QVERIFY(indexes(db) != own);
    sqlite3_close(db);

    QString error;
    int reports = 0;
    // Counts progress reports; their values do not matter here.
    const auto count = [&](qint64, qint64) { ++reports; };
    QVERIFY2(m_program->house().connectTo(m_program->databasePath(), &error, count),
             qPrintable(error));
    // Reports mean the opening did upgrade work.
    QVERIFY(reports > 0);
    // handle() gives the house's sqlite3 connection, and its indexes match the schema's set again.
    QCOMPARE(indexes(m_program->house().handle()), own);
    reports = 0;
    QVERIFY(m_program->house().connectTo(m_program->databasePath(), &error, count));
    QCOMPARE(reports, 0);
}

void TestSharedQuery::editInsertDeleteWithHooks()
{
    SharedQuery &qsg = q("qsg");
    int afterPosts = 0;
    // The hook counts posts and holds a reference to the local counter.
    qsg.afterPost = [&](SharedQuery &) { ++afterPosts; };
    qsg.close();
    qsg.clearSql();
    qsg.addSql(QStringLiteral("select * from jjgz_sgk order by iid "));
    qsg.open();
    QVERIFY(qsg.isEmpty());

    qsg.append();
    // append puts the query in Insert state on a new row.
    QCOMPARE(qsg.state(), SharedQuery::State::Insert);
    qsg.setFieldText(QStringLiteral("gxbh"), QStringLiteral("0101"));
    qsg.setFieldDouble(QStringLiteral("gxdj"), 1.5);
    qsg.setFieldDouble(QStringLiteral("sl"), 2);
    QCOMPARE(qsg.asFloat(QStringLiteral("je2")), 3.0); // the edited values compute at once
    qsg.post();
    QCOMPARE(afterPosts, 1);
    // post writes the row, and the query then holds the iid the database gave it.
    QVERIFY(qsg.asInteger(QStringLiteral("iid")) > 0);
    QCOMPARE(qsg.recordCount(), 1);

    qsg.edit();
    qsg.setFieldDouble(QStringLiteral("sl"), 4);
    // cancel drops the edit, so sl is back to 2.
    qsg.cancel();
    QCOMPARE(qsg.asFloat(QStringLiteral("sl")), 2.0);
    qsg.edit();
    qsg.setFieldDouble(QStringLiteral("sl"), 4);
    // A midnight date-time is stored date-only, as 2024-02-29.
    qsg.setFieldDateTime(QStringLiteral("rq"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    qsg.post();
    QCOMPARE(TestProgram::scalar("select sl from jjgz_sgk").toDouble(), 4.0);
    QCOMPARE(TestProgram::scalar("select rq from jjgz_sgk").toString(),
             QStringLiteral("2024-02-29"));

    // Deleting the only row leaves the query at eof and the table empty.
    qsg.deleteRecord();
    QVERIFY(qsg.eof());
    QCOMPARE(TestProgram::scalar("select count(*) from jjgz_sgk").toInt(), 0);
    // Cleared so the hook, which refers to the local afterPosts, is not left on the named query
    // after this function ends.
    qsg.afterPost = nullptr;
}

void TestSharedQuery::staleListLeavesOtherRowsAlone_data()
{
    QTest::addColumn<QString>("list");      // the list open here, its first row current
    QTest::addColumn<QString>("elsewhere"); // what another copy does meanwhile
    QTest::addColumn<bool>("deleting");     // else a change of the first text column
    // refused says whether the action must throw RowChangedError.
    QTest::addColumn<bool>("refused");
    // yhqxb has no iid: the rowid of a removed last row goes to the next new one.
    const QString rights = QStringLiteral("select rowid,* from yhqxb where loginuser='zs'");
    // Deleting s_b frees its rowid, and the insert for ls takes it.
    const QString takeRowid = QStringLiteral(
        "delete from yhqxb where funcename='s_b';"
        "insert into yhqxb(loginuser,funcename,funccname) values('ls','s_x','x')");
    // Styles from B up, newest first: B2 then B1, so the last row is B1.
    const QString styles = QStringLiteral("select * from x_hhb where hh>='B' order by iid desc");
    QTest::addRow("rights: rowid given to another's right, delete")
        << rights << takeRowid << true << true;
    QTest::addRow("rights: rowid given to another's right, change")
        << rights << takeRowid << false << true;
    QTest::addRow("rights: caption changed, delete")
        << rights << "update yhqxb set funccname='变' where funcename='s_b'" << true << true;
    // Nothing is done elsewhere, so deleting s_b goes through.
    QTest::addRow("rights: untouched, delete") << rights << "" << true << false;
    QTest::addRow("styles: removed, change") << styles << "delete from x_hhb where hh='B1'"
                                             << false << true;
    QTest::addRow("styles: removed, delete") << styles << "delete from x_hhb where hh='B1'"
                                             << true << true;
    // A restore brings back the file's own id counter: an iid can name another row by now,
    // and a row edited elsewhere is not the one the list shows.
    QTest::addRow("styles: renamed, delete") << styles << "update x_hhb set hh='B9' where hh='B1'"
                                             << true << true;
    QTest::addRow("styles: renamed, change") << styles << "update x_hhb set hh='B9' where hh='B1'"
                                             << false << true;
    // B1 is deleted and C7 is inserted with max(iid)-1. That is B1's old iid, since B2 was
    // inserted right after it.
    const QString idGivenAgain = QStringLiteral(
        "delete from x_hhb where hh='B1';"
        "insert into x_hhb(iid,hh) select max(iid)-1,'C7' from x_hhb");
    QTest::addRow("styles: iid given to another style, delete")
        << styles << idGivenAgain << true << true;
    QTest::addRow("styles: iid given to another style, change")
        << styles << idGivenAgain << false << true;
    QTest::addRow("styles: untouched, change") << styles << "" << false << false;
    // Renaming B2 does not touch B1, the row acted on, so the delete goes through.
    QTest::addRow("styles: another row changed, delete")
        << styles << "update x_hhb set hh='B8' where hh='B2'" << true << false;
}

void TestSharedQuery::staleListLeavesOtherRowsAlone()
{
    QFETCH(QString, list);
    QFETCH(QString, elsewhere);
    QFETCH(bool, deleting);
    QFETCH(bool, refused);
    TestProgram::exec("insert into yhqxb(loginuser,funcename,funccname) values('zs','s_a','a')");
    TestProgram::exec("insert into yhqxb(loginuser,funcename,funccname) values('zs','s_b','b')");
    TestProgram::exec("insert into x_hhb(hh) values('A1')");
    TestProgram::exec("insert into x_hhb(hh) values('B1')");
    TestProgram::exec("insert into x_hhb(hh) values('B2')");
    SharedQuery &a = q("qcx");
    a.close();
    a.setSql(list);
    a.open();
    QVERIFY(a.seek(a.recordCount() - 1)); // the rights: the right whose rowid is given again
    // openCount before the action, to see whether a refusal reopens the list.
    const quint64 opened = a.openCount();
    {
        // A second connection to the same file makes the changes; the block ends its life before
        // the list acts.
        OtherCopy other(m_program->databasePath());
        // The write may be several statements split at ';'; an empty string runs none.
        for (const QString &sql : elsewhere.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            other.exec(sql);
    }
    // A copy of both tables, compared after a refusal to show that nothing was written.
    const QString everything = QStringLiteral(
        "select 'r',rowid,* from yhqxb union all select 'h',*,'','' from x_hhb");
    const QStringList before = TestProgram::rows(everything);
    // hh belongs to the styles list, funccname to the rights list.
    const QString field = a.fieldNames().contains(QStringLiteral("hh"))
        ? QStringLiteral("hh")
        : QStringLiteral("funccname");
    // The styles list has iid; the rights list reads rowid.
    const QString key = a.fieldNames().contains(QStringLiteral("iid")) ? QStringLiteral("iid")
                                                                       : QStringLiteral("rowid");
    // The key of the current row, kept so the row can be looked up after the action.
    const QVariant keyValue = a.value(key);
    bool threw = false;
    try {
        if (deleting) {
            a.deleteRecord();
        } else {
            a.setFieldText(field, QStringLiteral("改"));
            a.post();
        }
    } catch (const RowChangedError &e) {
        threw = true;
        // The error tells which action was refused: delete or save.
        QCOMPARE(e.action(),
                 deleting ? RowChangedError::Action::Delete : RowChangedError::Action::Save);
    }
    QCOMPARE(threw, refused);
    if (refused) {
        // Nothing written; the list is read anew and browses again.
        QCOMPARE(TestProgram::rows(everything), before);
        // openCount grew, so the list was read anew after the refusal.
        QVERIFY(a.openCount() > opened);
        QCOMPARE(a.state(), SharedQuery::State::Browse);
        // The reopened list holds as many rows as its own SQL finds now.
        QCOMPARE(a.recordCount(),
                 TestProgram::scalar(QStringLiteral("select count(*) from (%1)").arg(list)).toInt());
    } else if (deleting) {
        // The delete went through: no row with that key remains in the base table.
        QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from %1 where %2=%3")
                                         .arg(a.baseTable(), key, keyValue.toString()))
                     .toInt(),
                 0);
    } else {
        QCOMPARE(TestProgram::scalar(QStringLiteral("select %1 from %2 where %3=%4")
                                         .arg(field, a.baseTable(), key, keyValue.toString()))
                     .toString(),
                 QStringLiteral("改"));
        // The list holds the row as stored now: a second change from it goes through.
        a.setFieldText(field, QStringLiteral("再改"));
        a.post();
    }
}

void TestSharedQuery::listedRowNamesWhatTheListRead()
{
    // Three rows of gzjb for the same month.
    TestProgram::exec("insert into gzjb(ygbh,ygxm,jbje,nf,yf,rq) values"
                      "('0001','张三',50,2024,3,'2024-03-14'),('0002','朱国',77,2024,3,'2024-03-14'),"
                      "('0003','李四',20,2024,3,'2024-03-14')");
    SharedQuery &list = q("qcx");
    // The list reads iid, ygbh, jbje and the tick column sfxz.
    list.setSql(QStringLiteral("select iid,ygbh,jbje,sfxz from gzjb order by iid"));
    list.open();
    // listedRow names the current row by its table, its key name and the values to check.
    const ListedRow first = list.listedRow();
    QCOMPARE(first.table, QStringLiteral("gzjb"));
    QCOMPARE(first.keyName, QStringLiteral("iid"));
    // What the list read names the row; the tick, a clerk's mark, does not.
    QStringList named;
    for (const auto &check : first.checks)
        named.append(check.first);
    // The checks are ygbh and jbje only, neither the key iid nor sfxz.
    QCOMPARE(named, QStringList({QStringLiteral("ygbh"), QStringLiteral("jbje")}));

    SharedQuery &up = q("qup");
    // Binds jbje to 999 and runs the statement on the given listed row through execOnRow.
    const auto update = [&](const ListedRow &row, const char *sql) {
        up.setSql(QString::fromLatin1(sql));
        up.setDouble(QStringLiteral("jbje"), 999);
        up.execOnRow(row);
    };
    {
        // Another connection ticks 0001 and changes jbje of 0002.
        OtherCopy other(m_program->databasePath());
        other.exec(QStringLiteral("update gzjb set sfxz=1 where ygbh='0001'"));
        other.exec(QStringLiteral("update gzjb set jbje=55 where ygbh='0002'"));
    }
    // Ticked elsewhere: still the row the list shows.
    update(first, "update gzjb set jbje= :jbje where iid= :iid ");
    // 0001 only changed its tick, which is not checked, so the update goes through.
    QCOMPARE(TestProgram::scalar("select jbje from gzjb where ygbh='0001'").toDouble(), 999.0);
    // Edited elsewhere: left alone.
    QVERIFY(list.seek(1));
    bool refused = false;
    try {
        update(list.listedRow(), "update gzjb set jbje= :jbje where iid= :iid ");
    } catch (const RowChangedError &) {
        refused = true;
    }
    // 0002's jbje differs from what the list read, so execOnRow throws and 55 stays.
    QVERIFY(refused);
    QCOMPARE(TestProgram::scalar("select jbje from gzjb where ygbh='0002'").toDouble(), 55.0);
    // A statement whose where clause does not end naming the row is not run at all.
    QVERIFY(list.seek(2));
    QVERIFY_THROWS_EXCEPTION(DbError, update(list.listedRow(), "update gzjb set jbje= :jbje "
                                                               "where iid= :iid or ygbh='0003'"));
    // The statement was refused before running, so jbje of 0003 is still 20.
    QCOMPARE(TestProgram::scalar("select jbje from gzjb where ygbh='0003'").toDouble(), 20.0);
    // Nor one that writes another table, even where a row of it holds the same id and values.
    TestProgram::exec(QStringLiteral("insert into x_xsgzb(iid,ygbh,jbje) values(%1,'0003',20)")
                          .arg(list.listedRow().id()));
    // A listed row of gzjb cannot drive an update of x_xsgzb.
    QVERIFY_THROWS_EXCEPTION(DbError, update(list.listedRow(), "update x_xsgzb set jbje= :jbje "
                                                               "where iid= :iid "));
    QCOMPARE(TestProgram::scalar("select jbje from x_xsgzb").toDouble(), 20.0);

    // The ticked rows are those the list read as ticked, not those ticked elsewhere since.
    TestProgram::exec("update gzjb set sfxz=0");
    list.close();
    list.open();
    QVERIFY(list.seek(2));
    // setFieldBool and post tick 0003 through the list.
    list.setFieldBool(QStringLiteral("sfxz"), true);
    list.post();
    // 0002 is ticked behind the list's back.
    TestProgram::exec("update gzjb set sfxz=1 where ygbh='0002'");
    const QList<ListedRow> ticked = list.listedRows(QStringLiteral("sfxz"));
    // Only 0003, which the list read as ticked, comes back.
    QCOMPARE(ticked.size(), 1);
    QCOMPARE(ticked.first().key.toLongLong(),
             TestProgram::scalar("select iid from gzjb where ygbh='0003'").toLongLong());

    // A change made through the list leaves it holding the row as stored, sort keys and all:
    // the next change from it names the row as it is.
    TestProgram::exec("insert into jjgzbak(ygbh,ygxm,hh,sl,nf,yf) values('001','张三','A1',1,2024,3)");
    SharedQuery &records = q("qcx");
    // select * brings the sort-key columns into the list too.
    records.setSql(QStringLiteral("select * from jjgzbak"));
    records.open();
    records.setFieldText(QStringLiteral("ygxm"), QStringLiteral("阿三"));
    records.post();
    // The list holds the new ygxmpx as stored, not the one read at open.
    QCOMPARE(records.value(QStringLiteral("ygxmpx")),
             TestProgram::scalar("select ygxmpx from jjgzbak"));
    // A second post from the same list is accepted because its checks match the stored row.
    records.setFieldDouble(QStringLiteral("sl"), 2);
    records.post();
    // sl is stored as real, so the concatenation shows 2.0.
    QCOMPARE(TestProgram::scalar("select ygxm||sl from jjgzbak").toString(),
             QStringLiteral("阿三2.0"));

    // The entry buffer is this connection's own: no other copy writes it and no restore
    // touches it, so its rows are named by their iid alone, whatever the entry wrote to them.
    TestProgram::exec("insert into jjgz_sgk(gxbh,sl) values('0101',1)");
    SharedQuery &buffer = q("qcx");
    buffer.setSql(QStringLiteral("select * from jjgz_sgk"));
    buffer.open();
    // jjgz_sgk rows carry no checks, so the row is named by its iid only.
    QVERIFY(buffer.listedRow().checks.isEmpty());
    TestProgram::exec("update jjgz_sgk set gxmc='上领'");
    buffer.setFieldDouble(QStringLiteral("sl"), 3);
    // The direct change of gxmc does not make this post refuse, and both changes are kept.
    buffer.post();
    QCOMPARE(TestProgram::scalar("select gxmc||sl from jjgz_sgk").toString(),
             QStringLiteral("上领3.0"));
}

void TestSharedQuery::refusingBeforePostKeepsEdit()
{
    // A local type thrown by the hook, so the test catches exactly its refusal.
    struct Refused {};
    SharedQuery &qsg = q("qsg");
    bool refuse = true;
    // beforePost refuses while refuse is true; otherwise it sets ygbh before the row is written.
    qsg.beforePost = [&](SharedQuery &self) {
        if (refuse)
            throw Refused{};
        self.setFieldText(QStringLiteral("ygbh"), QStringLiteral("1001"));
    };
    qsg.close();
    qsg.clearSql();
    qsg.addSql(QStringLiteral("select * from jjgz_sgk order by iid "));
    qsg.open();
    qsg.append();
    qsg.setFieldText(QStringLiteral("gxbh"), QStringLiteral("7"));
    // post lets the hook's exception pass out to the caller.
    QVERIFY_THROWS_EXCEPTION(Refused, qsg.post());
    // After the refusal, the row is still being inserted with gxbh 7, and nothing has reached the
    // table.
    QCOMPARE(qsg.state(), SharedQuery::State::Insert);
    QCOMPARE(qsg.asString(QStringLiteral("gxbh")), QStringLiteral("7"));
    QCOMPARE(TestProgram::scalar("select count(*) from jjgz_sgk").toInt(), 0);
    refuse = false;
    // This post runs the hook without refusing, and the stored row has the ygbh the hook set.
    qsg.post();
    QCOMPARE(TestProgram::scalar("select ygbh||'/'||gxbh from jjgz_sgk").toString(),
             QStringLiteral("1001/7"));
    // Cleared so the hook does not stay on the named query with references to this function's
    // locals.
    qsg.beforePost = nullptr;
}

void TestSharedQuery::textNeverReachesNumberColumn()
{
    TestProgram::exec(QStringLiteral("insert into jjgz_sgk(gxbh) values('1')"));
    SharedQuery &qsg = q("qsg");
    qsg.close();
    qsg.clearSql();
    qsg.addSql(QStringLiteral("select * from jjgz_sgk"));
    qsg.open();
    // sl is a number column, so text there throws DbError at once.
    QVERIFY_THROWS_EXCEPTION(DbError, qsg.setFieldText(QStringLiteral("sl"), QStringLiteral("x")));
    // rq is a date column, and x is not a date.
    QVERIFY_THROWS_EXCEPTION(DbError, qsg.setFieldText(QStringLiteral("rq"), QStringLiteral("x")));
    // iid is an auto number and cannot be set.
    QVERIFY_THROWS_EXCEPTION(DbError, qsg.setFieldInt(QStringLiteral("iid"), 9));
}

void TestSharedQuery::transactionRollsBackOnError()
{
    SharedQuery &qin = q("qin");
    try {
        // The Transaction lives in the try block; leaving it through an exception without a commit
        // rolls back, as the checks below show.
        Transaction t;
        qin.close();
        qin.clearSql();
        qin.addSql(QStringLiteral("insert into x_hhb(hh) values(:hh)"));
        qin.setText(QStringLiteral("hh"), QStringLiteral("A1"));
        qin.exec();
        qin.clearSql();
        qin.addSql(QStringLiteral("insert into no_such_table(hh) values(:hh)"));
        qin.setText(QStringLiteral("hh"), QStringLiteral("A2"));
        // no_such_table makes this exec throw DbError, so commit is never reached.
        qin.exec();
        t.commit();
        QFAIL("the failing statement did not throw");
    } catch (const DbError &) {
    }
    // The rollback ended the transaction.
    QVERIFY(!dbhouse().inTransaction());
    // The first insert of A1 was undone along with it.
    QCOMPARE(TestProgram::scalar("select count(*) from x_hhb").toInt(), 0);
    {
        // The same first insert inside a committed transaction is kept.
        Transaction t;
        qin.clearSql();
        qin.addSql(QStringLiteral("insert into x_hhb(hh) values(:hh)"));
        qin.setText(QStringLiteral("hh"), QStringLiteral("A1"));
        qin.exec();
        t.commit();
    }
    QCOMPARE(TestProgram::scalar("select count(*) from x_hhb").toInt(), 1);
}

void TestSharedQuery::sqlErrorsThrowAndLeaveClosed()
{
    SharedQuery &qcx = q("qcx");
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select nosuchcolumn from ryk"));
    QVERIFY_THROWS_EXCEPTION(DbError, qcx.open());
    QVERIFY(!qcx.isOpen());
    // first on a query that failed to open throws as well.
    QVERIFY_THROWS_EXCEPTION(DbError, qcx.first());
    // query throws for a name the house does not know.
    QVERIFY_THROWS_EXCEPTION(DbError, dbhouse().query(QStringLiteral("no_such_query")));
}

void TestSharedQuery::actionsWithoutARowSayItInChinese()
{
    // A window acting on an empty or closed list reaches the clerk through its error box.
    SharedQuery &qsg = q("qsg");
    qsg.close();
    // Runs an action and returns the DbError message, or an empty string if nothing threw.
    const auto said = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const DbError &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    const QString closed = said([&] { qsg.asString(QStringLiteral("gxbh")); });
    // The read was made on a query that is not open.
    QCOMPARE(closed, QStringLiteral("数据尚未打开，不能进行此操作。"));
    qsg.clearSql();
    qsg.addSql(QStringLiteral("select * from jjgz_sgk"));
    qsg.open();
    QVERIFY(qsg.isEmpty());
    const QString noRow = QStringLiteral("没有当前记录，不能进行此操作。");
    // The open query has no rows, so reading, editing and deleting all give the same
    // no-current-record message.
    QCOMPARE(said([&] { qsg.asString(QStringLiteral("gxbh")); }), noRow);
    QCOMPARE(said([&] { qsg.edit(); }), noRow);
    QCOMPARE(said([&] { qsg.deleteRecord(); }), noRow);
}

// Builds main for the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestSharedQuery)
#include "tst_sharedquery.moc"
