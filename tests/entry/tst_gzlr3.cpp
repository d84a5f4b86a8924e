// riridivu - piece-rate and hourly wage program
// The entry window of one style's steps: listing the steps, typing who did them, saving.

#include "../testutil.h"
#include "entrykeys.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/gzlr3.h>
#include <entry/sgcxtab.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace entrykeys;

namespace {

// Reads back every saved record of jjgzbak in insertion order (by iid) as gxbh/ygbh/sl/je, joined
// by spaces, so a data row can give its expected records as one string. With no saved rows,
// group_concat yields NULL, which becomes an empty string and matches the rows whose records
// column is QString().
QString saved()
{
    return TestProgram::scalar(
               "select group_concat(gxbh||'/'||ygbh||'/'||sl||'/'||je, ' ') from "
               "(select * from jjgzbak order by iid)")
        .toString();
}

} // namespace

// init and cleanup bracket every slot with openFixture and closeFixture, so no listing or saved
// record carries over from one slot to the next.
class TestGzlr3 : public QObject, public EntryFixture<TFormgzlr3>
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsAnEmptySheet();
    void sheetOfFourSteps_data();
    void sheetOfFourSteps();
    void listingRefusals();
    void gridLookups();
    void voidDeleteAndClose();
    void deleteOnAnEmptySheet();
    void savedRecordTab();

private:
    /// Style S4 found by Enter in the header, the quantity typed, Enter lists the steps.
    void listS4(const QString &quantity);
};

// The first argument reappears as czy on every scratch and saved row. Each tuple gives style, step
// number, step name, unit, price and initials, as gridLookups bears out: initials zt give 整烫 at
// price 2. The steps go in out of order, so the listing's own sort must produce 01–04. T7's single
// step must never appear in an S4 listing.
void TestGzlr3::init()
{
    // Four steps, listed by number; step 03 is priced 0.
    QVERIFY(openFixture(QStringLiteral("op3"),
                        QStringLiteral(
                            "('S4','04','整烫','件',2,'zt'),('S4','01','上领','件',0.5,'sl'),"
                            "('S4','03','剪线','件',0,'jx'),('S4','02','上袖','件',1,'sx'),"
                            "('T7','01','上领','件',0.3,'sl')")));
}

void TestGzlr3::cleanup()
{
    closeFixture();
}

void TestGzlr3::listS4(const QString &quantity)
{
    w().Edit1->setFocus();
    type(QStringLiteral("S4"));
    press(Qt::Key_Return);
    // These two checks make sure the header lookup settled on exactly S4 and moved focus to the
    // quantity field before the quantity goes in. An empty quantity just presses Enter on an empty
    // field.
    QCOMPARE(w().Edit1->text(), QStringLiteral("S4"));
    QCOMPARE(QApplication::focusWidget(), w().Edit10);
    type(quantity);
    press(Qt::Key_Return);
}

void TestGzlr3::showsAnEmptySheet()
{
    QCOMPARE(w().windowTitle(), QStringLiteral("计件工资录入(方式3)"));
    QCOMPARE(EntryMode, 3);
    // The window opens in entry mode 3 with an empty scratch table jjgz_sgk. Its date field shows
    // 2024-03-05 and the month box shows 03, the same month.
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    QCOMPARE(w().spSkinButton5->text(), QStringLiteral("整张作废"));
    QCOMPARE(w().BitBtn6->text(), QStringLiteral("列出工序"));
    QCOMPARE(w().Edit4->text(), QStringLiteral("2024-03-05"));
    QCOMPARE(w().ComboBox1->currentText(), QStringLiteral("03"));
    // Nothing typed: the window closes without a question.
    QVERIFY(w().close());
    QCOMPARE(m_messages->count(), 0);
}

void TestGzlr3::sheetOfFourSteps_data()
{
    QTest::addColumn<QString>("quantity");   // 数量 in the header
    QTest::addColumn<QStringList>("people"); // employee search text per listed row, "" none
    QTest::addColumn<QStringList>("typed");  // quantity typed per row, "" keeps the listed one
    QTest::addColumn<QString>("style");      // header style at saving
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("records");    // gxbh/ygbh/sl/je in entry order
    // Each row fills the four listed rows in step order 01–04. Amounts are quantity × price: in
    // "two of four", step 01 gets 10 × 0.5 = 5.0 and step 03 gets 10 × 0 = 0.0. The zero-priced
    // step is still saved, because a row needs only an employee and a quantity.
    QTest::newRow("nothing saved without employees")
        << "10" << QStringList{"", "", "", ""} << QStringList{"", "", "", ""} << "S4"
        << "没有要保存的数据：没有一行同时填有员工和数量！" << QString();
    QTest::newRow("two of four") << "10" << QStringList{"李", "", "ww", ""}
                                 << QStringList{"", "", "", ""} << "S4" << "数据保存成功！"
                                 << "01/002/10.0/5.0 03/004/10.0/0.0";
    // With the header quantity empty, the rows are listed at 0. So row 01, with an employee but no
    // quantity typed, is skipped at saving, and only row 02 with 4 typed is stored: 4 × 1 = 4.0.
    QTest::newRow("quantity left empty") << "" << QStringList{"李", "ww", "", ""}
                                         << QStringList{"", "4", "", ""} << "S4"
                                         << "数据保存成功！" << "02/004/4.0/4.0";
    // A negative quantity is accepted and makes the amount negative: -3 × 2 = -6.0 on step 04.
    QTest::newRow("negative quantity") << "1" << QStringList{"", "", "", "001"}
                                       << QStringList{"", "", "", "-3"} << "S4"
                                       << "数据保存成功！" << "04/001/-3.0/-6.0";
    // Changing the header style after listing refuses the save, so no record is written.
    QTest::newRow("header style changed before saving")
        << "10" << QStringList{"李", "", "", ""} << QStringList{"", "", "", ""} << "T7"
        << "列出的是型号“S4”的工序，型号/名称已改为“T7”：请改回型号，或重新列出工序后再保存！"
        << QString();
}

void TestGzlr3::sheetOfFourSteps()
{
    QFETCH(QString, quantity);
    QFETCH(QStringList, people);
    QFETCH(QStringList, typed);
    QFETCH(QString, style);
    QFETCH(QString, message);
    QFETCH(QString, records);
    w().Edit3->setText(QStringLiteral("N-3"));
    listS4(quantity);
    // An empty header quantity shows as 0 once the steps are listed.
    QCOMPARE(w().Edit10->text(), quantity.isEmpty() ? QStringLiteral("0") : quantity);
    QCOMPARE(current(), cell(0, TFormgzlr3::ColEmployee));
    // The listing writes one scratch row per step, sorted by step number. Each row carries its
    // price, the header quantity, style, operator, document number, year, month and date. The
    // trailing empty field shows that ygbh is an empty string, since in SQLite a NULL would turn
    // the whole concatenation to NULL and group_concat would drop the row. The quantity is
    // formatted to one decimal (for example "1" becomes 1.0) to match how the stored real prints.
    QCOMPARE(TestProgram::scalar("select group_concat(gxbh||'/'||gxdj||'/'||sl||'/'||hh||'/'||"
                                 "czy||'/'||djh||'/'||nf||'/'||yf||'/'||rq||'/'||ygbh, ' ') "
                                 "from (select * from jjgz_sgk order by iid)")
                 .toString(),
             QStringLiteral("01/0.5/%1/S4/op3/N-3/2024/3/2024-03-05/ "
                            "02/1.0/%1/S4/op3/N-3/2024/3/2024-03-05/ "
                            "03/0.0/%1/S4/op3/N-3/2024/3/2024-03-05/ "
                            "04/2.0/%1/S4/op3/N-3/2024/3/2024-03-05/")
                 .arg(quantity.isEmpty() ? QStringLiteral("0.0")
                                         : QString::number(quantity.toDouble(), 'f', 1)));

    for (int row = 0; row < 4; ++row) {
        // Each row's employee cell is made current explicitly, so a skipped row does not leave the
        // cursor elsewhere for the next one.
        w().DBGrid1->setCurrentIndex(cell(row, TFormgzlr3::ColEmployee));
        if (people.at(row).isEmpty())
            continue;
        type(people.at(row));
        press(Qt::Key_Return);
        // Enter on a found employee moves to the same row's quantity cell.
        QCOMPARE(current(), cell(row, TFormgzlr3::ColQuantity));
        if (!typed.at(row).isEmpty())
            type(typed.at(row));
        else if (quantity.isEmpty() || quantity == QLatin1String("0"))
            continue; // no quantity: left as it is
        press(Qt::Key_Return);
        // Enter on a quantity moves to the next row's employee cell. On row 3, the last row, the
        // cursor stays on that row, hence the min.
        QCOMPARE(current(), cell(std::min(row + 1, 3), TFormgzlr3::ColEmployee));
    }
    // The style is set just before saving, so the save compares it with the style the steps were
    // listed for.
    w().Edit1->setText(style);
    // Clearing first leaves only the save's own message to compare.
    m_messages->clear();
    press(Qt::Key_F2);
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(saved(), records);
    if (style != QLatin1String("S4") || records.isEmpty()) {
        // Refused, or nothing to store: the listing stays for the operator.
        QCOMPARE(count("select count(*) from jjgz_sgk"), 4);
        return;
    }
    // A successful save moves the rows out of the scratch table, leaving it empty.
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    // Every saved record takes the header's style, operator, document number, year and month, with
    // bzsm and drrq left NULL.
    QCOMPARE(count("select count(*) from jjgzbak where hh<>'S4' or czy<>'op3' or djh<>'N-3' "
                   "or nf<>2024 or yf<>3 or bzsm is not null or drrq is not null"),
             0);
    // The employee lookup also stores the employee's initials: 002 is saved with pyzjh ls.
    QCOMPARE(count("select count(*) from jjgzbak where ygbh='002' and pyzjh<>'ls'"), 0);
    QCOMPARE(w().Edit1->text(), QStringLiteral("S4"));
    // Panel 3 of the status bar, which gridLookups shows holding the sheet's amount total, is
    // blank after a save.
    QCOMPARE(w().sb2->panelText(3), QString());
    // The next sheet starts at its style, the header as it was.
    QCOMPARE(QApplication::focusWidget(), w().Edit1);
    // The style is selected, so typing the next sheet's style replaces it.
    QCOMPARE(w().Edit1->selectedText(), QStringLiteral("S4"));
    QCOMPARE(w().Edit3->text(), QStringLiteral("N-3"));
}

void TestGzlr3::listingRefusals()
{
    listS4(QStringLiteral("10"));
    QCOMPARE(count("select count(*) from jjgz_sgk"), 4);

    // A second listing asks; No keeps the first.
    m_messages->answer(IdNo);
    // BitBtn6 lists the steps again. With unsaved rows it asks first, with No as the default
    // button.
    w().BitBtn6->click();
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("刚才数据还没有保存(建议先点保存按钮)，你确定要新增吗？")});
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    // All four rows still hold quantity 10, so No left the first listing untouched.
    QCOMPARE(count("select count(*) from jjgz_sgk where sl=10"), 4);

    // Header values that do not convert leave the listing as it was.
    const struct
    {
        QLineEdit *edit;
        const char *bad;
    } bad[] = {{w().Edit10, "1-"}, {w().Edit5, "20x4"}, {w().Edit4, "2024-02-30"}};
    // Each case breaks one header field: quantity "1-", Edit5 "20x4" and a 30 February date.
    // Listing then gives an error as its second message, and the four rows with quantity 10 stay
    // as they were.
    for (const auto &b : bad) {
        const QString good = b.edit->text();
        b.edit->setText(QString::fromLatin1(b.bad));
        m_messages->clear();
        w().spSkinButton1->click(); // "新增" lists too
        QCOMPARE(m_messages->count(), 2);
        QCOMPARE(m_messages->shown().at(1).kind, QStringLiteral("error"));
        QCOMPARE(count("select count(*) from jjgz_sgk where sl=10"), 4);
        // The good value goes back, so the next case fails only on its own field.
        b.edit->setText(good);
    }

    // A style without steps lists nothing.
    w().Edit1->setText(QStringLiteral("Z9"));
    w().BitBtn6->click();
    // Listing a style that has no steps still clears the scratch table and leaves the grid with no
    // rows.
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    QCOMPARE(w().DBGrid1->model()->rowCount(), 0);
}

void TestGzlr3::gridLookups()
{
    listS4(QStringLiteral("2"));
    // Several employees: the picker; cancel fills nothing.
    type(QStringLiteral("张"));
    // The picker hook is set before Enter so it catches the dialog that the lookup opens.
    whenPickerShown([](TPickerDialog *p) { cancel(p); });
    press(Qt::Key_Return);
    QCOMPARE(current(), cell(0, TFormgzlr3::ColEmployee));
    // Cancelling leaves the employee name in qsg empty and the cursor on the employee cell.
    QCOMPARE(dbhouse().query(QStringLiteral("qsg")).asString(QStringLiteral("ygxm")), QString());
    // Nobody: its message, the cell again.
    type(QStringLiteral("赵"));
    press(Qt::Key_Return);
    QCOMPARE(m_messages->lastText(), QStringLiteral("没有您需要查询的数据(没有查询到员工记录)!"));
    QCOMPARE(current(), cell(0, TFormgzlr3::ColEmployee));

    // Another step of the header style by its initials, then the employee.
    w().DBGrid1->setCurrentIndex(cell(0, TFormgzlr3::ColStep));
    type(QStringLiteral("zt"));
    press(Qt::Key_Return);
    // Initials zt put step 04 on row 0 in place of step 01 and jump to the employee cell; qsg then
    // holds that step's name and price 2.
    QCOMPARE(current(), cell(0, TFormgzlr3::ColEmployee));
    SharedQuery &q = dbhouse().query(QStringLiteral("qsg"));
    QCOMPARE(q.asString(QStringLiteral("gxmc")), QStringLiteral("整烫"));
    QCOMPARE(q.asFloat(QStringLiteral("gxdj")), 2.0);
    type(QStringLiteral("002"));
    press(Qt::Key_Return);
    // Searching by number, 002 resolves to the employee whose initials are ls.
    QCOMPARE(q.asString(QStringLiteral("pyzjh")), QStringLiteral("ls"));
    press(Qt::Key_Return);
    // Over the whole sheet: 2 × (2 + 1 + 0 + 2).
    QCOMPARE(w().sb2->panelText(1), QStringLiteral("8"));
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("10.00"));
    // A quantity of 0 is refused.
    w().DBGrid1->setCurrentIndex(cell(1, TFormgzlr3::ColQuantity));
    type(QStringLiteral("0"));
    press(Qt::Key_Return);
    // A quantity of 0 brings the refusal message and keeps the cursor in the cell.
    QCOMPARE(m_messages->lastText(), QStringLiteral("数量不能为零或为空！"));
    QCOMPARE(current(), cell(1, TFormgzlr3::ColQuantity));

    // A style looked up in the row shows there; the record takes the header style.
    w().DBGrid1->setCurrentIndex(cell(0, TFormgzlr3::ColStyle));
    type(QStringLiteral("T"));
    press(Qt::Key_Return);
    // "T" finds T7, the only style in the fixture starting with T, and Enter moves on to the step
    // cell.
    QCOMPARE(q.asString(QStringLiteral("hh")), QStringLiteral("T7"));
    QCOMPARE(current(), cell(0, TFormgzlr3::ColStep));
    press(Qt::Key_F2);
    // Only row 0 has both an employee and a quantity, so one record is saved. It takes the header
    // style S4, not the row's T7, with amount 2 × 2 = 4.0.
    QCOMPARE(TestProgram::scalar("select hh||'/'||gxbh||'/'||je from jjgzbak").toString(),
             QStringLiteral("S4/04/4.0"));
}

void TestGzlr3::voidDeleteAndClose()
{
    listS4(QStringLiteral("3"));
    // "删除一条" asks with the step number; No keeps the row.
    m_messages->answer(IdNo);
    // "删除一条" acts on the current row, which is row 0 after listing, so the question names step 01.
    w().spSkinButton4->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除工序编号为：01的记录吗？"));
    QCOMPARE(count("select count(*) from jjgz_sgk"), 4);
    // A second click, without a No set, deletes row 01. Panel 1 drops to 3 rows × 3 = 9.
    w().spSkinButton4->click();
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='01'"), 0);
    QCOMPARE(w().sb2->panelText(1), QStringLiteral("9"));

    // Closing with listed rows asks; No keeps the window and its rows.
    m_messages->answer(IdNo);
    // close returns false when the question is refused, and the window stays shown.
    QVERIFY(!w().close());
    QVERIFY(w().isVisible());
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据还没有保存，你确定要退出吗？"));
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(count("select count(*) from jjgz_sgk"), 3);

    // "整张作废" empties the sheet; then the window closes without asking.
    w().spSkinButton5->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要作废此次录入的数据吗"));
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    // Voiding empties the scratch table and zeroes both totals, but keeps the header style.
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    QCOMPARE(w().sb2->panelText(1), QStringLiteral("0"));
    QCOMPARE(w().sb2->panelText(3), QStringLiteral("0.00"));
    QCOMPARE(w().Edit1->text(), QStringLiteral("S4"));
    m_messages->clear();
    QVERIFY(w().close());
    QCOMPARE(m_messages->count(), 0);
}

void TestGzlr3::deleteOnAnEmptySheet()
{
    // Before any listing, and after a listing voided: the question names no step, and Yes
    // deletes nothing and says nothing more.
    m_messages->setDefaultAnswer(IdYes);
    for (const bool listed : {false, true}) {
        if (listed) {
            listS4(QStringLiteral("3"));
            w().spSkinButton5->click();
            QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
        }
        m_messages->clear();
        // The delete acts on a sheet with no rows, both before any listing and after one was
        // voided.
        w().spSkinButton4->click();
        QCOMPARE(m_messages->texts(),
                 QStringList{QStringLiteral("您确定要删除工序编号为：的记录吗？")});
        // The caption marks the message as a question, not an error.
        QCOMPARE(m_messages->shown().first().caption, QStringLiteral("询问"));
        QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
        QCOMPARE(w().sb2->panelText(3), QStringLiteral("0.00"));
    }
}

void TestGzlr3::savedRecordTab()
{
    // Two records go straight into jjgzbak, one per style, so the tab has something to list
    // without going through the entry grid.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq,bmmc,czy,dw,djh) "
        "values('001','张三','zs','S4','01','上领',0.5,10,5,2024,3,'2024-03-05','车缝','op3',"
        "'件','N-1'),('002','李四','ls','T7','01','上领',0.3,10,3,2024,3,'2024-03-05','车缝',"
        "'op3','件','N-2')"));
    TSavedRecordTab *tab = w().TabSheet2;
    // The tab follows the window's entry mode 3.
    QCOMPARE(tab->mode(), 3);
    w().PageControl1->setCurrentWidget(tab);
    QCOMPARE(tab->sb1->panelText(1), QStringLiteral("2"));
    QCOMPARE(tab->DBGrid2->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("型号/款式"));
    // In this mode Label9 is hidden and spSkinButton12 is shown.
    QVERIFY(!child<QLabel>(tab, "Label9")->isVisible());
    QVERIFY(child<QPushButton>(tab, "spSkinButton12")->isVisible());
    QStringList labels;
    for (QLabel *l : tab->findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("型号/货号")));
    QVERIFY(labels.contains(QStringLiteral("单据号")));
    // A style filter of T, queried with spSkinButton6, keeps only the T7 record: 1 record, with
    // amount 0.3 × 10 = 3.00.
    child<QLineEdit>(tab, "Edit11")->setText(QStringLiteral("T"));
    tab->spSkinButton6->click();
    QCOMPARE(tab->sb1->panelText(1), QStringLiteral("1"));
    QCOMPARE(tab->sb1->panelText(3), QStringLiteral("3.00"));
}

QTEST_MAIN(TestGzlr3)
#include "tst_gzlr3.moc"
