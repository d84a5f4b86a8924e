// riridivu - piece-rate and hourly wage program
// Every registered work window fits the main window's work area on a small screen.

#include "../testutil.h"
#include "dialoglist.h"
#include "workwindowlist.h"

#include <app/main.h>
#include <common/clock.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <reporting/reportdesigner.h>
#include <reporting/reportpreview.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Test class for whether the program's windows fit on the screen. init() and cleanup() run around
// every test function and every data row, so each run gets a fresh TestProgram and
// MessageResponder.
class TestWindowsFit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void workWindowsFit_data();
    void workWindowsFit();
    void reportWindowsFitTheScreen();
    void dialogDatesShowWhole();
    void gridsShowKeysAndFiguresWhole_data();
    void gridsShowKeysAndFiguresWhole();

private:
    // Created in init() and released in cleanup(), so no test sees the state of the one before it.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

namespace {

/// True inside a scroll area's viewport: such widgets are clipped and reached by scrolling.
bool scrolledContent(const QWidget *w, const QWidget *top)
{
    // Walks up from w's parent and stops before top. A widget counts as scrolled content when any
    // ancestor in between is the viewport of the scroll area that is that ancestor's parent. Such
    // widgets may extend past the window and still be reachable.
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget())) {
            if (area->viewport() == p)
                return true;
        }
    }
    return false;
}

// Builds a fault line from the class name, the object name and the first 20 characters of the text
// of a button or label. Other widgets get an empty text.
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

/// The date edits of a window (those with a picker) whose day "2026-12-02" does not show
/// whole: the edit scrolls it when the cursor stands after it.
QStringList cutDates(QWidget *window)
{
    // This day is written into each edit for the measurement only. The edit's own text is put back
    // at 392.
    const QString day = QStringLiteral("2026-12-02");
    QStringList cut;
    // Skips hidden edits, and edits without a TDatePickerLink as a direct child; only those edits
    // count as date fields here.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (!edit->isVisible()
            || !edit->findChild<TDatePickerLink *>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        const QString text = edit->text();
        edit->setText(day);
        // The edit scrolls its text when it paints: the cursor at the start, then at the end.
        edit->home(false);
        edit->grab();
        const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        edit->end(false);
        edit->grab();
        const int shown = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() - start;
        edit->setText(text);
        const int needed = edit->fontMetrics().horizontalAdvance(day);
        // One pixel for rounding the text's width.
        if (shown < needed - 1)
            cut << QStringLiteral("%1 shows %2 of %3 pixels")
                       .arg(edit->objectName())
                       .arg(shown)
                       .arg(needed);
    }
    return cut;
}

} // namespace

// The argument to TestProgram is passed as it stands. Both objects are rebuilt before every row.
void TestWindowsFit::init()
{
    m_program = std::make_unique<TestProgram>(false);
    m_messages = std::make_unique<MessageResponder>();
}

// Released in the reverse order of creation, so the responder goes before the program it was made
// inside.
void TestWindowsFit::cleanup()
{
    m_messages.reset();
    m_program.reset();
}

// Each row gives a main window size and whether the navigation panel stays open. The narrower
// screen is tested with the panel collapsed.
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
    // Clicking ExPanel1Roll is how the row with navigation collapsed gets its narrower panel.
    if (!navigationOpen)
        child<QToolButton>(&main, "ExPanel1Roll")->click();

    // Each window the main window can open as a work window, whoever registered it.
    const QStringList classes = RegisteredWindowClasses();
    QVERIFY(!classes.isEmpty());

    QStringList faults;
    // Child rectangles are mapped into the MDI area's viewport, the part left for work windows
    // once the navigation panel and bars are placed.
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
            // Hidden widgets, widgets that are windows of their own, and scrolled content are not
            // held to the area.
            if (!w->isVisible() || w->isWindow() || scrolledContent(w, window))
                continue;
            const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
            if (!area->rect().contains(r))
                outside << describe(w);
            // A push button's own minimum holds the style's 80 pixels; its caption needs
            // less.
            int needed = 0;
            // A push button needs its caption's width plus 8 pixels. For example, a caption 40
            // pixels wide passes in a 60-pixel button, even if the style's minimum is larger.
            // Other buttons and labels need their minimumSizeHint. Any other widget needs 0, so it
            // is never reported as squeezed.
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
        // For each visible grid, the size hints of its shown sections are summed. Example: hints
        // of 100, 150 and 200 give 450 pixels. In a 500-pixel viewport, a horizontal scroll bar
        // with a maximum above 0 is reported. The message gives the header's current length, not
        // the summed hints.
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
        if (const QStringList dates = cutDates(window); !dates.isEmpty())
            faults << name + QStringLiteral(" cuts its dates: ") + dates.join(u"; ");
    };

    // All classes are opened in turn in the same main window. Each is checked on its current page
    // first, then on pages 1 onward of every tab widget. The current index goes back to 0 before
    // the next tab widget or class.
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

// Both windows are built from the same template and a report data set with one table of one
// column. No rows are added.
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
    // availableGeometry excludes the parts of the screen the system keeps for itself, such as task
    // bars.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList faults;
    for (QDialog *window : {static_cast<QDialog *>(&preview), static_cast<QDialog *>(&designer)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString name = window->objectName();
        // A screenshot is saved only when RIRI_SCREENSHOT_DIR is set and not empty.
        const QString shots = qEnvironmentVariable("RIRI_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
        // frameGeometry includes the window's title bar and border, so the window is held to the
        // screen with its frame.
        if (!area.contains(window->frameGeometry()))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 is larger than the screen %6x%7")
                          .arg(name)
                          .arg(window->frameGeometry().x())
                          .arg(window->frameGeometry().y())
                          .arg(window->frameGeometry().width())
                          .arg(window->frameGeometry().height())
                          .arg(area.width())
                          .arg(area.height());
        // Children are mapped into the window's own coordinates, and each visible one must lie
        // inside its rectangle. Scrolled content is exempt, as in the work window check.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->isVisible() && !w->isWindow() && !scrolledContent(w, window)
                && !window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
                faults << name + QStringLiteral(" cuts off ") + describe(w);
        }
        // Each window is hidden before the next is shown, so only one is on screen at a time.
        window->hide();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestWindowsFit::dialogDatesShowWhole()
{
    // However tight a dialog's layout, its date fields show a whole day.
    TFormmain main;
    main.resize(1024, 768);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.loginTimer()->stop();
    QStringList faults;
    QStringList withDates;
    // ProgramDialogs maps each dialog's name to a function that builds it with a given parent.
    // Every dialog the program lists is tried.
    const QMap<QString, DialogMaker> dialogs = ProgramDialogs();
    for (auto it = dialogs.cbegin(); it != dialogs.cend(); ++it) {
        // The unique_ptr deletes the dialog at the end of each pass, before the next one is built.
        const std::unique_ptr<QWidget> dialog(it.value()(&main));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        ProcessPendingEvents();
        SaveScreenshot(dialog.get(), QStringLiteral("dates-") + it.key());
        // This search is recursive, unlike the direct-child search in cutDates. It records each
        // dialog that has a date field anywhere.
        for (const QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            if (edit->findChild<TDatePickerLink *>() && !withDates.contains(it.key()))
                withDates << it.key();
        }
        if (const QStringList dates = cutDates(dialog.get()); !dates.isEmpty())
            faults << it.key() + QStringLiteral(": ") + dates.join(u"; ");
        dialog->hide();
    }
    // The edit dialogs of the wage windows are among them.
    for (const char *name : {"TFormxgxsgz", "TFormxgjs", "TFormxgxzgz", "TFormxgkq"})
        QVERIFY2(withDates.contains(QLatin1String(name)), name);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestWindowsFit::gridsShowKeysAndFiguresWhole_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("gridName");
    // Read whole wherever they stand; and the columns a clerk checks, without scrolling.
    QTest::addColumn<QStringList>("whole");
    QTest::addColumn<QStringList>("onScreen");
    // Columns of the saved-record grids that must be read whole, and a shorter list that must be
    // on screen without scrolling.
    const QStringList saved{"hh", "djh", "ygbh", "bmmc", "gxbh", "gxdj", "sl", "je2", "rq"};
    const QStringList checked{"hh", "bmmc", "gxdj", "rq"};
    // A page of -1 leaves the window's tabs as they open.
    QTest::newRow("型号/名称工序设置")
        << "TFormsgkgxcx" << -1 << "DBGrid1" << QStringList{"hh", "gxbh", "gxdj"}
        << QStringList{"hh", "gxbh", "gxmc", "gxdj"};
    QTest::newRow("计件工资录入1") << "TFormgzlr2" << 0 << "DBGrid1"
                               << QStringList{"hh", "gxbh", "gxdj", "sl", "je"}
                               << QStringList{"hh", "gxbh", "gxdj", "sl", "je"};
    QTest::newRow("计件工资录入2") << "TFormsglr" << 0 << "DBGrid1"
                               << QStringList{"ygbh", "gxbh", "gxdj", "sl", "je", "hh"}
                               << QStringList{"ygbh", "gxbh", "gxdj", "sl", "je"};
    QTest::newRow("计件工资查询1") << "TFormgzlr2" << 1 << "DBGrid2" << saved << checked;
    QTest::newRow("计件工资查询2") << "TFormsglr" << 1 << "DBGrid2" << saved << checked;
    QTest::newRow("计件工资查询3") << "TFormgzlr3" << 1 << "DBGrid2" << saved << checked;
}

void TestWindowsFit::gridsShowKeysAndFiguresWhole()
{
    QFETCH(QString, className);
    QFETCH(int, page);
    QFETCH(QString, gridName);
    QFETCH(QStringList, whole);
    QFETCH(QStringList, onScreen);

    // The clock is fixed before the main window exists, so every date the window fills in is in
    // March 2024, the month of the inserted records.
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    TFormmain main;
    main.resize(1024, 768);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.loginTimer()->stop();
    // Navigation is collapsed as in the 1024x768 row of workWindowsFit.
    child<QToolButton>(&main, "ExPanel1Roll")->click();
    // Long keys, a price of many decimals and a month of saved records.
    const QString style = QStringLiteral("运动服-2024春季长袖");
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('%1')").arg(style));
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh,ygxm,bmmc,pyzjh) values"
                                     "('20240001','欧阳明月','质检部','oymy')"));
    // Each step is a step number, a name and a price. The first and last prices carry many
    // decimals, so their displayed width is tested.
    const char *const steps[][3] = {{"2024030100001", "前片拼接", "0.233333333333333"},
                                    {"2024030100002", "后片拼接", "1.05"},
                                    {"2024030100003", "上领", "3.71050000000000"}};
    // Each step goes into sgkgx and into jjgzbak for the same style and employee. The saved
    // records all have a quantity of 1200 on one day in March 2024.
    for (const auto &step : steps) {
        TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh) values"
                                         "('%1','%2','%3','件',%4,'')")
                              .arg(style, QString::fromLatin1(step[0]),
                                   QString::fromUtf8(step[1]), QString::fromLatin1(step[2])));
        TestProgram::exec(
            QStringLiteral("insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,dw,gxdj,sl,nf,yf,"
                           "rq,bmmc,czy,djh,bzsm) values('20240001','欧阳明月','oymy','%1','%2',"
                           "'%3','件',%4,1200,2024,3,'2024-03-15 14:30:05','质检部','admin',"
                           "'DH2024031500001','')")
                .arg(style, QString::fromLatin1(step[0]), QString::fromUtf8(step[1]),
                     QString::fromLatin1(step[2])));
    }

    QVERIFY(main.openWorkWindow(className));
    QWidget *window = main.openInstance(className);
    QVERIFY(window);
    ProcessPendingEvents();
    auto *grid = child<TDbGrid>(window, qPrintable(gridName));
    // The tab page is set before the sheet is filled. A page of -1 switches nothing.
    if (page >= 0) {
        auto *tabs = window->findChild<QTabWidget *>();
        QVERIFY(tabs);
        tabs->setCurrentIndex(page);
    }
    // On the entry page, the sheet row with the lowest iid gets the same values the lookups would
    // give it. reopenQuery then makes the grid show them.
    if (page == 0) {
        // The sheet's first row as the lookups fill it.
        TestProgram::exec(
            QStringLiteral("update jjgz_sgk set ygbh='20240001',ygxm='欧阳明月',bmmc='质检部',"
                           "hh='%1',gxbh='2024030100001',gxmc='前片拼接',dw='件',"
                           "gxdj=0.233333333333333,sl=1200 "
                           "where iid=(select min(iid) from jjgz_sgk)")
                .arg(style));
        grid->reopenQuery();
    }
    ProcessPendingEvents();
    SaveScreenshot(&main, QStringLiteral("whole-%1-%2").arg(className).arg(page));

    const QueryModel *model = grid->queryModel();
    const QHeaderView *titles = grid->horizontalHeader();
    // With no rows, the width loop below would check only headers and footers.
    QVERIFY(model->rowCount() > 0);
    // The grid must be scrolled fully left. sectionViewportPosition is then measured from the
    // first column, which the onScreen check at 696 relies on.
    QCOMPARE(grid->horizontalScrollBar()->value(), 0);
    // The option takes the grid's font and palette, so the delegate's sizeHint is the width the
    // cell would actually need.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.widget = grid;
    QStringList faults;
    // Only shown columns named in whole have each cell and footer measured.
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString field = model->columns().at(c).field;
        if (titles->isSectionHidden(c) || !whole.contains(field))
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            // The grid line is drawn inside the cell.
            if (grid->itemDelegateForIndex(index)->sizeHint(option, index).width() + 1
                > titles->sectionSize(c))
                faults << QStringLiteral("%1 \"%2\" cut to %3 pixels")
                              .arg(field, model->displayText(r, c))
                              .arg(titles->sectionSize(c));
        }
        // A footer is reported when its text plus 6 pixels is wider than its section.
        const QString footer = grid->footerText(c);
        if (!footer.isEmpty()
            && grid->fontMetrics().horizontalAdvance(footer) + 6 > titles->sectionSize(c))
            faults << QStringLiteral("footer %1 \"%2\" cut").arg(field, footer);
        // columnOf must give back this column, so only that one column is measured when a field
        // appears more than once. Its right edge must lie within the viewport.
        if (onScreen.contains(field) && model->columnOf(field) == c
            && titles->sectionViewportPosition(c) + titles->sectionSize(c)
                   > grid->viewport()->width())
            faults << field + QStringLiteral(" needs scrolling");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The three prices inserted above sum to 0.233333333333333 + 1.05 + 3.7105 = 4.9938333…, which
    // shows as 4.99383 at five decimals.
    if (className == QLatin1String("TFormsgkgxcx")) {
        // The sum of the prices at the prices' own five decimals.
        QCOMPARE(grid->footerText(model->columnOf(QStringLiteral("gxdj"))),
                 QStringLiteral("4.99383"));
    }
}

// QTEST_MAIN builds the application object that the window tests need and runs every private slot
// in order.
QTEST_MAIN(TestWindowsFit)
#include "tst_windowsfit.moc"
