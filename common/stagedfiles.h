// riridivu - piece-rate and hourly wage program
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// Output files written under temporary names beside their targets and put in place together
/// once every one is complete: until then, and after a failure or a stop, each earlier file of
/// a target's name stays as it was, byte for byte. A temporary is named
/// "<target>.XXXXXX.part" (six random letters and digits) and made by this object alone (it
/// did not exist before); the temporaries not put in place are removed when the object goes,
/// and no other file is ever removed.
class StagedFiles
{
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    /// Makes an empty temporary for target (a symbolic link stands for the file it names),
    /// with the permissions of the target when it exists, else those of a new file there. Its
    /// path, which the caller writes by name; empty with the reason in error when it cannot be
    /// made.
    QString add(const QString &target, QString *error);

    /// Syncs every temporary to disk and renames it onto its target, then syncs the folders.
    /// False with the reason when one cannot be put in place: the ones before it are in place
    /// then, the others are removed with the object.
    bool commit(QString *error);

private:
    struct Entry
    {
        QByteArray target;
        QByteArray temporary;
        bool placed = false;
    };
    QList<Entry> m_entries;
};
