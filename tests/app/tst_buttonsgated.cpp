// riridivu - piece-rate and hourly wage program
// Every button of the program's windows and dialogs takes its Enter and mouse presses through
// the one gated filter.

#include "../testutil.h"
#include "dialoglist.h"

#include <app/main.h>
#include <common/messages.h>

#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

/// The program's own buttons of window (every one has a name; Qt's parts of a calendar or a
/// line edit have none, or one of Qt's, and a tab bar's scroll arrows are its own) that do not
/// take their input through the gate.
QStringList ungated(QWidget *window)
{
    QStringList out;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b))
            continue;
        if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QTabBar *>(b->parentWidget()))
            continue;
        if (!b->findChild<QObject *>(QStringLiteral("ButtonInput"), Qt::FindDirectChildrenOnly))
            out << QStringLiteral("%1 %2 \"%3\"")
                       .arg(QLatin1String(window->metaObject()->className()), b->objectName(),
                            b->text());
    }
    return out;
}

} // namespace

class TestButtonsGated : public QObject
{
    Q_OBJECT
private slots:
    void everyButtonIsGated();
};

void TestButtonsGated::everyButtonIsGated()
{
    TestProgram program(false);
    MessageResponder messages;
    TFormmain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.loginTimer()->stop();

    QStringList faults = ungated(&main);
    const auto &registry = TFormmain::workWindows();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it->create && it->kind == OpenKind::Window) {
            QVERIFY2(main.openWorkWindow(it.key()), qPrintable(it.key()));
            faults << ungated(main.openInstance(it.key()));
        }
    }
    // The dialogs the windows open, those of the shell and the report layer, and the main
    // window's own.
    const QMap<QString, DialogMaker> dialogs = ProgramDialogs();
    for (const DialogMaker &make : dialogs) {
        const std::unique_ptr<QWidget> dialog(make(&main));
        faults << ungated(dialog.get());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestButtonsGated)
#include "tst_buttonsgated.moc"
