// riridivu - piece-rate and hourly wage program
// The entry window of one style per sheet, driven from the keyboard.

#include "../testutil.h"
#include "entrykeys.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/sgcxtab.h>
#include <entry/sglr.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace entrykeys;

// Drives the TFormsglr window through keys, clicks and picker callbacks, then checks the results
// in three places: jjgz_sgk, which holds the sheet being typed; jjgzbak, which receives rows on
// save; and the messages captured by m_messages, the focus and the grid cursor.
class TestSglr : public QObject, public EntryFixture<TFormsglr>
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and cleanup after it, so each test starts from
    // a freshly opened fixture.
    void init();
    void cleanup();

    void typicalRowByKeys();
    void styleChosenInPickerHidesLookupButton();
    void saveLeavesCursorOnFirstCell();
    void threeTicksForOneEmployee();
    void failedTickPostIsShown();
    void headerFields();
    void styleCheckedWhateverTakesTheFocus_data();
    void styleCheckedWhateverTakesTheFocus();
    void tabWalksTheHeaderFields();
    void saveRefusesStyleWithoutSteps();
    void refusedStyleChangesNoRow();
    void saveChecksEachRowsStep();
    void gridEnterNeedsTheStyle();
    void closeWithTypedRowsAnsweredNo();
    void savedRecordTab();

private:
    /// Style A100 in the header and the grid on row 0, column 0.
    void startSheet();
    /// From column 0 of the current row: the employee, Enter past the workshop, the step and
    /// the quantity, each with Enter; ends on the next row.
    void typeRow(const QString &employee, const QString &step, const QString &quantity);
};

void TestSglr::init()
{
    // Opens the fixture for operator op2 with these step rows: style, step number, step name,
    // unit, price and initials. A100 has five steps (01, 02, 03, 11, 21), enough for the tick
    // test's picker rows 0, 2 and 4. B100 and B200 both begin with B, which makes the style lookup
    // show a picker.
    QVERIFY(openFixture(QStringLiteral("op2"),
                        QStringLiteral(
                            "('A100','01','上领','件',0.35,'sl'),('A100','02','上袖','件',0.5,'sx'),"
                            "('A100','03','锁眼','件',0.2,'sy'),('A100','11','钉扣','粒',0.1,'dk'),"
                            "('A100','21','整烫','件',0.8,'zt'),('B200','01','上领','件',0.4,'sl'),"
                            "('B100','01','上领','件',0.4,'sl')")));
}

void TestSglr::cleanup()
{
    closeFixture();
}

void TestSglr::startSheet()
{
    // Style and document number are set directly, without the focus-out check. The checks below
    // show that clicking spSkinButton1 then puts the keyboard on the grid's first employee cell.
    w().Edit1->setText(QStringLiteral("A100"));
    w().Edit3->setText(QStringLiteral("D-7"));
    w().spSkinButton1->click();
    QCOMPARE(QApplication::focusWidget(), w().DBGrid1);
    QCOMPARE(current(), cell(0, TFormsglr::ColEmployee));
}

void TestSglr::typeRow(const QString &employee, const QString &step, const QString &quantity)
{
    // The first Enter after the employee lands on the workshop column and the second passes it, as
    // typicalRowByKeys checks. After the quantity's Enter the cursor is on the next row's employee
    // column.
    type(employee);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type(step);
    press(Qt::Key_Return);
    type(quantity);
    press(Qt::Key_Return);
}

void TestSglr::typicalRowByKeys()
{
    QCOMPARE(w().windowTitle(), QStringLiteral("计件工资录入2"));
    // The window opens in entry mode 2 with a sheet of 100 blank rows for op2. Blank rows are
    // those with an empty step number (gxbh).
    QCOMPARE(EntryMode, 2);
    QCOMPARE(count("select count(*) from jjgz_sgk where czy='op2' and gxbh=''"), 100);

    // The style by its beginning, then Enter through the header into the sheet.
    w().Edit1->setFocus();
    // Only A100 begins with "A1", so Enter completes it without a picker and moves on to Edit3.
    type(QStringLiteral("A1"));
    press(Qt::Key_Return);
    QCOMPARE(w().Edit1->text(), QStringLiteral("A100"));
    QCOMPARE(QApplication::focusWidget(), w().Edit3);
    type(QStringLiteral("D-7"));
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w().Edit4);
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w().Edit5);
    press(Qt::Key_Return);
    // The month combo may pass the focus to a child widget, so either the combo or one of its
    // children counts.
    QVERIFY(w().ComboBox1->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == w().ComboBox1);
    press(Qt::Key_Return);
    QCOMPARE(current(), cell(0, TFormsglr::ColEmployee));

    // A piece of a name finds the employee; two Enters reach the step.
    type(QStringLiteral("李"));
    // "李" matches only 李四 (002). Enter writes the employee's number, name, department and initials
    // and the header style into the current row at once.
    press(Qt::Key_Return);
    QCOMPARE(current(), cell(0, TFormsglr::ColWorkshop));
    SharedQuery &q = qsg();
    QCOMPARE(q.asString(QStringLiteral("ygbh")), QStringLiteral("002"));
    QCOMPARE(q.asString(QStringLiteral("ygxm")), QStringLiteral("李四"));
    QCOMPARE(q.asString(QStringLiteral("bmmc")), QStringLiteral("车缝"));
    QCOMPARE(q.asString(QStringLiteral("pyzjh")), QStringLiteral("ls"));
    QCOMPARE(q.asString(QStringLiteral("hh")), QStringLiteral("A100"));
    QCOMPARE(w().eygbh->text(), QStringLiteral("002"));
    press(Qt::Key_Return);
    QCOMPARE(current(), cell(0, TFormsglr::ColStep));
    // Step 03 of A100 brings its name and its price 0.2 into the row.
    type(QStringLiteral("03"));
    press(Qt::Key_Return);
    QCOMPARE(current(), cell(0, TFormsglr::ColQuantity));
    QCOMPARE(q.asString(QStringLiteral("gxmc")), QStringLiteral("锁眼"));
    QCOMPARE(q.asFloat(QStringLiteral("gxdj")), 0.2);
    type(QStringLiteral("5"));
    // Enter on the quantity computes the amount 5 × 0.2 = 1 and stores the row with the header's
    // document number and the date 2024-03-05, split into nf 2024 and yf 3. Panel 3 of sb2 shows
    // that amount with two decimals.
    press(Qt::Key_Return);
    QCOMPARE(current(), cell(1, TFormsglr::ColEmployee));
    QCOMPARE(w().sb2->panelText(1), QStringLiteral("5"));
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("1.00"));
    QCOMPARE(count("select count(*) from jjgz_sgk where ygbh='002' and hh='A100' and gxbh='03' "
                   "and sl=5 and je=1 and rq='2024-03-05' and nf=2024 and yf=3 and djh='D-7' "
                   "and czy='op2'"),
             1);

    // F2 gives one success message and one jjgzbak row that carries the initials and department
    // next to the step and amount.
    press(Qt::Key_F2);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(count("select count(*) from jjgzbak where ygbh='002' and ygxm='李四' and "
                   "pyzjh='ls' and bmmc='车缝' and hh='A100' and gxbh='03' and sl=5 and je=1 "
                   "and djh='D-7' and czy='op2' and nf=2024 and yf=3"),
             1);
    // The next sheet's typing starts with the employee of the first row.
    QCOMPARE(QApplication::focusWidget(), w().DBGrid1);
    QCOMPARE(current(), cell(0, TFormsglr::ColEmployee));
    // The header stays for the next sheet of the same style.
    QCOMPARE(w().Edit1->text(), QStringLiteral("A100"));
    QCOMPARE(w().Edit3->text(), QStringLiteral("D-7"));
    // The sheet is back to its 100 blank rows and the amount panel is empty, so the saved row no
    // longer sits in the sheet.
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    QCOMPARE(w().sb2->panelText(3), QString());
}

void TestSglr::styleChosenInPickerHidesLookupButton()
{
    w().Edit1->setFocus();
    // BitBtn5 shows while Edit1 has the focus and hides once the focus has left it.
    QVERIFY(w().BitBtn5->isVisible());
    type(QStringLiteral("B"));
    // Two styles begin with B: the picker, and the focus on to the document number.
    whenPickerShown([](TPickerDialog *picker) { choose(picker); });
    press(Qt::Key_Return);
    QCOMPARE(w().Edit1->text(), QStringLiteral("B100"));
    // QTRY_COMPARE keeps the event loop running, since the focus may reach Edit3 only after the
    // picker's modal loop has ended.
    QTRY_COMPARE(QApplication::focusWidget(), w().Edit3);
    QVERIFY(!w().BitBtn5->isVisible());
}

void TestSglr::saveLeavesCursorOnFirstCell()
{
    startSheet();
    // The row is typed, then the cursor is moved two columns along the blank row below before F2.
    typeRow(QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("3"));
    // The clerk has moved on to the next row's workshop when saving.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(current(), cell(1, TFormsglr::ColWorkshop));
    // The save puts the cursor back on row 0's employee column itself, wherever it was.
    press(Qt::Key_F2);
    QCOMPARE(count("select count(*) from jjgzbak where ygbh='001' and sl=3"), 1);
    QCOMPARE(QApplication::focusWidget(), w().DBGrid1);
    QCOMPARE(current(), cell(0, TFormsglr::ColEmployee));
}

void TestSglr::threeTicksForOneEmployee()
{
    startSheet();
    // "ww" are the initials of employee 004. The two Enters pass the workshop column and land on
    // the step column.
    type(QStringLiteral("ww"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    QCOMPARE(current(), cell(0, TFormsglr::ColStep));
    // Space ticks picker rows 0, 2 and 4, which are steps 01, 03 and 21 of A100, before choose
    // confirms them.
    whenPickerShown([](TPickerDialog *p) {
        TDbGrid *g = p->grid();
        for (int r : {0, 2, 4}) {
            g->setCurrentIndex(g->model()->index(r, 0));
            QTest::keyClick(g, Qt::Key_Space);
        }
        choose(p);
    });
    // One row per ticked step is written for the row's employee, in iid order. No sgkgx row keeps
    // sfxz=1, eygbh is empty and the cursor waits on row 3.
    press(Qt::Key_Return); // every step of A100
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(TestProgram::scalar("select group_concat(gxbh||'/'||ygbh||'/'||hh, ' ') from "
                                 "(select * from jjgz_sgk where gxbh<>'' order by iid)")
                 .toString(),
             QStringLiteral("01/004/A100 03/004/A100 21/004/A100"));
    QCOMPARE(count("select count(*) from sgkgx where sfxz=1"), 0);
    QCOMPARE(w().eygbh->text(), QString());
    QCOMPARE(current(), cell(3, TFormsglr::ColQuantity));

    // Quantity 3 on each row gives the amounts 3 × 0.35 = 1.05, 3 × 0.2 = 0.6 and 3 × 0.8 = 2.4,
    // checked after the save.
    for (int row = 0; row < 3; ++row) {
        w().DBGrid1->setCurrentIndex(cell(row, TFormsglr::ColQuantity));
        type(QStringLiteral("3"));
        press(Qt::Key_Return);
    }
    // A step looked up before a new employee: the row has no employee.
    w().DBGrid1->setCurrentIndex(cell(3, TFormsglr::ColStep));
    // Row 3 takes step 11 and quantity 2 with no employee, so its ygbh stays ''.
    type(QStringLiteral("11"));
    press(Qt::Key_Return);
    type(QStringLiteral("2"));
    press(Qt::Key_Return);
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='11' and sl=2 and ygbh=''"), 1);

    // The save names that row and keeps the sheet.
    m_messages->clear();
    // The save names the fourth row by its 1-based number. Nothing reaches jjgzbak and all four
    // typed rows stay.
    press(Qt::Key_F2);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("第4行有工序和数量，但没有员工，请先输入员工再保存！")});
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh<>''"), 4);

    // With 李四 filled in on row 3 the save goes through, and step 11 gives 2 × 0.1 = 0.2.
    w().DBGrid1->setCurrentIndex(cell(3, TFormsglr::ColEmployee));
    type(QStringLiteral("李"));
    press(Qt::Key_Return);
    press(Qt::Key_F2);
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(TestProgram::scalar("select group_concat(gxbh||'/'||ygbh||'/'||pyzjh||'/'||je, ' ') "
                                 "from (select * from jjgzbak order by iid)")
                 .toString(),
             QStringLiteral("01/004/ww/1.05 03/004/ww/0.6 21/004/ww/2.4 11/002/ls/0.2"));
}

void TestSglr::failedTickPostIsShown()
{
    startSheet();
    w().DBGrid1->setCurrentIndex(cell(0, TFormsglr::ColStep));
    // chooseWithRefusedTick makes the tick post fail. The trigger temp.refuse_tick is dropped
    // right after, so it affects nothing later in the test or in cleanup.
    whenPickerShown(chooseWithRefusedTick);
    press(Qt::Key_Return);
    TestProgram::exec(QStringLiteral("drop trigger temp.refuse_tick"));
    // One error message carries the database error code. No step is written and the cursor stays
    // in the step column.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().constFirst().kind, QStringLiteral("error"));
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("数据库操作出错（错误码1811）")),
             qPrintable(m_messages->lastText()));
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh<>''"), 0);
    QCOMPARE(current().column(), int(TFormsglr::ColStep));
}

void TestSglr::headerFields()
{
    // Leaving the style field with a style that has no steps; an empty one is not checked.
    w().Edit1->setFocus();
    type(QStringLiteral("Q1"));
    // A mouse click takes the focus out of Edit1, which runs the style check. The message box
    // caption is checked too, and the focus goes back to Edit1.
    QTest::mouseClick(w().Edit3, Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("在随工卡工序表中没有找到此货号!")});
    QCOMPARE(m_messages->shown().first().caption, QStringLiteral("软件提示"));
    QCOMPARE(QApplication::focusWidget(), w().Edit1);
    // An emptied style field lets the focus go without a second message, so the count stays 1.
    w().Edit1->clear();
    QTest::mouseClick(w().Edit3, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w().Edit3);
    QCOMPARE(m_messages->count(), 1);

    // ">>>" finds the styles containing the text; Enter those starting with it.
    w().Edit1->setFocus();
    // BitBtn5 searches for styles containing "100", which lists A100 and B100. Down then choose
    // takes the second, B100.
    type(QStringLiteral("100"));
    int listed = 0;
    whenPickerShown([&](TPickerDialog *p) {
        listed = p->query().recordCount();
        QTest::keyClick(p->grid(), Qt::Key_Down);
        choose(p);
    });
    w().BitBtn5->click();
    backToWindow();
    QCOMPARE(listed, 2);
    QCOMPARE(w().Edit1->text(), QStringLiteral("B100"));
    // Enter matches by beginning instead, and no style begins with "100". The result is
    // NoDataMessage with the focus kept in Edit1.
    w().Edit1->setFocus();
    w().Edit1->setText(QStringLiteral("100"));
    press(Qt::Key_Return);
    QCOMPARE(m_messages->lastText(), NoDataMessage);
    QCOMPARE(QApplication::focusWidget(), w().Edit1);

    // Leaving the date sets year and month; a date that is no date is told so.
    w().Edit1->setText(QStringLiteral("A100"));
    // Leaving Edit4 splits a valid date into the year in Edit5 and the month in ComboBox1.
    w().Edit4->setFocus();
    w().Edit4->setText(QStringLiteral("2023-11-20"));
    QTest::mouseClick(w().Edit3, Qt::LeftButton);
    QCOMPARE(w().Edit5->text(), QStringLiteral("2023"));
    QCOMPARE(w().ComboBox1->currentText(), QStringLiteral("11"));
    m_messages->clear();
    w().Edit4->setFocus();
    // 2023-02-30 is refused with one error message, and the year stays as it was.
    w().Edit4->setText(QStringLiteral("2023-02-30"));
    QTest::mouseClick(w().Edit3, Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QCOMPARE(w().Edit5->text(), QStringLiteral("2023"));

    // "新增" asks for the style first after the date.
    w().Edit4->setText(QStringLiteral("2023-11-20"));
    // With a valid date in Edit4, clicking spSkinButton1 on an empty style reports only the empty
    // style.
    w().Edit1->clear();
    m_messages->clear();
    w().spSkinButton1->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("货号不能为空！")});
}

void TestSglr::styleCheckedWhateverTakesTheFocus_data()
{
    // Ten rows in all: each of five ways of leaving Edit1 is tried twice. Once with Q9, a style
    // that has no steps, and once with A100 padded by spaces, which passes the check.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave"); // how the focus leaves the style field
    QTest::addColumn<bool>("refused");
    for (const char *leave : {"tab", "click date", "click grid", "click save", "main window"}) {
        QTest::addRow("no such style, %s", leave) << "Q9" << leave << true;
        QTest::addRow("padded style, %s", leave) << " A100 " << leave << false;
    }
}

void TestSglr::styleCheckedWhateverTakesTheFocus()
{
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(bool, refused);
    // main and outside are set only for the "main window" row. main owns the layout, the field and
    // the MDI area, and is destroyed when the test returns.
    std::unique_ptr<QWidget> main;
    QLineEdit *outside = nullptr;
    if (leave == QLatin1String("main window")) {
        // The window as a child of the main window, whose own field takes the focus.
        main = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(main.get());
        outside = new QLineEdit(main.get());
        layout->addWidget(outside);
        auto *area = new QMdiArea(main.get());
        layout->addWidget(area);
        // The entry window becomes an MDI sub-window, so the focus can move to a field outside it
        // but inside the same top-level window.
        area->addSubWindow(m_window.data())->show();
        main->resize(1200, 800);
        main->show();
        // window is pointed at the main window, and the test waits until that window is active
        // before typing.
        window = main.get();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }
    w().Edit1->setFocus();
    type(typed);
    if (outside) {
        QTest::mouseClick(outside, Qt::LeftButton);
    } else if (leave == QLatin1String("tab")) {
        press(Qt::Key_Tab);
    } else if (leave == QLatin1String("click date")) {
        QTest::mouseClick(w().Edit4, Qt::LeftButton);
    } else if (leave == QLatin1String("click grid")) {
        TDbGrid *g = w().DBGrid1;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(cell(2, TFormsglr::ColEmployee)).center());
    } else {
        // The "click save" row clicks spSkinButton3, and any question that click raises is
        // answered No.
        m_messages->setDefaultAnswer(IdNo);
        QTest::mouseClick(w().spSkinButton3, Qt::LeftButton);
    }
    const QString check = QStringLiteral("在随工卡工序表中没有找到此货号!");
    // The style check's message appears exactly when the style has no steps, whichever way the
    // focus left. A refusal puts the focus back in Edit1.
    QCOMPARE(m_messages->texts().contains(check), refused);
    if (refused)
        QCOMPARE(QApplication::focusWidget(), w().Edit1);
    // No record reaches jjgzbak in any row of the table.
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
}

void TestSglr::tabWalksTheHeaderFields()
{
    // From the style through the header in reading order; the tab strip is no stop.
    w().Edit1->setFocus();
    // A100 has steps, so leaving Edit1 raises no message and the first Tab reaches Edit3.
    w().Edit1->setText(QStringLiteral("A100"));
    const QList<QWidget *> walk = {w().Edit3, w().Edit4, w().Edit5, w().ComboBox1};
    for (QWidget *next : walk) {
        press(Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // A descendant of the expected widget also passes, because the combo may hand the focus to
        // a child. The failure text names whichever widget has the focus.
        QVERIFY2(now == next || next->isAncestorOf(now),
                 qPrintable(now ? now->objectName() : QStringLiteral("nothing")));
    }
    QCOMPARE(m_messages->count(), 0);
    // PageControl1's tab bar takes no focus, which keeps it out of the Tab chain.
    QCOMPARE(w().PageControl1->tabBar()->focusPolicy(), Qt::NoFocus);
}

void TestSglr::saveRefusesStyleWithoutSteps()
{
    startSheet();
    typeRow(QStringLiteral("002"), QStringLiteral("02"), QStringLiteral("4"));
    QCOMPARE(m_messages->count(), 0);
    // The style changed without leaving the field through the window (typed over elsewhere).
    w().Edit1->setText(QStringLiteral("Q9"));
    // setText leaves no focus-out behind, so only the save's own check catches the unknown style.
    // Its message names the style.
    press(Qt::Key_F2);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("在随工卡工序表中没有找到货号“Q9”，不能保存！")});
    // Nothing is saved and the focus goes to Edit1 for correction.
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
    QCOMPARE(QApplication::focusWidget(), w().Edit1);
    // The typed row is still there, to be saved under the right style.
    w().Edit1->setText(QStringLiteral("A100"));
    // With A100 back in the header, the same typed row saves.
    press(Qt::Key_F2);
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(count("select count(*) from jjgzbak where hh='A100' and gxbh='02' and ygbh='002' "
                   "and sl=4"),
             1);
}

void TestSglr::refusedStyleChangesNoRow()
{
    startSheet();
    typeRow(QStringLiteral("002"), QStringLiteral("02"), QStringLiteral("7"));
    // Up takes the cursor back to the typed row 0.
    press(Qt::Key_Up);
    QCOMPARE(current().row(), 0);
    // Another style typed into the header and saved at once: refused, and the row it was on
    // keeps its style.
    QTest::mouseClick(w().Edit1, Qt::LeftButton);
    // Q9 replaces the whole text while Edit1 keeps the focus, and F2 comes before the focus leaves
    // it.
    w().Edit1->selectAll();
    type(QStringLiteral("Q9"));
    press(Qt::Key_F2);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("在随工卡工序表中没有找到货号“Q9”，不能保存！")});
    // Row 0 keeps A100 both in jjgz_sgk and in the shared query.
    QCOMPARE(TestProgram::rows("select hh from jjgz_sgk where gxbh<>''"), QStringList{"A100"});
    QCOMPARE(qsg().asString(QStringLiteral("hh")), QStringLiteral("A100"));
    // Back to the sheet's style; saved from another row, the row keeps its own.
    m_messages->clear();
    // Tab leaves Edit1 holding A100, a style with steps, so no message appears. The click then
    // lands on blank row 1.
    w().Edit1->setText(QStringLiteral("A100"));
    press(Qt::Key_Tab);
    TDbGrid *g = w().DBGrid1;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(cell(1, TFormsglr::ColEmployee)).center());
    press(Qt::Key_F2);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
    // Only the typed row is saved, under the header style; sl reads back as 7.0.
    QCOMPARE(TestProgram::rows("select ygbh||'|'||ygxm||'|'||hh||'|'||gxbh||'|'||sl from jjgzbak"),
             QStringList{"002|李四|A100|02|7.0"});
}

void TestSglr::saveChecksEachRowsStep()
{
    startSheet();
    typeRow(QStringLiteral("002"), QStringLiteral("02"), QStringLiteral("7"));
    typeRow(QStringLiteral("001"), QStringLiteral("21"), QStringLiteral("3"));
    // A click on the first row while the header names a style without its steps stamps it.
    w().Edit1->setText(QStringLiteral("B200"));
    TDbGrid *g = w().DBGrid1;
    // B200 has only step 01. Clicking row 0 writes the header style into that row, while row 1
    // keeps A100.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(cell(0, TFormsglr::ColQuantity)).center());
    QCOMPARE(TestProgram::rows("select hh from jjgz_sgk where gxbh<>'' order by iid"),
             (QStringList{"B200", "A100"}));
    // The header is a style with steps again; the row's own pair is not one of them.
    w().Edit1->setText(QStringLiteral("A100"));
    // Clicking blank row 2 under A100 leaves row 0 as B200.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(cell(2, TFormsglr::ColEmployee)).center());
    m_messages->clear();
    // The save checks each row's style and step pair against the step table and names the first
    // bad row, 1-based, with its pair. Nothing is saved and both rows stay.
    press(Qt::Key_F2);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("第1行的工序不是所填型号的工序(型号“B200”没有工序编号“02”)，"
                                        "请改正后再保存！")});
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh<>''"), 2);
    // The keyboard is in the refused row's step cell.
    QCOMPARE(current(), cell(0, TFormsglr::ColStep));
    // Besides being on the refused row's step column, the grid has its editor open there.
    QVERIFY(w().DBGrid1->isEditing());
    // The row taken again under the header style saves with the other.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(cell(0, TFormsglr::ColQuantity)).center());
    // Clicking row 0 again wrote A100 into it, so both rows now save, in iid order.
    press(Qt::Key_F2);
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(TestProgram::rows("select hh||'/'||gxbh||'/'||ygbh from jjgzbak order by iid"),
             (QStringList{"A100/02/002", "A100/21/001"}));
}

void TestSglr::gridEnterNeedsTheStyle()
{
    // The style is empty. Enter on an employee in the grid gives the empty-style message, puts the
    // focus on Edit3 and fills in no employee.
    w().DBGrid1->setFocus();
    w().DBGrid1->setCurrentIndex(cell(0, TFormsglr::ColEmployee));
    type(QStringLiteral("李"));
    press(Qt::Key_Return);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("型号/名称不能为空！")});
    QCOMPARE(QApplication::focusWidget(), w().Edit3);
    QCOMPARE(qsg().asString(QStringLiteral("ygxm")), QString());
}

void TestSglr::closeWithTypedRowsAnsweredNo()
{
    startSheet();
    type(QStringLiteral("李"));
    press(Qt::Key_Return);
    w().DBGrid1->setCurrentIndex(cell(0, TFormsglr::ColStep));
    type(QStringLiteral("02"));
    press(Qt::Key_Return);
    type(QStringLiteral("4"));
    press(Qt::Key_Return);
    // answer sets the reply to the close question. No keeps the window open and its typed row in
    // jjgz_sgk.
    m_messages->answer(IdNo);
    QVERIFY(!w().close());
    QVERIFY(w().isVisible());
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("输入的数据还没有保存，您确定要关闭本窗体吗"
                            "(建议先保存数据，再关闭窗体)？"));
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='02' and sl=4"), 1);
    // Yes lets the window close, and jjgz_sgk is left with no rows at all, blank ones included.
    m_messages->answer(IdYes);
    QVERIFY(w().close());
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
}

void TestSglr::savedRecordTab()
{
    // Three saved records for op2 with amounts 1, 2 and 4, so the tab shows a count of 3 and a
    // total of 7.00.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq,bmmc,czy,dw,djh,"
        "bzsm) values"
                            "('001','张三','zs','A100','11','钉扣',0.1,10,1,2024,3,'2024-03-05','车缝','op2','粒',"
        "'D1','r1'),"
                            "('003','张三丰','zsf','B100','01','上领',0.4,5,2,2024,3,'2024-03-06','包装','op2','件',"
        "'D2','r2'),"
                            "('002','李四','ls','A100','21','整烫',0.8,5,4,2024,3,'2024-03-07','车缝','op2','件',"
        "'D3','r3')"));
    TSavedRecordTab *tab = w().TabSheet2;
    QCOMPARE(tab->mode(), 2);
    w().PageControl1->setCurrentWidget(tab);
    QCOMPARE(tab->sb1->panelText(1), QStringLiteral("3"));
    QCOMPARE(tab->sb1->panelText(3), QStringLiteral("7.00"));
    const QAbstractItemModel *model = tab->DBGrid2->model();
    // DBGrid2's headers are checked by position, and spSkinButton12 does not exist in this mode.
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单据号/订单号"));
    QCOMPARE(model->headerData(13, Qt::Horizontal).toString(), QStringLiteral("操作员"));
    QCOMPARE(model->headerData(17, Qt::Horizontal).toString(), QStringLiteral("备注说明"));
    QVERIFY(!tab->findChild<QPushButton *>(QStringLiteral("spSkinButton12")));
    QString opened;
    // The modal dialog opened by spSkinButton11 is rejected at once; only its title is kept.
    WhenModal([&opened](QDialog *d) {
        opened = d->windowTitle();
        d->reject();
    });
    tab->spSkinButton11->click();
    QCOMPARE(opened, QStringLiteral("汇总明细"));

    // Name inside, step and style from the start, the date fields of this window.
    child<QLineEdit>(tab, "Edit6")->setText(QStringLiteral("三"));
    // Edit6 matches names containing "三", which are 张三 and 张三丰: two records.
    tab->spSkinButton6->click();
    QCOMPARE(tab->sb1->panelText(1), QStringLiteral("2"));
    child<QLineEdit>(tab, "Edit6")->clear();
    // A step beginning with "1" and a style beginning with "A" leave only the A100 step 11 record.
    // A100's step 21 fails the step and B100 fails both.
    child<QLineEdit>(tab, "Edit9")->setText(QStringLiteral("1"));
    child<QLineEdit>(tab, "Edit12")->setText(QStringLiteral("A"));
    tab->spSkinButton6->click();
    QCOMPARE(tab->sb1->panelText(1), QStringLiteral("1"));
    child<QLineEdit>(tab, "Edit9")->clear();
    child<QLineEdit>(tab, "Edit12")->clear();
    // From and to 2024-03-06 leave only the B100 record, with amount 2.00.
    child<QLineEdit>(tab, "Edit10")->setText(QStringLiteral("2024-03-06"));
    child<QLineEdit>(tab, "Edit11")->setText(QStringLiteral("2024-03-06"));
    tab->spSkinButton6->click();
    QCOMPARE(tab->sb1->panelText(1), QStringLiteral("1"));
    QCOMPARE(tab->sb1->panelText(3), QStringLiteral("2.00"));
    // None of the filters produced a message.
    QVERIFY(m_messages->texts().isEmpty());
}

// QTEST_MAIN supplies main, creating the application object and running every private slot as a
// test.
QTEST_MAIN(TestSglr)
#include "tst_sglr.moc"
