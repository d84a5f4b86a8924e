// riridivu - piece-rate and hourly wage program
// The workbook reader of the imports: cells as text, and the files it refuses.

#include <common/xlsreader.h>
#include <common/xlswriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestXlsReader : public QObject
{
    Q_OBJECT
private slots:
    void cellsReadAsText();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void refusesProtectedWorkbook();

private:
    QTemporaryDir m_dir;
};

void TestXlsReader::cellsReadAsText()
{
    const QString path = m_dir.filePath(QStringLiteral("cells.xls"));
    auto xls = XlsCreate(path);
    QVERIFY(xls);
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
    QCOMPARE(book.cell(0, 0), QStringLiteral("工序编号"));
    QCOMPARE(book.cell(0, 1), QStringLiteral("1001"));
    QCOMPARE(book.cell(1, 1), QStringLiteral("12.5"));
    QCOMPARE(book.cell(2, 1), QStringLiteral("2024"));
    QCOMPARE(book.cell(3, 1), QStringLiteral("0.3"));
    QCOMPARE(book.cell(1, 2), QStringLiteral("车缝 A"));
    QCOMPARE(book.cell(4, 2), QStringLiteral("70000"));
    // Absent cells and cells beyond the sheet read as empty text.
    QCOMPARE(book.cell(0, 2), QString());
    QCOMPARE(book.cell(9, 99), QString());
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
    const QString path = m_dir.filePath(QStringLiteral("bad-%1.xls")
                                            .arg(QTest::currentDataTag()));
    if (QByteArray(QTest::currentDataTag()) != "missing") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    XlsWorkbook book;
    QString error;
    QVERIFY(!book.open(path, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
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
    QVERIFY2(error.contains(QStringLiteral("密码保护")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestXlsReader)
#include "tst_xlsreader.moc"
