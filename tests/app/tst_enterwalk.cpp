// riridivu - piece-rate and hourly wage program
// Every entry window and dialog walked from its first field to a saved row by Enter and the
// keys of the values alone: each field reached has its text selected, so what is typed
// replaces a "0" or a computed figure, and Enter on the focused button presses it.

#include "../testutil.h"

#include <common/clock.h>
#include <common/messages.h>
#include <data/workstate.h>
#include <entry/sglr.h>
#include <master/xzccsz.h>
#include <wages/gzkk.h>
#include <wages/jsgzcx.h>
#include <wages/xsgz.h>
#include <wages/xzgzgl.h>

#include <QApplication>
#include <QComboBox>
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
              "select count(*) from x_jsgzb where ygbh='A01' and ygxm='zw' and nf=2025 and yf=5 "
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
        "insert into ryk(ygbh,ygxm,bmmc,pyzjh) values ('A01','周文','办公室','zw'),"
        "('A02','吴敏','销售','wm')"));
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

QTEST_MAIN(TestEnterWalk)
#include "tst_enterwalk.moc"
