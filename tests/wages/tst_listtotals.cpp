// riridivu - piece-rate and hourly wage program
// The count and total panels under the lists: filled when a window opens and following every
// change of the list they describe, in every window that has them.

#include "../testutil.h"
#include "wagefixture.h"

#include <common/clock.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/workstate.h>
#include <master/jzgxcx.h>
#include <master/ygcx.h>
#include <wages/gzkk.h>
#include <wages/jsgzcx.h>
#include <wages/xzgzgl.h>
#include <wages/ygkqcx.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// child is expected to find the named line edit; every test field is filled through here.
void setText(QWidget *parent, const char *name, const QString &text)
{
    child<QLineEdit>(parent, name)->setText(text);
}

void press(QWidget *parent, const char *name)
{
    child<QPushButton>(parent, name)->click();
}

/// Shows the window's query tab and runs its query with the fields set first.
void query(QWidget *w, std::initializer_list<std::pair<const char *, QString>> fields,
           const char *button)
{
    // Index 1 of the first tab widget found is the query tab. Fields are set after switching so
    // the query reads them.
    w->findChild<QTabWidget *>()->setCurrentIndex(1);
    for (const auto &[name, text] : fields)
        setText(w, name, text);
    press(w, button);
}

/// Opens the edit dialog with the button and saves it with the fields set.
void editRow(QWidget *w, const char *button,
             std::initializer_list<std::pair<const char *, QString>> fields, const char *save)
{
    // whenModal runs the handler when a dialog opens, and seen proves the dialog appeared. Without
    // the check, a dialog that never opened would leave the case testing nothing.
    bool seen = false;
    whenModal<QDialog>(&seen, [&](QDialog *d) {
        for (const auto &[name, text] : fields)
            setText(d, name, text);
        press(d, save);
    });
    // The button is pressed after the handler is registered because the dialog blocks until the
    // handler saves it.
    press(w, button);
    QVERIFY(seen);
}

// Each row opens one window, checks the panels of one bar, then optionally changes the list and
// checks them again.
struct Case
{
    const char *name;
    std::function<QWidget *()> open;
    const char *bar;
    QString count;
    QString total; // null: the bar has no total
    std::function<void(QWidget *)> change; // empty: the figures on opening are the case
    QString countAfter;
    QString totalAfter;
};

// The window is created on the heap and is owned by the unique_ptr in panelsFollowTheirList. The
// fixed size gives every window the same layout.
template <class W>
QWidget *shown()
{
    auto *w = new W;
    w->resize(1000, 650);
    w->show();
    return w;
}

} // namespace

// Case must be a registered metatype before QTest data columns can carry it.
Q_DECLARE_METATYPE(Case)

class TestListTotals : public QObject
{
    Q_OBJECT
private slots:
    void panelsFollowTheirList_data();
    void panelsFollowTheirList();
};

void TestListTotals::panelsFollowTheirList_data()
{
    QTest::addColumn<Case>("c");
    const QList<Case> cases = {
        {"员工管理 opens counted", &shown<TFormygcx>, "sb1", "5", QString(), {}, {}, {}},
        {"基础工序设置 opens counted", &shown<TFormjzgxcx>, "sb1", "0", QString(), {}, {}, {}},
        {"员工考勤管理: 修改 moves a row to another month", &shown<TFormygkqcx>, "sb2", "", "",
         [](QWidget *w) {
             // Both date bounds are emptied so the query tab lists every attendance row (4 of
             // them), and the edit moves one row to April 26, leaving 3 rows and 300.00.
             query(w, {{"Edit11", QString()}, {"Edit12", QString()}}, "BitBtn7");
             QCOMPARE(child<StatusPanels>(w, "sb2")->panelText(1), QStringLiteral("4"));
             editRow(w, "BitBtn15", {{"Edit4", QStringLiteral("4")}, {"Edit5", QStringLiteral("26")}},
                     "BitBtn1");
         },
         "3", "300.00"},
        {"员工考勤管理: a delete on the query tab is counted on the entry tab too",
         &shown<TFormygkqcx>, "sb1", "4", "400.00",
         [](QWidget *w) {
             query(w, {{"Edit11", QString()}, {"Edit12", QString()}}, "BitBtn7");
             // The delete is confirmed by the responder's Yes answer, and the entry tab's bar
             // drops from 4 rows and 400.00 to 3 and 300.00.
             press(w, "BitBtn10");
         },
         "3", "300.00"},
        {"行政人员工资录入: 修改 moves a row to another month",
         [] {
             // Two March salaries of 3000 and 4300.5 give 2 rows and 7300.50 when the window
             // opens.
             TestProgram::exec(QStringLiteral(
                 "insert into x_xzgzb(nf,yf,ygbh,ygxm,dxje,zgzje,drq) values "
                 "(2024,3,'002','李四',3000,3000,'2024-03-31'),"
                 "(2024,3,'003','王五',4300.5,4300.5,'2024-03-31')"));
             return shown<TFormxzgzgl>();
         },
         "sb1", "2", "7300.50",
         [](QWidget *w) {
             query(w, {}, "BitBtn9");
             QCOMPARE(child<StatusPanels>(w, "sb2")->panelText(3), QStringLiteral("7300.50"));
             // Moving one row to April leaves one March row of 4300.50 on both bars.
             editRow(w, "BitBtn17", {{"Edit2", QStringLiteral("4")}}, "BitBtn1");
             QCOMPARE(child<StatusPanels>(w, "sb2")->panelText(1), QStringLiteral("1"));
             QCOMPARE(child<StatusPanels>(w, "sb2")->panelText(3), QStringLiteral("4300.50"));
             // Back on the entry tab, its month is read again.
             child<QTabWidget>(w, "pg1")->setCurrentIndex(0);
         },
         "1", "4300.50"},
        {"计时工资录入 opens with the month", &shown<TFormjsgzcx>, "sb1", "3", "2160.50", {}, {},
         {}},
        {"工资扣款录入: 修改 of an amount", &shown<TFormgzkk>, "sb1", "", "",
         [](QWidget *w) {
             query(w, {{"Edit10", QString()}, {"Edit11", QString()}}, "spSkinButton4");
             QCOMPARE(child<StatusPanels>(w, "sb1")->panelText(3), QStringLiteral("65.00"));
             // The total rises from 65.00 to 75.00, an increase of 10, after the edited amount is
             // set to 40.
             editRow(w, "spSkinButton7", {{"Edit3", QStringLiteral("40")}}, "spSkinButton5");
         },
         "3", "75.00"},
    };
    for (const Case &c : cases)
        QTest::newRow(c.name) << c;
}

// There is no init here, so each row builds its own program, clock, operator and responder. The
// window is destroyed before them because locals are destroyed in reverse order.
void TestListTotals::panelsFollowTheirList()
{
    QFETCH(Case, c);
    const std::unique_ptr<TestProgram> program = std::make_unique<TestProgram>();
    SetClockForTest(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    CurrentOperator = QStringLiteral("admin");
    MessageResponder messages;
    // Yes answers any question the windows ask, such as a delete confirmation.
    messages.answer(IdYes);
    insertFixture();
    const std::unique_ptr<QWidget> w(c.open());
    auto *bar = child<StatusPanels>(w.get(), c.bar);
    // A null total skips panel 3. An empty but non-null total, as "" in a case, still requires the
    // panel to be blank.
    const auto figures = [bar](const QString &count, const QString &total) {
        QCOMPARE(bar->panelText(1), count);
        if (!total.isNull())
            QCOMPARE(bar->panelText(3), total);
    };
    figures(c.count, c.total);
    // A QCOMPARE inside a lambda returns only from the lambda, so the failure flag is checked
    // before going on.
    if (QTest::currentTestFailed() || !c.change)
        return;
    c.change(w.get());
    if (QTest::currentTestFailed())
        return;
    figures(c.countAfter, c.totalAfter);
}

QTEST_MAIN(TestListTotals)
#include "tst_listtotals.moc"
