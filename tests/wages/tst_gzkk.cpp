// riridivu - piece-rate and hourly wage program
// The deductions and overtime windows, their edit dialogs and the batch overtime, driven as a
// clerk drives them; and the wage sheet of the fixture month typed in through the windows.

#include "wagefixture.h"
#include "windowdriver.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <common/querymodel.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <wages/gzkk.h>
#include <wages/jbgzlr.h>
#include <wages/jsgzcx.h>
#include <wages/timedworkfields.h>
#include <wages/wagesheet.h>
#include <wages/xgjb.h>
#include <wages/xzpljb.h>

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

#include <memory>

namespace {

QString text(const QString &sql)
{
    // text and count each read the single value of a query, as text and as an integer.
    return TestProgram::scalar(sql).toString();
}

int count(const QString &sql)
{
    return TestProgram::scalar(sql).toInt();
}

const QString AllOvertime = QStringLiteral(
    "select group_concat(ygbh||'/'||sl||'/'||dj||'/'||jbje, ';') from (select * from gzjb "
    "order by iid)");

/// Ticks rows of a grid whose first column is the tick, as Space on the row does.
void tickRows(TDbGrid *grid, const QList<int> &rows)
{
    // The grid needs the focus for Space to reach it. Space toggles the tick of the current row,
    // so a row listed twice ends unticked.
    grid->setFocus();
    for (int r : rows) {
        grid->setCurrentIndex(grid->model()->index(r, 0));
        QTest::keyClick(grid, Qt::Key_Space);
    }
}

/// The rows of hfsck as text, in number order.
QStringList sheetRows()
{
    QStringList rows;
    QSqlQuery q(dbhouse().database());
    // Twelve columns are read, one for each column in the select list. A NULL is written out as
    // "NULL", so it stays apart from an empty string when sheets are compared.
    q.exec(QStringLiteral("select ygbh,ygxm,bmmc,nf,yf,je,jsje,jbje,qqje,tcgz,kkje,sfje "
                          "from hfsck order by ygbh"));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 12; ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestGzkk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deductionByKeyboard();
    void overtimeKeysAndDateButton();
    void refusedSaves_data();
    void refusedSaves();
    void typedAmountKept_data();
    void typedAmountKept();
    void deleteOneAsksFirst();
    void tickedDelete();
    void editKeepsStoredAmount();
    void querySummaryAndTotals();
    void batchOvertime();
    void exports();
    void wageSheetFromTypedEntries();

private:
    // The new window replaces and deletes the previous one. A window that does not become active
    // only warns, but focus checks later in the test may then fail.
    template <class W>
    W *open()
    {
        auto *w = new W;
        m_window.reset(w);
        w->resize(1000, 700);
        w->show();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("window not active");
        return w;
    }
    void click(const char *name) { child<QPushButton>(m_window.get(), name)->click(); }
    void typeEntry(const char *number, const char *amount, const char *date);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QWidget> m_window;
};

void TestGzkk::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // Date fields default from the clock: 2024-03-15, year 2024 and month "03".
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
}

void TestGzkk::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestGzkk::deductionByKeyboard()
{
    insertFixtureBase();
    QWidget *w = open<TFormgzkk>();
    QCOMPARE(textOf(w, "Edit5"), QStringLiteral("2024-03-15"));
    QCOMPARE(textOf(w, "Edit7"), QStringLiteral("03"));

    // One match fills number, name and the hidden department; the focus ends in the name.
    QTest::keyClicks(child<QLineEdit>(w, "Edit1"), QStringLiteral("002"));
    QTest::keyClick(child<QLineEdit>(w, "Edit1"), Qt::Key_Return);
    QCOMPARE(textOf(w, "Edit1"), QStringLiteral("002"));
    QCOMPARE(textOf(w, "Edit2"), QStringLiteral("李四"));
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(w, "Edit2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Only "-", ".", digits pass into the amount; Enter moves on.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3a0.5"));
    QCOMPARE(textOf(w, "Edit3"), QStringLiteral("30.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    typeText(QApplication::focusWidget(), QStringLiteral("迟到"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(w, "Edit5"));
    // Leaving a typed date of another month moves the period with it.
    typeInto(w, "Edit5", QStringLiteral("2024-02-10"));
    QTest::keyClick(child<QLineEdit>(w, "Edit5"), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(w, "Edit6"));
    QCOMPARE(textOf(w, "Edit6"), QStringLiteral("2024"));
    QCOMPARE(textOf(w, "Edit7"), QStringLiteral("02"));
    click("spSkinButton1");

    QCOMPARE(m_messages->count(), 0);
    // The row keeps the department taken from the lookup, "否" in bz, and month 2 as a number, not
    // "02".
    QCOMPARE(text(QStringLiteral("select ygbh||ygxm||pyzjh||bmmc||'/'||kkje||'/'||yy||rq||'/'||"
                                 "nf||'/'||yf||bz from gzkk")),
             QStringLiteral("002李四ls车缝/30.5/迟到2024-02-10/2024/2否"));
    for (const char *cleared : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit8"})
        QCOMPARE(textOf(w, cleared), QString());
    // Dated more than seven days back: saved, but not in the entry list.
    QCOMPARE(child<TDbGrid>(w, "DBGrid1")->model()->rowCount(), 0);
}

void TestGzkk::overtimeKeysAndDateButton()
{
    insertFixtureBase();
    QWidget *w = open<TFormjbgzlr>();
    auto *edit1 = child<QLineEdit>(w, "Edit1");
    // The number field has the focus as soon as the window opens.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit1));
    // ">>>" beside the number shows while the number has the focus.
    QVERIFY(child<QPushButton>(w, "BitBtn4")->isVisible());
    QTest::keyClicks(edit1, QStringLiteral("004"));
    QTest::keyClick(edit1, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Name, hours, rate, amount, reason; Enter in the reason goes to 保存.
    const char *chain[] = {"Edit15", "Edit16", "Edit3", "Edit4"};
    for (const char *name : chain) {
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(w, name));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // After Edit4, Enter gives the focus to the save button instead of another field.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "spSkinButton1"));
    // The amount came as 2 x 2 selected, so the "2" typed replaced it.
    QCOMPARE(textOf(w, "Edit3"), QStringLiteral("2"));
    // The date button shows while 填单日期 has the focus and hides when it leaves.
    auto *bitBtn1 = child<QPushButton>(w, "BitBtn1");
    QVERIFY(!bitBtn1->isVisible());
    child<QLineEdit>(w, "Edit5")->setFocus();
    QTRY_VERIFY(bitBtn1->isVisible());
    child<QLineEdit>(w, "Edit6")->setFocus();
    QTRY_VERIFY(!bitBtn1->isVisible());
    QCOMPARE(m_messages->count(), 0);
}

void TestGzkk::refusedSaves_data()
{
    QTest::addColumn<bool>("overtime");
    // "kind" is "message" for a plain refusal text and "error" for input that fails conversion.
    // Error rows give no text to compare.
    QTest::addColumn<QStringList>("fields"); // name=value pairs typed over a valid entry
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    auto row = [](const char *name, bool overtime, QStringList fields, const char *kind,
                  const char *message) {
        QTest::newRow(name) << overtime << fields << QString::fromLatin1(kind)
                            << QString::fromUtf8(message);
    };
    row("no number", false, {"Edit1="}, "message", "员工工号不能为空！");
    row("no name", false, {"Edit2="}, "message", "员工姓名不能为空！");
    row("no amount", false, {"Edit3="}, "message", "扣款金额不能为空！");
    row("no date", false, {"Edit5="}, "message", "填单日期不能为空！");
    row("no year", false, {"Edit6="}, "message", "年份不能为空！");
    row("no month", false, {"Edit7="}, "message", "月份不能为空！");
    // Name and month are both emptied. The name is checked first, so only its message appears.
    row("first empty field wins", false, {"Edit2=", "Edit7="}, "message", "员工姓名不能为空！");
    row("month 13", false, {"Edit7=13"}, "message", "月份必须在1到12之间！");
    row("month 0", true, {"Edit7=0"}, "message", "月份必须在1到12之间！");
    // A lone "-" passes the amount's key filter but is not a number.
    row("lone minus", false, {"Edit3=-"}, "error", "");
    row("bad date", false, {"Edit5=2024-02-30"}, "error", "");
    row("year not a number", true, {"Edit6=20x4"}, "error", "");
    row("overtime, no amount", true, {"Edit3="}, "message", "金额不能为空！");
    row("overtime, lone dot hours", true, {"Edit15=."}, "error", "");
}

void TestGzkk::refusedSaves()
{
    QFETCH(bool, overtime);
    QFETCH(QStringList, fields);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    QWidget *w = overtime ? static_cast<QWidget *>(open<TFormjbgzlr>()) : open<TFormgzkk>();
    // Number, name and amount are typed by hand. Date, year and month keep the clock's defaults,
    // so the entry is valid until the row's fields overwrite it.
    typeInto(w, "Edit1", QStringLiteral("009"));
    typeInto(w, "Edit2", QStringLiteral("手填"));
    typeInto(w, "Edit3", QStringLiteral("12"));
    for (const QString &f : fields) {
        const QStringList nv = f.split(QLatin1Char('='));
        auto *edit = child<QLineEdit>(w, nv.at(0).toLatin1().constData());
        edit->setText(nv.at(1));
    }
    const QString number = textOf(w, "Edit1");
    click("spSkinButton1");

    // One message only: a refusal stops at the first fault and writes to neither gzkk nor gzjb.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    QCOMPARE(count(QStringLiteral("select count(*) from gzkk")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from gzjb")), 0);
    // The typed fields are kept, so the clerk can correct them without retyping.
    QCOMPARE(textOf(w, "Edit1"), number); // nothing lost
}

void TestGzkk::typedAmountKept_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("typed"); // typed over the amount afterwards; empty: not typed
    QTest::addColumn<QString>("stored");

    // With hours 2.5 and rate 20, the amount is computed as 2.5 × 20 = 50.
    QTest::newRow("computed") << "2.5" << "20" << "" << "2.5/20.0/50.0";
    QTest::newRow("both, amount typed over") << "2.5" << "20" << "55" << "2.5/20.0/55.0";
    // An empty hours or rate field is stored as 0.0. A typed amount is stored as typed, not as
    // hours × rate.
    QTest::newRow("rate only") << "" << "20" << "55" << "0.0/20.0/55.0";
    QTest::newRow("neither") << "" << "" << "55" << "0.0/0.0/55.0";
}

void TestGzkk::typedAmountKept()
{
    QFETCH(QString, hours);
    QFETCH(QString, rate);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    TestProgram::exec(QStringLiteral("insert into ryk(ygbh,ygxm) values ('009','手填')"));
    QWidget *w = open<TFormjbgzlr>();
    typeInto(w, "Edit1", QStringLiteral("009"));
    typeInto(w, "Edit2", QStringLiteral("手填"));
    typeInto(w, "Edit15", hours);
    typeInto(w, "Edit16", rate);
    if (!typed.isEmpty())
        typeInto(w, "Edit3", typed);
    const QString shown = textOf(w, "Edit3");
    click("spSkinButton1");

    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(text(QStringLiteral("select sl||'/'||dj||'/'||jbje from gzjb")), stored);
    // The shown amount, for example "50", matches the stored real "50.0".
    QVERIFY(stored.endsWith(shown + QStringLiteral(".0")));
    // The new row is the last of the entry list.
    SharedQuery &qjb = dbhouse().query(QStringLiteral("qjb"));
    // After saving, the shared entry query's current row is the new entry.
    QCOMPARE(qjb.asString(QStringLiteral("ygxm")), QStringLiteral("手填"));
}

void TestGzkk::deleteOneAsksFirst()
{
    TestProgram::exec(QStringLiteral(
        "insert into gzkk(ygbh,ygxm,kkje,rq,nf,yf) values ('001','张三',5,'2024-03-14',2024,3),"
        "('002','李四',6,'2024-03-15',2024,3)"));
    // The list opens at its last row, so the first delete asks about 李四, who was inserted second.
    QWidget *w = open<TFormgzkk>();
    // The list opens at its last row.
    m_messages->answer(IdNo);
    click("spSkinButton3");
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除姓名为：李四的记录吗？"));
    // The default button is No, so Enter alone never deletes.
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo)); // Enter never deletes
    QCOMPARE(count(QStringLiteral("select count(*) from gzkk")), 2);

    m_messages->answer(IdYes);
    click("spSkinButton3");
    QCOMPARE(text(QStringLiteral("select group_concat(ygxm) from gzkk")), QStringLiteral("张三"));
    QCOMPARE(child<TDbGrid>(w, "DBGrid1")->model()->rowCount(), 1);
}

void TestGzkk::tickedDelete()
{
    TestProgram::exec(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,jbje,rq,sfxz) values ('001','张三',1,'2024-01-30',1),"
        "('002','李四',2,'2024-03-01',1),('003','王五',3,'2024-03-02',0),"
        "('004','赵六',4,'2024-03-03',0),('006','孙七',5,'2024-01-14',1)"));
    QWidget *w = open<TFormjbgzlr>();
    auto *grid = child<TDbGrid>(w, "dbgrid1");
    // Opening clears the ticks of the 60 days the list shows; an older row keeps its tick.
    QCOMPARE(text(QStringLiteral("select group_concat(ygbh) from gzjb where sfxz=1")),
             QStringLiteral("006"));
    QCOMPARE(grid->model()->rowCount(), 4);

    // Rows 0, 2 and 3 are 001, 003 and 004, which leaves 002 at row 1.
    tickRows(grid, {0, 2, 3});
    // Four ticked rows: the three just ticked plus 006, which is not listed.
    QCOMPARE(count(QStringLiteral("select count(*) from gzjb where sfxz=1")), 4);
    m_messages->answer(IdNo);
    click("spSkinButton13");
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除钩选好的这些记录吗？"));
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(count(QStringLiteral("select count(*) from gzjb")), 5);

    m_messages->answer(IdYes);
    click("spSkinButton13");
    QCOMPARE(text(QStringLiteral("select group_concat(ygbh) from (select ygbh from gzjb "
                                 "order by ygbh)")),
             QStringLiteral("002,006"));
    QCOMPARE(grid->model()->rowCount(), 1);
}

void TestGzkk::editKeepsStoredAmount()
{
    TestProgram::exec(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,pyzjh,bmmc,sl,dj,jbje,yy,rq,nf,yf,bz) values "
        "('001','张三','zs','车缝',2,15,40,'赶货','2024-03-10',2024,3,'否'),"
        "('002','李四','ls','车缝',1,10,10,'','2024-03-11',2024,3,'否')"));
    QWidget *w = open<TFormjbgzlr>();
    child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    click("spSkinButton4");
    auto *grid = child<TDbGrid>(w, "DBGrid2");
    QCOMPARE(grid->model()->rowCount(), 2);
    // A click on the first row remembers it for after the edit.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // setCurrentIndex does not emit clicked, so the signal is emitted by hand to remember the row.
    emit grid->clicked(grid->currentIndex());

    bool seen = false;
    whenModal<TFormxgjb>(&seen, [](TFormxgjb *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("修改加班工资"));
        QCOMPARE(textOf(d, "Edit3"), QStringLiteral("40"));
        typeInto(d, "Edit4", QStringLiteral("赶货到夜"));
        QCOMPARE(textOf(d, "Edit3"), QStringLiteral("40"));
        child<QPushButton>(d, "spSkinButton5")->click();
    });
    click("spSkinButton7");
    QVERIFY(seen);
    QCOMPARE(m_messages->lastText(), QStringLiteral("修改成功！"));
    QCOMPARE(text(QStringLiteral("select yy||'/'||jbje||'/'||pyzjh||bmmc from gzjb where "
                                 "ygbh='001'")),
             QStringLiteral("赶货到夜/40.0/zs车缝"));
    // After the edit, the query list is back on the remembered row, 001.
    QCOMPARE(dbhouse().query(QStringLiteral("qjbcx")).asString(QStringLiteral("ygbh")),
             QStringLiteral("001"));

    // Changing the hours recomputes; a month out of range writes nothing.
    seen = false;
    whenModal<TFormxgjb>(&seen, [](TFormxgjb *d) {
        typeInto(d, "Edit8", QStringLiteral("3"));
        // Changing the hours to 3 recomputes 3 × 15 = 45.
        QCOMPARE(textOf(d, "Edit3"), QStringLiteral("45"));
        d->findChild<QLineEdit *>(QStringLiteral("Edit7"))->setText(QStringLiteral("13"));
        child<QPushButton>(d, "spSkinButton5")->click();
        // Save refuses month 13, and the dialog is then left through spSkinButton1 with nothing
        // written.
        child<QPushButton>(d, "spSkinButton1")->click();
    });
    click("spSkinButton7");
    QVERIFY(seen);
    QVERIFY(m_messages->texts().contains(QStringLiteral("月份必须在1到12之间！")));
    QCOMPARE(text(QStringLiteral("select sl||'/'||jbje||'/'||yf from gzjb where ygbh='001'")),
             QStringLiteral("2.0/40.0/3"));
}

void TestGzkk::querySummaryAndTotals()
{
    TestProgram::exec(QStringLiteral(
        "insert into gzkk(ygbh,ygxm,pyzjh,bmmc,kkje,rq,nf,yf) values "
        "('001','张三','zs','车缝',10.5,'2024-03-14',2024,3),"
        "('001','张三','zs','车缝',5,'2024-03-12',2024,3),"
        "('002','李四','ls','车缝',7,'2024-03-01',2024,3),"
        "('003','王五','ww','包装',4,'2024-03-13',2024,2)"));
    QWidget *w = open<TFormgzkk>();
    child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    // The query's start date defaults to seven days before the clock.
    QCOMPARE(textOf(w, "Edit10"), QStringLiteral("2024-03-08"));
    click("spSkinButton4");
    auto *sb1 = child<StatusPanels>(w, "sb1");
    QCOMPARE(sb1->panelText(1), QStringLiteral("3"));
    // Rows dated 2024-03-08 or later are 10.5, 5 and 4 (王五's row matches on its date although its
    // month is 2). 10.5 + 5 + 4 = 19.50, and 李四's row dated 03-01 is left out.
    QCOMPARE(sb1->panelText(3), QStringLiteral("19.50")); // to the cent

    // The name filter matches the start of the initials; the total follows the list.
    typeInto(w, "Edit9", QStringLiteral("z"));
    click("spSkinButton4");
    // Initials starting with "z" match only the two zs rows.
    QCOMPARE(sb1->panelText(1), QStringLiteral("2"));
    m_messages->answer(IdYes);
    click("spSkinButton6");
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除员工姓名为：张三的记录吗？"));
    // The delete removes one 张三 row and the count follows the list down to 1.
    QCOMPARE(sb1->panelText(1), QStringLiteral("1"));

    child<QTabWidget>(w, "PageControl1")->setCurrentIndex(2);
    click("spSkinButton10");
    auto *grid = child<TDbGrid>(w, "DBGrid3");
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(1, 4).data().toString(), QStringLiteral("李四"));
}

void TestGzkk::batchOvertime()
{
    insertFixtureBase();
    TestProgram::exec(QStringLiteral("update ryk set pyzjh=case ygbh when '001' then 'zs' "
                                     "when '003' then 'ww' when '004' then 'zl' else 'x' end"));
    QWidget *w = open<TFormjbgzlr>();

    bool seen = false;
    whenModal<TFormxzpljb>(&seen, [this](TFormxzpljb *d) {
        // Nothing ticked.
        child<QPushButton>(d, "BitBtn1")->click();
        // BitBtn1 loads all five employees into the tick list.
        QCOMPARE(d->grid()->model()->rowCount(), 5);
        child<QPushButton>(d, "BitBtn3")->click();
        QCOMPARE(m_messages->lastText(), QStringLiteral("至少钩选一条员工记录！"));
        // The list is by department, then number: 包装 003, 004, then 车缝 001, 002, 006.
        tickRows(d->grid(), {0, 1, 2});
        typeInto(d, "Edit15", QStringLiteral("2"));
        typeInto(d, "Edit16", QStringLiteral("15"));
        // The amount is computed as 2 × 15 = 30.
        QCOMPARE(textOf(d, "Edit3"), QStringLiteral("30"));
        typeInto(d, "Edit4", QStringLiteral("赶货"));
        // A month out of range stops before any row is written; the ticks stay.
        typeInto(d, "Edit7", QStringLiteral("13"));
        child<QPushButton>(d, "BitBtn3")->click();
        QCOMPARE(m_messages->lastText(), QStringLiteral("月份必须在1到12之间！"));
        QCOMPARE(count(QStringLiteral("select count(*) from gzjb")), 0);
        // The ticks live in ryk.sfxz, so they survive the refused save.
        QCOMPARE(count(QStringLiteral("select count(*) from ryk where sfxz=1")), 3);
        typeInto(d, "Edit7", QStringLiteral("3"));
        child<QPushButton>(d, "BitBtn3")->click();
        // A successful save clears every tick and empties the amount, while the list keeps its
        // five rows.
        QCOMPARE(count(QStringLiteral("select count(*) from ryk where sfxz=1")), 0);
        QCOMPARE(d->grid()->model()->rowCount(), 5);
        QCOMPARE(textOf(d, "Edit3"), QString());
    });
    click("spSkinButton14");
    QVERIFY(seen);
    // Each ticked employee gets one row with the clock's date 2024-03-15, year 2024 and month 3.
    QCOMPARE(text(QStringLiteral(
                 "select group_concat(ygbh||ygxm||pyzjh||bmmc||'/'||sl||'/'||dj||'/'||jbje||yy||"
                 "rq||nf||yf, ';') from (select * from gzjb order by ygbh)")),
             QStringLiteral("001张三zs车缝/2.0/15.0/30.0赶货2024-03-1520243;"
                            "003王五ww包装/2.0/15.0/30.0赶货2024-03-1520243;"
                            "004赵六zl包装/2.0/15.0/30.0赶货2024-03-1520243"));
    // The entry list behind shows the new rows.
    QCOMPARE(child<TDbGrid>(w, "dbgrid1")->model()->rowCount(), 3);
}

void TestGzkk::exports()
{
    TestProgram::exec(QStringLiteral(
        "insert into gzkk(ygbh,ygxm,pyzjh,bmmc,kkje,yy,rq,nf,yf) values "
        "('001','张三','zs','车缝',10.125,'迟到','2024-03-14',2024,3)"));
    TestProgram::exec(QStringLiteral(
        "insert into gzjb(ygbh,ygxm,jbje,rq,nf,yf) values ('002','李四',7.5,'2024-03-14',2024,3)"));
    QWidget *w = open<TFormgzkk>();
    // Before a query the list is closed: nothing is written, nothing is said.
    QCOMPARE(exportedRows(w, "spSkinButton8", 2), QStringList());
    QCOMPARE(m_messages->count(), 0);
    click("spSkinButton4");
    auto *grid = child<TDbGrid>(w, "DBGrid2");
    // The grid rounds 10.125 to 10.13, while the sheet below keeps the stored 10.125.
    QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("10.13"));
    // The sheet leaves the row numbers out and keeps the stored amount.
    QCOMPARE(exportedRows(w, "spSkinButton8", 2),
             (QStringList{QStringLiteral("|员工工号|员工姓名|拼音助记符|所属部门|扣款金额|扣款原因|"
                                         "填单日期|年份|月份"),
                          QStringLiteral("|001|张三|zs|车缝|10.125|迟到|2024-03-14|2024|3")}));
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据导出完毕！"));

    // Opening the overtime window deletes the deductions window.
    w = open<TFormjbgzlr>();
    child<QTabWidget>(w, "PageControl1")->setCurrentIndex(2);
    click("spSkinButton10");
    QCOMPARE(exportedRows(w, "spSkinButton11", 2),
             (QStringList{QStringLiteral("|年份|月份|员工编号|员工姓名|加班金额"),
                          QStringLiteral("|2024|3|002|李四|7.5")}));
}

// The deductions and overtime windows share these field names, so one helper types an entry into
// either. Enter on the number fills the name from ryk before the amount, date, year 2024 and month
// 3 are typed.
void TestGzkk::typeEntry(const char *number, const char *amount, const char *date)
{
    QWidget *w = m_window.get();
    typeInto(w, "Edit1", QString::fromLatin1(number));
    QTest::keyClick(child<QLineEdit>(w, "Edit1"), Qt::Key_Return);
    typeInto(w, "Edit3", QString::fromLatin1(amount));
    typeInto(w, "Edit5", QString::fromLatin1(date));
    typeInto(w, "Edit6", QStringLiteral("2024"));
    typeInto(w, "Edit7", QStringLiteral("3"));
    click("spSkinButton1");
}

void TestGzkk::wageSheetFromTypedEntries()
{
    // The sheet of the fixture's entries as SQL puts them in ...
    insertFixture();
    // The sheet is built with s_sfcc set to "是", and the typed-entry run below sets the same
    // value.
    m_program->global().s_sfcc = QStringLiteral("是");
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    // The five sheet rows from the SQL-inserted fixture are the expected result.
    const QStringList expected = sheetRows();
    QCOMPARE(expected.size(), 5);

    // ... and as a clerk types them into the three windows.
    m_program.reset();
    // A new TestProgram is started for the second run, with the clock set again and only the base
    // data inserted.
    m_program = std::make_unique<TestProgram>();
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    insertFixtureBase();
    m_program->global().s_sfcc = QStringLiteral("是");
    open<TFormgzkk>();
    typeEntry("002", "30", "2024-03-10");
    typeEntry("004", "20", "2024-03-11");
    typeEntry("006", "15", "2024-03-12");
    open<TFormjbgzlr>();
    typeEntry("002", "45", "2024-03-09");
    typeEntry("004", "50", "2024-03-16");
    typeEntry("004", "30", "2024-03-23");
    auto *timed = open<TFormjsgzcx>();
    TTimedWorkFields *f = timed->fields();
    const struct
    {
        const char *number;
        const char *amount;
        const char *date;
    } work[] = {{"002", "160.5", "2024-03-31"}, {"003", "1200", "2024-03-15"},
                {"003", "800", "2024-03-31"}};
    for (const auto &r : work) {
        typeInto(f, "Edit1", QStringLiteral("2024"));
        typeInto(f, "Edit2", QStringLiteral("03"));
        typeInto(f, "Edit3", QString::fromLatin1(r.date));
        typeInto(f, "Edit4", QString::fromLatin1(r.number));
        f->BitBtn6->click();
        typeInto(f, "Edit6", QString());
        typeInto(f, "Edit7", QString());
        typeInto(f, "Edit10", QString::fromLatin1(r.amount));
        click("BitBtn2");
    }
    // No window refused or questioned any entry, and each table received three rows.
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from gzkk")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from gzjb")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from x_jsgzb")), 3);

    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    // Entries typed through the windows give a sheet identical to the SQL fixture's, row for row.
    QCOMPARE(sheetRows(), expected);
    // A date range covering the same March days also yields five sheet rows.
    GenerateWageSheet(WagePeriod::dateRange(QString(), QStringLiteral("2024-03-01"),
                                            QStringLiteral("2024-03-31")),
                      true);
    QCOMPARE(sheetRows().size(), 5);
}

QTEST_MAIN(TestGzkk)
#include "tst_gzkk.moc"
