// riridivu - piece-rate and hourly wage program
// The backup window with its folder choosers and wait box, initialisation, the support window.

#include "../testutil.h"

#include <app/csh.h>
#include <app/ts.h>
#include <app/xtbf.h>
#include <app/zxbz.h>
#include <common/filedialogs.h>
#include <common/folderdialog.h>
#include <common/messages.h>
#include <data/backup.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/tglobal.h>
#include <data/workstate.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

// Hashes the whole file so that a test can show the live database was left byte for byte
// unchanged. A file that cannot be opened gives an empty array, so two unreadable files compare
// equal.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
        ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
        : QByteArray();
}

// Counts a table's rows through the test program's scalar query. The name is pasted into the SQL
// text, so only the fixed table names used in this file are passed.
int count(const char *table)
{
    return TestProgram::scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
        .toInt();
}

} // namespace

// init() gives each test a fresh program folder, message responder and wait box, and cleanup()
// drops them again, so no database row, hook or shown message carries over from one test or data
// row to the next.
class TestXtbf : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buildLaysOutTheBackupFolder();
    void restoreOnlyForAdmin();
    void backupFolders_data();
    void backupFolders();
    void restore_data();
    void restore();
    void automaticBackupFolder();
    void initialisation();
    void initialisationFailure();
    void supportWindow();

private:
    std::unique_ptr<TFormxtbf> openWindow(const QString &operatorCode);
    // Owns the program folder and database the tested windows work on; it is released last in
    // cleanup().
    std::unique_ptr<TestProgram> m_program;
    // Records every message box shown and gives the answer set by answer(), so a test can check
    // texts, default buttons and counts.
    std::unique_ptr<MessageResponder> m_messages;
    // The wait box; each test that runs a backup, restore or initialisation expects it hidden
    // again afterwards, also after a refusal.
    std::unique_ptr<Ttsfm> m_wait;
};

void TestXtbf::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_wait = std::make_unique<Ttsfm>();
    // Every test starts with the one employee 001, so a ryk count of 1 means the data as first set
    // up.
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh,ygxm) values('001','张三')"));
}

void TestXtbf::cleanup()
{
    // The dialog hooks are global and capture a finished test's locals by reference, so they are
    // cleared before the next test could call them.
    SetFolderHookForTest({});
    SetOpenFileNameHookForTest({});
    // Released in the reverse of the order init() created them.
    m_wait.reset();
    m_messages.reset();
    m_program.reset();
}

std::unique_ptr<TFormxtbf> TestXtbf::openWindow(const QString &operatorCode)
{
    // The operator is set before the window is built, because restoreOnlyForAdmin shows the
    // restore controls differ by operator when the window opens.
    CurrentOperator = operatorCode;
    auto w = std::make_unique<TFormxtbf>();
    w->show();
    // The tests check isVisible() and click children, which needs a window that is really shown; a
    // null return would only crash every caller, so the run stops here instead.
    if (!QTest::qWaitForWindowExposed(w.get()))
        qFatal("window not shown");
    return w;
}

void TestXtbf::restoreOnlyForAdmin()
{
    // With the automatic backup path emptied, opening the window fills both the field and the
    // stored setting with the program folder's backup folder.
    m_program->global().strautopath.clear();
    auto w = openWindow(QStringLiteral("zs"));
    QVERIFY(!child(w.get(), "spb2")->isVisible());
    QVERIFY(!child(w.get(), "rb3")->isVisible());
    QVERIFY(!child(w.get(), "Edit2")->isVisible());
    QCOMPARE(child<QLineEdit>(w.get(), "Edit213")->text(), ProgramPath(QStringLiteral("backup")));
    QCOMPARE(m_program->global().strautopath, ProgramPath(QStringLiteral("backup")));
    // The handler checks the right again: nothing is asked, nothing restored.
    child<QRadioButton>(w.get(), "rb3")->setChecked(true);
    // Even with a source named and the restore choice checked, a clerk who is not an administrator
    // gets no question at all.
    child<QLineEdit>(w.get(), "Edit2")->setText(DatabasePath());
    child<QPushButton>(w.get(), "spb2")->click();
    QVERIFY(m_messages->texts().isEmpty());
    // Assigning the new window destroys the first one; this operator gets the restore controls
    // back.
    w = openWindow(QStringLiteral("Admin"));
    QVERIFY(child(w.get(), "spb2")->isVisible());
    QVERIFY(child(w.get(), "rb3")->isVisible());
}

void TestXtbf::backupFolders_data()
{
    // Each row names a folder under the program folder and the one message the backup must end
    // with.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    QTest::newRow("good") << "copies" << "数据备份完毕";
    QTest::newRow("missing") << "none" << "路径不存在，不能备份！";
    // The data folder is refused whether it is written with a trailing slash or reached through
    // copies/.., so the spelling of the path does not get a backup into it.
    QTest::newRow("data folder") << "dat/" << "备份路径不对，不能备份！";
    QTest::newRow("data folder by dot dot") << "copies/../dat" << "备份路径不对，不能备份！";
}

void TestXtbf::backupFolders()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);
    // copies is made for every row, so copies/../dat leads through a real folder; none is never
    // created.
    QDir(m_program->folder()).mkpath(QStringLiteral("copies"));
    const QString chosen = QDir(m_program->folder()).filePath(folder);
    QString caption;
    // Stands in for the folder dialog: it keeps the caption it was asked with and answers with the
    // row's folder.
    SetFolderHookForTest([&](QWidget *, const QString &c) {
        caption = c;
        return chosen;
    });
    auto w = openWindow(QStringLiteral("admin"));
    // Hashed before the backup, which must read the live database and never change it.
    const QByteArray live = digest(DatabasePath());
    // With RadioButton2 checked, BitBtn4 asks for the folder and puts the answer in Edit1; spb1
    // then starts the backup.
    child<QRadioButton>(w.get(), "RadioButton2")->setChecked(true);
    child<QPushButton>(w.get(), "BitBtn4")->click();
    QCOMPARE(caption, QStringLiteral("确定路径"));
    QCOMPARE(child<QLineEdit>(w.get(), "Edit1")->text(), chosen);
    child<QPushButton>(w.get(), "spb1")->click();
    // Exactly one message for every row, the refusals included.
    QCOMPARE(m_messages->texts(), QStringList{message});
    QVERIFY(!m_wait->isVisible());
    QCOMPARE(digest(DatabasePath()), live);
    // Only the good row must have written BackupFileName() into the chosen folder.
    const bool good = folder == QLatin1String("copies");
    if (good)
        QVERIFY(QFile::exists(QDir(chosen).filePath(BackupFileName())));
    QCOMPARE(w->isVisible(), !good); // a good backup closes the window
}

void TestXtbf::restore_data()
{
    // source picks the file to restore from, answer is the reply to the confirmation, and message
    // is the text the last message must contain, empty when nothing follows the question.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    // Rows in ryk afterwards: the backup holds one employee and the live file two, so 1 means the
    // backup's data came in and 2 means the live file stayed as it was.
    QTest::addColumn<int>("employees");
    QTest::newRow("good") << "backup" << int(IdYes) << "数据已经恢复!" << 1;
    QTest::newRow("left in WAL mode by another tool") << "wal.db" << int(IdYes) << "数据已经恢复!"
                                                      << 1;
    // The question's default button is No, checked below, so Enter declines and no second message
    // appears.
    QTest::newRow("Enter on the question") << "backup" << int(MessageResponder::PressEnter) << ""
                                           << 2;
    // The live file has the backup's data; the clerk is told so, and to start again.
    QTest::newRow("read back fails") << "unread" << int(IdYes)
                                     << "备份的数据已写入数据库，但恢复后无法读回检查！" << 1;
    // none.db is never created.
    QTest::newRow("missing") << "none.db" << int(IdYes) << "以前备份的路径或文件找不到,不能恢复！" << 2;
    QTest::newRow("live file") << "live" << int(IdYes)
                               << "是正在使用的数据库，不能用它恢复！" << 2;
    // text.db holds four bytes of plain text, not a database.
    QTest::newRow("text file") << "text.db" << int(IdYes) << "不是本系统可用的备份数据库" << 2;
    // The copy would carry the encoding into the live file, which the connection then could
    // not read.
    QTest::newRow("UTF-16 database") << "utf16.db" << int(IdYes) << "文字编码是UTF-16le" << 2;
}

void TestXtbf::restore()
{
    QFETCH(QString, source);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(int, employees);
    const QString copies = QDir(m_program->folder()).filePath(QStringLiteral("copies"));
    QDir().mkpath(copies);
    // The backup is taken while there is one employee; the second one added next exists only in
    // the live file.
    QCOMPARE(BackupDatabase(copies), BackupOutcome::Done);
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh) values('002')"));
    // Most rows restore from a file of their own name in copies; backup and unread use the real
    // backup, live the database itself, and the last three files are built below.
    QString path = QDir(copies).filePath(source);
    if (source == QLatin1String("backup") || source == QLatin1String("unread"))
        path = QDir(copies).filePath(BackupFileName());
    else if (source == QLatin1String("live"))
        path = DatabasePath();
    else if (source == QLatin1String("text.db")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text");
    } else if (source == QLatin1String("utf16.db")) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        const QByteArray sql = "PRAGMA encoding='UTF-16le';" + SchemaScript().toUtf8();
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else if (source == QLatin1String("wal.db")) {
        // A copy of the backup switched to WAL mode; the mode is stored in the file and outlasts
        // the connection closed here, so the restore meets it.
        QVERIFY(QFile::copy(QDir(copies).filePath(BackupFileName()), path));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    // Answers only an open-file dialog whose filter offers *.db; any other gets an empty name, as
    // if cancelled.
    SetOpenFileNameHookForTest([&](QWidget *, const QString &filter) {
        return filter.contains(QLatin1String("*.db")) ? path : QString();
    });
    auto w = openWindow(QStringLiteral("admin"));
    // Clicked before any source is chosen, the restore only asks for one; the list is cleared so
    // the counts below start at the question.
    child<QPushButton>(w.get(), "spb2")->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("请您先选择需恢复的源数据路径！")});
    m_messages->clear();
    child<QRadioButton>(w.get(), "rb3")->setChecked(true);
    child<QPushButton>(w.get(), "BitBtn5")->click();
    QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(), path);
    // Hashed after the window opened and before the restore, so a declined or refused restore must
    // leave exactly these bytes.
    const QByteArray live = digest(DatabasePath());
    m_messages->answer(answer);
    if (source == QLatin1String("unread"))
        BreakRestoreReadBack();
    child<QPushButton>(w.get(), "spb2")->click();
    // Cleared right after the click for every row, so no row's setting reaches the next.
    SetRestoreCheckedHook({});
    QVERIFY(m_messages->texts().first().startsWith(QStringLiteral("您确定要恢复数据吗?")));
    QCOMPARE(m_messages->shown().first().defaultButton, int(IdNo));
    // One message when the clerk declines, two when the restore is attempted.
    QCOMPARE(m_messages->count(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty())
        QVERIFY2(m_messages->lastText().contains(message), qPrintable(m_messages->lastText()));
    // Every line the clerk reads is Chinese: no sentence of SQLite's own.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]+\\s+[A-Za-z]+"));
    // The pattern needs two Latin words with blanks between them, so a single token such as
    // UTF-16le in a Chinese sentence passes while an untranslated SQLite sentence fails.
    for (const QString &line : m_messages->lastText().split(QLatin1Char('\n')))
        QVERIFY2(!english.match(line).hasMatch(), qPrintable(m_messages->lastText()));
    QCOMPARE(count("ryk"), employees);
    // Nothing restored must mean the live file is unchanged byte for byte, not merely holding the
    // same row count.
    if (employees == 2)
        QCOMPARE(digest(DatabasePath()), live);
    QVERIFY(!m_wait->isVisible());
    if (employees == 1) {
        // Backups go on working after the restore.
        QVERIFY(QDir().mkpath(ProgramPath(QStringLiteral("backup"))));
        // A new window after the restore backs up to the program folder's backup folder with spb1.
        w = openWindow(QStringLiteral("admin"));
        m_messages->clear();
        child<QPushButton>(w.get(), "spb1")->click();
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据备份完毕")});
    }
}

// The first 备份 of a fresh install goes to the program folder's backup/, which the build lays
// out beside dat/ and report/.
void TestXtbf::buildLaysOutTheBackupFolder()
{
    // Looks for the built program in bin beside the test's own folder; without it the test is
    // skipped, so only a full build checks the folders.
    const QDir program(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    if (!program.exists(QStringLiteral("riridivu")))
        QSKIP("the program is not built");
    for (const char *folder : {"dat", "report", "backup"})
        QVERIFY2(program.exists(QLatin1String(folder)), folder);
}

void TestXtbf::automaticBackupFolder()
{
    // A stored path is shown in Edit213 as it stands when the window opens.
    m_program->global().strautopath = QStringLiteral("/old");
    const QString chosen = QDir(m_program->folder()).filePath(QStringLiteral("auto"));
    QString caption;
    SetFolderHookForTest([&](QWidget *, const QString &c) {
        caption = c;
        return chosen;
    });
    auto w = openWindow(QStringLiteral("admin"));
    QCOMPARE(child<QLineEdit>(w.get(), "Edit213")->text(), QStringLiteral("/old"));
    // BitBtn151 stores the chosen folder at once, before the window is left.
    child<QPushButton>(w.get(), "BitBtn151")->click();
    QCOMPARE(caption, QStringLiteral("自动备份路径选择"));
    QCOMPARE(m_program->global().strautopath, chosen);
    // Leaving with an emptied field keeps the folder; a typed one is taken.
    child<QLineEdit>(w.get(), "Edit213")->clear();
    // Leaving by spSkinButton3 with the field emptied keeps the folder chosen above.
    child<QPushButton>(w.get(), "spSkinButton3")->click();
    QCOMPARE(m_program->global().strautopath, chosen);
    w = openWindow(QStringLiteral("admin"));
    child<QLineEdit>(w.get(), "Edit213")->setText(QStringLiteral("/typed"));
    // Closing the window takes the typed folder just as the button does.
    w->close();
    QCOMPARE(m_program->global().strautopath, QStringLiteral("/typed"));
}

void TestXtbf::initialisation()
{
    // sgkgx and x_hhb get one row each: initialisation must empty the first and keep the second.
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh) values('A')"));
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('A')"));
    TFormcsh w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Enter takes the question's default, No, so nothing is deleted.
    m_messages->answer(MessageResponder::PressEnter);
    child<QPushButton>(&w, "BitBtn1")->click();
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(count("ryk"), 1);
    // With Yes, ryk and sgkgx are emptied, x_hhb keeps its row, the progress bar is back at 0 and
    // the window stays open.
    m_messages->answer(IdYes);
    child<QPushButton>(&w, "BitBtn1")->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("系统初始化完毕!"));
    QCOMPARE(count("ryk"), 0);
    QCOMPARE(count("sgkgx"), 0);
    QCOMPARE(count("x_hhb"), 1);
    QCOMPARE(child<QProgressBar>(&w, "pg1")->value(), 0);
    QVERIFY(w.isVisible());
}

void TestXtbf::initialisationFailure()
{
    TestProgram::exec(QStringLiteral("insert into jjgzbak(ygbh) values('001')"));
    // The trigger makes any delete from sgkgx abort, so initialisation fails part way.
    TestProgram::exec(QStringLiteral("create trigger refuse before delete on sgkgx "
                                     "begin select raise(abort, 'refused'); end"));
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh) values('A')"));
    TFormcsh w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    m_messages->answer(IdYes);
    child<QPushButton>(&w, "BitBtn1")->click();
    QCOMPARE(m_messages->shown().last().kind, QStringLiteral("error"));
    // The clerk gets an error box with the database error code; none of the counted tables loses a
    // row, and the progress bar is back at 0.
    QVERIFY(m_messages->lastText().contains(QStringLiteral("数据库操作出错（错误码1811）")));
    QCOMPARE(count("ryk"), 1);
    QCOMPARE(count("jjgzbak"), 1);
    QCOMPARE(child<QProgressBar>(&w, "pg1")->value(), 0);
}

void TestXtbf::supportWindow()
{
    TFormzxbz w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("在线技术支持"));
    // The label shows the program name as ProgramName() gives it, and the 返回 button closes the
    // window.
    QCOMPARE(child<QLabel>(&w, "Label1")->text(), TFormzxbz::ProgramName());
    button(&w, "返回")->click();
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestXtbf)
#include "tst_xtbf.moc"
