// riridivu - piece-rate and hourly wage program
#include "testutil.h"


#include <common/clock.h>
#include <common/convert.h>
#include <common/keyboardwatch.h>
#include <common/xlswriter.h>
#include <data/backup.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <data/workstate.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTest>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Modal handlers registered and not yet run.
int s_expectedModals = 0;

/// Fails the test on a modal dialog that waits in its event loop with no handler expected.
class ModalWatch : public QObject
{
public:
    // Runs on the application's own timer every 150 ms for as long as the application exists.
    explicit ModalWatch(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(TickMs);
        connect(&m_timer, &QTimer::timeout, this, &ModalWatch::tick);
        m_timer.start();
    }

private:
    static constexpr int TickMs = 150;

    void tick()
    {
        // Modal widgets need a QApplication. Under a bare core application the watch stops for
        // good.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            m_timer.stop();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        // Only a dialog's own event loop (or another loop the test waits in) can hang; a
        // dialog the test shows and drives from the test function itself is its business.
        const bool waiting = QThread::currentThread()->loopLevel() > 0 && modal
            && modal->isVisible() && !qobject_cast<QProgressDialog *>(modal)
            && s_expectedModals == 0;
        if (!waiting) {
            m_suspect = nullptr;
            return;
        }
        // Seen at two ticks in a row: it is waiting, not on its way out.
        if (m_suspect != modal) {
            m_suspect = modal;
            return;
        }
        m_suspect = nullptr;
        const QString text = describe(modal);
        // qFail records the failure. The dialog is then rejected or closed so that its event loop
        // returns and the test can continue.
        QTest::qFail(qPrintable(QStringLiteral("a dialog nobody expected: ") + text), __FILE__,
                     __LINE__);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    // Class name and window title, then the message box's text or, for other dialogs, the text of
    // every visible non-empty label, joined by " | ".
    static QString describe(QWidget *modal)
    {
        QStringList parts{QString::fromLatin1(modal->metaObject()->className()),
                          modal->windowTitle()};
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            parts.append(box->text());
        } else {
            for (QLabel *label : modal->findChildren<QLabel *>()) {
                if (label->isVisible() && !label->text().isEmpty())
                    parts.append(label->text());
            }
        }
        return parts.join(QStringLiteral(" | "));
    }

    QTimer m_timer;
    // A QPointer becomes null if the dialog is deleted, so a later dialog at the same address is
    // not taken for the earlier one.
    QPointer<QWidget> m_suspect;
};

void startModalWatch()
{
    // Parented to the application object, so it is deleted along with it.
    new ModalWatch(QCoreApplication::instance());
}

} // namespace

// Qt runs this function each time the application object is constructed, so every test program
// gets the watch without calling it.
Q_COREAPP_STARTUP_FUNCTION(startModalWatch)

std::shared_ptr<void> ExpectModal()
{
    // The count stays raised until the last copy of the returned token is destroyed. The
    // shared_ptr's deleter runs even though the stored pointer is null.
    ++s_expectedModals;
    return std::shared_ptr<void>(nullptr, [](void *) { --s_expectedModals; });
}

namespace {

// The tests run in the locale the program sets for Qt at start-up, over a system locale of C,
// and with its watch over the keyboard as dialogs open and close.
void useProgramLocale()
{
    // Runs when the application is constructed, before any test, as the program's own start-up
    // does.
    SetChineseDefaultLocale();
    InstallKeyboardWatch();
}
Q_COREAPP_STARTUP_FUNCTION(useProgramLocale)

} // namespace

TestProgram::TestProgram(bool connect)
{
    // The program folder is set before DatabasePath() is first called below.
    SetProgramFolder(m_dir.path());
    ResetWorkState();
    QString error;
    // A failure here aborts the whole test program through qFatal, since no test can run without
    // the database.
    if (!CreateDatabase(DatabasePath(), &error))
        qFatal("cannot create the test database: %s", qPrintable(error));
    m_global = std::make_unique<TGlobal>(m_dir.filePath(QStringLiteral("riridivu.ini")));
    // The settings object is registered as the global instance while it lives in m_global.
    TGlobal::setInstance(m_global.get());
    m_house = std::make_unique<Tdbhouse>();
    // With connect false, the database is created but left unopened for the test to connect
    // itself.
    if (connect && !m_house->connectTo(DatabasePath(), &error))
        qFatal("cannot open the test database: %s", qPrintable(error));
}

TestProgram::~TestProgram()
{
    // Teardown runs in reverse order. The global instance is unregistered before its object is
    // destroyed, so no pointer to a deleted object stays registered.
    m_house.reset();
    TGlobal::setInstance(nullptr);
    m_global.reset();
    SetProgramFolder(QString());
    ResetWorkState();
    // A null QDateTime is passed to the test clock setter.
    SetClockForTest(QDateTime());
}

QString TestProgram::databasePath() const
{
    return DatabasePath();
}

void TestProgram::exec(const QString &sql)
{
    // Runs on the fixture's own connection. Any failure aborts with the statement and the driver's
    // error.
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("fixture statement failed: %s: %s", qPrintable(sql),
               qPrintable(q.lastError().text()));
}

QVariant TestProgram::scalar(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("fixture query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    // An invalid QVariant when the query returns no row.
    return q.next() ? q.value(0) : QVariant();
}

QStringList TestProgram::rows(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("fixture query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QStringList out;
    // Each row becomes its cells joined by commas. A NULL cell becomes an empty string, so a row
    // of 1, NULL, x reads "1,,x".
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells.append(q.value(i).toString());
        out.append(cells.join(QLatin1Char(',')));
    }
    return out;
}

OtherCopy::OtherCopy(const QString &databasePath)
    : m_name(QStringLiteral("otherCopy"))
{
    // A second connection to the same file under its own name, standing for another copy of the
    // program using the database.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(databasePath);
    // Waits up to 5 seconds for the fixture's locks instead of failing at once with a busy error.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        qFatal("other copy: %s", qPrintable(db.lastError().text()));
}

OtherCopy::~OtherCopy()
{
    // database(name, false) does not open the connection. It is closed before removal so the name
    // can be reused.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

void OtherCopy::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql))
        qFatal("other copy: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QVariant OtherCopy::scalar(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql))
        qFatal("other copy: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.next() ? q.value(0) : QVariant();
}

void OtherCopy::restoreFrom(const QString &copyPath)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    // The Qt driver exposes the underlying sqlite3 pointer inside a QVariant. Its type name is
    // checked before the pointer is taken out.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        qFatal("other copy: no SQLite handle");
    sqlite3 *target = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(copyPath.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        qFatal("other copy: cannot open %s", qPrintable(copyPath));
    // sqlite3_backup replaces the whole target database with the copy. Stepping with −1 copies
    // every page in one call.
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    const int stepped = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    const int finished = backup ? sqlite3_backup_finish(backup) : SQLITE_ERROR;
    // The source is closed whether or not the copy worked. The error comes from the target
    // connection.
    sqlite3_close(source);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        qFatal("other copy: restore failed: %s", sqlite3_errmsg(target));
}

void WhenModal(const std::function<void(QDialog *)> &body)
{
    // The token keeps ModalWatch quiet until this lambda, which holds it, is destroyed after
    // running. At that point the next event-loop turn has opened the dialog.
    QTimer::singleShot(0, [body, expected = ExpectModal()] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        body(dialog);
    });
}

QPushButton *button(QWidget *parent, const char *caption)
{
    // Matches the caption exactly, mnemonic ampersands included. qFatal aborts when no button
    // matches.
    for (QPushButton *b : parent->findChildren<QPushButton *>()) {
        if (b->text() == QString::fromUtf8(caption))
            return b;
    }
    qFatal("no button %s", caption);
    return nullptr;
}

QString PdfText(const QString &pdf)
{
    QProcess p;
    // Returns an empty string when pdftotext is not found, fails or runs past 30 seconds.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void addDamagedWorkbookRows()
{
    // Data rows for a data-driven test, one workbook file per row.
    QTest::addColumn<QString>("file");
    const QString folder = QStringLiteral(RIRI_SOURCE_DIR "/tests/fixtures/bad-xls/");
    QTest::newRow("crashes the parser") << folder + QStringLiteral("crash.xls");
    QTest::newRow("allocates without bound") << folder + QStringLiteral("memory.xls");
    QTest::newRow("2,147,483,647 rows") << folder + QStringLiteral("rows.xls");
}

bool isDamagedWorkbookMessage(const QString &text, const QString &path)
{
    // Either message counts. Each must be followed by the full path.
    return text == QStringLiteral("文件已损坏或无法读取：") + path
        || text == QStringLiteral("不是有效的Excel(.xls)文件：") + path;
}

void WriteTestSheet(const QString &path, const QList<QVariantList> &rows)
{
    QString error;
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, &error);
    if (!xls)
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(error));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            // Doubles become numbers and other valid values become labels, integers included. An
            // invalid QVariant leaves its cell empty. For example, {"a", 1.5, QVariant()} writes a
            // label, a number and nothing.
            const QVariant &v = rows[r][c];
            if (v.typeId() == QMetaType::Double)
                XlsWriteNumber(*xls, r, c, v.toDouble());
            else if (v.isValid())
                XlsWriteLabel(*xls, r, c, v.toString());
        }
    }
    if (!XlsClose(*xls, &error))
        qFatal("cannot close %s: %s", qPrintable(path), qPrintable(error));
}

void SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("RIRI_SCREENSHOT_DIR");
    // Does nothing unless RIRI_SCREENSHOT_DIR is set. A failed save is ignored.
    if (folder.isEmpty() || !widget)
        return;
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QList<qint64> ListedIds(SharedQuery &q)
{
    QList<qint64> ids;
    // A closed query gives an empty list.
    if (!q.isOpen())
        return ids;
    // Everything is fetched first, so the count covers every row and not just those loaded so far.
    q.fetchAll();
    for (int r = 0; r < q.fetchedCount(); ++r)
        ids.append(q.valueAt(r, QStringLiteral("iid")).toLongLong());
    return ids;
}

void ProcessPendingEvents()
{
    // A handled event may post another (a layout request posts the parent's); a few rounds
    // settle what the window set in motion.
    for (int round = 0; round < 4; ++round) {
        // Four rounds at most. Events still being posted after that are left for later.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

SpillingWriter::SpillingWriter(const QString &path, int rows)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // The helper's output and error are read separately. Its first line signals the spill.
    m_process->start(QStringLiteral(RIRI_SPILLWRITER), {path, QString::number(rows)});
    // Its first line comes once the file is half-written.
    while (!m_process->canReadLine() && m_process->state() != QProcess::NotRunning
           && m_process->waitForReadyRead(30000)) {
    }
    // Any other first line, including none, means the file never reached the half-written state.
    m_spilled = m_process->readLine().trimmed() == "spilled";
    // On failure, finish() collects the helper's exit status and error output into m_error.
    if (!m_spilled)
        finish();
}

SpillingWriter::~SpillingWriter()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

bool SpillingWriter::finish()
{
    // Up to 30 seconds for the commit. A helper that is still running after that is killed.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(30000))
        m_process->kill();
    const QByteArray line = m_process->readLine().trimmed();
    // The 11-character prefix is dropped. The rest is the helper's monotonic clock in nanoseconds,
    // placed on this process's steady clock.
    if (line.startsWith("committing "))
        m_committing = std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(line.mid(11).toLongLong()));
    // Only a normal exit with code 0 after the "committing" line counts as a commit.
    const bool committed = m_process->exitStatus() == QProcess::NormalExit
        && m_process->exitCode() == 0 && line.startsWith("committing ");
    // The first failure's message is kept. A later call does not overwrite it.
    if (!committed && m_error.isEmpty()) {
        m_error = QStringLiteral("the writer failed: %1 %2")
                      .arg(m_process->errorString(),
                           QString::fromLocal8Bit(m_process->readAllStandardError()));
    }
    return committed;
}

KilledExport::KilledExport(const QString &kind, const QString &path)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(RIRI_KILLEDEXPORT), {kind, path});
    while (!m_process->canReadLine() && m_process->state() != QProcess::NotRunning
           && m_process->waitForReadyRead(30000)) {
    }
    // The helper prints "writing" once its export has begun. Anything else ends it at once with
    // the reason kept in m_error.
    m_writing = m_process->readLine().trimmed() == "writing";
    if (!m_writing) {
        m_error = QStringLiteral("the export did not begin: %1 %2")
                      .arg(m_process->errorString(),
                           QString::fromLocal8Bit(m_process->readAllStandardError()));
        kill();
    }
}

KilledExport::~KilledExport()
{
    kill();
}

void KilledExport::kill()
{
    // Kills and waits only for a running process, so calling this twice, as the destructor does
    // after a failed start, is harmless.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

namespace {
SyncRecorder *s_syncRecorder = nullptr;
} // namespace

SyncRecorder::SyncRecorder(const QString &watched)
    : m_watched(watched)
{
    // Only one recorder can be active. The sync functions below report to whichever was created
    // last.
    s_syncRecorder = this;
}

SyncRecorder::~SyncRecorder()
{
    s_syncRecorder = nullptr;
}

void SyncRecorder::record(int fd)
{
    char path[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    // readlink does not add a terminator. A failure gives −1, which leaves the recorded path
    // empty.
    const ssize_t n = readlink(link.constData(), path, sizeof path);
    QByteArray watched;
    // The watched file's contents are captured at each sync, showing what was on disk at that
    // moment.
    if (!m_watched.isEmpty()) {
        QFile f(m_watched);
        if (f.open(QIODevice::ReadOnly))
            watched = f.readAll();
    }
    m_syncs.append({QFile::decodeName(QByteArray(path, n > 0 ? int(n) : 0)), watched});
}

// Stand in for the C library's in every test program, and do what they do.
extern "C" int fsync(int fd)
{
    if (s_syncRecorder)
        s_syncRecorder->record(fd);
    // Calls the system call directly. Calling fsync here would call this function again.
    return int(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    if (s_syncRecorder)
        s_syncRecorder->record(fd);
    return int(syscall(SYS_fdatasync, fd));
}

void BreakRestoreReadBack()
{
    // The hook alters the single working copy of the restore by dropping table hfsck. Zero or
    // several working copies, or a failed open or drop, abort the program.
    SetRestoreCheckedHook([] {
        const QDir dat = QFileInfo(DatabasePath()).dir();
        const QStringList work = dat.entryList({QStringLiteral("*.restore.*.part")}, QDir::Files);
        sqlite3 *db = nullptr;
        if (work.size() != 1
            || sqlite3_open(QFile::encodeName(dat.filePath(work.first())).constData(), &db)
                != SQLITE_OK
            || sqlite3_exec(db, "drop table hfsck", nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("the restore's working copy cannot be changed: %s",
                   qPrintable(work.join(QLatin1Char(' '))));
        sqlite3_close(db);
    });
}

bool AgeFile(const QString &path)
{
    // Access and modification times are both set one hour back. AT_SYMLINK_NOFOLLOW changes a
    // symbolic link itself, not its target.
    const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW)
        == 0;
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Succeeds only if every byte was written and flushed. A partial write returns false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_before = quint64(limit.rlim_cur);
    m_set = true;
    // Only the soft limit changes. The hard limit is kept, so the destructor can raise the soft
    // limit back.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    // If the constructor could not read the limit, nothing was changed and nothing is restored.
    if (!m_set || getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    limit.rlim_cur = rlim_t(m_before);
    setrlimit(RLIMIT_FSIZE, &limit);
}
