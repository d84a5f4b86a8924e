// riridivu - piece-rate and hourly wage program
// The commission list with its rate dialog.

#include "../testutil.h"

#include <common/dbgrid.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <master/tcygsz.h>
#include <master/xgtc.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Hands the query to TestProgram::scalar and returns its value as text, so concatenated columns
// can be compared with one string.
QString scalarText(const QString &sql)
{
    return TestProgram::scalar(sql).toString();
}

} // namespace

// Every slot gets a new program, message responder and window from init, and cleanup removes them
// again, so no test sees another's rows or messages.
class TestTcygsz : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lookupAndSave();
    void saveRefusals_data();
    void saveRefusals();
    void rateEdit();
    void deleteAsksFirst();

private:
    void lookup(const QString &typed);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormtcygsz> m_window;
};

void TestTcygsz::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // Three employees whose initials zs, ls and ww each match one of them only, so a lookup by
    // initials takes that employee at once.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values"
        "('001','张三','车缝',12.5,'zs'),('002','李四','包装',10,'ls'),"
        "('0021','王五','包装',10,'ww')"));
    m_window = std::make_unique<TFormtcygsz>(nullptr);
    m_window->show();
    // Waits until the window is on screen, so focus and the key clicks of the tests reach its
    // edits.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Destroys in the reverse of the order init built them: the window first, the program last.
void TestTcygsz::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

// The text is typed key by key into Edit1, so the edit's own key handling sees it, and then
// BitBtn7 runs the lookup on what is there.
void TestTcygsz::lookup(const QString &typed)
{
    auto *edit1 = child<QLineEdit>(m_window.get(), "Edit1");
    edit1->setFocus();
    QTest::keyClicks(edit1, typed);
    QTest::mouseClick(child<QPushButton>(m_window.get(), "BitBtn7"), Qt::LeftButton);
}

void TestTcygsz::lookupAndSave()
{
    // "ls" are the initials of one employee: taken at once.
    lookup(QStringLiteral("ls"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "Edit1")->text(), QStringLiteral("002"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "Edit2")->text(), QStringLiteral("李四"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "Edit3")->text(), QStringLiteral("包装"));
    // The save writes the looked-up employee with a rate of 0.0, as the expected text after the
    // slash shows.
    button(m_window.get(), "保存")->click();
    QCOMPARE(scalarText(QStringLiteral("select ygbh||ygxm||bmmc||'/'||tcl from ygtcb")),
             QStringLiteral("002李四包装/0.0"));
    // The edits are emptied and the list shows the new row.
    QVERIFY(child<QLineEdit>(m_window.get(), "Edit1")->text().isEmpty());
    // The list's shared query qtccx now holds the one saved row.
    QCOMPARE(dbhouse().query(QStringLiteral("qtccx")).recordCount(), 1);
    QVERIFY(m_messages->texts().isEmpty());

    // Nothing found: the lookup's message, the edits as they were.
    m_messages->clear();
    lookup(QStringLiteral("xyz"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("没有您需要查询的数据!")});
    // Edit2 is still empty from the save above: a lookup that finds nothing fills nothing in.
    QVERIFY(child<QLineEdit>(m_window.get(), "Edit2")->text().isEmpty());
}

void TestTcygsz::saveRefusals_data()
{
    // Each row gives the text for Edit1, whether it goes through a lookup, the text typed after
    // that lookup and the last message expected.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("lookUp");
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << "" << false << "" << "员工工号不能为空！";
    QTest::newRow("blanks") << "  " << false << "" << "员工工号不能为空！";
    QTest::newRow("number typed, no lookup") << "001" << false << "" << "员工姓名不能为空！";
    // A number typed after a lookup is not saved under the looked-up employee's name.
    QTest::newRow("typed after lookup") << "zs" << true << "9" << "员工姓名不能为空！";
    // "zs" finds 001, whom saveRefusals has already put into ygtcb.
    QTest::newRow("already listed") << "zs" << true << "" << "存在相同的员工编号，不能保存！";
}

void TestTcygsz::saveRefusals()
{
    QFETCH(QString, typed);
    QFETCH(bool, lookUp);
    QFETCH(QString, retyped);
    QFETCH(QString, message);
    // One commission row is there before each case, so a count of 1 afterwards shows the refused
    // save wrote nothing.
    TestProgram::exec(
        QStringLiteral("insert into ygtcb(ygbh,ygxm,bmmc,tcl) values('001','张三','车缝',3)"));
    if (lookUp) {
        lookup(typed);
        // The retyped text is added to the looked-up number, so "9" turns 001 into 0019.
        QTest::keyClicks(child<QLineEdit>(m_window.get(), "Edit1"), retyped);
    } else {
        QTest::keyClicks(child<QLineEdit>(m_window.get(), "Edit1"), typed);
    }
    button(m_window.get(), "保存")->click();
    QCOMPARE(m_messages->lastText(), message);
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from ygtcb")).toInt(), 1);
}

void TestTcygsz::rateEdit()
{
    TestProgram::exec(
        QStringLiteral("insert into ygtcb(ygbh,ygxm,bmmc,tcl) values('001','张三','车缝',0)"));
    // 重填 is clicked before 修改 so the list holds the row inserted above, and the dialog opens on
    // it.
    button(m_window.get(), "重填")->click();
    bool stayedOpen = false;
    // The handler is set up before 修改 is clicked, and it runs while that modal dialog is open;
    // stayedOpen carries its finding out so it can be checked after the dialog closes.
    whenModal<TFormxgtc>([&](TFormxgtc *d) {
        QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("001"));
        QCOMPARE(child<QLineEdit>(d, "Edit4")->text(), QStringLiteral("0"));
        auto *rate = child<QLineEdit>(d, "Edit4");
        rate->setText(QStringLiteral("abc"));
        button(d, "确定")->click();
        // A rate that is not a number: the conversion error, the dialog open with its text.
        stayedOpen = d->isVisible() && rate->text() == QStringLiteral("abc");
        // Typed over, Enter on to 确定, Enter there confirms.
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("5.5"));
        // Return in the rate edit only moves focus to 确定; the Return on that button is what saves.
        QTest::keyClick(rate, Qt::Key_Return);
        QPushButton *ok = button(d, "确定");
        QCOMPARE(d->focusWidget(), static_cast<QWidget *>(ok));
        QTest::keyClick(ok, Qt::Key_Return);
    });
    button(m_window.get(), "修改")->click();
    QVERIFY(stayedOpen);
    // One message only: the conversion error that names the typed text; the good save shows none.
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY(m_messages->texts().first().contains(QStringLiteral("abc")));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select tcl from ygtcb")).toDouble(), 5.5);

    // "返回" keeps the rate.
    whenModal<TFormxgtc>([](TFormxgtc *d) {
        child<QLineEdit>(d, "Edit4")->setText(QStringLiteral("9"));
        button(d, "返回")->click();
    });
    button(m_window.get(), "修改")->click();
    QCOMPARE(TestProgram::scalar(QStringLiteral("select tcl from ygtcb")).toDouble(), 5.5);
}

void TestTcygsz::deleteAsksFirst()
{
    TestProgram::exec(QStringLiteral("insert into ygtcb(ygbh,ygxm,bmmc,tcl) values"
                                     "('001','张三','车缝',0),('002','李四','包装',0)"));
    button(m_window.get(), "重填")->click();
    // The next question is answered No, so the first delete must leave both rows.
    m_messages->answer(IdNo);
    button(m_window.get(), "删除")->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除你选择的这条记录吗？"));
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from ygtcb")).toInt(), 2);
    m_messages->answer(IdYes);
    button(m_window.get(), "删除")->click();
    // Only 001 goes, the row the list was on after 重填.
    QCOMPARE(scalarText(QStringLiteral("select group_concat(ygbh) from ygtcb")),
             QStringLiteral("002"));
}

QTEST_MAIN(TestTcygsz)
#include "tst_tcygsz.moc"
