// riridivu - piece-rate and hourly wage program
// The process-step window: its style and step lists, the step query, the style chooser,
// delete, clear, export, and what it does around the dialogs it opens.

#include "../testutil.h"

#include <master/dchhxx.h>
#include <master/gxgzsgk.h>
#include <master/sgkgxcx.h>

#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <common/xlsreader.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

/// Runs body on the modal dialog once it is shown; `shown` counts the dialogs seen.
void whenModal(int *shown, const std::function<void(QDialog *)> &body)
{
    // The zero-delay timer is queued before the test clicks a button, so it fires inside the event
    // loop that the dialog's exec starts, and activeModalWidget returns that dialog. If no dialog
    // opens, the timer fires later, when the test next processes events.
    QTimer::singleShot(0, [shown, body, expected = ExpectModal()] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // When there is no modal widget, or it is not a QDialog, nothing is counted and body never
        // runs. This is what lets a test assert a count of zero.
        if (!dialog)
            return;
        ++*shown;
        body(dialog);
    });
}

/// The texts of one column of a grid, top to bottom.
QStringList columnTexts(TDbGrid *grid, int column)
{
    QStringList out;
    // Reads the grid's query model one row at a time with displayText. The strings are the grid's
    // formatted values, so prices come back as the grid shows them, not as raw database values.
    for (int r = 0; r < grid->queryModel()->rowCount(); ++r)
        out.append(grid->queryModel()->displayText(r, column));
    return out;
}

void clickRow(TDbGrid *grid, int row)
{
    // The rect of column 0 is invalid for a row that does not exist. QVERIFY then fails the test
    // and leaves only this helper, so the caller goes on running.
    const QRect rect = grid->visualRect(grid->model()->index(row, 0));
    QVERIFY(rect.isValid());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

qint64 count(const char *sql)
{
    // Returns the first value of the query as a number. Tests also use it to fetch a single iid,
    // not only counts.
    return TestProgram::scalar(QString::fromUtf8(sql)).toLongLong();
}

} // namespace

class TestSgkgxcx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnFirstStyle();
    void styleListDrivesSteps();
    void stepQuery_data();
    void stepQuery();
    void chooseStyle_data();
    void chooseStyle();
    void deleteStep();
    void operationsNeedSteps();
    void clearStyle_data();
    void clearStyle();
    void exportSteps();
    void repricingOpensOnCurrentStyle();
    void listsAfterDialogs();
    void editReturnsToClickedRow();
    void renameReloadsSteps();

private:
    /// gxbh of the steps shown, as "hh/gxbh".
    QStringList shownSteps() const;

    // Reset in cleanup in reverse order: window first, then the message responder, then the
    // program. The window is therefore destroyed while the database and the responder still exist.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormsgkgxcx> m_window;
};

void TestSgkgxcx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The styles go in out of order (C300, A100, B200). The A100, B200, C300 order the grid shows
    // in opensOnFirstStyle therefore comes from the window's sorting.
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('C300'),('A100'),('B200')"));
    // A100's steps go in as 02, 01, 03 to show the list sorts by number. E500 has steps but no
    // x_hhb row, and C300 has a row but no steps. The price sums are 0.35+0.5+0.2 = 1.05 for A100
    // and 0.4+0.1 = 0.5 for B200.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh) values"
        "('A100','02','上袖','件',0.5,'sx'),('A100','01','上领','件',0.35,'sl'),"
        "('A100','03','锁眼','件',0.2,'sy'),('B200','01','上领','件',0.4,'sl'),"
        "('B200','12','钉扣','件',0.1,'dk'),('E500','01','包装','件',0.3,'bz')"));
    // Saved piece work for A100 steps 01 and 02. Deleting or clearing steps must leave these two
    // rows in jjgzbak.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,hh,gxbh,gxmc,gxdj,sl,nf,yf) values"
        "('001','A100','01','上领',0.35,10,2024,3),('001','A100','02','上袖',0.5,10,2024,3)"));
    m_window = std::make_unique<TFormsgkgxcx>();
    m_window->resize(1100, 680);
    m_window->show();
    // Each test starts with the window laid out and exposed, so clickRow finds valid cell
    // rectangles.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSgkgxcx::cleanup()
{
    // The save-file and desktop hooks are reset so that one test's replacement does not reach the
    // next test.
    SetSaveFileNameHookForTest(nullptr);
    SetDesktopHookForTest(nullptr);
    // The screenshot is taken before the window is destroyed. It is named after the test function
    // that just ran.
    SaveScreenshot(m_window.get(), QStringLiteral("sgkgxcx-%1")
                                       .arg(QString::fromLatin1(QTest::currentTestFunction())));
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

QStringList TestSgkgxcx::shownSteps() const
{
    // Column 0 is the style and column 1 the step number. Both lists come from the same model, so
    // they have the same length.
    const QStringList hh = columnTexts(m_window->DBGrid1, 0);
    const QStringList gxbh = columnTexts(m_window->DBGrid1, 1);
    QStringList out;
    for (int i = 0; i < hh.size(); ++i)
        out.append(hh.at(i) + QLatin1Char('/') + gxbh.at(i));
    return out;
}

void TestSgkgxcx::opensOnFirstStyle()
{
    // On opening, DBGrid2 sits on its first style, so DBGrid1 lists only A100's steps, ordered by
    // number.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("型号/产品名称工序设置"));
    QCOMPARE(columnTexts(m_window->DBGrid2, 0), (QStringList{"A100", "B200", "C300"}));
    QCOMPARE(shownSteps(), (QStringList{"A100/01", "A100/02", "A100/03"}));
    QCOMPARE(columnTexts(m_window->DBGrid1, 2), (QStringList{"上领", "上袖", "锁眼"}));
    QStringList titles;
    for (const GridColumn &c : m_window->DBGrid1->columns())
        titles.append(c.title);
    QCOMPARE(titles, (QStringList{"型号/名称", "工序编号", "工序名称", "单位", "工序单价",
                                  "拼音助记符"}));
    QCOMPARE(m_window->DBGrid1->footerText(0), QStringLiteral("合计："));
    // The footer of column 4 sums gxdj over the steps shown, with five decimals: 0.35+0.5+0.2 =
    // 1.05, shown as "1.05000".
    QCOMPARE(m_window->DBGrid1->footerText(4), QStringLiteral("1.05000"));
    QCOMPARE(m_window->sb1->panelText(0), QStringLiteral("记录数："));
    // Panel 1 holds the number of step rows shown.
    QCOMPARE(m_window->sb1->panelText(1), QStringLiteral("3"));
}

void TestSgkgxcx::styleListDrivesSteps()
{
    // Row 1 of the sorted style list is B200. Its two steps sum to 0.4+0.1 = 0.5.
    clickRow(m_window->DBGrid2, 1);
    QCOMPARE(shownSteps(), (QStringList{"B200/01", "B200/12"}));
    QCOMPARE(m_window->DBGrid1->footerText(4), QStringLiteral("0.50000"));
    clickRow(m_window->DBGrid2, 2);
    // C300 has no steps, so the grid is empty and the sum is 0.00000.
    QVERIFY(shownSteps().isEmpty());
    QCOMPARE(m_window->DBGrid1->footerText(4), QStringLiteral("0.00000"));

    // "查询型号" finds the text anywhere in the name and shows the first style's steps.
    m_window->ehh->setText(QStringLiteral("2"));
    // BitBtn2 filters the style list by the text in ehh. Of A100, B200 and C300, only B200
    // contains "2".
    m_window->BitBtn2->click();
    QCOMPARE(columnTexts(m_window->DBGrid2, 0), QStringList{"B200"});
    QCOMPARE(shownSteps(), (QStringList{"B200/01", "B200/12"}));
    m_window->ehh->setText(QStringLiteral("none"));
    m_window->BitBtn2->click();
    QVERIFY(columnTexts(m_window->DBGrid2, 0).isEmpty());
    QVERIFY(shownSteps().isEmpty());
    // A click on the empty list changes nothing.
    QTest::mouseClick(m_window->DBGrid2->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(shownSteps().isEmpty());
    // No message box was raised by the click on the empty list.
    QCOMPARE(m_messages->count(), 0);

    // BitBtn3 restores the full style list and A100's steps, even though ehh still holds "none".
    m_window->BitBtn3->click();
    QCOMPARE(columnTexts(m_window->DBGrid2, 0), (QStringList{"A100", "B200", "C300"}));
    QCOMPARE(shownSteps(), (QStringList{"A100/01", "A100/02", "A100/03"}));
}

void TestSgkgxcx::stepQuery_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("expected");
    // E500 appears although it has no x_hhb row, so the step query reads sgkgx itself. The rows
    // are ordered by style, then number.
    QTest::newRow("both empty: every step")
        << "" << "" << QStringList{"A100/01", "A100/02", "A100/03", "B200/01", "B200/12",
                                   "E500/01"};
    // "00" is found in A100, B200 and E500. "1" is found in numbers 01 and 12. This leaves out
    // A100/02 and A100/03.
    QTest::newRow("style anywhere in the name") << "00" << "1"
                                                << QStringList{"A100/01", "B200/01",
                                                               "B200/12", "E500/01"};
    QTest::newRow("name in the middle") << "" << "袖" << QStringList{"A100/02"};
    // "B" keeps only B200, and "2" matches number 12 but not 01.
    QTest::newRow("number in the middle") << "B" << "2" << QStringList{"B200/12"};
    QTest::newRow("nothing") << "X" << "" << QStringList{};
}

void TestSgkgxcx::stepQuery()
{
    QFETCH(QString, style);
    QFETCH(QString, step);
    QFETCH(QStringList, expected);
    m_window->Edit1->setText(style);
    m_window->Edit2->setText(step);
    // spSkinButton1 runs the step query with the style text from Edit1 and the step text from
    // Edit2.
    m_window->spSkinButton1->click();
    QCOMPARE(shownSteps(), expected);
    // The count panel follows the step query, not the style list.
    QCOMPARE(m_window->sb1->panelText(1), QString::number(expected.size()));
    // The style list stays as it was.
    QCOMPARE(columnTexts(m_window->DBGrid2, 0).size(), 3);
}

void TestSgkgxcx::chooseStyle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("focusMoved");
    // "Z" matches no style. No chooser opens, the text stays as typed, and focus still moves on to
    // Edit2.
    QTest::newRow("no match: no chooser") << "Z" << "" << 0 << "Z" << true;
    // A single match (B200) still opens the chooser. Its BitBtn2 takes the row.
    QTest::newRow("one match still asks") << "B" << "choose" << 1 << "B200" << true;
    // "0" matches all three styles. The chooser's own search for "C" leaves only C300, and Enter
    // in its grid picks it.
    QTest::newRow("search in the chooser, Enter")
        << "0" << "search C,enter" << 1 << "C300" << true;
    // Cancel leaves both the typed "0" and the focus where they were.
    QTest::newRow("cancel keeps the text") << "0" << "cancel" << 1 << "0" << false;
}

void TestSgkgxcx::chooseStyle()
{
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(int, dialogs);
    QFETCH(QString, result);
    QFETCH(bool, focusMoved);
    m_window->Edit1->setText(typed);
    // Focus is put on another widget first, so focusMoved shows whether choosing a style moved
    // focus to Edit2.
    m_window->spSkinButton1->setFocus();
    int shown = 0;
    whenModal(&shown, [&](QDialog *d) {
        auto *chooser = qobject_cast<TFormdchhxx *>(d);
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), QStringLiteral("型号/名称查询"));
        QCOMPARE(chooser->focusWidget(), chooser->DBGrid1);
        // The comma-separated actions run in order inside the chooser while it is modal.
        for (const QString &a : action.split(QLatin1Char(','))) {
            if (a.startsWith(QLatin1String("search "))) {
                chooser->Edit1->setText(a.mid(7));
                chooser->BitBtn1->click();
                QCOMPARE(chooser->DBGrid1->queryModel()->rowCount(), 1);
            } else if (a == QLatin1String("enter")) {
                QTest::keyClick(chooser->DBGrid1, Qt::Key_Return);
            } else if (a == QLatin1String("choose")) {
                chooser->BitBtn2->click();
            } else {
                chooser->BitBtn3->click();
            }
        }
    });
    // BitBtn1 opens the chooser. The whenModal body runs inside its exec.
    m_window->BitBtn1->click();
    QCOMPARE(shown, dialogs);
    QCOMPARE(m_window->Edit1->text(), result);
    QCOMPARE(m_window->focusWidget() == m_window->Edit2, focusMoved);
    // In every row of data, including the one where no chooser opens, the chooser's query qdchh is
    // closed again afterwards.
    QVERIFY(!dbhouse().query(QStringLiteral("qdchh")).isOpen());
    QCOMPARE(m_messages->count(), 0);
}

void TestSgkgxcx::deleteStep()
{
    // Row 1 of A100's list is step 02 (上袖). Clicking it sets SelectedRecordId to that row's iid.
    clickRow(m_window->DBGrid1, 1);
    const qint64 iid = count("select iid from sgkgx where hh='A100' and gxbh='02'");
    QCOMPARE(SelectedRecordId, iid);

    m_messages->answer(IdNo);
    m_window->spSkinButton5->click();
    // The question names the step, its default button is No, and with No nothing is deleted.
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除工序名称为：上袖记录吗？"));
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(m_messages->shown().last().caption, QStringLiteral("询问"));
    QCOMPARE(count("select count(*) from sgkgx"), 6);

    // The second click removes the row by its iid. The list is read again: 2 rows, summing to
    // 0.35+0.2 = 0.55.
    m_window->spSkinButton5->click();
    QCOMPARE(count("select count(*) from sgkgx"), 5);
    QCOMPARE(count("select count(*) from sgkgx where iid=" + QByteArray::number(iid)), 0);
    QCOMPARE(shownSteps(), (QStringList{"A100/01", "A100/03"}));
    QCOMPARE(m_window->sb1->panelText(1), QStringLiteral("2"));
    QCOMPARE(m_window->DBGrid1->footerText(4), QStringLiteral("0.55000"));
    // Saved piece work keeps the step it used.
    QCOMPARE(count("select count(*) from jjgzbak where gxbh='02'"), 1);
}

void TestSgkgxcx::operationsNeedSteps()
{
    // Any call for a file name fails the test at once. With no steps shown, export must not ask
    // for a file.
    SetSaveFileNameHookForTest([](QWidget *, const QString &) {
        QTest::qFail("no save dialog expected", __FILE__, __LINE__);
        return QString();
    });
    clickRow(m_window->DBGrid2, 2); // C300: no steps
    int shown = 0;
    for (QPushButton *b : {m_window->spSkinButton4, m_window->spSkinButton5,
                           m_window->spSkinButton6, m_window->spSkinButton7,
                           m_window->spSkinButton10}) {
        // Each button gets its own whenModal, so any dialog it opens is counted and rejected.
        whenModal(&shown, [](QDialog *d) { d->reject(); });
        b->click();
        // When no dialog opened, this lets the pending zero-delay timer fire and find nothing
        // before the next button is clicked.
        QCoreApplication::processEvents();
    }
    QCOMPARE(shown, 0);
    QCOMPARE(m_messages->count(), 0);
    // No step was deleted by any of the buttons.
    QCOMPARE(count("select count(*) from sgkgx"), 6);
}

void TestSgkgxcx::clearStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("stepsLeft");
    QTest::addColumn<QString>("shownCount");
    // The count describes the list shown: A100's three steps until the list changes.
    QTest::newRow("empty style") << "" << int(IdYes) << "型号/名称不以为空！" << 6 << "3";
    QTest::newRow("answered No") << "A100" << int(IdNo) << "你确定要全部删除型号/名称为A100数据吗？"
                                 << 6 << "3";
    // Lower-case "a100" still clears A100's three steps, so the match ignores case. That leaves
    // 6-3 = 3 steps.
    QTest::newRow("cleared") << "a100" << int(IdYes) << "你确定要全部删除型号/名称为a100数据吗？"
                             << 3 << "3";
    // "A1" is only part of A100, so no step is deleted. The list is still read again with every
    // step, and the panel shows "6".
    QTest::newRow("style without steps") << "A1" << int(IdYes)
                                         << "你确定要全部删除型号/名称为A1数据吗？" << 6 << "6";
}

void TestSgkgxcx::clearStyle()
{
    QFETCH(QString, style);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(int, stepsLeft);
    QFETCH(QString, shownCount);
    m_window->Edit1->setText(style);
    m_messages->answer(answer);
    m_window->spSkinButton8->click();
    QCOMPARE(m_messages->texts(), QStringList{message});
    // A question box ("box") defaults to No. Any other kind of message defaults to OK.
    QCOMPARE(m_messages->shown().constFirst().defaultButton,
             m_messages->shown().constFirst().kind == QStringLiteral("box") ? int(IdNo) : int(IdOk));
    QCOMPARE(count("select count(*) from sgkgx"), stepsLeft);
    QCOMPARE(m_window->sb1->panelText(1), shownCount);
    if (style.isEmpty())
        QCOMPARE(m_window->focusWidget(), m_window->Edit1);
    // After a Yes on a non-empty style, the list shows every step of every style, so its length
    // equals the steps left.
    if (answer == IdYes && !style.isEmpty())
        QCOMPARE(shownSteps().size(), stepsLeft); // every step of every style
    // The style list and saved piece work stay.
    QCOMPARE(count("select count(*) from x_hhb where hh='A100'"), 1);
    QCOMPARE(count("select count(*) from jjgzbak"), 2);
}

void TestSgkgxcx::exportSteps()
{
    QTemporaryDir dir;
    QStringList folders;
    SetSaveFileNameHookForTest([&](QWidget *, const QString &filter) {
        // The QVERIFY sits in its own lambda because the hook must return a QString, and QVERIFY's
        // bare return only fits a void function.
        [&] { QVERIFY(filter.startsWith(QStringLiteral("Excel 文档 ("))); }();
        // The name is given without an extension. The file opened below is steps.xls, so the
        // window adds the extension.
        return dir.filePath(QStringLiteral("steps"));
    });
    // The desktop hook records the folder it is asked to open. Export opens the folder of the
    // saved file.
    SetDesktopHookForTest([&](const QString &, const QString &p) { folders.append(p); });
    m_window->spSkinButton6->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("导出成功  ")});
    QCOMPARE(folders, QStringList{dir.path()});
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(dir.filePath(QStringLiteral("steps.xls")), &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // Four rows: the header plus A100's three steps. Six columns, one per grid column.
    QCOMPARE(book.rowCount(), 4);
    QCOMPARE(book.columnCount(), 6);
    // cell takes the column first, then the row. (5,0) is the last header, (2,3) is the third
    // step's name, and (4,2) is step 02's price.
    QCOMPARE(book.cell(0, 0), QStringLiteral("型号/名称"));
    QCOMPARE(book.cell(5, 0), QStringLiteral("拼音助记符"));
    QCOMPARE(book.cell(2, 3), QStringLiteral("锁眼"));
    QCOMPARE(book.cell(4, 2), QStringLiteral("0.5"));
}

void TestSgkgxcx::repricingOpensOnCurrentStyle()
{
    // Choose style B200, then its step row 1 (B200/12). The repricing dialog must be given the
    // style, B200.
    clickRow(m_window->DBGrid2, 1);
    clickRow(m_window->DBGrid1, 1);
    int shown = 0;
    QString style;
    whenModal(&shown, [&](QDialog *d) {
        auto *dialog = qobject_cast<TFormgxgzsgk *>(d);
        QVERIFY(dialog);
        style = dialog->Edit3->text();
        dialog->spSkinButton1->click();
    });
    m_window->spSkinButton7->click();
    QCOMPARE(shown, 1);
    QCOMPARE(style, QStringLiteral("B200"));
    // After it closes, no repricing dialog is left as a child of the window.
    QVERIFY(m_window->findChildren<TFormgxgzsgk *>().isEmpty());
}

void TestSgkgxcx::listsAfterDialogs()
{
    // "新增": the style list is read again once the dialog has closed.
    int shown = 0;
    whenModal(&shown, [](QDialog *d) {
        // The style is inserted while the dialog is open, so D400 only shows if the window reads
        // the list again after the dialog closes.
        TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('D400')"));
        d->reject();
    });
    m_window->spSkinButton3->click();
    QCOMPARE(shown, 1);
    QCOMPARE(columnTexts(m_window->DBGrid2, 0), (QStringList{"A100", "B200", "C300", "D400"}));

    // "批量添加工序": the styles that have steps, also those missing from x_hhb.
    whenModal(&shown, [](QDialog *d) { d->reject(); });
    m_window->spSkinButton12->click();
    QCOMPARE(shown, 2);
    // The list becomes the styles that have steps: A100, B200 and E500. C300 and D400 have none,
    // so they drop out.
    QCOMPARE(columnTexts(m_window->DBGrid2, 0), (QStringList{"A100", "B200", "E500"}));
    // The step grid follows the first style of the new list.
    QCOMPARE(shownSteps(), (QStringList{"A100/01", "A100/02", "A100/03"}));

    // "复制型号工序": the step list is read again with the same query.
    whenModal(&shown, [](QDialog *d) {
        TestProgram::exec(QStringLiteral(
            "insert into sgkgx(hh,gxbh,gxmc,gxdj) values('A100','04','打包',0.1)"));
        d->reject();
    });
    m_window->spSkinButton9->click();
    QCOMPARE(shown, 3);
    QCOMPARE(shownSteps(), (QStringList{"A100/01", "A100/02", "A100/03", "A100/04"}));
    // The new step is included in the sum: 0.35+0.5+0.2+0.1 = 1.15.
    QCOMPARE(m_window->DBGrid1->footerText(4), QStringLiteral("1.15000"));
}

void TestSgkgxcx::editReturnsToClickedRow()
{
    clickRow(m_window->DBGrid1, 2);
    const qint64 iid = count("select iid from sgkgx where hh='A100' and gxbh='03'");
    QCOMPARE(SelectedRecordId, iid);
    // Two Up presses move the shared query qsgkgx to row 0, while SelectedRecordId still holds the
    // clicked row's iid.
    QTest::keyClick(m_window->DBGrid1, Qt::Key_Up);
    QTest::keyClick(m_window->DBGrid1, Qt::Key_Up);
    SharedQuery &q = dbhouse().query(QStringLiteral("qsgkgx"));
    QCOMPARE(q.row(), 0);
    int shown = 0;
    QString edited;
    whenModal(&shown, [&](QDialog *d) {
        if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("Edit3")))
            edited = name->text();
        d->reject();
    });
    m_window->spSkinButton4->click();
    QCOMPARE(shown, 1);
    // The dialog opened on the current row; afterwards the list returns to the row clicked.
    QCOMPARE(edited, QStringLiteral("上领"));
    // After the dialog, both the shared query and the grid are back on the clicked step 03.
    QCOMPARE(q.asInteger(QStringLiteral("iid")), iid);
    QCOMPARE(m_window->DBGrid1->currentIndex().row(), 2);
}

void TestSgkgxcx::renameReloadsSteps()
{
    // N1 is the menu action for renaming a style.
    QVERIFY(m_window->N1);
    QCOMPARE(m_window->N1->text(), QStringLiteral("批量修改型号/名称"));
    int shown = 0;
    // The first time, the dialog is rejected and A100 keeps all three of its steps.
    whenModal(&shown, [](QDialog *d) { d->reject(); });
    m_window->N1->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(count("select count(*) from sgkgx where hh='A100'"), 3);

    whenModal(&shown, [](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("A100"));
        d->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("Z900"));
        // done(6) is the result BitBtn2 gives in renameDialogResults. With it, A100's three steps
        // move to Z900.
        d->done(6);
    });
    m_window->N1->trigger();
    QCOMPARE(shown, 2);
    QCOMPARE(count("select count(*) from sgkgx where hh='Z900'"), 3);
    // The list keeps its query (style A100), which now has no steps.
    QVERIFY(shownSteps().isEmpty());
}

QTEST_MAIN(TestSgkgxcx)
#include "tst_sgkgxcx.moc"
