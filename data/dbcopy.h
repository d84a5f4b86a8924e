// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

struct sqlite3;

/// Copies the database of the data module's open connection into targetFile through SQLite's
/// online backup, so the copy is one consistent state even while another copy of the program
/// writes to the same file. The copy is written under a temporary name in the target's folder
/// and renamed into place only when complete: a failed copy never replaces a good file. The
/// folder must exist. Fails with a reason for the user in error (also while a transaction of
/// the data module is running, as its changes are not yet the database's).
bool CopyDatabaseTo(const QString &targetFile, QString *error = nullptr);

/// The same for a database file the program has not opened (read through a connection of its
/// own, which never creates the source).
bool CopyDatabaseFileTo(const QString &sourceFile, const QString &targetFile,
                        QString *error = nullptr);

/// The same from any open SQLite connection.
bool CopyDatabaseFrom(sqlite3 *source, const QString &targetFile, QString *error = nullptr);
