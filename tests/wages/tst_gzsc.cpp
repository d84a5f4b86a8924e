// riridivu - piece-rate and hourly wage program
// The wage-sheet window and the month-clearing dialog, driven as a user drives them.

#include "../testutil.h"
#include "wagefixture.h"

#include <reporting/reportdesigner.h>
#include <reporting/reportpreview.h>
#include <common/brdateform.h>
#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <common/xlsreader.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <wages/gzsc.h>
#include <wages/qkgz.h>

#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Runs the query through TestProgram::scalar and returns its single value as text, so the tests
// can compare stored numbers digit for digit, as in "1.234|51.234".
QString scalarText(const QString &sql)
{
    return TestProgram::scalar(sql).toString();
}

// Counts the rows of a table. The name is put into the SQL as it stands, without quoting, so only
// the fixed table names these tests use belong here.
int count(const char *table)
{
    return TestProgram::scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
        .toInt();
}

} // namespace

// Each slot runs on a fresh TestProgram, message responder, fixture and window built by init, with
// the clock pinned to 2024-03-15 10:30. The row counts, totals and dates the slots expect all
// follow from that fixture and that moment.
class TestGzsc : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnToday();
    void modeButtons();
    void generate_data();
    void generate();
    void badDateChangesNothing_data();
    void badDateChangesNothing();
    void databaseErrorKeepsSheet();
    void datePicker();
    void exportSheet();
    void exportAbandoned_data();
    void exportAbandoned();
    void clearMonth_data();
    void clearMonth();
    void moneyToTheCent();
    void printSheet();
    void printedPeriod_data();
    void printedPeriod();
    void designTemplates();

private:
    // The shared query named "kvrtj" that the window fills when a sheet is generated. The tests
    // read its rows directly to check what the grid was given.
    SharedQuery &sheet() { return dbhouse().query(QStringLiteral("kvrtj")); }
    // Text of one panel of the window's "sb1" status bar. Panels 0 and 2 hold the labels; panel 1
    // holds the record count and panel 3 the total paid.
    QString panel(int index)
    {
        return child<StatusPanels>(m_window.get(), "sb1")->panelText(index);
    }
    void click(const char *name) { child<QPushButton>(m_window.get(), name)->click(); }
    /// "生成工资单" for March 2024 in month mode.
    void generateMarch();
    /// Copies a shipped template into the program folder's report/.
    void installTemplate(const char *file);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormgzsc> m_window;
};

// The clock is set before the window is built, because the window takes its year, month and both
// dates from it when it opens. The setting and the fixture are also in place before the window
// exists.
void TestGzsc::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    m_program->global().s_sfcc = QStringLiteral("是");
    insertFixture();
    m_window = std::make_unique<TFormgzsc>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The hooks that reach into the window are cleared, and the window is destroyed while the message
// responder and the program still exist. The program goes last, after everything that uses it.
void TestGzsc::cleanup()
{
    SetReportDesignerHookForTest({});
    m_window.reset();
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_messages.reset();
    m_program.reset();
}

// QFile::copy does not overwrite, so copying the same file twice into one program folder fails the
// QVERIFY. A failed QVERIFY here only returns from this helper; the calling test goes on, marked
// as failed.
void TestGzsc::installTemplate(const char *file)
{
    const QDir shipped(QStringLiteral(RIRI_SOURCE_DIR "/report"));
    QVERIFY(QDir(m_program->folder()).mkpath(QStringLiteral("report")));
    QVERIFY(QFile::copy(shipped.filePath(QLatin1String(file)),
                        QDir(m_program->folder()).filePath(QStringLiteral("report/")
                                                           + QLatin1String(file))));
}

// Uses month mode, which the window opens in, and the spin boxes for year and month. Generating
// after a click on rb2 would instead use the date range.
void TestGzsc::generateMarch()
{
    child<QSpinBox>(m_window.get(), "SpinEdit1")->setValue(2024);
    child<QSpinBox>(m_window.get(), "SpinEdit2")->setValue(3);
    click("spSkinButton2");
}

// Year 2024, month 3 and both dates of 2024-03-15 all come from the clock fixed in init.
void TestGzsc::opensOnToday()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("工资单生成"));
    QCOMPARE(child<QSpinBox>(m_window.get(), "SpinEdit1")->value(), 2024);
    QCOMPARE(child<QSpinBox>(m_window.get(), "SpinEdit2")->value(), 3);
    QCOMPARE(child<QLineEdit>(m_window.get(), "Edit3")->text(), QStringLiteral("2024-03-15"));
    QCOMPARE(child<QLineEdit>(m_window.get(), "Edit4")->text(), QStringLiteral("2024-03-15"));
    QVERIFY(child<QRadioButton>(m_window.get(), "rb1")->isChecked());
    QVERIFY(!child<QRadioButton>(m_window.get(), "rb2")->isChecked());
    // Both modes' inputs are there until a mode is clicked; the pickers wait for the focus.
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4"})
        QVERIFY2(child(m_window.get(), name)->isVisible(), name);
    QVERIFY(!child(m_window.get(), "BitBtn1")->isVisible());
    QVERIFY(!child(m_window.get(), "BitBtn2")->isVisible());
    // The grid stays empty until a generation.
    QVERIFY(!sheet().isOpen());
    QCOMPARE(m_window->grid()->model()->rowCount(), 0);
    QCOMPARE(panel(0), QStringLiteral("总记录数："));
    QCOMPARE(panel(2), QStringLiteral("总实发金额："));
    // The printouts and their designers are there.
    for (const char *name : {"spSkinButton3", "BitBtn3", "spSkinButton7", "BitBtn4"})
        QVERIFY2(child(m_window.get(), name)->isEnabled(), name);
    QVERIFY(m_messages->texts().isEmpty());
}

// The range inputs include their three labels. Column changes are checked with QTRY because the
// grid may apply them after the click returns.
void TestGzsc::modeButtons()
{
    auto *rb1 = child<QRadioButton>(m_window.get(), "rb1");
    auto *rb2 = child<QRadioButton>(m_window.get(), "rb2");
    const QList<QWidget *> rangeInputs = {
        child(m_window.get(), "Edit2"), child(m_window.get(), "Edit3"),
        child(m_window.get(), "Edit4"), child(m_window.get(), "Label4"),
        child(m_window.get(), "Label5"), child(m_window.get(), "Label6")};
    TDbGrid *grid = m_window->grid();

    QTest::mouseClick(rb2, Qt::LeftButton);
    QVERIFY(rb2->isChecked());
    QVERIFY(!rb1->isChecked());
    for (QWidget *w : rangeInputs)
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    // In range mode the grid hides its first two columns.
    QTRY_VERIFY(grid->isColumnHidden(0) && grid->isColumnHidden(1));

    QTest::mouseClick(rb1, Qt::LeftButton);
    QVERIFY(rb1->isChecked());
    QVERIFY(!rb2->isChecked());
    for (QWidget *w : rangeInputs)
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    // Back in month mode those two columns are shown again at 62 pixels each.
    QTRY_VERIFY(!grid->isColumnHidden(0) && !grid->isColumnHidden(1));
    QCOMPARE(grid->columnWidth(0), 62);
    QCOMPARE(grid->columnWidth(1), 62);
    // A second click on the checked button keeps its mode.
    QTest::mouseClick(rb1, Qt::LeftButton);
    QVERIFY(rb1->isChecked());
    QVERIFY(!rangeInputs.first()->isVisible());
}

// "date range" over all of March finds the same five records and total as month mode. In "date
// range, no dates" both dates are empty, and only the prefix 张 narrows the result to 001 at
// 1400.00. A period with no records still gives a total of "0.00".
void TestGzsc::generate_data()
{
    QTest::addColumn<bool>("byMonth");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("total");

    const QStringList all = {"001", "002", "003", "004", "005"};
    QTest::newRow("month") << true << QString() << QString() << QString() << all
                           << QStringLiteral("4536.73");
    QTest::newRow("month, name prefix") << true << QStringLiteral("李") << QString() << QString()
                                        << QStringList{"002"} << QStringLiteral("925.50");
    QTest::newRow("date range") << false << QString() << QStringLiteral("2024-03-01")
                                << QStringLiteral("2024-03-31") << all
                                << QStringLiteral("4536.73");
    QTest::newRow("date range, no dates")
        << false << QStringLiteral("张") << QString() << QString() << QStringList{"001"}
        << QStringLiteral("1400.00");
    QTest::newRow("nothing in the period") << false << QString() << QStringLiteral("2020-01-01")
                                           << QStringLiteral("2020-12-31") << QStringList()
                                           << QStringLiteral("0.00");
}

// In month mode Edit1 carries the name prefix; in range mode Edit2 does. Both modes use the same
// generate button.
void TestGzsc::generate()
{
    QFETCH(bool, byMonth);
    QFETCH(QString, prefix);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, numbers);
    QFETCH(QString, total);

    if (byMonth) {
        child<QLineEdit>(m_window.get(), "Edit1")->setText(prefix);
        generateMarch();
    } else {
        QTest::mouseClick(child(m_window.get(), "rb2"), Qt::LeftButton);
        child<QLineEdit>(m_window.get(), "Edit2")->setText(prefix);
        child<QLineEdit>(m_window.get(), "Edit3")->setText(from);
        child<QLineEdit>(m_window.get(), "Edit4")->setText(to);
        click("spSkinButton2");
    }

    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(sheet().isOpen());
    // Every row is fetched first, so that fetchedCount covers the whole result and not just the
    // first batch.
    sheet().fetchAll();
    QStringList shown;
    for (int r = 0; r < sheet().fetchedCount(); ++r)
        shown.append(sheet().valueAt(r, QStringLiteral("ygbh")).toString());
    QCOMPARE(shown, numbers);
    QCOMPARE(m_window->grid()->model()->rowCount(), numbers.size());
    QCOMPARE(panel(1), QString::number(numbers.size()));
    QCOMPARE(panel(3), total);
    // The progress bar is back at 0 once generation has finished.
    QCOMPARE(child<QProgressBar>(m_window.get(), "pg1")->value(), 0);
    if (!numbers.isEmpty()) {
        // The grid's first row, as the user reads it.
        QAbstractItemModel *model = m_window->grid()->model();
        // A sheet made by date range shows 0 in the year column, not the year of its dates.
        const int year = byMonth ? 2024 : 0;
        QCOMPARE(model->index(0, 0).data().toString(), QString::number(year));
        QCOMPARE(model->index(0, 2).data().toString(), numbers.first());
    }
}

// "2024-02-30" is not a real date, and "月底" is not a date at all. Each row has one unusable end of
// the range.
void TestGzsc::badDateChangesNothing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("first day") << QStringLiteral("2024-02-30") << QStringLiteral("2024-03-31");
    QTest::newRow("last day") << QStringLiteral("2024-03-01") << QStringLiteral("月底");
}

// March is generated first, so there is a sheet for the failed attempt to leave alone.
void TestGzsc::badDateChangesNothing()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    generateMarch();
    QCOMPARE(panel(1), QStringLiteral("5"));

    QTest::mouseClick(child(m_window.get(), "rb2"), Qt::LeftButton);
    child<QLineEdit>(m_window.get(), "Edit3")->setText(from);
    child<QLineEdit>(m_window.get(), "Edit4")->setText(to);
    click("spSkinButton2");

    // Exactly one message, and it is an error: the bad date is rejected before any generation
    // starts.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    // The month's sheet is still there and still shown.
    QCOMPARE(count("hfsck"), 5);
    QCOMPARE(scalarText(QStringLiteral("select min(nf) from hfsck")), QStringLiteral("2024"));
    QVERIFY(sheet().isOpen());
    QCOMPARE(m_window->grid()->model()->rowCount(), 5);
    QCOMPARE(panel(1), QStringLiteral("5"));
    QCOMPARE(panel(3), QStringLiteral("4536.73"));
}

// The trigger aborts any update of kkje on employee 004's row in hfsck. The second generation,
// with prefix 赵, runs into it and fails partway.
void TestGzsc::databaseErrorKeepsSheet()
{
    generateMarch();
    TestProgram::exec(QStringLiteral(
        "create trigger refuse before update of kkje on hfsck when new.ygbh='004' "
        "begin select raise(abort,'refused'); end"));
    child<QLineEdit>(m_window.get(), "Edit1")->setText(QStringLiteral("赵"));
    click("spSkinButton2");

    // The test expects one error message carrying the database text shown. The first sheet's five
    // rows, its grid, both panels and the progress bar must all be as they were.
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("数据库操作出错（错误码1811）")),
             qPrintable(m_messages->lastText()));
    QCOMPARE(count("hfsck"), 5);
    QVERIFY(sheet().isOpen());
    QCOMPARE(m_window->grid()->model()->rowCount(), 5);
    QCOMPARE(panel(1), QStringLiteral("5"));
    QCOMPARE(panel(3), QStringLiteral("4536.73"));
    QCOMPARE(child<QProgressBar>(m_window.get(), "pg1")->value(), 0);
}

// The window has to be active before focus can move into Edit3. Focus on Edit3 is what makes
// BitBtn1 appear.
void TestGzsc::datePicker()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::mouseClick(child(m_window.get(), "rb2"), Qt::LeftButton);
    auto *edit3 = child<QLineEdit>(m_window.get(), "Edit3");
    auto *edit4 = child<QLineEdit>(m_window.get(), "Edit4");
    auto *bitBtn1 = child<QPushButton>(m_window.get(), "BitBtn1");
    edit3->setFocus();
    QTRY_VERIFY(bitBtn1->isVisible());

    bool seen = false;
    // whenModal handles the TBrDateForm as soon as it opens: it picks 2024-03-01 and accepts.
    // `seen` proves that the dialog really opened.
    whenModal<TBrDateForm>(&seen, [](TBrDateForm *form) {
        form->setSelectedDate(QDate(2024, 3, 1));
        form->accept();
    });
    bitBtn1->click();
    QVERIFY(seen);
    QCOMPARE(edit3->text(), QStringLiteral("2024-03-01"));
    // The offscreen platform has no window manager to hand the keyboard back to the window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // After a date is picked, focus moves to Edit4, so Edit3's picker button hides and Edit4's
    // picker button shows.
    QTRY_VERIFY(edit4->hasFocus());
    QTRY_VERIFY(!bitBtn1->isVisible());
    QTRY_VERIFY(child(m_window.get(), "BitBtn2")->isVisible());
}

void TestGzsc::exportSheet()
{
    generateMarch();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("工资单.xls"));
    int asked = 0;
    // The save dialog is replaced by a hook that counts how often it is asked and answers with a
    // path in the temporary directory. The desktop hook is replaced by one that does nothing.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) {
        ++asked;
        return path;
    });
    SetDesktopHookForTest([](const QString &, const QString &) {});
    click("spSkinButton1");

    QCOMPARE(asked, 1);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据导出完毕！")});
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // Six rows: one header row and one row for each of the five employees. The cell() calls take
    // the column first and the row second.
    QCOMPARE(book.rowCount(), 6);
    // Every column of the grid, the year first.
    QCOMPARE(book.cell(0, 0), QStringLiteral("年份"));
    QCOMPARE(book.cell(11, 0), QStringLiteral("实发金额"));
    QCOMPARE(book.cell(0, 1), QStringLiteral("2024"));
    QCOMPARE(book.cell(2, 1), QStringLiteral("001"));
    QCOMPARE(book.cell(9, 1), QStringLiteral("100"));
    QCOMPARE(book.cell(11, 2), QStringLiteral("925.5"));
    // The grid reads 51.23; the export keeps the sheet's every digit.
    QCOMPARE(book.cell(11, 5), QStringLiteral("51.234"));
    QCOMPARE(book.cell(4, 5), QString());
}

// In the first case the window has never generated a sheet. In the second it has generated one for
// March 2023, which holds no records.
void TestGzsc::exportAbandoned_data()
{
    QTest::addColumn<bool>("generateEmpty");
    QTest::newRow("never generated") << false;
    QTest::newRow("empty sheet") << true;
}

void TestGzsc::exportAbandoned()
{
    QFETCH(bool, generateEmpty);
    if (generateEmpty) {
        child<QSpinBox>(m_window.get(), "SpinEdit1")->setValue(2023);
        click("spSkinButton2");
        QCOMPARE(panel(1), QStringLiteral("0"));
    }
    int asked = 0;
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) {
        ++asked;
        return QString();
    });
    click("spSkinButton1");
    // With nothing to export, the window never asks for a file name and shows no message.
    QCOMPARE(asked, 0);
    QVERIFY(m_messages->texts().isEmpty());
}

// "enter" presses the confirmation's default button, which is No, so it clears nothing.
// refusedTable names a table whose deletes a trigger aborts, even after the user answers Yes.
void TestGzsc::clearMonth_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("refusedTable");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("yes") << int(IdYes) << QString() << true;
    QTest::newRow("no") << int(IdNo) << QString() << false;
    QTest::newRow("enter") << int(MessageResponder::PressEnter) << QString() << false;
    QTest::newRow("a delete fails") << int(IdYes) << QStringLiteral("x_jsgzb") << false;
    QTest::newRow("emptying the sheet fails") << int(IdYes) << QStringLiteral("hfsck") << false;
}

void TestGzsc::clearMonth()
{
    QFETCH(int, answer);
    QFETCH(QString, refusedTable);
    QFETCH(bool, cleared);

    generateMarch();
    if (!refusedTable.isEmpty()) {
        TestProgram::exec(QStringLiteral("create trigger refuse before delete on %1 "
                                         "begin select raise(abort,'refused'); end")
                              .arg(refusedTable));
    }
    // Messages from generation are dropped, so only the clearing's own messages are counted, and
    // the responder is given the answer for the confirmation.
    m_messages->clear();
    m_messages->answer(answer);

    bool seen = false;
    bool stayedOpen = false;
    // Inside the modal dialog, spSkinButton4 starts the clearing and its confirmation. The dialog
    // must still be open afterwards; spSkinButton1 then closes it.
    whenModal<TFormqkgz>(&seen, [&](TFormqkgz *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("清空指定年月工资"));
        // Opens on today's year and month: March 2024, the month to clear.
        QCOMPARE(child<QSpinBox>(dialog, "sp1")->value(), 2024);
        QCOMPARE(child<QSpinBox>(dialog, "sp2")->value(), 3);
        child<QPushButton>(dialog, "spSkinButton4")->click();
        stayedOpen = dialog->isVisible();
        child<QPushButton>(dialog, "spSkinButton1")->click();
    });
    click("spSkinButton5");
    QVERIFY(seen);
    QVERIFY(stayedOpen);
    // When the dialog has closed, no modal widget is left behind.
    QVERIFY(!QApplication::activeModalWidget());

    const QList<MessageResponder::Shown> shown = m_messages->shown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first().text, QStringLiteral("您确定要清空您选定的年月的工资吗？"));
    QCOMPARE(shown.first().caption, QStringLiteral("询问"));
    QCOMPARE(shown.first().defaultButton, int(IdNo));
    if (cleared) {
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().text, QStringLiteral("数据清除成功！"));
    } else if (answer != IdYes) {
        QCOMPARE(shown.size(), 1);
    } else {
        // When Yes meets a refused delete, the second message is an error and not the success
        // notice.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().kind, QStringLiteral("error"));
    }

    // March's records go or stay together; April, deductions, overtime and attendance stay.
    QCOMPARE(count("jjgzbak"), cleared ? 1 : 5);
    QCOMPARE(count("x_jsgzb"), cleared ? 0 : 3);
    QCOMPARE(count("hfsck"), cleared ? 0 : 5);
    QCOMPARE(count("gzkk"), 3);
    QCOMPARE(count("gzjb"), 3);
    QCOMPARE(count("x_kqjlb"), 4);
    // The window shows the sheet as it now stands.
    QVERIFY(sheet().isOpen());
    QCOMPARE(m_window->grid()->model()->rowCount(), cleared ? 0 : 5);
    QCOMPARE(panel(1), cleared ? QStringLiteral("0") : QStringLiteral("5"));
    QCOMPARE(panel(3), cleared ? QStringLiteral("0.00") : QStringLiteral("4536.73"));
}


// The test main and the moc include stand here. The slot bodies below are still members declared
// in the class above.
QTEST_MAIN(TestGzsc)
#include "tst_gzsc.moc"

void TestGzsc::moneyToTheCent()
{
    // The columns read here, from left: 2 is the employee number, 5 is je, and 11 is the amount
    // paid.
    generateMarch();
    TDbGrid *grid = m_window->grid();
    QAbstractItemModel *model = grid->model();
    // 005's one record: 0.1234 × 10, and a bonus of 50. The sheet keeps 1.234 and 51.234;
    // the grid and the total read cents.
    QCOMPARE(model->index(4, 2).data().toString(), QStringLiteral("005"));
    QCOMPARE(model->index(4, 5).data().toString(), QStringLiteral("1.23"));
    QCOMPARE(model->index(4, 11).data().toString(), QStringLiteral("51.23"));
    QCOMPARE(model->index(1, 11).data().toString(), QStringLiteral("925.50"));
    QCOMPARE(panel(3), QStringLiteral("4536.73"));
    QCOMPARE(scalarText("select je||'|'||sfje from hfsck where ygbh='005'"),
             QStringLiteral("1.234|51.234"));

    // A wage of five figures fits every money column at its default width, in its own font.
    TestProgram::exec(QStringLiteral(
        "update hfsck set je=99999.994,jsje=99999.99,jbje=99999.99,qqje=99999.99,"
        "tcgz=99999.99,kkje=99999.99,sfje=-99999.99 where ygbh='001'"));
    bool seen = false;
    // Opening the clearing dialog and closing it without clearing makes the window reload the
    // sheet, so the grid shows the edited values.
    whenModal<TFormqkgz>(&seen, [](TFormqkgz *dialog) {
        child<QPushButton>(dialog, "spSkinButton1")->click();
    });
    click("spSkinButton5");
    QVERIFY(seen);
    for (int column = 5; column <= 11; ++column) {
        const QModelIndex index = model->index(0, column);
        // The check uses endsWith so that the minus sign on the negative amount paid still passes.
        QVERIFY(index.data().toString().endsWith(QStringLiteral("99999.99")));
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.widget = grid;
        // Columns without their own delegate fall back to the grid's default delegate. The width
        // check measures what that delegate would need.
        QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(column);
        if (!delegate)
            delegate = grid->itemDelegate();
        QVERIFY2(delegate->sizeHint(option, index).width() <= grid->columnWidth(column),
                 qPrintable(model->headerData(column, Qt::Horizontal).toString()));
    }
}

void TestGzsc::printSheet()
{
    // Without its template the printout names the missing file and shows nothing.
    generateMarch();
    int previews = 0;
    QStringList found;
    // The preview hook counts how many previews open and looks for 张三 in each one. cleanup does
    // not reset this hook, so the test clears it itself.
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        ++previews;
        if (preview.findNext(QStringLiteral("张三")))
            found << QStringLiteral("张三");
    });
    m_messages->clear();
    click("spSkinButton3");
    QCOMPARE(previews, 0);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("sttzdgz")));

    // With the shipped template the sheet opens in the preview.
    installTemplate("sttzdgz.xml");
    m_messages->clear();
    click("spSkinButton3");
    SetReportPreviewHookForTest({});
    QCOMPARE(previews, 1);
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(found.contains(QStringLiteral("张三")));
}

void TestGzsc::printedPeriod_data()
{
    QTest::addColumn<bool>("byDates");
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<QString>("expected");

    // After generating, the user ticks the other mode and types other dates: the printout
    // still names the period the sheet was made for.
    QTest::newRow("month sheet, range ticked") << false << false << QStringLiteral("2024年3月");
    // The range sheet covers 2024-03-01 to 2024-03-20. Afterwards month mode is ticked and month 5
    // is set, and the printed label must still name the range.
    QTest::newRow("range sheet, month ticked")
        << true << false << QStringLiteral("2024-03-01 至 2024-03-20");
    // A window opened on a sheet it did not make names the month the sheet's rows carry.
    QTest::newRow("month sheet, window reopened") << false << true << QStringLiteral("2024年3月");
}

void TestGzsc::printedPeriod()
{
    QFETCH(bool, byDates);
    QFETCH(bool, reopen);
    QFETCH(QString, expected);

    installTemplate("sttzdgz.xml");
    // Looks up a line edit of the current window by name. It reads m_window on each call, so it
    // still works after the window is replaced.
    auto edit = [this](const char *name) { return child<QLineEdit>(m_window.get(), name); };
    if (byDates) {
        QTest::mouseClick(child<QRadioButton>(m_window.get(), "rb2"), Qt::LeftButton);
        edit("Edit3")->setText(QStringLiteral("2024-03-01"));
        edit("Edit4")->setText(QStringLiteral("2024-03-20"));
        click("spSkinButton2");
        QTest::mouseClick(child<QRadioButton>(m_window.get(), "rb1"), Qt::LeftButton);
        child<QSpinBox>(m_window.get(), "SpinEdit2")->setValue(5);
    } else {
        generateMarch();
        if (reopen) {
            // The new window replaces the one that made the sheet, so it has generated nothing
            // itself.
            m_window = std::make_unique<TFormgzsc>();
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            // The month clearing, left without clearing, shows the sheet the table holds.
            bool seen = false;
            whenModal<TFormqkgz>(&seen, [](TFormqkgz *dialog) {
                child<QPushButton>(dialog, "spSkinButton1")->click();
            });
            click("spSkinButton5");
            QVERIFY(seen);
        }
        // Range mode is ticked and a May date is typed after generating, to show that the printout
        // ignores the window's current inputs.
        QTest::mouseClick(child<QRadioButton>(m_window.get(), "rb2"), Qt::LeftButton);
        edit("Edit3")->setText(QStringLiteral("2024-05-01"));
    }
    QVERIFY(m_messages->texts().isEmpty());

    QStringList labels;
    // Collects every primitive on the first page whose text starts with the period label. The
    // comparison below expects exactly one such label.
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        for (const ReportPrimitive &p : preview.document().pages.value(0)) {
            if (p.text.startsWith(QStringLiteral("工资期间：")))
                labels << p.text;
        }
    });
    click("spSkinButton3");
    SetReportPreviewHookForTest({});
    QCOMPARE(labels, QStringList{QStringLiteral("工资期间：") + expected});
}

void TestGzsc::designTemplates()
{
    // Without the template the designer names the missing file and does not open.
    generateMarch();
    QStringList opened;
    bool sheetShown = false;
    // The designer hook records the file name of each template it opens, and whether the first
    // page shows 张三. The result proves the sheet's template was opened on the sheet's own data.
    SetReportDesignerHookForTest([&](TReportDesigner &designer) {
        opened << QFileInfo(designer.templatePath()).fileName();
        for (const ReportPrimitive &p : designer.document().pages.value(0))
            sheetShown = sheetShown || p.text == QStringLiteral("张三");
    });
    m_messages->clear();
    click("spSkinButton7");
    QVERIFY(opened.isEmpty());
    QVERIFY(m_messages->lastText().contains(QStringLiteral("sttzdgz")));

    // With the shipped templates each button opens its own, the sheet's on the sheet's data.
    for (const char *file : {"sttzdgz.xml", "104.xml"})
        installTemplate(file);
    m_messages->clear();
    click("spSkinButton7");
    // spSkinButton7 opens sttzdgz.xml and BitBtn4 opens 104.xml. The expected order follows the
    // order of the clicks.
    click("BitBtn4");
    QCOMPARE(opened, QStringList({QStringLiteral("sttzdgz.xml"), QStringLiteral("104.xml")}));
    QVERIFY(sheetShown);
    QVERIFY(m_messages->texts().isEmpty());
}
