// riridivu - piece-rate and hourly wage program
// Saving a grid in its five formats, and the interactive save with its extension, overwrite
// and empty-grid rules.

#include "../testutil.h"

#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/gridsave.h>
#include <common/messages.h>
#include <common/xlsreader.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

// Checks that WriteGridFile writes a TDbGrid bound to the shared query qsgkgx as Xls, Text, Csv,
// Html and Rtf, and that SaveGridAs asks for a name, adds the extension, confirms an overwrite,
// writes, reports and opens the folder. init fills sgkgx with three rows, one of them full of
// commas, quotes, markup and backslashes. It builds a grid with a row-number column and a hidden
// unit column and installs hooks that answer the save dialog with m_answer and record the folders
// the desktop is asked to open. cleanup removes the hooks before destroying the members. Bom is
// the UTF-8 byte-order mark that the text formats begin with.
const QByteArray Bom("\xEF\xBB\xBF");

} // namespace

class TestGridSave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fileNames_data();
    void fileNames();
    void xlsReadsBack();
    void separatedText_data();
    void separatedText();
    void htmlDeclaresUtf8();
    void rtfEscapesNonAscii();
    void saveAs_data();
    void saveAs();
    void overwriteAsksFirst_data();
    void overwriteAsksFirst();
    void emptyGridExportsNothing();
    void unwritableFileShowsError();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void killedExportIsClearedByTheNext_data();
    void killedExportIsClearedByTheNext();
    void dialogFilterChoosesFormat();

private:
    void openSteps(const QString &where = QString());
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // cleanup resets these in reverse order of creation: grid, then directory and responder, and
    // the program last.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDbGrid> m_grid;
    // The name the save hook returns; an empty or blank one writes nothing.
    QString m_answer;
    // Counts calls to the save hook, so a test can tell whether the empty-grid check came before
    // the dialog.
    int m_dialogs = 0;
    // The filter string the dialog was given, with its entries separated by ;;.
    QString m_filter;
    // Only desktop calls of kind folder are recorded here.
    QStringList m_folders;
};

void TestGridSave::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_answer.clear();
    m_dialogs = 0;
    m_folders.clear();
    // All rows belong to A100. The second name mixes separator, quote, markup, brace and backslash
    // characters, so each format's escaping is exercised. The third row has an empty unit and a
    // six-decimal price.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh) values"
        "('A100','01','上领','件',0.35,'sl'),"
        "('A100','02','a,b \"q\" <x>&{y}\\z','打',1.25,'ab'),"
        "('A100','03','锁眼','',0.123456,'sy')"));
    m_grid = std::make_unique<TDbGrid>();
    // The first column has no field and shows row numbers. It is left out of exports, like the
    // hidden dw column, so the files hold three columns.
    m_grid->setOptions(GridOption::RowNumbers);
    m_grid->addColumn(QString(), QStringLiteral("序号"), 40);
    m_grid->addColumn(QStringLiteral("hh"), QStringLiteral("型号/名称"), 100);
    m_grid->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 160);
    m_grid->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 60).visible = false;
    m_grid->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 80);
    // The grid reads the same SharedQuery that openSteps reopens, so refresh shows its new SQL.
    m_grid->setQuery(&dbhouse().query(QStringLiteral("qsgkgx")));
    openSteps();
    SetSaveFileNameHookForTest([this](QWidget *, const QString &filter) {
        ++m_dialogs;
        m_filter = filter;
        return m_answer;
    });
    SetDesktopHookForTest([this](const QString &kind, const QString &p) {
        if (kind == QLatin1String("folder"))
            m_folders.append(p);
    });
}

void TestGridSave::cleanup()
{
    // The hooks capture this, so they are cleared before the members are destroyed.
    SetSaveFileNameHookForTest(nullptr);
    SetDesktopHookForTest(nullptr);
    m_grid.reset();
    m_dir.reset();
    m_messages.reset();
    m_program.reset();
}

// Reopens the shared query with an optional where clause, ordered by iid so the row order is
// fixed, and refreshes the grid. An empty where gives all three rows.
void TestGridSave::openSteps(const QString &where)
{
    SharedQuery &q = dbhouse().query(QStringLiteral("qsgkgx"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from sgkgx ") + where + QStringLiteral(" order by iid"));
    q.open();
    m_grid->refresh();
}

void TestGridSave::fileNames_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    const int xls = int(GridFileFormat::Xls);
    QTest::newRow("xls added") << xls << "/t/a" << "/t/a.xls";
    QTest::newRow("XLS kept") << xls << "/t/a.XLS" << "/t/a.XLS";
    QTest::newRow("Xls kept") << xls << "/t/a.Xls" << "/t/a.Xls";
    // The extension check compares the whole suffix, ignoring case. a.XLS is kept, axls has no dot
    // and gets .xls, and a.txt becomes a.txt.xls.
    QTest::newRow("other extension kept, xls added") << xls << "/t/a.txt" << "/t/a.txt.xls";
    QTest::newRow("xls without a dot") << xls << "/t/axls" << "/t/axls.xls";
    QTest::newRow("txt") << int(GridFileFormat::Text) << "/t/a" << "/t/a.txt";
    QTest::newRow("csv") << int(GridFileFormat::Csv) << "/t/a.CSV" << "/t/a.CSV";
    QTest::newRow("htm") << int(GridFileFormat::Html) << "/t/a" << "/t/a.htm";
    // Html accepts both .htm and .html and adds .htm when neither is given; likewise .doc is not
    // taken as Rtf, so .rtf is appended.
    QTest::newRow("html kept") << int(GridFileFormat::Html) << "/t/a.html" << "/t/a.html";
    QTest::newRow("rtf") << int(GridFileFormat::Rtf) << "/t/a.doc" << "/t/a.doc.rtf";
}

void TestGridSave::fileNames()
{
    QFETCH(int, format);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(WithGridFileExtension(typed, GridFileFormat(format)), saved);
}

void TestGridSave::xlsReadsBack()
{
    const QString file = path(QStringLiteral("steps.xls"));
    QString error;
    QVERIFY2(WriteGridFile(file, GridFileFormat::Xls, dbhouse().query(QStringLiteral("qsgkgx")),
                           m_grid->columns(), &error),
             qPrintable(error));
    XlsWorkbook book;
    QVERIFY2(book.open(file, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // A header row plus three data rows makes four.
    QCOMPARE(book.rowCount(), 4);
    // The drawn number column and the hidden unit are left out: three columns.
    QCOMPARE(book.columnCount(), 3);
    // cell takes the column first and then the row, so cell(2, 3) is the price in the last data
    // row.
    QCOMPARE(book.cell(0, 0), QStringLiteral("型号/名称"));
    QCOMPARE(book.cell(1, 0), QStringLiteral("工序名称"));
    QCOMPARE(book.cell(2, 0), QStringLiteral("工序单价"));
    QCOMPARE(book.cell(0, 1), QStringLiteral("A100"));
    QCOMPARE(book.cell(1, 1), QStringLiteral("上领"));
    // Prices come back as their shortest decimal text, 0.35 and 0.123456, not padded to a fixed
    // number of places.
    QCOMPARE(book.cell(2, 1), QStringLiteral("0.35"));
    QCOMPARE(book.cell(2, 3), QStringLiteral("0.123456"));
}

void TestGridSave::separatedText_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("text: tabs") << int(GridFileFormat::Text)
                                << QStringList{"型号/名称\t工序名称\t工序单价",
                                               "A100\t上领\t0.35",
                                               "A100\ta,b \"q\" <x>&{y}\\z\t1.25",
                                               "A100\t锁眼\t0.123456"};
    // Only the field holding a comma and quotes is quoted, with its inner quotes doubled; the
    // other fields stay bare.
    QTest::newRow("csv: commas, quoted where needed")
        << int(GridFileFormat::Csv)
        << QStringList{"型号/名称,工序名称,工序单价", "A100,上领,0.35",
                       "A100,\"a,b \"\"q\"\" <x>&{y}\\z\",1.25", "A100,锁眼,0.123456"};
}

void TestGridSave::separatedText()
{
    QFETCH(int, format);
    QFETCH(QStringList, lines);
    const QString file = path(QStringLiteral("steps.out"));
    QVERIFY(WriteGridFile(file, GridFileFormat(format), dbhouse().query(QStringLiteral("qsgkgx")),
                          m_grid->columns()));
    const QByteArray bytes = FileBytes(file);
    QVERIFY(bytes.startsWith(Bom));
    // After the BOM, every line ends in CR LF, the last one included.
    QCOMPARE(QString::fromUtf8(bytes.mid(Bom.size())), lines.join(QStringLiteral("\r\n"))
                                                            + QStringLiteral("\r\n"));
}

void TestGridSave::htmlDeclaresUtf8()
{
    const QString file = path(QStringLiteral("steps.htm"));
    QVERIFY(WriteGridFile(file, GridFileFormat::Html, dbhouse().query(QStringLiteral("qsgkgx")),
                          m_grid->columns()));
    const QString html = QString::fromUtf8(FileBytes(file));
    QVERIFY(html.contains(QStringLiteral("charset=utf-8")));
    QVERIFY(html.contains(QStringLiteral("<th>型号/名称</th><th>工序名称</th><th>工序单价</th>")));
    QVERIFY(html.contains(QStringLiteral("<td>上领</td><td align=\"right\">0.35</td>")));
    // Quote, less-than, greater-than and ampersand become entities; braces and the backslash pass
    // through.
    QVERIFY(html.contains(QStringLiteral("a,b &quot;q&quot; &lt;x&gt;&amp;{y}\\z")));
    // The hidden unit column leaves no header behind.
    QVERIFY(!html.contains(QStringLiteral("单位")));
    // One header row and three data rows.
    QCOMPARE(html.count(QStringLiteral("<tr>")), 4);
}

void TestGridSave::rtfEscapesNonAscii()
{
    const QString file = path(QStringLiteral("steps.rtf"));
    QVERIFY(WriteGridFile(file, GridFileFormat::Rtf, dbhouse().query(QStringLiteral("qsgkgx")),
                          m_grid->columns()));
    const QByteArray rtf = FileBytes(file);
    // Plain ASCII throughout: every other character is a \uN? escape.
    for (const char c : rtf)
        QVERIFY(uchar(c) < 0x80);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    // 上 U+4E0A, 领 U+9886 (above 0x7FFF: a negative 16-bit number).
    QVERIFY(rtf.contains("\\u19978?\\u-26490?"));
    // Braces and the backslash get a backslash before them; quotes, commas and angle brackets stay
    // as they are.
    QVERIFY(rtf.contains("a,b \"q\" <x>&\\{y\\}\\\\z"));
    QCOMPARE(rtf.count("\\row"), 4);
    QCOMPARE(rtf.count("\\trowd"), 4);
    // Three exported cells in each of four rows, each cell ending in CR LF, make 12.
    QCOMPARE(rtf.count("\\cell\r\n"), 12);
}

void TestGridSave::saveAs_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("starts");
    // With no known extension the default Xls is used and .xls is added; an upper-case .XLS is
    // kept as typed. The expected start bytes are compared as given.
    QTest::newRow("no extension: xls") << "steps" << "steps.xls" << QByteArray("\x09\x00", 2);
    QTest::newRow("upper-case XLS kept") << "steps.XLS" << "steps.XLS"
                                         << QByteArray("\x09\x00", 2);
    // A .csv or .rtf name selects that format, and the extension is kept.
    QTest::newRow("csv by its name") << "steps.csv" << "steps.csv" << Bom + "型号/名称,";
    QTest::newRow("rtf by its name") << "steps.rtf" << "steps.rtf" << QByteArray("{\\rtf1");
}

void TestGridSave::saveAs()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, starts);
    m_answer = path(typed);
    SaveGridAs(m_grid.get());
    QCOMPARE(m_dialogs, 1);
    // Five filters, one per format.
    QCOMPARE(m_filter.split(QStringLiteral(";;")).size(), 5);
    QVERIFY(FileBytes(path(saved)).startsWith(starts));
    // Exactly one file is in the folder, so no temporary is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{saved});
    // The text is compared exactly, trailing spaces included.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("导出成功  ")});
    QCOMPARE(m_messages->shown().at(0).caption, QStringLiteral("提示"));
    // After a success, the folder holding the file is opened once.
    QCOMPARE(m_folders, QStringList{m_dir->path()});
}

void TestGridSave::overwriteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("OK replaces") << int(IdOk) << true;
    QTest::newRow("Cancel keeps") << int(IdCancel) << false;
}

void TestGridSave::overwriteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString file = path(QStringLiteral("old.txt"));
    QVERIFY(WriteFileBytes(file, "old"));
    m_answer = path(QStringLiteral("old.txt"));
    m_messages->answer(answer);
    SaveGridAs(m_grid.get());
    // The question comes before anything is written, and its default is Cancel, so Enter keeps the
    // old file.
    QCOMPARE(m_messages->shown().at(0).text, QStringLiteral("文件名已存在，是否覆盖   "));
    QCOMPARE(m_messages->shown().at(0).defaultButton, int(IdCancel));
    QCOMPARE(FileBytes(file) == "old", !replaced);
    QCOMPARE(m_folders.size(), replaced ? 1 : 0);
    // Replacing shows the question and then the success message; cancelling shows only the
    // question.
    QCOMPARE(m_messages->count(), replaced ? 2 : 1);
}

void TestGridSave::emptyGridExportsNothing()
{
    openSteps(QStringLiteral("where hh='none'"));
    m_answer = path(QStringLiteral("x.xls"));
    SaveGridAs(m_grid.get());
    // An empty result is caught before the dialog, so the hook is never called.
    QCOMPARE(m_dialogs, 0);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("没有可导出的数据")});
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_folders.isEmpty());

    // A cancelled dialog, or a name of spaces, writes nothing and says nothing.
    openSteps();
    m_messages->clear();
    // A null name and a blank name each open the dialog once, but neither writes a file or shows a
    // message.
    for (const QString &answer : {QString(), QStringLiteral("   ")}) {
        m_answer = answer;
        SaveGridAs(m_grid.get());
    }
    QCOMPARE(m_dialogs, 2);
    QCOMPARE(m_messages->count(), 0);
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_folders.isEmpty());
}

void TestGridSave::unwritableFileShowsError()
{
    // A parent folder that does not exist makes the write fail: one message, captioned 错误, and no
    // folder opened.
    m_answer = path(QStringLiteral("missing/folder/steps.csv"));
    SaveGridAs(m_grid.get());
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().at(0).caption, QStringLiteral("错误"));
    QVERIFY(m_folders.isEmpty());
}

void TestGridSave::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Excel") << "steps.xls";
    QTest::newRow("comma-separated") << "steps.csv";
    QTest::newRow("RTF") << "steps.rtf";
}

// The disk fills up while the file is written: the clerk reads why in Chinese, and the file
// saved before stays as it was, with nothing beside it.
void TestGridSave::fullDiskKeepsTheEarlierFile()
{
    QFETCH(QString, name);
    QVERIFY(WriteFileBytes(path(name), "the earlier file"));
    m_answer = path(name);
    m_messages->answer(IdOk);
    {
        // The limit is scoped: it covers only the export, and ends at the closing brace before the
        // files are read back.
        const FileSizeLimit limit(100);
        SaveGridAs(m_grid.get());
    }
    // The first message is the overwrite question, answered OK, and the second is the error.
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->shown().at(1).caption, QStringLiteral("错误"));
    QCOMPARE(m_messages->shown().at(1).text,
             QStringLiteral("无法写入文件：%1\n磁盘空间不足").arg(path(name)));
    QCOMPARE(FileBytes(path(name)), QByteArray("the earlier file"));
    // Hidden files are listed too, so a leftover temporary would show up here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QVERIFY(m_folders.isEmpty());
}

void TestGridSave::killedExportIsClearedByTheNext_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("earlier");
    QTest::newRow("worksheet") << "xls" << "工资表.xls" << QStringList{"工资表.xls"};
    // Three earlier page images share the base name of the export, as the clerk's own files that
    // must survive.
    QTest::newRow("page images") << "bmp" << "工资单.bmp"
                                 << QStringList{"工资单_01.bmp", "工资单_02.bmp", "工资单_20.bmp"};
}

// An export killed half-way leaves its temporaries beside the clerk's files; the next export
// into that folder removes them (they have lain there a minute), and never the clerk's files
// of those names, nor the temporaries of an export that is still running.
void TestGridSave::killedExportIsClearedByTheNext()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, earlier);
    for (const QString &f : std::as_const(earlier))
        QVERIFY(WriteFileBytes(path(f), "earlier " + f.toUtf8()));
    const auto temporaries = [&] {
        return QDir(m_dir->path()).entryList({QStringLiteral("*.part")}, QDir::Files);
    };
    const auto exportSteps = [&](const QString &file) {
        m_messages->clear();
        m_answer = path(file);
        SaveGridAs(m_grid.get());
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("导出成功  ")});
    };

    KilledExport killed(kind, path(name));
    // writing() must hold before the temporaries are counted; error() gives the reason when it
    // does not.
    QVERIFY2(killed.writing(), qPrintable(killed.error()));
    const QStringList left = temporaries();
    // The images of the pages written so far wait, closed, for the others.
    QCOMPARE(left.size(), kind == QLatin1String("bmp") ? 3 : 1);
    for (const QString &t : left)
        QVERIFY(AgeFile(path(t)));
    exportSteps(QStringLiteral("running.csv"));
    // An export into the same folder while the first one runs leaves its temporaries untouched.
    QCOMPARE(temporaries(), left);

    // Once that export is killed, the next one removes every .part file.
    killed.kill();
    exportSteps(QStringLiteral("later.csv"));
    QCOMPARE(temporaries(), QStringList());
    for (const QString &f : std::as_const(earlier))
        QCOMPARE(FileBytes(path(f)), "earlier " + f.toUtf8());
    // Only the clerk's files and the two new exports remain; both lists are sorted, so listing
    // order does not matter.
    QStringList files = earlier + QStringList{"running.csv", "later.csv"};
    files.sort();
    QStringList found = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    found.sort();
    QCOMPARE(found, files);
}

void TestGridSave::dialogFilterChoosesFormat()
{
    // The real dialog: the filter picked decides the format and the extension added.
    SetSaveFileNameHookForTest(nullptr);
    const QString typed = path(QStringLiteral("chosen"));
    bool seen = false;
    // The timer fires inside the modal dialog's event loop, finds the dialog as the active modal
    // widget, picks a filter and a name, and accepts.
    QTimer::singleShot(0, [&, expected = ExpectModal()] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QCOMPARE(dialog->nameFilters().size(), 5);
        // The third filter, index 2, gives Csv, as the .csv check below confirms.
        dialog->selectNameFilter(dialog->nameFilters().at(2));
        dialog->selectFile(typed);
        static_cast<QDialog *>(dialog)->accept();
    });
    SaveGridAs(m_grid.get());
    QVERIFY(seen);
    // The chosen filter's extension is appended to the name typed without one.
    QVERIFY(FileBytes(typed + QStringLiteral(".csv")).startsWith(Bom + "型号/名称,"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("导出成功  ")});
}

QTEST_MAIN(TestGridSave)
#include "tst_gridsave.moc"
