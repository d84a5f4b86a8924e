// riridivu - piece-rate and hourly wage program
// The BIFF2 writer and the grid export, read back with FreeXL.

#include "../testutil.h"

#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/gridexport.h>
#include <common/messages.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <freexl.h>

#include <memory>

namespace {

// Builds one grid column; columns are visible unless the caller says otherwise, as the hidden 单价
// column of sampleColumns does.
GridColumn column(const char *field, const char *title, bool visible = true)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.visible = visible;
    return c;
}

// Column 0 is the drawn row-number column; column 5 is hidden.
QList<GridColumn> sampleColumns()
{
    // The fields name columns of table xt, and the list order fixes each sheet column: 名称 lands in
    // column 1 and 编号 in column 8 whether or not the row-number column is skipped, so the cells
    // test expects nine columns from both samples.
    return {column("", "序号"),   column("mc", "名称"),   column("nf", "年份"),
            column("sl", "数量"), column("je", "金额"),   column("jj", "单价", false),
            column("rq", "日期"), column("sfxz", "选择"), column("iid", "编号")};
}

// 150 characters make 300 bytes, past the 255 bytes a label keeps; the cut has to fall between
// characters, so this text alone keeps 127 characters (254 bytes), and after a leading "a" it
// keeps 1 + 254 = 255 bytes.
const QString Han150 = QString(150, QChar(0x6C49)); // 汉, two bytes in GBK

void createSampleTable()
{
    // The cells test expects each declared type to come back as its own kind of cell: smallint as
    // whole numbers, integer and real as numbers, datetime_text and yesno_integer as text.
    TestProgram::exec("create table xt (iid integer primary key autoincrement, "
                      "mc varchar(255), nf smallint, sl integer, je real, jj currency_real, "
                      "rq datetime_text, sfxz yesno_integer)");
}

void fillSample()
{
    // Rows get iid 1 to 6 in insert order, and with the title in row 0 each lands in sheet row
    // iid. Row 2 holds "a" plus 150 characters, row 3 is null in every column but iid, row 4 holds
    // values at the 16-bit edges and characters outside GBK, and rows 5 and 6 hold the other two
    // over-long texts.
    createSampleTable();
    TestProgram::exec("insert into xt(mc, nf, sl, je, jj, rq, sfxz) values "
                      "('张三', 2024, 70000, 12.5, 3.25, '2024-03-05', 1)");
    TestProgram::exec(QStringLiteral("insert into xt(mc, nf, sl, je, jj, rq, sfxz) values "
                                     "('a%1', 0, -5, -0.125, 0, '2024-03-05 08:30:00', 0)")
                          .arg(Han150));
    TestProgram::exec("insert into xt(mc) values (null)");
    TestProgram::exec("insert into xt(mc, nf, sl, je, rq) values "
                      "('x😀ก€y', 65535, 65536, 1e20, '2024-12-31')");
    TestProgram::exec(QStringLiteral("insert into xt(mc, nf, sl, je) values ('%1', 7, 7, 7)")
                          .arg(Han150));
    TestProgram::exec(QStringLiteral("insert into xt(mc, nf, sl, je) values ('%1', 8, 8, 8)")
                          .arg(QString(300, QLatin1Char('b'))));
}

// Rows 1 to n of xt, mc "r<i>".
void fillRows(int n)
{
    createSampleTable();
    // The recursive query counts i from 1 to n in one statement; nf is i % 100, so row 65535 has
    // nf 35, which rowLimit reads back.
    TestProgram::exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 "
                                     "from n where i < %1) "
                                     "insert into xt(mc, nf) select 'r' || i, i % 100 from n")
                          .arg(n));
}

void openQuery(SharedQuery &q, const QString &sql)
{
    q.setSql(sql);
    q.open();
}

/// One cell as FreeXL reads it: its type and its value as text, whole number or double.
struct Cell
{
    // These defaults are what Sheet::at returns for a cell that was never stored, so the empty
    // rows of cells_data compare against FREEXL_CELL_NULL and an invalid QVariant.
    int type = FREEXL_CELL_NULL;
    QVariant value;
};

/// A worksheet read back with FreeXL; empty (no rows) when FreeXL refuses the file.
struct Sheet
{
    unsigned rows = 0;
    unsigned short columns = 0;
    // Empty when the file declares code page 936; otherwise it names the code page found, and the
    // cells test requires it empty.
    QString codepageError;
    // Keyed by (row, column); null cells are not stored, so at() falls back to a default Cell for
    // them.
    QHash<QPair<unsigned, unsigned short>, Cell> cells;

    Cell at(unsigned row, unsigned short col) const { return cells.value({row, col}); }

    static Sheet read(const QString &path)
    {
        Sheet s;
        const void *handle = nullptr;
        // A file FreeXL cannot open gives a Sheet with no rows and no cells, and the callers then
        // fail on the row count.
        if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
            return s;
        unsigned int codepage = 0;
        freexl_get_info(handle, FREEXL_BIFF_CODEPAGE, &codepage);
        if (codepage != FREEXL_BIFF_CP936)
            s.codepageError = QStringLiteral("code page %1").arg(codepage);
        // Only the first worksheet is read; each cell inside the dimensions FreeXL reports is
        // asked for in turn, and a cell FreeXL fails on is skipped.
        if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK
            && freexl_worksheet_dimensions(handle, &s.rows, &s.columns) == FREEXL_OK) {
            for (unsigned r = 0; r < s.rows; ++r) {
                for (unsigned short c = 0; c < s.columns; ++c) {
                    FreeXL_CellValue v;
                    if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                        continue;
                    Cell cell;
                    cell.type = v.type;
                    // Whole numbers and doubles keep their numeric kind so tests can tell an
                    // integer cell from a number cell; every other non-null kind is taken as UTF-8
                    // text.
                    if (v.type == FREEXL_CELL_INT)
                        cell.value = v.value.int_value;
                    else if (v.type == FREEXL_CELL_DOUBLE)
                        cell.value = v.value.double_value;
                    else if (v.type != FREEXL_CELL_NULL)
                        cell.value = QString::fromUtf8(v.value.text_value);
                    if (v.type != FREEXL_CELL_NULL)
                        s.cells.insert({r, c}, cell);
                }
            }
        }
        // Reached on every path after a successful open.
        freexl_close(handle);
        return s;
    }
};

/// One record of a written file.
struct Record
{
    // The 16-bit record id as stored in the file; body excludes the four-byte header.
    quint16 id = 0;
    QByteArray body;
};

// GCC's -Warray-bounds, in a build with AddressSanitizer only, takes the two-byte reads below
// for reads of the one byte that an empty QByteArray points at: it does not see that the
// loop's bound keeps every read inside the data. A false alarm, silenced here alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
// Splits a file into its records; false when a length runs past the end.
bool splitRecords(const QByteArray &data, QList<Record> *records)
{
    // Each record is a two-byte id, a two-byte length and that many body bytes, all little-endian;
    // the loop stops when fewer than four bytes remain.
    qsizetype pos = 0;
    while (pos + 4 <= data.size()) {
        Record r;
        r.id = qFromLittleEndian<quint16>(data.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(data.constData() + pos + 2);
        // A length that would run past the data makes the whole split fail rather than cut a body
        // short.
        if (pos + 4 + len > data.size())
            return false;
        r.body = data.mid(pos + 4, len);
        records->append(r);
        pos += 4 + len;
    }
    // True only when the last record ends exactly at the end: one to three stray bytes after it,
    // too few for a header, make this false.
    return pos == data.size();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

QByteArray le16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

QByteArray cellHead(quint16 row, quint16 col)
{
    // Row and column as 16-bit values, then three zero bytes, the head of each cell record checked
    // below; 7 bytes in all, so a number's double begins at offset 7.
    return le16(row) + le16(col) + QByteArray(3, '\0');
}

} // namespace

Q_DECLARE_METATYPE(Cell)

class TstXlsExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordLayout();
    void textToGbk_data();
    void textToGbk();
    void cells_data();
    void cells();
    void exportFlow_data();
    void exportFlow();
    void rowLimit_data();
    void rowLimit();
    void failureKeepsExistingFile();
    void libreOfficeConverts();

private:
    // Holds all.xls and skip.xls for the whole run; initTestCase writes them once and the cells
    // and LibreOffice tests only read them.
    QTemporaryDir m_samples;
    QString samplePath(bool skipFirst) const
    {
        return m_samples.filePath(skipFirst ? QStringLiteral("skip.xls")
                                            : QStringLiteral("all.xls"));
    }

    // Made anew in init and dropped in cleanup, which is why each test creates table xt itself;
    // m_messages is renewed alongside and collects the message texts.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    // Filters passed to the save dialog, one entry per dialog shown.
    QStringList m_dialogs;
    // Paths the desktop hook was asked to open as folders.
    QStringList m_folders;
    // What the save dialog answers; left empty it acts as a cancel, as the cancelled row of
    // exportFlow relies on.
    QString m_answer;
};

void TstXlsExport::initTestCase()
{
    // Both sample sheets are written once from a program of their own; the tests read them.
    QVERIFY(m_samples.isValid());
    // Local to initTestCase and separate from the per-test m_program; one query is opened once and
    // written twice.
    TestProgram program;
    fillSample();
    SharedQuery q(&program.house(), QStringLiteral("sample"));
    openQuery(q, QStringLiteral("select * from xt order by iid"));
    // skipFirst false keeps the row-number column with its 序号 title; true leaves column 0 empty
    // throughout.
    for (const bool skipFirst : {false, true}) {
        QString error;
        QVERIFY2(WriteGridXls(samplePath(skipFirst), q, sampleColumns(), skipFirst, &error),
                 qPrintable(error));
    }
}

void TstXlsExport::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_dialogs.clear();
    m_folders.clear();
    m_answer.clear();
    // Replaces the save dialog: records the filter it was given and answers with m_answer.
    SetSaveFileNameHookForTest([this](QWidget *, const QString &filter) {
        m_dialogs.append(filter);
        return m_answer;
    });
    // Only requests of kind folder are kept, which exportFlow checks after a file is written.
    SetDesktopHookForTest([this](const QString &kind, const QString &path) {
        if (kind == QLatin1String("folder"))
            m_folders.append(path);
    });
}

void TstXlsExport::cleanup()
{
    // Both hooks capture this, so they are cleared before the test object moves on.
    SetSaveFileNameHookForTest(nullptr);
    SetDesktopHookForTest(nullptr);
    m_messages.reset();
    m_program.reset();
}

void TstXlsExport::recordLayout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.xls"));
    {
        // The block ends the XlsFile's life before the file is read back.
        const std::unique_ptr<XlsFile> xls = XlsCreate(path);
        QVERIFY(xls);
        XlsWriteFormat(*xls, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
        XlsWriteLabel(*xls, 0, 1, QStringLiteral("汉a"));
        XlsWriteInteger(*xls, 2, 3, 0x1234);
        XlsWriteInteger(*xls, 2, 4, 70000);
        XlsWriteNumber(*xls, 258, 5, 1.5);
        // Column MaxColumn + 1 lies outside the sheet; the record count below leaves no room for
        // it.
        XlsWriteLabel(*xls, 0, XlsFile::MaxColumn + 1, QStringLiteral("outside"));
        QVERIFY(XlsClose(*xls));
    }
    QList<Record> records;
    QVERIFY(splitRecords(FileBytes(path), &records));
    // Three header records (start, code page, format count), the 21 built-in formats and the added
    // one, four cells (the outside label is dropped) and the end record: 30 in all.
    QCOMPARE(records.size(), 3 + 21 + 1 + 4 + 1);

    QCOMPARE(records[0].id, quint16(0x0009));
    QCOMPARE(records[0].body, le16(5) + le16(0x0010));
    QCOMPARE(records[1].id, quint16(0x0042));
    // Code page 936 is the one Sheet::read checks for as FREEXL_BIFF_CP936.
    QCOMPARE(records[1].body, le16(936));
    QCOMPARE(records[2].id, quint16(0x001F));
    QCOMPARE(records[2].body, le16(21));
    // Records 3 to 24 are the 22 format records, each body a length byte followed by exactly that
    // many bytes of format text.
    for (int i = 3; i < 3 + 22; ++i) {
        QCOMPARE(records[i].id, quint16(0x001E));
        QCOMPARE(records[i].body.size(), 1 + int(uchar(records[i].body.at(0))));
    }
    QCOMPARE(records[3].body.mid(1), QByteArray("General"));
    QCOMPARE(records[8].body.mid(1), QByteArray("/\"$/\"#,##0_);//(/\"$/\"#,##0//)"));
    QCOMPARE(records[23].body.mid(1), QByteArray("m/d/yy// h:mm"));
    // The format added by XlsWriteFormat comes last, after the built-in ones.
    QCOMPARE(records[24].body.mid(1), QByteArray("yyyy-mm-dd hh:mm:ss"));

    QCOMPARE(records[25].id, quint16(0x0004));
    // A label is the cell head, a length byte of 3 because "汉a" takes two GBK bytes plus one, then
    // those bytes.
    QCOMPARE(records[25].body, cellHead(0, 1) + char(3) + QByteArray("\xBA\xBA" "a"));
    QCOMPARE(records[26].id, quint16(0x0002));
    // 0x1234 fits the 16-bit value of an integer record (id 2), written in two bytes.
    QCOMPARE(records[26].body, cellHead(2, 3) + le16(0x1234));
    // A whole number the 16-bit cell cannot hold keeps its value as a number.
    QCOMPARE(records[27].id, quint16(0x0003));
    // 15 bytes are the 7-byte cell head plus an 8-byte double.
    QCOMPARE(records[27].body.size(), 15);
    QCOMPARE(qFromLittleEndian<double>(records[27].body.constData() + 7), 70000.0);
    QCOMPARE(records[28].id, quint16(0x0003));
    // Row 258 does not fit a byte; the head carries it as a 16-bit value.
    QCOMPARE(records[28].body.left(7), cellHead(258, 5));
    QCOMPARE(qFromLittleEndian<double>(records[28].body.constData() + 7), 1.5);
    // Nothing follows the end record, and the cell outside the sheet was never written.
    QCOMPARE(records.last().id, quint16(0x000A));
    QVERIFY(records.last().body.isEmpty());
}

void TstXlsExport::textToGbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray han = "\xBA\xBA";
    QTest::newRow("ascii") << QStringLiteral("abc 12") << QByteArray("abc 12");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("chinese") << QStringLiteral("张三") << QByteArray("\xD5\xC5\xC8\xFD");
    // Each character without a GBK code becomes one "?", the emoji too though it is two UTF-16
    // units; € and é have codes and are converted.
    QTest::newRow("outside gbk") << QStringLiteral("x😀ก€é") << QByteArray("x??\x80\xA8\xA6");
    QTest::newRow("ascii cut") << QString(300, QLatin1Char('b')) << QByteArray(255, 'b');
    // 1 + 127 × 2 = 255 bytes, the full limit.
    QTest::newRow("cut after a whole character") << QStringLiteral("a") + Han150
                                                 << QByteArray("a") + han.repeated(127);
    // 127 × 2 = 254 bytes: a 128th character would need bytes 255 and 256, so the cut falls one
    // byte short of the limit.
    QTest::newRow("cut before a split character") << Han150 << han.repeated(127);
}

void TstXlsExport::textToGbk()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    // toAnsi belongs to an XlsFile, so a file is created only to reach it.
    const std::unique_ptr<XlsFile> xls = XlsCreate(dir.filePath(QStringLiteral("t.xls")));
    QVERIFY(xls);
    QCOMPARE(xls->toAnsi(text), expected);
}

void TstXlsExport::cells_data()
{
    QTest::addColumn<bool>("skipFirst");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");

    // The helpers default to the skip sample; only text and empty rows can choose the all sample.
    const auto text = [](const char *name, int row, int col, const QString &value,
                         bool skipFirst = true) {
        QTest::newRow(name) << skipFirst << row << col << int(FREEXL_CELL_TEXT)
                            << QVariant(value);
    };
    const auto whole = [](const char *name, int row, int col, int value) {
        QTest::newRow(name) << true << row << col << int(FREEXL_CELL_INT) << QVariant(value);
    };
    const auto number = [](const char *name, int row, int col, double value) {
        QTest::newRow(name) << true << row << col << int(FREEXL_CELL_DOUBLE) << QVariant(value);
    };
    const auto empty = [](const char *name, int row, int col, bool skipFirst = true) {
        QTest::newRow(name) << skipFirst << row << col << int(FREEXL_CELL_NULL) << QVariant();
    };

    // In the skip sample column 0 stays empty in title and data rows alike, while the other
    // columns keep their places.
    empty("skip: no title over the row numbers", 0, 0);
    empty("skip: no row numbers", 1, 0);
    text("all: row-number title", 0, 0, QStringLiteral("序号"), false);
    empty("all: the row-number column has no field", 1, 0, false);
    text("all: first field keeps its column", 1, 1, QStringLiteral("张三"), false);
    text("title", 0, 1, QStringLiteral("名称"));
    text("last title", 0, 8, QStringLiteral("编号"));
    // The hidden jj column leaves column 5 empty in both samples; its value 3.25 in row 1 never
    // appears.
    empty("hidden column title", 0, 5);
    empty("hidden column cell", 1, 5);
    empty("hidden column cell, all", 2, 5, false);

    text("chinese text", 1, 1, QStringLiteral("张三"));
    // Row 2's "a" plus 150 characters is cut to 255 bytes; row 5's 150 characters stop at 254
    // bytes and row 6's 300 ASCII bytes at 255.
    text("300-byte text cut on a character", 2, 1, QStringLiteral("a") + Han150.left(127));
    text("text of even characters cut", 5, 1, Han150.left(127));
    text("ascii text cut", 6, 1, QString(255, QLatin1Char('b')));
    // Row 4's emoji and Thai character each read back as one "?"; € survives the GBK round trip.
    text("characters outside gbk", 4, 1, QStringLiteral("x??€y"));
    // smallint values, 65535 included, read back as whole-number cells, while the integer column
    // below gives number cells even for 70000, -5 and 65536.
    whole("smallint", 1, 2, 2024);
    whole("smallint zero", 2, 2, 0);
    whole("smallint 65535", 4, 2, 65535);
    number("integer above 65535", 1, 3, 70000);
    number("negative integer", 2, 3, -5);
    number("integer 65536", 4, 3, 65536);
    number("real", 1, 4, 12.5);
    number("negative real", 2, 4, -0.125);
    number("large real", 4, 4, 1e20);
    text("date", 1, 6, QStringLiteral("2024-03-05"));
    // The time reads back as 8:30:00 without the leading zero of the stored 08:30:00.
    text("date and time", 2, 6, QStringLiteral("2024-03-05 8:30:00"));
    text("yes/no true", 1, 7, QStringLiteral("True"));
    text("yes/no false", 2, 7, QStringLiteral("False"));
    // The autoincrement iid is written as text, not as a number.
    text("auto number as text", 4, 8, QStringLiteral("4"));
    // Row 3 is null in these columns, yet each reads back as a zero of its column's kind.
    whole("null smallint", 3, 2, 0);
    whole("null integer", 3, 3, 0);
    number("null real", 3, 4, 0);
}

void TstXlsExport::cells()
{
    QFETCH(bool, skipFirst);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, type);
    QFETCH(QVariant, value);

    // Both samples must be in code page 936 and span the title plus six rows over nine columns
    // before any single cell is checked.
    const Sheet sheet = Sheet::read(samplePath(skipFirst));
    QCOMPARE(sheet.codepageError, QString());
    QCOMPARE(sheet.rows, 7u);
    QCOMPARE(sheet.columns, (unsigned short)9);
    const Cell cell = sheet.at(unsigned(row), (unsigned short)col);
    QCOMPARE(cell.type, type);
    QCOMPARE(cell.value, value);
}

void TstXlsExport::exportFlow_data()
{
    QTest::addColumn<QString>("sql");    // "" leaves the query closed
    QTest::addColumn<QString>("answer"); // the dialog's answer; <dir> is a fresh folder
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written"); // the file expected, "" for none

    const QString all = QStringLiteral("select * from xt order by iid");
    const QString out = QStringLiteral("<dir>/out.xls");
    // A closed query and one with no rows end before any dialog, message or file.
    QTest::newRow("closed query") << QString() << out << false << QString() << QString();
    QTest::newRow("empty query") << QStringLiteral("select * from xt where iid < 0") << out
                                 << false << QString() << QString();
    // An empty answer from the dialog writes nothing and says nothing.
    QTest::newRow("cancelled") << all << QString() << true << QString() << QString();
    QTest::newRow("written") << all << out << true << QStringLiteral("数据导出完毕！") << out;
    // The answer lacks the suffix; the file written is out.xls.
    QTest::newRow("suffix added") << all << QStringLiteral("<dir>/out") << true
                                  << QStringLiteral("数据导出完毕！") << out;
    // plain.txt is a file, so no out.xls can be made under it; the failure message goes on with
    // its cause, which is why only its start is compared.
    QTest::newRow("folder is a file") << all << QStringLiteral("<dir>/plain.txt/out.xls")
                                      << true << QStringLiteral("数据导出失败：") << QString();
}

void TstXlsExport::exportFlow()
{
    QFETCH(QString, sql);
    QFETCH(QString, answer);
    QFETCH(bool, dialog);
    QFETCH(QString, message);
    QFETCH(QString, written);

    QTemporaryDir dir;
    // plain.txt is the file the last data row tries to use as a folder, and is left out of the
    // file list below.
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("plain.txt")), "x"));
    const auto place = [&dir](QString s) {
        return s.replace(QLatin1String("<dir>"), dir.path());
    };
    m_answer = place(answer);
    fillRows(3);
    SharedQuery q(&m_program->house(), QStringLiteral("flow"));
    if (!sql.isEmpty()) {
        // The cursor is moved to the third row so the check after the export shows the position is
        // restored; a closed or empty query is left where it is.
        openQuery(q, sql);
        if (!q.isEmpty())
            QVERIFY(q.seek(2));
    }
    const int row = q.row();

    ExportGridToXls(nullptr, q, sampleColumns());

    // The save dialog is shown at most once, with the .xls filter.
    QCOMPARE(m_dialogs, dialog ? QStringList{QStringLiteral("Excel文件 (*.xls)")}
                               : QStringList());
    if (message.isEmpty()) {
        QCOMPARE(m_messages->texts(), QStringList());
    } else {
        QCOMPARE(m_messages->count(), 1);
        // Only the start is compared, as the failure text goes on after the fixed words.
        QVERIFY2(m_messages->lastText().startsWith(message), qPrintable(m_messages->lastText()));
    }
    QCOMPARE(q.row(), row);
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.removeOne(QStringLiteral("plain.txt"));
    if (written.isEmpty()) {
        QCOMPARE(files, QStringList());
        QCOMPARE(m_folders, QStringList());
        return;
    }
    QCOMPARE(files, QStringList{QFileInfo(place(written)).fileName()});
    // After a write, the folder holding the file is opened once.
    QCOMPARE(m_folders, QStringList{dir.path()});
    const Sheet sheet = Sheet::read(place(written));
    // Title plus three rows means every record was written though the cursor sat on the third, and
    // r3 sits in sheet row 3.
    QCOMPARE(sheet.rows, 4u);
    QCOMPARE(sheet.at(3, 1).value, QVariant(QStringLiteral("r3")));
}

void TstXlsExport::rowLimit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("fits");

    // 65535 rows plus the title fill sheet rows 0 to 65535, the most a 16-bit row index reaches;
    // one more row would need row 65536.
    QTest::newRow("65535 rows fit") << 65535 << true;
    QTest::newRow("65536 rows do not") << 65536 << false;
}

void TstXlsExport::rowLimit()
{
    QFETCH(int, rows);
    QFETCH(bool, fits);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    // The old bytes show whether the file was replaced.
    QVERIFY(WriteFileBytes(path, "old"));
    m_answer = path;
    fillRows(rows);
    SharedQuery q(&m_program->house(), QStringLiteral("big"));
    openQuery(q, QStringLiteral("select * from xt order by iid"));

    ExportGridToXlsAll(nullptr, q, sampleColumns());

    if (!fits) {
        // Too many rows are refused before the save dialog, and the existing file stays as it was.
        QCOMPARE(m_messages->texts(),
                 QStringList{QStringLiteral("数据超过65535行，无法导出到Excel文件！")});
        QCOMPARE(m_dialogs.size(), 0);
        QCOMPARE(FileBytes(path), QByteArray("old"));
        QString error;
        // WriteGridXls refuses the same query on its own and also leaves the file untouched.
        QVERIFY(!WriteGridXls(path, q, sampleColumns(), false, &error));
        QCOMPARE(FileBytes(path), QByteArray("old"));
        return;
    }
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据导出完毕！")});
    const Sheet sheet = Sheet::read(path);
    QCOMPARE(sheet.rows, 65536u);
    QCOMPARE(sheet.at(0, 1).value, QVariant(QStringLiteral("名称")));
    QCOMPARE(sheet.at(65535, 1).value, QVariant(QStringLiteral("r65535")));
    // nf of row 65535 is 65535 % 100 = 35, a smallint read back as a whole number.
    QCOMPARE(sheet.at(65535, 2).value, QVariant(35));
}

void TstXlsExport::failureKeepsExistingFile()
{
    // The database fails in the middle of the walk, after the first rows were written; the
    // count that comes before the walk does not compute the failing column.
    fillRows(600);
    SharedQuery q(&m_program->house(), QStringLiteral("failing"));
    // abs of the smallest 64-bit integer overflows in SQLite and raises an error, so reading row
    // 400 fails while the export is under way.
    openQuery(q, QStringLiteral("select iid, case when iid = 400 "
                                "then abs(-9223372036854775807 - 1) else mc end as mc "
                                "from xt"));
    QCOMPARE(q.recordCount(), 600);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.xls"));
    QVERIFY(WriteFileBytes(path, "old"));
    m_answer = path;

    ExportGridToXls(nullptr, q, sampleColumns());

    QCOMPARE(m_messages->count(), 1);
    QVERIFY2(m_messages->lastText().startsWith(QStringLiteral("数据导出失败：")),
             qPrintable(m_messages->lastText()));
    // The old file keeps its bytes, no second file is left beside it, and no folder is opened.
    QCOMPARE(FileBytes(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xls")});
    QCOMPARE(m_folders, QStringList());
}

void TstXlsExport::libreOfficeConverts()
{
    // Either executable name is accepted; the test is skipped when neither is found.
    QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");

    QTemporaryDir out;
    QProcess p;
    // Converts the all sample to CSV in a temporary folder, where it is named all.csv after the
    // sample.
    p.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                     QStringLiteral("--outdir"), out.path(), samplePath(false)});
    // Waits up to two minutes for the conversion to end.
    QVERIFY(p.waitForFinished(120000));
    const QString csv = QString::fromUtf8(FileBytes(out.filePath(QStringLiteral("all.csv"))));
    // The header row comes first; the hidden 单价 column leaves an empty field between 金额 and 日期.
    QVERIFY2(csv.startsWith(QStringLiteral("序号,名称,年份,数量,金额,,日期,选择,编号")),
             qPrintable(csv.left(200)));
    // Row 1: an empty row-number field, then each value as stored, with 70000 a plain number and
    // the yes/no column as True.
    QVERIFY(csv.contains(QStringLiteral(",张三,2024,70000,12.5,,2024-03-05,True,1")));
}

QTEST_MAIN(TstXlsExport)
#include "tst_xlsexport.moc"
