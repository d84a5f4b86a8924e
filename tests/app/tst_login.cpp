// riridivu - piece-rate and hourly wage program
// The login dialog: refusals, counted failures, the stored password hash and menu rights.

#include "../testutil.h"

#include <app/login.h>
#include <app/main.h>
#include <common/clock.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/password.h>
#include <data/tglobal.h>
#include <data/workstate.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

// TestLogin drives a Tloginfm dialog parented to a fresh TFormmain. It fills the two edits and
// clicks the login button, then reads back the messages, the failure count, CurrentOperator, the
// remembered code and which menu items the rights enabled.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void factoryDefaultHint();
    void dialogIsAsLargeAsItsContents();
    void adminLogsInWithStoredCode();
    void refusalsAndCountedFailures_data();
    void refusalsAndCountedFailures();
    void thirdFailureEndsLogin();
    void failedAttemptAppliesNoRights();
    void operatorGetsExactlyItsGrants_data();
    void operatorGetsExactlyItsGrants();
    void enterChain();
    void codesWithBlanks_data();
    void codesWithBlanks();

private:
    void addOperator(const QString &code, const QString &password, const QStringList &grants);
    void attempt(const QString &code, const QString &password);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<TFormmain> m_main;
    std::unique_ptr<Tloginfm> m_login;
    std::unique_ptr<MessageResponder> m_messages;
};

// Windows standing in for the ones later built, so that rights can enable their items.
static const QStringList FakeWindows = {QStringLiteral("TFormgzsc"), QStringLiteral("TFormhhgl"),
                                        QStringLiteral("TFormgzkk")};

void TestLogin::init()
{
    // The program comes first, because the main window and dialog built below work on its database
    // and settings.
    m_program = std::make_unique<TestProgram>();
    // Registering a creator for each fake class makes those windows count as existing, so a
    // granted right can enable their menu items. The registry is reached through a static call, so
    // cleanup must remove these entries again.
    for (const QString &c : FakeWindows)
        TFormmain::registerWorkWindow({c, OpenKind::Window, true,
                                       [](QWidget *p) { return new QWidget(p); }});
    // The fixed clock makes the date panel read exactly 2024-03-05 once someone logs in.
    SetClockForTest(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    m_main = std::make_unique<TFormmain>();
    m_messages = std::make_unique<MessageResponder>();
    m_login = std::make_unique<Tloginfm>(m_main.get());
    // Shown at once so that isVisible() tells whether a login attempt closed the dialog.
    m_login->show();
}

void TestLogin::cleanup()
{
    // Teardown runs in the reverse order of init: the dialog goes before the main window it points
    // at, and the program goes last.
    m_login.reset();
    m_messages.reset();
    m_main.reset();
    for (const QString &c : FakeWindows)
        TFormmain::workWindows().remove(c);
    m_program.reset();
}

// The code goes into both dm and loginuser, and userid takes its first three characters ("clerk"
// gives "cle", " bob" gives " bo"). Only HashPassword's result is stored, never the digits
// themselves. Each grant becomes one yhqxb row that names a menu item by its object name.
void TestLogin::addOperator(const QString &code, const QString &password,
                            const QStringList &grants)
{
    QSqlQuery q(dbhouse().database());
    q.prepare(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values(?,?,?,?)"));
    q.addBindValue(code);
    q.addBindValue(code);
    q.addBindValue(HashPassword(password));
    q.addBindValue(code.left(3));
    QVERIFY(q.exec());
    for (const QString &g : grants) {
        q.prepare(QStringLiteral("insert into yhqxb(loginuser,funcename) values(?,?)"));
        q.addBindValue(code);
        q.addBindValue(g);
        QVERIFY(q.exec());
    }
}

// Edit1 takes the code and Edit2 the password, and spSkinButton3 is the login button. click() runs
// the handler before returning, so callers can check its results on the next line.
void TestLogin::attempt(const QString &code, const QString &password)
{
    m_login->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(code);
    m_login->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(password);
    m_login->findChild<QPushButton *>(QStringLiteral("spSkinButton3"))->click();
}

void TestLogin::factoryDefaultHint()
{
    // While admin still has the stock password, the hint label is shown, mentions admin, and the
    // code field is prefilled with "admin".
    auto *lts = m_login->findChild<QLabel *>(QStringLiteral("lts"));
    QVERIFY(lts->isVisible());
    QVERIFY(lts->text().contains(QStringLiteral("admin")));
    QCOMPARE(m_login->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
             QStringLiteral("admin"));

    // Once admin's stored hash changes, the hint disappears. The check needs a dialog built after
    // the update, so the test creates a second one.
    TestProgram::exec(QStringLiteral("update userk set pd='%1' where dm='admin'")
                          .arg(HashPassword(QStringLiteral("2468"))));
    Tloginfm again(m_main.get());
    again.show();
    QVERIFY(!again.findChild<QLabel *>(QStringLiteral("lts"))->isVisible());
}

void TestLogin::dialogIsAsLargeAsItsContents()
{
    // With the hint and without it (a changed password): the buttons are the dialog's last
    // row, with no strip below them, and the title bar has room for the caption.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The caption needs its bold width plus 150 pixels. For example, a title 200 pixels wide
    // requires a dialog at least 350 wide.
    const int captionNeeds
        = QFontMetrics(bold).horizontalAdvance(m_login->windowTitle()) + 150;
    for (const bool hint : {true, false}) {
        // The second pass gives admin another hash so that the hint row is hidden, and measures
        // the dialog without it.
        if (!hint)
            TestProgram::exec(QStringLiteral("update userk set pd='%1' where dm='admin'")
                                  .arg(HashPassword(QStringLiteral("2468"))));
        Tloginfm dialog(m_main.get());
        dialog.show();
        // The test waits for exposure and flushes pending events so the layout has settled the
        // final size before anything is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ProcessPendingEvents();
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lts"))->isVisible(), hint);
        const auto *quit = dialog.findChild<QPushButton *>(QStringLiteral("spSkinButton1"));
        // QRect::bottom() is one less than top plus height, hence the -1. For example, a dialog
        // 300 high whose button ends at row 289 leaves a strip of 10 pixels, which must not exceed
        // the layout's bottom margin.
        const int below = dialog.height() - quit->geometry().bottom() - 1;
        QVERIFY2(below <= dialog.layout()->contentsMargins().bottom(),
                 qPrintable(QStringLiteral("%1 pixels below the buttons").arg(below)));
        QVERIFY2(dialog.width() >= captionNeeds, qPrintable(QString::number(dialog.width())));
    }
}

void TestLogin::adminLogsInWithStoredCode()
{
    // Rights are applied only at login, so this item starts disabled.
    QVERIFY(!m_main->menuItem(QStringLiteral("s_gzbb"))->isEnabled());
    // The code is typed in capitals and still matches the stored "admin". The password "1" is the
    // one the hint test treats as the stock one.
    attempt(QStringLiteral("ADMIN"), QStringLiteral("1"));
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(m_login->loggedIn());
    QVERIFY(!m_login->isVisible());
    // The code as stored, not as typed, is the operator.
    QCOMPARE(CurrentOperator, QStringLiteral("admin"));
    // Panel 1 shows the stored code, and panel 3 shows the date from the fixed clock.
    QCOMPARE(m_main->statusPanels()->panelText(1), QStringLiteral("admin"));
    QCOMPARE(m_main->statusPanels()->panelText(3), QStringLiteral("2024-03-05"));
    // The remembered code keeps the text as typed, unlike CurrentOperator.
    QCOMPARE(m_program->global().strjczy, QStringLiteral("ADMIN"));
    QVERIFY(m_main->menuItem(QStringLiteral("s_gzbb"))->isEnabled());
    QVERIFY(m_main->menuItem(QStringLiteral("N2"))->isEnabled());
    QVERIFY(m_main->menuItem(QStringLiteral("s_czy"))->isEnabled());
    // An item whose window does not exist yet stays disabled whatever the rights.
    if (!TFormmain::workWindows().value(QStringLiteral("TFormccjegl")).create)
        QVERIFY(!m_main->menuItem(QStringLiteral("N15"))->isEnabled());
}

// Each row is a single attempt, with the one message it must raise and the failure count expected
// afterwards. The first six rows fail the input checks (empty or blank fields, or a password with
// a sign, blank or letter), and these are never counted. Only the last three rows reach the stored
// operators, and each counts as one failure.
void TestLogin::refusalsAndCountedFailures_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("counted");
    QTest::newRow("empty code") << "" << "1" << "请输和用户名和密码" << 0;
    QTest::newRow("blank code") << "   " << "1" << "请输和用户名和密码" << 0;
    QTest::newRow("empty password") << "admin" << "" << "请输和用户名和密码" << 0;
    QTest::newRow("letters") << "admin" << "abc" << "密码必须为数字值！" << 0;
    QTest::newRow("sign") << "admin" << "-1" << "密码必须为数字值！" << 0;
    QTest::newRow("blank") << "admin" << " 1" << "密码必须为数字值！" << 0;
    QTest::newRow("unknown code") << "nobody" << "1" << "用户或密码输入不对！" << 1;
    QTest::newRow("wrong password") << "admin" << "2" << "口令错误!,请核对后重新输入！" << 1;
    // The "zero" operator was stored with "0123", so typing "123" fails. Passwords are compared as
    // typed text, not as numbers.
    QTest::newRow("leading zero differs") << "zero" << "123" << "口令错误!,请核对后重新输入！" << 1;
}

void TestLogin::refusalsAndCountedFailures()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(int, counted);
    // The "zero" operator is added for every row. Only the leading-zero row uses it; the other
    // rows are unaffected by its presence.
    addOperator(QStringLiteral("zero"), QStringLiteral("0123"), {});
    attempt(code, password);
    // Each refusal raises exactly one message and no follow-up.
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_login->failures(), counted);
    QVERIFY(!m_login->loggedIn());
    QVERIFY(m_login->isVisible());
    QVERIFY(CurrentOperator.isEmpty());
    // The non-digit refusal must also carry this particular caption.
    if (message == QStringLiteral("密码必须为数字值！"))
        QCOMPARE(m_messages->shown().first().caption, QStringLiteral("提示"));
}

void TestLogin::thirdFailureEndsLogin()
{
    // The letters fail the digit check, so five of these still leave the failure count at zero.
    for (int i = 0; i < 5; ++i)
        attempt(QStringLiteral("admin"), QStringLiteral("x")); // never counted
    QVERIFY(m_login->isVisible());
    // These three lookups fail as unknown, wrong password and unknown again. The dialog survives
    // the first two and closes after the third, without logging anyone in.
    attempt(QStringLiteral("nobody"), QStringLiteral("1"));
    attempt(QStringLiteral("admin"), QStringLiteral("9"));
    QVERIFY(m_login->isVisible());
    attempt(QStringLiteral("nobody2"), QStringLiteral("1"));
    QVERIFY(!m_login->isVisible());
    QVERIFY(!m_login->loggedIn());
    QCOMPARE(m_login->failures(), 3);
    // The code typed last is offered next time.
    QCOMPARE(m_program->global().strjczy, QStringLiteral("nobody2"));
    // Reading the settings file afresh proves that the last typed code was written to disk, not
    // only kept in memory.
    TGlobal reread(m_program->global().path());
    QCOMPARE(reread.strjczy, QStringLiteral("nobody2"));
}

void TestLogin::failedAttemptAppliesNoRights()
{
    // clerk is granted s_gzbb and norow has no grant rows at all, which separates "no rights" from
    // "wrong password".
    addOperator(QStringLiteral("clerk"), QStringLiteral("55"), {QStringLiteral("s_gzbb")});
    addOperator(QStringLiteral("norow"), QStringLiteral("66"), {});
    // The password is off by one, so nobody logs in and clerk's grant must not be applied.
    attempt(QStringLiteral("clerk"), QStringLiteral("54"));
    QVERIFY(CurrentOperator.isEmpty());
    QVERIFY(!m_main->menuItem(QStringLiteral("s_gzbb"))->isEnabled());
    // An operator without rows gets nothing, never "every right".
    attempt(QStringLiteral("norow"), QStringLiteral("66"));
    QVERIFY(m_login->loggedIn());
    QCOMPARE(CurrentOperator, QStringLiteral("norow"));
    for (const char *item : {"s_gzbb", "N2", "s_gzkk"})
        QVERIFY2(!m_main->menuItem(QString::fromLatin1(item))->isEnabled(), item);
    // Top-level items are never disabled.
    for (QAction *top : m_main->topLevelItems())
        QVERIFY(top->isEnabled());
}

// Each row lists the granted names and the items among s_gzbb, N2 and s_gzkk that must end up
// enabled. A grant naming the top-level m_ggsz enables none of them. "S_GZBB" fails because grant
// names are matched with their case, even though the operator code is not.
void TestLogin::operatorGetsExactlyItsGrants_data()
{
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("one item") << QStringList{"s_gzbb"} << QStringList{"s_gzbb"};
    QTest::newRow("two items") << QStringList{"N2", "s_gzkk"} << QStringList{"N2", "s_gzkk"};
    QTest::newRow("top-level only") << QStringList{"m_ggsz"} << QStringList{};
    QTest::newRow("name case matters") << QStringList{"S_GZBB"} << QStringList{};
}

void TestLogin::operatorGetsExactlyItsGrants()
{
    QFETCH(QStringList, grants);
    QFETCH(QStringList, enabled);
    addOperator(QStringLiteral("clerk"), QStringLiteral("55"), grants);
    // The code is typed as "Clerk" against the stored "clerk", which still logs in.
    attempt(QStringLiteral("Clerk"), QStringLiteral("55"));
    QVERIFY(m_login->loggedIn());
    for (const QString &item : {QStringLiteral("s_gzbb"), QStringLiteral("N2"),
                                QStringLiteral("s_gzkk")})
        QCOMPARE(m_main->menuItem(item)->isEnabled(), enabled.contains(item));
    // The navigation button tests its menu item.
    m_main->findChild<QPushButton *>(QStringLiteral("spSkinButton6"))->click();
    // TFormgzsc is registered as a fake, so a granted click opens it. Without the grant, the click
    // raises only the no-rights message.
    if (enabled.contains(QStringLiteral("s_gzbb")))
        QVERIFY(m_main->openInstance(QStringLiteral("TFormgzsc")));
    else
        QCOMPARE(m_messages->lastText(), QStringLiteral("您没有使用本功能的权限，请和管理员联系"));
}

void TestLogin::enterChain()
{
    auto *edit1 = m_login->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *edit2 = m_login->findChild<QLineEdit *>(QStringLiteral("Edit2"));
    // Key clicks reach the focus widget only in an active window, so the test waits for activation
    // first.
    m_login->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_login.get()));
    edit1->setFocus();
    QTest::keyClick(edit1, Qt::Key_Return);
    // Return in the code field moves the focus to the password field. QTRY lets the focus change
    // arrive through the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), edit2);
    // A click with an empty password raises a message, but Enter in the empty field raises
    // nothing.
    QTest::keyClick(edit2, Qt::Key_Enter); // empty password: nothing happens
    QVERIFY(m_messages->texts().isEmpty());
    QTest::keyClicks(edit2, QStringLiteral("1"));
    // Once a digit is typed, Enter logs admin in just as the button does.
    QTest::keyClick(edit2, Qt::Key_Enter);
    QVERIFY(m_login->loggedIn());
}

// The stored codes are " bob", " admin" (password 7), " ls" and "ls " beside the plain admin
// (password 1). An exact stored match decides " admin", and "  admin" reaches the plain admin, so
// 7 fails there. "bob" and " BOB " find " bob" because blanks and case are ignored. "ls" fits two
// padded codes, so it is refused.
void TestLogin::codesWithBlanks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("operatorCode"); // empty: refused
    QTest::newRow("typed with blanks") << "  admin" << "1" << "admin";
    QTest::newRow("typed with blanks, other password") << "  admin" << "7" << "";
    QTest::newRow("padded code by its trimmed text") << "bob" << "5" << " bob";
    QTest::newRow("padded code, other case and blanks") << " BOB " << "5" << " bob";
    QTest::newRow("padded admin by its own text") << " admin" << "7" << " admin";
    QTest::newRow("two padded codes for one text") << "ls" << "3" << "";
}

void TestLogin::codesWithBlanks()
{
    // An old database may hold codes stored with blanks: " bob" alone, " admin" beside the
    // administrator, "ls " beside " ls". Only the admin row is ever the administrator.
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, operatorCode);
    addOperator(QStringLiteral(" bob"), QStringLiteral("5"), {QStringLiteral("s_gzbb")});
    addOperator(QStringLiteral(" admin"), QStringLiteral("7"), {QStringLiteral("N2")});
    addOperator(QStringLiteral(" ls"), QStringLiteral("3"), {});
    addOperator(QStringLiteral("ls "), QStringLiteral("3"), {});
    attempt(code, password);
    // A refused row leaves CurrentOperator empty, and that empty value is also what the row
    // expects.
    QCOMPARE(m_login->loggedIn(), !operatorCode.isEmpty());
    QCOMPARE(CurrentOperator, operatorCode);
    if (operatorCode.isEmpty())
        return;
    // Only the plain admin counts as administrator and gets s_gzkk and s_czy. " bob" gets only its
    // granted s_gzbb. " admin" gets just N2, which these three checks do not include.
    const bool admin = operatorCode == QStringLiteral("admin");
    QCOMPARE(m_main->menuItem(QStringLiteral("s_gzkk"))->isEnabled(), admin);
    QCOMPARE(m_main->menuItem(QStringLiteral("s_czy"))->isEnabled(), admin);
    QCOMPARE(m_main->menuItem(QStringLiteral("s_gzbb"))->isEnabled(),
             admin || operatorCode == QStringLiteral(" bob"));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
