// riridivu - piece-rate and hourly wage program
// Enter held on a dialog's 返回 closes the dialog once: the key's repeats reach the button of
// the window below, which opened the dialog, and press nothing there. Enter held on the
// window's 新增 opens its dialog once: the repeats reach the dialog's first field and walk
// nothing there.

#include "../testutil.h"

#include <common/messages.h>
#include <master/hhgl.h>
#include <master/xzhh.h>
#include <master/xzyg.h>
#include <master/ygcx.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

/// Enter as the window system hands it to whatever has the focus at stamp.
void enterKey(QEvent::Type type, quint64 stamp, bool repeat)
{
    QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
    e.setTimestamp(stamp);
    if (QWidget *focus = QApplication::focusWidget())
        QApplication::sendEvent(focus, &e);
}

/// The repeats of Enter held for two seconds after it went down at 10000, then let go: flagged
/// as repeats, or as the release and press pairs of one timestamp that the window system may
/// give instead.
void holdEnter(bool flagged)
{
    for (quint64 stamp = 10600; stamp < 12000; stamp += 40) {
        if (!flagged)
            enterKey(QEvent::KeyRelease, stamp, false);
        enterKey(QEvent::KeyPress, stamp, flagged);
    }
    enterKey(QEvent::KeyRelease, 12010, false);
}

} // namespace

class TestHeldEnter : public QObject
{
    Q_OBJECT
private slots:
    void heldEnterOnBackClosesOnce_data();
    void heldEnterOnBackClosesOnce();
    void heldEnterOnAddOpensOnce_data();
    void heldEnterOnAddOpensOnce();

private:
    /// The list window of that caption, shown and active.
    static std::unique_ptr<QWidget> openList(const QString &window);
};

void TestHeldEnter::heldEnterOnBackClosesOnce_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("flagged");
    for (const char *window : {"员工管理", "型号/名称/货号设置"}) {
        QTest::addRow("%s, repeats flagged", window) << QString::fromUtf8(window) << true;
        QTest::addRow("%s, repeats as pairs of one stamp", window)
            << QString::fromUtf8(window) << false;
    }
}

std::unique_ptr<QWidget> TestHeldEnter::openList(const QString &window)
{
    std::unique_ptr<QWidget> w;
    if (window == QStringLiteral("员工管理"))
        w = std::make_unique<TFormygcx>();
    else
        w = std::make_unique<TFormhhgl>();
    w->resize(800, 500);
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        w.reset();
    return w;
}

void TestHeldEnter::heldEnterOnBackClosesOnce()
{
    QFETCH(QString, window);
    QFETCH(bool, flagged);
    TestProgram program;
    MessageResponder messages;
    const std::unique_ptr<QWidget> w = openList(window);
    QVERIFY(w);

    int opened = 0;
    QPointer<QDialog> first;
    WhenModal([&](QDialog *dialog) {
        ++opened;
        first = dialog;
        QVERIFY(qobject_cast<TFormxzyg *>(dialog) || qobject_cast<TFormxzhh *>(dialog));
        QApplication::setActiveWindow(dialog);
        // Tab to 返回, then Enter goes down there and is held.
        QPushButton *back = button(dialog, "返回");
        for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != back; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), back);
        enterKey(QEvent::KeyPress, 10000, false);
        QVERIFY(!dialog->isVisible());
    });
    QPushButton *add = button(w.get(), "新增");
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Return);
    QCOMPARE(opened, 1);
    // The desktop gives the window the keyboard again; the key is still down.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), add);

    holdEnter(flagged);
    ProcessPendingEvents();
    QCOMPARE(opened, 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(messages.texts().isEmpty());
}

void TestHeldEnter::heldEnterOnAddOpensOnce_data()
{
    heldEnterOnBackClosesOnce_data();
}

void TestHeldEnter::heldEnterOnAddOpensOnce()
{
    QFETCH(QString, window);
    QFETCH(bool, flagged);
    TestProgram program;
    MessageResponder messages;
    const std::unique_ptr<QWidget> w = openList(window);
    QVERIFY(w);

    int opened = 0;
    // A failing check leaves the dialog open; it is closed all the same.
    whenModal<QDialog>([&](QDialog *dialog) {
        ++opened;
        QVERIFY(qobject_cast<TFormxzyg *>(dialog) || qobject_cast<TFormxzhh *>(dialog));
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        auto *first = child<QLineEdit>(dialog, "Edit1");
        QCOMPARE(QApplication::focusWidget(), first);
        // The key that opened the dialog is still down: its repeats walk no field.
        holdEnter(flagged);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClicks(first, "77");
        QCOMPARE(first->text(), QStringLiteral("77"));
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            if (edit != first && !edit->isReadOnly() && edit->isVisible())
                QVERIFY2(edit->text().isEmpty() || edit->text() == QStringLiteral("0"),
                         qPrintable(edit->objectName() + ": " + edit->text()));
        }
    });
    QPushButton *add = button(w.get(), "新增");
    add->setFocus();
    enterKey(QEvent::KeyPress, 10000, false);
    QCOMPARE(opened, 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(messages.texts().isEmpty());
}

QTEST_MAIN(TestHeldEnter)
#include "tst_heldenter.moc"
