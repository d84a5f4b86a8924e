// riridivu - piece-rate and hourly wage program
// A second click on a button whose handler is running does not run it again.

#include <common/buttonrow.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QThread>

#include <functional>

namespace {

/// A press and release on the middle of the button, stamped by the window system at stamp.
void click(QPushButton *button, quint64 stamp, bool queued)
{
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        auto *e = new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                   : Qt::NoButton,
                                  Qt::NoModifier);
        e->setTimestamp(stamp);
        if (queued) {
            QCoreApplication::postEvent(button, e);
        } else {
            QCoreApplication::sendEvent(button, e);
            delete e;
        }
    }
}

} // namespace

class TestClickGate : public QObject
{
    Q_OBJECT
private slots:
    void secondClickDuringARunIsIgnored();
};

void TestClickGate::secondClickDuringARunIsIgnored()
{
    QWidget window;
    QHBoxLayout layout(&window);
    QPushButton *button = MakeButton(&window, "BitBtn1", QStringLiteral("查询"));
    layout.addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int runs = 0;
    std::function<void()> during;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++runs;
        if (during) {
            const auto body = std::move(during);
            during = nullptr;
            body();
        }
    });

    // Clicked at 1000; while the run takes 50 ms, a click at 1010 waits in the queue, and one
    // arrives through an event loop inside the run.
    during = [&] {
        click(button, 1010, true);
        click(button, 1020, false);
        QThread::msleep(50);
    };
    click(button, 1000, false);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);

    // A click made after the run runs it again.
    click(button, 5000, false);
    QCOMPARE(runs, 2);
    // So does a click without a stamp (a program's own), and click().
    click(button, 0, false);
    button->click();
    QCOMPARE(runs, 4);
}

QTEST_MAIN(TestClickGate)
#include "tst_clickgate.moc"
