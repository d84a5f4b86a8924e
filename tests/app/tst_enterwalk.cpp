// riridivu - piece-rate and hourly wage program
// Every entry window and dialog walked from its first field to a saved row by Enter and the
// keys of the values alone: each field reached has its text selected, so what is typed
// replaces a "0" or a computed figure, and Enter on the focused button presses it. The same
// holds for a field the program moves to after a lookup, by button or by picker, and for the
// fields a dialog opens or starts again on.

#include "../testutil.h"

#include <common/clock.h>
#include <common/enterkeys.h>
#include <common/messages.h>
#include <data/workstate.h>
#include <entry/sglr.h>
#include <data/tglobal.h>
#include <master/xzccsz.h>
#include <master/xzsgkgx.h>
#include <wages/gzkk.h>
#include <wages/jsgzcx.h>
#include <wages/kqsz.h>
#include <wages/xsgz.h>
#include <wages/xzgzgl.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

struct Step
{
    const char *focus; // the objectName the walk must be on before the keys
    const char *typed; // keys typed there, replacing what the field shows
    Qt::Key key = Qt::Key_Return;
};

struct Walk
{
    std::function<QWidget *()> open;
    QList<Step> steps;
    const char *saved; // counts the row the walk saved
};

QMap<QString, Walk> walks()
{
    QMap<QString, Walk> w;
    w.insert(QStringLiteral("行政人员工资录入"),
             {[] { return new TFormxzgzgl; },
              {{"Edit1", ""}, {"Edit2", ""}, {"Edit3", ""}, {"Edit4", "A01"}, {"Edit5", ""},
               {"Edit6", "3000"}, {"Edit7", "200"}, {"Edit10", "100"}, {"Edit8", "-30"},
               {"Edit9", ""}, {"BitBtn2", ""}},
              "select count(*) from x_xzgzb where ygbh='A01' and ygxm='周文' and nf=2025 and yf=5 "
              "and dxje=3000 and jjje=200 and jbje=100 and kkje=-30 and zgzje=3330"});
    w.insert(QStringLiteral("销售人员工资录入"),
             {[] { return new TFormxsgz; },
              {{"Edit13", ""}, {"Edit14", ""}, {"Edit16", ""}, {"Edit1", "A02"}, {"Edit3", "2000"},
               {"Edit4", "11300"}, {"Edit15", ""}, {"Edit5", ""}, {"Edit6", ""}, {"Edit7", "5"},
               {"Edit8", ""}, {"Edit9", "100"}, {"Edit10", ""}, {"Edit11", "-30"}, {"Edit12", ""},
               {"BitBtn3", ""}},
              "select count(*) from x_xsgzb where ygbh='A02' and nf=2025 and yf=5 and dxje=2000 "
              "and hsxsje=11300 and tcds=5 and jjje=100 and kkje=-30"});
    w.insert(QStringLiteral("计时工资录入"),
             {[] { return new TFormjsgzcx; },
              {{"Edit1", ""}, {"Edit2", ""}, {"Edit3", ""}, {"Edit4", "A01"}, {"Edit5", "zw"},
               {"Edit6", "12.5"}, {"Edit7", "6"}, {"Edit10", ""}, {"BitBtn2", ""}},
              "select count(*) from x_jsgzb where ygbh='A01' and ygxm='周文' and nf=2025 and yf=5 "
              "and jsdj=12.5 and xss=6 and jsje=75"});
    w.insert(QStringLiteral("扣款"),
             {[] { return new TFormgzkk; },
              {{"Edit1", "A01"}, {"Edit2", ""}, {"Edit3", "30.5"}, {"Edit4", "8"}, {"Edit5", ""},
               {"Edit6", ""}, {"Edit7", ""}, {"spSkinButton1", ""}},
              "select count(*) from gzkk where ygbh='A01' and ygxm='周文' and kkje=30.5 and yy='8' "
              "and nf=2025 and yf=5"});
    w.insert(QStringLiteral("超产金额设置"),
             {[] { return new TFormxzccsz(nullptr); },
              {{"Edit1", "100"}, {"Edit2", "1000"}, {"Edit3", "1999.99"}, {"BitBtn1", ""}},
              "select count(*) from x_ccje where je=100 and fw1=1000 and fw2=1999.99"});
    w.insert(QStringLiteral("计件工资录入2"),
             {[] { return new TFormsglr; },
              {{"Edit1", "S1"}, {"Edit3", "88"}, {"Edit4", ""}, {"Edit5", ""}, {"ComboBox1", ""},
               {"DBGrid1", "A01"}, {"DBGrid1", ""}, {"DBGrid1", "02"}, {"DBGrid1", "7"},
               {"DBGrid1", "", Qt::Key_F2}},
              "select count(*) from jjgzbak where ygbh='A01' and hh='S100' and gxbh='02' and sl=7 "
              "and djh='88' and nf=2025 and yf=5"});
    return w;
}

struct Lookup
{
    std::function<QWidget *()> open;
    const char *field;  // where the key is typed
    const char *typed;
    const char *button; // reached from the field by Tab and pressed by Enter; none: Enter
    int down;           // rows down in the picker before Enter; -1: no picker
    const char *target; // the field the lookup moves to
    const char *shown;  // what it shows there
};

QMap<QString, Lookup> lookups()
{
    QMap<QString, Lookup> l;
    l.insert(QStringLiteral("计时工资录入, 选择"),
             {[] { return new TFormjsgzcx; }, "Edit4", "A01", "BitBtn6", -1, "Edit6", "12"});
    l.insert(QStringLiteral("计时工资录入, 选择 and picker"),
             {[] { return new TFormjsgzcx; }, "Edit4", "A", "BitBtn6", 1, "Edit6", "10"});
    l.insert(QStringLiteral("扣款, picker"),
             {[] { return new TFormgzkk; }, "Edit1", "A", nullptr, 1, "Edit2", "吴敏"});
    l.insert(QStringLiteral("行政人员工资录入, picker"),
             {[] { return new TFormxzgzgl; }, "Edit4", "A", nullptr, 1, "Edit5", "吴敏"});
    return l;
}

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                       : QStringLiteral("nothing");
}

/// The named widget the focus is on or in (a list's own edit, a grid's cell editor).
bool focusIsOn(QWidget *window, const char *name)
{
    for (QWidget *w = QApplication::focusWidget(); w && w != window->parentWidget();
         w = w->parentWidget()) {
        if (w->objectName() == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

class TestEnterWalk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void walkToSavedRow_data();
    void walkToSavedRow();
    void lookupSelectsField_data();
    void lookupSelectsField();
    void attendanceParametersOpenSelected();
    void newStepNumberSelectedAfterSave();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

void TestEnterWalk::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2025, 5, 20), QTime(9, 0)));
    CurrentOperator = QStringLiteral("admin");
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,pyzjh,jsdj) values ('A01','周文','办公室','zw',12),"
        "('A02','吴敏','销售','wm',10)"));
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh) values "
                                     "('S100','01','上领','件',0.35,'sl'),"
                                     "('S100','02','上袖','件',0.5,'sx')"));
}

void TestEnterWalk::cleanup()
{
    m_messages.reset();
    m_program.reset();
}

void TestEnterWalk::walkToSavedRow_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : walks().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestEnterWalk::walkToSavedRow()
{
    QFETCH(QString, window);
    const Walk walk = walks().value(window);
    std::unique_ptr<QWidget> w(walk.open());
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The clerk starts in the first field.
    auto *first = child<QWidget>(w.get(), walk.steps.first().focus);
    if (!focusIsOn(w.get(), walk.steps.first().focus))
        first->setFocus(Qt::MouseFocusReason);
    for (const Step &step : walk.steps) {
        QVERIFY2(focusIsOn(w.get(), step.focus),
                 qPrintable(QStringLiteral("expected %1, the focus is on %2")
                                .arg(QLatin1String(step.focus),
                                     QApplication::focusWidget()
                                         ? QApplication::focusWidget()->objectName()
                                         : QStringLiteral("nothing"))));
        const QString typed = QString::fromUtf8(step.typed);
        if (!typed.isEmpty()) {
            // Key by key to whatever has the focus: a grid's first key opens its cell editor.
            for (const QChar c : typed)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            // What was shown is replaced, never added to.
            if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                QCOMPARE(edit->text(), typed);
        }
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // A cell editor's Enter runs the cell's handling from the event loop.
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != w.get()) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
        }
    }
    QCOMPARE(TestProgram::scalar(QString::fromUtf8(walk.saved)).toInt(), 1);
    const QStringList shown = m_messages->texts();
    for (const QString &text : shown)
        QVERIFY2(text.contains(QStringLiteral("成功")), qPrintable(text));
    m_messages->setDefaultAnswer(IdYes);
    w->close();
}

void TestEnterWalk::lookupSelectsField_data()
{
    QTest::addColumn<QString>("lookup");
    for (const QString &name : lookups().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestEnterWalk::lookupSelectsField()
{
    QFETCH(QString, lookup);
    const Lookup l = lookups().value(lookup);
    std::unique_ptr<QWidget> w(l.open());
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *field = child<QLineEdit>(w.get(), l.field);
    FocusField(field);
    QTest::keyClicks(field, QString::fromUtf8(l.typed));
    if (l.button) {
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY2(focusIsOn(w.get(), l.button), qPrintable(focusName()));
    }
    bool picked = false;
    if (l.down >= 0) {
        // The picker lists the employees; the clerk goes down and takes the row by Enter.
        WhenModal([&](QDialog *picker) {
            picked = true;
            QWidget *grid = picker->focusWidget();
            QVERIFY(grid);
            for (int i = 0; i < l.down; ++i)
                QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(picked, l.down >= 0);
    if (QApplication::activeWindow() != w.get()) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    QVERIFY2(focusIsOn(w.get(), l.target), qPrintable(focusName()));
    auto *target = child<QLineEdit>(w.get(), l.target);
    QCOMPARE(target->text(), QString::fromUtf8(l.shown));
    QCOMPARE(target->selectedText(), target->text());
    QTest::keyClicks(target, QStringLiteral("15"));
    QCOMPARE(target->text(), QStringLiteral("15"));
    m_messages->setDefaultAnswer(IdYes);
}

void TestEnterWalk::attendanceParametersOpenSelected()
{
    TestProgram::exec(QStringLiteral("update x_kqcs set qqts=26"));
    TFormkqsz dialog;
    bool seen = false;
    WhenModal([&](QDialog *d) {
        seen = true;
        QVERIFY(QTest::qWaitForWindowActive(d));
        auto *days = child<QLineEdit>(d, "Edit1");
        QCOMPARE(QApplication::focusWidget(), days);
        QCOMPARE(days->selectedText(), QStringLiteral("26"));
        QTest::keyClicks(days, QStringLiteral("20"));
        QCOMPARE(days->text(), QStringLiteral("20"));
        d->reject();
    });
    dialog.exec();
    QVERIFY(seen);
}

void TestEnterWalk::newStepNumberSelectedAfterSave()
{
    // Numbers are made by the program: after a save the next one waits, selected.
    TGlobal::instance()->strautobh = QStringLiteral("Y");
    QWidget owner;
    TFormxzsgkgx dialog(&owner);
    dialog.prepareNew();
    bool seen = false;
    WhenModal([&](QDialog *d) {
        seen = true;
        QVERIFY(QTest::qWaitForWindowActive(d));
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("S100"));
        child<QLineEdit>(d, "Edit3")->setText(QStringLiteral("锁边"));
        child<QLineEdit>(d, "Edit4")->setText(QStringLiteral("0.3"));
        QTest::mouseClick(child<QPushButton>(d, "spSkinButton2"), Qt::LeftButton);
        auto *number = child<QLineEdit>(d, "Edit2");
        QVERIFY(!number->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), number);
        QCOMPARE(number->selectedText(), number->text());
        d->reject();
    });
    dialog.exec();
    QVERIFY(seen);
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from sgkgx where gxmc='锁边'"))
                 .toInt(),
             1);
}

QTEST_MAIN(TestEnterWalk)
#include "tst_enterwalk.moc"
