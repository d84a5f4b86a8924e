// riridivu - piece-rate and hourly wage program
#include "stagedfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Text of an errno value in the local encoding, for the messages below.
QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Stores why in error when the caller gave one and returns false, so a failing path can end with
// return fail(...).
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

/// Syncs the file or folder at path to disk.
bool syncPath(const QByteArray &path, int flags, int *error)
{
    // On a failed open error holds errno and nothing is left open; after a successful open error
    // is 0 or the fsync errno, and the descriptor is closed either way.
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    *error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

} // namespace

// Only temporaries that commit has not renamed are unlinked; a placed entry's temporary name no
// longer exists, and targets are never touched here.
StagedFiles::~StagedFiles()
{
    for (const Entry &e : std::as_const(m_entries)) {
        if (!e.placed)
            ::unlink(e.temporary.constData());
    }
}

QString StagedFiles::add(const QString &target, QString *error)
{
    QFileInfo info(target);
    // Written through a link, as a save of the file itself would be.
    if (info.isSymLink())
        info.setFile(info.symLinkTarget());
    // An absolute path, so the temporary and its later rename do not depend on the working folder.
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each attempt draws six characters from the 62 of Alphabet (sizeof also counts the
    // terminating zero, hence the minus one); after 100 names that all exist, add gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = path + '.';
        for (int i = 0; i < 6; ++i)
            name += Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet - 1))];
        name += ".part";
        // A name that exists is someone's file: another name is tried, the file left alone.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            fail(error, QStringLiteral("无法写入文件：%1\n%2")
                            .arg(info.absoluteFilePath(), errnoText(errno)));
            return {};
        }
        struct stat st{};
        // A regular target lends its mode bits to the temporary; otherwise the temporary keeps the
        // 0666 of the open, reduced by the process umask.
        if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fd, st.st_mode & 07777);
        ::close(fd);
        m_entries.append({path, name, false});
        return QFile::decodeName(name);
    }
    fail(error, QStringLiteral("无法写入文件：%1").arg(info.absoluteFilePath()));
    return {};
}

bool StagedFiles::commit(QString *error)
{
    int why = 0;
    // Every temporary reaches the disk before any rename, so a failed sync leaves every target as
    // it was.
    for (const Entry &e : std::as_const(m_entries)) {
        if (!e.placed && !syncPath(e.temporary, O_RDONLY, &why))
            return fail(error, QStringLiteral("无法写入文件：%1\n%2")
                                   .arg(QFile::decodeName(e.target), errnoText(why)));
    }
    QSet<QByteArray> folders;
    // Entries placed by an earlier call are skipped; on a failed rename the entries before it are
    // already placed, and the rest stay temporaries.
    for (Entry &e : m_entries) {
        if (e.placed)
            continue;
        if (std::rename(e.temporary.constData(), e.target.constData()) != 0)
            return fail(error, QStringLiteral("无法写入文件：%1\n%2")
                                   .arg(QFile::decodeName(e.target), errnoText(errno)));
        e.placed = true;
        // A set, so a folder holding several targets is synced once.
        folders.insert(QFile::encodeName(QFileInfo(QFile::decodeName(e.target)).absolutePath()));
    }
    // The renames themselves last through a power cut once their folders are synced.
    for (const QByteArray &folder : std::as_const(folders))
        syncPath(folder, O_RDONLY | O_DIRECTORY, &why);
    return true;
}
