// riridivu - piece-rate and hourly wage program
// The attendance window and its edit dialog, driven as a clerk would.

#include "../testutil.h"
#include "wagefixture.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <wages/wagesheet.h>
#include <wages/xgkq.h>
#include <wages/ygkqcx.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Replaces the whole text of the named edit the way typing would. The text is selected first so
// the next key replaces it. An empty value becomes a Backspace over the selection. Text whose
// Latin-1 and UTF-8 forms agree, which holds only for pure ASCII, goes key by key through the
// edit's key handling. Anything else is inserted over the selection in one step.
void type(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(parent, name);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(edit, text);
    else
        edit->insert(text); // what an input method commits
}

QString text(QWidget *parent, const char *name)
{
    return child<QLineEdit>(parent, name)->text();
}

} // namespace

// Each test opens its own window after init() has loaded the wage fixture, set the clock to 31
// March 2024 and set the operator to admin.
class TestYgkqcx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedMonthFeedsTheWageSheet();
    void saveRefuses_data();
    void saveRefuses();
    void queryEditAndDelete();
    void editMovingRowOutOfMonthLeavesEntryList();

private:
    // Makes and shows the window. Tests call it after inserting their own rows, so those rows are
    // there when the window opens.
    TFormygkqcx *openWindow();
    /// Types one employee's days on the entry tab and saves.
    void enter(const QString &number, const QString &days);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormygkqcx> m_window;
};

// The attendance rows from the fixture are deleted, so each test starts with none and adds its
// own. The update sets x_kqcs to 26, 100 and 2, and the bonus and stored-row expectations below
// depend on these values.
void TestYgkqcx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    CurrentOperator = QStringLiteral("admin");
    insertFixture();
    // March's attendance is typed into the window instead.
    TestProgram::exec(QStringLiteral("delete from x_kqjlb"));
    TestProgram::exec(QStringLiteral("update x_kqcs set qqts=26, je=100, hcts=2"));
}

void TestYgkqcx::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

TFormygkqcx *TestYgkqcx::openWindow()
{
    m_window = std::make_unique<TFormygkqcx>();
    m_window->resize(1000, 650);
    m_window->show();
    return m_window.get();
}

// BitBtn6 looks up the number typed in Edit1, then the days go into Edit5 and BitBtn1 saves. This
// relies on the window emptying the employee fields after each save, which
// typedMonthFeedsTheWageSheet() checks.
void TestYgkqcx::enter(const QString &number, const QString &days)
{
    TFormygkqcx *w = m_window.get();
    type(w, "Edit1", number);
    child<QPushButton>(w, "BitBtn6")->click();
    type(w, "Edit5", days);
    child<QPushButton>(w, "BitBtn1")->click();
}

// Saves four employees' March attendance through the entry tab, checks the stored rows and the
// totals, and then builds the March wage sheet from them.
void TestYgkqcx::typedMonthFeedsTheWageSheet()
{
    TFormygkqcx *w = openWindow();
    // The year and month default to the clock's, with the month zero-padded, and the date defaults
    // to the clock's day.
    QCOMPARE(text(w, "Edit3"), QStringLiteral("2024"));
    QCOMPARE(text(w, "Edit4"), QStringLiteral("03"));
    QCOMPARE(text(w, "Edit10"), QStringLiteral("2024-03-31"));
    QCOMPARE(text(w, "Edit13"), QStringLiteral("0"));

    // The bonus follows the days as they are typed.
    type(w, "Edit1", QStringLiteral("002"));
    child<QPushButton>(w, "BitBtn6")->click();
    QCOMPARE(text(w, "Edit2"), QStringLiteral("李四"));
    QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "Edit5"));
    // With these settings, 23 and 23.5 days give no bonus and 24 gives 100. The bonus edit updates
    // on each keystroke.
    QTest::keyClicks(child<QLineEdit>(w, "Edit5"), QStringLiteral("23"));
    QCOMPARE(text(w, "Edit13"), QStringLiteral("0"));
    QTest::keyClicks(child<QLineEdit>(w, "Edit5"), QStringLiteral(".5"));
    QCOMPARE(text(w, "Edit13"), QStringLiteral("0"));
    type(w, "Edit5", QStringLiteral("24"));
    QCOMPARE(text(w, "Edit13"), QStringLiteral("100"));
    // Saved from the keyboard: the next employee is typed at once.
    auto *save = child<QPushButton>(w, "BitBtn1");
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "Edit1"));
    // The employee fields are emptied for the next one; the month stays.
    QCOMPARE(text(w, "Edit1"), QString());
    QCOMPARE(text(w, "Edit13"), QStringLiteral("0"));
    QCOMPARE(text(w, "Edit4"), QStringLiteral("03"));

    enter(QStringLiteral("003"), QStringLiteral("26"));
    enter(QStringLiteral("004"), QStringLiteral("28"));
    enter(QStringLiteral("006"), QStringLiteral("25"));
    QCOMPARE(m_messages->texts(), QStringList());
    // Each stored row takes its department from the employee list, 26 and 100 from the settings
    // update in init(), the operator admin, and the clock's date.
    QCOMPARE(TestProgram::rows(QStringLiteral("select ygbh,ygxm,bmmc,nf,yf,kqts,ycqts,je,czy,rq from x_kqjlb "
                                 "order by ygbh")),
             (QStringList{QStringLiteral("002,李四,车缝,2024,3,24,26,100,admin,2024-03-31"),
                          QStringLiteral("003,王五,包装,2024,3,26,26,100,admin,2024-03-31"),
                          QStringLiteral("004,赵六,包装,2024,3,28,26,100,admin,2024-03-31"),
                          QStringLiteral("006,孙七,车缝,2024,3,25,26,100,admin,2024-03-31")}));
    auto *sb1 = child<StatusPanels>(w, "sb1");
    QCOMPARE(sb1->panelText(1), QStringLiteral("4"));
    // Panel 3 sums the four bonuses: 4 × 100 = 400.00.
    QCOMPARE(sb1->panelText(3), QStringLiteral("400.00"));
    QCOMPARE(w->entryGrid()->model()->rowCount(), 4);

    // The expected pay adds up from the fixture. 001 gets 400 + 700 of March piece work, with its
    // April 500 excluded, plus 100 from the 1000–1999.99 band, making 1200. 002 gets 600 + 160.5 +
    // 100 − 30 + 45, plus 50 from the 0–999.99 band, making 925.5. 001 and 005 have no attendance
    // row and show '-'.
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    QCOMPARE(TestProgram::rows(QStringLiteral("select ygbh, ifnull(qqje,'-'), sfje from hfsck order by ygbh")),
             (QStringList{QStringLiteral("001,-,1200"), QStringLiteral("002,100,925.5"),
                          QStringLiteral("003,100,2150"), QStringLiteral("004,100,210"),
                          QStringLiteral("005,-,51.234")}));
}

// Each of the first six rows clears one field of a valid entry. The later rows check that the
// first empty field in Edit3-to-Edit10 order is the one reported, then the month range, the date
// check and the duplicate month row.
void TestYgkqcx::saveRefuses_data()
{
    QTest::addColumn<QStringList>("fields"); // Edit3, Edit4, Edit1, Edit2, Edit5, Edit10
    QTest::addColumn<QString>("message");
    const QStringList good = {"2024", "03", "001", "张三", "26", "2024-03-31"};
    const char *const messages[] = {"年份不能为空！",     "月份不能为空！", "员工编号不能为空！",
                                    "员工姓名不能为空！", "出勤天数为空！", "日期不能为空！"};
    for (int i = 0; i < 6; ++i) {
        QStringList fields = good;
        fields[i].clear();
        QTest::addRow("empty %d", i) << fields << QString::fromUtf8(messages[i]);
    }
    QStringList fields = good;
    fields[0].clear();
    fields[2].clear();
    QTest::newRow("the first empty field is named") << fields << "年份不能为空！";
    fields = good;
    fields[1] = QStringLiteral("13");
    QTest::newRow("month 13") << fields << "月份必须在1到12之间！";
    fields = good;
    fields[5] = QStringLiteral("三月");
    QTest::newRow("date") << fields << "“三月”不是有效的日期。";
    fields = good;
    fields[2] = QStringLiteral("002");
    // 002 already has the March row that saveRefuses() inserts, so saving it again is refused.
    QTest::newRow("the month's row is there") << fields << "此员工在本年月记录已录入了！";
}

void TestYgkqcx::saveRefuses()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    // One row exists before the window opens, so the count check after the click shows that the
    // refused save added nothing.
    TestProgram::exec(QStringLiteral("insert into x_kqjlb(ygbh,ygxm,nf,yf,kqts,ycqts,je,rq) "
                                     "values ('002','李四',2024,3,26,26,100,'2024-03-31')"));
    TFormygkqcx *w = openWindow();
    const char *const names[] = {"Edit3", "Edit4", "Edit1", "Edit2", "Edit5", "Edit10"};
    // setText puts each value straight into the edit, without key events, so even a non-date text
    // reaches the save checks.
    for (int i = 0; i < 6; ++i)
        child<QLineEdit>(w, names[i])->setText(fields.at(i));
    child<QPushButton>(w, "BitBtn1")->click();
    QCOMPARE(m_messages->texts().size(), 1);
    // The date message may carry more text around it, so only containment is checked, and the
    // actual text is printed when the check fails.
    QVERIFY2(m_messages->lastText().contains(message), qPrintable(m_messages->lastText()));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_kqjlb")).toInt(), 1);
}

void TestYgkqcx::queryEditAndDelete()
{
    // 002's row is dated 30 March, a day before the clock's date, and 003 also has a February row.
    // As a result, the date range and the month filter each leave out rows.
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,bmmc,nf,yf,kqts,ycqts,je,rq,czy,bzsm) values "
        "('001','张三','车缝',2024,3,26,26,100,'2024-03-31','a','备'),"
        "('002','李四','车缝',2024,3,20,26,0,'2024-03-30','a',''),"
        "('003','王五','包装',2024,3,25,26,100,'2024-03-31','a',''),"
        "('003','王五','包装',2024,2,25,26,100,'2024-02-29','a','')"));
    TFormygkqcx *w = openWindow();
    child<QTabWidget>(w, "pg1")->setCurrentIndex(1);
    QCOMPARE(text(w, "Edit6"), QStringLiteral("2024"));
    QCOMPARE(text(w, "Edit7"), QStringLiteral("03"));
    SharedQuery &qkq2 = dbhouse().query(QStringLiteral("qkq2"));
    // Runs the query and joins the employee numbers in qkq2 with '|', so both duplicates and order
    // show in the result.
    auto query = [&] {
        child<QPushButton>(w, "BitBtn7")->click();
        QStringList numbers;
        for (qkq2.first(); !qkq2.eof(); qkq2.next())
            numbers.append(qkq2.asString(QStringLiteral("ygbh")));
        return numbers.join(QLatin1Char('|'));
    };
    // The dates at their defaults keep the rows registered today.
    QCOMPARE(query(), QStringLiteral("001|003"));
    type(w, "Edit11", QString());
    type(w, "Edit12", QString());
    QCOMPARE(query(), QStringLiteral("001|002|003"));
    // Panel 3 of the query tab's status bar sums 100 + 0 + 100 for the three March rows.
    QCOMPARE(child<StatusPanels>(w, "sb2")->panelText(3), QStringLiteral("200.00"));
    child<QComboBox>(w, "ComboBox1")->setCurrentText(QStringLiteral("包装"));
    QCOMPARE(query(), QStringLiteral("003"));
    child<QComboBox>(w, "ComboBox1")->setCurrentText(QString());
    type(w, "Edit8", QStringLiteral("李"));
    QCOMPARE(query(), QStringLiteral("002"));
    type(w, "Edit8", QString());
    // Without a month the year's rows, the dates not applied.
    type(w, "Edit7", QString());
    type(w, "Edit11", QStringLiteral("2024-03-31"));
    QCOMPARE(query(), QStringLiteral("001|002|003|003"));
    // A month typed without a leading zero, '3', matches the same rows as '03'.
    type(w, "Edit7", QStringLiteral("3"));
    type(w, "Edit11", QString());
    QCOMPARE(query(), QStringLiteral("001|002|003"));

    // Moving 李四's row onto 王五's month is refused; more days are stored with their bonus.
    QVERIFY(qkq2.locate(QStringLiteral("ygbh"), QStringLiteral("002")));
    w->queryGrid()->refresh();
    bool ran = false;
    // The handler drives the dialog that BitBtn15 opens, and ran shows afterwards that the handler
    // actually ran.
    WhenModal([&](QDialog *d) {
        ran = true;
        QVERIFY(qobject_cast<TFormxgkq *>(d));
        QCOMPARE(text(d, "Edit5"), QStringLiteral("20"));
        QCOMPARE(text(d, "Edit13"), QStringLiteral("0"));
        QCOMPARE(text(d, "Edit9"), QStringLiteral("车缝"));
        type(d, "Edit1", QStringLiteral("003"));
        child<QPushButton>(d, "BitBtn1")->click();
        // A refused save leaves the dialog open, so the number can be put back and the edit
        // carried on.
        QCOMPARE(m_messages->lastText(), QStringLiteral("此员工在本年月记录已录入了！"));
        QVERIFY(d->isVisible());
        type(d, "Edit1", QStringLiteral("002"));
        type(d, "Edit5", QStringLiteral("25"));
        QCOMPARE(text(d, "Edit13"), QStringLiteral("100"));
        type(d, "Edit4", QStringLiteral("0"));
        child<QPushButton>(d, "BitBtn1")->click();
        QCOMPARE(m_messages->lastText(), QStringLiteral("月份必须在1到12之间！"));
        type(d, "Edit4", QStringLiteral("3"));
        child<QPushButton>(d, "BitBtn1")->click();
        QCOMPARE(m_messages->lastText(), QStringLiteral("修改成功！"));
    });
    child<QPushButton>(w, "BitBtn15")->click();
    QVERIFY(ran);
    // The operator stays 'a' as inserted rather than becoming the current admin, and ycqts keeps
    // 26.
    QCOMPARE(TestProgram::rows(QStringLiteral("select kqts, je, ycqts, czy from x_kqjlb where ygbh='002'")),
             QStringList{QStringLiteral("25,100,26,a")});
    // The list is back on the edited row.
    QCOMPARE(qkq2.asString(QStringLiteral("ygbh")), QStringLiteral("002"));

    // Delete asks; No keeps the row.
    m_messages->answer(IdNo);
    // With No answered, the count stays at all four rows, the February row included.
    child<QPushButton>(w, "BitBtn10")->click();
    QCOMPARE(TestProgram::rows(QStringLiteral("select count(*) from x_kqjlb")), QStringList{"4"});
    m_messages->answer(IdYes);
    child<QPushButton>(w, "BitBtn10")->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除此条记录吗？"));
    // The confirmation defaults to No, so pressing Enter at once keeps the row.
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(TestProgram::rows(QStringLiteral("select ygbh from x_kqjlb where nf=2024 and yf=3 order by ygbh")),
             (QStringList{"001", "003"}));
    // The deletion shows up in both the query list and the entry tab's grid at once, and both now
    // hold 001 and 003.
    QCOMPARE(qkq2.recordCount(), 2);
    QCOMPARE(w->entryGrid()->model()->rowCount(), 2);
}

// Moving a row from March to February in the edit dialog must remove it from the March entry list
// and recount the totals.
void TestYgkqcx::editMovingRowOutOfMonthLeavesEntryList()
{
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,bmmc,nf,yf,kqts,ycqts,je,rq,czy,bzsm) values "
        "('001','张三','车缝',2024,3,26,26,100,'2024-03-31','a',''),"
        "('002','李四','车缝',2024,3,20,26,0,'2024-03-31','a','')"));
    TFormygkqcx *w = openWindow();
    // On opening, the entry tab lists the clock's month, which here means both March rows.
    QCOMPARE(w->entryGrid()->model()->rowCount(), 2);
    child<QTabWidget>(w, "pg1")->setCurrentIndex(1);
    child<QPushButton>(w, "BitBtn7")->click();
    SharedQuery &qkq2 = dbhouse().query(QStringLiteral("qkq2"));
    QVERIFY(qkq2.locate(QStringLiteral("ygbh"), QStringLiteral("002")));
    w->queryGrid()->refresh();
    // 李四's row belongs to February after all.
    WhenModal([&](QDialog *d) {
        type(d, "Edit4", QStringLiteral("2"));
        child<QPushButton>(d, "BitBtn1")->click();
    });
    child<QPushButton>(w, "BitBtn15")->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("修改成功！"));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select yf from x_kqjlb where ygbh='002'")).toInt(),
             2);
    // March's entry list and its totals no longer hold it.
    QCOMPARE(w->entryGrid()->model()->rowCount(), 1);
    auto *sb1 = child<StatusPanels>(w, "sb1");
    QCOMPARE(sb1->panelText(1), QStringLiteral("1"));
    // The total stays at 100.00 because the moved row had a bonus of 0, while the count drops from
    // 2 to 1.
    QCOMPARE(sb1->panelText(3), QStringLiteral("100.00"));
}

QTEST_MAIN(TestYgkqcx)
#include "tst_ygkqcx.moc"
