// riridivu - piece-rate and hourly wage program
#include "operators.h"

#include "dberror.h"
#include "dbhouse.h"
#include "password.h"
#include "sharedquery.h"
#include "valuetext.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString AdminCode = QStringLiteral("admin");

/// What names an operator row of the list beside its rowid, which SQLite gives again to the
/// next new operator: what the list shows of it. Its password is left out: changing it does
/// not make it another operator.
void nameOperatorRow(SharedQuery &quserk)
{
    quserk.setRowCheck({QStringLiteral("dm"), QStringLiteral("loginuser"),
                        QStringLiteral("userid")});
}

/// Runs one statement with positional values.
QSqlQuery runQuery(const QString &sql, const QVariantList &values)
{
    // Forward-only because every caller here reads the result at most once, from the first row on.
    QSqlQuery q(dbhouse().database());
    q.setForwardOnly(true);
    PrepareOrThrow(q, sql);
    // Each value binds to the next ? in the order given, so values must list them in the same
    // order as the SQL text.
    for (const QVariant &v : values)
        q.addBindValue(v);
    ExecOrThrow(q);
    return q;
}

/// The rows a statement changed.
int run(const QString &sql, const QVariantList &values)
{
    // The count of rows the statement changed; callers such as RevokeAll return it as it comes.
    return runQuery(sql, values).numRowsAffected();
}

/// The first column of the first row, or an invalid QVariant.
QVariant scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = runQuery(sql, values);
    // An empty result gives an invalid QVariant; ChangePassword tests it with isValid, and
    // DeleteOperator's count reads it as zero.
    return q.next() ? q.value(0) : QVariant();
}

// Writes one right row for the operator's code. Callers open the transaction, so the delete and
// the insert below land together or not at all.
void grantOne(const QString &code, const QString &funcename, const QString &funccname)
{
    // One row per operator and function: an earlier grant of it is replaced.
    run(QStringLiteral("delete from yhqxb where funcename=? and loginuser=?"), {funcename, code});
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(?,?,?)"),
        {code, funcename, funccname});
}

// A userk row as read: the rowid that addresses it, and its dm text exactly as stored, blanks and
// letter case included.
struct StoredCode
{
    QVariant rowid;
    QString code;
};

/// Every operator's stored code; userk holds a handful of rows.
QList<StoredCode> storedCodes()
{
    // Ordered by rowid, so the scans below meet the rows in the same order on every call.
    QSqlQuery q = runQuery(QStringLiteral("select rowid,dm from userk order by rowid"), {});
    QList<StoredCode> out;
    while (q.next())
        out.append({q.value(0), q.value(1).toString()});
    return out;
}

/// Whether an operator other than the row at rowid has code, once blanks are dropped.
bool codeTaken(const QList<StoredCode> &stored, const QString &code, const QVariant &rowid)
{
    for (const StoredCode &s : stored) {
        // An invalid rowid, as for a new operator, skips no row, so every stored code is compared.
        if (rowid.isValid() && s.rowid == rowid)
            continue;
        // Only the stored side is normalised here. Every caller passes code already through
        // OperatorCode, so a stored " admin" counts as taking "admin".
        if (SameOperatorCode(OperatorCode(s.code), code))
            return true;
    }
    return false;
}

} // namespace

QString OperatorCode(const QString &typed)
{
    return TypedKey(typed);
}

bool SameOperatorCode(const QString &a, const QString &b)
{
    // Codes of different length never match. That is why a padded " admin" (six units) never
    // equals "admin" (five).
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Only ASCII A-Z are folded. For example, "Admin" against "aDMIN" folds to "admin" on both
        // sides and matches, while non-ASCII letters must match exactly.
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

bool IsAdminCode(const QString &code)
{
    // No blanks are dropped here, so only a code that is exactly these five letters, in any case,
    // is the administrator's.
    return SameOperatorCode(code, AdminCode);
}

bool MaySetPasswords(const QString &currentOperator)
{
    return IsAdminCode(currentOperator);
}

QString FindOperatorCode(const QString &typed)
{
    // An all-blank entry stops here, before any query is made.
    const QString code = OperatorCode(typed);
    if (code.isEmpty())
        return {};
    const QList<StoredCode> stored = storedCodes();
    // The text as typed is tried before its normalised form, so a padded code typed exactly names
    // its own row. For example, with " ab" and "ab" stored, typing " ab" finds " ab".
    for (const QString &wanted : {typed, code}) {
        for (const StoredCode &s : stored) {
            if (SameOperatorCode(s.code, wanted))
                return s.code;
        }
    }
    QString found;
    for (const StoredCode &s : stored) {
        // Only padded rows can match here, since an exact match returned above. For example, with
        // " bob" and "bob " stored, typing "bob" matches both, so the result is empty.
        if (SameOperatorCode(OperatorCode(s.code), code)) {
            if (!found.isNull())
                return {}; // two padded codes stand for it: neither is meant
            found = s.code;
        }
    }
    return found;
}

int NormaliseOperatorCodes()
{
    // Picks the rows whose code changes when normalised. It is run twice: once to see whether any
    // work is needed, and once again inside the transaction.
    const auto changesIn = [](const QList<StoredCode> &stored) {
        QList<StoredCode> changes;
        for (const StoredCode &s : stored) {
            const QString code = OperatorCode(s.code);
            // The row is skipped when its code is already clean, when it is only blanks, or when "
            // admin" would become the administrator's code; such codes keep their blanks.
            if (code == s.code || code.isEmpty() || IsAdminCode(code))
                continue;
            if (codeTaken(stored, code, s.rowid))
                continue;
            changes.append(s);
        }
        return changes;
    };
    // This first read takes no transaction, so a database with nothing to change is left
    // untouched.
    if (changesIn(storedCodes()).isEmpty())
        return 0;
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("userk"));
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    // Read again inside the transaction: another copy may have removed an operator since, and
    // its rowid gone to a new one.
    const QList<StoredCode> changes = changesIn(storedCodes());
    for (const StoredCode &s : changes) {
        const QString code = OperatorCode(s.code);
        // Rights are renamed by the old code first, then the operator row is updated by rowid.
        // Both happen inside the transaction, so the two tables stay in step.
        run(QStringLiteral("update yhqxb set loginuser=? where loginuser=?"), {code, s.code});
        run(QStringLiteral("update userk set dm=? where rowid=?"), {code, s.rowid});
    }
    transaction.commit();
    return int(changes.size());
}

bool OperatorCodeTaken(const QString &code, const QVariant &rowid)
{
    // Only the typed code is normalised here; codeTaken normalises each stored one.
    return codeTaken(storedCodes(), OperatorCode(code), rowid);
}

QString OperatorListSql()
{
    return QStringLiteral("select rowid,* from userk");
}

OperatorPost PostOperator(SharedQuery &quserk, const std::optional<QString> &password)
{
    // Nothing pending counts as saved, with no write, so a window may post without first checking
    // the state.
    if (quserk.state() != SharedQuery::State::Insert && quserk.state() != SharedQuery::State::Edit)
        return OperatorPost::Saved;
    const bool inserting = quserk.state() == SharedQuery::State::Insert;
    // The code is taken from the row being edited and normalised, so blanks typed around it never
    // reach the table.
    const QString code = OperatorCode(quserk.asString(QStringLiteral("dm")));
    if (code.isEmpty())
        return OperatorPost::EmptyCode;
    // Both the code and the password are checked before any transaction opens, so a refusal takes
    // no lock and leaves the row in edit.
    if (password && !IsPasswordText(*password))
        return OperatorPost::BadPassword;
    // A new row has no rowid yet; the invalid value makes codeTaken compare against every
    // operator.
    const QVariant rowid = inserting ? QVariant() : quserk.value(QStringLiteral("rowid"));

    Tdbhouse &house = dbhouse();
    house.beforeWrite(&quserk, QStringLiteral("userk"));
    house.beforeWrite(&quserk, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    // For an edit, the row check runs inside the transaction, so the stored row cannot change
    // between the check and the write.
    if (!inserting) {
        nameOperatorRow(quserk);
        quserk.requireRowUnchanged();
    }
    // A code is taken when another operator's code, without its blanks and in any letter
    // case, is the same: the unique index alone would let " admin" beside "admin".
    if (codeTaken(storedCodes(), code, rowid))
        return OperatorPost::DuplicateCode;
    if (!inserting) {
        // The old code is read from the table, not the list, so the administrator test sees the
        // code as it is stored now.
        const QString oldCode =
            scalar(QStringLiteral("select dm from userk where rowid=?"), {rowid}).toString();
        // Even a change of letter case is refused for the administrator: "admin" to "Admin"
        // returns BuiltIn.
        if (IsAdminCode(oldCode) && oldCode != code)
            return OperatorPost::BuiltIn;
        // Rights are keyed by code, so they are renamed to follow the operator. The rename must
        // come before post so that both writes commit together.
        if (oldCode != code)
            run(QStringLiteral("update yhqxb set loginuser=? where loginuser=?"), {code, oldCode});
    }
    quserk.setFieldText(QStringLiteral("dm"), code);
    // Without a password the pd field is left as it is, so an edited operator keeps its stored
    // hash.
    if (password)
        quserk.setFieldText(QStringLiteral("pd"), HashPassword(*password));
    // The row is written through SharedQuery inside the open transaction, and the commit follows
    // only when post returns.
    quserk.post();
    transaction.commit();
    return OperatorPost::Saved;
}

OperatorDelete DeleteOperator(SharedQuery &quserk)
{
    // This is the code as the list shows it; a padded " admin" is not the administrator's, so it
    // may be deleted.
    const QString code = quserk.asString(QStringLiteral("dm"));
    if (IsAdminCode(code))
        return OperatorDelete::BuiltIn;
    Tdbhouse &house = dbhouse();
    // Opened before the row check and the count, so the check, the count and the delete all see
    // one state of the table.
    Transaction transaction(house);
    nameOperatorRow(quserk);
    // The argument true marks a delete, so a changed row is reported with the Delete action.
    quserk.requireRowUnchanged(true);
    // Counted inside the transaction; refusing at one row keeps userk from becoming empty.
    if (scalar(QStringLiteral("select count(*) from userk"), {}).toLongLong() <= 1)
        return OperatorDelete::LastOperator;
    house.beforeWrite(&quserk, QStringLiteral("yhqxb"));
    // The rights go by the listed code before the row itself is deleted.
    run(QStringLiteral("delete from yhqxb where loginuser=?"), {code});
    quserk.deleteRecord();
    transaction.commit();
    return OperatorDelete::Deleted;
}

PasswordChange ChangePassword(const QString &code, const QString &oldPassword,
                              const QString &newPassword)
{
    // Resolved through FindOperatorCode, so a typed code that differs in case or surrounding
    // blanks still finds its row.
    const QString stored = FindOperatorCode(code);
    if (stored.isEmpty())
        return PasswordChange::NoOperator;
    // The lookup uses the exact stored code; no row gives an invalid value, which is reported as
    // WrongOld.
    const QVariant hash = scalar(QStringLiteral("select pd from userk where dm=?"), {stored});
    // An empty old password is refused before verifying. A stored text that is not a hash fails
    // VerifyPassword, so it too reads as WrongOld.
    if (!hash.isValid() || oldPassword.isEmpty() || !VerifyPassword(hash.toString(), oldPassword))
        return PasswordChange::WrongOld;
    if (!IsPasswordText(newPassword))
        return PasswordChange::BadPassword;
    dbhouse().beforeWrite(nullptr, QStringLiteral("userk"));
    run(QStringLiteral("update userk set pd=? where dm=?"), {HashPassword(newPassword), stored});
    return PasswordChange::Changed;
}

// --- Rights ---------------------------------------------------------------------------------------

QString GrantedListSql()
{
    // The caller binds :tj to the operator's code; the rowid lets a revoke name a single row.
    return QStringLiteral("select rowid,* from yhqxb where loginuser= :tj ");
}

void GrantMainFunction(const QString &code, const QString &ownerename, const QString &ownercname)
{
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    // The main function's own right comes first, then every sub-function scd lists under it.
    grantOne(code, ownerename, ownercname);
    // Each sub-function replaces its earlier grant; then all of them are added in one go.
    run(QStringLiteral("delete from yhqxb where loginuser=? and funcename in "
                       "(select funcename from scd where ownerename=?)"),
        {code, ownerename});
    // The order by rowid keeps the granted rows in the order scd lists them.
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
    // The owner is granted together with the sub-function, so a sub-function right never stands
    // without its main function.
    grantOne(code, ownerename, ownercname);
    grantOne(code, funcename, funccname);
    transaction.commit();
}

void GrantAll(const QString &code)
{
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    // All old rights are cleared first, so no earlier row is left beside those the two inserts
    // add.
    run(QStringLiteral("delete from yhqxb where loginuser=?"), {code});
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                       "select ?,ownerename,ownercname from fcd order by rowid"),
        {code});
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) "
                       "select ?,funcename,funccname from scd order by rowid"),
        {code});
    transaction.commit();
}

int RevokeAll(const QString &code)
{
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("yhqxb"));
    Transaction transaction(house);
    // The rows deleted: 0 when the operator had no rights.
    const int removed = run(QStringLiteral("delete from yhqxb where loginuser=?"), {code});
    transaction.commit();
    return removed;
}
