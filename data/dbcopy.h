// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

class QRegularExpression;

struct sqlite3;

/// A temporary file beside a target, named "<target>.XXXXXX.part", created empty, readable by
/// its owner only and locked (flock) for as long as the object lives, so another program's
/// clean-up knows it is being written. Removed with SQLite's side files on destruction unless
/// commit() renamed it onto the target.
class PartFile
{
public:
    explicit PartFile(const QString &target);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    /// Why the file could not be made.
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    int handle() const { return m_fd; }
    /// Gives the file the permission bits mode and renames it onto the target in one step:
    /// the folder holds either the old target or the new one, never a part of one.
    bool commit(unsigned mode, QString *error);

private:
    QString m_target;
    QString m_path;
    QString m_error;
    int m_fd = -1;
    bool m_committed = false;
};

/// Removes from folder the temporary files that this program's copies left when they were
/// killed or failed, and nothing else. A file is the program's own when its name is a target
/// name the caller writes in that folder (targetNames matches it whole), then exactly PartFile's
/// suffix (a dot, the six letters and digits mkstemp draws, ".part"); when it is a regular file
/// (never a link) of this user; when no running copy holds it locked; and when it has not been
/// written for a minute. SQLite's side files of such a file ("-journal", "-wal", "-shm") go with
/// it only where the caller's copies make them (sideFiles).
void RemoveStalePartFiles(const QString &folder, const QRegularExpression &targetNames,
                          bool sideFiles = false);

/// Copies the main database of the open connection source into part, which must be empty. The
/// copy is one consistent state even while another program writes to the source, and is always
/// in the rollback journal mode, whatever the source's mode. While the connection can hold
/// SQLite's shared lock in a read transaction (the source is not in WAL mode), the file is
/// copied by the kernel under that lock; otherwise through SQLite's online backup. The copy is
/// checked against its page count and page size.
bool CopyDatabaseInto(sqlite3 *source, PartFile &part, QString *error = nullptr);

/// Copies the database file source as it lies on the disk into part, which must be empty, with
/// the side files SQLite reads with it: its "-wal" when there is one, and its "-journal" unless a
/// writer of another program has it in progress (a journal left by a writer that died, which
/// SQLite rolls back when it opens the copy). The copy holds the file's shared lock as SQLite's
/// readers do, so no writer can change a database in the rollback journal mode meanwhile (one in
/// WAL mode can: its copy must be checked). Nothing is opened through SQLite and nothing is
/// written beside source, so a file in a read-only folder copies too.
bool CopyDatabaseFileInto(const QString &source, PartFile &part, QString *error = nullptr);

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
