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

/// Missing, LiveFile, NotUsable and Failed leave the database as it was. Unchecked: the backup
/// was written into the live file, but the connection could not read it back afterwards (a
/// failing disk): the earlier data is gone, and the program must be started again to check
/// what the file holds.
enum class RestoreOutcome { Done, Missing, LiveFile, NotUsable, Failed, Unchecked };

/// Restores the database from a backup file: the source must exist, not be the live database
/// (in any spelling or through a link) and be a database of this program. Its bytes (with its
/// "-wal", and a journal a writer that died left) are copied once into a working file beside
/// the live database; only that copy is opened and checked (SQLite's full integrity check; the
/// text encoding the connection reads, UTF-8; every table and index defined as the program's
/// schema defines it, or in an earlier form that the opening upgrades, which the copy then gets)
/// and then copied into the open connection (its shared queries are closed first) under the
/// database's own lock and journal: the live file only ever receives what passed the check, in
/// the program's journal mode, and nothing is written beside the source. why names the fault for
/// NotUsable and the reason for Failed and Unchecked, every line in Chinese (SQLite's own words go to standard
/// error).
RestoreOutcome RestoreDatabase(const QString &source, QString *why = nullptr);

/// Removes the working file of a restore that was killed (the size of the database), which no
/// running restore holds.
void RemoveStaleRestoreFiles();

/// Tests only: runs between the check of the working copy and its copy into the database.
void SetRestoreCheckedHook(std::function<void()> hook);
