// riridivu - piece-rate and hourly wage program
#include "dbcopy.h"

#include "dberror.h"
#include "dbhouse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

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

void setMmapSize(sqlite3 *db, qint64 size)
{
    const QByteArray sql = "PRAGMA mmap_size=" + QByteArray::number(size);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

void removeFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

bool CopyDatabaseFrom(sqlite3 *source, const QString &targetFile, QString *error)
{
    if (!source)
        return fail(error, QStringLiteral("数据库未连接，无法备份。"));
    const QFileInfo target(targetFile);
    if (!target.absoluteDir().exists())
        return fail(error, QStringLiteral("备份文件夹不存在：%1").arg(target.absolutePath()));

    // A unique name beside the target, so two programs copying at the same time never write
    // into one file; SQLite takes the empty file for an empty database.
    QString temp;
    {
        QTemporaryFile file(target.absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
        file.setAutoRemove(false);
        if (!file.open())
            return fail(error, QStringLiteral("无法在%1写入备份文件：%2")
                                   .arg(target.absolutePath(), file.errorString()));
        temp = file.fileName();
    }

    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &dest,
                             SQLITE_OPEN_READWRITE, gatherVfs());
    QString why;
    qint64 expectedBytes = 0;
    if (rc == SQLITE_OK) {
        // The file is renamed into place only when complete, so it needs no journal of its own.
        // A small page cache keeps the pages on their way to the file in the processor's cache.
        sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=32",
                     nullptr, nullptr, nullptr);
        // Reading the source through a memory map spares a read call per page: the copy then
        // keeps close to a plain file copy. The connection gets its own setting back after.
        const qint64 mapped = pragmaValue(source, "PRAGMA mmap_size");
        if (mapped >= 0)
            setMmapSize(source, qint64(1) << 40);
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
        if (mapped >= 0)
            setMmapSize(source, mapped);
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            why = DbErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        else
            expectedBytes =
                pragmaValue(dest, "PRAGMA page_count") * pragmaValue(dest, "PRAGMA page_size");
    } else {
        why = DbErrorText(rc, QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc)));
    }
    if (dest && sqlite3_close(dest) != SQLITE_OK && why.isEmpty())
        why = QString::fromUtf8(sqlite3_errmsg(dest));
    // Every page must have reached the file: a write that failed late (a full disk) leaves it
    // short, and a short copy must never replace a good one.
    if (why.isEmpty() && (expectedBytes <= 0 || QFileInfo(temp).size() != expectedBytes))
        why = DbErrorText(SQLITE_IOERR, QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR)));
    if (!why.isEmpty()) {
        removeFile(temp);
        return fail(error, QStringLiteral("备份数据库失败：%1").arg(why));
    }
    // rename() replaces an existing target in one step: the folder holds either the old copy
    // or the new one, never a part of one.
    if (std::rename(QFile::encodeName(temp).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        removeFile(temp);
        return fail(error, QStringLiteral("无法写入备份文件：%1").arg(target.absoluteFilePath()));
    }
    return true;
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
