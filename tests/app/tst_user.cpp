// riridivu - piece-rate and hourly wage program
// The operator window with its password dialogs, and the rights editor.

#include "../testutil.h"

#include <app/dialog.h>
#include <app/mmlr1fm.h>
#include <app/user.h>
#include <app/yhsqgl.h>
#include <common/dbgrid.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/operators.h>
#include <data/password.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

/// Runs body on the modal dialog once it is shown; counts the dialogs seen.
int g_modals = 0;
// The counter is raised before body runs, so a dialog still counts when a check inside body fails;
// init sets it back to zero for every test.
void whenModal(const std::function<void(QDialog *)> &body)
{
    WhenModal([body](QDialog *dialog) {
        ++g_modals;
        body(dialog);
    });
}

/// Answers the password prompt: typed into Edit1, then "确定" (or "取消" when cancel).
void answerPrompt(const QString &typed, bool cancel = false)
{
    // typed and cancel are captured by value because the handler runs later, when the dialog
    // appears, after this function has returned. Checking the title makes the test fail if some
    // other modal dialog opens in place of the prompt.
    whenModal([typed, cancel](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("对话输入框"));
        QTest::keyClicks(child<QLineEdit>(d, "Edit1"), typed);
        button(d, cancel ? "取消" : "确定")->click();
    });
}

/// Answers the password prompt with typed if one comes; prompted tells whether it came.
void answerPromptIfAsked(bool *prompted, const QString &typed)
{
    ::whenModal<TDialogfm>(prompted, std::function<void(TDialogfm *)>([typed](TDialogfm *d) {
        // typed is captured by value for the same reason as in answerPrompt; prompted stays false
        // when no TDialogfm is shown, and the tests check it after ProcessPendingEvents.
        QTest::keyClicks(child<QLineEdit>(d, "Edit1"), typed);
        button(d, "确定")->click();
    }));
}

/// Types text as a user does: keys for ASCII, an input method's commit for anything else.
void type(QWidget *widget, const QString &text)
{
    // Each character is sent on its own, so a padded code such as " zs " reaches the edit as four
    // separate inputs, the same way a user would enter it.
    for (const QChar c : text) {
        // Below 0x80, toLatin1 gives back the same character, so keyClick works; a wider character
        // such as "ａ" would come out of toLatin1 as 0 and has to arrive through an input-method
        // commit instead.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

QString userRows()
{
    // Snapshot of every operator row in rowid order, which the tests compare before and after an
    // action to prove nothing was written. In SQLite a row whose pd is null makes the whole
    // concatenation null, and group_concat then skips that row.
    return TestProgram::scalar(
               QStringLiteral("select group_concat(dm||','||loginuser||','||userid||','||pd,'|') "
                              "from (select * from userk order by rowid)"))
        .toString();
}

QString pdOf(const char *code)
{
    // Returns the stored hash, not the typed password; tests check it with VerifyPassword or
    // compare two reads to see whether a save changed it.
    return TestProgram::scalar(QStringLiteral("select pd from userk where dm='%1'")
                                   .arg(QLatin1String(code)))
        .toString();
}

void addFixtureOperator()
{
    // Adds operator zs (张三, id 002) with the hash of "55" and no rights; tests that need rights
    // insert the yhqxb rows themselves.
    TestProgram::exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values"
                                     "('zs','张三','%1','002')")
                          .arg(HashPassword(QStringLiteral("55"))));
}

} // namespace

// Each private slot is one QtTest function, and every slot ending in _data supplies the rows that
// its partner runs once each. The fields are rebuilt for every run by init and open.
class TestUser : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and before each data row, so every run starts
    // from a new program and the administrator as current operator.
    void init();
    // Resets happen in the reverse order of creation, so the window is destroyed while the program
    // and the message responder it was built against still exist.
    void cleanup();

    void addsOperatorWithPassword();
    void cancelledPromptSavesNothing_data();
    void cancelledPromptSavesNothing();
    void refusals_data();
    void refusals();
    void duplicateCodeAsksNoPassword_data();
    void duplicateCodeAsksNoPassword();
    void gridEditFollowsEditRule_data();
    void gridEditFollowsEditRule();
    void staleListLeavesOtherOperatorsAlone_data();
    void staleListLeavesOtherOperatorsAlone();
    void nonAdminEditKeepsPassword();
    void adminEditSetsPassword();
    void deleteAsksAndTakesRights();
    void passwordChange();
    void rightsEditor();
    void rightsEditorRefusals();
    void operatorCannotBecomeAdmin_data();
    void operatorCannotBecomeAdmin();
    void passwordFieldsTakeDigitsOnly();
    void passwordChangeNeedsAnOperator();

private:
    // Builds a new operator window and waits until it is exposed, so the clicks and focus checks
    // that follow reach a window that is really showing.
    void open();
    // Clicks the grid row whose dm equals code exactly, or fails the test if there is none.
    void selectRow(const QString &code);
    // One test program per run, created in init; the tests use its static exec and scalar to
    // prepare and read the tables, and its databasePath for the second connection.
    std::unique_ptr<TestProgram> m_program;
    // Records every message box text and gives the answers the tests set up with answer, so no box
    // ever waits for a user.
    std::unique_ptr<MessageResponder> m_messages;
    // Created only by open; tests of the rights editor or of the dialogs on their own leave it
    // empty.
    std::unique_ptr<Tuserfm> m_window;
};

void TestUser::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // Tests that do not set CurrentOperator act as the built-in administrator.
    CurrentOperator = QStringLiteral("admin");
    g_modals = 0;
}

void TestUser::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestUser::open()
{
    m_window = std::make_unique<Tuserfm>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestUser::selectRow(const QString &code)
{
    auto *grid = child<TDbGrid>(m_window.get(), "DBGrid1");
    SharedQuery *q = grid->query();
    // Walks the grid's query with seek until it runs past the last row; the row number found there
    // is also the model row, because both come from the same query.
    for (int row = 0; q->seek(row); ++row) {
        if (q->asString(QStringLiteral("dm")) == code) {
            const QModelIndex index = grid->model()->index(row, 0);
            // Scrolling first keeps visualRect inside the viewport, so the click lands on the cell
            // and not outside the visible part of the list.
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(index).center());
            return;
        }
    }
    QFAIL("row not found");
}

// Goes through a whole new-operator entry by keyboard. Return moves the focus from field to field,
// and Return in DBEdit3 saves, which brings up the password prompt.
void TestUser::addsOperatorWithPassword()
{
    open();
    // A freshly opened window stands on a new row in Insert mode.
    QCOMPARE(m_window->mode(), Tuserfm::Mode::Insert);
    QTest::keyClicks(child<QLineEdit>(m_window.get(), "DBEdit1"), QStringLiteral("zs"));
    QTest::keyClick(child<QLineEdit>(m_window.get(), "DBEdit1"), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zhang"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DBEdit3"));
    // Letters never reach the id; the password prompt takes digits only.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a002"));
    // Worked case: "x0123" is typed into the prompt. The x is refused with the digits message, so
    // the saved password is "0123", with its leading zero kept. The id field took "a002" as "002"
    // with no message, so exactly one message is expected.
    answerPrompt(QStringLiteral("x0123"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(g_modals, 1);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("密码为数字，且最长为7位")});
    QVERIFY(VerifyPassword(pdOf("zs"), QStringLiteral("0123")));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select userid||loginuser from userk where "
                                                "dm='zs'"))
                 .toString(),
             QStringLiteral("002Zhang"));
    // After a save the window returns to Browse mode, where the name field is read-only.
    QCOMPARE(m_window->mode(), Tuserfm::Mode::Browse);
    QVERIFY(child<QLineEdit>(m_window.get(), "DBEdit2")->isReadOnly());
}

void TestUser::cancelledPromptSavesNothing_data()
{
    // The two ways a prompt can end without a password: 取消 after typing, or 确定 on an empty answer.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("typed");
    QTest::newRow("取消") << true << QStringLiteral("12");
    QTest::newRow("empty answer") << false << QString();
}

void TestUser::cancelledPromptSavesNothing()
{
    QFETCH(bool, cancel);
    QFETCH(QString, typed);
    open();
    const QString before = userRows();
    // setText fills the fields without key events, so no Return-driven focus movement happens and
    // only 保存 starts the save.
    child<QLineEdit>(m_window.get(), "DBEdit1")->setText(QStringLiteral("zs"));
    child<QLineEdit>(m_window.get(), "DBEdit2")->setText(QStringLiteral("张三"));
    child<QLineEdit>(m_window.get(), "DBEdit3")->setText(QStringLiteral("002"));
    answerPrompt(typed, cancel);
    button(m_window.get(), "保存")->click();
    QCOMPARE(g_modals, 1);
    QCOMPARE(userRows(), before);
    QCOMPARE(child<QLineEdit>(m_window.get(), "DBEdit1")->text(), QStringLiteral("zs"));
    // The typed entries stay and the window stays in Insert mode, so the user can try the save
    // again.
    QCOMPARE(m_window->mode(), Tuserfm::Mode::Insert);
}

void TestUser::refusals_data()
{
    // One field breaks one rule in each row; the expected message shows which check refuses the
    // save. The "id taken" row expects 001 to be in use already in the fresh program's data.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << "" << "n" << "002" << "请输入用户代号!";
    QTest::newRow("no name") << "zs" << "" << "002" << "请输入用户姓名!";
    QTest::newRow("no id") << "zs" << "n" << "" << "请输入用户ID号!";
    QTest::newRow("short id") << "zs" << "n" << "02" << "输入用户ID号长度应为3位!";
    QTest::newRow("id taken") << "zs" << "n" << "001" << "用户ID不能重复！";
}

void TestUser::refusals()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, message);
    open();
    const QString before = userRows();
    child<QLineEdit>(m_window.get(), "DBEdit1")->setText(code);
    child<QLineEdit>(m_window.get(), "DBEdit2")->setText(name);
    child<QLineEdit>(m_window.get(), "DBEdit3")->setText(id);
    button(m_window.get(), "保存")->click();
    // Exactly one message is expected, so a refusal must stop the save before any other check or
    // prompt adds its own message.
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(g_modals, 0);
    QCOMPARE(userRows(), before);
}

void TestUser::duplicateCodeAsksNoPassword_data()
{
    // The codes compare without surrounding blanks and without case: "ADMIN" and " admin" both
    // meet admin, and " zs " and "ZS" both meet zs. This holds whether the window is run by the
    // administrator or by zs.
    QTest::addColumn<QString>("operatorCode"); // who works the window
    QTest::addColumn<QString>("code");         // typed for a new operator
    QTest::newRow("admin: ADMIN") << "admin" << "ADMIN";
    QTest::newRow("admin: padded zs") << "admin" << " zs ";
    QTest::newRow("zs: padded admin") << "zs" << " admin";
    QTest::newRow("zs: ZS") << "zs" << "ZS";
}

// type() is used rather than keyClicks, so blanks and capitals arrive exactly as a user would
// enter them.
void TestUser::duplicateCodeAsksNoPassword()
{
    // A code that is taken is refused before a password is asked for it.
    QFETCH(QString, operatorCode);
    QFETCH(QString, code);
    addFixtureOperator();
    // Gives zs the s_czy row, so the zs rows run as an operator who may edit the operator list.
    TestProgram::exec(QStringLiteral("insert into yhqxb values('zs','s_czy','编辑操作员')"));
    CurrentOperator = operatorCode;
    open();
    auto *dm = child<QLineEdit>(m_window.get(), "DBEdit1");
    type(dm, code);
    QTest::keyClick(dm, Qt::Key_Return);
    type(QApplication::focusWidget(), QStringLiteral("n"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("009"));
    const QString before = userRows();
    bool prompted = false;
    answerPromptIfAsked(&prompted, QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Lets a queued prompt open before prompted is checked, so "no prompt" is not just "not yet".
    ProcessPendingEvents();
    QVERIFY(!prompted);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("用户重复，请重新输入!")});
    QCOMPARE(userRows(), before);
}

void TestUser::gridEditFollowsEditRule_data()
{
    // row is the dm of the grid row that gets clicked, and field is the edit typed into. Only zs
    // editing his own name is allowed; every row touching admin is refused, even when admin does
    // it.
    QTest::addColumn<QString>("operatorCode");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys"); // typed after End; "\b" is Backspace
    QTest::addColumn<bool>("refused");
    QTest::newRow("zs: admin's name") << "zs" << "admin" << "DBEdit2" << "X" << true;
    QTest::newRow("zs: admin's id") << "zs" << "admin" << "DBEdit3" << "\b" << true;
    QTest::newRow("admin: admin's name") << "admin" << "admin" << "DBEdit2" << "X" << true;
    QTest::newRow("zs: own name") << "zs" << "zs" << "DBEdit2" << "X" << false;
}

// Worked case for the allowed row: the name shows "张三", "X" is typed after End, and the stored
// loginuser must then read "张三X".
void TestUser::gridEditFollowsEditRule()
{
    // Typing over the row the list shows changes it as 修改 would, under 修改's rule.
    QFETCH(QString, operatorCode);
    QFETCH(QString, row);
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(bool, refused);
    addFixtureOperator();
    TestProgram::exec(QStringLiteral("insert into yhqxb values('zs','s_czy','编辑操作员')"));
    CurrentOperator = operatorCode;
    open();
    selectRow(row);
    auto *edit = child<QLineEdit>(m_window.get(), field.toLatin1().constData());
    const QString shown = edit->text();
    const QString before = userRows();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_End);
    if (keys == QLatin1String("\\b"))
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, keys);
    // Enter walks on to the id and there saves; the administrator is asked for a password.
    bool prompted = false;
    // Armed before the Return presses, because the save, and any prompt it opens, comes on the
    // last Return.
    answerPromptIfAsked(&prompted, QStringLiteral("1"));
    // Return moves the focus one field at a time; this loop stops when the focus reaches DBEdit3,
    // whichever field the typing started in.
    while (QApplication::focusWidget() != child<QLineEdit>(m_window.get(), "DBEdit3"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ProcessPendingEvents();
    if (refused) {
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("超级用户不能修改！")});
        QCOMPARE(userRows(), before);
        // On refusal the edit must show the stored value again, not the text that was typed.
        QCOMPARE(edit->text(), shown);
        QVERIFY(!prompted);
    } else {
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(TestProgram::scalar(QStringLiteral("select loginuser from userk where dm='%1'")
                                         .arg(row))
                     .toString(),
                 shown + keys);
    }
}

void TestUser::staleListLeavesOtherOperatorsAlone_data()
{
    // Each SQL string is split on ';' and run through a second connection while the window still
    // shows the old list.
    QTest::addColumn<QString>("elsewhere"); // what another copy does to opx meanwhile
    QTest::addColumn<bool>("deleting");     // else the name is changed in the window
    const QString removed = QStringLiteral("delete from userk where dm='opx';"
                                           "delete from yhqxb where loginuser='opx'");
    // userk has no iid: the rowid of the removed last row goes to the next new operator.
    const QString newOperator = removed
        + QStringLiteral(";insert into userk(dm,loginuser,pd,userid) values"
                         "('newop','新人','np','004');"
                         "insert into yhqxb values('newop','s_czy','编辑操作员')");
    // A restore of a backup in which the administrator sits at that rowid.
    const QString admin =
        removed + QStringLiteral(";update userk set rowid=(select max(rowid)+1 from userk) "
                                 "where dm='admin'");
    const QString renamed = QStringLiteral("update userk set loginuser='欧阳' where dm='opx'");
    // Four changes made elsewhere, each tried with 删除 and with a 修改 save, give eight rows.
    for (const bool deleting : {true, false}) {
        const char *action = deleting ? "删除" : "修改";
        QTest::addRow("%s: removed", action) << removed << deleting;
        QTest::addRow("%s: new operator in its place", action) << newOperator << deleting;
        QTest::addRow("%s: administrator in its place", action) << admin << deleting;
        QTest::addRow("%s: renamed", action) << renamed << deleting;
    }
}

void TestUser::staleListLeavesOtherOperatorsAlone()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, deleting);
    // K is the acting operator and holds the s_czy row; opx is the row the stale list points at.
    // Both get yhqxb rows, so lost or moved rights would show in the snapshot.
    TestProgram::exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values"
                                     "('K','K','%1','002')")
                          .arg(HashPassword(QStringLiteral("55"))));
    TestProgram::exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values"
                                     "('opx','欧','op','003')"));
    TestProgram::exec(QStringLiteral("insert into yhqxb values('K','s_czy','编辑操作员')"));
    TestProgram::exec(QStringLiteral("insert into yhqxb values('opx','s_czy','编辑操作员')"));
    // Stored before the other connection acts; the newop case uses it to check that its premise,
    // the reused rowid, really holds.
    const qint64 opxRowid =
        TestProgram::scalar(QStringLiteral("select rowid from userk where dm='opx'")).toLongLong();
    CurrentOperator = QStringLiteral("K");
    open();
    selectRow(QStringLiteral("opx"));
    {
        // The braces end the second connection before the window acts, so the changes are finished
        // when the window looks at the data.
        OtherCopy other(m_program->databasePath());
        for (const QString &sql : elsewhere.split(QLatin1Char(';')))
            other.exec(sql);
    }
    if (elsewhere.contains(QLatin1String("newop")))
        QCOMPARE(TestProgram::scalar(QStringLiteral("select rowid from userk where dm='newop'"))
                     .toLongLong(),
                 opxRowid);
    // Includes rowid and the yhqxb rows, so a row moved to another rowid or a right removed counts
    // as a change, not only edited text.
    const QString stored = QStringLiteral(
        "select group_concat(r,'|') from (select rowid||','||dm||','||loginuser||','||userid"
        "||','||pd as r from userk union all select loginuser||','||funcename from yhqxb)");
    const QString before = TestProgram::scalar(stored).toString();
    if (deleting) {
        // Confirms the delete question, so the delete goes ahead and only the stale-row check can
        // stop it.
        m_messages->answer(IdYes);
        button(m_window.get(), "删除")->click();
    } else {
        auto *name = child<QLineEdit>(m_window.get(), "DBEdit2");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral("X"));
        // Return moves from the name to the id, and the second Return saves.
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    ProcessPendingEvents();
    // Nothing changes, the window says so, and the list shows the operators as they are now.
    QCOMPARE(TestProgram::scalar(stored).toString(), before);
    // The last message must be the RowChangedError text for the action tried, so the refusal comes
    // from the stale-row check and not from another rule.
    QCOMPARE(m_messages->lastText(),
             QString::fromUtf8(RowChangedError(deleting ? RowChangedError::Action::Delete
                                                        : RowChangedError::Action::Save)
                                   .what()));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from userk where dm='admin'"))
                 .toInt(),
             1);
    SharedQuery *list = child<TDbGrid>(m_window.get(), "DBGrid1")->query();
    QStringList shown;
    // Reads the list the grid now holds; it must match the table as it is after the other
    // connection's change.
    for (int row = 0; list->seek(row); ++row)
        shown.append(list->asString(QStringLiteral("dm")) + QLatin1Char(',')
                     + list->asString(QStringLiteral("loginuser")));
    QCOMPARE(shown.join(QLatin1Char('|')),
             TestProgram::scalar(QStringLiteral("select group_concat(dm||','||loginuser,'|') "
                                                "from userk"))
                 .toString());
    QCOMPARE(m_window->mode(), Tuserfm::Mode::Browse);
}

// zs edits his own row through 修改 and 保存; an operator who is not the administrator gets no prompt,
// and pd stays as it was.
void TestUser::nonAdminEditKeepsPassword()
{
    addFixtureOperator();
    CurrentOperator = QStringLiteral("zs");
    open();
    selectRow(QStringLiteral("zs"));
    const QString pd = pdOf("zs");
    button(m_window.get(), "修改")->click();
    auto *name = child<QLineEdit>(m_window.get(), "DBEdit2");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Li Si"));
    button(m_window.get(), "保存")->click();
    QCOMPARE(g_modals, 0);
    QCOMPARE(pdOf("zs"), pd);
    QCOMPARE(TestProgram::scalar(QStringLiteral("select loginuser from userk where dm='zs'"))
                 .toString(),
             QStringLiteral("Li Si"));
}

void TestUser::adminEditSetsPassword()
{
    addFixtureOperator();
    // A yhqxb row for zs, so the test can see whether rights follow the code when it changes.
    TestProgram::exec(QStringLiteral("insert into yhqxb values('zs','N2','x')"));
    open();
    selectRow(QStringLiteral("zs"));
    button(m_window.get(), "修改")->click();
    auto *code = child<QLineEdit>(m_window.get(), "DBEdit1");
    // For the administrator the code field is editable in 修改 mode.
    QVERIFY(!code->isReadOnly());
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("ls"));
    answerPrompt(QStringLiteral("77"));
    button(m_window.get(), "保存")->click();
    // Changing the code brings up one prompt; the new row ls must verify against "77", and zs's
    // right now belongs to ls.
    QCOMPARE(g_modals, 1);
    QVERIFY(VerifyPassword(pdOf("ls"), QStringLiteral("77")));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select loginuser from yhqxb")).toString(),
             QStringLiteral("ls"));
    // The built-in administrator's code cannot be changed.
    selectRow(QStringLiteral("admin"));
    button(m_window.get(), "修改")->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("超级用户不能修改！"));
    // The refusal leaves the code field read-only.
    QVERIFY(code->isReadOnly());
}

void TestUser::deleteAsksAndTakesRights()
{
    open();
    button(m_window.get(), "删除")->click();
    // With only the admin row present, 删除 is refused before any question is asked.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("系统至少要有一条用户登录记录!")});
    addFixtureOperator();
    GrantAll(QStringLiteral("zs"));
    // The window is built again so its list holds the zs row added after it first opened.
    m_window.reset();
    open();
    m_messages->clear();
    selectRow(QStringLiteral("admin"));
    m_messages->answer(IdYes);
    button(m_window.get(), "删除")->click();
    // admin is refused even though the question would be answered yes.
    QCOMPARE(m_messages->lastText(), QStringLiteral("超级用户，不能删除!"));
    selectRow(QStringLiteral("zs"));
    // Enter on the question keeps the operator.
    m_messages->answer(MessageResponder::PressEnter);
    button(m_window.get(), "删除")->click();
    // The question's default button is IdNo, so pressing Enter keeps the operator; both rows are
    // still there.
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from userk")).toInt(), 2);
    m_messages->answer(IdYes);
    button(m_window.get(), "删除")->click();
    QCOMPARE(TestProgram::scalar(QStringLiteral("select group_concat(dm) from userk")).toString(),
             QStringLiteral("admin"));
    // Deleting zs also removes every right GrantAll gave him, which leaves yhqxb empty.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from yhqxb")).toInt(), 0);
}

void TestUser::passwordChange()
{
    open();
    selectRow(QStringLiteral("admin"));
    // Arms the dialog handler and then triggers N1; the handler closes the dialog if it is still
    // open after Return, so a refused attempt does not leave it waiting.
    auto change = [this](const QString &oldPassword, const QString &newPassword,
                         const QString &confirmation) {
        whenModal([=](QDialog *d) {
            QTest::keyClicks(child<QLineEdit>(d, "Edit1"), oldPassword);
            QTest::keyClicks(child<QLineEdit>(d, "Edit2"), newPassword);
            QTest::keyClicks(child<QLineEdit>(d, "Edit3"), confirmation);
            QTest::keyClick(child<QLineEdit>(d, "Edit3"), Qt::Key_Return);
            if (d->isVisible())
                d->reject(); // the close box
        });
        m_window->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    };
    // The order matters: the two refusals come first while admin's password is still "1", and the
    // successful change to "0246" comes last, since it replaces that password.
    change(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("新密码与确认密码不相符,请重输！")});
    m_messages->clear();
    change(QStringLiteral("9"), QStringLiteral("2"), QStringLiteral("2"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("原密码输入不对！")});
    m_messages->clear();
    change(QStringLiteral("1"), QStringLiteral("0246"), QStringLiteral("0246"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("密码成功更改！")});
    // "0246" verifies with its leading zero, so the password is kept as text.
    QVERIFY(VerifyPassword(pdOf("admin"), QStringLiteral("0246")));
}

void TestUser::rightsEditor()
{
    addFixtureOperator();
    // Insert with no pd; the padded code " z" matches no other operator.
    TestProgram::exec(QStringLiteral("insert into userk(dm,loginuser,userid) values"
                                     "(' z','短','003')"));
    Tyhsqglfm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Opening drops the blanks of a padded code that names no other operator.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select group_concat(dm,'|') from "
                                                "(select dm from userk order by rowid)"))
                 .toString(),
             QStringLiteral("admin|zs|z"));
    auto *combo = child<QComboBox>(&w, "ComboBox1");
    combo->setCurrentIndex(combo->findText(QStringLiteral("zs")));
    // Picking a code in the combo box shows that operator's name.
    QCOMPARE(child<QLineEdit>(&w, "Edit1")->text(), QStringLiteral("张三"));

    auto *main = child<QListWidget>(&w, "Look1");
    auto *sub = child<QListWidget>(&w, "look3");
    auto *granted = child<QListWidget>(&w, "Look2");
    // setCurrentRow alone does not enable SB1; the focus change does, and QTRY_VERIFY waits for
    // the events that follow it.
    main->setCurrentRow(2); // 加班/扣款管理
    main->setFocus();
    QTRY_VERIFY(child<QPushButton>(&w, "SB1")->isEnabled());
    QCOMPARE(sub->count(), 2);
    child<QPushButton>(&w, "SB1")->click();
    // Row 2 of the main list has two entries below it, and granting it from the main list gives
    // three granted entries.
    QCOMPARE(granted->count(), 3);
    sub->setFocus();
    sub->setCurrentRow(1);
    child<QPushButton>(&w, "SB1")->click();
    // Granting a sub-entry that is already held adds nothing.
    QCOMPARE(granted->count(), 3);

    granted->setFocus();
    QTRY_VERIFY(child<QPushButton>(&w, "SB3")->isEnabled());
    granted->setCurrentRow(0);
    // Removes the first granted entry; the other two stay in yhqxb as s_gzkk and s_jblr.
    child<QPushButton>(&w, "SB3")->click();
    QCOMPARE(TestProgram::scalar(QStringLiteral("select group_concat(funcename) from yhqxb "
                                                "where loginuser='zs'"))
                 .toString(),
             QStringLiteral("s_gzkk,s_jblr"));
    QCOMPARE(granted->count(), 2);

    main->setFocus();
    // With the main list focused, sb2 grants everything: one entry per row of fcd plus one per row
    // of scd.
    child<QPushButton>(&w, "sb2")->click();
    QCOMPARE(granted->count(),
             TestProgram::scalar(QStringLiteral("select (select count(*) from fcd)+"
                                                "(select count(*) from scd)"))
                 .toInt());
    granted->setFocus();
    // With the granted list focused, SB4 removes every right the operator holds and reports
    // success.
    child<QPushButton>(&w, "SB4")->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("用户权限删除成功！"));
    QCOMPARE(granted->count(), 0);
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from yhqxb")).toInt(), 0);
}

void TestUser::rightsEditorRefusals()
{
    Tyhsqglfm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // SB1 is enabled by force because the window keeps it off while no code is chosen; this
    // reaches the empty-code check behind it.
    child<QPushButton>(&w, "SB1")->setEnabled(true);
    child<QPushButton>(&w, "SB1")->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("代号不能为空！")});
    m_messages->clear();
    auto *combo = child<QComboBox>(&w, "ComboBox1");
    combo->setCurrentIndex(combo->findText(QStringLiteral("admin")));
    GrantAll(QStringLiteral("admin"));
    child<QPushButton>(&w, "SB4")->setEnabled(true);
    child<QPushButton>(&w, "SB4")->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("超级用户不能修改!")});
    // Rights given to admin survive SB4.
    QVERIFY(TestProgram::scalar(QStringLiteral("select count(*) from yhqxb")).toInt() > 0);
}

void TestUser::operatorCannotBecomeAdmin_data()
{
    QTest::addColumn<QString>("code");
    // An empty message means the save goes through, and stored is the dm that is expected after
    // it.
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("stored");
    const QString duplicate = QStringLiteral("用户重复，请重新输入!");
    QTest::newRow("leading blanks") << "  admin" << duplicate << "";
    QTest::newRow("trailing blank") << "admin " << duplicate << "";
    QTest::newRow("upper case") << "ADMIN" << duplicate << "";
    QTest::newRow("padded mixed case") << " Admin " << duplicate << "";
    QTest::newRow("blanks only") << "   " << "请输入用户代号!" << "";
    // Full-width letters are not folded to ASCII, so "ａｄｍｉｎ" is a different code and is saved as
    // typed; " 007 " is saved without its blanks.
    QTest::newRow("full width") << "ａｄｍｉｎ" << "" << "ａｄｍｉｎ";
    QTest::newRow("padded digits") << " 007 " << "" << "007";
}

void TestUser::operatorCannotBecomeAdmin()
{
    // bob holds only 编辑操作员; he types each code for a new operator and then for himself.
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    TestProgram::exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values"
                                     "('bob','鲍勃','%1','002')")
                          .arg(HashPassword(QStringLiteral("55"))));
    TestProgram::exec(QStringLiteral("insert into yhqxb values('bob','s_czy','编辑操作员')"));
    const QString adminPd = pdOf("admin");
    CurrentOperator = QStringLiteral("bob");
    open();
    auto *dm = child<QLineEdit>(m_window.get(), "DBEdit1");
    // Enters a whole row by keyboard: selectAll replaces whatever the field holds, each Return
    // must move the focus to the next field, and the Return in DBEdit3 saves.
    auto typeRow = [&](const QString &id) {
        dm->setFocus();
        dm->selectAll();
        type(dm, code);
        QTest::keyClick(dm, Qt::Key_Return);
        auto *name = child<QLineEdit>(m_window.get(), "DBEdit2");
        QCOMPARE(m_window->focusWidget(), name);
        name->selectAll();
        type(name, QStringLiteral("名"));
        QTest::keyClick(name, Qt::Key_Return);
        QLineEdit *userid = child<QLineEdit>(m_window.get(), "DBEdit3");
        QCOMPARE(m_window->focusWidget(), userid);
        userid->selectAll();
        QTest::keyClicks(userid, id);
        QTest::keyClick(userid, Qt::Key_Return);
    };

    // A new operator: a code that is refused is refused before a password is asked for it.
    bool prompted = false;
    answerPromptIfAsked(&prompted, QStringLiteral("9"));
    typeRow(QStringLiteral("009"));
    ProcessPendingEvents();
    // The prompt comes only when the code is accepted, so a refused code never gets as far as a
    // password.
    QCOMPARE(prompted, message.isEmpty());
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!stored.isEmpty()) {
        QCOMPARE(TestProgram::scalar(QStringLiteral("select dm from userk where userid='009'"))
                     .toString(),
                 stored);
        // The accepted row is removed and the window rebuilt, so bob's own edit below starts from
        // the same table in every row of data.
        TestProgram::exec(QStringLiteral("delete from userk where userid='009'"));
        m_window.reset();
        open();
        dm = child<QLineEdit>(m_window.get(), "DBEdit1");
    }

    // bob's own code: no password is asked of an operator who is not the administrator.
    m_messages->clear();
    // The first part may have counted a prompt, so the count is started again before bob's own
    // edit.
    g_modals = 0;
    selectRow(QStringLiteral("bob"));
    button(m_window.get(), "修改")->click();
    QVERIFY(!dm->isReadOnly());
    typeRow(QStringLiteral("002"));
    QCOMPARE(g_modals, 0);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const QString bobNow = stored.isEmpty() ? QStringLiteral("bob") : stored;
    QCOMPARE(TestProgram::scalar(QStringLiteral("select dm from userk where userid='002'"))
                 .toString(),
             bobNow);
    // loginuser in yhqxb follows the code, so bob's right moves with his new code.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select loginuser from yhqxb")).toString(), bobNow);

    // The administrator checks: only the one admin row passes any of them.
    QSqlQuery all(dbhouse().database());
    QVERIFY(all.exec(QStringLiteral("select dm from userk")));
    QStringList admins;
    while (all.next()) {
        const QString dmText = all.value(0).toString();
        // A code passes if any of the three checks accepts it; only the one admin row may pass,
        // and admin's password must be unchanged.
        if (IsAdminCode(dmText) || MaySetPasswords(dmText) || IsAdminCode(FindOperatorCode(dmText)))
            admins.append(dmText);
    }
    QCOMPARE(admins, QStringList{QStringLiteral("admin")});
    QCOMPARE(pdOf("admin"), adminPd);
    // The normalisation of the window is the one of the data layer.
    QCOMPARE(KeyText(code), OperatorCode(code));
}

void TestUser::passwordFieldsTakeDigitsOnly()
{
    // Typed, pasted by Ctrl+V or by the context menu, dropped: anything but digits is put
    // back with the message; "确定" refuses a text of anything else before it is hashed.
    TDialogfm prompt;
    prompt.show();
    auto *edit = child<QLineEdit>(&prompt, "Edit1");
    // Worked sequence: "12" is typed; a paste of "3a" by Ctrl+V, a paste from the menu, a drop of
    // "-4" and a typed "x" are each refused whole. The text stays "12" and four messages are
    // shown, while a clean paste of "34" gives "1234".
    QTest::keyClicks(edit, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3a"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    edit->paste(); // the context menu's 粘贴
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QMimeData mime;
    mime.setText(QStringLiteral("-4"));
    QDropEvent drop(QPointF(edit->rect().center()), Qt::CopyAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    // Straight to the edit: the application delivers a drop only inside a drag it runs.
    static_cast<QObject *>(edit)->event(&drop);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QCOMPARE(m_messages->texts(), QStringList(4, QStringLiteral("密码为数字，且最长为7位")));
    QApplication::clipboard()->setText(QStringLiteral("34"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("1234"));
    m_messages->clear();
    // setText sends no key events, so "12 4" gets past the edit's input checks, and 确定 must refuse
    // it on its own.
    edit->setText(QStringLiteral("12 4"));
    button(&prompt, "确定")->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("密码为数字，且最长为7位")});
    QVERIFY(prompt.isVisible());
    QCOMPARE(prompt.password(), QString());

    // The change dialog: the new password pasted, and one set past the guards.
    m_messages->clear();
    Tmmlr1_fm change;
    change.show();
    auto *edit2 = child<QLineEdit>(&change, "Edit2");
    // Full-width digits count as not being digits: the paste is refused, the field stays empty,
    // and this adds the first of the two messages.
    QApplication::clipboard()->setText(QStringLiteral("５６"));
    edit2->paste();
    QCOMPARE(edit2->text(), QString());
    child<QLineEdit>(&change, "Edit1")->setText(QStringLiteral("1"));
    edit2->setText(QStringLiteral("7.5"));
    child<QLineEdit>(&change, "Edit3")->setText(QStringLiteral("7.5"));
    // Called directly, with matching "7.5" in both fields, so only the check made at the click can
    // refuse it; it adds the second message and sets no new password.
    change.BitBtn1Click();
    QCOMPARE(m_messages->texts(), QStringList(2, QStringLiteral("密码为数字，且最长为7位")));
    QVERIFY(change.isVisible());
    QCOMPARE(change.newPassword(), QString());
}

void TestUser::passwordChangeNeedsAnOperator()
{
    // Right after opening, the window stands on a new empty row: the change names what is
    // missing instead of blaming the password, and asks for none.
    const QString pd = pdOf("admin");
    open();
    // With no operator chosen, N1 shows a message and opens no dialog.
    m_window->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("请先选择操作员！")});
    QCOMPARE(g_modals, 0);
    m_messages->clear();
    QTest::keyClicks(child<QLineEdit>(m_window.get(), "DBEdit1"), QStringLiteral("nobody"));
    m_window->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("没有用户代号为“nobody”的操作员，请先选择操作员！")});
    QCOMPARE(g_modals, 0);
    // A code typed for an operator that exists names that operator.
    m_messages->clear();
    auto *dm = child<QLineEdit>(m_window.get(), "DBEdit1");
    dm->clear();
    // " ADMIN" resolves to admin through the same blank and case rule as a save, so the change
    // dialog opens for admin, with old password "1" and new password "35".
    QTest::keyClicks(dm, QStringLiteral(" ADMIN"));
    whenModal([](QDialog *d) {
        QTest::keyClicks(child<QLineEdit>(d, "Edit1"), QStringLiteral("1"));
        QTest::keyClicks(child<QLineEdit>(d, "Edit2"), QStringLiteral("35"));
        QTest::keyClicks(child<QLineEdit>(d, "Edit3"), QStringLiteral("35"));
        QTest::keyClick(child<QLineEdit>(d, "Edit3"), Qt::Key_Return);
    });
    m_window->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("密码成功更改！")});
    QVERIFY(pdOf("admin") != pd);
    QVERIFY(VerifyPassword(pdOf("admin"), QStringLiteral("35")));
}

// QTEST_MAIN builds the QApplication and runs the slots; the moc include is needed because
// TestUser is declared with Q_OBJECT in this .cpp file.
QTEST_MAIN(TestUser)
#include "tst_user.moc"
