// riridivu - piece-rate and hourly wage program
// The timed-work window, its edit dialog and the timed-work summary, driven as a clerk does.

#include "windowdriver.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <wages/jshz.h>
#include <wages/jsgzcx.h>
#include <wages/timedworkfields.h>
#include <wages/xgjs.h>

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

namespace {

QString text(const QString &sql)
{
    // Returns the first value of a query as text, so a stored row can be compared as one
    // concatenated string.
    return TestProgram::scalar(sql).toString();
}

int count(const QString &sql)
{
    return TestProgram::scalar(sql).toInt();
}

} // namespace

class TestJsgzcx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveKeepsTypedAmountAndRemark();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void lookup();
    void editShowsStoredAmount();
    void queryDeleteShowsEntryMonth();
    void summary();
    void summaryHoursWithoutNoise();

private:
    TFormjsgzcx *open()
    {
        // A new window is built on each call and awaited until active, because the focus checks
        // need an active window. A window that never activates only logs a warning.
        m_window = std::make_unique<TFormjsgzcx>();
        m_window->resize(1000, 700);
        m_window->show();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("window not active");
        return m_window.get();
    }
    TTimedWorkFields *fields() { return m_window->fields(); }
    void click(const char *name) { child<QPushButton>(m_window.get(), name)->click(); }
    // Text of panel i of the named status bar. In these tests panel 1 holds the row count and
    // panel 3 the amount total.
    QString panel(const char *bar, int i)
    {
        return child<StatusPanels>(m_window.get(), bar)->panelText(i);
    }

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    // Reset first in cleanup, before the messages and the program.
    std::unique_ptr<TFormjsgzcx> m_window;
};

void TestJsgzcx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The clock gives the default year 2024, the month 03 and the entry date 2024-03-15.
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    // 001 with rate 15 is the employee found by the lookup test.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values ('001','张三','车缝',15,'zs'),"
        "('002','李四','包装',12,'ls'),('003','李五','包装',0,'lw')"));
}

void TestJsgzcx::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestJsgzcx::saveKeepsTypedAmountAndRemark()
{
    // 009 has no department, so the department in the saved row is empty.
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh,ygxm) values ('009','手填')"));
    open();
    TTimedWorkFields *f = fields();
    QCOMPARE(f->Edit1->text(), QStringLiteral("2024"));
    QCOMPARE(f->Edit2->text(), QStringLiteral("03"));
    QVERIFY(f->BitBtn7->isVisible());
    typeInto(f, "Edit4", QStringLiteral("009"));
    typeInto(f, "Edit5", QStringLiteral("手填"));
    f->Edit6->setText(QStringLiteral("12.5"));
    f->Edit7->setText(QStringLiteral("8"));
    // The amount follows rate times hours: 12.5 × 8 = 100, and 0.1 × 3 shows as 0.3 without binary
    // noise.
    QCOMPARE(f->Edit10->text(), QStringLiteral("100"));
    f->Edit6->setText(QStringLiteral("0.1"));
    f->Edit7->setText(QStringLiteral("3"));
    QCOMPARE(f->Edit10->text(), QStringLiteral("0.3"));
    // A typed amount replaces the computed 0.3, and the typed value is what gets saved.
    typeInto(f, "Edit10", QStringLiteral("90"));
    f->ComboBox2->setEditText(QStringLiteral("夜班"));
    click("BitBtn2");

    QCOMPARE(m_messages->count(), 0);
    // The row stores the month as a number, the entry date from the clock, and rate, hours and
    // amount as reals.
    QCOMPARE(text(QStringLiteral("select nf||'/'||yf||'/'||drq||'/'||ygbh||ygxm||'/'||bmmc||'/'||"
                                 "jsdj||'/'||xss||'/'||jsje||'/'||bzsm from x_jsgzb")),
             QStringLiteral("2024/3/2024-03-15/009手填//0.1/3.0/90.0/夜班"));
    // After the save the remark is remembered globally, the remark box keeps it, and the number
    // field is cleared for the next entry.
    QCOMPARE(m_program->global().strjbzsm, QStringLiteral("夜班"));
    QCOMPARE(f->ComboBox2->currentText(), QStringLiteral("夜班"));
    QCOMPARE(f->Edit4->text(), QString());
    QCOMPARE(panel("sb1", 1), QStringLiteral("1"));
    QCOMPARE(panel("sb1", 3), QStringLiteral("90.00"));

    // Empty figures save as 0; the same remark stays one remembered remark.
    typeInto(f, "Edit4", QStringLiteral("009"));
    typeInto(f, "Edit5", QStringLiteral("手填"));
    click("BitBtn2");
    // The newest row, by iid.
    QCOMPARE(text(QStringLiteral(
                 "select jsdj||'/'||xss||'/'||jsje from x_jsgzb order by iid desc")),
             QStringLiteral("0.0/0.0/0.0"));
    // Saving 夜班 a second time adds no second remembered remark.
    QCOMPARE(count(QStringLiteral("select count(*) from x_bzb")), 1);
    QCOMPARE(panel("sb1", 1), QStringLiteral("2"));

    // 删除备注 forgets it at once; the setting keeps it for the next save.
    click("BitBtn13");
    QCOMPARE(count(QStringLiteral("select count(*) from x_bzb")), 0);
    QCOMPARE(f->ComboBox2->currentText(), QString());
}

void TestJsgzcx::badInputWritesNothing_data()
{
    // kind is the message box type. message is compared only when it is given; the error boxes'
    // text is not checked.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("no number") << "Edit4" << "" << "message" << "员工编号不能为空！";
    QTest::newRow("no name") << "Edit5" << "" << "message" << "员工姓名不能为空！";
    QTest::newRow("amount not a number") << "Edit10" << "abc" << "error" << "";
    QTest::newRow("month 13") << "Edit2" << "13" << "message" << "月份必须在1到12之间！";
    QTest::newRow("bad date") << "Edit3" << "2024-03-32" << "error" << "";
    QTest::newRow("year not a number") << "Edit1" << "y" << "error" << "";
}

void TestJsgzcx::badInputWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    open();
    // A remark remembered before the save must survive any rejected save, and the newly typed
    // remark must not reach x_bzb.
    m_program->global().strjbzsm = QStringLiteral("旧");
    TTimedWorkFields *f = fields();
    typeInto(f, "Edit4", QStringLiteral("009"));
    typeInto(f, "Edit5", QStringLiteral("手填"));
    f->ComboBox2->setEditText(QStringLiteral("新"));
    // Each field under test is a QLineEdit found by objectName. It is set last, so this one field
    // is the only bad input.
    child<QLineEdit>(f, field.toLatin1().constData())->setText(value);
    click("BitBtn2");

    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    // Neither the row nor the remark is written, so validation and conversion happen before any
    // insert.
    QCOMPARE(count(QStringLiteral("select count(*) from x_jsgzb")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from x_bzb")), 0);
    QCOMPARE(m_program->global().strjbzsm, QStringLiteral("旧"));
}

void TestJsgzcx::lookup()
{
    open();
    TTimedWorkFields *f = fields();
    // Hours are entered first so that the looked-up rate yields an amount: 15 × 2 = 30.
    f->Edit7->setText(QStringLiteral("2"));
    // The pinyin code zs is accepted. The lookup fills number, name, rate and department from ryk
    // and then moves focus to the rate.
    typeInto(f, "Edit4", QStringLiteral("zs"));
    f->BitBtn6->click();
    QCOMPARE(f->Edit4->text(), QStringLiteral("001"));
    QCOMPARE(f->Edit5->text(), QStringLiteral("张三"));
    QCOMPARE(f->Edit6->text(), QStringLiteral("15"));
    QCOMPARE(f->Edit10->text(), QStringLiteral("30"));
    QCOMPARE(f->ComboBox1->currentText(), QStringLiteral("车缝"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Edit6));

    // No employee matches 王, so a plain message appears and the fields from the last lookup stay.
    typeInto(f, "Edit4", QStringLiteral("王"));
    f->BitBtn6->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("没有找到员工信息！"));
    QCOMPARE(m_messages->shown().last().kind, QStringLiteral("message"));
    QCOMPARE(f->Edit5->text(), QStringLiteral("张三"));
    // Enter walks the header in order and ends on 保存.
    f->Edit7->setFocus();
    // Enter moves from hours to amount, then from amount to the save button.
    QTest::keyClick(f->Edit7, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Edit10));
    QTest::keyClick(f->Edit10, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(m_window.get(), "BitBtn2"));
}

void TestJsgzcx::editShowsStoredAmount()
{
    // Two stored rows totalling 100 + 12 = 112. The first row's amount of 100 is not its hours
    // times rate, 8 × 15 = 120.
    TestProgram::exec(QStringLiteral(
        "insert into x_jsgzb(nf,yf,ygbh,ygxm,xss,jsdj,jsje,drq,bmmc,bzsm) values "
        "(2024,3,'001','张三',8,15,100,'2024-03-05','车缝','夜班'),"
        "(2024,3,'002','李四',1,12,12,'2024-03-06','包装','')"));
    open();
    auto *grid = child<TDbGrid>(m_window.get(), "DBGrid1");
    // Clicking a cell of row 0 selects the 001 entry, which the edit dialog then opens on.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    emit grid->clicked(grid->currentIndex());
    QCOMPARE(panel("sb1", 3), QStringLiteral("112.00"));
    // The exported line at index 1 is the 001 entry with its stored amount of 100.
    QCOMPARE(exportedRows(m_window.get(), "BitBtn4", 2).value(1),
             QStringLiteral("|2024|3|001|张三|车缝|15|8|100|2024-03-05|夜班"));
    m_messages->clear();

    bool seen = false;
    // The handler is registered before the click that opens the modal dialog, and it sets seen
    // when it runs.
    whenModal<TFormxgjs>(&seen, [](TFormxgjs *d) {
        TTimedWorkFields *f = d->fields();
        // The dialog shows the stored 100, not a recomputed amount.
        QCOMPARE(f->Edit10->text(), QStringLiteral("100"));
        QCOMPARE(f->ComboBox2->currentText(), QStringLiteral("夜班"));
        // A rate that is no number leaves the amount without a word.
        f->Edit6->setText(QStringLiteral("1x"));
        QCOMPARE(f->Edit10->text(), QStringLiteral("100"));
        f->Edit6->setText(QStringLiteral("15"));
        // A valid rate recomputes 15 × 8 = 120, and the typed 130 then replaces it.
        QCOMPARE(f->Edit10->text(), QStringLiteral("120"));
        typeInto(f, "Edit10", QStringLiteral("130"));
        child<QPushButton>(d, "BitBtn1")->click();
    });
    click("BitBtn14");
    QVERIFY(seen);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(text(QStringLiteral("select jsje from x_jsgzb where ygbh='001'")),
             QStringLiteral("130"));
    // The total becomes 130 + 12 = 142, and after the refresh the list stays on the edited 001
    // row.
    QCOMPARE(panel("sb1", 3), QStringLiteral("142.00"));
    QCOMPARE(dbhouse().query(QStringLiteral("qjscx")).asString(QStringLiteral("ygbh")),
             QStringLiteral("001"));
}

void TestJsgzcx::queryDeleteShowsEntryMonth()
{
    // Two February rows totalling 10 + 20 = 30, and one March row of 30.
    TestProgram::exec(QStringLiteral(
        "insert into x_jsgzb(nf,yf,ygbh,ygxm,jsje,drq) values "
        "(2024,2,'001','张三',10,'2024-02-05'),(2024,2,'002','李四',20,'2024-02-06'),"
        "(2024,3,'001','张三',30,'2024-03-05')"));
    open();
    child<QTabWidget>(m_window.get(), "pg1")->setCurrentIndex(1);
    QCOMPARE(textOf(m_window.get(), "Edit18"), QStringLiteral("03"));
    // The query tab starts on the clock's month and is switched to February before querying.
    typeInto(m_window.get(), "Edit18", QStringLiteral("2"));
    click("BitBtn9");
    QCOMPARE(panel("sb2", 1), QStringLiteral("2"));
    QCOMPARE(panel("sb2", 3), QStringLiteral("30.00"));

    // Answering No to the confirmation keeps all three rows; answering Yes deletes one.
    m_messages->answer(IdNo);
    click("BitBtn8");
    QCOMPARE(count(QStringLiteral("select count(*) from x_jsgzb")), 3);
    m_messages->answer(IdYes);
    click("BitBtn8");
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除此条记录吗？"));
    QCOMPARE(count(QStringLiteral("select count(*) from x_jsgzb")), 2);
    // Afterwards the query list shows the entry tab's month.
    QCOMPARE(panel("sb2", 1), QStringLiteral("1"));
    QCOMPARE(panel("sb2", 3), QStringLiteral("30.00"));
}

void TestJsgzcx::summary()
{
    // March: 001 has 8 + 2 = 10 hours and 100 + 25.5, and 002 has 12 at 08:00 on the 15th. The
    // February row of 48 falls outside every range below.
    TestProgram::exec(QStringLiteral(
        "insert into x_jsgzb(nf,yf,ygbh,ygxm,xss,jsje,drq) values "
        "(2024,3,'001','张三',8,100,'2024-03-05'),(2024,3,'001','张三',2,25.5,'2024-03-15'),"
        "(2024,3,'002','李四',1,12,'2024-03-15 08:00:00'),(2024,2,'002','李四',4,48,'2024-02-20')"));
    open();
    bool seen = false;
    whenModal<TFormjshz>(&seen, [](TFormjshz *d) {
        auto *sb2 = child<StatusPanels>(d, "sb2");
        QCOMPARE(child<QSpinBox>(d, "SpinEdit1")->value(), 2024);
        QCOMPARE(textOf(d, "Edit1"), QStringLiteral("2024-03-05"));
        QVERIFY(child<QPushButton>(d, "BitBtn1")->isVisible());
        // Hiding the date buttons moves no field.
        const QPoint to = child<QLineEdit>(d, "Edit2")->pos();
        child<QPushButton>(d, "BitBtn1")->hide();
        child<QPushButton>(d, "BitBtn3")->hide();
        child<QGroupBox>(d, "GroupBox1")->layout()->activate();
        QCOMPARE(child<QLineEdit>(d, "Edit2")->pos(), to);
        // The monthly summary gives two employees, 001 with 10 hours, and 100 + 25.5 + 12 = 137.50
        // in total.
        child<QPushButton>(d, "spSkinButton2")->click();
        auto *monthly = child<TDbGrid>(d, "DBGrid1");
        QCOMPARE(monthly->model()->rowCount(), 2);
        QCOMPARE(monthly->model()->index(0, 4).data().toString(), QStringLiteral("10"));
        QCOMPARE(sb2->panelText(1), QStringLiteral("2"));
        QCOMPARE(sb2->panelText(3), QStringLiteral("137.50"));

        // The radio closes the list and clears the totals.
        child<QRadioButton>(d, "rb2")->click();
        QVERIFY(!dbhouse().query(QStringLiteral("qjstj")).isOpen());
        QCOMPARE(sb2->panelText(3), QString());
        // An entry with a time on the last day is past the range's end.
        child<QPushButton>(d, "spSkinButton2")->click();
        // Only 001 remains, with 100 + 25.5 = 125.50, because the 08:00 entry of 002 on the 15th
        // is left out.
        QCOMPARE(child<TDbGrid>(d, "DBGrid2")->model()->rowCount(), 1);
        QCOMPARE(sb2->panelText(3), QStringLiteral("125.50"));
        // Day 99 does not convert. Its error box is the one message counted after the dialog
        // closes, and the count panel empties.
        child<QLineEdit>(d, "Edit2")->setText(QStringLiteral("2024-03-99"));
        child<QPushButton>(d, "spSkinButton2")->click();
        QCOMPARE(sb2->panelText(1), QString());
        // A start after the end: nothing, total 0.
        child<QLineEdit>(d, "Edit2")->setText(QStringLiteral("2024-03-01"));
        child<QPushButton>(d, "spSkinButton2")->click();
        QCOMPARE(sb2->panelText(1), QStringLiteral("0"));
        QCOMPARE(sb2->panelText(3), QStringLiteral("0.00"));
        child<QPushButton>(d, "spSkinButton4")->click();
    });
    // The summary dialog is opened from the query tab.
    child<QTabWidget>(m_window.get(), "pg1")->setCurrentIndex(1);
    click("BitBtn12");
    QVERIFY(seen);
    QCOMPARE(m_messages->count(), 1); // the date that did not convert
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
}

void TestJsgzcx::summaryHoursWithoutNoise()
{
    // 300 entries of 0.1 hour sum to 30.000000000000156: the summary shows the clerk's 30.
    TestProgram::exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
        "insert into x_jsgzb(nf,yf,ygbh,ygxm,xss,jsje,drq) "
        "select 2024,3,'001','张三',0.1,1.5,'2024-03-05' from n"));
    open();
    bool seen = false;
    whenModal<TFormjshz>(&seen, [](TFormjshz *d) {
        child<QPushButton>(d, "spSkinButton2")->click();
        // The hours show as 30, and the total is 300 × 1.5 = 450.00.
        QCOMPARE(child<TDbGrid>(d, "DBGrid1")->model()->index(0, 4).data().toString(),
                 QStringLiteral("30"));
        QCOMPARE(child<StatusPanels>(d, "sb2")->panelText(3), QStringLiteral("450.00"));
        child<QPushButton>(d, "spSkinButton4")->click();
    });
    child<QTabWidget>(m_window.get(), "pg1")->setCurrentIndex(1);
    click("BitBtn12");
    QVERIFY(seen);
}

QTEST_MAIN(TestJsgzcx)
#include "tst_jsgzcx.moc"
