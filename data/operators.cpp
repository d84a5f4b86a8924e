// riridivu - piece-rate and hourly wage program
#include "operators.h"

#include "dberror.h"
#include "dbhouse.h"
#include "password.h"
#include "sharedquery.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString AdminCode = QStringLiteral("admin");

QString trimmed(const QString &text)
{
    // The program's trimming: characters up to U+0020 only.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

/// Runs one statement with positional values.
QSqlQuery runQuery(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(dbhouse().database());
    q.setForwardOnly(true);
    PrepareOrThrow(q, sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ExecOrThrow(q);
    return q;
}

/// The rows a statement changed.
int run(const QString &sql, const QVariantList &values)
{
    return runQuery(sql, values).numRowsAffected();
}

/// The first column of the first row, or an invalid QVariant.
QVariant scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = runQuery(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

void grantOne(const QString &code, const QString &funcename, const QString &funccname)
{
    // One row per operator and function: an earlier grant of it is replaced.
    run(QStringLiteral("delete from yhqxb where funcename=? and loginuser=?"), {funcename, code});
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(?,?,?)"),
        {code, funcename, funccname});
}

} // namespace

bool IsAdminCode(const QString &code)
{
    return trimmed(code).compare(AdminCode, Qt::CaseInsensitive) == 0;
}

bool MaySetPasswords(const QString &currentOperator)
{
    return IsAdminCode(currentOperator);
}

QString OperatorListSql()
{
    return QStringLiteral("select rowid,* from userk");
}

OperatorPost PostOperator(SharedQuery &quserk, const std::optional<QString> &password)
{
    if (quserk.state() != SharedQuery::State::Insert && quserk.state() != SharedQuery::State::Edit)
        return OperatorPost::Saved;
    Tdbhouse &house = dbhouse();
    house.beforeWrite(&quserk, QStringLiteral("userk"));
    house.beforeWrite(&quserk, QStringLiteral("yhqxb"));
    const bool inserting = quserk.state() == SharedQuery::State::Insert;
    const QString code = quserk.asString(QStringLiteral("dm"));
    const QVariant rowid = inserting ? QVariant() : quserk.value(QStringLiteral("rowid"));

    Transaction transaction(house);
    // The unique index on dm ignores letter case; the same test here tells that conflict
    // apart from any other failure.
    const qint64 taken = scalar(QStringLiteral("select count(*) from userk where dm=? and "
                                               "(? is null or rowid<>?)"),
                                {code, rowid, rowid})
                             .toLongLong();
    if (taken > 0)
        return OperatorPost::DuplicateCode;
    if (!inserting) {
        const QString oldCode =
            scalar(QStringLiteral("select dm from userk where rowid=?"), {rowid}).toString();
        if (oldCode != code)
            run(QStringLiteral("update yhqxb set loginuser=? where loginuser=?"), {code, oldCode});
    }
    if (password)
        quserk.setFieldText(QStringLiteral("pd"), HashPassword(*password));
    quserk.post();
    transaction.commit();
    return OperatorPost::Saved;
}

OperatorDelete DeleteOperator(SharedQuery &quserk)
{
    const QString code = quserk.asString(QStringLiteral("dm"));
    if (IsAdminCode(code))
        return OperatorDelete::BuiltIn;
    Tdbhouse &house = dbhouse();
    Transaction transaction(house);
    if (scalar(QStringLiteral("select count(*) from userk"), {}).toLongLong() <= 1)
        return OperatorDelete::LastOperator;
    house.beforeWrite(&quserk, QStringLiteral("yhqxb"));
    run(QStringLiteral("delete from yhqxb where loginuser=?"), {code});
    quserk.deleteRecord();
    transaction.commit();
    return OperatorDelete::Deleted;
}

PasswordChange ChangePassword(const QString &code, const QString &oldPassword,
                              const QString &newPassword)
{
    const QVariant stored = scalar(QStringLiteral("select pd from userk where dm=?"), {code});
    if (!stored.isValid() || oldPassword.isEmpty()
        || !VerifyPassword(stored.toString(), oldPassword))
        return PasswordChange::WrongOld;
    dbhouse().beforeWrite(nullptr, QStringLiteral("userk"));
    run(QStringLiteral("update userk set pd=? where dm=?"), {HashPassword(newPassword), code});
    return PasswordChange::Changed;
}

// --- Rights ---------------------------------------------------------------------------------------

QString GrantedListSql()
{
    return QStringLiteral("select rowid,* from yhqxb where loginuser= :tj ");
}

void GrantMainFunction(const QString &code, const QString &ownerename, const QString &ownercname)
{
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    grantOne(code, ownerename, ownercname);
    // Each sub-function replaces its earlier grant; then all of them are added in one go.
    run(QStringLiteral("delete from yhqxb where loginuser=? and funcename in "
                       "(select funcename from scd where ownerename=?)"),
        {code, ownerename});
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                       "select ?,funcename,funccname from scd where ownerename=? order by rowid"),
        {code, ownerename});
    transaction.commit();
}

void GrantSubFunction(const QString &code, const QString &ownerename, const QString &ownercname,
                      const QString &funcename, const QString &funccname)
{
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    grantOne(code, ownerename, ownercname);
    grantOne(code, funcename, funccname);
    transaction.commit();
}

void GrantAll(const QString &code)
{
    const QString owner = trimmed(code);
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    run(QStringLiteral("delete from yhqxb where loginuser=?"), {owner});
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                       "select ?,ownerename,ownercname from fcd order by rowid"),
        {owner});
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                       "select ?,funcename,funccname from scd order by rowid"),
        {owner});
    transaction.commit();
}

int RevokeAll(const QString &code)
{
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    const int removed = run(QStringLiteral("delete from yhqxb where loginuser=?"), {code});
    transaction.commit();
    return removed;
}

bool RevokeRefused(const QString &code)
{
    const QString t = trimmed(code);
    return t == QLatin1String("admin") || t == QLatin1String("ADMIN");
}
