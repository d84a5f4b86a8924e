// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <optional>

class SharedQuery;

// Operators (userk) and their menu rights (yhqxb). The windows only ask and show; every write
// happens here, each change in one transaction.

/// The built-in administrator's code, in any letter case and with surrounding blanks.
bool IsAdminCode(const QString &code);

/// Whether the operator may give another operator a password through the operator window's
/// save: only the built-in administrator may.
bool MaySetPasswords(const QString &currentOperator);

/// The SQL of the operator list: every operator in table order, with the rowid that addresses
/// the row.
QString OperatorListSql();

enum class OperatorPost { Saved, DuplicateCode };

/// Writes the row that quserk (opened with OperatorListSql) inserts or edits. password, when
/// given, is stored as its hash; without one an edited row keeps its password. A changed code
/// takes the operator's rights along. DuplicateCode when another operator has the code in any
/// letter case: nothing is written and the row stays in edit. Other failures throw DbError and
/// write nothing.
OperatorPost PostOperator(SharedQuery &quserk, const std::optional<QString> &password);

enum class OperatorDelete { Deleted, BuiltIn, LastOperator };

/// Deletes the current operator of quserk together with its rights, in one transaction. The
/// administrator (any letter case) and the last operator are never deleted.
OperatorDelete DeleteOperator(SharedQuery &quserk);

enum class PasswordChange { Changed, WrongOld };

/// Sets the password of operator code to newPassword when oldPassword is its password.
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
/// Replaces every right of the operator by one row per fcd and per scd row.
void GrantAll(const QString &code);
/// Removes every right of the operator; the rows removed.
int RevokeAll(const QString &code);
/// Whether revoking rights of this code is refused (the built-in administrator).
bool RevokeRefused(const QString &code);
