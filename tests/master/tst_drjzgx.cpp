// riridivu - piece-rate and hourly wage program
// The import of base process steps from an .xls sheet, and its sample sheet.

#include "../testutil.h"

#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <master/drjzgx.h>
#include <master/jzgxcx.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

namespace {

using SheetRow = QVariantList;

// The title row that every test sheet starts with; the import treats the first sheet row as
// titles, so its four cells are number, name, unit and price in that order.
SheetRow titles()
{
    return {QStringLiteral("工序编号"), QStringLiteral("工序名称"), QStringLiteral("单位"),
            QStringLiteral("工序单价")};
}

/// The whole catalogue, one "gxbh|gxmc|dw|gxdj|pyzjh|sfxz|xsdj" line per row in entry order.
QStringList catalogue()
{
    // Rows come back ordered by iid, the insertion order, so an updated step keeps its place and
    // new steps follow the seeded ones.
    QStringList rows;
    QSqlQuery q(dbhouse().database());
    q.exec(QStringLiteral("select gxbh,gxmc,dw,gxdj,pyzjh,sfxz,xsdj from x_jzgxb order by iid"));
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 7; ++c) {
            const QVariant v = q.value(c);
            // Doubles are printed in their shortest form so 0.05 reads "0.05" and 1.0 reads "1";
            // every other value goes through toString, so a null xsdj becomes an empty field, as
            // in "c03|上袖二|件|0.5|sxe|0|".
            cells << (v.typeId() == QMetaType::Double
                          ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                          : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Each slot gets a fresh program, message responder and temporary folder from init, and cleanup
// drops them and clears both hooks.
class TestDrjzgx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importFromTheWindow();
    void headerOnly();
    void failureHalfWayWritesNothing();
    void refusedInsertIsSkipped();
    void unreadableWorkbook_data();
    void unreadableWorkbook();
    void cancelledChoice();
    void formatLink();
    void sampleSheet();

private:
    /// Presses the import button of a fresh dialog with path as the chosen file.
    void runImport(TFormdrjzgx &dialog, const QString &path);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The catalogue right after seeding, for the tests that must prove an import wrote nothing.
    QStringList m_before;
};

void TestDrjzgx::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_dir = std::make_unique<QTemporaryDir>();
    // A01 carries a ticked sfxz and an xsdj of 9.5 so importFromTheWindow can show an update
    // leaves those two columns alone.
    TestProgram::exec(QStringLiteral(
        "insert into x_jzgxb(gxbh,gxmc,dw,gxdj,pyzjh,sfxz,xsdj) values"
        "('A01','旧名','件',1.5,'jm',1,9.5),('B02','包装','箱',0.05,'bz',0,0.05)"));
    m_before = catalogue();
}

void TestDrjzgx::cleanup()
{
    // Hooks capture a test's path, so they are cleared before the temporary folder they point into
    // is removed.
    SetOpenFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_dir.reset();
    m_messages.reset();
    m_program.reset();
}

void TestDrjzgx::runImport(TFormdrjzgx &dialog, const QString &path)
{
    // Any dialog asking for other than .xls files gets an empty name, which the dialog takes as a
    // cancelled choice.
    SetOpenFileNameHookForTest([path](QWidget *, const QString &filter) {
        return filter.contains(QLatin1String("*.xls")) ? path : QString();
    });
    child<QPushButton>(&dialog, "BitBtn1")->click();
}

void TestDrjzgx::importFromTheWindow()
{
    const QString path = m_dir->filePath(QStringLiteral("steps.xls"));
    // Expected counts from these rows: c03 (trimmed, keeping its case), D04, E05 and 1001 are
    // added (4); a01 matches A01 and the second C03 matches the new c03, so 2 updates; the row
    // with no number is skipped (1); the empty row counts nowhere.
    WriteTestSheet(path,
               {titles(),
                {QStringLiteral(" c03 "), QStringLiteral(" 上袖 "), QStringLiteral(" 件 "),
                 QStringLiteral("0.123456")},
                // An existing number in another case updates that step.
                {QStringLiteral("a01"), QStringLiteral("新名"), QStringLiteral("打"), 2.25},
                {},
                {QString(), QStringLiteral("无编号"), QStringLiteral("件"), 1.0},
                {QStringLiteral("D04"), QStringLiteral("钉扣"), QVariant(), QStringLiteral("abc")},
                {QStringLiteral("E05"), QStringLiteral("锁眼"), QStringLiteral("件")},
                {1001.0, QStringLiteral("整烫"), QStringLiteral("件"), 0.2},
                // The same number again: the later row wins.
                {QStringLiteral("C03"), QStringLiteral("上袖二"), QStringLiteral("件"), 0.5}});

    TFormjzgxcx window;
    window.show();
    // Before the import the search list holds just the two seeded steps.
    QCOMPARE(window.grid()->model()->rowCount(), 2);
    bool seen = false;
    // BitBtn8 opens the import dialog modally, so this check runs from inside that dialog's event
    // loop once it is shown.
    QTimer::singleShot(0, [&, expected = ExpectModal()] {
        auto *dialog = qobject_cast<TFormdrjzgx *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QPointer<TFormdrjzgx> guard = dialog;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导入基础工序"));
        runImport(*dialog, path);
        // If the import left the dialog open, rejecting it lets the outer click return so the test
        // fails instead of hanging.
        if (guard && guard->isVisible()) {
            guard->reject();
            QFAIL("the dialog stayed open");
        }
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        auto *pg1 = child<QProgressBar>(dialog, "pg1");
        // Nine is the count of sheet rows including the title row; the bar is back at zero once
        // the import ends.
        QCOMPARE(pg1->maximum(), 9);
        QCOMPARE(pg1->value(), 0);
    });
    child<QPushButton>(&window, "BitBtn8")->click();
    QVERIFY(seen);

    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("导入成功\n新增4条，更新2条，跳过1条")});
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("message"));
    // Initials are rebuilt from the new name, so 新名 gives xm; a non-numeric or missing price
    // stores 0, a missing unit an empty text, and the number 1001.0 is stored as the text 1001.
    const QStringList expected{
        // Updated: name, unit, price and initials; the tick and the copied price stay.
        QStringLiteral("A01|新名|打|2.25|xm|1|9.5"),
        QStringLiteral("B02|包装|箱|0.05|bz|0|0.05"),
        QStringLiteral("c03|上袖二|件|0.5|sxe|0|"),
        QStringLiteral("D04|钉扣||0|dk|0|"),
        QStringLiteral("E05|锁眼|件|0|sy|0|"),
        QStringLiteral("1001|整烫|件|0.2|zt|0|"),
    };
    QCOMPARE(catalogue(), expected);
    // The window's list was opened again with its search.
    QCOMPARE(window.grid()->model()->rowCount(), 6);
}

// A sheet with only the title row is still a successful import: zero counts, the dialog closes and
// the catalogue is unchanged.
void TestDrjzgx::headerOnly()
{
    const QString path = m_dir->filePath(QStringLiteral("empty.xls"));
    WriteTestSheet(path, {titles()});
    TFormdrjzgx dialog(nullptr);
    dialog.show();
    runImport(dialog, path);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("导入成功\n新增0条，更新0条，跳过0条")});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(catalogue(), m_before);
}

// The insert of X1 and the update of B02 come before the refused row, so an unchanged catalogue
// shows the whole import runs as one unit that is undone together.
void TestDrjzgx::failureHalfWayWritesNothing()
{
    // The database refuses the update of the third row.
    TestProgram::exec(QStringLiteral(
        "create trigger refuse_update before update on x_jzgxb when new.gxmc='坏' "
        "begin select raise(abort,'refused'); end"));
    const QString path = m_dir->filePath(QStringLiteral("half.xls"));
    WriteTestSheet(path, {titles(),
                      {QStringLiteral("X1"), QStringLiteral("新步"), QStringLiteral("件"), 1.0},
                      {QStringLiteral("B02"), QStringLiteral("包装二"), QStringLiteral("箱"), 0.1},
                      {QStringLiteral("A01"), QStringLiteral("坏"), QStringLiteral("件"), 1.0},
                      {QStringLiteral("X2"), QStringLiteral("新步二"), QStringLiteral("件"), 1.0}});
    // A shared list opened before the import, to show a failed import leaves it open and still at
    // its two rows.
    SharedQuery &list = dbhouse().query(QStringLiteral("qjzgx"));
    list.setSql(QStringLiteral("select * from x_jzgxb order by gxbh"));
    list.open();
    TFormdrjzgx dialog(nullptr);
    dialog.show();
    runImport(dialog, path);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QVERIFY(m_messages->lastText().contains(QStringLiteral("数据库操作出错（错误码1811）")));
    QCOMPARE(catalogue(), m_before);
    QVERIFY(dialog.isVisible());
    QCOMPARE(child<QProgressBar>(&dialog, "pg1")->value(), 0);
    // The list still reads the rows it showed.
    QVERIFY(list.isOpen());
    QCOMPARE(list.recordCount(), 2);
    // Nothing is left half done: the next import runs.
    TestProgram::exec(QStringLiteral("drop trigger refuse_update"));
    m_messages->clear();
    runImport(dialog, path);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("导入成功\n新增2条，更新2条，跳过0条")});
}

// Unlike a refused update, a refused insert only skips that row; the other rows are still written
// and the import reports success.
void TestDrjzgx::refusedInsertIsSkipped()
{
    TestProgram::exec(QStringLiteral(
        "create trigger refuse_insert before insert on x_jzgxb when new.gxbh='BAD' "
        "begin select raise(abort,'refused'); end"));
    const QString path = m_dir->filePath(QStringLiteral("refused.xls"));
    WriteTestSheet(path, {titles(),
                      {QStringLiteral("BAD"), QStringLiteral("坏"), QStringLiteral("件"), 1.0},
                      {QStringLiteral("X1"), QStringLiteral("新步"), QStringLiteral("件"), 1.0}});
    TFormdrjzgx dialog(nullptr);
    dialog.show();
    runImport(dialog, path);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("导入成功\n新增1条，更新0条，跳过1条")});
    QCOMPARE(catalogue(), m_before + QStringList{QStringLiteral("X1|新步|件|1|xb|0|")});
}

void TestDrjzgx::unreadableWorkbook_data()
{
    QTest::addColumn<QString>("kind");
    // "missing" writes no file, so the chosen path does not exist.
    QTest::newRow("missing") << "missing";
    QTest::newRow("text named .xls") << "text";
    QTest::newRow("another format") << "csv";
    QTest::newRow("truncated") << "truncated";
}

void TestDrjzgx::unreadableWorkbook()
{
    QFETCH(QString, kind);
    QString path = m_dir->filePath(QStringLiteral("bad.xls"));
    if (kind == QLatin1String("text") || kind == QLatin1String("csv")) {
        if (kind == QLatin1String("csv"))
            path = m_dir->filePath(QStringLiteral("steps.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("gxbh,gxmc,dw,gxdj\nX1,step,pc,1\n");
    } else if (kind == QLatin1String("truncated")) {
        QList<SheetRow> rows{titles()};
        for (int i = 0; i < 200; ++i)
            rows.append({QStringLiteral("X%1").arg(i), QStringLiteral("步骤"),
                         QStringLiteral("件"), 0.5});
        WriteTestSheet(path, rows);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Halving the file of two hundred rows cuts the workbook mid-stream.
        QVERIFY(f.resize(f.size() / 2));
    }
    TFormdrjzgx dialog(nullptr);
    dialog.show();
    runImport(dialog, path);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    // Whatever the cause, the single error message must name the file that could not be read.
    QVERIFY2(m_messages->lastText().contains(path), qPrintable(m_messages->lastText()));
    QCOMPARE(catalogue(), m_before);
    QVERIFY(dialog.isVisible());
}

// An empty file name from the choice leaves everything as it was: no message, no change, and the
// dialog stays open.
void TestDrjzgx::cancelledChoice()
{
    SetOpenFileNameHookForTest([](QWidget *, const QString &) { return QString(); });
    TFormdrjzgx dialog(nullptr);
    dialog.show();
    child<QPushButton>(&dialog, "BitBtn1")->click();
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(catalogue(), m_before);
    QVERIFY(dialog.isVisible());
}

void TestDrjzgx::formatLink()
{
    QString kind;
    QString folder;
    // The hook records the kind and path the desktop would have been asked to open, instead of
    // opening anything.
    SetDesktopHookForTest([&](const QString &k, const QString &p) {
        kind = k;
        folder = p;
    });
    TFormdrjzgx dialog(nullptr);
    dialog.show();
    auto *label = child<QLabel>(&dialog, "Label2");
    QCOMPARE(label->text(), QStringLiteral("基础工序记录导入格式"));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(kind, QStringLiteral("folder"));
    // Clicking the link label opens the program's dyexcel folder, where the sample sheet is
    // written.
    QCOMPARE(folder, ProgramPath(QStringLiteral("dyexcel")));
}

void TestDrjzgx::sampleSheet()
{
    // The sample is written to the same dyexcel folder the link opens.
    const QString path = ProgramPath(QStringLiteral("dyexcel/") + BaseStepImportSampleName);
    QString error;
    QVERIFY2(WriteBaseStepImportSample(path, &error), qPrintable(error));
    XlsWorkbook book;
    QVERIFY(book.open(path, &error));
    QCOMPARE(book.cell(0, 0), QStringLiteral("工序编号"));
    // The title in column 3 of row 0 is the price, so cell takes the column first and the row
    // second.
    QCOMPARE(book.cell(3, 0), QStringLiteral("工序单价"));

    // Emptying the table first means every data row of the sample must come back as added, with
    // nothing updated or skipped.
    TestProgram::exec(QStringLiteral("delete from x_jzgxb"));
    BaseStepImportCounts counts;
    QVERIFY(ImportBaseSteps(path, counts, &error));
    // rowCount includes the title row, hence the minus one.
    QCOMPARE(counts.added, book.rowCount() - 1);
    QCOMPARE(counts.updated + counts.skipped, 0);
    // A per-dozen price keeps its six decimals.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_jzgxb "
                                                "where gxdj=0.123456 and gxbh like '0%'"))
                 .toInt(),
             1);
}

// Runs the slots above under a full application object, since the dialogs and windows are real
// widgets.
QTEST_MAIN(TestDrjzgx)
#include "tst_drjzgx.moc"
