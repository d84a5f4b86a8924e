// riridivu - piece-rate and hourly wage program
// Editing a saved piece-work record from the query tab, with its lookups.

#include "../testutil.h"

#include <common/convert.h>
#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/pickerbase.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/sgcxtab.h>
#include <entry/sgxg.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QLineEdit *edit(QWidget *dialog, const QString &name)
{
    // child takes the name as a C string, so names held as QString, such as those parsed in
    // refusals, go through Latin-1 first.
    return child<QLineEdit>(dialog, name.toLatin1().constData());
}

SharedQuery &list()
{
    // qsgcx is the query whose records the tab lists; the tests read its current iid and its
    // record count.
    return dbhouse().query(QStringLiteral("qsgcx"));
}

/// Every column of a stored record, to see that nothing changed.
QStringList storedRecord(qint64 iid)
{
    // Reads the row straight from the database. When the id is missing or the query fails, the
    // list is empty.
    QSqlQuery q(dbhouse().database());
    q.prepare(QStringLiteral("select * from jjgzbak where iid=?"));
    q.addBindValue(iid);
    QStringList values;
    if (q.exec() && q.next()) {
        // Each column is read as text in record order, so comparing two lists catches a change in
        // any column.
        for (int i = 0; i < q.record().count(); ++i)
            values.append(q.value(i).toString());
    }
    return values;
}

QVariant storedValue(qint64 iid, const QString &name)
{
    // The column name and the id are put into the statement text, so name has to be a column name
    // of jjgzbak.
    return TestProgram::scalar(
        QStringLiteral("select %1 from jjgzbak where iid=%2").arg(name).arg(iid));
}

void clickButton(QWidget *parent, const QString &caption)
{
    // Takes the first button in findChildren order whose caption matches exactly. When none
    // matches, qFatal ends the whole run rather than one test.
    for (QPushButton *b : parent->findChildren<QPushButton *>()) {
        if (b->text() == caption) {
            b->click();
            return;
        }
    }
    qFatal("no button %s", qPrintable(caption));
}

/// Chooses the row `down` rows below the first in the picker that is shown next.
void pickRow(bool *seen, int down, bool choose = true)
{
    // The handler is armed before the click that opens the picker, since that click blocks in the
    // picker's modal loop. Callers check seen afterwards. With choose false it presses 取消 after
    // the Down keys.
    whenModal<TPickerDialog>(seen, [down, choose](TPickerDialog *picker) {
        for (int i = 0; i < down; ++i)
            QTest::keyClick(picker->grid(), Qt::Key_Down);
        clickButton(picker, choose ? QStringLiteral("选择") : QStringLiteral("取消"));
    });
}

void clickRow(TDbGrid *grid, int row)
{
    // Clicks the centre of column 4 of the row, which makes that row current in the grid and the
    // list.
    const QModelIndex index = grid->model()->index(row, 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

// Drives TFormsgxg, the dialog opened from a TSavedRecordTab by spSkinButton10. Each test checks
// the stored record, the captured messages, and how the tab's list is read again after the dialog
// closes.
class TestSgxg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fillsFromTheRecord();
    void saves_data();
    void saves();
    void refusals_data();
    void refusals();
    void employeeLookupRenamesInitials();
    void stepAndStyleLookups();
    void editStaysOnTheEditedRow();
    void editedRowTakesItsPlaceInTheOrder();
    void saveByKeyboardGivesTheTabTheKeyboardBack();

private:
    /// Clicks 修改 on the tab and runs body in the dialog.
    bool editCurrent(const std::function<void(TFormsgxg *)> &body);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, its parent, and destroyed with it.
    TSavedRecordTab *m_tab = nullptr;
};

void TestSgxg::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The clock is fixed at 2024-03-15 9:00.
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    // Employees 001, 002 and 010 have the initials zs, ls and ww that the name edits are checked
    // against.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values"
        "('001','张三','车缝',0,'zs'),('002','李四','包装',0,'ls'),('010','王五','整烫',0,'ww')"));
    // A100's step 02 has a nine-decimal price and the unit 打, which the step lookup must carry
    // through whole. B200 has a single step.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj,dw,pyzjh) values"
        "('A100','01','上领',0.35,'件','sl'),('A100','02','上袖',0.123456789,'打','sx'),"
        "('B200','01','锁眼',0.4,'件','sy')"));
    // The price of record 1 has more digits than the dialog shows.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq,bmmc,czy,dw,djh,"
        "bzsm,drrq) values"
        "('001','张三','zs','A100','01','上领',0.123456789,10,1.23456789,2024,3,"
        "'2024-03-05 10:30:00','车缝','admin','件','D1','急单','2024-03-05'),"
        "('002','李四','ls','A100','02','上袖',0.5,4,2,2024,3,'2024-03-06','包装','admin','件',"
        "'D2','',NULL),"
        "('010','王五','ww','B200','01','锁眼',0.4,5,2,2024,3,'2024-03-07','整烫','admin','件',"
        "'D3','',NULL)"));
    m_window = std::make_unique<QWidget>();
    // The tab runs in mode 1, as a child of a plain window that is shown and exposed before the
    // list is read.
    m_tab = new TSavedRecordTab(1, m_window.get());
    m_window->resize(1200, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_tab->FormShow();
    // rbb4 is clicked before BitBtn4Click reads the list, which then holds all three month-3
    // records.
    m_tab->rbb4->click();
    m_tab->BitBtn4Click();
    QCOMPARE(list().recordCount(), 3);
}

void TestSgxg::cleanup()
{
    // The window goes first, taking the tab with it, then the responder and the program: the
    // reverse of init.
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

bool TestSgxg::editCurrent(const std::function<void(TFormsgxg *)> &body)
{
    bool seen = false;
    // The handler is set before the click because the click does not return until the modal dialog
    // has closed.
    whenModal<TFormsgxg>(&seen, body);
    child<QPushButton>(m_tab, "spSkinButton10")->click();
    // The dialog is freed once it has closed.
    [&] { QTRY_VERIFY(m_tab->findChildren<TFormsgxg *>().isEmpty()); }();
    // The wait above sits in a lambda because QTRY_VERIFY returns on failure, which a function
    // returning bool cannot do. A failure there is still recorded, and editCurrent still returns
    // seen.
    return seen;
}

void TestSgxg::fillsFromTheRecord()
{
    clickRow(m_tab->DBGrid2, 0);
    const bool seen = editCurrent([](TFormsgxg *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("修改信息"));
        // Edit5 shows the price rounded to five decimals, so 0.123456789 becomes 0.12346, while
        // Edit8 keeps the time of day.
        const QList<QPair<const char *, QString>> expected = {
            {"Edit1", "A100"},     {"Edit2", "01"},    {"Edit3", "上领"},
            {"Edit4", "10"},       {"Edit5", "0.12346"}, {"Edit6", "001"},
            {"Edit7", "张三"},     {"Edit8", "2024-03-05 10:30:00"},
            {"Edit9", "2024"},     {"Edit10", "3"},    {"Edit11", "件"},
            {"edjh", "D1"},        {"ebzsm", "急单"},
        };
        for (const auto &e : expected)
            QCOMPARE(child<QLineEdit>(dialog, e.first)->text(), e.second);
        QCOMPARE(child<QComboBox>(dialog, "ComboBox1")->currentText(), QStringLiteral("车缝"));
        // The dialog opens in 型号/名称 with its text selected, so typing replaces it; the
        // lookup buttons wait for their field.
        auto *style = child<QLineEdit>(dialog, "Edit1");
        QCOMPARE(dialog->focusWidget(), style);
        QCOMPARE(style->selectedText(), style->text());
        QVERIFY(child<QPushButton>(dialog, "BitBtn5")->isVisible());
        QVERIFY(!child<QPushButton>(dialog, "BitBtn1")->isVisible());
    });
    QVERIFY(seen);
}

void TestSgxg::saves_data()
{
    // Each row names the field to change (empty for none), its new text, the column to read back
    // and the value expected there.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("quantity") << "Edit4" << "12" << "sl" << QVariant(12.0);
    // The shown price has five decimals; left alone it keeps all the stored ones.
    QTest::newRow("price untouched") << "" << "" << "gxdj" << QVariant(0.123456789);
    QTest::newRow("price typed") << "Edit5" << "0.5" << "gxdj" << QVariant(0.5);
    // Text equal to the shown price counts as untouched, so the full stored price stays.
    QTest::newRow("price typed as shown") << "Edit5" << "0.12346" << "gxdj"
                                          << QVariant(0.123456789);
    // 0.123460 differs from the shown text although equal in value, so it is taken as typed and
    // stored as 0.12346.
    QTest::newRow("price typed with a sixth decimal") << "Edit5" << "0.123460" << "gxdj"
                                                      << QVariant(0.12346);
    // 2024-3-8 is stored as 2024-03-08; month 04 is stored as 4.
    QTest::newRow("date") << "Edit8" << "2024-3-8" << "rq" << QVariant("2024-03-08");
    QTest::newRow("month") << "Edit10" << "04" << "yf" << QVariant(4);
    // A new name brings the initials ww of 王五 from the employee table.
    QTest::newRow("name and its initials") << "Edit7" << "王五" << "pyzjh" << QVariant("ww");
    // The department combo is set through its edit text.
    QTest::newRow("department") << "ComboBox1" << "整烫" << "bmmc" << QVariant("整烫");
    QTest::newRow("empty remark") << "ebzsm" << "" << "bzsm" << QVariant("");
}

void TestSgxg::saves()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    clickRow(m_tab->DBGrid2, 0);
    // The click on row 0 made record 1 the selected one.
    QCOMPARE(SelectedRecordId, 1);
    const bool seen = editCurrent([&](TFormsgxg *dialog) {
        if (field == QLatin1String("ComboBox1"))
            child<QComboBox>(dialog, "ComboBox1")->setEditText(text);
        else if (!field.isEmpty())
            edit(dialog, field)->setText(text);
        clickButton(dialog, QStringLiteral("保存"));
        QVERIFY(!dialog->isVisible());
    });
    QVERIFY(seen);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("修成保存成功！")});
    const QVariant value = storedValue(1, column);
    // Doubles are compared numerically with QCOMPARE's fuzzy rule; other values are compared as
    // text.
    if (stored.typeId() == QMetaType::Double)
        QCOMPARE(value.toDouble(), stored.toDouble());
    else
        QCOMPARE(value.toString(), stored.toString());
    // What the dialog does not show stays as it was: the stored amount, operator, import date.
    QCOMPARE(storedValue(1, QStringLiteral("je")).toDouble(), 1.23456789);
    // The record keeps its style A100 unless the style field was edited.
    QCOMPARE(storedValue(1, QStringLiteral("czy")).toString(), QStringLiteral("admin"));
    QCOMPARE(storedValue(1, QStringLiteral("drrq")).toString(), QStringLiteral("2024-03-05"));
    QCOMPARE(storedValue(1, QStringLiteral("hh")).toString(), QStringLiteral("A100"));

    // The list was read again, on the edited row, with count and total of the stored values;
    // a record moved to another month has left it, and the first row is current.
    const bool left = field == QLatin1String("Edit10");
    // Moving the record to month 4 takes it out of the month-3 list, leaving records 2 and 3 with
    // 2 current on row 0.
    QVERIFY(list().isOpen());
    QCOMPARE(list().asInteger(QStringLiteral("iid")), left ? 2 : 1);
    QCOMPARE(m_tab->DBGrid2->currentIndex().row(), 0);
    QCOMPARE(m_tab->sb1->panelText(1), left ? QStringLiteral("2") : QStringLiteral("3"));
    // Panel 3 shows the sum of price × quantity for March in cents, whatever row was edited.
    const double total = TestProgram::scalar(QStringLiteral(
        "select sum(gxdj*sl) from jjgzbak where nf=2024 and yf=3")).toDouble();
    QCOMPARE(m_tab->sb1->panelText(3), CentText(total));
    // Column 11 shows the edited row's amount as 12 × 0.123456789 ≈ 1.4815, which rounds to 1.48,
    // while je keeps 1.23456789.
    if (field == QLatin1String("Edit4"))
        QCOMPARE(m_tab->DBGrid2->model()->index(0, 11).data().toString(),
                 QStringLiteral("1.48"));
}

void TestSgxg::refusals_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kind");
    // Builds a row that clears one field, named after it, with the "message" kind.
    auto empty = [](const char *name, const char *message) {
        QTest::addRow("empty %s", name)
            << QStringList{QString::fromLatin1(name) + QLatin1Char('=')}
            << QString::fromUtf8(message) << "message";
    };
    empty("Edit1", "货号不能为空！");
    empty("Edit2", "工序编号不能为空！");
    empty("Edit3", "工序名称不能为空！");
    empty("Edit4", "数量不能为空！");
    empty("Edit5", "工序单价不能为空！");
    empty("Edit6", "员工编号不能为空！");
    empty("Edit7", "员工姓名不能为空！");
    empty("Edit8", "日期不能为空！");
    empty("Edit9", "年份不能为空！");
    empty("Edit10", "月份不能为空！");
    // Spaces alone count as empty.
    QTest::newRow("spaces only") << QStringList{"Edit3=  "} << "工序名称不能为空！"
                                 << "message";
    // Fields are checked from Edit1 to Edit10, so with Edit8 and Edit2 both empty the Edit2
    // message comes.
    QTest::newRow("the first empty field wins")
        << QStringList{"Edit8=", "Edit2="} << "工序编号不能为空！" << "message";
    // All emptiness checks come before any number is parsed.
    QTest::newRow("empty date before a bad quantity")
        << QStringList{"Edit8=", "Edit4=x"} << "日期不能为空！" << "message";
    // An impossible date gives a plain message, unlike the number errors.
    QTest::newRow("no date") << QStringList{"Edit8=2024-02-30"} << "填单日期格式不对！"
                             << "message";
    QTest::newRow("quantity") << QStringList{"Edit4=12x"}
                              << "“12x”不是有效的数字。" << "error";
    // A comma decimal is refused, and so is 3.5 in Edit10, since the year and month need integers.
    QTest::newRow("price") << QStringList{"Edit5=0,5"}
                           << "“0,5”不是有效的数字。" << "error";
    QTest::newRow("year") << QStringList{"Edit9=二〇二四"}
                          << "“二〇二四”不是有效的整数。" << "error";
    QTest::newRow("month") << QStringList{"Edit10=3.5"} << "“3.5”不是有效的整数。"
                           << "error";
}

void TestSgxg::refusals()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, message);
    QFETCH(QString, kind);
    // Taken from the database before the dialog opens, to compare with the record afterwards.
    const QStringList before = storedRecord(1);
    bool stayedOpen = false;
    const bool seen = editCurrent([&](TFormsgxg *dialog) {
        for (const QString &change : changes) {
            // Splits at the first '=', so "Edit1=" sets an empty text.
            const int eq = change.indexOf(QLatin1Char('='));
            edit(dialog, change.left(eq))->setText(change.mid(eq + 1));
        }
        clickButton(dialog, QStringLiteral("保存"));
        stayedOpen = dialog->isVisible();
        // A second try after the refusal writes nothing either.
        clickButton(dialog, QStringLiteral("保存"));
    });
    QVERIFY(seen);
    QVERIFY(stayedOpen);
    // Two presses give two refusals. The last carries the expected text and kind, and the record
    // is unchanged column for column.
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->lastText(), message);
    QCOMPARE(m_messages->shown().last().kind, kind);
    QCOMPARE(storedRecord(1), before);
}

void TestSgxg::employeeLookupRenamesInitials()
{
    clickRow(m_tab->DBGrid2, 0);
    bool picker = false;
    const bool seen = editCurrent([&](TFormsgxg *dialog) {
        auto *number = child<QLineEdit>(dialog, "Edit6");
        auto *button = child<QPushButton>(dialog, "BitBtn2");
        number->setFocus();
        // BitBtn2 appears only once Edit6 has the focus, which may take an event, hence the poll.
        QTRY_VERIFY(button->isVisible());
        // "0" starts every number: the picker lists all three; the second is 李四.
        number->setText(QStringLiteral("0"));
        // The picker's handler is armed before the click that blocks in it.
        pickRow(&picker, 1);
        button->click();
        QCOMPARE(number->text(), QStringLiteral("002"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit7")->text(), QStringLiteral("李四"));
        // Besides the number, the lookup brings 002's name and its department 包装.
        QCOMPARE(child<QComboBox>(dialog, "ComboBox1")->currentText(), QStringLiteral("包装"));

        // Nobody: the message, and the fields stay.
        number->setText(QStringLiteral("9"));
        button->click();
        QCOMPARE(m_messages->lastText(), QStringLiteral("没有您需要查询的数据!"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit7")->text(), QStringLiteral("李四"));
        // "9" is still in the field, so the number goes back to 002 before saving.
        number->setText(QStringLiteral("002"));
        clickButton(dialog, QStringLiteral("保存"));
    });
    QVERIFY(seen);
    QVERIFY(picker);
    QCOMPARE(storedValue(1, QStringLiteral("ygbh")).toString(), QStringLiteral("002"));
    QCOMPARE(storedValue(1, QStringLiteral("ygxm")).toString(), QStringLiteral("李四"));
    QCOMPARE(storedValue(1, QStringLiteral("bmmc")).toString(), QStringLiteral("包装"));
    // The save also stores the new employee's initials, ls instead of zs.
    QCOMPARE(storedValue(1, QStringLiteral("pyzjh")).toString(), QStringLiteral("ls"));

    // The query tab finds the record under the new initials only.
    m_tab->Edit6->setText(QStringLiteral("zs"));
    // BitBtn4Click reads the list again with the tab's Edit6 filter, and record 1 now sits with
    // record 2 under ls.
    m_tab->BitBtn4Click();
    QCOMPARE(list().recordCount(), 0);
    m_tab->Edit6->setText(QStringLiteral("ls"));
    m_tab->BitBtn4Click();
    QCOMPARE(list().recordCount(), 2);
}

void TestSgxg::stepAndStyleLookups()
{
    clickRow(m_tab->DBGrid2, 0);
    bool stylePicker = false;
    bool stepPicker = false;
    bool cancelledPicker = false;
    const bool seen = editCurrent([&](TFormsgxg *dialog) {
        // The style list is every style with steps, whatever the field holds.
        pickRow(&stylePicker, 1);
        // B200 is the second row of the style picker.
        child<QPushButton>(dialog, "BitBtn5")->click();
        QCOMPARE(child<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("B200"));

        // B200 has one step: taken at once.
        child<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(child<QLineEdit>(dialog, "Edit2")->text(), QStringLiteral("01"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit3")->text(), QStringLiteral("锁眼"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit5")->text(), QStringLiteral("0.4"));

        // A100 has two: the picker, limited to the style; its price as plain text.
        child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("A100"));
        // The step picker must list only A100's two steps; Down picks 02.
        whenModal<TPickerDialog>(&stepPicker, [](TPickerDialog *picker) {
            QCOMPARE(picker->grid()->model()->rowCount(), 2);
            QTest::keyClick(picker->grid(), Qt::Key_Down);
            clickButton(picker, QStringLiteral("选择"));
        });
        child<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(child<QLineEdit>(dialog, "Edit2")->text(), QStringLiteral("02"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit3")->text(), QStringLiteral("上袖"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit11")->text(), QStringLiteral("打"));
        // The lookup writes the price in full, not rounded like the price shown when the dialog
        // opened.
        QCOMPARE(child<QLineEdit>(dialog, "Edit5")->text(), QStringLiteral("0.123456789"));

        // 取消 in the picker changes nothing.
        pickRow(&cancelledPicker, 0, false);
        // No Down and 取消: the fields keep step 02.
        child<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(child<QLineEdit>(dialog, "Edit2")->text(), QStringLiteral("02"));

        // A style without steps: the message.
        child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("C300"));
        child<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(m_messages->lastText(), QStringLiteral("没有您需要查询的数据!"));
        // Back to A100 so that the saved style and step agree.
        child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("A100"));
        clickButton(dialog, QStringLiteral("保存"));
    });
    QVERIFY(seen);
    QVERIFY(stylePicker);
    QVERIFY(stepPicker);
    QVERIFY(cancelledPicker);
    // The record takes step 02, the unit 打 and the full nine-decimal price.
    QCOMPARE(storedValue(1, QStringLiteral("gxbh")).toString(), QStringLiteral("02"));
    QCOMPARE(storedValue(1, QStringLiteral("dw")).toString(), QStringLiteral("打"));
    QCOMPARE(storedValue(1, QStringLiteral("gxdj")).toDouble(), 0.123456789);
}

void TestSgxg::editStaysOnTheEditedRow()
{
    // Clicked on the second row, then moved to the third by keyboard: the dialog edits the
    // current row, and the list stays on it, whether the dialog is cancelled or saved.
    clickRow(m_tab->DBGrid2, 1);
    // The click selected record 2; Down then moves the list to record 3, which the dialog must
    // edit.
    QCOMPARE(SelectedRecordId, 2);
    QTest::keyClick(m_tab->DBGrid2, Qt::Key_Down);
    QCOMPARE(list().asInteger(QStringLiteral("iid")), 3);
    const QStringList before = storedRecord(3);
    const bool seen = editCurrent([](TFormsgxg *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "Edit6")->text(), QStringLiteral("010"));
        child<QLineEdit>(dialog, "Edit4")->setText(QStringLiteral("99"));
        // 取消 leaves record 3 as it was and gives no message; the list stays on row 2 and still
        // counts 3.
        clickButton(dialog, QStringLiteral("取消"));
    });
    QVERIFY(seen);
    QCOMPARE(storedRecord(3), before);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(list().asInteger(QStringLiteral("iid")), 3);
    QCOMPARE(m_tab->DBGrid2->currentIndex().row(), 2);
    QCOMPARE(m_tab->sb1->panelText(1), QStringLiteral("3"));

    // A save with quantity 6 keeps the list on row 2, and the total follows the new quantity.
    editCurrent([](TFormsgxg *dialog) {
        child<QLineEdit>(dialog, "Edit4")->setText(QStringLiteral("6"));
        clickButton(dialog, QStringLiteral("保存"));
    });
    QCOMPARE(storedValue(3, QStringLiteral("sl")).toDouble(), 6.0);
    QCOMPARE(list().asInteger(QStringLiteral("iid")), 3);
    QCOMPARE(m_tab->DBGrid2->currentIndex().row(), 2);
    QCOMPARE(m_tab->sb1->panelText(3),
             CentText(TestProgram::scalar(QStringLiteral("select sum(gxdj*sl) from jjgzbak"))
                          .toDouble()));

    // A record edited out of the list: the row that took its place is current.
    clickRow(m_tab->DBGrid2, 0);
    // Month 4 takes record 1 out of the list: record 2 takes row 0 and the count drops to 2.
    editCurrent([](TFormsgxg *dialog) {
        child<QLineEdit>(dialog, "Edit10")->setText(QStringLiteral("4"));
        clickButton(dialog, QStringLiteral("保存"));
    });
    QCOMPARE(list().asInteger(QStringLiteral("iid")), 2);
    QCOMPARE(m_tab->DBGrid2->currentIndex().row(), 0);
    QCOMPARE(m_tab->sb1->panelText(1), QStringLiteral("2"));
}

void TestSgxg::editedRowTakesItsPlaceInTheOrder()
{
    const auto listed = [] {
        QList<qint64> ids;
        SharedQuery &q = list();
        // Every row is fetched first, so the whole order is read, not only the rows fetched so
        // far.
        q.fetchAll();
        for (int r = 0; r < q.fetchedCount(); ++r)
            ids.append(q.valueAt(r, QStringLiteral("iid")).toLongLong());
        return ids;
    };
    // Each case picks an order, edits the record on row, and expects the new order with the edited
    // record current on its new row.
    const struct
    {
        QRadioButton *order;
        const char *field;
        const char *column;
        const char *typed;
        QList<qint64> before;
        int row; // of the edited record, before
        QList<qint64> after;
    } cases[] = {
        // The last by name (张三) renamed 李四: first now, before the other 李四 by entry.
        {m_tab->rbb1, "Edit7", "ygxm", "李四", {2, 3, 1}, 2, {1, 2, 3}},
        // The first by date moved past the others.
        {m_tab->rbb3, "Edit8", "rq", "2024-03-09", {1, 2, 3}, 0, {2, 3, 1}},
    };
    for (const auto &c : cases) {
        c.order->click();
        m_tab->BitBtn4Click();
        QCOMPARE(listed(), c.before);
        clickRow(m_tab->DBGrid2, c.row);
        // The edited id is read before the dialog opens, since its row changes after the save.
        const qint64 edited = list().asInteger(QStringLiteral("iid"));
        editCurrent([&c](TFormsgxg *dialog) {
            child<QLineEdit>(dialog, c.field)->setText(QString::fromUtf8(c.typed));
            clickButton(dialog, QStringLiteral("保存"));
        });
        QCOMPARE(storedValue(edited, QString::fromLatin1(c.column)).toString(),
                 QString::fromUtf8(c.typed));
        QCOMPARE(listed(), c.after);
        QCOMPARE(list().asInteger(QStringLiteral("iid")), edited);
        QCOMPARE(m_tab->DBGrid2->currentIndex().row(), int(c.after.indexOf(edited)));
        // The count stays 3 because neither edit moves a record out of the month.
        QCOMPARE(m_tab->sb1->panelText(1), QStringLiteral("3"));
    }
}

void TestSgxg::saveByKeyboardGivesTheTabTheKeyboardBack()
{
    // Focus and activation are checked below, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    clickRow(m_tab->DBGrid2, 0);
    // Every message is a real box that closes at once, as Enter on it would.
    m_messages->setShowBoxes(true);
    auto *edit = child<QPushButton>(m_tab, "spSkinButton10");
    edit->setFocus();
    bool seen = false;
    // The dialog must be the active window before Return goes to its save button. Return on the
    // focused button saves and closes the dialog.
    whenModal<TFormsgxg>(&seen, [](TFormsgxg *dialog) {
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        auto *save = child<QPushButton>(dialog, "spSkinButton2");
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
    });
    // Return on the focused edit button opens the dialog, as a click would.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(seen);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("修成保存成功！")});
    // Once the dialog and the message box have closed, the tab's window is active again and the
    // edit button has the focus back.
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QCOMPARE(QApplication::focusWidget(), edit);
}

QTEST_MAIN(TestSgxg)
#include "tst_sgxg.moc"
