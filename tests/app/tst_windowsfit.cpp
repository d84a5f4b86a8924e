// riridivu - piece-rate and hourly wage program
// Every registered work window fits the main window's work area on a small screen.

#include "../testutil.h"
#include "workwindowlist.h"

#include <app/main.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <reporting/reportdesigner.h>
#include <reporting/reportpreview.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TestWindowsFit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void workWindowsFit_data();
    void workWindowsFit();
    void reportWindowsFitTheScreen();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

namespace {

/// True inside a scroll area's viewport: such widgets are clipped and reached by scrolling.
bool scrolledContent(const QWidget *w, const QWidget *top)
{
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget())) {
            if (area->viewport() == p)
                return true;
        }
    }
    return false;
}

QString describe(const QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(), text.left(20));
}

} // namespace

void TestWindowsFit::init()
{
    m_program = std::make_unique<TestProgram>(false);
    m_messages = std::make_unique<MessageResponder>();
}

void TestWindowsFit::cleanup()
{
    m_messages.reset();
    m_program.reset();
}

void TestWindowsFit::workWindowsFit_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("navigationOpen");
    QTest::newRow("1024x768, navigation collapsed") << QSize(1024, 768) << false;
    QTest::newRow("1366x768, navigation open") << QSize(1366, 768) << true;
}

void TestWindowsFit::workWindowsFit()
{
    QFETCH(QSize, screen);
    QFETCH(bool, navigationOpen);

    TFormmain main;
    main.resize(screen);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.loginTimer()->stop();
    QCOMPARE(main.size(), screen);
    if (!navigationOpen)
        child<QToolButton>(&main, "ExPanel1Roll")->click();

    // Each window the main window can open as a work window, whoever registered it.
    const QStringList classes = RegisteredWindowClasses();
    QVERIFY(!classes.isEmpty());

    QStringList faults;
    QWidget *area = main.mdiArea()->viewport();
    // Every visible child of the window inside the work area, no caption cut off.
    const auto check = [&](QWidget *window, const QString &name) {
        ProcessPendingEvents();
        SaveScreenshot(&main, QStringLiteral("%1-%2x%3")
                                  .arg(name)
                                  .arg(screen.width())
                                  .arg(screen.height()));
        QStringList outside;
        QStringList squeezed;
        const QList<QWidget *> children = window->findChildren<QWidget *>();
        for (QWidget *w : children) {
            if (!w->isVisible() || w->isWindow() || scrolledContent(w, window))
                continue;
            const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
            if (!area->rect().contains(r))
                outside << describe(w);
            // A push button's own minimum holds the style's 80 pixels; its caption needs
            // less.
            int needed = 0;
            if (auto *b = qobject_cast<QPushButton *>(w))
                needed = b->fontMetrics().horizontalAdvance(b->text()) + 8;
            else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w))
                needed = w->minimumSizeHint().width();
            if (w->width() < needed)
                squeezed << describe(w);
        }
        if (!outside.isEmpty())
            faults << name + QStringLiteral(" outside the area: ") + outside.join(u"; ");
        if (!squeezed.isEmpty())
            faults << name + QStringLiteral(" cut off: ") + squeezed.join(u"; ");
        // A grid with room for its column titles shows every column without scrolling.
        QStringList scrolled;
        for (TDbGrid *grid : window->findChildren<TDbGrid *>()) {
            if (!grid->isVisible())
                continue;
            const QHeaderView *titles = grid->horizontalHeader();
            int needed = 0;
            for (int i = 0; i < titles->count(); ++i) {
                if (!titles->isSectionHidden(i))
                    needed += titles->sectionSizeHint(i);
            }
            if (needed <= grid->viewport()->width() && grid->horizontalScrollBar()->maximum() > 0)
                scrolled << QStringLiteral("%1 (%2 of %3 pixels)")
                                .arg(grid->objectName())
                                .arg(titles->length())
                                .arg(grid->viewport()->width());
        }
        if (!scrolled.isEmpty())
            faults << name + QStringLiteral(" scrolls its columns: ") + scrolled.join(u"; ");
    };

    for (const QString &className : std::as_const(classes)) {
        QVERIFY2(main.openWorkWindow(className), qPrintable(className));
        QWidget *window = main.openInstance(className);
        QVERIFY(window);
        check(window, className);
        // The other pages of its tabs, as the user turns to them.
        const QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
        for (QTabWidget *tab : tabs) {
            for (int page = 1; page < tab->count(); ++page) {
                tab->setCurrentIndex(page);
                check(window, QStringLiteral("%1-%2").arg(className).arg(page));
            }
            tab->setCurrentIndex(0);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestWindowsFit::reportWindowsFitTheScreen()
{
    // The print preview and the report designer are windows of their own: whatever size they
    // would like, they open within the screen's free area with every control on it.
    const QString templatePath = QStringLiteral(RIRI_SOURCE_DIR "/report/sttzdgz.xml");
    ReportLayout layout;
    QVERIFY(LoadReportTemplate(templatePath, &layout, nullptr));
    ReportData data;
    data.addTable(ReportTable(QStringLiteral("qkdst_s"), {QStringLiteral("ygbh")}));
    TReportPreview preview(layout, data);
    TReportDesigner designer(templatePath, data);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList faults;
    for (QDialog *window : {static_cast<QDialog *>(&preview), static_cast<QDialog *>(&designer)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString name = window->objectName();
        const QString shots = qEnvironmentVariable("RIRI_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
        if (!area.contains(window->frameGeometry()))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 is larger than the screen %6x%7")
                          .arg(name)
                          .arg(window->frameGeometry().x())
                          .arg(window->frameGeometry().y())
                          .arg(window->frameGeometry().width())
                          .arg(window->frameGeometry().height())
                          .arg(area.width())
                          .arg(area.height());
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->isVisible() && !w->isWindow() && !scrolledContent(w, window)
                && !window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
                faults << name + QStringLiteral(" cuts off ") + describe(w);
        }
        window->hide();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestWindowsFit)
#include "tst_windowsfit.moc"
