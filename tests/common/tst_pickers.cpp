// riridivu - piece-rate and hourly wage program
// The record pickers and the lookup pattern of their callers.

#include "../testutil.h"

#include <common/dbgrid.h>
#include <common/querymodel.h>
#include <common/dcgx.h>
#include <common/dchh.h>
#include <common/dcryxx.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

/// Runs body on the picker once it is shown modally.
void whenPickerShown(const std::function<void(TPickerDialog *)> &body)
{
    // The single-shot fires inside the event loop started by the picker's modal exec, so the
    // picker is the active modal widget by then. The value from ExpectModal stays alive in the
    // lambda until the callback has run.
    QTimer::singleShot(0, [body, expected = ExpectModal()] {
        auto *picker = qobject_cast<TPickerDialog *>(QApplication::activeModalWidget());
        // A failing QVERIFY here returns only from this lambda, not from the test function.
        QVERIFY(picker);
        body(picker);
    });
}

// Reloads a named shared query with new SQL. It is closed before its SQL is cleared and replaced,
// then reopened, so a picker built afterwards sees the new result.
void openQuery(const char *name, const QString &sql)
{
    SharedQuery &q = dbhouse().query(QString::fromLatin1(name));
    q.close();
    q.clearSql();
    q.addSql(sql);
    q.open();
}

} // namespace

class TestPickers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lookupPattern_data();
    void lookupPattern();
    void emptyGridChoiceIsAbandoned();
    void employeeSearch();
    void stepTicksWriteThroughAndStayOwn();
    void styleSearchOnlyOnEnter();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    QWidget m_owner;
};

void TestPickers::init()
{
    // Each test gets a fresh program and responder, and the rows are inserted after both exist.
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // Four employees: 张 appears in two names (001 and 003) and 李 in one (002), which the lookup
    // rows depend on. pyzjh holds each name's initials.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values"
        "('001','张三','车缝',12.5,'zs'),('002','李四','车缝',10,'ls'),"
        "('003','张三丰','包装',11,'zsf'),('004','王五','包装',9,'ww')"));
    // Steps for two styles. The price 0.123456 lets a later check see the grid's five-decimal
    // display.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh) values"
        "('A100','01','上领',0.35,'sl'),('A100','02','上袖',0.123456,'sx'),"
        "('A100','03','锁眼',0.2,'sy'),('B200','01','上领',0.4,'sl')"));
}

void TestPickers::cleanup()
{
    // The responder is dropped before the program, the reverse of the order they were made.
    m_messages.reset();
    m_program.reset();
}

void TestPickers::lookupPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("message");
    // No match shows a message and takes nothing, and a single match is taken without a picker.
    // For %张%, the rows are 001 and 003 in ygbh order, so Down then choose takes 003, Enter alone
    // takes 001, and cancel or close takes nothing.
    QTest::newRow("no row") << "%赵%" << "" << false << "" << "没有您需要查询的数据!";
    QTest::newRow("one row at once") << "%李%" << "" << true << "002" << "";
    QTest::newRow("several, chosen") << "%张%" << "down,choose" << true << "003" << "";
    QTest::newRow("several, Enter") << "%张%" << "enter" << true << "001" << "";
    QTest::newRow("several, cancelled") << "%张%" << "down,cancel" << false << "" << "";
    QTest::newRow("several, close box") << "%张%" << "close" << false << "" << "";
}

void TestPickers::lookupPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, action);
    QFETCH(bool, taken);
    QFETCH(QString, current);
    QFETCH(QString, message);
    // PickEmployee works on the shared qdcry query as it stands. After a take, that query's
    // current record is the picked employee.
    SharedQuery &q = dbhouse().query(QStringLiteral("qdcry"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from ryk where ygxm like :ygxm order by ygbh"));
    q.setText(QStringLiteral("ygxm"), pattern);
    q.open();
    bool shown = false;
    if (!action.isEmpty()) {
        // This is set up only when a picker is expected. With zero or one row no picker opens, and
        // shown stays false.
        whenPickerShown([&](TPickerDialog *picker) {
            shown = true;
            QCOMPARE(picker->windowTitle(), QStringLiteral("信息查询"));
            // The picker opens with the keyboard in its grid.
            QCOMPARE(picker->focusWidget(), picker->grid());
            for (const QString &step : action.split(QLatin1Char(','))) {
                if (step == QLatin1String("down"))
                    QTest::keyClick(picker->grid(), Qt::Key_Down);
                else if (step == QLatin1String("enter"))
                    QTest::keyClick(picker->grid(), Qt::Key_Return);
                else if (step == QLatin1String("choose"))
                    button(picker, "选择")->click();
                else if (step == QLatin1String("cancel"))
                    button(picker, "取消")->click();
                else if (step == QLatin1String("close"))
                    picker->close();
            }
        });
    }
    QCOMPARE(PickEmployee(&m_owner), taken);
    QCOMPARE(shown, !action.isEmpty());
    if (taken)
        QCOMPARE(q.asString(QStringLiteral("ygbh")), current);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The no-data message has its own caption rather than the program title.
    if (!message.isEmpty())
        QCOMPARE(m_messages->shown().first().caption, QStringLiteral("软件提示"));
}

void TestPickers::emptyGridChoiceIsAbandoned()
{
    openQuery("qdcry", QStringLiteral("select * from ryk"));
    TFormdcryxx picker(&m_owner);
    picker.show();
    picker.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("nobody"));
    // Text typed in Edit1 searches at once, so nobody leaves the query empty. Enter, a double
    // click and the choose button then all leave the picker open with result 0.
    QVERIFY(picker.query().isEmpty());
    QTest::keyClick(picker.grid(), Qt::Key_Return);
    QTest::mouseDClick(picker.grid()->viewport(), Qt::LeftButton);
    button(&picker, "选择")->click();
    QVERIFY(picker.isVisible());
    QCOMPARE(picker.result(), 0);
}

void TestPickers::employeeSearch()
{
    openQuery("qdcry", QStringLiteral("select * from ryk where ygbh='004'"));
    TFormdcryxx picker(&m_owner);
    picker.show();
    // The caller's result is shown as it is; nothing is searched on showing.
    QCOMPARE(picker.query().recordCount(), 1);
    auto *list = picker.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    // The department list has two entries and opens with none selected.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), -1);

    // Typing searches at once, anywhere in the name or the initials.
    QTest::keyClicks(picker.findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("s"));
    QStringList found;
    SharedQuery &q = picker.query();
    for (q.first(); !q.eof(); q.next())
        found << q.asString(QStringLiteral("ygbh"));
    QCOMPARE(found, (QStringList{"002", "001", "003"})); // ls, zs, zsf: by name in pinyin

    // A department with an empty text lists all of that department, by name.
    picker.findChild<QLineEdit *>(QStringLiteral("Edit1"))->clear();
    // Changing the department alone runs the search again, now with the empty text.
    list->setCurrentIndex(list->findText(QStringLiteral("包装")));
    found.clear();
    for (q.first(); !q.eof(); q.next())
        found << q.asString(QStringLiteral("ygxm"));
    QCOMPARE(found.size(), 2);
    QVERIFY(found.contains(QStringLiteral("王五")) && found.contains(QStringLiteral("张三丰")));
    // The grid's model follows the query, so it shows the same two rows.
    QCOMPARE(picker.grid()->model()->rowCount(), 2);
}

void TestPickers::stepTicksWriteThroughAndStayOwn()
{
    // A tick left on a step of another style from an earlier pick.
    TestProgram::exec(QStringLiteral("update sgkgx set sfxz=1 where hh='B200'"));
    // Before opening, two steps are ticked: B200's 01 and A100's 03. Opening clears A100's shown
    // rows and leaves one tick, B200's, which CountTickedSteps ignores.
    TestProgram::exec(QStringLiteral("update sgkgx set sfxz=1 where hh='A100' and gxbh='03'"));
    openQuery("qdcgx", QStringLiteral("select * from sgkgx where hh='A100' order by gxbh"));
    TFormdcgx picker(&m_owner);
    picker.show();
    // Opening clears the ticks of exactly the rows shown.
    QCOMPARE(TestProgram::scalar("select count(*) from sgkgx where sfxz=1").toInt(), 1);
    QCOMPARE(CountTickedSteps(), 0);

    TDbGrid *grid = picker.grid();
    // Column 0 holds the tick. Space on the current cell toggles it and writes it straight to
    // sgkgx, as the query that follows checks.
    const int tickColumn = 0;
    grid->setCurrentIndex(grid->model()->index(0, tickColumn));
    QTest::keyClick(grid, Qt::Key_Space);
    grid->setCurrentIndex(grid->model()->index(1, tickColumn));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(TestProgram::scalar("select group_concat(gxbh) from sgkgx where hh='A100' "
                                 "and sfxz=1")
                 .toString(),
             QStringLiteral("01,02"));
    QCOMPARE(CountTickedSteps(), 2); // B200's stale tick does not count
    // Column 4 of row 1 is step 02's price 0.123456, shown rounded to five decimals.
    QCOMPARE(grid->queryModel()->displayText(1, 4), QStringLiteral("0.12346"));

    // A new search clears the ticks of every step it will show.
    picker.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("上"));
    QCOMPARE(TestProgram::scalar("select count(*) from sgkgx where sfxz=1 and "
                                 "(gxmc like '%上%')")
                 .toInt(),
             0);
    QCOMPARE(picker.query().recordCount(), 3);
}

void TestPickers::styleSearchOnlyOnEnter()
{
    openQuery("qdchh", QStringLiteral("select distinct hh from sgkgx order by hh"));
    TFormdchh picker(&m_owner);
    picker.show();
    auto *edit = picker.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QTest::keyClicks(edit, QStringLiteral("b2"));
    // Typing alone does not search here, so both styles stay listed until Enter.
    QCOMPARE(picker.query().recordCount(), 2);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(picker.query().recordCount(), 1);
    QCOMPARE(picker.query().asString(QStringLiteral("hh")), QStringLiteral("B200"));
    // Enter runs the search without choosing, so the picker stays open.
    QVERIFY(picker.isVisible());
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
