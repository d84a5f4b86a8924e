// riridivu - piece-rate and hourly wage program
// The main window: menu, first showing, the opening rule, F1 and the exit copy.

#include "../testutil.h"

#include <app/login.h>
#include <app/main.h>
#include <common/clock.h>
#include <common/desktop.h>
#include <common/messages.h>
#include <data/backup.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/tglobal.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

/// A work window whose close check can refuse, as an entry window with an unsaved sheet does.
class FakeWorkWindow : public QWidget
{
public:
    // This flag is shared by every fake window. While it is set, closeEvent ignores the event, so
    // the window stays open and the caller trying to close it sees a refusal. Both init and
    // cleanup reset it so that a failed test leaves no refusing windows behind.
    static inline bool refuse = false;
    // The construction count lets a test tell a reused window from a freshly created one.
    static inline int created = 0;
    explicit FakeWorkWindow(QWidget *parent)
        : QWidget(parent)
    {
        ++created;
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
    }
};

WorkWindowEntry fake(const QString &className, OpenKind kind = OpenKind::Window,
                     bool closeOthers = true)
{
    // A Dialog entry creates a plain QDialog, and every other kind creates a FakeWorkWindow.
    // closeOthers is passed through unchanged.
    if (kind == OpenKind::Dialog)
        return {className, kind, closeOthers, [](QWidget *p) { return new QDialog(p); }};
    return {className, kind, closeOthers, [](QWidget *p) { return new FakeWorkWindow(p); }};
}

// These are the classes init registers, so that cleanup can remove them from the static registry.
const QStringList Fakes = {"TFormgzsc", "TFormgzkk", "TFormygclhz", "TFormdrgz"};

// The style names a database copy holds, read through a connection of its own.
QStringList styleNamesIn(const QString &file)
{
    // The inner block destroys the query and database handle before removeDatabase runs; otherwise
    // the named connection would still be in use. The read-only open leaves the copy unchanged. If
    // the open or the query fails, the result is an empty list.
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("select hh from x_hhb order by iid")))
            while (q.next())
                names << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    return names;
}

} // namespace

// TestMain drives TFormmain with fake work windows and a clock fixed at 2009-03-05 14:07. That is
// why every exit copy made during a test is named 2009030514kvrdemo.db.
class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuAndNavigation_data();
    void menuAndNavigation();
    void lockedBeforeLogin();
    void firstShowingSetsBackupFolderAndStartsLogin();
    void settingsWriteFailureStillStartsLogin();
    void missingDatabaseIsDataError();
    void openingRuleReopensAndRespectsRefusal();
    void dialogItemLeavesWindowsOpen();
    void summaryButtonsTestNoItem();
    void f1OpensHelpFolder();
    void exitCopyNamedByHour_data();
    void exitCopyNamedByHour();
    void exitCopyFailsSilently();
    void exitCopiesKeepTheNewestThirty();
    void relativeExitFolderIsUnderTheProgramFolder();
    void onlyOwnStaleFilesGo_data();
    void onlyOwnStaleFilesGo();
    void refusingWindowKeepsProgramRunning();
    void entryWindowKeptOpensNothing_data();
    void entryWindowKeptOpensNothing();
    void loginClosedWithoutLoggingInEndsProgram();
    void firstStartShowsTheUpgrade();

private:
    void showMain();
    void loginAs(const QString &code, const QString &password);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<TFormmain> m_main;
    std::unique_ptr<MessageResponder> m_messages;
};

void TestMain::init()
{
    m_program = std::make_unique<TestProgram>(false);
    FakeWorkWindow::refuse = false;
    FakeWorkWindow::created = 0;
    TFormmain::registerWorkWindow(fake(QStringLiteral("TFormgzsc")));
    TFormmain::registerWorkWindow(fake(QStringLiteral("TFormgzkk")));
    TFormmain::registerWorkWindow(fake(QStringLiteral("TFormygclhz")));
    // The dialog fake is registered with closeOthers set to false, so opening it leaves other
    // windows in place.
    TFormmain::registerWorkWindow(fake(QStringLiteral("TFormdrgz"), OpenKind::Dialog, false));
    SetClockForTest(QDateTime(QDate(2009, 3, 5), QTime(14, 7)));
    m_messages = std::make_unique<MessageResponder>();
    m_main = std::make_unique<TFormmain>();
}

void TestMain::cleanup()
{
    FakeWorkWindow::refuse = false;
    m_main.reset();
    m_messages.reset();
    for (const QString &c : Fakes)
        TFormmain::workWindows().remove(c);
    // This clears the desktop hook f1OpensHelpFolder installs, so later tests call no leftover
    // lambda.
    SetDesktopHookForTest({});
    m_program.reset();
}

void TestMain::showMain()
{
    // Showing the window starts the one-second login timer. Stopping it keeps the login dialog
    // from popping up in the middle of a test.
    m_main->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_main->loginTimer()->stop();
}

void TestMain::loginAs(const QString &code, const QString &password)
{
    // A separate dialog is used to log in. It is destroyed on return, but the rights it applied
    // stay on the main window.
    Tloginfm login(m_main.get());
    login.show();
    login.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(code);
    login.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(password);
    login.BitBtn1Click();
    QVERIFY(login.loggedIn());
}

void TestMain::menuAndNavigation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Each pair is a menu item's object name and the caption it must show.
    const char *items[][2] = {
        {"m_jcsjgl", "基础数据管理"}, {"s_zggx", "基础工序设置(可以不设置)"},
        {"N2", "型号/名称/货号设置"}, {"s_sgkgx", "型号/名称工序设置"}, {"s_rysz", "员工管理"},
        {"N15", "员工超产奖算法"}, {"s_dysj", "从Excel导入基础数据"},
        {"N12", "导入计件工资数据"}, {"m_jjgzlr", "工资录入"},
        {"s_zgjjlr", "计件工资录入1(工序录入)"}, {"N21", "计件工资录入2"},
        {"N5", "销售人员工资录入"}, {"N6", "行政人员工资录入"}, {"N8", "计时工资录入"},
        {"N14", "员工考勤录入"}, {"m_kkgl", "加班/扣款管理"}, {"s_gzkk", "工资扣款录入"},
        {"s_jblr", "加班工资录入"}, {"m_ggsz", "工资报表"}, {"s_gzbb", "生成工资报表"},
        {"m_czygl", "操作员管理"}, {"s_czy", "编辑操作员"}, {"s_czysqgl", "操作员授权管理"},
        {"m_xtwh", "系统维护"}, {"s_sjbf", "数据备份和恢复"}, {"s_csh", "系统初始化"},
        {"About", "在线帮助"}, {"N9", "软件操作帮助"}, {"N4", "在线帮助"},
        {"ifmessageboxhandlembiconquestionormbyesnoidyesthen1", "退出"},
    };
    for (const auto &i : items)
        QTest::newRow(i[0]) << QString::fromLatin1(i[0]) << QString::fromUtf8(i[1]);
}

void TestMain::menuAndNavigation()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QAction *item = m_main->menuItem(name);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("riridivu"));
    // Every row also checks the fixed parts of the window: the title, the seven top-level menus,
    // and all fifteen navigation buttons.
    QCOMPARE(m_main->topLevelItems().size(), 7);
    for (const char *b : {"spSkinButton15", "spSkinButton11", "spSkinButton13", "spSkinButton1",
                          "spSkinButton5", "spSkinButton6", "spSkinButton4", "spSkinButton7",
                          "spSkinButton8", "spSkinButton3", "spSkinButton2", "spSkinButton10",
                          "spSkinButton9", "spSkinButton12", "spSkinButton14"})
        QVERIFY2(m_main->navButton(QString::fromLatin1(b)), b);
}

void TestMain::lockedBeforeLogin()
{
    // A window registered without the code that makes it stays disabled for the administrator
    // too.
    const WorkWindowEntry built = TFormmain::workWindows().value(QStringLiteral("TFormmthzcx"));
    // The entry is re-registered without a creator. The guard puts the saved entry back even if a
    // check below fails, so later tests see the built window.
    TFormmain::registerWorkWindow({QStringLiteral("TFormmthzcx"), OpenKind::Dialog, true, {}});
    const auto restore = qScopeGuard([built] { TFormmain::registerWorkWindow(built); });
    showMain();
    // Even built windows stay closed to an operator who has not logged in.
    QVERIFY(!m_main->menuItem(QStringLiteral("s_gzbb"))->isEnabled());
    QVERIFY(!m_main->navButton(QStringLiteral("spSkinButton6"))->isEnabled());
    QVERIFY(!m_main->menuItem(QStringLiteral("N9"))->isVisible());
    // The opening is refused with the no-rights message, and no window is created.
    QVERIFY(!m_main->openWorkWindow(QStringLiteral("TFormgzsc"), QStringLiteral("s_gzbb")));
    QCOMPARE(m_messages->lastText(), QStringLiteral("您没有使用本功能的权限，请和管理员联系"));
    QVERIFY(!m_main->openInstance(QStringLiteral("TFormgzsc")));
    loginAs(QStringLiteral("admin"), QStringLiteral("1"));
    QVERIFY(m_main->menuItem(QStringLiteral("s_gzbb"))->isEnabled());
    QVERIFY(m_main->navButton(QStringLiteral("spSkinButton6"))->isEnabled());
    QVERIFY(m_main->menuItem(QStringLiteral("N14"))->isEnabled());
    // After the admin logs in, the items above are enabled but spSkinButton14 stays disabled.
    QVERIFY(!m_main->navButton(QStringLiteral("spSkinButton14"))->isEnabled());
}

void TestMain::firstShowingSetsBackupFolderAndStartsLogin()
{
    // No backup folder is set yet; the first showing fills it in.
    QVERIFY(m_program->global().strautopath.isEmpty());
    m_main->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QVERIFY(m_main->loginTimer()->isActive());
    QCOMPARE(m_main->loginTimer()->interval(), 1000);
    m_main->loginTimer()->stop();
    // The folder becomes "backup" under the program folder. Reading the settings file again shows
    // that the value was saved, not only set in memory.
    const QString expected = QDir(m_program->folder()).filePath(QStringLiteral("backup"));
    QCOMPARE(m_program->global().strautopath, expected);
    TGlobal reread(m_program->global().path());
    QCOMPARE(reread.strautopath, expected);
    QVERIFY(dbhouse().isConnected());
}

void TestMain::settingsWriteFailureStillStartsLogin()
{
    // A folder in place of the settings file: every write fails.
    QVERIFY(QDir().mkpath(m_program->global().path()));
    showMain();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("无法写入文件：%1\n这是一个文件夹")
                 .arg(QDir::toNativeSeparators(m_program->global().path())));
    QVERIFY(!m_main->databaseFailed());
}

void TestMain::missingDatabaseIsDataError()
{
    // With the database file gone, the showing reports "data error", starts no login timer and
    // creates no empty database. Closing then makes no exit copy, so no backup folder appears.
    QVERIFY(QFile::remove(DatabasePath()));
    m_main->showMaximized();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("data error")});
    QVERIFY(m_main->databaseFailed());
    QVERIFY(!m_main->loginTimer()->isActive());
    QVERIFY(!QFile::exists(DatabasePath())); // nothing was created
    m_main->close();
    QVERIFY(!QDir(m_program->folder()).exists(QStringLiteral("backup")));
}

void TestMain::openingRuleReopensAndRespectsRefusal()
{
    showMain();
    loginAs(QStringLiteral("admin"), QStringLiteral("1"));
    m_main->menuItem(QStringLiteral("s_gzbb"))->trigger();
    // QPointer becomes null when the window is deleted, which lets the test see that the first
    // instance is gone.
    QPointer<QWidget> first = m_main->openInstance(QStringLiteral("TFormgzsc"));
    QVERIFY(first);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);

    // Choosing the open window's item closes it and opens a fresh one.
    m_main->menuItem(QStringLiteral("s_gzbb"))->trigger();
    QWidget *second = m_main->openInstance(QStringLiteral("TFormgzsc"));
    QVERIFY(second);
    QCOMPARE(FakeWorkWindow::created, 2);
    // The old window may be deleted only through the event loop, so the test waits for the pointer
    // to clear.
    QTRY_VERIFY(!first);

    // A window that refuses to close cancels the opening of another.
    FakeWorkWindow::refuse = true;
    // TFormgzsc refuses to close, so TFormgzkk is not opened. The refusing window stays the same
    // instance, and the creation count stays at two.
    m_main->menuItem(QStringLiteral("s_gzkk"))->trigger();
    QVERIFY(!m_main->openInstance(QStringLiteral("TFormgzkk")));
    QCOMPARE(m_main->openInstance(QStringLiteral("TFormgzsc")), second);
    QCOMPARE(FakeWorkWindow::created, 2);
    FakeWorkWindow::refuse = false;
    // Once refusals stop, the navigation button opens TFormgzkk and closes TFormgzsc.
    m_main->navButton(QStringLiteral("spSkinButton5"))->click();
    QVERIFY(m_main->openInstance(QStringLiteral("TFormgzkk")));
    QVERIFY(!m_main->openInstance(QStringLiteral("TFormgzsc")));
}

void TestMain::dialogItemLeavesWindowsOpen()
{
    showMain();
    loginAs(QStringLiteral("admin"), QStringLiteral("1"));
    m_main->menuItem(QStringLiteral("s_gzbb"))->trigger();
    bool sawDialog = false;
    // N12 opens a modal dialog, and trigger() does not return until it closes. The zero timer
    // therefore runs inside the modal loop, checks that the active modal widget is the registered
    // TFormdrgz instance, and rejects it.
    QTimer::singleShot(0, this, [&, expected = ExpectModal()] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        sawDialog = dialog && m_main->openInstance(QStringLiteral("TFormdrgz")) == dialog;
        if (dialog)
            dialog->reject();
    });
    m_main->menuItem(QStringLiteral("N12"))->trigger();
    QVERIFY(sawDialog);
    // After the dialog is rejected, no instance is left, and the window opened earlier is still
    // open because the dialog entry does not close others.
    QVERIFY(!m_main->openInstance(QStringLiteral("TFormdrgz")));
    QVERIFY(m_main->openInstance(QStringLiteral("TFormgzsc")));
}

void TestMain::summaryButtonsTestNoItem()
{
    showMain();
    // Even with no rights at all, spSkinButton3 opens its summary window.
    m_main->applyGrants({}, false); // an operator with no rights at all
    m_main->navButton(QStringLiteral("spSkinButton3"))->click();
    QVERIFY(m_main->openInstance(QStringLiteral("TFormygclhz")));
    // spSkinButton6 checks s_gzbb, so it is refused with the no-rights message, and the refusal
    // closes nothing.
    m_main->navButton(QStringLiteral("spSkinButton6"))->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("您没有使用本功能的权限，请和管理员联系"));
    QVERIFY(m_main->openInstance(QStringLiteral("TFormygclhz"))); // nothing was closed
}

void TestMain::f1OpensHelpFolder()
{
    QStringList calls;
    // The hook records the kind and path of each call instead of launching anything.
    SetDesktopHookForTest([&](const QString &kind, const QString &path) {
        calls << kind + QLatin1Char(':') + path;
    });
    showMain();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QTest::keyClick(m_main.get(), Qt::Key_F1);
    // F1 makes exactly one call, naming the help folder under the program folder.
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls.first().endsWith(QDir(m_program->folder()).filePath(QStringLiteral("操作说明"))));
}

void TestMain::exitCopyNamedByHour_data()
{
    QTest::addColumn<QDateTime>("firstExit");
    QTest::addColumn<QDateTime>("secondExit");
    QTest::addColumn<QStringList>("copies");
    // The copy name is the exit's date and hour in yyyyMMddHH followed by the database's file
    // name. At 14:07 and 14:59 both exits produce 2009030514kvrdemo.db, so the second copy
    // replaces the first. At 23:59 and 00:00 they produce two different names.
    QTest::newRow("same hour")
        << QDateTime(QDate(2009, 3, 5), QTime(14, 7)) << QDateTime(QDate(2009, 3, 5), QTime(14, 59))
        << QStringList{"2009030514kvrdemo.db"};
    QTest::newRow("across midnight")
        << QDateTime(QDate(2009, 3, 5), QTime(23, 59)) << QDateTime(QDate(2009, 3, 6), QTime(0, 0))
        << QStringList{"2009030523kvrdemo.db", "2009030600kvrdemo.db"};
}

void TestMain::exitCopyNamedByHour()
{
    QFETCH(QDateTime, firstExit);
    QFETCH(QDateTime, secondExit);
    QFETCH(QStringList, copies);
    showMain();
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('first')"));
    SetClockForTest(firstExit);
    QVERIFY(m_main->close());
    // Closing makes the exit copy and drops the connection, so a second window can open the
    // database again.
    QVERIFY(!dbhouse().isConnected());

    // A second run of the program in the same folder.
    m_main = std::make_unique<TFormmain>();
    showMain();
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('second')"));
    SetClockForTest(secondExit);
    QVERIFY(m_main->close());

    const QDir backup(m_program->global().strautopath);
    QCOMPARE(backup.entryList(QDir::Files, QDir::Name), copies);
    // Each copy holds what the database held at that exit.
    const QStringList both{QStringLiteral("first"), QStringLiteral("second")};
    // The last copy holds both rows. In the same-hour case the first copy was overwritten, and in
    // the other case the earlier copy holds only the first row.
    QCOMPARE(styleNamesIn(backup.filePath(copies.last())), both);
    if (copies.size() > 1)
        QCOMPARE(styleNamesIn(backup.filePath(copies.first())), QStringList{"first"});
}

void TestMain::exitCopyFailsSilently()
{
    showMain();
    // Two parent folders are missing here. The copy fails without a message, close still succeeds,
    // and none of the missing folders gets created.
    m_program->global().strautopath = m_program->folder() + QStringLiteral("/no/parent/backup");
    QVERIFY(m_main->close());
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!QDir(m_program->folder()).exists(QStringLiteral("no")));

    // A failed copy never replaces a good one.
    const QString folder = m_program->folder() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(folder));
    // A copy is made first so there is a good file, at this hour's name, for the failed copy below
    // to leave alone.
    QVERIFY(TFormmain::AutoBackup(DatabasePath(), folder));
    const QString good = folder + QStringLiteral("/2009030514kvrdemo.db");
    const QByteArray before = [&] {
        QFile f(good);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY(!before.isEmpty());
    // A missing source makes AutoBackup return false. The good copy keeps its bytes, and no other
    // file appears beside it.
    QVERIFY(!TFormmain::AutoBackup(m_program->folder() + QStringLiteral("/missing.db"), folder));
    QFile f(good);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

void TestMain::exitCopiesKeepTheNewestThirty()
{
    const QString folder = m_program->folder() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(folder));
    auto touch = [&](const QString &name) {
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // 35 copies of earlier exits, one an hour from 2009-03-01 00:00.
    QStringList old;
    // The hours run from 2009030100 to 2009030210. With the new copy there are 36, so the six
    // oldest go and 30 remain: old.mid(6) plus 2009030514kvrdemo.db.
    for (int hour = 0; hour < 35; ++hour)
        old << QDateTime(QDate(2009, 3, 1), QTime(0, 0)).addSecs(hour * 3600)
                       .toString(QStringLiteral("yyyyMMddHH"))
                + QStringLiteral("kvrdemo.db");
    for (const QString &name : old)
        touch(name);
    // Files that are not exit copies of this database, some of them older than every copy.
    const QStringList others{"notes.txt", "kvrdemo.db", "2008010100other.db",
                             "2008013125kvrdemo.db", "2008010100kvrdemo.db.bak",
                             "x2008010100kvrdemo.db", "手工备份kvrdemo.db"};
    for (const QString &name : others)
        touch(name);

    SetClockForTest(QDateTime(QDate(2009, 3, 5), QTime(14, 7)));
    QVERIFY(TFormmain::AutoBackup(DatabasePath(), folder));
    QStringList expected = old.mid(6) + QStringList{"2009030514kvrdemo.db"} + others;
    expected.sort();
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, expected);
}

// 自动备份目录 "bak2" is the program folder's bak2, as 备份 takes it, wherever the program was
// started from.
void TestMain::relativeExitFolderIsUnderTheProgramFolder()
{
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    // The current folder is changed to an unrelated temporary one. The guard restores it even if a
    // check fails.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(started); });
    showMain();
    m_program->global().strautopath = QStringLiteral("bak2");
    QVERIFY(m_main->close());
    // The relative "bak2" is resolved against the program folder, so the copy lands there and
    // nothing is created in the current folder.
    QCOMPARE(QDir(m_program->folder()).entryList({QStringLiteral("bak2")}, QDir::Dirs),
             QStringList{QStringLiteral("bak2")});
    QCOMPARE(QDir(m_program->folder() + QStringLiteral("/bak2")).entryList(QDir::Files),
             QStringList{QStringLiteral("2009030514kvrdemo.db")});
    QVERIFY(!QDir(elsewhere.path()).exists(QStringLiteral("bak2")));
}

void TestMain::onlyOwnStaleFilesGo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("folder");
    // The name of the file the action writes in that folder, before its temporary suffix.
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("sideFiles");
    // The backup and restore actions write into their own folder. The exit action writes into the
    // exit-copy folder, under the hour's name.
    QTest::newRow("backup") << "backup" << "copies" << "kvrdemo.db" << false;
    // A copy of an earlier hour: the exit copy now is 2009030514kvrdemo.db.
    QTest::newRow("exit copy") << "exit" << "backup" << "2009030113kvrdemo.db" << false;
    // A manual backup killed in the folder of the exit copies, and the other way round.
    QTest::newRow("exit copy, a killed backup") << "exit" << "backup" << "kvrdemo.db" << false;
    QTest::newRow("backup, a killed exit copy") << "backup" << "copies" << "2009030113kvrdemo.db"
                                                << false;
    // Restore and start also remove the -journal and -wal side files that a killed copy left
    // behind.
    QTest::newRow("restore") << "restore" << "dat" << "kvrdemo.db.restore" << true;
    QTest::newRow("start") << "start" << "dat" << "kvrdemo.db.restore" << true;
}

// The clean-up of what killed copies left removes the program's own temporary files and
// nothing else, in whatever folder the clerk chose.
void TestMain::onlyOwnStaleFilesGo()
{
    QFETCH(QString, action);
    QFETCH(QString, folder);
    QFETCH(QString, own);
    QFETCH(bool, sideFiles);
    // Start-up cleans up before the files are there, the others after.
    if (action != QLatin1String("start"))
        showMain();
    const QDir dir(QDir(m_program->folder()).filePath(folder));
    QVERIFY(QDir().mkpath(dir.path()));
    const QString outside = QDir(m_program->folder()).filePath(QStringLiteral("precious.txt"));
    auto write = [&](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    };
    // An hour old: links themselves too.
    auto age = [](const QString &path) { QVERIFY(AgeFile(path)); };
    write(outside, "the clerk's own file");
    // None of these is exactly own plus a dot, a six-character suffix and ".part". Some have other
    // names, some have five- or seven-character suffixes, one has a trailing extension and one has
    // a prefix, so all of them must survive with their bytes intact.
    QStringList foreign{"工资表.202403.part", "photos.sqlite.part", "photos.sqlite.part-journal",
                        "notes.backup.part", "mythesis.draft1.part", "x.abc123.part",
                        "held.abcdef.part", own + ".running.part", own + ".abc12.part",
                        own + ".a1B2c3.part.bak", "x" + own + ".a1B2c3.part"};
    // Where no side files are expected, own's .part-journal counts as foreign and must stay.
    if (!sideFiles)
        foreign << own + ".a1B2c3.part-journal"; // no copy made here makes one
    for (const QString &name : std::as_const(foreign))
        write(dir.filePath(name), name.toUtf8());
    // Links with stale-looking names point to a file outside the folder. Both the links and that
    // file must come through unchanged.
    const QStringList links{"link.abcdef.part", own + ".l1n2k3.part"};
    for (const QString &name : links)
        QVERIFY(QFile::link(outside, dir.filePath(name)));
    QStringList gone{own + ".a1B2c3.part"};
    // The -wal file has no .part of the same suffix beside it, yet it still goes.
    if (sideFiles)
        gone << own + ".a1B2c3.part-journal" << own + ".Zz9yX8.part-wal"; // the last one alone
    for (const QString &name : std::as_const(gone))
        write(dir.filePath(name), "part");
    for (const QString &name : dir.entryList(QDir::Files | QDir::System))
        age(dir.filePath(name));
    // A killed run's goes however new; one that a running copy holds stays however old.
    write(dir.filePath(own + ".q1w2e3.part"), "part");
    gone << own + ".q1w2e3.part";
    write(dir.filePath(own + ".r4t5y6.part"), "part");
    age(dir.filePath(own + ".r4t5y6.part"));
    QFile running(dir.filePath(own + ".r4t5y6.part"));
    QVERIFY(running.open(QIODevice::ReadOnly));
    // flock with LOCK_NB returns 0 only when the lock was taken immediately, so the file really is
    // held.
    QCOMPARE(flock(running.handle(), LOCK_EX | LOCK_NB), 0);
    // Open in another program that takes no lock.
    QFile held(dir.filePath(QStringLiteral("held.abcdef.part")));
    // This file is held open without a lock, but its name is foreign anyway, so it must stay.
    QVERIFY(held.open(QIODevice::ReadOnly));

    if (action == QLatin1String("exit")) {
        m_program->global().strautopath = dir.path();
        QVERIFY(m_main->close());
    } else if (action == QLatin1String("backup")) {
        QCOMPARE(BackupDatabase(dir.path()), BackupOutcome::Done);
    } else if (action == QLatin1String("restore")) {
        const QString source = QDir(m_program->folder()).filePath(QStringLiteral("source"));
        QVERIFY(QDir().mkpath(source));
        QCOMPARE(BackupDatabase(source), BackupOutcome::Done);
        QString why;
        // The restore reads a backup made into "source", and the cleanup is checked in the dat
        // folder.
        QCOMPARE(RestoreDatabase(QDir(source).filePath(BackupFileName()), &why),
                 RestoreOutcome::Done);
    } else {
        showMain();
        QVERIFY(dbhouse().isConnected());
    }

    for (const QString &name : std::as_const(foreign)) {
        QFile f(dir.filePath(name));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(f.readAll(), name.toUtf8());
    }
    for (const QString &name : links)
        QCOMPARE(QFileInfo(dir.filePath(name)).symLinkTarget(), outside);
    QFile precious(outside);
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("the clerk's own file"));
    for (const QString &name : std::as_const(gone))
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
    QVERIFY(QFile::exists(dir.filePath(own + ".r4t5y6.part")));
}

void TestMain::entryWindowKeptOpensNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("question");
    // Each row names the button that opens an entry window, that window's class, and the question
    // it asks before closing with unsaved data.
    QTest::newRow("one style per sheet")
        << "spSkinButton9" << "TFormsglr"
        << "输入的数据还没有保存，您确定要关闭本窗体吗(建议先保存数据，再关闭窗体)？";
    QTest::newRow("one style's steps") << "spSkinButton12" << "TFormgzlr3"
                                       << "数据还没有保存，你确定要退出吗？";
}

void TestMain::entryWindowKeptOpensNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QString, question);
    showMain();
    loginAs(QStringLiteral("admin"), QStringLiteral("1"));
    m_main->navButton(button)->click();
    QPointer<QWidget> entry = m_main->openInstance(window);
    QVERIFY(entry);
    // A typed row in the buffer.
    TestProgram::exec(QStringLiteral(
        "insert into jjgz_sgk(hh,gxbh,gxdj,sl,ygbh,ygxm) values('A1','01',1,2,'001','x')"));
    // The clerk is in the sheet and clicks another entry mode's button, which takes the focus.
    auto *grid = child<QAbstractItemView>(entry, "DBGrid1");
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // The question is answered no, so the entry window refuses to close.
    m_messages->answer(IdNo);
    // A real mouse click lets the button take the focus, as a clerk's click does, before the
    // window asks its question.
    QTest::mouseClick(m_main->navButton(QStringLiteral("spSkinButton13")), Qt::LeftButton);
    QCOMPARE(m_messages->lastText(), question);
    // 否 gives the keyboard back to the sheet, not to the button.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    // Because the window stays open, TFormgzlr2 is not opened, the same instance is kept, and the
    // typed row is still in the buffer.
    QVERIFY(!m_main->openInstance(QStringLiteral("TFormgzlr2")));
    QCOMPARE(m_main->openInstance(window), entry.data());
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from jjgz_sgk where gxbh='01'"))
                 .toInt(),
             1);
    // From here on, questions are answered yes instead of no.
    m_messages->setDefaultAnswer(IdYes);
}

void TestMain::refusingWindowKeepsProgramRunning()
{
    showMain();
    loginAs(QStringLiteral("admin"), QStringLiteral("1"));
    m_main->menuItem(QStringLiteral("s_gzbb"))->trigger();
    FakeWorkWindow::refuse = true;
    // A refusing work window cancels the program's close. The window stays visible, the database
    // stays connected, and no exit copy is made.
    QVERIFY(!m_main->close());
    QVERIFY(m_main->isVisible());
    QVERIFY(dbhouse().isConnected());
    QVERIFY(!QDir(m_program->folder()).exists(QStringLiteral("backup")));
    FakeWorkWindow::refuse = false;
    // Once the refusal is lifted, the close goes ahead and writes this hour's exit copy.
    QVERIFY(m_main->close());
    QVERIFY(QDir(m_program->folder()).exists(QStringLiteral("backup/2009030514kvrdemo.db")));
}

void TestMain::loginClosedWithoutLoggingInEndsProgram()
{
    showMain();
    // The login runs modally inside Timer1Timer, so the zero timer finds the login dialog and
    // clicks its spSkinButton1 without logging in.
    QTimer::singleShot(0, this, [expected = ExpectModal()] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->findChild<QPushButton *>(QStringLiteral("spSkinButton1"))->click();
    });
    m_main->Timer1Timer();
    // Leaving the login this way hides the main window and still writes the exit copy.
    QVERIFY(!m_main->isVisible());
    QVERIFY(QDir(m_program->folder()).exists(QStringLiteral("backup/2009030514kvrdemo.db")));
}

namespace {

/// Notes each showing of the upgrade window, its text and the progress it showed.
class UpgradeWatch : public QObject
{
public:
    // texts gets the label text at each showing, and values gets the bar's value at showing plus
    // every later change.
    QStringList texts;
    QList<int> values;

protected:
    // The filter is installed on the application, so it sees the Show event of any widget named
    // Formupgrade. It returns false so the event still reaches the widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show
            && watched->objectName() == QLatin1String("Formupgrade")) {
            auto *w = static_cast<QWidget *>(watched);
            texts.append(child<QLabel>(w, "Label1")->text());
            auto *bar = child<QProgressBar>(w, "ProgressBar1");
            values.append(bar->value());
            connect(bar, &QProgressBar::valueChanged, this, [this](int v) { values.append(v); });
        }
        return false;
    }
};

} // namespace

// A database made before the stored sort keys is upgraded at its first opening: a window says
// so before the login, and the next start shows none.
void TestMain::firstStartShowsTheUpgrade()
{
    {
        // The old database is built through sqlite directly, before the window is shown, because
        // the program connects only at its first showing.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(DatabasePath()).constData(), &db), SQLITE_OK);
        // Dropping the indexes and the two sort-key columns makes the database look older. The
        // 3000 added rows give the upgrade enough work to report progress.
        const char *old = "drop index jjgzbak_nf_name; drop index jjgzbak_nf_style; "
                          "alter table jjgzbak drop column ygxmpx; "
                          "alter table jjgzbak drop column hhpx; "
                          "with recursive n(i) as (select 1 union all select i+1 from n "
                          "where i<3000) insert into jjgzbak(ygbh, ygxm, hh) "
                          "select '001', '张三', 'A'||(i%7) from n;";
        const int rc = sqlite3_exec(db, old, nullptr, nullptr, nullptr);
        // The error text is read before the handle is closed, since it cannot be read afterwards.
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(error));
    }
    UpgradeWatch watch;
    qApp->installEventFilter(&watch);
    // The filter is removed even when a check returns early, so no later test feeds a dead
    // watcher.
    const auto remove = qScopeGuard([&] { qApp->removeEventFilter(&watch); });
    showMain();
    // The upgrade window appears once and its progress only rises, ending at 1000. It is gone
    // afterwards, and every row has both sort keys filled.
    QCOMPARE(watch.texts, QStringList{QStringLiteral("正在升级数据库，请稍候…")});
    QVERIFY(!watch.values.isEmpty());
    QCOMPARE(watch.values.last(), 1000);
    QVERIFY(std::is_sorted(watch.values.cbegin(), watch.values.cend()));
    QVERIFY(!m_main->findChild<QWidget *>(QStringLiteral("Formupgrade")));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from jjgzbak where ygxmpx is null "
                                                "or hhpx is null"))
                 .toInt(),
             0);
    QVERIFY(m_main->close());
    m_main = std::make_unique<TFormmain>();
    showMain();
    // The second start finds nothing to upgrade, so the window does not appear again.
    QCOMPARE(watch.texts.size(), 1);
}

QTEST_MAIN(TestMain)
#include "tst_main.moc"
