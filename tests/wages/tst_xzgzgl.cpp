// riridivu - piece-rate and hourly wage program
// The administrative wage window, its edit dialog and the month copy, driven as a clerk would.

#include "../testutil.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <wages/adminwages.h>
#include <wages/plgz.h>
#include <wages/xgxzgz.h>
#include <wages/xzgzgl.h>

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

void setText(QWidget *parent, const char *name, const QString &text)
{
    child<QLineEdit>(parent, name)->setText(text);
}

QString text(QWidget *parent, const char *name)
{
    return child<QLineEdit>(parent, name)->text();
}

void press(QWidget *parent, const char *name)
{
    child<QPushButton>(parent, name)->click();
}

// Lists every administrative wage row sorted by year, month and number. Null columns appear as
// nothing between the commas, which is why empty glgz and qqje show as a trailing ",,".
QStringList wages()
{
    return TestProgram::rows(QStringLiteral("select nf,yf,ygbh,ygxm,dxje,jjje,jbje,kkje,zgzje,drq,glgz,qqje "
                               "from x_xzgzb order by nf,yf,ygbh"));
}

} // namespace

class TestXzgzgl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveInsertsThenOverwrites();
    void monthDeleteTakesTheListedMonth();
    void copyDefaults_data();
    void copyDefaults();
    void copy_data();
    void copy();
    void editDialogRefusesASecondRow();

private:
    TFormxzgzgl *openWindow();

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormxzgzgl> m_window;
};

// A fixed clock and two employees, A01 and A02. Their pinyin keys zw and wm can also be used for
// the lookup.
void TestXzgzgl::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2025, 5, 20), QTime(9, 0)));
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,pyzjh) values ('A01','周文','办公室','zw'),"
        "('A02','吴敏','财务','wm')"));
}

void TestXzgzgl::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

TFormxzgzgl *TestXzgzgl::openWindow()
{
    m_window = std::make_unique<TFormxzgzgl>();
    m_window->resize(1000, 650);
    m_window->show();
    return m_window.get();
}

void TestXzgzgl::saveInsertsThenOverwrites()
{
    TFormxzgzgl *w = openWindow();
    // A new window takes year, zero-padded month and date from the clock, with a total of 0.
    QCOMPARE(text(w, "Edit1"), QStringLiteral("2025"));
    QCOMPARE(text(w, "Edit2"), QStringLiteral("05"));
    QCOMPARE(text(w, "Edit3"), QStringLiteral("2025-05-20"));
    QCOMPARE(text(w, "Edit9"), QStringLiteral("0"));

    // "A0" matches both employees, so the lookup opens a picker, and rejecting it leaves the name
    // empty. "wm" matches only A02, and the lookup then fills both number and name.
    setText(w, "Edit4", QStringLiteral("A0"));
    bool picked = false;
    WhenModal([&](QDialog *d) {
        picked = true;
        d->reject();
    });
    press(w, "BitBtn6"); // two employees: the picker
    QVERIFY(picked);
    QCOMPARE(text(w, "Edit5"), QString());
    setText(w, "Edit4", QStringLiteral("wm"));
    press(w, "BitBtn6");
    QCOMPARE(text(w, "Edit4"), QStringLiteral("A02"));
    QCOMPARE(text(w, "Edit5"), QStringLiteral("吴敏"));
    setText(w, "Edit6", QStringLiteral("3000"));
    setText(w, "Edit7", QStringLiteral("200"));
    setText(w, "Edit10", QStringLiteral("150.5"));
    setText(w, "Edit8", QStringLiteral("50"));
    // The total adds Edit6, Edit7 and Edit10 and subtracts Edit8: 3000 + 200 + 150.5 − 50 =
    // 3300.5.
    QCOMPARE(text(w, "Edit9"), QStringLiteral("3300.5"));
    // Emptying an amount makes it 0 at once; a text being typed leaves the total alone.
    setText(w, "Edit8", QString());
    QCOMPARE(text(w, "Edit8"), QStringLiteral("0"));
    // With Edit8 at 0, the total becomes 3000 + 200 + 150.5 = 3350.5.
    QCOMPARE(text(w, "Edit9"), QStringLiteral("3350.5"));
    setText(w, "Edit8", QStringLiteral("-"));
    QCOMPARE(text(w, "Edit9"), QStringLiteral("3350.5"));
    setText(w, "Edit8", QStringLiteral("50"));
    // A clean save shows no message, writes one row with glgz and qqje null, and clears the number
    // ready for the next entry.
    press(w, "BitBtn2");
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(wages(), QStringList{QStringLiteral("2025,5,A02,吴敏,3000,200,150.5,50,3300.5,"
                                                 "2025-05-20,,")});
    QCOMPARE(text(w, "Edit4"), QString());

    // The same employee and month again: the row is overwritten, the typed total stored.
    setText(w, "Edit4", QStringLiteral("A02"));
    setText(w, "Edit5", QStringLiteral("吴敏"));
    setText(w, "Edit6", QStringLiteral("3100"));
    // The total is typed after the amounts and is the value stored, even though the amounts give
    // 3100. Edit7, Edit10 and Edit8 are not typed again and are stored as 0.
    setText(w, "Edit9", QStringLiteral("3000"));
    press(w, "BitBtn2");
    QCOMPARE(wages(), QStringList{QStringLiteral("2025,5,A02,吴敏,3100,0,0,0,3000,2025-05-20,,")});
    // Panel 1 counts the listed rows, and panel 3 sums their totals with two decimals.
    auto *sb1 = child<StatusPanels>(w, "sb1");
    QCOMPARE(sb1->panelText(1), QStringLiteral("1"));
    QCOMPARE(sb1->panelText(3), QStringLiteral("3000.00"));

    // Refusals write nothing.
    const struct
    {
        const char *field;
        const char *value;
        const char *message;
    } refusals[] = {{"Edit4", "", "员工编号不能为空！"},
                    {"Edit5", "", "员工姓名不能为空！"},
                    {"Edit2", "13", "月份必须在1到12之间！"},
                    {"Edit6", "三千", "“三千”不是有效的数字。"}};
    // Each pass first restores a valid form, then spoils one field, so every message matches the
    // single bad field. A non-numeric amount has a message of its own.
    for (const auto &r : refusals) {
        setText(w, "Edit1", QStringLiteral("2025"));
        setText(w, "Edit2", QStringLiteral("5"));
        setText(w, "Edit4", QStringLiteral("A01"));
        setText(w, "Edit5", QStringLiteral("周文"));
        setText(w, "Edit6", QStringLiteral("1"));
        setText(w, r.field, QString::fromUtf8(r.value));
        press(w, "BitBtn2");
        QCOMPARE(m_messages->lastText(), QString::fromUtf8(r.message));
    }
    QCOMPARE(wages().size(), 1);
}

void TestXzgzgl::monthDeleteTakesTheListedMonth()
{
    TestProgram::exec(QStringLiteral(
        "insert into x_xzgzb(nf,yf,ygbh,ygxm,zgzje,drq) values "
        "(2025,4,'A01','周文',1000,'2025-04-30'),(2025,5,'A01','周文',1100,'2025-05-20')"));
    TFormxzgzgl *w = openWindow();
    // Saving April: the list shows April, the header is back on May.
    setText(w, "Edit2", QStringLiteral("4"));
    setText(w, "Edit4", QStringLiteral("A02"));
    setText(w, "Edit5", QStringLiteral("吴敏"));
    setText(w, "Edit6", QStringLiteral("900"));
    press(w, "BitBtn2");
    QCOMPARE(text(w, "Edit2"), QStringLiteral("05"));
    QCOMPARE(w->monthGrid()->model()->rowCount(), 2);

    // The confirmation names the listed year and month and makes No the default button. Answering
    // No keeps all three rows.
    m_messages->answer(IdNo);
    press(w, "BitBtn15");
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除年份为:2025月份为:4行政工资吗"));
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(wages().size(), 3);
    m_messages->answer(IdYes);
    press(w, "BitBtn15");
    // Yes deletes April only, leaving May's A01 row, and the emptied list totals 0.00.
    QCOMPARE(TestProgram::rows(QStringLiteral("select yf, ygbh from x_xzgzb")), QStringList{"5,A01"});
    QCOMPARE(w->monthGrid()->model()->rowCount(), 0);
    QCOMPARE(child<StatusPanels>(w, "sb1")->panelText(3), QStringLiteral("0.00"));
    // An empty list deletes nothing and asks nothing.
    m_messages->clear();
    press(w, "BitBtn15");
    QCOMPARE(m_messages->count(), 0);
}

void TestXzgzgl::copyDefaults_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("defaults"); // source year, month, target year, month, date
    // In January the dialog proposes December of the year before as the source. In May it proposes
    // April of the same year. The target is always the clock's month, and the date is today.
    QTest::newRow("January") << QDate(2025, 1, 15)
                             << QStringList{"2024", "12", "2025", "1", "2025-01-15"};
    QTest::newRow("May") << QDate(2025, 5, 20)
                         << QStringList{"2025", "4", "2025", "5", "2025-05-20"};
}

void TestXzgzgl::copyDefaults()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, defaults);
    // The clock is set before the dialog is built, so the defaults come from this date.
    SetClockForTest(QDateTime(today, QTime(8, 0)));
    TFormplgz dialog;
    dialog.show();
    QCOMPARE((QStringList{dialog.sourceYearText(), dialog.sourceMonthText(),
                          dialog.targetYearText(), dialog.targetMonthText(),
                          dialog.copyDateText()}),
             defaults);
    // The target-year box offers 21 entries.
    QCOMPARE(child<QComboBox>(&dialog, "cbnf")->count(), 21);
}

void TestXzgzgl::copy_data()
{
    QTest::addColumn<QStringList>("typed"); // source year, month, target year, month, date
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("after");
    const QStringList april = {QStringLiteral("2025,4,A01,周文,3000,100,0,20,3080,2025-04-30,5,"),
                               QStringLiteral("2025,4,A02,吴敏,2800,0,0,0,2800,2025-04-30,,")};
    const QStringList may = {QStringLiteral("2025,5,A03,郑前,1000,0,0,0,1000,2025-05-01,,")};
    // Copying replaces the target month, so May's A03 row is gone afterwards. Each copy takes the
    // typed date, keeps A01's glgz of 5, and stores 0 where the source glgz or qqje was null.
    QTest::newRow("April onto May")
        << QStringList{"2025", "4", "2025", "5", "2025-05-20"} << "复制成功！"
        << (april + QStringList{QStringLiteral("2025,5,A01,周文,3000,100,0,20,3080,2025-05-20,5,0"),
                                QStringLiteral("2025,5,A02,吴敏,2800,0,0,0,2800,2025-05-20,0,0")});
    // Copying a month onto itself rewrites April's rows with the new date and leaves May alone.
    QTest::newRow("onto itself")
        << QStringList{"2025", "4", "2025", "4", "2025-05-20"} << "复制成功！"
        << (QStringList{QStringLiteral("2025,4,A01,周文,3000,100,0,20,3080,2025-05-20,5,0"),
                        QStringLiteral("2025,4,A02,吴敏,2800,0,0,0,2800,2025-05-20,0,0")}
            + may);
    // An empty source month, a target month of 13 and an unparsable date are each refused, and the
    // table stays as it was.
    QTest::newRow("source without rows")
        << QStringList{"2025", "3", "2025", "5", "2025-05-20"} << "上个月没有工资要复制！"
        << (april + may);
    QTest::newRow("month 13")
        << QStringList{"2025", "4", "2025", "13", "2025-05-20"} << "月份必须在1到12之间！"
        << (april + may);
    QTest::newRow("bad date")
        << QStringList{"2025", "4", "2025", "5", "五月"} << "“五月”不是有效的日期。"
        << (april + may);
}

void TestXzgzgl::copy()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, after);
    // April holds A01 with glgz 5 and A02 with null, and May holds A03 alone. This layout makes it
    // visible that the target month is replaced.
    TestProgram::exec(QStringLiteral(
        "insert into x_xzgzb(nf,yf,ygbh,ygxm,dxje,jjje,jbje,kkje,zgzje,drq,glgz) values "
        "(2025,4,'A01','周文',3000,100,0,20,3080,'2025-04-30',5),"
        "(2025,4,'A02','吴敏',2800,0,0,0,2800,'2025-04-30',null),"
        "(2025,5,'A03','郑前',1000,0,0,0,1000,'2025-05-01',null)"));
    TFormxzgzgl *w = openWindow();
    bool ran = false;
    // The first handler sets the four combos in the order source year, source month, target year,
    // target month. It then types the date and confirms with BitBtn1.
    WhenModal([&](QDialog *d) {
        ran = true;
        QVERIFY(qobject_cast<TFormplgz *>(d));
        const char *const names[] = {"cbsnf", "cbsyf", "cbnf", "cbyf"};
        for (int i = 0; i < 4; ++i)
            child<QComboBox>(d, names[i])->setCurrentText(typed.at(i));
        setText(d, "Edit1", typed.at(4));
        press(d, "BitBtn1");
    });
    press(w, "BitBtn13");
    QVERIFY(ran);
    QCOMPARE(m_messages->lastText(), message);
    QCOMPARE(wages(), after);
    // On success the window moves to the target year and month and lists the two copies, totalling
    // 3080 + 2800 = 5880.00.
    if (message == QLatin1String("复制成功！")) {
        QCOMPARE(text(w, "Edit1"), typed.at(2));
        QCOMPARE(text(w, "Edit2"), typed.at(3));
        QCOMPARE(w->monthGrid()->model()->rowCount(), 2);
        QCOMPARE(child<StatusPanels>(w, "sb1")->panelText(3), QStringLiteral("5880.00"));
    }

    // "返回" changes nothing and says nothing.
    m_messages->clear();
    WhenModal([](QDialog *d) { press(d, "BitBtn2"); });
    press(w, "BitBtn13");
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(wages(), after);
}

void TestXzgzgl::editDialogRefusesASecondRow()
{
    TestProgram::exec(QStringLiteral(
        "insert into x_xzgzb(nf,yf,ygbh,ygxm,dxje,zgzje,drq) values "
        "(2025,4,'A01','周文',3000,3000,'2025-04-30'),(2025,5,'A01','周文',3100,3100,'2025-05-20')"));
    TFormxzgzgl *w = openWindow();
    // With Edit18 empty, BitBtn9 lists both rows into qxscx, and sb2 panel 3 sums them: 3000 +
    // 3100 = 6100.00.
    child<QTabWidget>(w, "pg1")->setCurrentIndex(1);
    setText(w, "Edit18", QString());
    press(w, "BitBtn9");
    SharedQuery &qxscx = dbhouse().query(QStringLiteral("qxscx"));
    QCOMPARE(qxscx.recordCount(), 2);
    QCOMPARE(child<StatusPanels>(w, "sb2")->panelText(3), QStringLiteral("6100.00"));
    // Moving qxscx to its first row, April, and refreshing the grid makes that row the one
    // BitBtn17 opens.
    qxscx.first();
    w->queryGrid()->refresh();
    WhenModal([&](QDialog *d) {
        QVERIFY(qobject_cast<TFormxgxzgz *>(d));
        QCOMPARE(text(d, "Edit2"), QStringLiteral("4"));
        QCOMPARE(text(d, "Edit9"), QStringLiteral("3000"));
        QVERIFY(child<QLineEdit>(d, "Edit4")->isReadOnly());
        // May already has A01's row, so the save is refused and the dialog stays open. Month 6 is
        // free, so the next save goes through.
        setText(d, "Edit2", QStringLiteral("5"));
        press(d, "BitBtn1");
        QCOMPARE(m_messages->lastText(), QStringLiteral("此员工在本年月记录已录入了！"));
        QVERIFY(d->isVisible());
        setText(d, "Edit2", QStringLiteral("6"));
        setText(d, "Edit7", QStringLiteral("100"));
        press(d, "BitBtn1");
    });
    press(w, "BitBtn17");
    // The edited row keeps its date and base pay and gains jjje 100. The untouched amounts are
    // stored as 0 instead of null, and the total is recomputed as 3000 + 100 = 3100. May's row,
    // with its nulls, is unchanged.
    QCOMPARE(wages(), (QStringList{QStringLiteral("2025,5,A01,周文,3100,,,,3100,2025-05-20,,"),
                                   QStringLiteral("2025,6,A01,周文,3000,100,0,0,3100,2025-04-30,,")}));
    // qxscx follows the edited row to month 6.
    QCOMPARE(qxscx.asInteger(QStringLiteral("yf")), 6);
}

QTEST_MAIN(TestXzgzgl)
#include "tst_xzgzgl.moc"
