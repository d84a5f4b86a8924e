// riridivu - piece-rate and hourly wage program
// The base process-step catalogue with its add and edit dialogs and its chooser.

#include "../testutil.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <data/workstate.h>
#include <master/dcjzgx.h>
#include <master/jzgxcx.h>
#include <master/xgjzgx.h>
#include <master/xzjzgx.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Looks the shared query up by name on each call, so a test sees the rows that the window's grid
// is compared against.
SharedQuery &qjzgx()
{
    return dbhouse().query(QStringLiteral("qjzgx"));
}

/// The step numbers a query holds, in its order; empty when it is closed.
QStringList numbersOf(SharedQuery &q)
{
    // Returns an empty list for a closed query rather than reading it, so a list the window closed
    // compares as empty.
    QStringList numbers;
    if (!q.isOpen())
        return numbers;
    // Fetches everything first, so the loop covers every row and not only those fetched so far.
    q.fetchAll();
    for (int r = 0; r < q.fetchedCount(); ++r)
        numbers.append(q.valueAt(r, QStringLiteral("gxbh")).toString());
    return numbers;
}

/// One catalogue row as text, "gxbh|gxmc|dw|gxdj|pyzjh", the price in its shortest exact form.
QString stepRow(const QString &gxbh)
{
    // Reads the table through its own QSqlQuery, so what gets checked is the stored row and not
    // what any shared query has cached.
    QSqlQuery q(dbhouse().database());
    q.prepare(QStringLiteral("select gxbh,gxmc,dw,gxdj,pyzjh from x_jzgxb where gxbh=?"));
    q.addBindValue(gxbh);
    // An empty string for a missing row or a failed query makes any comparison with an expected
    // row fail visibly.
    if (!q.exec() || !q.next())
        return QString();
    // The shortest exact form keeps distinct doubles apart: a price of 0.1+0.2 prints as
    // 0.30000000000000004, while a stored 0.3 prints as 0.3.
    return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       QString::number(q.value(3).toDouble(), 'g',
                                       QLocale::FloatingPointShortest), q.value(4).toString()}
        .join(QLatin1Char('|'));
}

int stepCount()
{
    // init seeds four catalogue rows, so a count of 4 at the end of a test means nothing was added
    // or deleted.
    return TestProgram::scalar(QStringLiteral("select count(*) from x_jzgxb")).toInt();
}

/// Types text at the cursor, as a keyboard or an input method commits it.
void typeText(QLineEdit *edit, const QString &text)
{
    // Inserting at the cursor keeps whatever the field already holds, so text appends to any
    // prefilled value.
    edit->insert(text);
}

void typeInto(QLineEdit *edit, const QString &text)
{
    // Clearing first makes the typed text replace what is there, unlike typeText alone.
    edit->clear();
    typeText(edit, text);
}

void clickRow(TDbGrid *grid, int row)
{
    // Clicks the centre of the cell in column 1 of the given model row, through the viewport as a
    // real mouse click would.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// Each slot runs between init and cleanup with a fresh program, message responder and window;
// every _data slot supplies the rows for the slot of the same name.
class TestJzgxcx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void searchAndOrder_data();
    void searchAndOrder();
    void orderChoiceClosesList();
    void addWithAutomaticNumbers();
    void automaticNumberingSwitch();
    void addRefused_data();
    void addRefused();
    void edit_data();
    void edit();
    void editNeedsRows();
    void deleteStep_data();
    void deleteStep();
    void clearCatalogue_data();
    void clearCatalogue();
    void exportList();
    void chooser();
    void pickBaseStepLookup_data();
    void pickBaseStepLookup();

private:
    // Created in init and dropped in cleanup in reverse order, so nothing outlives the program it
    // was made with.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormjzgxcx> m_window;
};

void TestJzgxcx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // A fixed clock keeps the proposed automatic numbers the same on every run; the tests expect
    // 2403000000042, one past the seeded 2403000000041.
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
    // 0.1 + 0.2: a price whose shortest text of 15 digits reads back as another double.
    TestProgram::exec(QStringLiteral(
        "insert into x_jzgxb(gxbh,gxmc,dw,gxdj,pyzjh) values"
        "('2403000000041','上领','件',0.35,'sl'),('A01','锁眼','件',0.1+0.2,'yy'),"
        "('b02','包装','箱',0.05,'bz'),('2402000000099','整烫','件',0.2,'zt')"));
    // A styles' step with the number A01, kept to show that deleting or clearing the base
    // catalogue leaves it in place.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh) values('K1','A01','锁眼',0.3,'sy')"));
    // The window is built after the rows exist, so its first list already holds all four.
    m_window = std::make_unique<TFormjzgxcx>();
    m_window->show();
}

void TestJzgxcx::cleanup()
{
    // The hooks are reset before anything else, so lambdas that capture a finished test's locals,
    // as exportList's do, are never called again.
    SetOpenFileNameHookForTest({});
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    // The window goes first, while the responder and program it was created with still exist.
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestJzgxcx::searchAndOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QStringList>("numbers");
    // Ordering by number puts digits before capitals and capitals before lower case: 2402…, 2403…,
    // A01, b02.
    const QStringList byNumber{"2402000000099", "2403000000041", "A01", "b02"};
    QTest::newRow("all, by number") << "" << false << byNumber;
    QTest::newRow("all, by name")
        << "" << true << QStringList{"b02", "2403000000041", "A01", "2402000000099"};
    // The lower-case "a" still finds A01.
    QTest::newRow("number prefix, any case") << "a" << false << QStringList{"A01"};
    // "z" matches only the initials zt of 2402000000099.
    QTest::newRow("initials prefix") << "z" << false << QStringList{"2402000000099"};
    QTest::newRow("name prefix") << "包" << false << QStringList{"b02"};
    // 装 occurs inside 包装 but not at its start, so no row matches.
    QTest::newRow("not inside the text") << "装" << false << QStringList();
    // 2402000000099 shares the first three digits but not the fourth, so it is left out.
    QTest::newRow("month prefix") << "2403" << false << QStringList{"2403000000041"};
}

void TestJzgxcx::searchAndOrder()
{
    QFETCH(QString, text);
    QFETCH(bool, byName);
    QFETCH(QStringList, numbers);
    // Shown: the whole catalogue by number.
    auto *sb1 = child<StatusPanels>(m_window.get(), "sb1");
    QCOMPARE(numbersOf(qjzgx()).size(), 4);
    QCOMPARE(sb1->panelText(0), QStringLiteral("记录数："));
    QCOMPARE(sb1->panelText(1), QStringLiteral("4"));

    // The order is chosen before the query runs; clicking the button closes the list, as
    // orderChoiceClosesList shows.
    if (byName)
        child<QRadioButton>(m_window.get(), "rb2")->click();
    typeInto(child<QLineEdit>(m_window.get(), "Edit1"), text);
    button(m_window.get(), "查询")->click();
    QCOMPARE(numbersOf(qjzgx()), numbers);
    // The grid and the count panel must both follow the query that was just run.
    QCOMPARE(m_window->grid()->model()->rowCount(), numbers.size());
    QCOMPARE(sb1->panelText(1), QString::number(numbers.size()));
    // Even an empty result raises no message.
    QVERIFY(m_messages->texts().isEmpty());
}

void TestJzgxcx::orderChoiceClosesList()
{
    auto *rb2 = child<QRadioButton>(m_window.get(), "rb2");
    // Changing the order closes the list instead of reloading it; only the query button opens it
    // again.
    rb2->click();
    QVERIFY(!qjzgx().isOpen());
    QCOMPARE(m_window->grid()->model()->rowCount(), 0);
    // Nothing to edit, delete or export while the list is closed.
    button(m_window.get(), "修改")->click();
    button(m_window.get(), "删除")->click();
    button(m_window.get(), "导出Excel")->click();
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(stepCount(), 4);

    button(m_window.get(), "查询")->click();
    // b02 coming first shows the by-name order took effect.
    QCOMPARE(numbersOf(qjzgx()).first(), QStringLiteral("b02"));
    child<QRadioButton>(m_window.get(), "rb1")->click();
    QVERIFY(!qjzgx().isOpen());
}

void TestJzgxcx::addWithAutomaticNumbers()
{
    // The setting is changed only in memory here, which is why the ini file does not exist yet.
    m_program->global().strautobh = QStringLiteral("Y");
    const QString ini = m_program->global().path();
    QVERIFY(!QFileInfo::exists(ini));
    // The list shows one step only; after a save it shows the whole catalogue.
    typeInto(child<QLineEdit>(m_window.get(), "Edit1"), QStringLiteral("b"));
    button(m_window.get(), "查询")->click();
    QCOMPARE(m_window->grid()->model()->rowCount(), 1);

    bool seen = false;
    // The callback runs while the dialog opened by the click on the add button is modal, and sets
    // seen.
    whenModal<TFormxzjzgx>(&seen, [&](TFormxzjzgx *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("新增"));
        QVERIFY(d->cb1()->isChecked());
        // Ticking the box on opening wrote the setting back.
        QVERIFY(QFileInfo::exists(ini));
        // The proposed number is one past the highest seeded number that begins 2403.
        QCOMPARE(d->edit2()->text(), QStringLiteral("2403000000042"));

        // Typing the name fills in its initials, as the next check shows.
        typeText(d->edit3(), QStringLiteral("上袖"));
        QCOMPARE(d->edit5()->text(), QStringLiteral("sx"));
        // The initials are stored as the user leaves them.
        typeInto(d->edit5(), QStringLiteral("sxx"));
        typeText(d->edit4(), QStringLiteral("0.123456"));
        typeText(d->edit6(), QStringLiteral("件"));
        button(d, "保存")->click();
        // Saving leaves the dialog open for the next entry.
        QVERIFY(d->isVisible());
        QCOMPARE(stepRow(QStringLiteral("2403000000042")),
                 QStringLiteral("2403000000042|上袖|件|0.123456|sxx"));
        // After a save the number moves on to the next free one and every other field is emptied.
        QCOMPARE(d->edit2()->text(), QStringLiteral("2403000000043"));
        for (QLineEdit *e : {d->edit3(), d->edit4(), d->edit5(), d->edit6()})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(numbersOf(qjzgx()).size(), 5);
        QCOMPARE(m_window->grid()->model()->rowCount(), 5);
        // The list of qxzgx is reloaded as well, to five rows.
        QCOMPARE(numbersOf(dbhouse().query(QStringLiteral("qxzgx"))).size(), 5);

        // A number typed by hand, of another length and without a price.
        typeInto(d->edit2(), QStringLiteral("12345"));
        typeText(d->edit3(), QStringLiteral("钉扣"));
        button(d, "保存")->click();
        // An empty unit is stored as empty and a missing price as 0; the initials dk come from the
        // name typed.
        QCOMPARE(stepRow(QStringLiteral("12345")), QStringLiteral("12345|钉扣||0|dk"));
        // The refill proposes the next automatic number again; the hand-typed 12345 does not
        // change it.
        QCOMPARE(d->edit2()->text(), QStringLiteral("2403000000043"));
        // 12345 sorts first by number, ahead of the 24… numbers.
        QCOMPARE(numbersOf(qjzgx()).first(), QStringLiteral("12345"));
    });
    button(m_window.get(), "新增")->click();
    QVERIFY(seen);
    QVERIFY(m_messages->texts().isEmpty());
    // Two adds on top of the four seeded rows.
    QCOMPARE(stepCount(), 6);
    // The count of the status bar follows the list the adds reloaded.
    QCOMPARE(m_window->grid()->model()->rowCount(), 6);
    QCOMPARE(child<StatusPanels>(m_window.get(), "sb1")->panelText(1), QStringLiteral("6"));
}

void TestJzgxcx::automaticNumberingSwitch()
{
    TGlobal &global = m_program->global();
    // With N the box opens unticked and the number field empty.
    global.strautobh = QStringLiteral("N");
    // A new TGlobal reads the file again, so this checks what was written to disk and not only the
    // copy in memory.
    const auto storedSetting = [&] {
        TGlobal reread(global.path());
        return reread.strautobh;
    };
    bool seen = false;
    whenModal<TFormxzjzgx>(&seen, [&](TFormxzjzgx *d) {
        QVERIFY(!d->cb1()->isChecked());
        QVERIFY(d->edit2()->text().isEmpty());
        // Nothing was written on opening.
        QVERIFY(!QFileInfo::exists(global.path()));

        d->cb1()->click();
        QCOMPARE(global.strautobh, QStringLiteral("Y"));
        QCOMPARE(storedSetting(), QStringLiteral("Y"));
        // Ticking the box alone proposes no number; the refill button does.
        QVERIFY(d->edit2()->text().isEmpty());
        button(d, "重填")->click();
        QCOMPARE(d->edit2()->text(), QStringLiteral("2403000000042"));

        typeText(d->edit3(), QStringLiteral("上袖"));
        d->cb1()->click();
        QCOMPARE(global.strautobh, QStringLiteral("N"));
        QCOMPARE(storedSetting(), QStringLiteral("N"));
        // Unticking empties nothing at once; the next refill leaves the number empty.
        QCOMPARE(d->edit2()->text(), QStringLiteral("2403000000042"));
        QCOMPARE(d->edit3()->text(), QStringLiteral("上袖"));
        button(d, "重填")->click();
        QVERIFY(d->edit2()->text().isEmpty());
        QVERIFY(d->edit3()->text().isEmpty());
        button(d, "返回")->click();
        QVERIFY(!d->isVisible());
    });
    button(m_window.get(), "新增")->click();
    QVERIFY(seen);
    // Only setting changes and refills happened, so the catalogue still has its four rows.
    QCOMPARE(stepCount(), 4);
}

void TestJzgxcx::addRefused_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A kind of "message" carries a text to compare; the "error" rows leave the text empty and are
    // checked by kind alone.
    QTest::newRow("no number") << "" << "上袖" << "1" << "message" << "工序编号不能为空！"
                               << "Edit2";
    // A number of spaces only counts as empty.
    QTest::newRow("blank number") << "  " << "上袖" << "1" << "message"
                                  << "工序编号不能为空！" << "Edit2";
    QTest::newRow("no name") << "X1" << "" << "1" << "message" << "工序名称不能为空！"
                             << "Edit3";
    QTest::newRow("number taken") << "2403000000041" << "上袖" << "1" << "message"
                                  << "存在相同的编号不能保存！" << "Edit2";
    // a01 clashes with the stored A01, so the duplicate check ignores case.
    QTest::newRow("number taken, other case") << "a01" << "上袖" << "" << "message"
                                              << "存在相同的编号不能保存！" << "Edit2";
    QTest::newRow("price not a number") << "X1" << "上袖" << "1.2.3" << "error" << ""
                                        << "Edit4";
    // A comma is not accepted as the decimal separator.
    QTest::newRow("price with a comma") << "X1" << "上袖" << "1,5" << "error" << "" << "Edit4";
}

void TestJzgxcx::addRefused()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    m_program->global().strautobh = QStringLiteral("N");
    // Built directly rather than through the add button, so the test can call it without
    // whenModal.
    TFormxzjzgx dialog(m_window.get());
    dialog.show();
    // Waiting until the dialog is active makes the focus check below meaningful.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.ini();
    // setText replaces whatever ini() put into the fields.
    dialog.edit2()->setText(number);
    dialog.edit3()->setText(name);
    dialog.edit4()->setText(price);
    button(&dialog, "保存")->click();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    // Focus is moved to the field at fault; for a price error that is Edit4.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(stepCount(), 4);
    QVERIFY(dialog.isVisible());
    // A refused save keeps what the user entered.
    QCOMPARE(dialog.edit3()->text(), name);
}

void TestJzgxcx::edit_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // A01 as seeded: the price 0.1+0.2 keeps all its digits.
    const QString before = QStringLiteral("A01|锁眼|件|0.30000000000000004|yy");
    // The price text shown is left alone: the stored price keeps every digit.
    QTest::newRow("name changed, price untouched")
        << true << "锁眼钉" << "" << "修改成功！" << "A01|锁眼钉|件|0.30000000000000004|syd";
    QTest::newRow("chosen by keys") << false << "锁扣" << "" << "修改成功！"
                                    << "A01|锁扣|件|0.30000000000000004|sk";
    QTest::newRow("price typed") << true << "" << "0.45" << "修改成功！" << "A01|锁眼|件|0.45|yy";
    // Retyping 0.3, the text already shown, leaves the stored 0.30000000000000004 in place; only
    // text that differs from what is shown is written.
    QTest::newRow("price retyped as shown") << true << "" << "0.3" << "修改成功！"
                                            << "A01|锁眼|件|0.30000000000000004|yy";
    // An emptied price is stored as 0.
    QTest::newRow("price emptied") << true << "" << "<empty>" << "修改成功！"
                                   << "A01|锁眼|件|0|yy";
    // An empty expected message means an error box is expected, checked by kind below.
    QTest::newRow("price not a number") << true << "" << "abc" << "" << before;
    QTest::newRow("name emptied") << true << "<empty>" << "" << "工序名称不能为空！" << before;
}

void TestJzgxcx::edit()
{
    QFETCH(bool, byClick);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    TDbGrid *grid = m_window->grid();
    // Reset so that a value left in this global by an earlier test does not carry over.
    SelectedRecordId = 0;
    if (byClick) {
        // Row 2 in the by-number order is A01.
        clickRow(grid, 2);
    } else {
        // A click elsewhere first: the row edited is the one chosen last.
        clickRow(grid, 0);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        // Two steps down from row 0 reach row 2, A01.
        QTest::keyClick(grid, Qt::Key_Down);
    }
    QCOMPARE(qjzgx().asString(QStringLiteral("gxbh")), QStringLiteral("A01"));

    bool seen = false;
    bool stayedOpen = false;
    whenModal<TFormxgjzgx>(&seen, [&](TFormxgjzgx *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("修改"));
        QVERIFY(d->edit2()->isReadOnly());
        QCOMPARE(d->edit2()->text(), QStringLiteral("A01"));
        QCOMPARE(d->edit3()->text(), QStringLiteral("锁眼"));
        // The shown price is 0.3 although 0.30000000000000004 is stored.
        QCOMPARE(d->edit4()->text(), QStringLiteral("0.3"));
        // The stored initials, not those of the name.
        QCOMPARE(d->edit5()->text(), QStringLiteral("yy"));
        QCOMPARE(d->edit6()->text(), QStringLiteral("件"));
        if (name == QLatin1String("<empty>"))
            d->edit3()->clear();
        else if (!name.isEmpty())
            typeInto(d->edit3(), name);
        if (price == QLatin1String("<empty>"))
            d->edit4()->clear();
        else if (!price.isEmpty())
            typeInto(d->edit4(), price);
        button(d, "保存")->click();
        // Read inside the callback, before the modal call returns, to learn whether this save
        // closed the dialog.
        stayedOpen = d->isVisible();
    });
    button(m_window.get(), "修改")->click();
    QVERIFY(seen);
    QCOMPARE(stepRow(QStringLiteral("A01")), stored);
    // The dialog closes only when the save succeeds.
    QCOMPARE(stayedOpen, message != QStringLiteral("修改成功！"));
    if (message.isEmpty())
        QCOMPARE(m_messages->shown().value(0).kind, QStringLiteral("error"));
    else
        QCOMPARE(m_messages->texts(), QStringList{message});
    // Back on the row edited, in the list and in the grid.
    QCOMPARE(qjzgx().asString(QStringLiteral("gxbh")), QStringLiteral("A01"));
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(stepCount(), 4);
}

void TestJzgxcx::editNeedsRows()
{
    // No number, name or initials begin with "nothing", so the list ends up empty.
    typeInto(child<QLineEdit>(m_window.get(), "Edit1"), QStringLiteral("nothing"));
    button(m_window.get(), "查询")->click();
    bool seen = false;
    whenModal<TFormxgjzgx>(&seen, [](TFormxgjzgx *) {});
    button(m_window.get(), "修改")->click();
    // With no rows the edit dialog is never opened.
    QVERIFY(!seen);
    button(m_window.get(), "删除")->click();
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(stepCount(), 4);
    // Let the pending check run before the window goes.
    ProcessPendingEvents();
}

void TestJzgxcx::deleteStep_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    // Row 2, A01, is the one deleted when the answer is yes.
    QTest::newRow("no") << int(IdNo)
                        << QStringList{"2402000000099", "2403000000041", "A01", "b02"};
    QTest::newRow("yes") << int(IdYes) << QStringList{"2402000000099", "2403000000041", "b02"};
}

void TestJzgxcx::deleteStep()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    clickRow(m_window->grid(), 2);
    // The preset answer is returned by the question box the delete raises.
    m_messages->answer(answer);
    button(m_window.get(), "删除")->click();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().caption, QStringLiteral("询问"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除些条记录吗？"));
    // No is the default button, so pressing Enter keeps the row.
    QCOMPARE(m_messages->shown().first().defaultButton, int(IdNo));
    QCOMPARE(numbersOf(qjzgx()), left);
    QCOMPARE(m_window->grid()->model()->rowCount(), left.size());
    // The styles' step of the same number stays.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from sgkgx where gxbh='A01'"))
                 .toInt(),
             1);
}

void TestJzgxcx::clearCatalogue_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("no") << int(IdNo) << 4;
    // Yes empties the whole base catalogue.
    QTest::newRow("yes") << int(IdYes) << 0;
}

void TestJzgxcx::clearCatalogue()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    m_messages->answer(answer);
    button(m_window.get(), "清空工序")->click();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要清空所有基础工序吗"));
    QCOMPARE(m_messages->shown().first().defaultButton, int(IdNo));
    QCOMPARE(stepCount(), left);
    QCOMPARE(m_window->grid()->model()->rowCount(), left);
    QCOMPARE(child<StatusPanels>(m_window.get(), "sb1")->panelText(1), QString::number(left));
    // Clearing leaves the one styles' step.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from sgkgx")).toInt(), 1);
}

void TestJzgxcx::exportList()
{
    // The temporary folder is removed when the test ends; the hook returns a path inside it in
    // place of a save dialog.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("steps.xls"));
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) { return path; });
    QString folder;
    // The hook records the folder instead of opening it.
    SetDesktopHookForTest([&](const QString &, const QString &p) { folder = p; });
    button(m_window.get(), "导出Excel")->click();
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据导出完毕！")});
    // Canonical paths are compared so that symbolic links or relative parts in the temporary path
    // do not cause a mismatch.
    QCOMPARE(QFileInfo(folder).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
}

void TestJzgxcx::chooser()
{
    // PickBaseStep reads this query, so it is loaded with the whole catalogue in number order
    // before the call.
    SharedQuery &q = dbhouse().query(QStringLiteral("qdcjz"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from x_jzgxb order by gxbh,gxmc "));
    q.open();
    bool seen = false;
    whenModal<TFormdcjzgx>(&seen, [&](TFormdcjzgx *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("基础工序信息"));
        QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->grid()));
        QCOMPARE(d->grid()->model()->rowCount(), 4);
        // Typing and Enter in the edit search nothing; the button does.
        auto *edit1 = child<QLineEdit>(d, "Edit1");
        typeText(edit1, QStringLiteral("s"));
        QTest::keyClick(edit1, Qt::Key_Return);
        QVERIFY(d->isVisible());
        QCOMPARE(d->grid()->model()->rowCount(), 4);
        button(d, "查询")->click();
        // "s" matches only the initials sl of 2403000000041.
        QCOMPARE(numbersOf(q), (QStringList{"2403000000041"}));
        edit1->setText(QStringLiteral("nothing"));
        button(d, "查询")->click();
        // Choosing from an empty list is abandoned.
        button(d, "选择")->click();
        // Return on an empty grid chooses nothing either.
        QTest::keyClick(d->grid(), Qt::Key_Return);
        QVERIFY(d->isVisible());
        edit1->clear();
        button(d, "查询")->click();
        d->grid()->setFocus();
        QTest::keyClick(d->grid(), Qt::Key_Down);
        QTest::keyClick(d->grid(), Qt::Key_Down);
        // After the search is emptied, two steps down from row 0 reach A01, and Return chooses it
        // and closes the dialog.
        QTest::keyClick(d->grid(), Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(PickChosen));
    });
    // PickBaseStep reports true once a row has been chosen.
    QVERIFY(PickBaseStep(nullptr));
    QVERIFY(seen);
    // The query is left on the chosen row.
    QCOMPARE(q.asString(QStringLiteral("gxbh")), QStringLiteral("A01"));
    // The price read back is exactly the double 0.1+0.2.
    QCOMPARE(q.asFloat(QStringLiteral("gxdj")), 0.1 + 0.2);
}

void TestJzgxcx::pickBaseStepLookup_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("taken");
    // No row: false, with no dialog and no message.
    QTest::newRow("no row: no message") << "x%" << "" << false;
    // b% matches only b02, which is taken without opening the dialog.
    QTest::newRow("one row at once") << "b%" << "" << true;
    // 2% matches two rows, so the dialog opens and the named button decides.
    QTest::newRow("several, chosen") << "2%" << "选择" << true;
    QTest::newRow("several, cancelled") << "2%" << "取消" << false;
}

void TestJzgxcx::pickBaseStepLookup()
{
    QFETCH(QString, pattern);
    QFETCH(QString, action);
    QFETCH(bool, taken);
    SharedQuery &q = dbhouse().query(QStringLiteral("qdcjz"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from x_jzgxb where gxbh like :gxbh order by gxbh,gxmc "));
    q.setText(QStringLiteral("gxbh"), pattern);
    q.open();
    bool seen = false;
    whenModal<TFormdcjzgx>(&seen, [&](TFormdcjzgx *d) {
        // Runs only when the dialog opens; the rows that expect none leave the action empty.
        button(d, action.toUtf8().constData())->click();
    });
    QCOMPARE(PickBaseStep(nullptr), taken);
    // The dialog opens exactly in the rows that name a button.
    QCOMPARE(seen, !action.isEmpty());
    QVERIFY(m_messages->texts().isEmpty());
    // Let a watcher not used by a dialog run out harmlessly.
    ProcessPendingEvents();
}

QTEST_MAIN(TestJzgxcx)
#include "tst_jzgxcx.moc"
