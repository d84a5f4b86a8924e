// riridivu - piece-rate and hourly wage program
// Where the keyboard is when a work window or a dialog opens, and where it goes back to when
// the window refuses to close: always in a field the clerk can type into, its text selected,
// never on the tab strip or the button that asked.

#include "../testutil.h"
#include "dialoglist.h"
#include "workwindowlist.h"

#include <app/main.h>
#include <common/messages.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

/// A widget the clerk types into or chooses with: not a button that acts, not a tab strip.
bool isField(const QWidget *w)
{
    if (qobject_cast<const QTabBar *>(w))
        return false;
    if (qobject_cast<const QAbstractButton *>(w))
        return qobject_cast<const QRadioButton *>(w) || qobject_cast<const QCheckBox *>(w);
    return true;
}

bool hasTextField(const QWidget *window)
{
    const QList<QLineEdit *> edits = window->findChildren<QLineEdit *>();
    return std::any_of(edits.cbegin(), edits.cend(), [](const QLineEdit *e) {
        return e->isVisible() && e->isEnabled() && (e->focusPolicy() & Qt::TabFocus);
    });
}

QString describe(const QWidget *w)
{
    return w ? QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()),
                                          w->objectName())
             : QStringLiteral("nothing");
}

} // namespace

class TestWindowFocus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensInFirstField_data();
    void opensInFirstField();
    void refusedCloseByButtonGivesFocusBack_data();
    void refusedCloseByButtonGivesFocusBack();
    void pageKeysTurnPages_data();
    void pageKeysTurnPages();
    void dialogOpensInFirstField_data();
    void dialogOpensInFirstField();

private:
    /// The main window with className open in it.
    QWidget *open(const QString &className);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormmain> m_main;
};

void TestWindowFocus::init()
{
    m_program = std::make_unique<TestProgram>(false);
    m_messages = std::make_unique<MessageResponder>();
}

void TestWindowFocus::cleanup()
{
    if (m_messages)
        m_messages->setDefaultAnswer(IdYes);
    m_main.reset();
    m_messages.reset();
    m_program.reset();
}

QWidget *TestWindowFocus::open(const QString &className)
{
    m_main = std::make_unique<TFormmain>();
    m_main->resize(1024, 768);
    m_main->show();
    if (!QTest::qWaitForWindowActive(m_main.get()))
        return nullptr;
    m_main->loginTimer()->stop();
    if (!m_main->openWorkWindow(className))
        return nullptr;
    ProcessPendingEvents();
    return m_main->openInstance(className);
}

void TestWindowFocus::opensInFirstField_data()
{
    // The field each window opens in where it matters which; "" is its first field, whichever.
    const QHash<QString, QString> named{
        {QStringLiteral("TFormgzlr2"), QStringLiteral("Edit1")},  // 员工号
        {QStringLiteral("TFormsglr"), QStringLiteral("Edit1")},   // 型号/名称
        {QStringLiteral("TFormgzlr3"), QStringLiteral("Edit1")},  // 型号/名称
        {QStringLiteral("TFormygkqcx"), QStringLiteral("Edit3")}, // 年份
    };
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("field");
    const QStringList classes = RegisteredWindowClasses();
    for (const QString &name : std::as_const(classes))
        QTest::newRow(qPrintable(name)) << name << named.value(name);
}

void TestWindowFocus::opensInFirstField()
{
    QFETCH(QString, className);
    QFETCH(QString, field);
    QWidget *window = open(className);
    QVERIFY(window);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && window->isAncestorOf(focus), qPrintable(describe(focus)));
    if (!field.isEmpty())
        QCOMPARE(focus->objectName(), field);
    // A window without a field to type into may open on its button.
    if (hasTextField(window))
        QVERIFY2(isField(focus), qPrintable(describe(focus)));
    // What the field shows is replaced by what is typed.
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        QCOMPARE(edit->selectedText(), edit->text());
}

void TestWindowFocus::refusedCloseByButtonGivesFocusBack_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("closeButton");
    QTest::newRow("计件工资录入1") << "TFormgzlr2" << "spSkinButton2";
    QTest::newRow("计件工资录入2") << "TFormsglr" << "spSkinButton2";
    QTest::newRow("计件工资录入3") << "TFormgzlr3" << "spSkinButton2";
}

void TestWindowFocus::refusedCloseByButtonGivesFocusBack()
{
    QFETCH(QString, className);
    QFETCH(QString, closeButton);
    QWidget *window = open(className);
    QVERIFY(window);
    // An unsaved row in the sheet makes the window ask before it closes.
    TestProgram::exec(QStringLiteral(
        "insert into jjgz_sgk(hh,gxbh,gxdj,sl,ygbh,ygxm) values('A1','01',1,2,'001','x')"));
    auto *field = child<QLineEdit>(window, "Edit3");
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    m_messages->setShowBoxes(true);
    m_messages->answer(IdNo);
    QTest::mouseClick(child<QPushButton>(window, qPrintable(closeButton)), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_main->openInstance(className));
    // The main window has the keyboard back when the box closes, with no help from outside.
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    // 否: the keyboard is back in the field, not on the button.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
}

void TestWindowFocus::pageKeysTurnPages_data()
{
    // Every window with tab pages, and the field each page opens on.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("pageFields");
    const QStringList entry{QStringLiteral("Edit1"), QStringLiteral("Edit6")};
    QTest::newRow("计件工资录入1") << "TFormgzlr2" << entry;
    QTest::newRow("计件工资录入2") << "TFormsglr" << entry;
    QTest::newRow("计件工资录入3") << "TFormgzlr3" << entry;
    QTest::newRow("员工考勤管理") << "TFormygkqcx" << QStringList{"Edit3", "Edit6"};
    QTest::newRow("扣款") << "TFormgzkk" << QStringList{"Edit1", "Edit9", "Edit12"};
    QTest::newRow("加班") << "TFormjbgzlr" << QStringList{"Edit1", "Edit9", "Edit12"};
    QTest::newRow("计时") << "TFormjsgzcx" << QStringList{"Edit1", "Edit17"};
    QTest::newRow("销售人员工资") << "TFormxsgz" << QStringList{"Edit13", "Edit17"};
    QTest::newRow("行政人员工资") << "TFormxzgzgl" << QStringList{"Edit1", "Edit17"};
}

void TestWindowFocus::pageKeysTurnPages()
{
    QFETCH(QString, className);
    QFETCH(QStringList, pageFields);
    QWidget *window = open(className);
    QVERIFY(window);
    auto *tabs = window->findChild<QTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), pageFields.size());
    // Tab walks fields only: the strip is reached by the page keys, never by Tab.
    QCOMPARE(tabs->tabBar()->focusPolicy(), Qt::NoFocus);
    QMdiSubWindow *frame = m_main->mdiArea()->activeSubWindow();
    QVERIFY(frame);

    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } keys[] = {
        {"Ctrl+PgUp round to the last page", Qt::Key_PageUp, Qt::ControlModifier, -1},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
        {"Ctrl+Tab again", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+Tab round", Qt::Key_Tab, Qt::ControlModifier, 1},
    };
    for (const auto &k : keys) {
        const int from = tabs->currentIndex();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && window->isAncestorOf(focus), qPrintable(describe(focus)));
        QTest::keyClick(focus, k.key, k.modifiers);
        ProcessPendingEvents();
        const int page = (from + k.step + tabs->count()) % tabs->count();
        QVERIFY2(tabs->currentIndex() == page, k.name);
        // The page's first field has the keyboard, with its text ready to be typed over.
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && now->objectName() == pageFields.at(page)
                     && tabs->currentWidget()->isAncestorOf(now),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(k.name), describe(now))));
        if (auto *edit = qobject_cast<QLineEdit *>(now))
            QCOMPARE(edit->selectedText(), edit->text());
        // The MDI area kept its window.
        QCOMPARE(m_main->mdiArea()->activeSubWindow(), frame);
    }
    QCOMPARE(m_messages->count(), 0);
}

void TestWindowFocus::dialogOpensInFirstField_data()
{
    // The field each dialog opens in where it matters which; "" is its first field, whichever.
    const QHash<QString, QString> named{
        {QStringLiteral("TFormxgkq"), QStringLiteral("Edit3")},       // 修改全勤奖: 年份
        {QStringLiteral("TFormmthzcx"), QStringLiteral("SpinEdit1")}, // 汇总明细: 年份
        {QStringLiteral("TFormsgxg"), QStringLiteral("Edit1")},       // 修改信息: 型号/名称
        {QStringLiteral("TFormxzyg"), QStringLiteral("Edit1")},       // 新增员工: 员工编号
        // 修改部门和单价: 员工姓名, as the number cannot be changed.
        {QStringLiteral("TFormxgyg"), QStringLiteral("Edit2")},
    };
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    const QStringList dialogs = ProgramDialogs().keys();
    for (const QString &name : dialogs)
        QTest::newRow(qPrintable(name)) << name << named.value(name);
}

void TestWindowFocus::dialogOpensInFirstField()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QVERIFY(open(QStringLiteral("TFormygcx")));
    const std::unique_ptr<QWidget> d(ProgramDialogs().value(dialog)(m_main.get()));
    // The caller fills the fields after making the dialog, which leaves no text selected.
    if (auto *edit = field.isEmpty() ? nullptr : d->findChild<QLineEdit *>(field);
        edit && edit->text().isEmpty())
        edit->setText(QStringLiteral("2026"));
    d->show();
    // A dialog shares its parent's activation in Qt's eyes: wait for its own.
    QTRY_COMPARE(QApplication::activeWindow(), d.get());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && d->isAncestorOf(focus), qPrintable(describe(focus)));
    if (!field.isEmpty())
        QCOMPARE(focus->objectName(), field);
    // A dialog without a field to type into may open on its button.
    if (hasTextField(d.get()))
        QVERIFY2(isField(focus), qPrintable(describe(focus)));
    auto *edit = qobject_cast<QLineEdit *>(focus);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        edit = spin->findChild<QLineEdit *>();
    if (!edit || edit->isReadOnly())
        return;
    // What the field shows is replaced by what is typed.
    QCOMPARE(edit->selectedText(), edit->text());
    if (!field.isEmpty()) {
        QTest::keyClick(focus, Qt::Key_9);
        QCOMPARE(edit->text(), QStringLiteral("9"));
    }
}

QTEST_MAIN(TestWindowFocus)
#include "tst_windowfocus.moc"
