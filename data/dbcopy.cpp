// riridivu - piece-rate and hourly wage program
#include "dbcopy.h"

#include "dberror.h"
#include "dbhouse.h"
#include "stagedfiles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a copy waits in all for a writer of another program to finish its commit.
constexpr int BusyWaitMs = 20000;

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The copy writes page by page; a file of the copy's own VFS gathers consecutive writes into
// larger ones, which spares most write calls. Used only for the file of a copy, which nothing
// else opens while it is written: every other call writes the gathered bytes out first.
constexpr int GatherBytes = 64 * 1024; // the unix VFS writes at most 128 KiB at a time

struct GatherFile
{
    sqlite3_file base;
    sqlite3_file *real; // the default VFS's file, right behind this struct
    char *buffer;
    sqlite3_int64 start;
    int length;
};

sqlite3_vfs *g_realVfs = nullptr;
sqlite3_vfs g_gatherVfs;
const char *const GatherVfsName = "riridivu-copy";

sqlite3_file *realFile(sqlite3_file *f)
{
    return reinterpret_cast<GatherFile *>(f)->real;
}

int writeGathered(sqlite3_file *f)
{
    GatherFile *g = reinterpret_cast<GatherFile *>(f);
    if (g->length == 0)
        return SQLITE_OK;
    const int rc = g->real->pMethods->xWrite(g->real, g->buffer, g->length, g->start);
    g->length = 0;
    return rc;
}

int gatherClose(sqlite3_file *f)
{
    GatherFile *g = reinterpret_cast<GatherFile *>(f);
    const int written = writeGathered(f);
    const int closed = g->real->pMethods->xClose(g->real);
    sqlite3_free(g->buffer);
    g->buffer = nullptr;
    return written != SQLITE_OK ? written : closed;
}

int gatherRead(sqlite3_file *f, void *data, int amount, sqlite3_int64 offset)
{
    const int rc = writeGathered(f);
    return rc != SQLITE_OK ? rc : realFile(f)->pMethods->xRead(realFile(f), data, amount, offset);
}

int gatherWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset)
{
    GatherFile *g = reinterpret_cast<GatherFile *>(f);
    if (g->buffer) {
        if (g->length > 0 && offset == g->start + g->length
            && g->length + amount <= GatherBytes) {
            std::memcpy(g->buffer + g->length, data, size_t(amount));
            g->length += amount;
            return SQLITE_OK;
        }
        const int rc = writeGathered(f);
        if (rc != SQLITE_OK)
            return rc;
        if (amount <= GatherBytes) {
            std::memcpy(g->buffer, data, size_t(amount));
            g->start = offset;
            g->length = amount;
            return SQLITE_OK;
        }
    }
    return g->real->pMethods->xWrite(g->real, data, amount, offset);
}

int gatherTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    const int rc = writeGathered(f);
    return rc != SQLITE_OK ? rc : realFile(f)->pMethods->xTruncate(realFile(f), size);
}

int gatherSync(sqlite3_file *f, int flags)
{
    const int rc = writeGathered(f);
    return rc != SQLITE_OK ? rc : realFile(f)->pMethods->xSync(realFile(f), flags);
}

int gatherFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    const int rc = writeGathered(f);
    return rc != SQLITE_OK ? rc : realFile(f)->pMethods->xFileSize(realFile(f), size);
}

int gatherLock(sqlite3_file *f, int level)
{
    return realFile(f)->pMethods->xLock(realFile(f), level);
}

int gatherUnlock(sqlite3_file *f, int level)
{
    const int rc = writeGathered(f);
    return rc != SQLITE_OK ? rc : realFile(f)->pMethods->xUnlock(realFile(f), level);
}

int gatherCheckReservedLock(sqlite3_file *f, int *out)
{
    return realFile(f)->pMethods->xCheckReservedLock(realFile(f), out);
}

int gatherFileControl(sqlite3_file *f, int op, void *arg)
{
    return realFile(f)->pMethods->xFileControl(realFile(f), op, arg);
}

int gatherSectorSize(sqlite3_file *f)
{
    return realFile(f)->pMethods->xSectorSize(realFile(f));
}

int gatherDeviceCharacteristics(sqlite3_file *f)
{
    return realFile(f)->pMethods->xDeviceCharacteristics(realFile(f));
}

// Version 1: no shared memory (the copy has no WAL) and no memory map of the file written.
const sqlite3_io_methods GatherMethods = {
    1, gatherClose, gatherRead, gatherWrite, gatherTruncate, gatherSync, gatherFileSize,
    gatherLock, gatherUnlock, gatherCheckReservedLock, gatherFileControl, gatherSectorSize,
    gatherDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int gatherOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    GatherFile *g = reinterpret_cast<GatherFile *>(f);
    g->real = reinterpret_cast<sqlite3_file *>(g + 1);
    g->buffer = nullptr;
    g->start = 0;
    g->length = 0;
    const int rc = g_realVfs->xOpen(g_realVfs, name, g->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        f->pMethods = nullptr;
        return rc;
    }
    if (flags & SQLITE_OPEN_MAIN_DB)
        g->buffer = static_cast<char *>(sqlite3_malloc(GatherBytes)); // none: plain writes
    f->pMethods = &GatherMethods;
    return rc;
}

// The VFS the copy's file is opened with; nullptr (the default VFS) when it cannot be made.
const char *gatherVfs()
{
    static const bool registered = [] {
        g_realVfs = sqlite3_vfs_find(nullptr);
        if (!g_realVfs)
            return false;
        g_gatherVfs = *g_realVfs;
        g_gatherVfs.szOsFile = int(sizeof(GatherFile)) + g_realVfs->szOsFile;
        g_gatherVfs.zName = GatherVfsName;
        g_gatherVfs.pNext = nullptr;
        g_gatherVfs.xOpen = gatherOpen;
        return sqlite3_vfs_register(&g_gatherVfs, 0) == SQLITE_OK;
    }();
    return registered ? GatherVfsName : nullptr;
}

// The number a pragma reads, or -1 when it cannot be read.
qint64 pragmaValue(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *stmt = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

enum class Loop { Done, Unsupported, Failed };

/// Calls call(bytes left) until *in reaches size; Unsupported when the first call fails with
/// one of the errors unsupported (the caller then copies another way).
template <class Call>
Loop copyLoop(const off_t *in, qint64 size, Call call, std::initializer_list<int> unsupported,
              QString *why)
{
    while (*in < size) {
        const ssize_t n = call(size - *in);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        if (n < 0 && *in == 0 && std::find(unsupported.begin(), unsupported.end(), errno)
                != unsupported.end())
            return Loop::Unsupported;
        *why = n == 0 ? QStringLiteral("源文件比预计的短") : FileErrorText(errno);
        return Loop::Failed;
    }
    return Loop::Done;
}

/// Copies size bytes from the start of from to the start of to inside the kernel: a
/// file-to-file copy where the file systems allow it, else sendfile, else read and write.
bool copyBytes(int from, int to, qint64 size, QString *why)
{
    off_t in = 0;
    off_t out = 0;
    Loop loop = copyLoop(
        &in, size,
        [&](qint64 left) { return copy_file_range(from, &in, to, &out, size_t(left), 0); },
        {EXDEV, ENOSYS, EINVAL, EOPNOTSUPP, EBADF}, why);
    if (loop == Loop::Unsupported)
        loop = copyLoop(
            &in, size,
            [&](qint64 left) {
                return sendfile(to, from, &in, size_t(std::min<qint64>(left, 1 << 30)));
            },
            {EINVAL, ENOSYS}, why);
    if (loop != Loop::Unsupported)
        return loop == Loop::Done;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (in < size) {
        const ssize_t n =
            pread(from, buffer.data(), size_t(std::min<qint64>(size - in, buffer.size())), in);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = n == 0 ? QStringLiteral("源文件比预计的短") : FileErrorText(errno);
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = pwrite(to, buffer.constData() + done, size_t(n - done), in + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                *why = FileErrorText(w < 0 ? errno : ENOSPC);
                return false;
            }
            done += w;
        }
        in += n;
    }
    return true;
}

quint32 bigEndian(const unsigned char *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

/// Puts a finished copy in the rollback journal mode (a source in WAL mode hands its file
/// format bytes on) and checks that its size is its page count times its page size.
bool finishCopy(int fd, QString *why)
{
    unsigned char header[100];
    if (pread(fd, header, sizeof header, 0) != qint64(sizeof header)) {
        *why = QStringLiteral("备份文件不完整");
        return false;
    }
    if (header[18] == 2 || header[19] == 2) {
        const unsigned char legacy[2] = {1, 1};
        if (pwrite(fd, legacy, 2, 18) != 2) {
            *why = FileErrorText(errno);
            return false;
        }
    }
    const quint32 rawPageSize = (quint32(header[16]) << 8) | header[17];
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const qint64 pages = bigEndian(header + 28);
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        *why = FileErrorText(errno);
        return false;
    }
    // The page count in the header is valid when its stamp matches the change counter.
    const bool countValid = pages > 0 && std::memcmp(header + 24, header + 92, 4) == 0;
    if (pageSize < 512 || (countValid && qint64(st.st_size) != pages * pageSize)
        || (!countValid && (st.st_size == 0 || st.st_size % pageSize != 0))) {
        *why = DbErrorText(SQLITE_IOERR, QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR)));
        return false;
    }
    return true;
}

QString textOf(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

/// Runs sql, waiting for a writer of another program that is committing.
int execWaiting(sqlite3 *db, const char *sql)
{
    QElapsedTimer waited;
    waited.start();
    int rc;
    do {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < BusyWaitMs);
    return rc;
}

/// A descriptor to read a database file. Closing a descriptor of a file drops every lock this
/// process holds on it, SQLite's included: the data module's database keeps its descriptor for
/// the run (a list still being read keeps its shared lock, and the next copy takes the same);
/// any other file's, opened by a connection of the copy's own, is closed after the copy.
class SourceFile
{
public:
    explicit SourceFile(const char *path)
    {
        struct stat st{};
        if (::stat(path, &st) != 0)
            return;
        struct stat live{};
        const Tdbhouse *house = Tdbhouse::instance();
        const bool isLive = house && house->isConnected()
            && ::stat(QFile::encodeName(house->databasePath()).constData(), &live) == 0
            && live.st_dev == st.st_dev && live.st_ino == st.st_ino;
        static QMutex mutex;
        static int liveFd = -1;
        static struct stat liveId{};
        QMutexLocker lock(&mutex);
        // An open descriptor keeps its file's inode number taken: a match is the same file.
        if (isLive && liveFd >= 0 && liveId.st_dev == st.st_dev && liveId.st_ino == st.st_ino) {
            m_fd = liveFd;
            return;
        }
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat opened{};
        if (fd < 0 || fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev
            || opened.st_ino != st.st_ino) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        m_fd = fd;
        if (isLive) {
            // The descriptor of an earlier live database (before a reconnection) stays open
            // too: closing it could drop locks of a connection still on that file.
            liveFd = fd;
            liveId = opened;
        } else {
            m_owned = true;
        }
    }
    ~SourceFile()
    {
        if (m_owned)
            ::close(m_fd);
    }
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_owned = false;
};

enum class KernelCopy { Done, Failed, NotHere };

/// The copy of the file by the kernel, under the shared lock of a read transaction of source:
/// no writer can commit while it is held, and no hot journal is left when it is granted.
/// NotHere where that lock cannot be held or does not cover the file (WAL mode, a database
/// without a file, a transaction of the connection's own).
KernelCopy kernelCopy(sqlite3 *source, int to, QString *why)
{
    const char *file = sqlite3_db_filename(source, "main");
    const auto inWal = [source] {
        return textOf(source, "PRAGMA main.journal_mode")
                   .compare(QLatin1String("wal"), Qt::CaseInsensitive)
            == 0;
    };
    if (!file || !*file || !sqlite3_get_autocommit(source) || inWal())
        return KernelCopy::NotHere;
    if (sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return KernelCopy::NotHere;
    KernelCopy result = KernelCopy::NotHere;
    // The first read takes the shared lock; the transaction keeps it until the end.
    const int rc = execWaiting(source, "select count(*) from main.sqlite_master");
    if (rc != SQLITE_OK) {
        *why = DbErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        result = KernelCopy::Failed;
    } else if (!inWal()) {
        // (A file whose header says WAL turns the connection to it at the first read.)
        const qint64 bytes = pragmaValue(source, "PRAGMA main.page_count")
            * pragmaValue(source, "PRAGMA main.page_size");
        const SourceFile from(file);
        struct stat st{};
        if (from.fd() >= 0 && bytes > 0 && fstat(from.fd(), &st) == 0
            && qint64(st.st_size) == bytes)
            result = copyBytes(from.fd(), to, bytes, why) ? KernelCopy::Done : KernelCopy::Failed;
        // The read transaction ends before a descriptor of the copy's own closes.
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
        return result;
    }
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    return result;
}

/// The copy through SQLite's online backup, into the file at path.
bool backupCopy(sqlite3 *source, const QString &path, QString *why)
{
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &dest, SQLITE_OPEN_READWRITE,
                             gatherVfs());
    if (rc == SQLITE_OK) {
        // The file is renamed into place only when complete, so it needs no journal of its own.
        // A small page cache keeps the pages on their way to the file in the processor's cache.
        sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=32",
                     nullptr, nullptr, nullptr);
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(dest);
        } else {
            // One step copies the whole file under one read lock: one consistent state. A
            // writer of another program that is committing makes it wait and try again.
            QElapsedTimer waited;
            waited.start();
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < BusyWaitMs);
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finished;
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            *why = DbErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    } else {
        *why = DbErrorText(rc, QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc)));
    }
    if (dest && sqlite3_close(dest) != SQLITE_OK && why->isEmpty())
        *why = DbErrorText(sqlite3_errcode(dest), QString::fromUtf8(sqlite3_errmsg(dest)));
    return why->isEmpty();
}

} // namespace

bool CopyDatabaseInto(sqlite3 *source, StagedFiles &files, int file, QString *error)
{
    if (!source)
        return fail(error, QStringLiteral("数据库未连接，无法备份。"));
    const int fd = files.handle(file);
    QString why;
    const KernelCopy kernel = kernelCopy(source, fd, &why);
    if (kernel == KernelCopy::NotHere && ftruncate(fd, 0) == 0)
        backupCopy(source, files.path(file), &why);
    // Every page must have reached the file: a write that failed late (a full disk) leaves it
    // short, and a short copy must never replace a good one.
    if (why.isEmpty())
        finishCopy(fd, &why);
    if (!why.isEmpty())
        return fail(error, why);
    return true;
}

namespace {

// SQLite's lock bytes in a database file (its unix VFS): a reader holds a read lock on the
// shared range, a writer about to write the file a write lock on it; a writer with a journal in
// progress holds the reserved byte.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;

bool ofdLock(int fd, short type, off_t start, off_t length, int command = F_OFD_SETLK)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return fcntl(fd, command, &lock) == 0;
}

/// Takes SQLite's shared lock on the database file fd as a reader of another program would, so
/// no writer can change the file until fd closes; waits for a writer that is committing.
bool sharedLock(int fd)
{
    QElapsedTimer waited;
    waited.start();
    while (true) {
        // The pending byte first, so a writer waiting for the readers to leave goes first.
        if (ofdLock(fd, F_RDLCK, PendingByte, 1)) {
            const bool shared = ofdLock(fd, F_RDLCK, SharedFirst, SharedSize);
            ofdLock(fd, F_UNLCK, PendingByte, 1);
            if (shared)
                return true;
        }
        if (errno != EAGAIN && errno != EACCES)
            return errno == EINVAL || errno == ENOLCK; // no locks here: nothing to wait for
        if (waited.elapsed() >= BusyWaitMs)
            return false;
        sqlite3_sleep(50);
    }
}

/// Whether a writer of another program holds its journal in progress.
bool reservedHeld(int fd)
{
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = ReservedByte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

/// Copies the regular file at from into a new file at to (created here, readable by its owner
/// only); false with why when it fails. A missing from copies nothing.
bool copySideFile(const QByteArray &from, const QByteArray &to, QString *why)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0 && errno == ENOENT)
        return true;
    if (in < 0) {
        *why = FileErrorText(errno);
        return false;
    }
    struct stat st{};
    bool ok = fstat(in, &st) == 0;
    if (!ok) {
        *why = FileErrorText(errno);
    } else if (S_ISREG(st.st_mode)) {
        const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0600);
        ok = out >= 0;
        if (!ok)
            *why = FileErrorText(errno);
        else
            ok = copyBytes(in, out, qint64(st.st_size), why) && ::close(out) == 0;
        if (out >= 0 && !ok)
            ::unlink(to.constData());
    }
    ::close(in);
    return ok;
}

} // namespace

bool CopyDatabaseFileInto(const QString &source, StagedFiles &files, int file, QString *error)
{
    const QByteArray path = QFile::encodeName(QFileInfo(source).absoluteFilePath());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("无法读取文件：%1").arg(FileErrorText(errno)));
    QString why;
    struct stat st{};
    if (!sharedLock(fd))
        why = QStringLiteral("文件正被其他程序写入，请稍后再试");
    else if (fstat(fd, &st) != 0)
        why = FileErrorText(errno);
    else if (!S_ISREG(st.st_mode))
        why = QStringLiteral("不是文件");
    else if (copyBytes(fd, files.handle(file), qint64(st.st_size), &why)
             && copySideFile(path + "-wal", QFile::encodeName(files.path(file)) + "-wal", &why)
             && !reservedHeld(fd))
        copySideFile(path + "-journal", QFile::encodeName(files.path(file)) + "-journal", &why);
    // Closing the descriptor ends the shared lock.
    ::close(fd);
    if (!why.isEmpty())
        return fail(error, QStringLiteral("读取文件时出错：%1").arg(why));
    return true;
}

bool CopyDatabaseFrom(sqlite3 *source, const QString &targetFile, QString *error)
{
    if (!source)
        return fail(error, QStringLiteral("数据库未连接，无法备份。"));
    const QFileInfo target(targetFile);
    if (!target.absoluteDir().exists())
        return fail(error, QStringLiteral("备份文件夹不存在：%1").arg(target.absolutePath()));
    // A unique name beside the target, so two programs copying at the same time never write
    // into one file.
    StagedFiles files;
    const int part = files.add(target.absoluteFilePath(), error);
    if (part < 0)
        return false;
    QString why;
    if (!CopyDatabaseInto(source, files, part, &why))
        return fail(error, QStringLiteral("备份数据库失败：%1").arg(why));
    // The copy may be read by whoever may read the database.
    struct stat st{};
    const char *file = sqlite3_db_filename(source, "main");
    files.setMode(part, file && *file && ::stat(file, &st) == 0 ? unsigned(st.st_mode) : 0644u);
    return files.commit(error);
}

bool CopyDatabaseTo(const QString &targetFile, QString *error)
{
    Tdbhouse *house = Tdbhouse::instance();
    if (!house || !house->isConnected())
        return fail(error, QStringLiteral("数据库未连接，无法备份。"));
    if (house->inTransaction())
        return fail(error, QStringLiteral("数据正在保存，请稍后再备份。"));
    return CopyDatabaseFrom(house->handle(), targetFile, error);
}

bool CopyDatabaseFileTo(const QString &sourceFile, const QString &targetFile, QString *error)
{
    const QFileInfo info(sourceFile);
    if (!info.isFile())
        return fail(error, QStringLiteral("数据库文件不存在：%1").arg(sourceFile));
    sqlite3 *source = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &source,
                                   SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString why =
            DbErrorText(rc, QString::fromUtf8(source ? sqlite3_errmsg(source) : sqlite3_errstr(rc)));
        sqlite3_close(source);
        return fail(error, QStringLiteral("备份数据库失败：%1").arg(why));
    }
    sqlite3_busy_timeout(source, 5000);
    const bool ok = CopyDatabaseFrom(source, targetFile, error);
    sqlite3_close(source);
    return ok;
}
