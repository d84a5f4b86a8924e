// riridivu - piece-rate and hourly wage program
// The employee list with its add and edit dialogs.

#include "../testutil.h"

#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <common/xlsreader.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <master/xgyg.h>
#include <master/xzyg.h>
#include <master/ygcx.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The employee list's shared query, found by its name.
SharedQuery &qyg()
{
    return dbhouse().query(QStringLiteral("qyg"));
}

/// The employee numbers the list shows, in its order.
QStringList listedNumbers()
{
    QStringList numbers;
    SharedQuery &q = qyg();
    // A closed query gives an empty list instead of being read.
    if (!q.isOpen())
        return numbers;
    // Every row is fetched first, so the loop over fetchedCount covers the whole result and not
    // only the rows the grid has pulled in.
    q.fetchAll();
    for (int r = 0; r < q.fetchedCount(); ++r)
        numbers.append(q.valueAt(r, QStringLiteral("ygbh")).toString());
    return numbers;
}

QString scalarText(const QString &sql)
{
    return TestProgram::scalar(sql).toString();
}

// Clicks the centre of the row's cell in column 2 on the viewport, so the grid's own mouse
// handling moves its current row as a user's click would.
void clickRow(TDbGrid *grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

class TestYgcx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void search_data();
    void search();
    void addRefusals_data();
    void addRefusals();
    void addSavesAndStaysOpen();
    void addKeys();
    void editRenamesEmployeeAndRecords();
    void editByKeyboardGivesTheListTheKeyboardBack();
    void editFailureWritesNothing_data();
    void editFailureWritesNothing();
    void clearAll_data();
    void clearAll();
    void exportWritesFile();
    void emptyListAbandonsActions();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormygcx> m_window;
};

void TestYgcx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // Entry order differs from number order, so "order by iid" and "order by ygbh" differ.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values"
        "('003','张三丰','包装',11,'zsf'),('001','张三','车缝',12.5,'zs'),"
        "('002','李四','车缝',10,'ls'),('004','周正山','包装',9,'zzs')"));
    // Two records for 003 and one for 001; the edit and clear tests check what happens to these
    // copies of the employees.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,sl,nf,yf) values"
        "('003','张三丰','zsf','A100',10,2024,1),('003','张三丰','zsf','A100',5,2023,12),"
        "('001','张三','zs','A100',7,2024,1)"));
    m_window = std::make_unique<TFormygcx>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestYgcx::cleanup()
{
    m_window.reset();
    // Both hooks are emptied, because the tests' lambdas capture their locals by reference and
    // must not be called in a later test.
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_messages.reset();
    m_program.reset();
}

// Each row gives the search text, the department and the numbers listed in the order the list
// shows them.
void TestYgcx::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("numbers");
    // With no filter the search lists in entry order, while the window opens in number order.
    QTest::newRow("everyone in entry order")
        << "" << "" << QStringList{"003", "001", "002", "004"};
    // 周正山 has zs in its initials, but not at their start.
    QTest::newRow("initials prefix") << "zs" << "" << QStringList{"003", "001"};
    // Initials typed in capitals still match the stored lower-case ones.
    QTest::newRow("initials in capitals") << "ZS" << "" << QStringList{"003", "001"};
    QTest::newRow("name prefix") << "张三" << "" << QStringList{"003", "001"};
    // A name matches only from its start, so "三" inside 张三 finds nobody.
    QTest::newRow("not inside a name") << "三" << "" << QStringList{};
    QTest::newRow("department") << "" << "包装" << QStringList{"003", "004"};
    // Both filters apply together: 003 is 包装, so only 001 is left.
    QTest::newRow("initials and department") << "zs" << "车缝" << QStringList{"001"};
}

void TestYgcx::search()
{
    QFETCH(QString, text);
    QFETCH(QString, department);
    QFETCH(QStringList, numbers);
    auto *combo = child<QComboBox>(m_window.get(), "ComboBox1");
    // The departments come from the employees, 包装 and 车缝, with none chosen, so the window opens
    // with no department filter.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("包装"));
    QCOMPARE(combo->currentText(), QString());
    // The window opens on every employee by number.
    QCOMPARE(listedNumbers(), (QStringList{"001", "002", "003", "004"}));

    child<QLineEdit>(m_window.get(), "Edit1")->setText(text);
    combo->setEditText(department);
    button(m_window.get(), "查询")->click();
    QCOMPARE(listedNumbers(), numbers);
    // The grid and the record-count panel must agree with the rows the query holds.
    QCOMPARE(m_window->grid()->model()->rowCount(), numbers.size());
    auto *sb1 = child<StatusPanels>(m_window.get(), "sb1");
    QCOMPARE(sb1->panelText(0), QStringLiteral("记录数："));
    QCOMPARE(sb1->panelText(1), QString::number(numbers.size()));
    QVERIFY(m_messages->texts().isEmpty());
}

// kind is the sort of message shown; an empty message column means its text is not compared.
void TestYgcx::addRefusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString sameName =
        "员工姓名相同，不能保存(建议比如张三姓名相同的，在张三后加个2，张三2)！";
    QTest::newRow("empty number") << "" << "王五" << "" << "message" << "员工编号不能为空！";
    // With both empty the number is checked first.
    QTest::newRow("both empty, number first")
        << "" << "" << "" << "message" << "员工编号不能为空！";
    QTest::newRow("empty name") << "005" << "" << "" << "message" << "员工姓名不能为空！";
    // Blanks alone are no number and no name.
    QTest::newRow("number a space") << " " << "王五" << "" << "message" << "员工编号不能为空！";
    QTest::newRow("name of blanks") << "005" << " \t " << "" << "message"
                                    << "员工姓名不能为空！";
    QTest::newRow("number taken, name new")
        << "002" << "王五" << "" << "message" << "员工编号相同，不能保存！";
    // A taken number is reported before a taken name.
    QTest::newRow("number taken and name taken")
        << "002" << "张三" << "" << "message" << "员工编号相同，不能保存！";
    QTest::newRow("name taken") << "005" << "张三" << "" << "message" << sameName;
    // Text the key filter lets through but that is no number.
    QTest::newRow("stray minus") << "005" << "王五" << "-" << "error" << "";
    QTest::newRow("stray point") << "005" << "王五" << "." << "error" << "";
}

void TestYgcx::addRefusals()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, rate);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // The dialog is shown directly, not modally, so the test can click it and then check it.
    TFormxzyg dialog(m_window.get());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("新增员工"));
    child<QLineEdit>(&dialog, "Edit1")->setText(number);
    child<QLineEdit>(&dialog, "Edit2")->setText(name);
    child<QComboBox>(&dialog, "ComboBox1")->setEditText(QStringLiteral("车缝"));
    child<QLineEdit>(&dialog, "Edit3")->setText(rate);
    button(&dialog, "保存")->click();

    // Each refusal shows exactly one message, of the expected kind.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    // No employee was added: there are still the four from init.
    QCOMPARE(TestProgram::scalar("select count(*) from ryk").toInt(), 4);
    QVERIFY(dialog.isVisible());
    // A refused employee stays in the fields to be corrected.
    QCOMPARE(child<QLineEdit>(&dialog, "Edit1")->text(), number);
    QCOMPARE(child<QLineEdit>(&dialog, "Edit2")->text(), name);
}

void TestYgcx::addSavesAndStaysOpen()
{
    bool seen = false;
    // The handler runs inside the modal dialog that 新增 opens; seen proves it ran.
    whenModal<TFormxzyg>(&seen, [this](TFormxzyg *dialog) {
        auto *edit1 = child<QLineEdit>(dialog, "Edit1");
        auto *edit2 = child<QLineEdit>(dialog, "Edit2");
        auto *combo = child<QComboBox>(dialog, "ComboBox1");
        auto *edit3 = child<QLineEdit>(dialog, "Edit3");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString());

        // A new department and no rate.
        edit1->setText(QStringLiteral("005"));
        edit2->setText(QStringLiteral("王五"));
        combo->setEditText(QStringLiteral("质检"));
        button(dialog, "保存")->click();
        QVERIFY(dialog->isVisible());
        // After a save the dialog clears number, name and department and sets the rate back to 0,
        // and the new department joins the combo.
        QCOMPARE(edit1->text(), QString());
        QCOMPARE(edit2->text(), QString());
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(edit3->text(), QStringLiteral("0"));
        QCOMPARE(combo->count(), 3);
        QVERIFY(combo->findText(QStringLiteral("质检")) >= 0);
        // The list behind shows the new employee under its search, by number.
        QCOMPARE(listedNumbers(), (QStringList{"001", "002", "003", "004", "005"}));
        QCOMPARE(m_window->grid()->model()->rowCount(), 5);

        // The next one keeps the rate typed for it.
        edit1->setText(QStringLiteral("006"));
        // A full-width name: the initials saved for it are checked at the end.
        edit2->setText(QStringLiteral("Ａ组（李）"));
        edit3->setText(QStringLiteral("15.25"));
        button(dialog, "保存")->click();
        // A rate that was typed stays for the next employee; the rate goes back to 0 only after a
        // save without one.
        QCOMPARE(edit3->text(), QStringLiteral("15.25"));
        QCOMPARE(m_window->grid()->model()->rowCount(), 6);
        button(dialog, "返回")->click();
    });
    button(m_window.get(), "新增")->click();
    QVERIFY(seen);
    QVERIFY(m_messages->texts().isEmpty());
    // Once closed, the dialog is no longer a child of the list window.
    QVERIFY(!m_window->findChild<TFormxzyg *>());

    // The missing rate is stored as the real 0.0, not as text, and the initials ww are derived
    // from the name.
    QCOMPARE(scalarText("select ygxm||'|'||bmmc||'|'||jsdj||'|'||typeof(jsdj)||'|'||pyzjh "
                        "from ryk where ygbh='005'"),
             QStringLiteral("王五|质检|0.0|real|ww"));
    // 006 was saved after the department had been cleared, so its department is empty.
    QCOMPARE(scalarText("select bmmc||'|'||jsdj||'|'||pyzjh from ryk where ygbh='006'"),
             QStringLiteral("|15.25|Az(l)"));
}

void TestYgcx::addKeys()
{
    TFormxzyg dialog(m_window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit1 = child<QLineEdit>(&dialog, "Edit1");
    auto *edit2 = child<QLineEdit>(&dialog, "Edit2");
    auto *combo = child<QComboBox>(&dialog, "ComboBox1");
    auto *edit3 = child<QLineEdit>(&dialog, "Edit3");

    edit1->setText(QStringLiteral("005"));
    edit2->setText(QStringLiteral("王五"));
    // Return in Edit1 moves to Edit2 without saving.
    QTest::keyClick(edit1, Qt::Key_Return);
    QCOMPARE(dialog.focusWidget(), edit2);
    QTest::keyClick(edit2, Qt::Key_Enter, Qt::KeypadModifier);
    // Focus may land on the combo or on a widget inside it, such as its line edit.
    QVERIFY(dialog.focusWidget() == combo || combo->isAncestorOf(dialog.focusWidget()));
    // Enter moves on; it never saves.
    QCOMPARE(TestProgram::scalar("select count(*) from ryk").toInt(), 4);
    QVERIFY(dialog.isVisible());

    // The rate's key filter keeps only digits, the point and the minus, so "1a2 .5x-" becomes
    // "12.5-".
    QTest::keyClicks(edit3, QStringLiteral("1a2 .5x-"));
    QCOMPARE(edit3->text(), QStringLiteral("12.5-"));

    // The edit dialog takes any text for the rate.
    TFormxgyg edit(m_window.get());
    edit.show();
    auto *rate = child<QLineEdit>(&edit, "Edit3");
    QTest::keyClicks(rate, QStringLiteral("1a2"));
    QCOMPARE(rate->text(), QStringLiteral("1a2"));
}

void TestYgcx::editRenamesEmployeeAndRecords()
{
    TDbGrid *grid = m_window->grid();
    // The list is by number: 003 is the third row.
    clickRow(grid, 2);
    const qint64 iid = TestProgram::scalar("select iid from ryk where ygbh='003'").toLongLong();
    // Clicking the row sets SelectedRecordId to that employee's iid.
    QCOMPARE(SelectedRecordId, iid);
    QCOMPARE(qyg().asString(QStringLiteral("ygbh")), QStringLiteral("003"));

    bool seen = false;
    whenModal<TFormxgyg>(&seen, [](TFormxgyg *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("修改部门和单价"));
        auto *edit1 = child<QLineEdit>(dialog, "Edit1");
        QCOMPARE(edit1->text(), QStringLiteral("003"));
        QVERIFY(edit1->isReadOnly());
        QCOMPARE(child<QLineEdit>(dialog, "Edit2")->text(), QStringLiteral("张三丰"));
        auto *combo = child<QComboBox>(dialog, "ComboBox1");
        QCOMPARE(combo->currentText(), QStringLiteral("包装"));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(child<QLineEdit>(dialog, "Edit3")->text(), QStringLiteral("11"));
        // A name another employee has is not refused here.
        child<QLineEdit>(dialog, "Edit2")->setText(QStringLiteral("李四"));
        combo->setEditText(QStringLiteral("车缝"));
        // A leading blank in the rate is taken: 13.5 is saved.
        child<QLineEdit>(dialog, "Edit3")->setText(QStringLiteral(" 13.5"));
        button(dialog, "保存")->click();
    });
    button(m_window.get(), "修改")->click();
    QVERIFY(seen);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("修改成功！")});
    QVERIFY(!m_window->findChild<TFormxgyg *>());

    // The employee's own initials stay zsf, though the name changed.
    QCOMPARE(scalarText("select ygxm||'|'||bmmc||'|'||jsdj||'|'||pyzjh from ryk "
                        "where ygbh='003'"),
             QStringLiteral("李四|车缝|13.5|zsf"));
    // Both records of 003 get the new name and its initials ls; 001's record is left as it was.
    QCOMPARE(scalarText("select group_concat(ygbh||ygxm||pyzjh, ',') from "
                        "(select * from jjgzbak order by iid)"),
             QStringLiteral("003李四ls,003李四ls,001张三zs")); // records' initials follow the name
    // Back on the edited row, with the grid on it.
    QCOMPARE(qyg().asInteger(QStringLiteral("iid")), iid);
    QCOMPARE(qyg().asString(QStringLiteral("ygxm")), QStringLiteral("李四"));
    QCOMPARE(grid->currentIndex().row(), qyg().row());

    // The new name's initials are not there to be found.
    child<QLineEdit>(m_window.get(), "Edit1")->setText(QStringLiteral("ls"));
    button(m_window.get(), "查询")->click();
    QCOMPARE(listedNumbers(), QStringList{"002"});
}

void TestYgcx::editByKeyboardGivesTheListTheKeyboardBack()
{
    // The list must be the active window so the later key clicks and focus checks are real.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    clickRow(m_window->grid(), 2);
    // Every message is a real box that closes at once, as Enter on it would.
    m_messages->setShowBoxes(true);
    QPushButton *edit = button(m_window.get(), "修改");
    edit->setFocus();

    bool seen = false;
    whenModal<TFormxgyg>(&seen, [](TFormxgyg *dialog) {
        // Waits until the modal dialog has become the active window before pressing keys in it.
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QPushButton *save = button(dialog, "保存");
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Return);
        // Return on 保存 saves and closes the dialog.
        QVERIFY(!dialog->isVisible());
    });
    // Return on 修改 opens the dialog, and the handler above runs inside it.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(seen);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("修改成功！")});
    // The list has the keyboard again, on the button it was on: Tab and typing work on.
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestYgcx::editFailureWritesNothing_data()
{
    // Each row gives the rate typed into the dialog and whether updating the records must fail.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("recordsFail");
    // A comma is not a decimal point here, so "12,5" is no number.
    QTest::newRow("rate no number") << "12,5" << false;
    QTest::newRow("rate a stray minus") << "-" << false;
    QTest::newRow("records update fails") << "20" << true;
}

void TestYgcx::editFailureWritesNothing()
{
    QFETCH(QString, rate);
    QFETCH(bool, recordsFail);
    if (recordsFail) {
        // The trigger aborts every update of jjgzbak, so only the records step of the save fails.
        TestProgram::exec(QStringLiteral("create trigger refuse before update on jjgzbak "
                                         "begin select raise(abort, 'refused'); end"));
    }
    // The employees as they are before the save, in entry order, for the comparison afterwards.
    const QString before = scalarText(
        "select group_concat(ygbh||ygxm||bmmc||jsdj, ',') from (select * from ryk order by iid)");
    // Row 001 is read through q1 and passed to the dialog with setEmployee, so the dialog is
    // tested without the list and its 修改 button.
    SharedQuery &list = dbhouse().query(QStringLiteral("q1"));
    list.setSql(QStringLiteral("select * from ryk where ygbh='001'"));
    list.open();
    const ListedRow row = list.listedRow();
    list.close();
    TFormxgyg dialog(m_window.get());
    dialog.loadDepartments();
    dialog.setEmployee(row, QStringLiteral("001"), QStringLiteral("张老三"),
                       QStringLiteral("包装"), rate);
    dialog.show();
    button(&dialog, "保存")->click();

    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(scalarText("select group_concat(ygbh||ygxm||bmmc||jsdj, ',') from "
                        "(select * from ryk order by iid)"),
             before);
    // 001's one record still carries the old name 张三.
    QCOMPARE(TestProgram::scalar("select count(*) from jjgzbak where ygxm='张三'").toInt(), 1);
}

void TestYgcx::clearAll_data()
{
    // Each row gives the answer to the question and how many employees must be left.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("No keeps everyone") << int(IdNo) << 4;
    QTest::newRow("Yes deletes everyone") << int(IdYes) << 0;
}

void TestYgcx::clearAll()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    m_messages->answer(answer);
    button(m_window.get(), "清空员工")->click();

    QCOMPARE(m_messages->count(), 1);
    // One box is shown, with caption 提示 and No as its default button.
    const MessageResponder::Shown asked = m_messages->shown().first();
    QCOMPARE(asked.kind, QStringLiteral("box"));
    QCOMPARE(asked.caption, QStringLiteral("提示"));
    QCOMPARE(asked.text, QStringLiteral("你确定要全部删除员工数据吗？"));
    QCOMPARE(asked.defaultButton, int(IdNo));
    QCOMPARE(TestProgram::scalar("select count(*) from ryk").toInt(), left);
    // Records keep their copies of the employees.
    QCOMPARE(TestProgram::scalar("select count(*) from jjgzbak").toInt(), 3);
    QCOMPARE(listedNumbers().size(), left);
    QCOMPARE(m_window->grid()->model()->rowCount(), left);
    if (answer == IdYes) {
        QCOMPARE(child<StatusPanels>(m_window.get(), "sb1")->panelText(1), QStringLiteral("0"));
        // The departments stay listed until the window opens again.
        QCOMPARE(child<QComboBox>(m_window.get(), "ComboBox1")->count(), 2);
    }
}

void TestYgcx::exportWritesFile()
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("员工.xls"));
    int asked = 0;
    // Stands in for the save dialog: counts the calls and returns a path in the temporary folder.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) {
        ++asked;
        return path;
    });
    QString folder;
    // Records the folder that is opened after the export.
    SetDesktopHookForTest([&](const QString &, const QString &p) { folder = p; });
    button(m_window.get(), "导出Excel")->click();

    QCOMPARE(asked, 1);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据导出完毕！")});
    // Canonical paths are compared, so two spellings of the same temporary folder count as equal.
    QCOMPARE(QFileInfo(folder).canonicalFilePath(), QFileInfo(out.path()).canonicalFilePath());
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // A title row and one row for each of the four employees.
    QCOMPARE(book.rowCount(), 5);
    // The row-number column is left out; its sheet column stays empty.
    const QStringList titles{"", "员工编号", "员工姓名", "部门名称", "计时单价", "拼音助记符"};
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(book.cell(c, 0), titles.at(c));
    const QStringList first{"", "001", "张三", "车缝", "12.5", "zs"};
    for (int c = 0; c < first.size(); ++c)
        QCOMPARE(book.cell(c, 1), first.at(c));
}

void TestYgcx::emptyListAbandonsActions()
{
    TestProgram::exec(QStringLiteral("delete from ryk"));
    // The search runs again on the now empty table, and the record-count panel shows 0.
    button(m_window.get(), "查询")->click();
    QCOMPARE(child<StatusPanels>(m_window.get(), "sb1")->panelText(1), QStringLiteral("0"));
    int asked = 0;
    // Counts any request for a file name; it returns empty as a cancel would.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) {
        ++asked;
        return QString();
    });
    bool seen = false;
    // Watches for any modal widget at all, so any dialog opened by the three buttons would set
    // seen.
    whenModal<QWidget>(&seen, [](QWidget *) {});
    for (const char *caption : {"修改", "清空员工", "导出Excel"})
        button(m_window.get(), caption)->click();
    // Let the watcher run: no dialog was waiting for it.
    ProcessPendingEvents();
    // With no rows none of the buttons opened a dialog, asked for a file or showed a message.
    QVERIFY(!seen);
    QCOMPARE(asked, 0);
    QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestYgcx)
#include "tst_ygcx.moc"
