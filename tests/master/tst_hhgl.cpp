// riridivu - piece-rate and hourly wage program
// The style list window, its add and rename dialogs, and the style import.

#include "../testutil.h"

#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <master/drhh.h>
#include <master/hhgl.h>
#include <master/xghh.h>
#include <master/xzhh.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

#include <sqlite3.h>

namespace {

// Finds the push button by object name under w and clicks it; a missing button fails the test,
// with the name as the message.
void click(QWidget *w, const char *buttonName)
{
    auto *b = w->findChild<QPushButton *>(QString::fromLatin1(buttonName));
    QVERIFY2(b, buttonName);
    b->click();
}

/// Every row of a one-column query, joined with "|".
QString rows(const QString &sql)
{
    // A failing query aborts the whole test run through qFatal. The first column of each row is
    // joined with '|', so no rows gives an empty string.
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("query failed: %s", qPrintable(sql));
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString());
    return out.join(QLatin1Char('|'));
}

// hh of x_hhb in iid order, the order in which adds and imports append.
QString styleList()
{
    return rows(QStringLiteral("select hh from x_hhb order by iid"));
}

// hh of every step row in sgkgx, in iid order, to check which operations touch the steps.
QString stepStyles()
{
    return rows(QStringLiteral("select hh from sgkgx order by iid"));
}

// iid of the x_hhb row with that hh, read through TestProgram::scalar.
qint64 iidOf(const char *name)
{
    return TestProgram::scalar(QStringLiteral("select iid from x_hhb where hh = '%1'")
                                   .arg(QString::fromUtf8(name)))
        .toLongLong();
}

/// A sheet with the given cells in column A (row 0 first) and a second column that the import
/// must not read; whole numbers are written as number cells.
void writeSheet(const QString &path, const QVariantList &columnA)
{
    QString error;
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, &error);
    QVERIFY2(xls, qPrintable(error));
    for (int row = 0; row < columnA.size(); ++row) {
        const QVariant &v = columnA.at(row);
        // A whole number such as 2024 becomes a number cell, and other text becomes a label. An
        // empty string writes no cell, leaving column A blank on that row.
        if (v.typeId() == QMetaType::Int)
            XlsWriteInteger(*xls, row, 0, v.toInt());
        else if (!v.toString().isEmpty())
            XlsWriteLabel(*xls, row, 0, v.toString());
        // Column B is written on every row, so a row whose A is empty still exists in the sheet.
        XlsWriteLabel(*xls, row, 1, QStringLiteral("备注%1").arg(row));
    }
    QVERIFY2(XlsClose(*xls, &error), qPrintable(error));
}

} // namespace

class TestHhgl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void searchListsMatchingNamesInOrder_data();
    void searchListsMatchingNamesInOrder();
    void addDialog_data();
    void addDialog();
    void deleteAsksAndKeepsSteps_data();
    void deleteAsksAndKeepsSteps();
    void rename_data();
    void rename();
    void exportWritesTheList();
    void import_data();
    void import();
    void importThatFailsWritesNothing_data();
    void importThatFailsWritesNothing();
    void sampleSheetImportsOnceThenSkips();
    void damagedWorkbookIsAMessage_data();
    void damagedWorkbookIsAMessage();
    void importWaitsForAnotherProgramsWrite();
    void formatLabelShowsSampleFolder();

private:
    /// The window, shown (which runs its search), with the list on the row of name.
    TFormhhgl *openWindow(const char *currentName = nullptr);
    // The named shared query the window lists from. The tests read and move it directly to see
    // what the grid shows.
    SharedQuery &qhh() { return dbhouse().query(QStringLiteral("qhh")); }

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormhhgl> m_window;
    // The folder for the sheets and exports; reset last in cleanup, after the window and the
    // program.
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestHhgl::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_files = std::make_unique<QTemporaryDir>();
    // Four listed styles of mixed letter case, steps for A100, B200 and C300, and one saved wage
    // record of A100 that renames must leave alone.
    TestProgram::exec(QStringLiteral(
        "insert into x_hhb(hh) values ('A100'),('B200'),('ab9'),('XAB-1')"));
    // C300 has steps but is not in the list: the two places are kept only loosely in step.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj) values ('A100','01','上领',0.35),"
        "('A100','02','上袖',0.4),('B200','01','上领',0.3),('C300','01','锁眼',0.2)"));
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq) values "
        "('001','张三','A100','01','上领',0.35,10,3.5,2024,3,'2024-03-05')"));
}

void TestHhgl::cleanup()
{
    // Each hook may capture locals of the finished test by reference, so all three are cleared
    // before the next test.
    SetOpenFileNameHookForTest({});
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_window.reset();
    m_messages.reset();
    m_program.reset();
    m_files.reset();
}

// Showing runs the window's search. locate then moves the shared query to the named row, and the
// grid is refreshed so its current row follows. An unknown name aborts the run.
TFormhhgl *TestHhgl::openWindow(const char *currentName)
{
    m_window = std::make_unique<TFormhhgl>();
    m_window->resize(800, 500);
    m_window->show();
    if (currentName) {
        if (!qhh().locate(QStringLiteral("hh"), QString::fromUtf8(currentName)))
            qFatal("no row %s", currentName);
        m_window->grid()->refresh();
    }
    return m_window.get();
}

void TestHhgl::searchListsMatchingNamesInOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("listed");
    // Listed in hh order without regard to case, so ab9 sorts between A100 and B200.
    QTest::newRow("empty lists all in name order") << "" << "A100|ab9|B200|XAB-1";
    // ab matches anywhere in the name and in any case: ab9 and XAB-1.
    QTest::newRow("anywhere, any case") << "ab" << "ab9|XAB-1";
    QTest::newRow("nothing") << "zz" << "";
}

void TestHhgl::searchListsMatchingNamesInOrder()
{
    QFETCH(QString, text);
    QFETCH(QString, listed);
    TFormhhgl *w = openWindow();
    // With the search field empty, the first search lists all four.
    QCOMPARE(qhh().recordCount(), 4); // shown: the search ran once
    w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(text);
    click(w, "BitBtn1");
    QStringList names;
    // Walking the shared query moves its current row; the count is then compared with the grid's
    // rows.
    for (qhh().first(); !qhh().eof(); qhh().next())
        names.append(qhh().asString(QStringLiteral("hh")));
    QCOMPARE(names.join(QLatin1Char('|')), listed);
    QCOMPARE(w->grid()->model()->rowCount(), names.size());
}

void TestHhgl::addDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("listAfter");
    // A new name is appended; blanks around it are trimmed before it is saved.
    QTest::newRow("new name") << "D400" << "" << "A100|B200|ab9|XAB-1|D400";
    QTest::newRow("blanks trimmed") << "  D400 " << "" << "A100|B200|ab9|XAB-1|D400";
    // The old row gives way to a new one, whatever the letter case of either.
    QTest::newRow("existing, other case") << "b200" << "" << "A100|ab9|XAB-1|b200";
    // An empty or blank name is refused with the message, and the list stays as it was.
    QTest::newRow("empty") << "" << "型号/名称不能为空！" << "A100|B200|ab9|XAB-1";
    QTest::newRow("blanks only") << "   " << "型号/名称不能为空！" << "A100|B200|ab9|XAB-1";
}

void TestHhgl::addDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, listAfter);
    TFormhhgl *w = openWindow();
    bool ran = false;
    WhenModal([&](QDialog *d) {
        ran = true;
        QVERIFY(qobject_cast<TFormxzhh *>(d));
        QCOMPARE(d->windowTitle(), QStringLiteral("新增型号/名称"));
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QVERIFY(edit->text().isEmpty());
        edit->setText(typed);
        click(d, "BitBtn1");
        // After a save the field is cleared. After a refusal the typed text stays and the focus
        // returns to the field.
        QVERIFY(d->isVisible()); // stays open for the next name
        if (message.isEmpty()) {
            QVERIFY(edit->text().isEmpty());
        } else {
            QCOMPARE(edit->text(), typed);
            QCOMPARE(d->focusWidget(), edit);
        }
        // BitBtn2 closes the dialog, which ends the modal run that WhenModal is inside.
        click(d, "BitBtn2");
    });
    // BitBtn2 of the window opens the add dialog; the tests below use BitBtn3 to delete, BitBtn5
    // to export, BitBtn6 to import and BitBtn7 to rename.
    click(w, "BitBtn2");
    QVERIFY(ran);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(styleList(), listAfter);
    // The list behind the dialog was reloaded with each save.
    QCOMPARE(qhh().recordCount(), listAfter.count(QLatin1Char('|')) + 1);
    QCOMPARE(w->grid()->model()->rowCount(), qhh().recordCount());
    // Adding, even when b200 replaces B200, leaves the steps alone.
    QCOMPARE(stepStyles(), QStringLiteral("A100|A100|B200|C300"));
}

void TestHhgl::deleteAsksAndKeepsSteps_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("listAfter");
    QTest::newRow("yes") << "" << int(IdYes) << true << "A100|ab9|XAB-1";
    QTest::newRow("no") << "" << int(IdNo) << true << "A100|B200|ab9|XAB-1";
    // The search zz empties the list, so there is no row to delete and no question is asked.
    QTest::newRow("empty list") << "zz" << int(IdYes) << false << "A100|B200|ab9|XAB-1";
}

void TestHhgl::deleteAsksAndKeepsSteps()
{
    QFETCH(QString, search);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, listAfter);
    // The window opens on B200, so a delete removes that row.
    TFormhhgl *w = openWindow("B200");
    if (!search.isEmpty()) {
        w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(search);
        click(w, "BitBtn1");
    }
    m_messages->answer(answer);
    click(w, "BitBtn3");
    QCOMPARE(m_messages->count(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_messages->shown().first().caption, QStringLiteral("询问"));
        QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(m_messages->shown().first().defaultButton, int(IdNo));
    }
    QCOMPARE(styleList(), listAfter);
    // Deleting a style keeps its steps.
    QCOMPARE(stepStyles(), QStringLiteral("A100|A100|B200|C300"));
    // A list emptied by the search stays empty after the delete; otherwise it is reloaded with the
    // remaining styles.
    QCOMPARE(qhh().recordCount(), search.isEmpty() ? listAfter.count(QLatin1Char('|')) + 1 : 0);
}

void TestHhgl::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("listAfter");
    QTest::addColumn<QString>("stepsAfter");
    const QString list = QStringLiteral("A100|B200|ab9|XAB-1");
    const QString steps = QStringLiteral("A100|A100|B200|C300");
    // The refusal text for a name in use, taken from the window so these rows follow its wording.
    const QString taken = TFormhhgl::NameTakenMessage();
    // A rename trims the name and changes hh both in the list and in the steps; a change of letter
    // case alone counts as a change.
    QTest::newRow("new name, trimmed") << " A101 " << "ok" << "" << "A101|B200|ab9|XAB-1"
                                       << "A101|A101|B200|C300";
    QTest::newRow("letter case only") << "a100" << "ok" << "" << "a100|B200|ab9|XAB-1"
                                      << "a100|a100|B200|C300";
    QTest::newRow("unchanged") << "A100" << "ok" << "" << list << steps;
    // A name in use is refused whatever its case, including c300, which only the steps know.
    QTest::newRow("another listed style") << "B200" << "ok" << taken << list << steps;
    QTest::newRow("another listed style, other case") << "b200" << "ok" << taken << list
                                                      << steps;
    QTest::newRow("style known only by its steps") << "c300" << "ok" << taken << list << steps;
    // A blank name, Cancel and the close box each change nothing and show no message.
    QTest::newRow("empty") << "  " << "ok" << "" << list << steps;
    QTest::newRow("cancelled") << "Z9" << "cancel" << "" << list << steps;
    QTest::newRow("close box") << "Z9" << "close" << "" << list << steps;
}

void TestHhgl::rename()
{
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(QString, message);
    QFETCH(QString, listAfter);
    QFETCH(QString, stepsAfter);
    // Read before the rename, so the reload can be checked to return to the same row.
    const qint64 iid = iidOf("A100");
    TFormhhgl *w = openWindow("A100");
    WhenModal([&](QDialog *d) {
        QVERIFY(qobject_cast<TFormxghh *>(d));
        QCOMPARE(d->windowTitle(), QStringLiteral("修改产品名称/型号"));
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QCOMPARE(edit->text(), QStringLiteral("A100"));
        edit->setText(typed);
        if (action == QLatin1String("ok"))
            click(d, "BitBtn1");
        else if (action == QLatin1String("cancel"))
            click(d, "BitBtn2");
        else
            d->close();
    });
    click(w, "BitBtn7");
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(styleList(), listAfter);
    QCOMPARE(rows(QStringLiteral("select hh from sgkgx order by iid")), stepsAfter);
    // Exact letters: the NOCASE column would hide a case-only change from "=".
    const QString firstStyle = stepsAfter.section(QLatin1Char('|'), 0, 0);
    QCOMPARE(rows(QStringLiteral("select hh from sgkgx where hh = '%1' collate binary")
                      .arg(firstStyle)),
             firstStyle + QLatin1Char('|') + firstStyle);
    // Saved wage records keep the old name in every case.
    QCOMPARE(rows(QStringLiteral("select hh from jjgzbak")), QStringLiteral("A100"));
    // The list was reloaded on the same row.
    QVERIFY(qhh().isOpen());
    QCOMPARE(qhh().asInteger(QStringLiteral("iid")), iid);
    // The grid's current row follows the shared query's row.
    QCOMPARE(w->grid()->currentIndex().row(), qhh().row());
}

void TestHhgl::exportWritesTheList()
{
    // The hook answers the save dialog with this path and counts how often it is asked.
    const QString path = m_files->filePath(QStringLiteral("型号.xls"));
    int asked = 0;
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) {
        ++asked;
        return path;
    });
    QStringList opened;
    // Records the paths the program would open on the desktop, so nothing is opened during the
    // test.
    SetDesktopHookForTest([&](const QString &, const QString &p) { opened.append(p); });
    TFormhhgl *w = openWindow();
    click(w, "BitBtn5");
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据导出完毕！")});
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QStringList cells;
    for (int row = 0; row < book.rowCount(); ++row)
        cells.append(book.cell(0, row));
    // The sheet holds a title cell and then the names in the list's order, the same case-blind
    // order as the search.
    QCOMPARE(cells.join(QLatin1Char('|')), QStringLiteral("型号/名称|A100|ab9|B200|XAB-1"));

    // An empty list exports nothing.
    w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("zz"));
    click(w, "BitBtn1");
    click(w, "BitBtn5");
    // With an empty list the save dialog is not asked for again, and no second message appears.
    QCOMPARE(asked, 1);
    QCOMPARE(m_messages->count(), 1);
}

void TestHhgl::import_data()
{
    QTest::addColumn<QVariantList>("columnA");
    QTest::addColumn<QString>("listAfter");
    QTest::addColumn<QString>("message");
    const QString list = QStringLiteral("A100|B200|ab9|XAB-1");
    // Worked through: A1 is added. " A1 " is trimmed and skipped as a repeat. The empty cell is
    // not counted. B2 is added, and b2 is skipped as a repeat in another case. The number cell
    // 2024 is added as text. That makes 3 added and 2 skipped.
    QTest::newRow("names, blanks, empties, repeats")
        << QVariantList{QStringLiteral("型号/名称"), QStringLiteral("A1"), QStringLiteral(" A1 "),
                        QString(), QStringLiteral("B2"), QStringLiteral("b2"), 2024}
        << list + QStringLiteral("|A1|B2|2024")
        << QStringLiteral("导入成功，新增3条，更新0条，跳过2条");
    // a100 and XAB-1 are present in some case and skipped, and the 51-letter name is skipped as
    // too long. The 50-letter one is added: 1 added, 3 skipped.
    QTest::newRow("names in the list, any case, and too long")
        << QVariantList{QStringLiteral("型号/名称"), QStringLiteral("a100"),
                        QStringLiteral("XAB-1"), QString(51, QLatin1Char('L')),
                        QString(50, QLatin1Char('M'))}
        << list + QLatin1Char('|') + QString(50, QLatin1Char('M'))
        << QStringLiteral("导入成功，新增1条，更新0条，跳过3条");
    QTest::newRow("title only") << QVariantList{QStringLiteral("型号/名称")} << list
                                << QStringLiteral("导入成功，新增0条，更新0条，跳过0条");
    // The first row is a title, whatever it holds.
    QTest::newRow("name in the title row") << QVariantList{QStringLiteral("E1")} << list
                                           << QStringLiteral("导入成功，新增0条，更新0条，跳过0条");
}

void TestHhgl::import()
{
    QFETCH(QVariantList, columnA);
    QFETCH(QString, listAfter);
    QFETCH(QString, message);
    const QString path = m_files->filePath(QStringLiteral("导入.xls"));
    // The import dialog's start button asks for the file through the hook, which also records the
    // filter offered.
    writeSheet(path, columnA);
    QString filterShown;
    SetOpenFileNameHookForTest([&](QWidget *, const QString &filter) {
        filterShown = filter;
        return path;
    });
    TFormhhgl *w = openWindow();
    bool ran = false;
    WhenModal([&](QDialog *d) {
        ran = true;
        QVERIFY(qobject_cast<TFormdrhh *>(d));
        QCOMPARE(d->windowTitle(), QStringLiteral("导入货号/名称记录"));
        click(d, "BitBtn1");
        // Closed by the import itself.
        if (d->isVisible()) {
            d->reject();
            QFAIL("the dialog stayed open");
        }
        // The progress bar is reset after the import.
        QCOMPARE(d->findChild<QProgressBar *>(QStringLiteral("pg1"))->value(), 0);
    });
    click(w, "BitBtn6");
    QVERIFY(ran);
    QCOMPARE(filterShown, QStringLiteral("Excel文件 (*.xls);;所有文件 (*.*)"));
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(styleList(), listAfter);
    QCOMPARE(qhh().recordCount(), listAfter.count(QLatin1Char('|')) + 1);
    // The window's shared query and grid were reloaded to match the table.
    QCOMPARE(w->grid()->model()->rowCount(), qhh().recordCount());
}

void TestHhgl::importThatFailsWritesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("cancelled") << "cancel" << "";
    QTest::newRow("not a workbook") << "text" << "不是有效的Excel(.xls)文件";
    QTest::newRow("truncated workbook") << "truncated" << "不是有效的Excel(.xls)文件";
    // A trigger refuses one name halfway through, after earlier names were inserted.
    QTest::newRow("refused half-way") << "refused" << "数据库操作出错（错误码1811）";
}

void TestHhgl::importThatFailsWritesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    const QString path = m_files->filePath(QStringLiteral("bad.xls"));
    // More names than one insert statement takes, so a part was written when it fails.
    QVariantList columnA{QStringLiteral("型号/名称")};
    // 450 names N0 to N449, except that the 301st is BAD, the name the refused case's trigger
    // aborts on.
    for (int i = 0; i < 450; ++i)
        columnA.append(i == 300 ? QStringLiteral("BAD") : QStringLiteral("N%1").arg(i));
    writeSheet(path, columnA);
    if (kind == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Opening WriteOnly truncates the sheet, leaving two lines of plain text.
        f.write("A1\nB2\n");
    } else if (kind == QLatin1String("truncated")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Cutting the file to half its size leaves a workbook whose end is missing.
        QVERIFY(f.resize(f.size() / 2));
    } else if (kind == QLatin1String("refused")) {
        TestProgram::exec(QStringLiteral(
            "create trigger refuse_bad before insert on x_hhb when new.hh = 'BAD' "
            "begin select raise(abort, 'refused by the test'); end"));
    }
    // The cancel case returns an empty name, as a cancelled file dialog does.
    SetOpenFileNameHookForTest([&](QWidget *, const QString &) {
        return kind == QLatin1String("cancel") ? QString() : path;
    });
    const QString before = styleList();
    TFormhhgl *w = openWindow();
    WhenModal([&](QDialog *d) {
        click(d, "BitBtn1");
        // On failure the dialog stays open with the progress bar at 0, so the test closes it
        // itself.
        QVERIFY(d->isVisible());
        QCOMPARE(d->findChild<QProgressBar *>(QStringLiteral("pg1"))->value(), 0);
        d->reject();
    });
    click(w, "BitBtn6");
    // None of the 450 names is left, even in the refused case, where some were inserted before
    // BAD.
    QCOMPARE(styleList(), before);
    if (error.isEmpty()) {
        // A cancelled choice shows nothing. The other cases show one error whose text contains the
        // expected part.
        QCOMPARE(m_messages->count(), 0);
    } else {
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
        QVERIFY2(m_messages->lastText().contains(error), qPrintable(m_messages->lastText()));
    }
    // The failed import leaves no transaction open.
    QVERIFY(!dbhouse().inTransaction());
}

void TestHhgl::sampleSheetImportsOnceThenSkips()
{
    // The sample is written under its own file name in the temporary folder.
    const QString path = m_files->filePath(StyleImportSampleName);
    QString error;
    QVERIFY2(WriteStyleImportSample(path, &error), qPrintable(error));
    XlsWorkbook book;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QCOMPARE(book.cell(0, 0), QStringLiteral("型号/名称"));
    // Every row after the title holds a name, and there must be at least three.
    const int names = book.rowCount() - 1;
    QVERIFY(names >= 3);
    // The expected list is the present one with the sample's names appended in sheet order.
    QStringList expected = styleList().split(QLatin1Char('|'));
    for (int row = 1; row <= names; ++row)
        expected.append(book.cell(0, row));

    StyleImportCounts counts;
    QVERIFY2(ImportStyleNames(path, &counts, &error), qPrintable(error));
    QCOMPARE(counts.added, names);
    QCOMPARE(counts.skipped, 0);
    QCOMPARE(styleList(), expected.join(QLatin1Char('|')));

    // Importing the same file again finds every name present, so all are skipped and the list is
    // unchanged.
    QVERIFY2(ImportStyleNames(path, &counts, &error), qPrintable(error));
    QCOMPARE(counts.added, 0);
    QCOMPARE(counts.skipped, names);
    QCOMPARE(styleList(), expected.join(QLatin1Char('|')));
}

void TestHhgl::damagedWorkbookIsAMessage_data()
{
    // The rows come from a helper shared with other tests; only its file column is read here.
    addDamagedWorkbookRows();
}

void TestHhgl::damagedWorkbookIsAMessage()
{
    QFETCH(QString, file);
    const QString path = file;
    SetOpenFileNameHookForTest([&](QWidget *, const QString &) { return path; });
    const QString before = styleList();
    TFormhhgl *w = openWindow();
    whenModal<QDialog>([&](QDialog *d) {
        click(d, "BitBtn1");
        d->reject();
    });
    // The import must report a damaged file within 30 seconds rather than hang on it.
    QElapsedTimer timer;
    timer.start();
    click(w, "BitBtn6");
    QVERIFY(timer.elapsed() < 30000);
    QCOMPARE(m_messages->count(), 1);
    // The one message must be the damaged-workbook message for this path.
    QVERIFY2(isDamagedWorkbookMessage(m_messages->lastText(), path),
             qPrintable(m_messages->lastText()));
    QCOMPARE(styleList(), before);
    QVERIFY(!dbhouse().inTransaction());
}

// Another copy of the program holds the write lock for half a second: the import, which reads
// the names present before it writes, waits for it and then succeeds.
void TestHhgl::importWaitsForAnotherProgramsWrite()
{
    const QString path = m_files->filePath(QStringLiteral("导入.xls"));
    writeSheet(path, {QStringLiteral("型号/名称"), QStringLiteral("N1"), QStringLiteral("N2")});
    // The running program's database file, opened a second time through SQLite's own API, as
    // another copy of the program would open it.
    const QByteArray database = QFile::encodeName(DatabasePath());
    QSemaphore locked;
    bool committed = false;
    std::thread other([&] {
        sqlite3 *db = nullptr;
        // begin immediate takes the write lock at once, and the insert of OTHER stays uncommitted
        // for half a second.
        if (sqlite3_open_v2(database.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "begin immediate; insert into x_hhb(hh) values('OTHER')",
                            nullptr, nullptr, nullptr)
                == SQLITE_OK) {
            // Released in both branches, so the acquire below returns even when the open or the
            // begin failed.
            locked.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            committed = sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        } else {
            locked.release();
        }
        // Closes the handle in both branches; sqlite3_close accepts a null handle.
        sqlite3_close(db);
    });
    // The import starts only once the other connection holds the lock or has given up.
    locked.acquire();
    StyleImportCounts counts;
    QString error;
    bool imported = false;
    try {
        imported = ImportStyleNames(path, &counts, &error);
    } catch (const DbError &e) {
        // A DbError would otherwise escape the test function; its text is put into the QVERIFY2
        // message instead.
        error = QString::fromStdString(e.what());
    }
    other.join();
    QVERIFY(committed);
    QVERIFY2(imported, qPrintable(error));
    QCOMPARE(counts.added, 2);
    // OTHER comes before N1 and N2, so the import wrote only after the other connection committed.
    QCOMPARE(styleList(), QStringLiteral("A100|B200|ab9|XAB-1|OTHER|N1|N2"));
}

void TestHhgl::formatLabelShowsSampleFolder()
{
    QStringList opened;
    SetDesktopHookForTest([&](const QString &kind, const QString &path) {
        opened.append(kind + QLatin1Char(':') + path);
    });
    TFormdrhh dialog;
    dialog.show();
    // Clicking Label2 asks the desktop to open the program's dyexcel folder, with the kind
    // "folder".
    QTest::mouseClick(dialog.findChild<QLabel *>(QStringLiteral("Label2")), Qt::LeftButton);
    const QString folder = ProgramPath(QStringLiteral("dyexcel"));
    QCOMPARE(opened, QStringList{QStringLiteral("folder:") + folder});
}

QTEST_MAIN(TestHhgl)
#include "tst_hhgl.moc"
