// riridivu - piece-rate and hourly wage program
// Where the keyboard goes as dialogs and message boxes open and close: a dialog opens in a
// field with its text selected, the window behind has the keyboard back when it closes, and
// Enter held down in one window moves nothing in the next.

#include "../testutil.h"

#include <common/buttonrow.h>
#include <common/enterkeys.h>
#include <common/messages.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

/// A top-level window with two fields, the keyboard in the second: the window behind.
struct Behind
{
    Behind()
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        second->setFocus();
    }
    QWidget window;
    QLineEdit *first;
    QLineEdit *second;
};

/// A dialog of the program's shape: fields and a save button; a year spin box first or last.
QDialog *makeDialog(QWidget *parent, bool spinFirst = false)
{
    auto *dialog = new QDialog(parent);
    auto *layout = new QVBoxLayout(dialog);
    auto *spin = new QSpinBox;
    spin->setObjectName(QStringLiteral("spin"));
    spin->setRange(1995, 2050);
    if (spinFirst)
        layout->addWidget(spin);
    auto *year = new QLineEdit(dialog);
    year->setObjectName(QStringLiteral("Edit3"));
    auto *name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(year);
    layout->addWidget(name);
    if (!spinFirst)
        layout->addWidget(spin);
    layout->addWidget(MakeButton(dialog, "BitBtn1", QStringLiteral("保存")));
    return dialog;
}

/// Enter as the window system hands it to whatever has the focus.
void enterKey(QEvent::Type type, quint64 stamp, bool repeat)
{
    QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
    e.setTimestamp(stamp);
    if (QWidget *focus = QApplication::focusWidget())
        QApplication::sendEvent(focus, &e);
}

} // namespace

class TestKeyboardWatch : public QObject
{
    Q_OBJECT
private slots:
    void closeGivesKeyboardBack_data();
    void closeGivesKeyboardBack();
    void opensInFieldSelected_data();
    void opensInFieldSelected();
    void heldEnterWalksOnlyWhereItWentDown_data();
    void heldEnterWalksOnlyWhereItWentDown();
};

void TestKeyboardWatch::closeGivesKeyboardBack_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("message");
    QTest::newRow("a dialog closes") << true << false;
    QTest::newRow("a dialog closes right after its own message") << true << true;
    QTest::newRow("a message box closes") << false << true;
}

void TestKeyboardWatch::closeGivesKeyboardBack()
{
    QFETCH(bool, dialog);
    QFETCH(bool, message);
    MessageResponder messages;
    // Each message is a real modal box that closes at once, parented as the program's are.
    messages.setShowBoxes(true);
    Behind behind;
    QVERIFY(QTest::qWaitForWindowActive(&behind.window));
    QCOMPARE(QApplication::focusWidget(), behind.second);

    if (dialog) {
        QPointer<QDialog> d = makeDialog(&behind.window);
        WhenModal([&](QDialog *shown) {
            QCOMPARE(shown, d.data());
            QTRY_COMPARE(QApplication::activeWindow(), shown);
            if (message)
                ShowMessage(QStringLiteral("修改成功！"));
            shown->accept();
        });
        d->exec();
        delete d;
    } else {
        ShowMessage(QStringLiteral("修改成功！"));
    }
    QCOMPARE(messages.count(), message ? 1 : 0);
    QTRY_COMPARE(QApplication::activeWindow(), &behind.window);
    QCOMPARE(QApplication::focusWidget(), behind.second);
}

void TestKeyboardWatch::opensInFieldSelected_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the first field") << "" << "Edit3";
    QTest::newRow("the field the dialog chose") << "Edit2" << "Edit2";
    QTest::newRow("not the button the dialog chose") << "BitBtn1" << "Edit3";
    QTest::newRow("a spin box first") << "" << "spin";
}

void TestKeyboardWatch::opensInFieldSelected()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    Behind behind;
    QVERIFY(QTest::qWaitForWindowActive(&behind.window));
    const std::unique_ptr<QDialog> d(makeDialog(&behind.window, expected == "spin"));
    auto *spin = child<QSpinBox>(d.get(), "spin");
    // The caller fills the fields after making the dialog, which leaves no text selected.
    child<QLineEdit>(d.get(), "Edit3")->setText(QStringLiteral("2026"));
    child<QLineEdit>(d.get(), "Edit2")->setText(QStringLiteral("张三"));
    spin->setValue(2026);
    if (!chosen.isEmpty())
        child(d.get(), qPrintable(chosen))->setFocus();

    d->show();
    // A dialog shares its parent's activation in Qt's eyes: wait for its own.
    QTRY_COMPARE(QApplication::activeWindow(), d.get());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), expected);
    if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
        QCOMPARE(edit->selectedText(), edit->text());
    } else {
        QCOMPARE(spin->findChild<QLineEdit *>()->selectedText(), QStringLiteral("2026"));
    }
    // What the clerk types replaces the whole text.
    QTest::keyClicks(focus, "9");
    if (auto *edit = qobject_cast<QLineEdit *>(focus))
        QCOMPARE(edit->text(), QStringLiteral("9"));
    else
        QCOMPARE(spin->findChild<QLineEdit *>()->text(), QStringLiteral("9"));
}

void TestKeyboardWatch::heldEnterWalksOnlyWhereItWentDown_data()
{
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<bool>("downInDialog");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("held from the window behind, flagged") << true << false << "Edit3";
    QTest::newRow("held from the window behind, pairs of one stamp") << false << false << "Edit3";
    QTest::newRow("held in the dialog, flagged") << true << true << "BitBtn1";
    QTest::newRow("held in the dialog, pairs of one stamp") << false << true << "BitBtn1";
}

void TestKeyboardWatch::heldEnterWalksOnlyWhereItWentDown()
{
    QFETCH(bool, flagged);
    QFETCH(bool, downInDialog);
    QFETCH(QString, focusAfter);
    Behind behind;
    QVERIFY(QTest::qWaitForWindowActive(&behind.window));
    // The key goes down in the window behind first.
    enterKey(QEvent::KeyPress, 1000, false);

    const std::unique_ptr<QDialog> d(makeDialog(&behind.window));
    auto *year = child<QLineEdit>(d.get(), "Edit3");
    auto *name = child<QLineEdit>(d.get(), "Edit2");
    auto *save = child<QPushButton>(d.get(), "BitBtn1");
    EnterMovesTo(year, name);
    EnterMovesTo(name, save);
    d->show();
    // A dialog shares its parent's activation in Qt's eyes: wait for its own.
    QTRY_COMPARE(QApplication::activeWindow(), d.get());
    QCOMPARE(QApplication::focusWidget(), year);

    quint64 stamp = 1040;
    if (downInDialog) {
        enterKey(QEvent::KeyRelease, 1020, false);
        enterKey(QEvent::KeyPress, stamp, false);
    }
    for (int i = 0; i < 5; ++i) {
        stamp += 40;
        if (!flagged)
            enterKey(QEvent::KeyRelease, stamp, false);
        enterKey(QEvent::KeyPress, stamp, flagged);
    }
    enterKey(QEvent::KeyRelease, stamp + 10, false);
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QVERIFY(d->isVisible());
}

QTEST_MAIN(TestKeyboardWatch)
#include "tst_keyboardwatch.moc"
