// riridivu - piece-rate and hourly wage program
// Operators, passwords and rights in the data layer; rows addressed by rowid; initialisation.

#include "../testutil.h"

#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/initialise.h>
#include <data/operators.h>
#include <data/password.h>
#include <data/sharedquery.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

qint64 count(const QString &sql)
{
    return TestProgram::scalar(sql).toLongLong();
}

// Flattens the whole result into one string, with fields joined by commas and rows by '|'. For
// example, two rows (N2,a) and (N5,b) become "N2,a|N5,b". A query that fails stops the run with
// qFatal, so an empty string always means no rows. Each field passes through QVariant::toString,
// so a NULL field reads as empty text.
QString rows(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("query failed: %s", qPrintable(sql));
    QStringList out;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields.append(q.value(i).toString());
        out.append(fields.join(QLatin1Char(',')));
    }
    return out.join(QLatin1Char('|'));
}

/// Adds an operator the way the window does: appended on quserk and posted.
OperatorPost addOperator(const QString &code, const QString &password, const QString &id)
{
    // quserk is closed and reopened on OperatorListSql at every call, so the append starts from
    // the table as it is now, not from wherever an earlier step left the shared query.
    SharedQuery &q = dbhouse().query(QStringLiteral("quserk"));
    q.close();
    q.setSql(OperatorListSql());
    q.open();
    q.append();
    q.setFieldText(QStringLiteral("dm"), code);
    q.setFieldText(QStringLiteral("loginuser"), QStringLiteral("名") + code);
    q.setFieldText(QStringLiteral("userid"), id);
    // Anything but Saved leaves the appended row unposted. Cancelling it keeps that row from
    // riding along into the test's next use of quserk.
    const OperatorPost result = PostOperator(q, password);
    if (result != OperatorPost::Saved)
        q.cancel();
    return result;
}

// Returns the shared quserk query positioned on the row whose dm equals code, and stops the run if
// no such row exists. Because it is the same query addOperator uses, a later addOperator or openAt
// call moves it off that row.
SharedQuery &openAt(const QString &code)
{
    SharedQuery &q = dbhouse().query(QStringLiteral("quserk"));
    q.close();
    q.setSql(OperatorListSql());
    q.open();
    if (!q.locate(QStringLiteral("dm"), code))
        qFatal("no operator %s", qPrintable(code));
    return q;
}

} // namespace

// Qt Test calls init before each test function and before each data row, and cleanup after it. So
// every case works on a new TestProgram and sees none of the rows an earlier case wrote.
class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<TestProgram>(); }
    void cleanup() { m_program.reset(); }

    void rowidAddressesTablesWithoutIid();
    void newOperatorGetsHashedPassword();
    void duplicateCodeWritesNothing_data();
    void duplicateCodeWritesNothing();
    void editWithoutPasswordKeepsIt();
    void changedCodeTakesRightsAlong();
    void deleteTakesRightsAndSparesAdmin_data();
    void deleteTakesRightsAndSparesAdmin();
    void changePassword();
    void adminRule_data();
    void adminRule();
    void typedCodes_data();
    void typedCodes();
    void paddedCodesOfAnOldDatabase();
    void passwordsAreDigits();
    void grants();
    void grantAllBesideOperatorK();
    void revokeAll();
    void initialiseEmptiesBusinessTables();
    void initialiseFailureKeepsEveryTable();

private:
    std::unique_ptr<TestProgram> m_program;
};

void TestOperators::rowidAddressesTablesWithoutIid()
{
    // yhqxb has no iid column here, so the query selects rowid explicitly, and the edit, delete
    // and append below must find their rows through it.
    TestProgram::exec(QStringLiteral("insert into yhqxb values('u1','N2','a'),('u1','N5','b')"));
    SharedQuery &q = dbhouse().query(QStringLiteral("yhgrant"));
    q.setSql(QStringLiteral("select rowid,* from yhqxb where loginuser='u1'"));
    q.open();
    QVERIFY(q.locate(QStringLiteral("funcename"), QStringLiteral("N5")));
    q.setFieldText(QStringLiteral("funccname"), QStringLiteral("改"));
    q.post();
    // rowid is read-only: setting it throws DbError. cancel then drops the row's edit state before
    // the query moves.
    QVERIFY_THROWS_EXCEPTION(DbError, q.setFieldInt(QStringLiteral("rowid"), 9));
    q.cancel();
    q.first();
    // The first row, N2, is deleted. Only the N5 row must remain, carrying the name posted above,
    // which shows that the post and the delete each reached the row rowid named.
    q.deleteRecord();
    QCOMPARE(rows(QStringLiteral("select funcename,funccname from yhqxb")), QStringLiteral("N5,改"));
    q.append();
    q.setFieldText(QStringLiteral("loginuser"), QStringLiteral("u2"));
    q.post();
    // After the post, the appended row holds the rowid the database assigned, read back into the
    // query.
    QVERIFY(q.asInteger(QStringLiteral("rowid")) > 0);
    QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser='u2'")), 1);
}

void TestOperators::newOperatorGetsHashedPassword()
{
    QCOMPARE(addOperator(QStringLiteral("zs"), QStringLiteral("0123"), QStringLiteral("002")),
             OperatorPost::Saved);
    const QString pd = TestProgram::scalar(QStringLiteral("select pd from userk where dm='zs'"))
                           .toString();
    // The stored pd must not contain the typed text, yet must verify against it. "123" failing
    // shows the leading zero of "0123" counts.
    QVERIFY(!pd.contains(QLatin1String("0123")));
    QVERIFY(VerifyPassword(pd, QStringLiteral("0123")));
    QVERIFY(!VerifyPassword(pd, QStringLiteral("123")));
}

void TestOperators::duplicateCodeWritesNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("same") << QStringLiteral("zs");
    // Codes clash regardless of case, and the built-in admin counts as taken too.
    QTest::newRow("other case") << QStringLiteral("ZS");
    QTest::newRow("admin upper") << QStringLiteral("ADMIN");
}

void TestOperators::duplicateCodeWritesNothing()
{
    QFETCH(QString, code);
    QCOMPARE(addOperator(QStringLiteral("zs"), QStringLiteral("1"), QStringLiteral("002")),
             OperatorPost::Saved);
    const QString before = rows(QStringLiteral("select * from userk order by rowid"));
    QCOMPARE(addOperator(code, QStringLiteral("2"), QStringLiteral("003")),
             OperatorPost::DuplicateCode);
    // The whole table, compared before and after, shows that a refused post writes nothing and
    // leaves no transaction open.
    QCOMPARE(rows(QStringLiteral("select * from userk order by rowid")), before);
    QVERIFY(!dbhouse().inTransaction());
    // An edit that takes another operator's code is refused the same way.
    SharedQuery &q = openAt(QStringLiteral("zs"));
    q.setFieldText(QStringLiteral("dm"), QStringLiteral("Admin"));
    // std::nullopt posts the edit without a new password.
    QCOMPARE(PostOperator(q, std::nullopt), OperatorPost::DuplicateCode);
    q.cancel();
    QCOMPARE(rows(QStringLiteral("select * from userk order by rowid")), before);
}

void TestOperators::editWithoutPasswordKeepsIt()
{
    addOperator(QStringLiteral("zs"), QStringLiteral("55"), QStringLiteral("002"));
    const QVariant pd = TestProgram::scalar(QStringLiteral("select pd from userk where dm='zs'"));
    SharedQuery &q = openAt(QStringLiteral("zs"));
    q.setFieldText(QStringLiteral("loginuser"), QStringLiteral("张三"));
    QCOMPARE(PostOperator(q, std::nullopt), OperatorPost::Saved);
    // The QVariant comparison shows pd is byte-for-byte unchanged when no password is given.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select pd from userk where dm='zs'")), pd);
    QCOMPARE(TestProgram::scalar(QStringLiteral("select loginuser from userk where dm='zs'"))
                 .toString(),
             QStringLiteral("张三"));
}

void TestOperators::changedCodeTakesRightsAlong()
{
    addOperator(QStringLiteral("zs"), QStringLiteral("55"), QStringLiteral("002"));
    GrantMainFunction(QStringLiteral("zs"), QStringLiteral("m_kkgl"), QStringLiteral("加班/扣款管理"));
    SharedQuery &q = openAt(QStringLiteral("zs"));
    q.setFieldText(QStringLiteral("dm"), QStringLiteral("ls"));
    QCOMPARE(PostOperator(q, QStringLiteral("77")), OperatorPost::Saved);
    QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser='zs'")), 0);
    // Granting m_kkgl writes three rows (m_kkgl, s_gzkk, s_jblr, as the grants test shows). All
    // three move to the new code in the same post that sets password 77.
    QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser='ls'")), 3);
    QVERIFY(VerifyPassword(
        TestProgram::scalar(QStringLiteral("select pd from userk where dm='ls'")).toString(),
        QStringLiteral("77")));
}

void TestOperators::deleteTakesRightsAndSparesAdmin_data()
{
    QTest::addColumn<QString>("adminSpelling");
    QTest::newRow("admin") << QStringLiteral("admin");
    QTest::newRow("Admin") << QStringLiteral("Admin");
    QTest::newRow("ADMIN") << QStringLiteral("ADMIN");
}

void TestOperators::deleteTakesRightsAndSparesAdmin()
{
    QFETCH(QString, adminSpelling);
    // The admin row's code is rewritten to each spelling in turn, so the built-in refusal is
    // checked case by case.
    TestProgram::exec(QStringLiteral("update userk set dm='%1'").arg(adminSpelling));
    addOperator(QStringLiteral("zs"), QStringLiteral("1"), QStringLiteral("002"));
    GrantAll(QStringLiteral("zs"));
    GrantAll(adminSpelling);
    QCOMPARE(DeleteOperator(openAt(adminSpelling)), OperatorDelete::BuiltIn);
    QCOMPARE(DeleteOperator(openAt(QStringLiteral("zs"))), OperatorDelete::Deleted);
    QCOMPARE(count(QStringLiteral("select count(*) from userk")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser='zs'")), 0);
    // Deleting zs removes only zs's rights; the rights granted to admin remain.
    QVERIFY(count(QStringLiteral("select count(*) from yhqxb")) > 0);
    // The last operator stays, whatever its code.
    TestProgram::exec(QStringLiteral("update userk set dm='other'"));
    // Once zs is gone, one row is left. Renamed to 'other', it is no longer admin, yet it still
    // cannot be deleted because it is the last operator.
    QCOMPARE(DeleteOperator(openAt(QStringLiteral("other"))), OperatorDelete::LastOperator);
    QCOMPARE(count(QStringLiteral("select count(*) from userk")), 1);
}

void TestOperators::changePassword()
{
    // The admin's current password is "1" in these cases. A wrong or empty old password is refused
    // before anything is written.
    QCOMPARE(ChangePassword(QStringLiteral("admin"), QStringLiteral("2"), QStringLiteral("9")),
             PasswordChange::WrongOld);
    QCOMPARE(ChangePassword(QStringLiteral("admin"), QString(), QStringLiteral("9")),
             PasswordChange::WrongOld);
    QCOMPARE(ChangePassword(QStringLiteral("nobody"), QStringLiteral("1"), QStringLiteral("9")),
             PasswordChange::NoOperator);
    QCOMPARE(ChangePassword(QString(), QStringLiteral("1"), QStringLiteral("9")),
             PasswordChange::NoOperator);
    // The new password keeps its leading zero, and what is stored is a hash that verifies against
    // it. There is only one operator, so selecting pd with no where clause reads admin's.
    QCOMPARE(ChangePassword(QStringLiteral("admin"), QStringLiteral("1"), QStringLiteral("0987")),
             PasswordChange::Changed);
    const QString pd = TestProgram::scalar(QStringLiteral("select pd from userk")).toString();
    QVERIFY(VerifyPassword(pd, QStringLiteral("0987")));
    QVERIFY(!pd.contains(QLatin1String("0987")));
}

void TestOperators::adminRule_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("admin");
    QTest::newRow("admin") << QStringLiteral("admin") << true;
    QTest::newRow("ADMIN") << QStringLiteral("ADMIN") << true;
    QTest::newRow("Admin") << QStringLiteral("Admin") << true;
    QTest::newRow("leading blanks") << QStringLiteral("  admin") << false;
    QTest::newRow("trailing blank") << QStringLiteral("admin ") << false;
    QTest::newRow("tab") << QStringLiteral("\tadmin") << false;
    QTest::newRow("full width") << QStringLiteral("ａｄｍｉｎ") << false;
    // A non-ASCII letter in place of i does not count as admin.
    QTest::newRow("dotted capital I") << QStringLiteral("admİn") << false;
    QTest::newRow("longer") << QStringLiteral("admin1") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestOperators::adminRule()
{
    QFETCH(QString, code);
    QFETCH(bool, admin);
    QCOMPARE(IsAdminCode(code), admin);
    // On every row, the right to set passwords goes exactly with being admin.
    QCOMPARE(MaySetPasswords(code), admin);
}

void TestOperators::typedCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored");
    const int saved = int(OperatorPost::Saved);
    const int duplicate = int(OperatorPost::DuplicateCode);
    // A null stored value means the code is refused and the table must stay unchanged. Otherwise
    // it is the text the code must be saved as.
    QTest::newRow("leading blanks") << QStringLiteral("  admin") << duplicate << QString();
    QTest::newRow("trailing blank") << QStringLiteral("admin ") << duplicate << QString();
    QTest::newRow("upper case") << QStringLiteral("ADMIN") << duplicate << QString();
    QTest::newRow("padded mixed case") << QStringLiteral(" Admin ") << duplicate << QString();
    QTest::newRow("tab and newline") << QStringLiteral("\tadmin\n") << duplicate << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ") << int(OperatorPost::EmptyCode)
                                 << QString();
    // Full-width letters are not folded to ASCII, so this code is saved as typed and is not admin.
    QTest::newRow("full width") << QStringLiteral("ａｄｍｉｎ") << saved << QStringLiteral("ａｄｍｉｎ");
    QTest::newRow("padded other") << QStringLiteral(" ww ") << saved << QStringLiteral("ww");
    // After trimming, " ZS" matches zs regardless of case, so the code is refused.
    QTest::newRow("padded taken") << QStringLiteral(" ZS") << duplicate << QString();
}

void TestOperators::typedCodes()
{
    // Each code typed for a new operator, and as a new code of an existing one: stored
    // without its blanks, refused when that names another operator; none but the one admin
    // row is ever the administrator, and admin's password stays.
    QFETCH(QString, code);
    QFETCH(int, result);
    QFETCH(QString, stored);
    QCOMPARE(addOperator(QStringLiteral("zs"), QStringLiteral("1"), QStringLiteral("002")),
             OperatorPost::Saved);
    QCOMPARE(addOperator(QStringLiteral("bob"), QStringLiteral("2"), QStringLiteral("003")),
             OperatorPost::Saved);
    GrantMainFunction(QStringLiteral("bob"), QStringLiteral("m_xtwh"), QStringLiteral("系统维护"));
    const QString adminRow = rows(QStringLiteral("select rowid,* from userk where dm='admin'"));
    const QString before = rows(QStringLiteral("select * from userk order by rowid"));

    // First, the code is tried on a brand-new operator. The test compares the enum as int because
    // the data column holds ints.
    QCOMPARE(int(addOperator(code, QStringLiteral("3"), QStringLiteral("004"))), result);
    if (stored.isNull())
        QCOMPARE(rows(QStringLiteral("select * from userk order by rowid")), before);
    else
        QCOMPARE(count(QStringLiteral("select count(*) from userk where dm='%1' and userid='004'")
                           .arg(stored)),
                 1);

    // The new row, if it was saved, is removed so the same code can then be tried as a rename of
    // bob without clashing with itself.
    TestProgram::exec(QStringLiteral("delete from userk where userid='004'"));
    SharedQuery &q = openAt(QStringLiteral("bob"));
    q.setFieldText(QStringLiteral("dm"), code);
    // Whatever the result of the new-operator attempt was, renaming bob to the same code must give
    // that same result.
    QCOMPARE(int(PostOperator(q, std::nullopt)), result);
    if (stored.isNull()) {
        q.cancel();
        QCOMPARE(rows(QStringLiteral("select * from userk order by rowid")), before);
    } else {
        // The rights follow the stored code.
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser='%1'")
                           .arg(stored)),
                 count(QStringLiteral("select count(*) from yhqxb")));
    }

    QSqlQuery all(dbhouse().database());
    QVERIFY(all.exec(QStringLiteral("select dm from userk")));
    int admins = 0;
    while (all.next())
        admins += IsAdminCode(all.value(0).toString()) ? 1 : 0;
    // Exactly one code in the table passes IsAdminCode, and that admin row, rowid included, is
    // exactly as it was before.
    QCOMPARE(admins, 1);
    QCOMPARE(rows(QStringLiteral("select rowid,* from userk where dm='admin'")), adminRow);
    QVERIFY(!dbhouse().inTransaction());
}

void TestOperators::paddedCodesOfAnOldDatabase()
{
    // Codes stored with blanks before they were kept without: " bob" alone, " admin" beside
    // the administrator, and two spellings of ls.
    TestProgram::exec(QStringLiteral(
        "insert into userk(dm,loginuser,userid) values(' bob','b','002'),(' admin','x','003'),"
        "('  ls','l1','004'),('ls ','l2','005')"));
    TestProgram::exec(QStringLiteral("insert into yhqxb values(' bob','N2','型号'),"
                                     "(' admin','N5','x')"));
    // The test expects a typed code to find a stored one through a trimmed match that ignores
    // case. "BOB " finds " bob", and an exact match, " admin", wins over the trimmed one.
    QCOMPARE(FindOperatorCode(QStringLiteral("BOB ")), QStringLiteral(" bob"));
    QCOMPARE(FindOperatorCode(QStringLiteral(" admin")), QStringLiteral(" admin"));
    QCOMPARE(FindOperatorCode(QStringLiteral("admin ")), QStringLiteral("admin"));
    // "  ls" and "ls " both trim to ls, so the expected result is no match at all rather than one
    // of the two.
    QCOMPARE(FindOperatorCode(QStringLiteral("ls")), QString());
    QCOMPARE(FindOperatorCode(QStringLiteral("   ")), QString());
    QVERIFY(!IsAdminCode(QStringLiteral(" admin")));

    // Only " bob" can be rewritten: trimming " admin" would clash with admin, and the two ls codes
    // would clash with each other, so the count is 1. bob's yhqxb row is renamed along with it.
    QCOMPARE(NormaliseOperatorCodes(), 1);
    QCOMPARE(rows(QStringLiteral("select dm from userk order by rowid")),
             QStringLiteral("admin|bob| admin|  ls|ls "));
    QCOMPARE(rows(QStringLiteral("select loginuser,funcename from yhqxb order by rowid")),
             QStringLiteral("bob,N2| admin,N5"));
    // A second pass finds nothing to change and returns 0.
    QCOMPARE(NormaliseOperatorCodes(), 0);
    // The padded " admin" is an ordinary operator: it can be deleted, and renamed.
    SharedQuery &q = openAt(QStringLiteral(" admin"));
    q.setFieldText(QStringLiteral("dm"), QStringLiteral("adm2"));
    QCOMPARE(PostOperator(q, std::nullopt), OperatorPost::Saved);
    QCOMPARE(DeleteOperator(openAt(QStringLiteral("adm2"))), OperatorDelete::Deleted);
    // Unlike the padded " admin", the real admin is still refused as built-in.
    QCOMPARE(DeleteOperator(openAt(QStringLiteral("admin"))), OperatorDelete::BuiltIn);
}

void TestOperators::passwordsAreDigits()
{
    const QString pd = TestProgram::scalar(QStringLiteral("select pd from userk")).toString();
    for (const QString &bad : {QStringLiteral("12a"), QStringLiteral("-12"), QStringLiteral("1 2"),
                               QStringLiteral("１２"), QStringLiteral("12345678"), QString()}) {
        QVERIFY2(!IsPasswordText(bad), qPrintable(bad));
        QVERIFY_THROWS_EXCEPTION(DbError, HashPassword(bad));
        QCOMPARE(ChangePassword(QStringLiteral("admin"), QStringLiteral("1"), bad),
                 PasswordChange::BadPassword);
        // Every refused add leaves zs unsaved, which is why the count below stays at 1.
        QCOMPARE(addOperator(QStringLiteral("zs"), bad, QStringLiteral("002")),
                 OperatorPost::BadPassword);
    }
    QVERIFY(IsPasswordText(QStringLiteral("0000007")));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select pd from userk")).toString(), pd);
    QCOMPARE(count(QStringLiteral("select count(*) from userk")), 1);
    // The administrator's code never changes.
    SharedQuery &q = openAt(QStringLiteral("admin"));
    q.setFieldText(QStringLiteral("dm"), QStringLiteral("root"));
    // Renaming admin is refused as built-in, and cancel drops the edit, so dm stays "admin".
    QCOMPARE(PostOperator(q, std::nullopt), OperatorPost::BuiltIn);
    q.cancel();
    QCOMPARE(rows(QStringLiteral("select dm from userk")), QStringLiteral("admin"));
}

void TestOperators::grants()
{
    const QString code = QStringLiteral("zs");
    GrantMainFunction(code, QStringLiteral("m_kkgl"), QStringLiteral("加班/扣款管理"));
    // The second grant adds no duplicates: the same three rows remain.
    GrantMainFunction(code, QStringLiteral("m_kkgl"), QStringLiteral("加班/扣款管理"));
    QCOMPARE(rows(QStringLiteral("select funcename from yhqxb where loginuser='zs' order by "
                                 "funcename")),
             QStringLiteral("m_kkgl|s_gzkk|s_jblr"));
    GrantSubFunction(code, QStringLiteral("m_xtwh"), QStringLiteral("系统维护"),
                     QStringLiteral("s_csh"), QStringLiteral("系统初始化"));
    GrantSubFunction(code, QStringLiteral("m_xtwh"), QStringLiteral("系统维护"),
                     QStringLiteral("s_csh"), QStringLiteral("系统初始化"));
    // A sub grant writes its main function and that one sub only. s_sjbf, which was not named,
    // stays absent.
    QCOMPARE(rows(QStringLiteral("select funcename,funccname from yhqxb where loginuser='zs' "
                                 "and funcename in ('m_xtwh','s_csh','s_sjbf') order by 1")),
             QStringLiteral("m_xtwh,系统维护|s_csh,系统初始化"));
}

void TestOperators::grantAllBesideOperatorK()
{
    TestProgram::exec(QStringLiteral("insert into yhqxb values('K','N2','型号'),('zs','old','旧')"));
    const QString kRows = rows(QStringLiteral("select * from yhqxb where loginuser='K'"));
    GrantAll(QStringLiteral("zs"));
    QCOMPARE(rows(QStringLiteral("select * from yhqxb where loginuser='K'")), kRows);
    // GrantAll gives zs exactly one row for each fcd row plus each scd row. zs's old row is
    // replaced rather than kept, and K's rows are untouched.
    QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser='zs'")),
             count(QStringLiteral("select (select count(*) from fcd)+(select count(*) from scd)")));
    QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where funcename='old'")), 0);
}

void TestOperators::revokeAll()
{
    GrantAll(QStringLiteral("zs"));
    GrantAll(QStringLiteral("ls"));
    // RevokeAll returns how many rows it removed, and it touches only the operator named.
    QVERIFY(RevokeAll(QStringLiteral("zs")) > 0);
    QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser='zs'")), 0);
    QVERIFY(count(QStringLiteral("select count(*) from yhqxb where loginuser='ls'")) > 0);
}

namespace {

// Initialisation must empty the tables in Emptied and leave the tables in Kept untouched.
const char *const Emptied[] = {"gxk", "gzkk", "hfsck", "jjgz_sgk", "jjgzbak", "ryk", "sgkgx"};
const char *const Kept[] = {"x_hhb", "x_jzgxb", "gzjb", "x_jsgzb", "x_kqjlb", "userk", "yhqxb",
                            "fcd", "scd"};

void fillEveryTable()
{
    for (const char *t : Emptied)
        TestProgram::exec(QStringLiteral("insert into %1 default values").arg(QLatin1String(t)));
    // A Kept table gets a default row only when it is empty, so a table that already has rows,
    // such as userk with its admin row, is left as it is.
    for (const char *t : Kept) {
        if (count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))) == 0)
            TestProgram::exec(
                QStringLiteral("insert into %1 default values").arg(QLatin1String(t)));
    }
}

} // namespace

void TestOperators::initialiseEmptiesBusinessTables()
{
    fillEveryTable();
    QList<int> progress;
    InitialiseDatabase([&](int p) { progress.append(p); });
    // Progress is reported at these five points, in this order, ending at 100.
    QCOMPARE(progress, (QList<int>{5, 10, 60, 70, 100}));
    for (const char *t : Emptied)
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0);
    for (const char *t : Kept)
        QVERIFY2(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))) > 0, t);
    // Running it on already-empty business tables must also complete without throwing.
    InitialiseDatabase(); // a second run on empty tables
}

void TestOperators::initialiseFailureKeepsEveryTable()
{
    fillEveryTable();
    // The trigger aborts any delete on ryk, so initialisation fails part way through its work.
    TestProgram::exec(QStringLiteral("create trigger refuse before delete on ryk "
                                     "begin select raise(abort, 'refused'); end"));
    QVERIFY_THROWS_EXCEPTION(DbError, InitialiseDatabase());
    QVERIFY(!dbhouse().inTransaction());
    // Every Emptied table still has its row, including those listed before ryk. Any deletes done
    // before the failure are undone together.
    for (const char *t : Emptied)
        QVERIFY2(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))) > 0, t);
}

QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
