// riridivu - piece-rate and hourly wage program
// A press by the mouse or by Enter on a button whose handler is running does not run it again,
// and a held Enter presses once.

#include <common/buttonrow.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QThread>

#include <functional>

namespace {

enum Input { Click, Enter };

void deliver(QWidget *target, QEvent *e, bool queued)
{
    if (queued) {
        QCoreApplication::postEvent(target, e);
    } else {
        QCoreApplication::sendEvent(target, e);
        delete e;
    }
}

/// Enter pressed and let go at stamp, as the window system gives a key.
void key(QWidget *target, QEvent::Type type, quint64 stamp, bool queued, bool repeat = false)
{
    auto *e = new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
    e->setTimestamp(stamp);
    deliver(target, e, queued);
}

/// A press by the mouse (press and release on the middle of the button) or by Enter, stamped by
/// the window system at stamp.
void press(QPushButton *button, Input input, quint64 stamp, bool queued)
{
    if (input == Enter) {
        key(button, QEvent::KeyPress, stamp, queued);
        key(button, QEvent::KeyRelease, stamp + 5, queued);
        return;
    }
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        auto *e = new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                   : Qt::NoButton,
                                  Qt::NoModifier);
        e->setTimestamp(stamp);
        deliver(button, e, queued);
    }
}

} // namespace

class TestClickGate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondPressDuringARunIsIgnored_data();
    void secondPressDuringARunIsIgnored();
    void heldEnterPressesOnce_data();
    void heldEnterPressesOnce();
    void enterHeldFromAFieldPressesNothing();

private:
    QWidget *m_window = nullptr;
    QPushButton *m_button = nullptr;
    int m_runs = 0;
    std::function<void()> m_during;
};

void TestClickGate::init()
{
    m_window = new QWidget;
    auto *layout = new QHBoxLayout(m_window);
    m_button = MakeButton(m_window, "BitBtn1", QStringLiteral("查询"));
    layout->addWidget(m_button);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_button->setFocus();
    m_runs = 0;
    QObject::connect(m_button, &QPushButton::clicked, m_button, [this] {
        ++m_runs;
        if (m_during) {
            const auto body = std::move(m_during);
            m_during = nullptr;
            body();
        }
    });
}

void TestClickGate::cleanup()
{
    delete m_window;
    m_during = nullptr;
}

void TestClickGate::secondPressDuringARunIsIgnored_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("click, click") << int(Click) << int(Click);
    QTest::newRow("click, Enter") << int(Click) << int(Enter);
    QTest::newRow("Enter, Enter") << int(Enter) << int(Enter);
    QTest::newRow("Enter, click") << int(Enter) << int(Click);
}

void TestClickGate::secondPressDuringARunIsIgnored()
{
    QFETCH(int, first);
    QFETCH(int, second);
    // Pressed at 1000; while the run takes 50 ms, a second press at 1010 waits in the queue,
    // and one at 1020 arrives through an event loop inside the run.
    m_during = [&] {
        press(m_button, Input(second), 1010, true);
        press(m_button, Input(second), 1020, false);
        QThread::msleep(50);
    };
    press(m_button, Input(first), 1000, false);
    QCoreApplication::processEvents();
    QCOMPARE(m_runs, 1);

    // A press made after the run runs it again.
    press(m_button, Input(second), 5000, false);
    QCOMPARE(m_runs, 2);
    // So does one without a stamp (a program's own), and click().
    press(m_button, Input(second), 0, false);
    m_button->click();
    QCOMPARE(m_runs, 4);
}

void TestClickGate::heldEnterPressesOnce_data()
{
    QTest::addColumn<bool>("flagged");
    QTest::newRow("repeats flagged by the window system") << true;
    QTest::newRow("repeats as a release and a press of one stamp") << false;
}

void TestClickGate::heldEnterPressesOnce()
{
    QFETCH(bool, flagged);
    key(m_button, QEvent::KeyPress, 1000, false);
    for (quint64 stamp = 1600; stamp < 2000; stamp += 40) {
        if (!flagged)
            key(m_button, QEvent::KeyRelease, stamp, false);
        key(m_button, QEvent::KeyPress, stamp, false, flagged);
    }
    key(m_button, QEvent::KeyRelease, 2010, false);
    QCOMPARE(m_runs, 1);
    // Let go and pressed again, it presses again.
    key(m_button, QEvent::KeyPress, 2300, false);
    QCOMPARE(m_runs, 2);
}

void TestClickGate::enterHeldFromAFieldPressesNothing()
{
    // Enter went down in a field, and the keyboard moved to the button while the key was held:
    // its repeats come as release and press pairs of one timestamp, the release still to the
    // field. None presses the button.
    auto *field = new QLineEdit(m_window);
    m_window->layout()->addWidget(field);
    field->setFocus();
    key(field, QEvent::KeyPress, 1000, false);
    key(field, QEvent::KeyRelease, 1600, false);
    m_button->setFocus();
    key(m_button, QEvent::KeyPress, 1600, false);
    for (quint64 stamp = 1640; stamp < 2000; stamp += 40) {
        key(m_button, QEvent::KeyRelease, stamp, false);
        key(m_button, QEvent::KeyPress, stamp, false);
    }
    key(m_button, QEvent::KeyRelease, 2010, false);
    QCOMPARE(m_runs, 0);
    // Pressed on the button, it presses.
    key(m_button, QEvent::KeyPress, 2300, false);
    QCOMPARE(m_runs, 1);
}

QTEST_MAIN(TestClickGate)
#include "tst_clickgate.moc"
