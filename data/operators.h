// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class SharedQuery;

// Operators (userk) and their menu rights (yhqxb). The windows only ask and show; every write
// happens here, each change in one transaction.

/// An operator code as the program stores and compares it: TypedKey, the text without the
/// blanks of any kind around it. Letter case is kept; comparisons ignore it.
QString OperatorCode(const QString &typed);

/// Whether two operator codes name one operator: equal ignoring ASCII letter case, as the
/// unique index on userk.dm compares them.
bool SameOperatorCode(const QString &a, const QString &b);

/// The one test of the built-in administrator, used by every check (login, menu rights, the
/// password prompt, restore, delete, edit, revoking rights): code, a stored code or one
/// normalised by OperatorCode, is "admin" in any letter case. A code with surrounding blanks
/// is never the administrator's: such a code left in an old database names another row.
bool IsAdminCode(const QString &code);

/// Whether the operator may give another operator a password through the operator window's
/// save: only the built-in administrator may.
bool MaySetPasswords(const QString &currentOperator);

/// The stored code of the operator a code names, comparing in any letter case: the row whose
/// code is the text as given (a stored code names its own row); else the row whose code is
/// the normalised text; else the one row whose stored code is that once its surrounding
/// blanks are dropped (a padded code kept in an old database). Empty when none qualifies,
/// or when several padded codes do.
QString FindOperatorCode(const QString &typed);

/// Drops the surrounding blanks of every stored operator code where the code that remains
/// names no other operator and is not the administrator's; the operator's rights follow.
/// The rows changed. Throws DbError and changes nothing on failure.
int NormaliseOperatorCodes();

/// Whether an operator other than the row at rowid (none: a new operator) has the code, once
/// the blanks around both are dropped and in any letter case: the test PostOperator makes
/// before it writes, for a window that asks before it prompts for a password.
bool OperatorCodeTaken(const QString &code, const QVariant &rowid = QVariant());

/// The SQL of the operator list: every operator in table order, with the rowid that addresses
/// the row.
QString OperatorListSql();

enum class OperatorPost { Saved, DuplicateCode, EmptyCode, BuiltIn, BadPassword };

/// Writes the row that quserk (opened with OperatorListSql) inserts or edits. The code is
/// stored as OperatorCode gives it. password, when given, is stored as its hash; without one
/// an edited row keeps its password. A changed code takes the operator's rights along.
/// Refused, writing nothing and leaving the row in edit: DuplicateCode when another operator
/// has the code (OperatorCode of both, any letter case); EmptyCode for a code of blanks;
/// BuiltIn when the administrator's code would change; BadPassword for a password that is not
/// IsPasswordText. An edited operator is written only while its row still holds the code,
/// name and id the list showed: else RowChangedError is thrown, nothing written and the list
/// read anew. Other failures throw DbError and write nothing.
OperatorPost PostOperator(SharedQuery &quserk, const std::optional<QString> &password);

enum class OperatorDelete { Deleted, BuiltIn, LastOperator };

/// Deletes the current operator of quserk together with its rights, in one transaction. The
/// administrator (IsAdminCode of the stored code) and the last operator are never deleted.
/// A row that no longer holds the code, name and id the list showed (another copy of the
/// program changed or removed it) is left alone: RowChangedError, the list read anew.
OperatorDelete DeleteOperator(SharedQuery &quserk);

enum class PasswordChange { Changed, WrongOld, NoOperator, BadPassword };

/// Sets the password of the operator that code names (FindOperatorCode) to newPassword when
/// oldPassword is its password. NoOperator when code names none; BadPassword when newPassword
/// is not IsPasswordText (nothing is hashed).
PasswordChange ChangePassword(const QString &code, const QString &oldPassword,
                              const QString &newPassword);

// --- Rights -------------------------------------------------------------------------------------

/// The SQL of an operator's granted list (parameter :tj, the code), with the rowid that
/// addresses a row for a revoke.
QString GrantedListSql();

/// Grants a main function (fcd.ownerename, its caption) with every sub-function of it in scd.
void GrantMainFunction(const QString &code, const QString &ownerename, const QString &ownercname);
/// Grants one sub-function and the main function it belongs to.
void GrantSubFunction(const QString &code, const QString &ownerename, const QString &ownercname,
                      const QString &funcename, const QString &funccname);
// Rights rows are keyed by the operator's stored code, the code the login reads them by.

/// Replaces every right of the operator by one row per fcd and per scd row.
void GrantAll(const QString &code);
/// Removes every right of the operator; the rows removed.
int RevokeAll(const QString &code);
