// riridivu - piece-rate and hourly wage program
// The workbook reader of the imports: cells as text, and the files it refuses.

#include "../testutil.h"

#include <common/xlsframe.h>
#include <common/xlsproto.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Output of the reading program, built frame by frame.
struct Output
{
    // Every output starts with the magic bytes; frame() then appends a tag byte, the payload
    // length as four little-endian bytes and the payload, and returns the Output so frames chain.
    QByteArray bytes = QByteArray(xlsproto::Magic, xlsproto::MagicSize);
    Output &frame(char tag, const QByteArray &payload)
    {
        bytes += tag;
        bytes += u32(quint32(payload.size()));
        bytes += payload;
        return *this;
    }
    static QByteArray u32(quint32 v)
    {
        QByteArray b;
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xff);
        return b;
    }
    // A cell payload is the row in four bytes and the column in two, both little-endian, then a
    // kind byte and the value; the parser tests use kind 3 with text, kinds 1 and 2 with
    // eight-byte values, and 9 as an unknown kind.
    static QByteArray cell(quint32 row, quint16 column, char kind, const QByteArray &value)
    {
        return u32(row) + char(column & 0xff) + char(column >> 8) + kind + value;
    }
};

// A sheet of 2 rows and 3 columns with one text cell, one whole number and one number.
Output goodSheet()
{
    Output o;
    // Status byte 0 first, then the dimensions 2 rows by 3 columns, then three cells; the parser
    // test reads back 工号, 1001 and 12.5 from them. No end frame is added, so callers append 'E'
    // themselves or test its absence.
    o.frame('S', QByteArray(1, 0))
        .frame('W', Output::u32(1))
        .frame('D', Output::u32(2) + Output::u32(3))
        .frame('C', Output::cell(0, 0, 3, "工号"))
        .frame('C', Output::cell(1, 0, 1, QByteArray::fromHex("e903000000000000")))
        .frame('C', Output::cell(1, 2, 2, QByteArray::fromHex("0000000000002940")));
    return o;
}

} // namespace

class TestXlsReader : public QObject
{
    Q_OBJECT
private slots:
    void cellsReadAsText();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void refusesProtectedWorkbook();
    void damagedWorkbooks_data();
    void damagedWorkbooks();
    void readerThatFails_data();
    void readerThatFails();
    void waitCursorWhileReading();
    void parserTakesOnlyWellFormedOutput_data();
    void parserTakesOnlyWellFormedOutput();

private:
    // All tests share this folder; cells.xls is rewritten by each test that uses it.
    QTemporaryDir m_dir;
};

void TestXlsReader::cellsReadAsText()
{
    const QString path = m_dir.filePath(QStringLiteral("cells.xls"));
    auto xls = XlsCreate(path);
    QVERIFY(xls);
    // The writer takes row, then column; the reader below takes column first.
    XlsWriteLabel(*xls, 0, 0, QStringLiteral("工序编号"));
    XlsWriteInteger(*xls, 1, 0, 1001);
    XlsWriteNumber(*xls, 1, 1, 12.5);
    XlsWriteNumber(*xls, 1, 2, 2024);
    XlsWriteNumber(*xls, 1, 3, 0.1 * 3);
    XlsWriteLabel(*xls, 2, 1, QStringLiteral("车缝 A"));
    XlsWriteInteger(*xls, 2, 4, 70000);
    QVERIFY(XlsClose(*xls));

    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QCOMPARE(book.sheetCount(), 1);
    QCOMPARE(book.rowCount(), 3);
    QCOMPARE(book.columnCount(), 5);
    // cell() takes the column first: cell(0, 1) is row 1 column 0, where 1001 was written.
    QCOMPARE(book.cell(0, 0), QStringLiteral("工序编号"));
    QCOMPARE(book.cell(0, 1), QStringLiteral("1001"));
    QCOMPARE(book.cell(1, 1), QStringLiteral("12.5"));
    QCOMPARE(book.cell(2, 1), QStringLiteral("2024"));
    // 0.1 * 3 is not exactly 0.3 as a double, yet reads back as "0.3"; 2024 written as a number
    // reads without a decimal point.
    QCOMPARE(book.cell(3, 1), QStringLiteral("0.3"));
    QCOMPARE(book.cell(1, 2), QStringLiteral("车缝 A"));
    QCOMPARE(book.cell(4, 2), QStringLiteral("70000"));
    // Absent cells and cells beyond the sheet read as empty text.
    QCOMPARE(book.cell(0, 2), QString());
    QCOMPARE(book.cell(9, 99), QString());
    // The written file has one sheet, so index 1 is refused.
    QVERIFY(!book.selectSheet(1));
}

void TestXlsReader::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("文件不存在");
    QTest::newRow("text file") << QByteArray("ygbh,ygxm\n1,张三\n")
                               << QStringLiteral("不是有效的Excel");
    QTest::newRow("empty file") << QByteArray("") << QStringLiteral("不是有效的Excel");
    // A BIFF stream cut off inside its first record.
    QTest::newRow("truncated") << QByteArray::fromHex("0900040002001000")
                               << QStringLiteral("不是有效的Excel");
}

void TestXlsReader::refusesWhatItCannotRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The data tag names the file, so each row gets its own.
    const QString path = m_dir.filePath(QStringLiteral("bad-%1.xls")
                                            .arg(QTest::currentDataTag()));
    // The missing row writes nothing, leaving the path absent.
    if (QByteArray(QTest::currentDataTag()) != "missing") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    XlsWorkbook book;
    QString error;
    QVERIFY(!book.open(path, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // After a refusal the book is closed and reads empty text.
    QVERIFY(!book.isOpen());
    QCOMPARE(book.cell(0, 0), QString());
}

void TestXlsReader::refusesProtectedWorkbook()
{
    // A FILEPASS record marks an encrypted workbook: its cells would read as garbage.
    const QString path = m_dir.filePath(QStringLiteral("protected.xls"));
    auto xls = XlsCreate(path);
    QVERIFY(xls);
    const char filepass[4] = {0x12, 0x34, 0x56, 0x78};
    xls->writeRecord(0x002F, filepass, 4);
    XlsWriteLabel(*xls, 0, 0, QStringLiteral("abc"));
    QVERIFY(XlsClose(*xls));
    XlsWorkbook book;
    QString error;
    QVERIFY(!book.open(path, &error));
    // The error has to name password protection, not just a damaged file.
    QVERIFY2(error.contains(QStringLiteral("密码保护")), qPrintable(error));
}

void TestXlsReader::damagedWorkbooks_data()
{
    addDamagedWorkbookRows();
}

void TestXlsReader::damagedWorkbooks()
{
    QFETCH(QString, file);
    const QString path = file;
    XlsWorkbook book;
    QString error;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!book.open(path, &error));
    // Each damaged file must be refused within 30 seconds, and isDamagedWorkbookMessage must
    // accept its message for that path.
    QVERIFY(timer.elapsed() < 30000);
    QVERIFY2(isDamagedWorkbookMessage(error, path), qPrintable(error));
    QVERIFY(!book.isOpen());
    QCOMPARE(book.rowCount(), 0);
}

// A reading program that crashes, stops half-way or writes garbage: the file is unreadable.
void TestXlsReader::readerThatFails_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$\n");
    QTest::newRow("fails") << QByteArray("exit 1\n");
    QTest::newRow("writes garbage") << QByteArray("echo garbage\n");
    QTest::newRow("stops half-way") << QByteArray("printf 'RXLS\\001S'\n");
}

void TestXlsReader::readerThatFails()
{
    QFETCH(QByteArray, script);
    const QString path = m_dir.filePath(QStringLiteral("cells.xls"));
    auto xls = XlsCreate(path);
    QVERIFY(xls);
    XlsWriteLabel(*xls, 0, 0, QStringLiteral("abc"));
    QVERIFY(XlsClose(*xls));
    const QString reader = m_dir.filePath(QStringLiteral("reader.sh"));
    QFile f(reader);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script stands in for the reading program; it needs owner execute permission to run.
    f.write("#!/bin/sh\n" + script);
    f.close();
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    XlsWorkbook::setReaderProgramForTest(reader);
    XlsWorkbook book;
    QString error;
    const bool opened = book.open(path, &error);
    // The reader is reset before the checks, so a failing check does not leave it in place for
    // later tests.
    XlsWorkbook::setReaderProgramForTest(QString());
    QVERIFY(!opened);
    // Every kind of failure ends in the same message, followed by the path.
    QCOMPARE(error, QStringLiteral("文件已损坏或无法读取：") + path);
}

void TestXlsReader::waitCursorWhileReading()
{
    const QString path = m_dir.filePath(QStringLiteral("cells.xls"));
    auto xls = XlsCreate(path);
    QVERIFY(xls);
    XlsWriteLabel(*xls, 0, 0, QStringLiteral("abc"));
    QVERIFY(XlsClose(*xls));
    // A timer fires while the reading program runs: the event loop goes on meanwhile.
    bool fired = false;
    bool waitCursor = false;
    // A zero timer can only fire if events are processed during open(); when it does, it records
    // whether the wait cursor is set.
    QTimer::singleShot(0, [&] {
        fired = true;
        const QCursor *c = QGuiApplication::overrideCursor();
        waitCursor = c && c->shape() == Qt::WaitCursor;
    });
    XlsWorkbook book;
    QVERIFY(book.open(path));
    QVERIFY(fired);
    QVERIFY(waitCursor);
    // No override cursor is left once open() returns.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(book.cell(0, 0), QStringLiteral("abc"));
}

void TestXlsReader::parserTakesOnlyWellFormedOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("result");
    const int ok = int(XlsParse::Ok);
    const int bad = int(XlsParse::Malformed);
    // The reference output is goodSheet plus an end frame; most rows alter it in one way.
    const QByteArray good = goodSheet().frame('E', {}).bytes;
    QTest::newRow("well formed") << good << ok;
    QTest::newRow("empty") << QByteArray() << bad;
    // The first five bytes are replaced by another magic.
    QTest::newRow("wrong magic") << QByteArray("RXLS\002") + good.mid(5) << bad;
    QTest::newRow("no end") << goodSheet().bytes << bad;
    // The end frame takes 5 bytes (tag and zero length), so cutting 8 also cuts 3 bytes off the
    // last cell frame.
    QTest::newRow("cut inside a frame") << good.left(good.size() - 8) << bad;
    QTest::newRow("bytes after the end") << good + 'x' << bad;
    // A length of 0xffffffff with no payload after it.
    QTest::newRow("length past the end")
        << Output().frame('S', QByteArray(1, 0)).bytes + 'W' + Output::u32(0xffffffffu) << bad;
    // 65537 rows are refused, as are 257 columns in the next row.
    QTest::newRow("too many rows")
        << Output().frame('S', QByteArray(1, 0)).frame('W', Output::u32(1))
               .frame('D', Output::u32(65537) + Output::u32(1)).frame('E', {}).bytes
        << bad;
    QTest::newRow("too many columns")
        << Output().frame('S', QByteArray(1, 0)).frame('W', Output::u32(1))
               .frame('D', Output::u32(1) + Output::u32(257)).frame('E', {}).bytes
        << bad;
    // Row 2 lies outside a sheet of 2 rows.
    QTest::newRow("cell outside the sheet")
        << goodSheet().frame('C', Output::cell(2, 0, 3, "x")).frame('E', {}).bytes << bad;
    // Cell (0, 0) already holds 工号.
    QTest::newRow("cell twice")
        << goodSheet().frame('C', Output::cell(0, 0, 3, "x")).frame('E', {}).bytes << bad;
    // Kind 2 with four bytes instead of eight.
    QTest::newRow("number of the wrong size")
        << goodSheet().frame('C', Output::cell(0, 1, 2, "1234")).frame('E', {}).bytes << bad;
    QTest::newRow("unknown cell kind")
        << goodSheet().frame('C', Output::cell(0, 1, 9, "x")).frame('E', {}).bytes << bad;
    QTest::newRow("unknown status")
        << Output().frame('S', QByteArray(1, 42)).frame('E', {}).bytes << bad;
    // The status frame has to come first.
    QTest::newRow("status not first") << Output().frame('E', {}).bytes << bad;
    // Status 6 gives TooLarge rather than Malformed.
    QTest::newRow("refused: too large")
        << Output().frame('S', QByteArray(1, 6)).frame('E', {}).bytes
        << int(XlsParse::TooLarge);
    // A refusing status must not be followed by cells.
    QTest::newRow("refused, then cells")
        << Output().frame('S', QByteArray(1, 2)).frame('C', Output::cell(0, 0, 3, "x"))
               .frame('E', {}).bytes
        << bad;
}

void TestXlsReader::parserTakesOnlyWellFormedOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(int, result);
    XlsSheetData sheet;
    QCOMPARE(int(ParseXlsOutput(output, &sheet)), result);
    if (result == int(XlsParse::Ok)) {
        QCOMPARE(sheet.rows, 2);
        QCOMPARE(sheet.columns, 3);
        QCOMPARE(sheet.cells.size(), 3);
        QCOMPARE(sheet.cells.value(0).text, QStringLiteral("工号"));
        // Cells are keyed row × 256 + column: 256 is row 1 column 0 and 258 row 1 column 2.
        QCOMPARE(sheet.cells.value(256).integer, 1001);
        QCOMPARE(sheet.cells.value(258).number, 12.5);
    } else {
        // On any refusal the sheet is left with no rows.
        QCOMPARE(sheet.rows, 0);
    }
}

QTEST_MAIN(TestXlsReader)
#include "tst_xlsreader.moc"
