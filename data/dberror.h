// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <stdexcept>

class QSqlError;
class QSqlQuery;

/// The text a clerk reads for a failed database statement, in Chinese only. A full disk, a
/// read-only file or folder, a file that cannot be opened, a database another program holds, a
/// damaged file and a read or write error of the disk say what happened and what to do; any
/// other error says that the statement failed, with SQLite's code number. SQLite's own text
/// goes to standard error. sqliteCode is SQLite's result code (extended codes too).
QString DbErrorText(int sqliteCode, const QString &sqliteText);
/// The Chinese sentence DbErrorText gives for sqliteCode, or an empty text for a code it has no
/// words of its own for.
QString DbErrorExplanation(int sqliteCode);
/// The same for an error of Qt's SQLite driver, whose native code is SQLite's result code; an
/// error of the driver alone, without a code, says that the statement failed. Qt's whole text
/// goes to standard error.
QString DbErrorText(const QSqlError &error);

/// An error raised by the database layer: a failed statement, a missing connection.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
    /// A failed statement, in the words of DbErrorText.
    explicit DbError(const QSqlError &error)
        : DbError(DbErrorText(error))
    {}
};

/// A change or delete made from a list found its row no longer as the list showed it: another
/// copy of the program changed or removed it meanwhile. Nothing was written; the list has been
/// read anew.
class RowChangedError : public DbError
{
public:
    enum class Action { Save, Delete };
    explicit RowChangedError(Action action);
    Action action() const { return m_action; }

private:
    Action m_action;
};

/// Runs write, a change or delete made from a list. When it finds its row changed or removed
/// elsewhere (RowChangedError), reread first reads the window's list anew; the error then goes
/// on, for the handler's Guard to show. A failing reread leaves the list as it was and the
/// refusal is still what is shown.
template <class Write, class Reread>
void RereadOnRowChanged(Write &&write, Reread &&reread)
{
    try {
        write();
    } catch (const RowChangedError &) {
        try {
            reread();
        } catch (...) {
        }
        throw;
    }
}

/// Prepares sql on q; a statement SQLite refuses raises DbError.
void PrepareOrThrow(QSqlQuery &q, const QString &sql);
/// Runs the prepared statement of q; a failure raises DbError.
void ExecOrThrow(QSqlQuery &q);
/// Runs sql on q at once; a failure raises DbError.
void ExecOrThrow(QSqlQuery &q, const QString &sql);
