// riridivu - piece-rate and hourly wage program
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QDialog;
class QProcess;
class SharedQuery;
class Tdbhouse;
class TGlobal;

/// A program folder of its own for one test: a fresh prepared database, a settings object and a
/// connected data module. Restores the program folder, working state and clock when it ends.
class TestProgram
{
public:
    explicit TestProgram(bool connect = true);
    ~TestProgram();
    QString folder() const { return m_dir.path(); }
    QString databasePath() const;
    Tdbhouse &house() { return *m_house; }
    TGlobal &global() { return *m_global; }
    /// Runs one statement directly (fixtures); fails the test on error.
    static void exec(const QString &sql);
    /// The first column of the first row of a query, or an invalid QVariant.
    static QVariant scalar(const QString &sql);
    /// Every row of a query, its columns as text joined with ",".
    static QStringList rows(const QString &sql);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TGlobal> m_global;
    std::unique_ptr<Tdbhouse> m_house;
};

/// Another copy of the program on the same database file: a connection of its own, for the
/// changes another office computer makes while a list is open here.
class OtherCopy
{
public:
    explicit OtherCopy(const QString &databasePath);
    ~OtherCopy();
    OtherCopy(const OtherCopy &) = delete;
    OtherCopy &operator=(const OtherCopy &) = delete;
    /// Runs one statement in its own transaction; fails the test program on error.
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    /// Restores the database from a copy of it through this copy's connection, as the program
    /// does: the copy's bytes, its id counters with them, under the database's own lock.
    void restoreFrom(const QString &copyPath);

private:
    QString m_name;
};

/// The child of that objectName; a missing child stops the test program.
template <class T = QWidget>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// A modal dialog that nobody expected fails the test at once, naming its text, and is closed,
// so the test does not hang in it: when a dialog has waited for input in its event loop for a
// moment while no handler expected it. A handler is expected from the moment it is registered
// until it has run: WhenModal and whenModal register theirs; a test that answers a dialog with
// its own timer keeps an ExpectModal() token in the timer's function.

/// Marks modal dialogs as expected for as long as the token lives.
std::shared_ptr<void> ExpectModal();

/// Runs body on the modal dialog once it is shown (call it before the click that opens it).
void WhenModal(const std::function<void(QDialog *)> &body);

/// Runs body on the modal dialog of type T once it is shown (call it before the click that
/// opens it); seen, when given, tells whether one was. A dialog the body leaves open is
/// closed, so a failing test never hangs.
template <class T>
void whenModal(bool *seen, const std::function<void(T *)> &body)
{
    QTimer::singleShot(0, [seen, body, expected = ExpectModal()] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<T *>(modal.data())) {
            if (seen)
                *seen = true;
            body(dialog);
        }
        if (modal && modal->isVisible())
            modal->close();
    });
}

template <class T>
void whenModal(const std::function<void(T *)> &body)
{
    whenModal<T>(nullptr, body);
}

/// Writes an .xls sheet for an import test: a QString cell becomes a label, a double a number,
/// an invalid QVariant stays absent; a sheet that cannot be written stops the test program.
void WriteTestSheet(const QString &path, const QList<QVariantList> &rows);

/// The push button with that caption; a missing button stops the test program.
QPushButton *button(QWidget *parent, const char *caption);

/// The text of a printed PDF as pdftotext lays it out, one printed line a line ("" when the
/// file cannot be read).
QString PdfText(const QString &pdf);

/// Data rows of the damaged workbooks an import must survive, in the column "file" (full paths).
void addDamagedWorkbookRows();
/// Whether text is the message for the damaged workbook at path: the parsing library may notice
/// the damage itself or be stopped by the reader's limits.
bool isDamagedWorkbookMessage(const QString &text, const QString &path);

/// Pictures of windows for a look by eye: when RIRI_SCREENSHOT_DIR names a folder, saves
/// widget there as name + ".png"; without it, does nothing.
void SaveScreenshot(QWidget *widget, const QString &name);

/// The iids of the rows an open list holds, in its order, every row read (none when closed).
QList<qint64> ListedIds(SharedQuery &q);

/// Delivers every event already waiting, and those it posts in turn (layout requests, a modal
/// watcher whose dialog never came), so a test asserts on a settled state without a fixed wait.
void ProcessPendingEvents();

/// Another program's large transaction on the database file at path, inserting rows into
/// x_hhb, whose pages spill into the file before it commits: a process of its own, so the two
/// programs meet only through the file's locks as two office computers would. The constructor
/// returns once the file is half-written; the commit follows half a second later.
class SpillingWriter
{
public:
    SpillingWriter(const QString &path, int rows);
    ~SpillingWriter();
    SpillingWriter(const SpillingWriter &) = delete;
    SpillingWriter &operator=(const SpillingWriter &) = delete;
    /// Whether the file is half-written now; error() says what stopped the writer.
    bool spilled() const { return m_spilled; }
    /// Waits for the writer to end; whether it committed.
    bool finish();
    /// When the writer began its commit, on the steady clock every process shares.
    std::chrono::steady_clock::time_point committing() const { return m_committing; }
    QString error() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_process;
    bool m_spilled = false;
    std::chrono::steady_clock::time_point m_committing;
    QString m_error;
};

/// An export that a process of its own begins and the test then kills, with its temporaries
/// half-written (tests/killedexport.cpp): "xls", a worksheet; "bmp", report pages as images.
class KilledExport
{
public:
    KilledExport(const QString &kind, const QString &path);
    ~KilledExport();
    KilledExport(const KilledExport &) = delete;
    KilledExport &operator=(const KilledExport &) = delete;
    /// Whether the export is under way; error() says what stopped it.
    bool writing() const { return m_writing; }
    QString error() const { return m_error; }
    /// Kills it (SIGKILL) and waits until it is gone.
    void kill();

private:
    std::unique_ptr<QProcess> m_process;
    bool m_writing = false;
    QString m_error;
};

/// Records every sync (fsync, fdatasync) the program asks for while it lives: the path of what
/// was synced and the bytes a watched file held at that moment.
class SyncRecorder
{
public:
    struct Sync
    {
        QString path;
        QByteArray watched;
    };
    explicit SyncRecorder(const QString &watched = QString());
    ~SyncRecorder();
    SyncRecorder(const SyncRecorder &) = delete;
    SyncRecorder &operator=(const SyncRecorder &) = delete;
    QList<Sync> syncs() const { return m_syncs; }
    void record(int fd);

private:
    QString m_watched;
    QList<Sync> m_syncs;
};

/// Makes the next restore's read-back fail once its copy is in the live file: when the working
/// copy has passed its checks, one of the tables the read-back looks for goes from it. The
/// caller clears it with SetRestoreCheckedHook({}).
void BreakRestoreReadBack();

/// Sets the access and modification times of path (a link itself, not what it names) an hour
/// back: a file that has lain there a while.
bool AgeFile(const QString &path);

/// The bytes of the file at path; empty when it cannot be read.
QByteArray FileBytes(const QString &path);
/// Makes or replaces the file at path with bytes; whether all of them were written.
bool WriteFileBytes(const QString &path, const QByteArray &bytes);

/// While it lives, no file this process writes grows beyond bytes: a write past it fails as on
/// a full disk (EFBIG, the signal ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_before = 0;
    bool m_set = false;
};
