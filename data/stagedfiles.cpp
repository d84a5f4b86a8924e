// riridivu - piece-rate and hourly wage program
#include "stagedfiles.h"

#include "programfolder.h"
#include "tglobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The suffix of a temporary: a dot, six random letters and digits, ".part".
constexpr int SuffixLetters = 6;
const char *const PartExtension = ".part";
const char *const SideFiles[] = {"-journal", "-wal", "-shm"};

// A long output sends its bytes to the disk in steps of this size as its progress moves.
constexpr qint64 SyncStep = 8 * 1024 * 1024;
// Small writes (a cell record) are gathered into writes of this size.
constexpr qsizetype WriteBuffer = 64 * 1024;

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

/// The file at path when it is a regular file of this user, never a link (whatever it points
/// at). st receives its identity. Whether a run still uses it is told by its lock, not by its
/// age: a killed run's file goes at once, however new.
bool isOwnFile(const QByteArray &path, struct stat *st)
{
    return lstat(path.constData(), st) == 0 && S_ISREG(st->st_mode) && st->st_uid == geteuid();
}

/// What a temporary's target name is to the clean-up: not the program's, a file of its own,
/// or one of its own whose copies SQLite opens as databases (it may give them side files).
enum class Own { No, File, Database };
using OwnRule = std::function<Own(const QString &targetName)>;

/// The files every run of the program writes through this class, wherever it writes them:
/// exports and prints to a file, the database's backups, its exit copies (a date and hour
/// before the name) and the restore's working copy, the settings, report templates and their
/// backups.
Own programFile(const QString &name)
{
    static const QString database = QFileInfo(DatabasePath()).fileName();
    static const QRegularExpression copies(QStringLiteral("^(\\d{10})?%1$")
                                               .arg(QRegularExpression::escape(database)));
    const QString settings = QFileInfo(TGlobal::DefaultIniPath()).fileName();
    static const QRegularExpression templates(QStringLiteral("^.+\\.xml(\\.bak)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (name == database + QStringLiteral(".restore"))
        return Own::Database;
    if (UserFileNames().match(name).hasMatch() || copies.match(name).hasMatch()
        || name == settings || templates.match(name).hasMatch())
        return Own::File;
    return Own::No;
}

void removeStale(const QString &folder, const OwnRule &own);

/// Removes path when it is still the file st describes.
void removeIfSame(const QByteArray &path, const struct stat &st)
{
    struct stat now{};
    if (lstat(path.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        ::unlink(path.constData());
}

/// Writes all of bytes to fd; 0, or the errno of the failure.
int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

/// Syncs fd to the disk; 0, or the errno. A file system that cannot sync says so with EINVAL.
int syncFd(int fd, bool dataOnly)
{
    const int rc = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    return rc == 0 || errno == EINVAL ? 0 : errno;
}

/// Renames from to to unless a file of that name exists (EEXIST then); 0 or -1 as rename().
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without it: a second name that cannot replace one, then the first goes.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

} // namespace

QString FileErrorText(int error)
{
    const char *what = nullptr;
    switch (error) {
    case ENOSPC:
    case EFBIG:
        what = "磁盘空间不足";
        break;
    case EDQUOT:
        what = "超出磁盘配额";
        break;
    case EACCES:
    case EPERM:
        what = "没有权限";
        break;
    case EROFS:
        what = "磁盘是只读的";
        break;
    case ENOENT:
    case ENOTDIR:
        what = "文件或文件夹不存在";
        break;
    case EIO:
        what = "读写磁盘时出错";
        break;
    case EISDIR:
        what = "这是一个文件夹";
        break;
    case EEXIST:
        what = "已有同名的文件";
        break;
    default:
        // The system's own wording is English on most machines: the clerk gets the number.
        return QStringLiteral("文件操作出错（错误代码%1）").arg(error);
    }
    return QString::fromUtf8(what);
}

const QRegularExpression &UserFileNames()
{
    static const QRegularExpression names(
        QStringLiteral("^.+\\.(xls|xlsx|txt|csv|htm|html|rtf|pdf|jpg|jpeg|bmp|png)$"),
        QRegularExpression::CaseInsensitiveOption);
    return names;
}

StagedFiles::StagedFiles(const QRegularExpression &ownNames, bool sideFiles)
    : m_ownNames(ownNames)
    , m_sideFiles(sideFiles)
{
}

StagedFiles::~StagedFiles()
{
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.fd >= 0)
            ::close(e.fd);
        if (e.placed)
            continue;
        ::unlink(e.temporary.constData());
        if (m_sideFiles) {
            for (const char *side : SideFiles)
                ::unlink((e.temporary + side).constData());
        }
    }
    // The temporaries are gone before the folders are free for a clean-up.
    for (const int fd : std::as_const(m_folders)) {
        if (fd >= 0)
            ::close(fd);
    }
}

int StagedFiles::lockFolder(const QByteArray &folder, const QString &targetName)
{
    if (m_folders.contains(folder))
        return 0;
    // What killed runs left here goes before this object takes the folder: once it holds it,
    // no clean-up runs here until it is done.
    // Whatever the program writes here, not only the names of this object.
    removeStale(QFile::decodeName(folder), [&](const QString &name) {
        if (name == targetName
            || (!m_ownNames.pattern().isEmpty() && m_ownNames.match(name).hasMatch()))
            return m_sideFiles ? Own::Database : Own::File;
        return programFile(name);
    });
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Only a clean-up takes the folder for itself, for a moment and never waiting, so this
    // wait is short; until it is held, no temporary is made. Where the folder cannot be
    // locked at all, no clean-up can run there either.
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    m_folders.insert(folder, fd);
    return 0;
}

QString StagedFiles::failureText(const Entry &e, int error) const
{
    return QStringLiteral("无法写入文件：%1\n%2")
        .arg(QDir::toNativeSeparators(QFile::decodeName(e.target)), FileErrorText(error));
}

int StagedFiles::add(const QString &target, QString *error)
{
    QFileInfo info(target);
    // Written through a link, as a save of the file itself would be.
    if (info.isSymLink())
        info.setFile(info.symLinkTarget());
    Entry e;
    e.target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (const int why = lockFolder(folder, info.fileName())) {
        fail(error, failureText(e, why));
        return -1;
    }
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = e.target + '.';
        for (int i = 0; i < SuffixLetters; ++i)
            name += Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet - 1))];
        name += PartExtension;
        // A name that exists is someone's file: another name is tried, the file left alone.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            fail(error, failureText(e, errno));
            return -1;
        }
        // The mode a new file gets here (the user's umask), unless the target has its own.
        struct stat st{};
        if (::stat(e.target.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            fstat(fd, &st);
        e.mode = unsigned(st.st_mode & 07777);
        // Nobody else reads it while it is written; a running copy keeps it locked.
        fchmod(fd, S_IRUSR | S_IWUSR);
        flock(fd, LOCK_EX | LOCK_NB);
        e.fd = fd;
        e.temporary = name;
        m_entries.append(e);
        return int(m_entries.size() - 1);
    }
    fail(error, failureText(e, EEXIST));
    return -1;
}

QString StagedFiles::path(int file) const
{
    return QFile::decodeName(m_entries.at(file).temporary);
}

int StagedFiles::handle(int file) const
{
    return m_entries.at(file).fd;
}

void StagedFiles::flush(Entry &e, QByteArrayView bytes)
{
    if (e.error != 0 || bytes.isEmpty())
        return;
    e.error = writeAll(e.fd, bytes.data(), bytes.size());
    e.written += bytes.size();
    if (e.error == 0 && e.written - e.synced >= SyncStep) {
        e.error = syncFd(e.fd, true);
        e.synced = e.written;
    }
}

bool StagedFiles::write(int file, QByteArrayView bytes)
{
    Entry &e = m_entries[file];
    if (e.error == 0 && e.fd < 0)
        e.error = EBADF;
    if (e.error != 0)
        return false;
    if (e.buffer.size() + bytes.size() > WriteBuffer) {
        flush(e, e.buffer);
        e.buffer.clear();
    }
    if (bytes.size() >= WriteBuffer)
        flush(e, bytes);
    else
        e.buffer.append(bytes.data(), bytes.size());
    return e.error == 0;
}

bool StagedFiles::syncWritten(int file, QString *error)
{
    Entry &e = m_entries[file];
    if (e.fd < 0)
        return e.error == 0 || fail(error, failureText(e, e.error));
    flush(e, e.buffer);
    e.buffer.clear();
    struct stat st{};
    if (e.error != 0)
        return fail(error, failureText(e, e.error));
    if (fstat(e.fd, &st) != 0)
        e.error = errno;
    else if (qint64(st.st_size) - e.synced >= SyncStep) {
        e.error = syncFd(e.fd, true);
        e.synced = qint64(st.st_size);
    }
    return e.error == 0 || fail(error, failureText(e, e.error));
}

void StagedFiles::setMode(int file, unsigned mode)
{
    m_entries[file].mode = mode & 07777;
}

void StagedFiles::setNoReplace(int file)
{
    m_entries[file].noReplace = true;
}

bool StagedFiles::finish(int file, QString *error)
{
    Entry &e = m_entries[file];
    if (e.finished)
        return true;
    if (e.fd < 0)
        return fail(error, failureText(e, e.error ? e.error : EBADF));
    flush(e, e.buffer);
    e.buffer.clear();
    if (e.error == 0 && fchmod(e.fd, mode_t(e.mode)) != 0)
        e.error = errno;
    // The file is on the disk before its name can replace the earlier one.
    if (e.error == 0)
        e.error = syncFd(e.fd, false);
    if (e.error == 0 && ::close(e.fd) != 0)
        e.error = errno;
    else if (e.error != 0)
        ::close(e.fd);
    e.fd = -1;
    if (e.error != 0)
        return fail(error, failureText(e, e.error));
    e.finished = true;
    return true;
}

bool StagedFiles::commit(QString *error)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!finish(i, error))
            return false;
    }
    for (Entry &e : m_entries) {
        if (e.placed)
            continue;
        if ((e.noReplace ? renameNoReplace(e.temporary, e.target)
                         : std::rename(e.temporary.constData(), e.target.constData()))
            != 0)
            return fail(error, failureText(e, errno));
        e.placed = true;
    }
    // The new names last through a power cut once their folders are synced.
    for (const int fd : std::as_const(m_folders)) {
        if (fd >= 0)
            ::fsync(fd);
    }
    return true;
}

StagedFileDevice::StagedFileDevice(StagedFiles &files, int file)
    : m_files(files)
    , m_file(file)
{
    QIODevice::open(QIODevice::WriteOnly);
}

qint64 StagedFileDevice::writeData(const char *data, qint64 size)
{
    return m_files.write(m_file, QByteArrayView(data, size)) ? size : -1;
}

void RemoveStalePartFiles(const QString &folder, const QRegularExpression &targetNames,
                          bool sideFiles)
{
    removeStale(folder, [&](const QString &name) {
        if (!targetNames.match(name).hasMatch())
            return Own::No;
        return sideFiles ? Own::Database : Own::File;
    });
}

namespace {

void removeStale(const QString &folder, const OwnRule &own)
{
    // A name is this program's own when it is a target name the caller writes in this folder,
    // then exactly a temporary's suffix, then (where the caller's copies make them) one of
    // SQLite's side files of that file. Anything else, however like it, belongs to someone
    // else.
    static const QRegularExpression suffix(
        QStringLiteral("^(.+)(\\.[A-Za-z0-9]{%1}%2)(-journal|-wal|-shm)?$")
            .arg(SuffixLetters)
            .arg(QRegularExpression::escape(QLatin1String(PartExtension))));
    const QDir dir(folder);
    // A run that is staging files here holds the folder: its finished temporaries wait
    // there, closed, for the others.
    const int folderFd = ::open(QFile::encodeName(dir.absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    if (flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(folderFd);
        return;
    }
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = suffix.match(name);
        if (!m.hasMatch())
            continue;
        const Own kind = own(m.captured(1));
        if (kind == Own::No || (kind != Own::Database && m.hasCaptured(3)))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st{};
        if (!isOwnFile(path, &st))
            continue;
        const QByteArray main = QFile::encodeName(dir.filePath(m.captured(1) + m.captured(2)));
        if (m.hasCaptured(3)) {
            // A side file goes with its file, below; one whose file is gone, on its own.
            struct stat mainSt{};
            if (lstat(main.constData(), &mainSt) != 0 && errno == ENOENT)
                removeIfSame(path, st);
            continue;
        }
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened{};
        // A copy that is still running holds its file locked.
        if (fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino
            && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (kind == Own::Database) {
                for (const char *side : SideFiles) {
                    const QByteArray sidePath = path + side;
                    struct stat sideSt{};
                    if (lstat(sidePath.constData(), &sideSt) == 0 && S_ISREG(sideSt.st_mode)
                        && sideSt.st_uid == geteuid())
                        removeIfSame(sidePath, sideSt);
                }
            }
            removeIfSame(path, st);
        }
        ::close(fd);
    }
    ::close(folderFd);
}

} // namespace
