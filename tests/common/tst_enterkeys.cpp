// riridivu - piece-rate and hourly wage program
// The keyboard walk every window shares: Enter on a focused button presses it, Enter in a field
// presses no button, and a field reached by Enter has its text selected.

#include "../testutil.h"

#include <common/buttonrow.h>
#include <common/enterkeys.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Builds a dialog with two line edits and two buttons, then sends it key events to check the
// shared Enter rules. init creates the dialog, shows it and waits until it is active before each
// test, so key clicks reach the focused widget. cleanup deletes the dialog, and its child widgets
// go with it. Each test sets the focus itself before sending keys, because the result depends on
// which widget holds it. Two tests are data-driven: one varies the key, modifiers and auto-repeat
// flag sent to a focused button, the other varies how the second field gets the focus after Enter.
class TestEnterKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterInFieldPressesNoButton();
    void enterOnFocusedButtonPressesIt_data();
    void enterOnFocusedButtonPressesIt();
    void fieldReachedByEnterIsSelected_data();
    void fieldReachedByEnterIsSelected();

private:
    // init creates this dialog fresh for every test function and cleanup deletes it; the four
    // widget pointers below are its children.
    QDialog *m_dialog = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_second = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_back = nullptr;
};

void TestEnterKeys::init()
{
    m_dialog = new QDialog;
    auto *layout = new QVBoxLayout(m_dialog);
    m_first = new QLineEdit(QStringLiteral("0"), m_dialog);
    m_second = new QLineEdit(QStringLiteral("0"), m_dialog);
    m_save = MakeButton(m_dialog, "BitBtn1", QStringLiteral("保存"));
    m_back = MakeButton(m_dialog, "BitBtn2", QStringLiteral("返回"));
    for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_second),
                       static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_back)})
        layout->addWidget(w);
    // Only 返回 is wired to close the dialog, so the dialog's visibility shows whether that button
    // was pressed.
    connect(m_back, &QPushButton::clicked, m_dialog, &QDialog::reject);
    m_dialog->show();
    // If the window never becomes active, the test fails here before any key is sent to a widget
    // without focus.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
}

void TestEnterKeys::cleanup()
{
    delete m_dialog;
}

void TestEnterKeys::enterInFieldPressesNoButton()
{
    // Counts clicks of 保存; none are allowed while the focus is in a field.
    QSignalSpy saved(m_save, &QPushButton::clicked);
    // The save button had the focus once: it does not become the dialog's default for Enter.
    m_save->setFocus();
    m_first->setFocus();
    QTest::keyClick(m_first, Qt::Key_Return);
    // Keypad Enter is a different key from Return and carries KeypadModifier; both must be
    // ignored.
    QTest::keyClick(m_first, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(saved.count(), 0);
    // The dialog is still visible, so 返回 did not act as a default button either.
    QVERIFY(m_dialog->isVisible());
}

void TestEnterKeys::enterOnFocusedButtonPressesIt_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
    // An auto-repeated press must give no click, so holding Enter cannot press the button over and
    // over.
    QTest::newRow("a held Enter presses once") << int(Qt::Key_Return) << int(Qt::NoModifier)
                                               << true << 0;
    QTest::newRow("Ctrl+Enter is no press") << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                            << false << 0;
}

void TestEnterKeys::enterOnFocusedButtonPressesIt()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);
    QSignalSpy saved(m_save, &QPushButton::clicked);
    m_save->setFocus();
    // The event is built by hand, not with QTest::keyClick, so the autoRepeat flag can be set;
    // only a press is sent, with no release.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(),
                    autoRepeat);
    QApplication::sendEvent(m_save, &press);
    QCOMPARE(saved.count(), clicks);
    // 返回 is no default either: the save button's Enter did not close the dialog.
    QVERIFY(m_dialog->isVisible());
    // A focused 返回 does react to Enter, which shows that the earlier visibility check was a real
    // one.
    m_back->setFocus();
    QTest::keyClick(m_back, Qt::Key_Return);
    QVERIFY(!m_dialog->isVisible());
}

void TestEnterKeys::fieldReachedByEnterIsSelected_data()
{
    QTest::addColumn<bool>("ownHandler");
    QTest::newRow("Enter moves to the next field") << false;
    QTest::newRow("a handler gives the next field the focus") << true;
}

void TestEnterKeys::fieldReachedByEnterIsSelected()
{
    QFETCH(bool, ownHandler);
    // Both ways of moving on must end with the same selection, including the one where the handler
    // sets the focus with OtherFocusReason.
    if (ownHandler)
        OnEnter(m_first, [this] { m_second->setFocus(Qt::OtherFocusReason); });
    else
        EnterMovesTo(m_first, m_second);
    m_first->setFocus();
    QTest::keyClick(m_first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_second);
    // The whole text of the next field is selected, so the following keys replace it.
    QCOMPARE(m_second->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(m_second, QStringLiteral("-30"));
    // The result -30, not 0-30, shows that the typing replaced the selection.
    QCOMPARE(m_second->text(), QStringLiteral("-30"));
}

QTEST_MAIN(TestEnterKeys)
#include "tst_enterkeys.moc"
