// riridivu - piece-rate and hourly wage program
// Every button of the program's windows and dialogs takes its Enter and mouse presses through
// the one gated filter.

#include "../testutil.h"

#include <app/login.h>
#include <app/main.h>
#include <common/brdateform.h>
#include <common/finddialog.h>
#include <common/messages.h>
#include <entry/qczd.h>
#include <entry/sgxg.h>
#include <master/gxgzsgk.h>
#include <master/xghh.h>
#include <master/xgyg.h>
#include <master/xzhh.h>
#include <master/xzyg.h>
#include <reporting/report.h>
#include <reporting/reportdesigner.h>
#include <reporting/reportpreview.h>
#include <wages/qkgz.h>

#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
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
        if (!it->create)
            continue;
        if (it->kind == OpenKind::Window) {
            QVERIFY2(main.openWorkWindow(it.key()), qPrintable(it.key()));
            faults << ungated(main.openInstance(it.key()));
        } else {
            const std::unique_ptr<QWidget> dialog(it->create(&main));
            faults << ungated(dialog.get());
        }
    }

    // The dialogs the windows open, and those of the shell and the report layer.
    const std::function<QWidget *()> dialogs[] = {
        [&] { return new Tloginfm(&main); },
        [&] { return new TFormxzyg(&main); },
        [&] { return new TFormxgyg(&main); },
        [&] { return new TFormxzhh(&main); },
        [&] { return new TFormxghh(&main); },
        [&] { return new TFormgxgzsgk(&main); },
        [&] { return new TFormqczd(&main); },
        [&] { return new TFormsgxg(&main); },
        [&] { return new TFormqkgz(&main); },
        [&] { return new TBrDateForm(&main); },
        [&] { return new FindDialog(&main); },
        [&] {
            ReportLayout layout;
            LoadReportTemplate(QStringLiteral(RIRI_SOURCE_DIR "/report/sttzdgz.xml"), &layout,
                               nullptr);
            return new TReportPreview(layout, ReportData());
        },
        [&] {
            return new TReportDesigner(QStringLiteral(RIRI_SOURCE_DIR "/report/sttzdgz.xml"),
                                       ReportData());
        },
    };
    for (const auto &make : dialogs) {
        const std::unique_ptr<QWidget> dialog(make());
        faults << ungated(dialog.get());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestButtonsGated)
#include "tst_buttonsgated.moc"
