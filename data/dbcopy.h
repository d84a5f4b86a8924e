// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

class StagedFiles;

struct sqlite3;

/// Copies the main database of the open connection source into the staged file (empty, just
/// added). The copy is one consistent state even while another program writes to the source,
/// and is always in the rollback journal mode, whatever the source's mode. While the connection can hold
/// SQLite's shared lock in a read transaction (the source is not in WAL mode), the file is
/// copied by the kernel under that lock; otherwise through SQLite's online backup. The copy is
/// checked against its page count and page size.
bool CopyDatabaseInto(sqlite3 *source, StagedFiles &files, int file, QString *error = nullptr);

/// Copies the database file source as it lies on the disk into the staged file (empty), with
/// the side files SQLite reads with it: its "-wal" when there is one, and its "-journal" unless a
/// writer of another program has it in progress (a journal left by a writer that died, which
/// SQLite rolls back when it opens the copy). The copy holds the file's shared lock as SQLite's
/// readers do, so no writer can change a database in the rollback journal mode meanwhile (one in
/// WAL mode can: its copy must be checked). Nothing is opened through SQLite and nothing is
/// written beside source, so a file in a read-only folder copies too.
bool CopyDatabaseFileInto(const QString &source, StagedFiles &files, int file,
                          QString *error = nullptr);

/// Copies the database of the data module's open connection into targetFile. The copy is
/// written under a temporary name in the target's folder and renamed into place only when
/// complete: a failed copy never replaces a good file, and leaves no temporary file. The copy
/// gets the database file's permissions. The folder must exist. Fails with a reason for the
/// user in error (also while a transaction of the data module is running, as its changes are
/// not yet the database's).
bool CopyDatabaseTo(const QString &targetFile, QString *error = nullptr);

/// The same for a database file the program has not opened (read through a connection of its
/// own, which never creates the source).
bool CopyDatabaseFileTo(const QString &sourceFile, const QString &targetFile,
                        QString *error = nullptr);

/// The same from any open SQLite connection.
bool CopyDatabaseFrom(sqlite3 *source, const QString &targetFile, QString *error = nullptr);
