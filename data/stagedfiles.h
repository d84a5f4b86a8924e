// riridivu - piece-rate and hourly wage program
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

/// Files the program writes in place of others: backups, the exit copy, the restore's working
/// copy, a new database, exports, prints to a file and its own settings and templates. Each is
/// written under a temporary name beside its target and put in place once every file of the
/// set is complete. Each target is always one whole file, the earlier one or the new one, byte
/// for byte, also after a power cut. Until commit() every earlier file stays as it was, also
/// after a failure, a stop or a killed run; commit() then renames the files one by one, so a
/// set stopped during it (a failed rename, a killed run) may leave some targets new and the
/// others as they were: pages of two exports mixed, each page whole.
///
/// A temporary is named "<target>.XXXXXX.part" (six random letters and digits), made by this
/// object alone (it did not exist before), readable by its owner only while it is written, and
/// locked (flock) while it is open. The folder is locked (shared) for as long as the object
/// lives, so no clean-up removes a temporary that is waiting for the others. The temporaries
/// not put in place go with the object; what killed runs left is removed by
/// RemoveStalePartFiles, which the first file staged in a folder runs there for every name
/// the program writes (not only this object's).
class StagedFiles
{
public:
    /// ownNames: names besides each target's own whose stale temporaries the clean-up of a
    /// folder removes (the other files the caller writes there; UserFileNames() for exports).
    /// sideFiles: the temporaries are databases that SQLite may give side files ("-journal",
    /// "-wal", "-shm"), which go with them.
    explicit StagedFiles(const QRegularExpression &ownNames = QRegularExpression(),
                         bool sideFiles = false);
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    /// Makes the empty temporary of target (a symbolic link stands for the file it names) and
    /// gives its number; -1 with the reason in error when it cannot be made. It is put in place
    /// with the permissions of the target when that exists, else those of a new file there.
    int add(const QString &target, QString *error);

    /// The temporary's path, for a writer that opens it by name; and its descriptor, open
    /// from add() to finish() (-1 after).
    QString path(int file) const;
    int handle(int file) const;

    /// Appends bytes to the temporary through the object's own descriptor. A failure is kept
    /// and reported by finish() or commit(); false from the first failure on.
    bool write(int file, QByteArrayView bytes);

    /// Sends what has been written to the temporary (by any writer) to the disk once it has
    /// grown by some megabytes since the last time, so the sync at the end is short. A long
    /// output calls it with its progress.
    bool syncWritten(int file, QString *error);

    /// The permission bits the file gets when it is put in place, in place of the target's.
    void setMode(int file, unsigned mode);

    /// The file is put in place only where no file of the target's name exists then: commit()
    /// fails otherwise, and the file found there stays.
    void setNoReplace(int file);

    /// The temporary is complete: it is synced to the disk, given its permissions and closed.
    /// An output of many files finishes each before it tells its progress.
    bool finish(int file, QString *error);

    /// Finishes every temporary not yet finished and renames each onto its target, then syncs
    /// the folders: each target is either the old file or the whole new one, also after a
    /// power cut. False with the reason when one cannot be put in place: the ones before it
    /// are in place then, the others are removed with the object.
    bool commit(QString *error);

private:
    struct Entry
    {
        QByteArray target;
        QByteArray temporary;
        int fd = -1;
        QByteArray buffer; // written, not yet sent to the file
        int error = 0; // the first failed write's errno
        qint64 written = 0;
        qint64 synced = 0;
        unsigned mode = 0;
        bool finished = false;
        bool placed = false;
        bool noReplace = false;
    };
    /// Sends bytes to the file, after what e's buffer held before.
    static void flush(Entry &e, QByteArrayView bytes);
    /// Clears the folder of what killed runs left and holds it for the object's life; 0, or
    /// the errno of why the folder cannot be opened.
    int lockFolder(const QByteArray &folder, const QString &targetName);
    QString failureText(const Entry &e, int error) const;

    QRegularExpression m_ownNames;
    bool m_sideFiles = false;
    QList<Entry> m_entries;
    QMap<QByteArray, int> m_folders; // folder -> its descriptor, locked shared
};

/// A staged file as a device, for a writer that takes one (a PDF writer, an image): what it
/// writes goes through StagedFiles::write, so a failed write fails the file. Open for writing
/// from the start; it writes in order only.
class StagedFileDevice : public QIODevice
{
public:
    StagedFileDevice(StagedFiles &files, int file);
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    StagedFiles &m_files;
    int m_file;
};

/// The names of the files the program writes where the user chooses (exports and prints), by
/// their extensions.
const QRegularExpression &UserFileNames();

/// What a failed file operation means, in the words a clerk reads: Chinese only, an error the
/// program has no words for by its number.
QString FileErrorText(int error);

/// Removes from folder the temporary files that this program's runs left when they were
/// killed or failed, and nothing else. A file is the program's own when its name is a target
/// name the caller writes in that folder (targetNames matches it whole), then exactly the
/// temporaries' suffix (a dot, six letters and digits, ".part"); when it is a regular file
/// (never a link) of this user; and when no running copy holds it (its lock) or stages files
/// in the folder. Its age does not count: what a killed run left goes at once. SQLite's side
/// files of such a file ("-journal", "-wal", "-shm") go with it only where the caller's copies
/// make them (sideFiles).
void RemoveStalePartFiles(const QString &folder, const QRegularExpression &targetNames,
                          bool sideFiles = false);
