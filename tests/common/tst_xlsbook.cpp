// riridivu - piece-rate and hourly wage program
// The multi-sheet workbook writer, read back through the program's own reader.

#include <common/xlsbook.h>
#include <common/xlsreader.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Writes workbooks with XlsBook and reads them back with XlsWorkbook, which takes a column before
// a row, the reverse of the writer's order. A failed save must leave an existing file as it was.
class TestXlsBook : public QObject
{
    Q_OBJECT
private slots:
    void readsBack_data();
    void readsBack();
    void failedSaveKeepsExistingFile();
};

void TestXlsBook::readsBack_data()
{
    QTest::addColumn<int>("rows");
    // A few rows stay in the container's small-stream area, many go to its regular sectors;
    // 2000 rows need more than one allocation-table sector.
    QTest::newRow("small") << 3;
    QTest::newRow("past the small-stream limit") << 120;
    QTest::newRow("several allocation sectors") << 2000;
}

void TestXlsBook::readsBack()
{
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("考勤.xls"));
    XlsBook book;
    // addSheet returns the new sheet's index, counting from 0.
    QCOMPARE(book.addSheet(QStringLiteral("考勤记录")), 0);
    QCOMPARE(book.addSheet(QStringLiteral("考勤汇总")), 1);
    book.setText(0, 0, 0, QStringLiteral("第一页"));
    book.setText(1, 1, 1, QStringLiteral("2024-03-01~2024-03-31"));
    for (int r = 0; r < rows; ++r) {
        // The writer takes sheet, row and column in that order. Data rows start at row 4, and the
        // first column is zero-padded text such as 0007.
        book.setText(1, 4 + r, 0, QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0')));
        book.setText(1, 4 + r, 1, QStringLiteral("张三丰%1").arg(r));
        book.setNumber(1, 4 + r, 3, 0.1 * r + 0.25);
        book.setText(1, 4 + r, 11, QStringLiteral("26/24.5"));
    }
    // Cut at 255 bytes on a character boundary: 127 characters of two bytes.
    book.setText(1, 2, 2, QString(200, QChar(0x4E2D)));
    // Row 70000 lies past the sheet's limit, so this cell is not written and the row count stays 4
    // + rows.
    book.setText(1, 70000, 0, QStringLiteral("out of the sheet"));
    QString error;
    QVERIFY2(book.save(path, &error), qPrintable(error));

    XlsWorkbook in;
    QVERIFY2(in.open(path, &error), qPrintable(error));
    QCOMPARE(in.sheetCount(), 2);
    QCOMPARE(in.rowCount(), 1);
    QCOMPARE(in.cell(0, 0), QStringLiteral("第一页"));
    QVERIFY(in.selectSheet(1));
    QCOMPARE(in.rowCount(), 4 + rows);
    // There are twelve columns because the widest column written is 11.
    QCOMPARE(in.columnCount(), 12);
    QCOMPARE(in.cell(1, 1), QStringLiteral("2024-03-01~2024-03-31"));
    // 200 characters of two bytes make 400 bytes, and the cut at 255 bytes keeps 127 whole
    // characters.
    QCOMPARE(in.cell(2, 2), QString(127, QChar(0x4E2D)));
    for (int r : {0, rows - 1}) {
        QCOMPARE(in.cell(0, 4 + r), QStringLiteral("%1").arg(r, 4, 10, QLatin1Char('0')));
        QCOMPARE(in.cell(1, 4 + r), QStringLiteral("张三丰%1").arg(r));
        QCOMPARE(in.cell(3, 4 + r).toDouble(), 0.1 * r + 0.25);
        QCOMPARE(in.cell(11, 4 + r), QStringLiteral("26/24.5"));
    }
    // A cell that was never written reads back as an empty string.
    QCOMPARE(in.cell(5, 4), QString());
}

void TestXlsBook::failedSaveKeepsExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xls"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    XlsBook empty;
    QString error;
    // A book with no sheets fails to save and reports why.
    QVERIFY(!empty.save(path, &error));
    QVERIFY(!error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The failed save leaves the three old bytes in place.
    QCOMPARE(f.readAll(), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestXlsBook)
#include "tst_xlsbook.moc"
