// riridivu - piece-rate and hourly wage program
// The entry window of one employee per sheet, driven from the keyboard.

#include "../testutil.h"
#include "entrykeys.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/dcgx.h>
#include <common/messages.h>
#include <common/pickerbase.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/gzlr2.h>
#include <entry/sgcxtab.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace entrykeys;

// QtTest runs every private slot below as one test function, calling init before it and cleanup
// after it; each row of a matching _data slot gets its own run, with init and cleanup around it
// too.
class TestGzlr2 : public QObject, public EntryFixture<TFormgzlr2>
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsAFreshSheet();
    void employeeLookup_data();
    void employeeLookup();
    void keyboardEntryAndSave();
    void headerCheckAtGridEnter_data();
    void headerCheckAtGridEnter();
    void clickAndLeavingStampTheRow();
    void stepLookupKeepsToTheStyle();
    void tickedSteps_data();
    void tickedSteps();
    void failedTickPostIsShown();
    void quantityRefusals_data();
    void quantityRefusals();
    void saveFromAnEditorAndPopupItems();
    void closeAsksForUnsavedSteps();
    void keysWorkAfterAMessage_data();
    void keysWorkAfterAMessage();
    void leavingFromAnOpenEditorPostsTheRow();
    void paddedEmployeeNumberSavedAsKey();

private:
    /// Header for employee 001 and the grid on row 0, column 3.
    void startSheet();
    /// Style and step looked up by Enter in the current row; ends in the quantity column.
    void enterStep(const QString &style, const QString &step);
};

void TestGzlr2::init()
{
    // A failed open fails the current test and its body is skipped. The rows give style A100 six
    // steps (01, 02, 03, 11, 21, 31), which the step lookup test expects when it searches for "1".
    // Step 31 is priced 0, which the close test relies on. B200 and B100 are the two styles that
    // the "B" search lists.
    QVERIFY(openFixture(QStringLiteral("op1"),
                        QStringLiteral(
                            "('A100','01','上领','件',0.35,'sl'),('A100','02','上袖','件',0.5,'sx'),"
                            "('A100','03','锁眼','件',0.2,'sy'),('A100','11','钉扣','粒',0.1,'dk'),"
                            "('A100','21','整烫','件',0.8,'zt'),('A100','31','剪线','件',0,'jx'),"
                            "('B200','01','上领','件',0.4,'sl'),('B100','01','上领','件',0.4,'sl')")));
}

void TestGzlr2::cleanup()
{
    // Runs after every test function, so the next init opens a new fixture and gets fresh rows.
    closeFixture();
}

void TestGzlr2::startSheet()
{
    // The header is filled directly, with no employee lookup, so no picker or message can appear
    // here. Edit4 keeps the date the fixture opened with.
    w().Edit1->setText(QStringLiteral("001"));
    w().Edit10->setText(QStringLiteral("张三"));
    w().Edit11->setText(QStringLiteral("车缝"));
    w().Edit3->setText(QStringLiteral("D-1"));
    // Enter in the date field passes focus into the grid. The checks that follow pin the cursor to
    // row 0 in the style column.
    w().Edit4->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w().DBGrid1);
    QCOMPARE(current().row(), 0);
    QCOMPARE(current().column(), int(TFormgzlr2::ColStyle));
}

void TestGzlr2::enterStep(const QString &style, const QString &step)
{
    // Precondition: the cursor is in the style column. Each Enter must move the cursor one column
    // on; if a lookup does not settle, the check fails inside the calling test.
    QCOMPARE(current().column(), int(TFormgzlr2::ColStyle));
    type(style);
    press(Qt::Key_Return);
    QCOMPARE(current().column(), int(TFormgzlr2::ColStep));
    type(step);
    press(Qt::Key_Return);
    QCOMPARE(current().column(), int(TFormgzlr2::ColQuantity));
}

void TestGzlr2::showsAFreshSheet()
{
    QCOMPARE(w().windowTitle(), QStringLiteral("计件工资录入方式1"));
    QCOMPARE(EntryMode, 1);
    // The fixture starts on 2024-03-05. The year field shows 2024, and the month combo shows the
    // two-digit "03" taken from the same date.
    QCOMPARE(w().Edit4->text(), QStringLiteral("2024-03-05"));
    QCOMPARE(w().Edit5->text(), QStringLiteral("2024"));
    QCOMPARE(w().ComboBox1->currentText(), QStringLiteral("03"));
    QCOMPARE(w().Edit3->text(), QString());
    QCOMPARE(w().PageControl1->currentWidget(), w().TabSheet1);
    // A fresh sheet already holds 100 blank rows for operator op1, and the grid shows all of them.
    // Panel 3 stays empty until a row carries an amount.
    QCOMPARE(count("select count(*) from jjgz_sgk where czy='op1' and gxbh=''"), 100);
    QCOMPARE(w().DBGrid1->model()->rowCount(), 100);
    QCOMPARE(w().sb2->panelText(0), QStringLiteral("合计数量"));
    QCOMPARE(w().sb2->panelText(2), QStringLiteral("合计金额"));
    QCOMPARE(w().sb2->panelText(3), QString());
    QCOMPARE(w().TabSheet2->mode(), 1);
    QCOMPARE(w().PageControl1->tabText(1), QStringLiteral("计件工资查询"));
}

void TestGzlr2::employeeLookup_data()
{
    QTest::addColumn<QString>("typed");
    // An empty picker value means no handler is set. "cancel" and "second" say what the handler
    // does with the picker's records.
    QTest::addColumn<QString>("picker"); // "", "cancel" or "second"
    QTest::addColumn<int>("listed");
    QTest::addColumn<QStringList>("filled"); // number, name, workshop
    QTest::addColumn<QString>("message");
    QTest::newRow("part of one name") << "李" << "" << 0
                                      << QStringList{"002", "李四", "车缝"} << "";
    QTest::newRow("initials") << "ww" << "" << 0 << QStringList{"004", "王五", "包装"} << "";
    // When nothing matches, the typed text stays in the number field, the name and workshop stay
    // empty, and one message is shown.
    QTest::newRow("nobody") << "赵" << "" << 0 << QStringList{"赵", "", ""}
                            << "没有您需要查询的数据!";
    // Empty input lists all four employees. Cancelling leaves all three fields empty.
    QTest::newRow("empty lists everyone, cancelled") << "" << "cancel" << 4
                                                     << QStringList{"", "", ""} << "";
    QTest::newRow("two, the second chosen") << "张" << "second" << 2
                                            << QStringList{"003", "张三丰", "包装"} << "";
}

void TestGzlr2::employeeLookup()
{
    QFETCH(QString, typed);
    QFETCH(QString, picker);
    QFETCH(int, listed);
    QFETCH(QStringList, filled);
    QFETCH(QString, message);
    w().Edit1->setFocus();
    QVERIFY(w().BitBtn5->isVisible());
    type(typed);
    // This stays 0 unless the handler runs, which is what the rows without a picker expect for
    // listed.
    int shown = 0;
    if (!picker.isEmpty()) {
        // The handler must be registered before the Enter below, because that key press is what
        // brings the picker up.
        whenPickerShown([&](TPickerDialog *p) {
            shown = p->query().recordCount();
            if (picker == QLatin1String("second")) {
                // Down moves from the first record to the second before choosing. That is why
                // typing 张 ends with 003 and not with the first match.
                QTest::keyClick(p->grid(), Qt::Key_Down);
                choose(p);
            } else {
                cancel(p);
            }
        });
    }
    press(Qt::Key_Return);
    QCOMPARE(shown, listed);
    QCOMPARE((QStringList{w().Edit1->text(), w().Edit10->text(), w().Edit11->text()}), filled);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The caption is checked only when a message is expected, because shown() is empty otherwise.
    if (!message.isEmpty())
        QCOMPARE(m_messages->shown().first().caption, QStringLiteral("软件提示"));
    // Found, or told that nothing was: the document number is next.
    if (picker != QLatin1String("cancel"))
        QCOMPARE(QApplication::focusWidget(), w().Edit3);
}

void TestGzlr2::keyboardEntryAndSave()
{
    w().Edit1->setFocus();
    type(QStringLiteral("李"));
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w().Edit3);
    type(QStringLiteral("D-9"));
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w().Edit4);
    // Enter in the date field with no date typed keeps the default date and passes on into the
    // grid.
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w().DBGrid1);
    QCOMPARE(current(), w().DBGrid1->model()->index(0, TFormgzlr2::ColStyle));

    // Style by part of its name, step by part of its number.
    enterStep(QStringLiteral("a1"), QStringLiteral("03"));
    // Lowercase "a1" picks A100 alone, since neither B style contains it. Step "03" then matches
    // only one A100 step, so neither lookup shows a picker and both fill the buffer directly with
    // the catalogue values.
    SharedQuery &q = qsg();
    QCOMPARE(q.asString(QStringLiteral("hh")), QStringLiteral("A100"));
    QCOMPARE(w().ehh->text(), QStringLiteral("A100"));
    QCOMPARE(q.asString(QStringLiteral("gxmc")), QStringLiteral("锁眼"));
    QCOMPARE(q.asString(QStringLiteral("dw")), QStringLiteral("件"));
    QCOMPARE(q.asFloat(QStringLiteral("gxdj")), 0.2);
    // Enter on a quantity posts the row and moves the cursor to the style column of the next row.
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    QCOMPARE(current(), w().DBGrid1->model()->index(1, TFormgzlr2::ColStyle));
    QCOMPARE(w().sb2->panelText(1), QStringLiteral("5"));
    // Panel 1 sums the quantities and panel 3 sums the amounts: 5 × 0.2 = 1.00.
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("1.00"));
    // The posted row is stamped with every header field, and the year 2024 and month 3 come from
    // the date field.
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='03' and sl=5 and ygbh='002' and "
                   "ygxm='李四' and bmmc='车缝' and djh='D-9' and rq='2024-03-05' and nf=2024 "
                   "and yf=3"),
             1);

    // The ellipsis of a lookup cell does what Enter does; a step by its pinyin initials.
    type(QStringLiteral("A100"));
    // The cell editor carries an action named EditButton. processEvents lets any work the trigger
    // queued finish before the cursor is checked.
    auto *button = QApplication::focusWidget()->findChild<QAction *>(QStringLiteral("EditButton"));
    QVERIFY(button);
    button->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(current(), w().DBGrid1->model()->index(1, TFormgzlr2::ColStep));
    // "zt" matches step 21 by the last catalogue field, so Enter fills the step priced 0.8.
    type(QStringLiteral("zt"));
    press(Qt::Key_Return);
    QCOMPARE(current().column(), int(TFormgzlr2::ColQuantity));
    // Columns 5 to 7 pass Enter on.
    w().DBGrid1->setCurrentIndex(w().DBGrid1->model()->index(1, TFormgzlr2::ColStepName));
    // Enter passes through the step-name and unit columns without any lookup.
    press(Qt::Key_Return);
    QCOMPARE(current().column(), int(TFormgzlr2::ColUnit));
    press(Qt::Key_Return);
    QCOMPARE(current().column(), int(TFormgzlr2::ColPrice));
    // A price typed in the price column replaces the catalogue's 0.8 for this row. Enter then
    // returns the cursor to the quantity column.
    type(QStringLiteral("0.75"));
    press(Qt::Key_Return);
    QCOMPARE(current().column(), int(TFormgzlr2::ColQuantity));
    type(QStringLiteral("4"));
    press(Qt::Key_Return);
    // The running amount becomes 1.00 + 4 × 0.75 = 4.00.
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("4.00"));

    // F2 copies the posted rows into jjgzbak in iid order. The second record keeps the typed price
    // 0.75 and its amount 4 × 0.75 = 3.0.
    press(Qt::Key_F2);
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(TestProgram::scalar("select group_concat(gxbh||'/'||gxmc||'/'||gxdj||'/'||sl||'/'||"
                                 "je, ' ') from (select * from jjgzbak order by iid)")
                 .toString(),
             QStringLiteral("03/锁眼/0.2/5.0/1.0 21/整烫/0.75/4.0/3.0"));
    // Both saved records carry the employee, document number and operator of the header.
    QCOMPARE(count("select count(*) from jjgzbak where ygbh='002' and pyzjh='ls' and "
                   "djh='D-9' and czy='op1'"),
             2);
    // A successful save clears the header except the date, puts focus back on the employee number,
    // empties panel 3 and rebuilds 100 blank rows.
    for (QLineEdit *e : {w().Edit1, w().Edit10, w().Edit11, w().Edit3})
        QCOMPARE(e->text(), QString());
    QCOMPARE(w().Edit4->text(), QStringLiteral("2024-03-05"));
    QCOMPARE(QApplication::focusWidget(), w().Edit1);
    QCOMPARE(w().sb2->panelText(3), QString());
    QCOMPARE(w().DBGrid1->model()->rowCount(), 100);

    // The query tab lists the month's records at once.
    w().PageControl1->setCurrentWidget(w().TabSheet2);
    // Switching to the query tab lists the two records saved this month and shows their count in
    // panel 1.
    QCOMPARE(w().TabSheet2->sb1->panelText(1), QStringLiteral("2"));
    QCOMPARE(w().TabSheet2->DBGrid2->model()->rowCount(), 2);
    // The list runs again each time its tab is shown.
    TestProgram::exec(
        QStringLiteral("delete from jjgzbak where iid=(select max(iid) from jjgzbak)"));
    // Switching away and back reruns the list, so the deleted record drops out.
    w().PageControl1->setCurrentWidget(w().TabSheet1);
    w().PageControl1->setCurrentWidget(w().TabSheet2);
    QCOMPARE(w().TabSheet2->DBGrid2->model()->rowCount(), 1);
    // A record inserted by hand for another employee, in the same year and month, shows up after
    // the next switch as well.
    TestProgram::exec(QStringLiteral("insert into jjgzbak(ygbh,ygxm,pyzjh,nf,yf) values('x','测试','cs',2024,3)"));
    w().PageControl1->setCurrentWidget(w().TabSheet1);
    w().PageControl1->setCurrentWidget(w().TabSheet2);
    QCOMPARE(w().TabSheet2->DBGrid2->model()->rowCount(), 2);
}

void TestGzlr2::headerCheckAtGridEnter_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("number empty") << "" << "张三" << "员工号不能为空！" << "Edit1";
    // With both fields empty, only the number message appears, so the number is checked before the
    // name.
    QTest::newRow("both empty") << "" << "" << "员工号不能为空！" << "Edit1";
    QTest::newRow("name empty") << "001" << "" << "员工姓名不能为空！" << "Edit10";
    // Text made only of blanks counts as empty, for both the number and the name.
    QTest::newRow("number of blanks") << " " << "张三" << "员工号不能为空！" << "Edit1";
    QTest::newRow("name of blanks") << "001" << "  " << "员工姓名不能为空！" << "Edit10";
}

void TestGzlr2::headerCheckAtGridEnter()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    w().Edit1->setText(number);
    w().Edit10->setText(name);
    for (int column : {int(TFormgzlr2::ColStyle), int(TFormgzlr2::ColPrice),
                       int(TFormgzlr2::ColQuantity)}) {
        // Messages are cleared on each pass so that every Enter is expected to raise exactly one
        // message.
        m_messages->clear();
        w().DBGrid1->setFocus();
        // Focus is set again on each pass because the previous pass left it on a header field. Row
        // 2 is used without any style or step typed.
        w().DBGrid1->setCurrentIndex(w().DBGrid1->model()->index(2, column));
        press(Qt::Key_Return);
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }
}

void TestGzlr2::clickAndLeavingStampTheRow()
{
    startSheet();
    TDbGrid *grid = w().DBGrid1;
    // The click goes to the step-name cell of row 3, which does no lookup of its own.
    const QRect cell = grid->visualRect(grid->model()->index(3, TFormgzlr2::ColStepName));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(qsg().row(), 3);
    QCOMPARE(count("select count(*) from jjgz_sgk where ygbh='001' and djh='D-1'"), 1);
    // Clicking alone stamps row 3 with the header, but the row has no amount yet, so panel 3 reads
    // 0.00.
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("0.00"));

    // Leaving row 5 by moving focus out of the grid stamps that row too, which makes two stamped
    // rows.
    grid->setCurrentIndex(grid->model()->index(5, TFormgzlr2::ColStyle));
    w().Edit3->setFocus();
    QCOMPARE(count("select count(*) from jjgz_sgk where ygbh='001' and djh='D-1'"), 2);
    // Without an employee number nothing is stamped.
    w().Edit1->clear();
    // Without a number, leaving row 7 stamps nothing and raises no message, unlike Enter in the
    // grid, which shows the header message.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(7, TFormgzlr2::ColStyle));
    w().Edit3->setFocus();
    QCOMPARE(count("select count(*) from jjgz_sgk where djh='D-1'"), 2);
    QCOMPARE(m_messages->count(), 0);
}

void TestGzlr2::stepLookupKeepsToTheStyle()
{
    startSheet();
    type(QStringLiteral("A100"));
    press(Qt::Key_Return);
    // "1" is found anywhere in the number, among A100's steps only: 01, 11, 21, 31.
    QStringList listed;
    // The picker's style combo must be disabled and set to A100, so the step search cannot wander
    // to another style.
    bool styleFixed = false;
    whenPickerShown([&](TPickerDialog *p) {
        SharedQuery &steps = p->query();
        for (steps.first(); !steps.eof(); steps.next())
            listed << steps.asString(QStringLiteral("hh")) + ':'
                    + steps.asString(QStringLiteral("gxbh"));
        auto *styles = p->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        styleFixed = !styles->isEnabled() && styles->currentText() == QLatin1String("A100");
        cancel(p);
    });
    type(QStringLiteral("1"));
    press(Qt::Key_Return);
    QCOMPARE(listed, (QStringList{"A100:01", "A100:11", "A100:21", "A100:31"}));
    QVERIFY(styleFixed);
    // Cancelled: the cell keeps what was typed and stays current.
    QCOMPARE(qsg().asString(QStringLiteral("gxbh")), QStringLiteral("1"));
    // After a cancel the step name stays empty and the cursor stays in the step column. The qdcgx
    // query the lookup used is closed again.
    QCOMPARE(qsg().asString(QStringLiteral("gxmc")), QString());
    QCOMPARE(current().column(), int(TFormgzlr2::ColStep));
    QVERIFY(!dbhouse().query(QStringLiteral("qdcgx")).isOpen());

    // A row without a style finds no step.
    w().DBGrid1->setCurrentIndex(w().DBGrid1->model()->index(1, TFormgzlr2::ColStep));
    // Row 1 has no style, so the step lookup has nothing to search within and shows its message.
    type(QStringLiteral("01"));
    press(Qt::Key_Return);
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("没有您需要查询的数据(请先添加好型号/名称的工序)!"));
    QCOMPARE(current().column(), int(TFormgzlr2::ColStep));

    // An unknown style is told so and the style column stays.
    w().DBGrid1->setCurrentIndex(w().DBGrid1->model()->index(1, TFormgzlr2::ColStyle));
    // An unknown style leaves the cursor in the style column, with the message about missing
    // catalogue records.
    type(QStringLiteral("Z9"));
    press(Qt::Key_Return);
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("没有您需要查询的数据(请先录入好产品名称/型号的工序记录)!"));
    QCOMPARE(current().column(), int(TFormgzlr2::ColStyle));

    // Several styles: the picker, and cancel fills nothing.
    type(QStringLiteral("B"));
    // "B" matches B200 and B100. Cancelling the picker leaves the typed "B" in the buffer and the
    // cursor in the style column.
    int styles = 0;
    whenPickerShown([&](TPickerDialog *p) {
        styles = p->query().recordCount();
        cancel(p);
    });
    press(Qt::Key_Return);
    QCOMPARE(styles, 2);
    QCOMPARE(qsg().asString(QStringLiteral("hh")), QStringLiteral("B"));
    QCOMPARE(current().column(), int(TFormgzlr2::ColStyle));
}

void TestGzlr2::tickedSteps_data()
{
    QTest::addColumn<int>("startRow");
    // Picker rows follow the order the A100 steps are expected in (01, 02, 03, 11, 21, 31):
    // ticking 0, 2 and 4 gives 01, 03 and 21.
    QTest::addColumn<QList<int>>("ticks");  // picker rows ticked
    QTest::addColumn<int>("pickerRow");     // current picker row when choosing
    QTest::addColumn<QStringList>("filled"); // gxbh from startRow on
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cursorRow");
    QTest::newRow("three ticked") << 0 << QList<int>{0, 2, 4} << 4
                                  << QStringList{"01", "03", "21", ""} << 100 << 3;
    // With one tick, the step filled is the picker's current row, 3, which is 11, and not the
    // ticked row 0.
    QTest::newRow("one ticked: the current one") << 5 << QList<int>{0} << 3
                                                 << QStringList{"11", ""} << 100 << 5;
    // Ticking three steps from row 98 fills rows 98 and 99 and adds row 100, so the table grows to
    // 101 rows.
    QTest::newRow("past the last row") << 98 << QList<int>{1, 2, 3} << 0
                                       << QStringList{"02", "03", "11"} << 101 << 100;
}

void TestGzlr2::tickedSteps()
{
    QFETCH(int, startRow);
    QFETCH(QList<int>, ticks);
    QFETCH(int, pickerRow);
    QFETCH(QStringList, filled);
    QFETCH(int, rows);
    QFETCH(int, cursorRow);
    startSheet();
    w().DBGrid1->setCurrentIndex(w().DBGrid1->model()->index(startRow, TFormgzlr2::ColStyle));
    type(QStringLiteral("A100"));
    press(Qt::Key_Return);
    whenPickerShown([&](TPickerDialog *p) {
        TDbGrid *g = p->grid();
        for (int r : ticks) {
            g->setCurrentIndex(g->model()->index(r, 0));
            QTest::keyClick(g, Qt::Key_Space);
        }
        g->setCurrentIndex(g->model()->index(pickerRow, 1));
        choose(p);
    });
    // With the step cell empty, Enter lists every step of A100, and the handler ticks steps with
    // Space before choosing.
    press(Qt::Key_Return); // the step cell is empty: every step of A100
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(count("select count(*) from jjgz_sgk"), rows);
    // A second query reads jjgz_sgk in iid order, so each grid row can be checked from startRow
    // on.
    SharedQuery &check = dbhouse().query(QStringLiteral("qcx"));
    check.close();
    check.clearSql();
    check.addSql(QStringLiteral("select * from jjgz_sgk order by iid"));
    check.open();
    QVERIFY(check.seek(startRow));
    for (const QString &gxbh : filled) {
        // The buffer may still hold the last filled row in edit: read it from qsg then.
        const bool inEdit = qsg().row() == check.row()
            && qsg().state() == SharedQuery::State::Edit;
        // A row still in edit has not been written yet, so its values are read from the buffer
        // itself.
        SharedQuery &row = inEdit ? qsg() : check;
        QCOMPARE(row.asString(QStringLiteral("gxbh")), gxbh);
        QCOMPARE(row.asString(QStringLiteral("hh")), gxbh.isEmpty() ? QString() : "A100");
        if (!gxbh.isEmpty())
            QCOMPARE(row.asString(QStringLiteral("ygbh")), QStringLiteral("001"));
        check.next();
    }
    check.close();
    // No tick is left in sgkgx after choosing. The style shown in ehh is cleared, and the grid and
    // buffer both end on cursorRow.
    QCOMPARE(count("select count(*) from sgkgx where sfxz=1"), 0);
    QCOMPARE(w().ehh->text(), QString());
    QCOMPARE(current(), w().DBGrid1->model()->index(cursorRow, TFormgzlr2::ColQuantity));
    QCOMPARE(qsg().row(), cursorRow);
}

void TestGzlr2::failedTickPostIsShown()
{
    startSheet();
    type(QStringLiteral("A100"));
    press(Qt::Key_Return);
    whenPickerShown(chooseWithRefusedTick);
    press(Qt::Key_Return);
    // The trigger is dropped right after the Enter that needed it, before any other statement can
    // run into it.
    TestProgram::exec(QStringLiteral("drop trigger temp.refuse_tick"));
    // Exactly one message appears, of kind error, and its text carries the database error code.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().constFirst().kind, QStringLiteral("error"));
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("数据库操作出错（错误码1811）")),
             qPrintable(m_messages->lastText()));
    // Nothing was filled from the picker and the step cell is current again.
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh<>''"), 0);
    // The refused tick leaves every step cell empty, and the cursor goes back to the step column.
    QCOMPARE(current().column(), int(TFormgzlr2::ColStep));
}

void TestGzlr2::quantityRefusals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Zero and an empty quantity give a plain message. Text that is not a number gives an error.
    QTest::newRow("zero") << "0" << "" << "message" << "数量不能为零或为空！";
    QTest::newRow("empty") << "" << "" << "message" << "数量不能为零或为空！";
    QTest::newRow("not a number") << "abc" << "" << "error" << "";
    // A quantity of 5 that is otherwise fine is refused because the header date 2024-02-30 does
    // not exist.
    QTest::newRow("date does not convert") << "5" << "2024-02-30" << "error" << "";
}

void TestGzlr2::quantityRefusals()
{
    QFETCH(QString, quantity);
    QFETCH(QString, date);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    startSheet();
    if (!date.isEmpty())
        w().Edit4->setText(date);
    enterStep(QStringLiteral("A100"), QStringLiteral("02"));
    // Clearing the messages here means only the refusal of the quantity is counted.
    m_messages->clear();
    type(quantity);
    press(Qt::Key_Return);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    // The row stays with its step, unposted, the cursor in its quantity cell.
    QCOMPARE(current(), w().DBGrid1->model()->index(0, TFormgzlr2::ColQuantity));
    // Every refusal leaves the row in edit with its step, and nothing is posted to the table.
    QCOMPARE(qsg().state(), SharedQuery::State::Edit);
    QCOMPARE(qsg().asString(QStringLiteral("gxbh")), QStringLiteral("02"));
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh<>''"), 0);
    if (!date.isEmpty()) {
        QCOMPARE(qsg().asFloat(QStringLiteral("sl")), 5.0);
        // Mended date: the same Enter posts the row.
        w().Edit4->setText(QStringLiteral("2024-02-29"));
        // 2024 is a leap year, so 2024-02-29 converts. Enter back in the grid posts the quantity 5
        // already held in the buffer.
        w().DBGrid1->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='02' and sl=5 and "
                       "rq='2024-02-29'"),
                 1);
        QCOMPARE(current(), w().DBGrid1->model()->index(1, TFormgzlr2::ColStyle));
    }
}

void TestGzlr2::saveFromAnEditorAndPopupItems()
{
    startSheet();
    enterStep(QStringLiteral("A100"), QStringLiteral("11"));
    type(QStringLiteral("12"));
    // F2 is pressed while the editor still holds the typed 12. The saved record shows that the
    // typed value was taken.
    QVERIFY(w().DBGrid1->isEditing());
    press(Qt::Key_F2); // from the open cell editor
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(count("select count(*) from jjgzbak where gxbh='11' and sl=12 and ygbh='001'"), 1);

    // The save refuses an empty header and keeps the sheet.
    w().Edit1->setText(QStringLiteral("001"));
    // The earlier save cleared the header, so it is filled again before another row is entered.
    w().Edit10->setText(QStringLiteral("张三"));
    w().DBGrid1->setFocus();
    w().DBGrid1->setCurrentIndex(w().DBGrid1->model()->index(0, TFormgzlr2::ColStyle));
    enterStep(QStringLiteral("A100"), QStringLiteral("01"));
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    w().Edit10->clear();
    // With the name cleared, the save button shows its own name message and puts focus on the name
    // field. Nothing more reaches jjgzbak, and the posted row stays on the sheet.
    w().spSkinButton3->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("姓名不能为空！"));
    QCOMPARE(QApplication::focusWidget(), w().Edit10);
    QCOMPARE(count("select count(*) from jjgzbak"), 1);
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='01'"), 1);

    // "插入50行空行" of the popup menu adds rows after the others.
    QCOMPARE(w().popsave->actions().size(), 3);
    // The popup menu has three items. N101 appends 50 blank rows after the existing 100, giving
    // 150, and panel 3 still shows 3 × 0.35 = 1.05.
    w().N101->trigger();
    QCOMPARE(count("select count(*) from jjgz_sgk"), 150);
    QCOMPARE(w().DBGrid1->model()->rowCount(), 150);
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("1.05"));
}

void TestGzlr2::closeAsksForUnsavedSteps()
{
    startSheet();
    // Step 31 is priced 0, so the amount stays 0.00. The close still asks, because a step was
    // entered even though nothing is owed.
    enterStep(QStringLiteral("A100"), QStringLiteral("31")); // priced 0
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("0.00"));
    // The answer is set before close() because the question is asked during that call.
    m_messages->answer(IdNo);
    QVERIFY(!w().close());
    QVERIFY(w().isVisible());
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("输入的数据还没有保存，您确定要关闭本窗体吗"
                            "(建议先保存数据，再关闭窗体)？"));
    // Answering No keeps the window open and keeps the posted row.
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='31'"), 1);

    // Answering Yes closes the window, deletes every row of jjgz_sgk, closes the buffer and clears
    // its beforePost rule.
    m_messages->answer(IdYes);
    QVERIFY(w().close());
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    QVERIFY(!qsg().isOpen());
    // The buffer's rules end with the window.
    QVERIFY(!qsg().beforePost);
}

void TestGzlr2::keysWorkAfterAMessage_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("good");
    // Quantity rows post and then go to the next row's style column. Style and step rows move one
    // column on.
    QTest::addColumn<int>("next"); // the column Enter on the good text goes to
    QTest::newRow("quantity not a number") << int(TFormgzlr2::ColQuantity) << "abc" << "error"
                                           << "5" << int(TFormgzlr2::ColStyle);
    QTest::newRow("quantity zero") << int(TFormgzlr2::ColQuantity) << "0" << "message" << "5"
                                   << int(TFormgzlr2::ColStyle);
    QTest::newRow("unknown style") << int(TFormgzlr2::ColStyle) << "Z9" << "box" << "A100"
                                   << int(TFormgzlr2::ColStep);
    QTest::newRow("unknown step") << int(TFormgzlr2::ColStep) << "99" << "box" << "02"
                                  << int(TFormgzlr2::ColQuantity);
}

void TestGzlr2::keysWorkAfterAMessage()
{
    QFETCH(int, column);
    QFETCH(QString, bad);
    QFETCH(QString, kind);
    QFETCH(QString, good);
    QFETCH(int, next);
    // Each message is a real modal box here: it takes the keyboard and gives it back.
    m_messages->setShowBoxes(true);
    // From here every message is shown as a modal box that takes the keyboard.
    startSheet();
    if (column != TFormgzlr2::ColStyle)
        enterStep(QStringLiteral("A100"), QStringLiteral("02"));
    // After enterStep the cursor is in the quantity column, so the step case moves it back to the
    // step column of row 0.
    if (column == TFormgzlr2::ColStep) {
        w().DBGrid1->setCurrentIndex(w().DBGrid1->model()->index(0, TFormgzlr2::ColStep));
        QCOMPARE(current().column(), column);
    }
    m_messages->clear();
    type(bad);
    press(Qt::Key_Return);
    // processEvents lets the box and the focus it gives back settle before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    // Back in the cell that caused it, the text selected for the next keys.
    QCOMPARE(current(), w().DBGrid1->model()->index(0, column));
    // Focus comes back to a line editor inside the grid with the bad text selected, so typing the
    // good text replaces it.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QVERIFY(w().DBGrid1->isAncestorOf(editor));
    QCOMPARE(editor->selectedText(), bad);
    type(good);
    press(Qt::Key_Return);
    // The count stays at one, which shows that the good text raises no new message.
    QCOMPARE(m_messages->count(), 1);
    if (column == TFormgzlr2::ColQuantity) {
        QCOMPARE(current(), w().DBGrid1->model()->index(1, TFormgzlr2::ColStyle));
        QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='02' and sl=5 and ygbh='001'"),
                 1);
    } else {
        QCOMPARE(current().column(), next);
    }
}

void TestGzlr2::leavingFromAnOpenEditorPostsTheRow()
{
    startSheet();
    enterStep(QStringLiteral("A100"), QStringLiteral("02"));
    type(QStringLiteral("7"));
    QVERIFY(w().DBGrid1->isEditing());
    // Clicking Edit3 while the editor is still open leaves the grid and commits the typed 7.
    QTest::mouseClick(w().Edit3, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w().Edit3);
    // The typed quantity is stored, the row stamped with the header and posted.
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='02' and sl=7 and ygbh='001' and "
                   "ygxm='张三' and djh='D-1' and nf=2024 and yf=3"),
             1);
    // The posted row carries the header, and panel 3 shows 7 × 0.5 = 3.50, with no message shown.
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("3.50"));
    QCOMPARE(m_messages->count(), 0);
}

void TestGzlr2::paddedEmployeeNumberSavedAsKey()
{
    // Blanks around the number typed in the header are not part of it: the records reach 001.
    startSheet();
    // Padding is added after startSheet, so the trimming has to happen when the rows are stamped
    // or saved. The saved record shows 001.
    w().Edit1->setText(QStringLiteral(" 001 "));
    enterStep(QStringLiteral("A100"), QStringLiteral("01"));
    type(QStringLiteral("10"));
    press(Qt::Key_Return);
    press(Qt::Key_F2);
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(TestProgram::scalar("select group_concat(ygbh||'/'||hh||'/'||sl) from jjgzbak")
                 .toString(),
             QStringLiteral("001/A100/10.0"));
}

// QTEST_MAIN supplies main, which creates the application and runs every test slot. The moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestGzlr2)
#include "tst_gzlr2.moc"
