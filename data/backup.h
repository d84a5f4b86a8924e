// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <functional>

// The manual backup and the restore. Nothing here deletes, truncates or renames the live
// database: a backup is written beside its target and renamed into place, a restore copies a
// checked file into the open connection under the database's own lock and journal.

/// The file name of a manual backup in its folder.
QString BackupFileName();

/// A backup folder as the user typed it: a relative folder is taken under the program folder.
QString BackupFolderPath(const QString &typed);

enum class BackupOutcome { Done, NoFolder, DatabaseFolder, Failed };

/// Whether folder is the database's own folder in any spelling (links, "..", a trailing "/"),
/// or its backup file would be the live database.
bool IsDatabaseFolder(const QString &folder);

/// Copies the open database to BackupFileName() in folder (typed as the user typed it). Failed
/// leaves an earlier backup there as it was and gives the reason in error.
BackupOutcome BackupDatabase(const QString &folder, QString *error = nullptr);

enum class RestoreCheck { Good, Missing, LiveFile, NotUsable };

/// Checks a restore source without changing anything: it exists, is not the live database (in
/// any spelling or through a link), opens read-only, passes SQLite's quick check and holds every
/// table and column of the program's schema. why names the fault for NotUsable.
RestoreCheck CheckRestoreSource(const QString &source, QString *why = nullptr);

/// Copies a checked source into the open connection (its shared queries are closed first) and
/// reads it back. A failure leaves the database as it was and gives the reason in error.
bool RestoreCheckedSource(const QString &source, QString *error = nullptr);
