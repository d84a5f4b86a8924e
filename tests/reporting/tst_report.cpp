// riridivu - piece-rate and hourly wage program
// The report layer: templates, value formats, the banded layout read back from PDF, master-detail
// data, and the preview's navigation, find, page setup, printing and exports.

#include "../testutil.h"

#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <reporting/report.h>
#include <reporting/reportpreview.h>
#include <reporting/reportrender.h>
#include <common/xlsreader.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Report title used as the grouped layout's page-header label and searched for in every PDF page,
// in the preview's find and in the first spreadsheet cell.
const QString Title = QStringLiteral("汇总明细表");

// Looks the program up on the PATH and gives an empty string when it is missing, which
// initTestCase treats as a reason to skip the whole test class.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

/// The text of one page (from 1) of a PDF, as poppler reads it.
QString pdfPageText(const QString &pdf, int page)
{
    // With -layout, pdftotext keeps the horizontal spacing of a line, so the tests' regular
    // expressions can match a whole band as text separated by whitespace. The -f and -l pair both
    // get the same number, so only that one page is read, and "-" sends the text to standard
    // output.
    QProcess p;
    p.start(tool("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                QString::number(page), QStringLiteral("-l"),
                                QString::number(page), pdf, QStringLiteral("-")});
    // After 30 seconds it reads whatever output there is; a failed or missing run gives an empty
    // string, and the callers' contains() checks then fail.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString &pdf)
{
    QProcess p;
    // pdfinfo prints "Name: value" lines, including the page count and the page size in points;
    // pdfPages and groupedReportOnB5Pdf parse these.
    p.start(tool("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfInfo(pdf));
    // Gives -1 when pdfinfo printed no page count, so a comparison with any real page count fails
    // instead of passing by chance.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// Employees in departments: A has 50 rows (more than a B5 page), B 10, C one row whose
/// amount only rounds right half away from zero.
ReportTable employees()
{
    // Only je is set to Double; the other columns keep whatever kind ReportTable gives them by
    // default. Worked sums: A has 50 rows with sl 2 and je 1.5, giving 100 and 75; B has 10 rows
    // with sl 1 and je 2.25, giving 10 and 22.5; C has sl 0 and je 0.123445. Together that is 110
    // and 97.623445 over 61 rows.
    ReportTable t(QStringLiteral("emp"),
                  {QStringLiteral("ygbh"), QStringLiteral("ygxm"), QStringLiteral("bmmc"),
                   QStringLiteral("sl"), QStringLiteral("je")});
    t.setKind(QStringLiteral("je"), FieldKind::Double);
    int n = 0;
    // n is shared across all calls to add, so numbering runs on from one department to the next: A
    // is E001 to E050, B is E051 to E060, and C's single row is E061.
    auto add = [&](const QString &dept, int rows, double sl, double je) {
        for (int i = 0; i < rows; ++i) {
            ++n;
            // The code is padded to three digits with zeros, so n = 7 gives "E007". Tests look for
            // "E001", "E050" and "E061" by these padded codes.
            t.addRow({QStringLiteral("E%1").arg(n, 3, 10, QLatin1Char('0')),
                      QStringLiteral("员工%1").arg(n), dept, sl, je});
        }
    };
    add(QStringLiteral("A"), 50, 2, 1.5);
    add(QStringLiteral("B"), 10, 1, 2.25);
    add(QStringLiteral("C"), 1, 0, 0.123445);
    return t;
}

ReportItem cell(double x, double w, double h, const QString &field, const QString &format = {})
{
    // Every data cell made this way starts at y 0 within its band and carries the "LTRB" borders;
    // callers chain withAlign to change the alignment.
    return ReportItem::dataField(QRectF(x, 0, w, h), field, format).withBorders("LTRB");
}

/// A check list as the summaries print it: title and label on every page, a group per
/// department with its headings, rules under the rows, group sums and grand sums.
ReportLayout groupedLayout()
{
    // Widths are in the layout's units, with 162 across the page bands and 150 across the data
    // columns. Tests rely on the group and summary items lining up under the columns at x 80 (sl)
    // and x 110 (je), so that pdftotext puts them in one text line.
    ReportLayout l;
    l.name = Title;
    l.page.paper = ReportPaper::B5;
    l.pageHeader.height = 16;
    l.pageHeader.items << ReportItem::label(QRectF(0, 0, 162, 8), Title).withFont(16, true)
                              .withAlign(Qt::AlignHCenter)
                       << ReportItem::label(QRectF(0, 9, 100, 6), QString()).withName("qrsjd");
    l.pageFooter.height = 7;
    // [Page] and [Pages] become the current page number and the page total; groupedReportOnB5Pdf
    // checks the result on every page.
    l.pageFooter.items << ReportItem::label(QRectF(0, 1, 162, 6),
                                            QStringLiteral("第[Page]页/共[Pages]页"))
                              .withAlign(Qt::AlignHCenter);
    ReportLevel level;
    level.source = QStringLiteral("emp");
    ReportGroup g;
    g.field = QStringLiteral("bmmc");
    g.header.height = 8;
    // With repeat set, a department that runs over a page break prints its heading again at the
    // top of the next page, which the check on the second page relies on.
    g.header.repeat = true;
    g.header.items << ReportItem::label(QRectF(0, 1, 80, 7), QStringLiteral("部门：[bmmc]"));
    g.footer.height = 7;
    // Group-footer sums cover only the current department's rows. The je sum has its own
    // five-decimal picture, while the sl sum falls back to the general format.
    g.footer.items << ReportItem::label(QRectF(0, 0, 80, 7), QStringLiteral("合计栏：[bmmc]"))
                   << ReportItem::sum(QRectF(80, 0, 30, 7), QStringLiteral("sl"))
                   << ReportItem::sum(QRectF(110, 0, 40, 7), QStringLiteral("je"), "0.00000");
    level.groups << g;
    level.columnHeader.height = 7;
    level.columnHeader.repeat = true;
    level.columnHeader.items << ReportItem::label(QRectF(0, 0, 30, 7), QStringLiteral("工号"))
                             << ReportItem::label(QRectF(30, 0, 50, 7), QStringLiteral("姓名"))
                             << ReportItem::label(QRectF(80, 0, 30, 7), QStringLiteral("数量"))
                             << ReportItem::label(QRectF(110, 0, 40, 7), QStringLiteral("金额"));
    level.detail.height = 6;
    level.detail.items << cell(0, 30, 6, "ygbh") << cell(30, 50, 6, "ygxm")
                       << cell(80, 30, 6, "sl").withAlign(Qt::AlignRight)
                       << cell(110, 40, 6, "je", "0.00000").withAlign(Qt::AlignRight)
                       << ReportItem::hline(0, 6, 150);
    l.levels.push_back(level);
    l.summary.height = 8;
    // Here the summary's fields are qualified as emp.sl and emp.je, and the count names the table
    // itself. For employees() this prints 110, 97.62345 and 61.
    l.summary.items << ReportItem::label(QRectF(0, 1, 80, 7), QStringLiteral("总计栏"))
                    << ReportItem::sum(QRectF(80, 1, 30, 7), QStringLiteral("emp.sl"))
                    << ReportItem::sum(QRectF(110, 1, 40, 7), QStringLiteral("emp.je"), "0.00000")
                    << ReportItem::count(QRectF(150, 1, 12, 7), QStringLiteral("emp"));
    return l;
}

/// Employees enough for many pages: every row its own department line.
ReportData manyEmployees(int rows)
{
    // Every extra row is sl 1, je 1.0 in department D, added after the 61 rows of employees().
    // Three thousand of these give the 60 or more pages that the progress-and-cancel test needs.
    ReportTable t = employees();
    for (int i = 0; i < rows; ++i)
        t.addRow({QStringLiteral("F%1").arg(i), QStringLiteral("员工"), QStringLiteral("D"), 1, 1.0});
    ReportData d;
    d.addTable(t);
    return d;
}

ReportData employeeData()
{
    ReportData d;
    d.addTable(employees());
    return d;
}

/// Customers, their orders and the orders' items, with link values in other letter cases.
ReportData ordersData()
{
    // The link columns are matched regardless of letter case, both in their names and in their
    // values. "CUSTNO" and "OrderNo" name the columns CustNo and orderno. Item "d1" belongs to
    // order "D1", and order "d3" gets item "D3".
    ReportTable customers(QStringLiteral("CustomersDS"),
                          {QStringLiteral("custno"), QStringLiteral("company")});
    customers.addRow({QStringLiteral("001"), QStringLiteral("张三")});
    customers.addRow({QStringLiteral("002"), QStringLiteral("李四")});
    ReportTable orders(QStringLiteral("OrdersDS"),
                       {QStringLiteral("orderno"), QStringLiteral("CustNo")});
    orders.addRow({QStringLiteral("D1"), QStringLiteral("001")});
    orders.addRow({QStringLiteral("D2"), QStringLiteral("001")});
    orders.addRow({QStringLiteral("d3"), QStringLiteral("002")});
    ReportTable items(QStringLiteral("ItemsDS"),
                      {QStringLiteral("orderno"), QStringLiteral("xhgg"), QStringLiteral("je")});
    items.addRow({QStringLiteral("d1"), QStringLiteral("缝边"), QStringLiteral("0.30850")});
    items.addRow({QStringLiteral("D1"), QStringLiteral("锁眼"), QStringLiteral("1.00000")});
    items.addRow({QStringLiteral("D2"), QStringLiteral("钉扣"), QStringLiteral("2.50000")});
    items.addRow({QStringLiteral("D3"), QStringLiteral("熨烫"), QStringLiteral("4.00000")});
    ReportData d;
    d.addTable(customers);
    d.addTable(orders);
    d.addTable(items);
    // Each link names the detail table first and then its master, followed by the detail's key
    // columns and the master's key columns in matching order.
    d.addLink(QStringLiteral("OrdersDS"), QStringLiteral("CustomersDS"),
              {QStringLiteral("CUSTNO")}, {QStringLiteral("custno")});
    d.addLink(QStringLiteral("ItemsDS"), QStringLiteral("OrdersDS"), {QStringLiteral("orderno")},
              {QStringLiteral("OrderNo")});
    return d;
}

ReportLayout ordersLayout()
{
    ReportLayout l;
    // Three nested levels, customers, their orders and the orders' items, each linked to its
    // parent through the links in ordersData.
    ReportLevel customers;
    customers.source = QStringLiteral("CustomersDS");
    customers.detail.height = 7;
    // Repeat is set on the customer line so that it shows again if its orders carry over to a new
    // page.
    customers.detail.repeat = true;
    customers.detail.items << ReportItem::label(QRectF(0, 0, 80, 7),
                                                QStringLiteral("员工：[company]"));
    ReportLevel orders;
    orders.source = QStringLiteral("OrdersDS");
    orders.detail.height = 7;
    orders.detail.items << ReportItem::label(QRectF(0, 0, 60, 7), QStringLiteral("日期：[orderno]"));
    orders.footer.height = 7;
    // The orders footer prints once per customer. It counts that customer's orders and sums the je
    // values of all items under them, to two places: customer 001 gives 2 orders and 0.3085 + 1 +
    // 2.5 = 3.8085, printed as "3.81".
    orders.footer.items << ReportItem::label(QRectF(0, 0, 40, 7), QStringLiteral("员工合计"))
                        << ReportItem::count(QRectF(40, 0, 30, 7), QStringLiteral("OrdersDS"))
                        << ReportItem::sum(QRectF(70, 0, 30, 7), QStringLiteral("ItemsDS.je"),
                                           "0.00");
    ReportLevel items;
    items.source = QStringLiteral("ItemsDS");
    items.detail.height = 6;
    // [Line] numbers the items within each order, restarting at 1 for the next order. This column
    // has no picture, so the text values such as "0.30850" print as they stand.
    items.detail.items << ReportItem::label(QRectF(10, 0, 10, 6), QStringLiteral("[Line]"))
                       << ReportItem::dataField(QRectF(20, 0, 40, 6), QStringLiteral("xhgg"))
                       << ReportItem::dataField(QRectF(70, 0, 30, 6), QStringLiteral("je"));
    items.footer.height = 6;
    items.footer.items << ReportItem::label(QRectF(20, 0, 40, 6), QStringLiteral("当日小计"))
                       << ReportItem::sum(QRectF(70, 0, 30, 6), QStringLiteral("je"), "0.00000");
    orders.children.push_back(items);
    customers.children.push_back(orders);
    l.levels.push_back(customers);
    return l;
}

QStringList sheetLines(const ReportDocument &doc)
{
    QStringList lines;
    // Flattens the rendered sheet into one string per row, with the cells' texts joined by '|'.
    // Empty cells show up as adjacent bars.
    for (const ReportSheetRow &row : doc.rows) {
        QStringList cells;
        for (const ReportSheetCell &c : row)
            cells << c.text;
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateRoundTrip();
    void shippedTemplatesLoad_data();
    void shippedTemplatesLoad();
    void templateErrors_data();
    void templateErrors();
    void formats_data();
    void formats();
    void quantitySumsWithoutNoise();
    void groupedReportOnB5Pdf();
    void emptyReportPrints();
    void twoColumnsFlowDownThenAcross();
    void masterDetail();
    void unknownNamesPrintEmptyAndWarn();
    void previewNavigationZoomAndFind();
    void previewPageSetup();
    void previewExports();
    void previewPrinting();
    void wageSheetXlsKeepsItsColumns();
    void outputsStopWhenAsked();
    void imagePagesReachTheDiskAsTheyGo();
    void fullDiskKeepsTheEarlierFiles_data();
    void fullDiskKeepsTheEarlierFiles();
    void previewShowsProgressAndCancels_data();
    void previewShowsProgressAndCancels();
    void bandTallerThanPage();
    void waitCursorUntilThePreviewShows();

private:
    // A fresh temporary folder for each test function, so that file counts and leftover-file
    // checks see only that test's output.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the message boxes the code under test raises. Tests read lastText and count from it
    // instead of a dialog appearing.
    std::unique_ptr<MessageResponder> m_messages;
};

void TestReport::initTestCase()
{
    // QSKIP in initTestCase skips every test in the class, not only the ones that read PDFs.
    if (tool("pdftotext").isEmpty() || tool("pdfinfo").isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
}

void TestReport::init()
{
    // Both objects are created anew before each test and dropped in cleanup, so no message or file
    // carries over between tests.
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages = std::make_unique<MessageResponder>();
}

void TestReport::cleanup()
{
    // Empty functions reset the save-file, desktop and printer-name hooks. Without this, a hook
    // that captures a test's local variables would outlive them.
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    SetPrinterNamesHookForTest({});
    m_messages.reset();
    m_dir.reset();
}

void TestReport::templateRoundTrip()
{
    // The layout is widened so that the round trip covers landscape, two columns, a title band,
    // fonts, colours, visibility, alignment, a forced new page and a child level.
    ReportLayout l = groupedLayout();
    l.page.landscape = true;
    l.page.columns = 2;
    l.page.columnGap = 4.5;
    l.title.height = 12;
    // The text holds <, &, and double quotes, so saving must escape them and loading must restore
    // them exactly.
    l.title.items << ReportItem::label(QRectF(0, 0, 100, 10), QStringLiteral("<标题> & \"引号\""))
                         .withColor(QColor(0, 0, 255))
                         .withBackground(QColor(0xe8, 0xe8, 0xe8));
    l.title.items.last().font = {QStringLiteral("DejaVu Sans"), 12.5, true, true, true};
    l.title.items.last().wordWrap = true;
    l.title.items.last().visible = false;
    l.title.items.last().align = Qt::AlignRight | Qt::AlignBottom;
    l.title.items << ReportItem::vline(5, 0, 10, 0.5).withColor(QColor(255, 0, 0));
    // The appended child is the customers level of ordersLayout, with its own nested orders and
    // items, so nested levels are written and read back as well.
    l.levels.front().groups.front().newPage = true;
    l.levels.front().children.push_back(ordersLayout().levels.front());

    const QString path = m_dir->filePath(QStringLiteral("t.xml"));
    QString error;
    QVERIFY2(SaveReportTemplate(l, path, &error), qPrintable(error));
    ReportLayout back;
    QVERIFY2(LoadReportTemplate(path, &back, &error), qPrintable(error));
    // The comparisons go from the part to the whole, so a failure points at the child level, then
    // the title, then the levels, before the whole layout.
    QCOMPARE(back.levels.front().children.size(), size_t(1));
    QVERIFY(back.title == l.title);
    QVERIFY(back.levels == l.levels);
    QVERIFY(back == l);
    // Saving what was loaded writes the same file.
    QCOMPARE(ReportLayoutToXml(back), ReportLayoutToXml(l));
}

void TestReport::shippedTemplatesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source");
    // Each row gives a template file under the source tree's report folder and the data source its
    // single level must read.
    QTest::newRow("wage sheet") << "sttzdgz.xml" << "qkdst_s";
    QTest::newRow("piece-work detail") << "104.xml" << "CustomersDS";
}

void TestReport::shippedTemplatesLoad()
{
    QFETCH(QString, file);
    QFETCH(QString, source);
    // RIRI_SOURCE_DIR is pasted as a string literal next to "/report/", so it must expand to a
    // quoted path.
    const QString path =
        QStringLiteral(RIRI_SOURCE_DIR "/report/") + file;
    ReportLayout l;
    QString error;
    QVERIFY2(LoadReportTemplate(path, &l, &error), qPrintable(error));
    QCOMPARE(l.levels.size(), size_t(1));
    QCOMPARE(l.levels.front().source, source);
    ReportLayout again;
    // Going through the XML text and back must give an equal layout, so nothing that was loaded is
    // lost when it is saved again.
    QVERIFY(ReportLayoutFromXml(ReportLayoutToXml(l), &again, &error));
    QVERIFY(again == l);
}

void TestReport::templateErrors_data()
{
    // An empty content means the test writes no file, which exercises the missing-file message.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("expected");
    const QByteArray head = "<?xml version=\"1.0\"?>\n<report version=\"1\">\n";
    QTest::newRow("missing") << QByteArray() << "报表模板文件不存在";
    QTest::newRow("not xml") << QByteArray("{ \"json\": true }") << "报表模板文件格式错误";
    QTest::newRow("unclosed")
        << head + "<band kind=\"summary\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"1\""
                  " height=\"1\">a</text>\n"
        << "第5行";
    QTest::newRow("other root") << QByteArray("<layout/>") << "<report>";
    QTest::newRow("unknown element") << head + "<picture/>\n</report>" << "<picture>";
    QTest::newRow("bad number")
        << head + "<band kind=\"summary\" height=\"high\"/>\n</report>" << "“high”不是数字";
    QTest::newRow("unknown attribute")
        << head + "<band kind=\"summary\" height=\"5\" colour=\"red\"/>\n</report>" << "colour";
    QTest::newRow("band out of place")
        << head + "<band kind=\"detail\" height=\"5\"/>\n</report>" << "kind=\"detail\"";
    QTest::newRow("paper") << head + "<page paper=\"B9\"/>\n</report>" << "B9";
    QTest::newRow("three columns") << head + "<page columns=\"3\"/>\n</report>" << "分栏";
    QTest::newRow("field without name")
        << head + "<data source=\"s\"><band kind=\"detail\" height=\"5\"><field x=\"0\" y=\"0\""
                  " width=\"1\" height=\"1\"/></band></data>\n</report>"
        << "field";
    QTest::newRow("newer version") << QByteArray("<report version=\"2\"/>") << "版本";
}

void TestReport::templateErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // A file name outside ASCII checks that the error quotes the full absolute path as it is.
    const QString path = m_dir->filePath(QStringLiteral("模板.xml"));
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ReportLayout l;
    // A failed load must leave the target layout as it was; the name is checked afterwards to
    // prove this.
    l.name = QStringLiteral("unchanged");
    QString error;
    QVERIFY(!LoadReportTemplate(path, &l, &error));
    // Every failure names the file by its absolute path, besides the row's own expected text.
    QVERIFY2(error.contains(QFileInfo(path).absoluteFilePath()), qPrintable(error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(l.name, QStringLiteral("unchanged"));
}

void TestReport::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    const int dbl = int(FieldKind::Double);
    const int text = int(FieldKind::Text);
    const int date = int(FieldKind::Date);
    // 0.3085 padded to the picture's five places gives "0.30850".
    QTest::newRow("five decimals") << QVariant(0.3085) << dbl << "0.00000" << "0.30850";
    // 0.123445 to five places: the sixth digit is 5, so it rounds away from zero to 0.12345, not
    // to the even 0.12344.
    QTest::newRow("half away from zero") << QVariant(0.123445) << dbl << "0.00000" << "0.12345";
    // Negative values round away from zero too: -2.675 gives -2.68.
    QTest::newRow("negative half away") << QVariant(-2.675) << dbl << "0.00" << "-2.68";
    QTest::newRow("cents") << QVariant(1234.5) << dbl << "0.00" << "1234.50";
    QTest::newRow("thousands") << QVariant(1234567.891) << dbl << "#,##0.00" << "1,234,567.89";
    QTest::newRow("literal suffix") << QVariant(qint64(12)) << int(FieldKind::Integer) << "共0人"
                                    << "共12人";
    // 0.1 * 3 is 0.30000000000000004 as a double; with no picture the general format still prints
    // "0.3".
    QTest::newRow("general") << QVariant(0.1 * 3) << dbl << "" << "0.3";
    QTest::newRow("general forced") << QVariant(2.5) << dbl << "G" << "2.5";
    QTest::newRow("whole number") << QVariant(qint64(2024)) << int(FieldKind::SmallInt) << ""
                                  << "2024";
    // A null value prints as an empty string even under a numeric picture.
    QTest::newRow("null") << QVariant() << dbl << "0.00" << "";
    // Text that reads as a number is formatted with the picture, while text that does not is
    // printed unchanged, as the next row shows.
    QTest::newRow("numeric text") << QVariant(QStringLiteral("0.3085")) << text << "0.00000"
                                  << "0.30850";
    QTest::newRow("plain text") << QVariant(QStringLiteral("A01")) << text << "0.00" << "A01";
    QTest::newRow("date") << QVariant(QStringLiteral("2024-03-05")) << date << "" << "2024-03-05";
    // Without a picture, a date with a time prints the hour without its leading zero, so 08:30:00
    // becomes 8:30:00.
    QTest::newRow("date with time") << QVariant(QStringLiteral("2024-03-05 08:30:00")) << date
                                    << "" << "2024-03-05 8:30:00";
    QTest::newRow("date picture") << QVariant(QStringLiteral("2024-03-05 08:30:00")) << date
                                  << "yyyy年M月d日" << "2024年3月5日";
}

void TestReport::formats()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The kind arrives as an int in the data table and is cast back to FieldKind here.
    QCOMPARE(FormatReportValue(value, FieldKind(kind), format), expected);
}

void TestReport::quantitySumsWithoutNoise()
{
    // 300 records of 0.1, as numbers and as the text a staging table holds: a sum without a
    // picture of its own prints the clerk's 30, not 30.0000000000002, and the report's sheet
    // holds what the page shows; "G" still asks for every digit.
    ReportTable t(QStringLiteral("t"), {QStringLiteral("sl"), QStringLiteral("sltext")});
    // Three hundred additions of 0.1 in double arithmetic drift away from exactly 30, which the
    // "G" picture exposes.
    for (int i = 0; i < 300; ++i)
        t.addRow({0.1, QStringLiteral("0.1")});
    ReportData data;
    data.addTable(t);
    ReportLayout l;
    ReportLevel level;
    level.source = QStringLiteral("t");
    level.detail.height = 1;
    l.levels.push_back(level);
    l.summary.height = 7;
    l.summary.items << ReportItem::sum(QRectF(0, 0, 40, 7), QStringLiteral("sl"))
                    << ReportItem::sum(QRectF(40, 0, 40, 7), QStringLiteral("sltext"))
                    << ReportItem::sum(QRectF(80, 0, 60, 7), QStringLiteral("sl"), "G");
    // The detail band has no items, so only the summary row reaches the sheet, and
    // sheetLines(doc).last() is that row.
    const ReportDocument doc = RenderReport(l, data);
    QVERIFY(doc.warnings.isEmpty());
    // The numeric column and the text column both print 30, and only the "G" sum shows the full
    // digits.
    QCOMPARE(sheetLines(doc).last(), QStringLiteral("30|30|30.0000000000002"));
    // The sheet cell also holds a number, and it compares equal to 30, not only as text.
    QVERIFY(doc.rows.last().first().number == 30);
}

void TestReport::groupedReportOnB5Pdf()
{
    ReportLayout l = groupedLayout();
    // The return value is the number of items named "qrsjd" that were changed; here that is one.
    QCOMPARE(l.setItemText(QStringLiteral("qrsjd"), QStringLiteral("2024年3月")), 1);
    const ReportDocument doc = RenderReport(l, employeeData());
    QVERIFY(doc.warnings.isEmpty());
    QVERIFY(doc.pageCount() >= 2);
    const QString pdf = m_dir->filePath(QStringLiteral("grouped.pdf"));
    QString error;
    QVERIFY2(WriteReportPdf(doc, pdf, &error), qPrintable(error));

    QCOMPARE(pdfPages(pdf), doc.pageCount());
    // The page size line gives width and height in points. JIS B5 is 182 x 257 mm, about 515.9 x
    // 728.5 points at 72 per inch, and the checks allow one point of slack.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
            .match(pdfInfo(pdf));
    QVERIFY(size.hasMatch());
    // JIS B5: 182 x 257 mm.
    QVERIFY(qAbs(size.captured(1).toDouble() - 182 / 25.4 * 72) < 1);
    QVERIFY(qAbs(size.captured(2).toDouble() - 257 / 25.4 * 72) < 1);

    // All page texts are joined together so that sums can be searched wherever a group happens to
    // end.
    const QString all = [&] {
        QString s;
        for (int p = 1; p <= doc.pageCount(); ++p)
            s += pdfPageText(pdf, p);
        return s;
    }();
    // Each page must carry the repeated page header (title and period) and the footer with its own
    // page number and the total.
    for (int p = 1; p <= doc.pageCount(); ++p) {
        const QString text = pdfPageText(pdf, p);
        QVERIFY2(text.contains(Title), qPrintable(QString::number(p)));
        QVERIFY2(text.contains(QStringLiteral("2024年3月")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("第%1页/共%2页").arg(p).arg(doc.pageCount())),
                 qPrintable(text));
    }
    // Department A runs over the first page: the second repeats its heading and the columns'.
    const QString second = pdfPageText(pdf, 2);
    // Department A's 50 rows do not end on page 1, so its footer cannot appear there.
    QVERIFY(!pdfPageText(pdf, 1).contains(QStringLiteral("合计栏：A")));
    // On page 2 the repeated group heading comes before the repeated column headings, which come
    // before the last A row, E050.
    const qsizetype heading = second.indexOf(QStringLiteral("部门：A"));
    QVERIFY2(heading >= 0, qPrintable(second));
    QVERIFY(second.indexOf(QStringLiteral("工号")) > heading);
    QVERIFY(second.indexOf(QStringLiteral("E050")) > second.indexOf(QStringLiteral("工号")));

    // Each group sums its own rows; the summary sums them all, half away from zero.
    QVERIFY(all.contains(QRegularExpression(QStringLiteral("合计栏：A\\s+100\\s+75\\.00000"))));
    // Sums checked for A and B: A gives 100 and 75.00000, and B gives 10 and 22.50000.
    QVERIFY(all.contains(QRegularExpression(QStringLiteral("合计栏：B\\s+10\\s+22\\.50000"))));
    // C's single je of 0.123445 prints as 0.12345 because it rounds half away from zero.
    QVERIFY(all.contains(QRegularExpression(QStringLiteral("合计栏：C\\s+0\\s+0\\.12345"))));
    // 75 + 22.5 + 0.123445 = 97.623445, which rounds to 97.62345; the count after it is the 61
    // rows.
    QVERIFY(all.contains(QRegularExpression(QStringLiteral("总计栏\\s+110\\s+97\\.62345\\s+61"))));
    QVERIFY(all.contains(QRegularExpression(QStringLiteral("E061\\s+员工61\\s+0\\s+0\\.12345"))));
    // Exactly three group footers appear, one per department, since no footer repeats across a
    // page break.
    QCOMPARE(all.count(QStringLiteral("合计栏：")), 3);
}

void TestReport::emptyReportPrints()
{
    ReportLayout l = groupedLayout();
    ReportData d;
    // The table has the same fields as employees() but no rows, so all names resolve and no
    // warnings would come from missing fields.
    d.addTable(ReportTable(QStringLiteral("emp"), employees().fields()));
    const ReportDocument doc = RenderReport(l, d);
    // Even with no rows, the report gives one page holding the title and the summary.
    QCOMPARE(doc.pageCount(), 1);
    const QString pdf = m_dir->filePath(QStringLiteral("empty.pdf"));
    QVERIFY(WriteReportPdf(doc, pdf, nullptr));
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfPageText(pdf, 1);
    QVERIFY(text.contains(Title));
    // Sums over no rows print as 0 and 0.00000 under their pictures, and the count prints 0.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("总计栏\\s+0\\s+0\\.00000\\s+0"))));
    // With no rows there are no groups, so neither the group footers nor the column headings
    // appear.
    QVERIFY(!text.contains(QStringLiteral("合计栏")));
    QVERIFY(!text.contains(QStringLiteral("工号")));

    // A layout without any data still gives its page.
    const ReportDocument bare = RenderReport(ReportLayout(), ReportData());
    // A default layout with no data still renders one page.
    QCOMPARE(bare.pageCount(), 1);
}

void TestReport::twoColumnsFlowDownThenAcross()
{
    ReportLayout l = groupedLayout();
    // Groups are removed so that rows flow without breaks and the columns fill evenly.
    l.levels.front().groups.clear();
    const ReportDocument one = RenderReport(l, employeeData());
    l.page.columns = 2;
    // columnWidth is read after columns is set to 2, so it is the width of one of the two columns.
    const double columnWidth = l.page.columnWidth();
    const ReportDocument two = RenderReport(l, employeeData());
    QVERIFY(two.pageCount() < one.pageCount());
    // The first page fills its left column, then its right one, with the headings on top of
    // each; page bands span the whole width.
    QList<double> ygbhX;
    int headings = 0;
    for (const ReportPrimitive &p : two.pages.at(0)) {
        // Every employee code starts with 'E'; its x position tells which column its row went
        // into.
        if (p.text.startsWith(QLatin1Char('E')))
            ygbhX << p.rect.x();
        if (p.text == QStringLiteral("工号"))
            ++headings;
        // Page bands are not split into columns: the title keeps its full width of 162.
        if (p.text == Title)
            QCOMPARE(p.rect.width(), 162.0);
    }
    // The column headings print once at the top of each of the two columns.
    QCOMPARE(headings, 2);
    QVERIFY(ygbhX.size() > 40);
    // The first row starts at the left margin, and the last row on the page starts one column
    // width plus the gap to the right.
    QCOMPARE(ygbhX.first(), l.page.leftMargin);
    QCOMPARE(ygbhX.last(), l.page.leftMargin + columnWidth + l.page.columnGap);
    // Positions never go back left as rows are read in order, so the left column is filled before
    // the right one begins.
    QVERIFY(std::is_sorted(ygbhX.begin(), ygbhX.end()));
}

void TestReport::masterDetail()
{
    const ReportDocument doc = RenderReport(ordersLayout(), ordersData());
    // The warnings are joined into the failure message so a failing run shows which name was not
    // found.
    QVERIFY2(doc.warnings.isEmpty(), qPrintable(doc.warnings.join('\n')));
    const QStringList expected = {
        QStringLiteral("员工：张三"),
        QStringLiteral("日期：D1"),
        QStringLiteral("1|缝边|0.30850"),
        QStringLiteral("2|锁眼|1.00000"),
        QStringLiteral("当日小计|1.30850"),
        QStringLiteral("日期：D2"),
        QStringLiteral("1|钉扣|2.50000"),
        QStringLiteral("当日小计|2.50000"),
        QStringLiteral("员工合计|2|3.81"),
        QStringLiteral("员工：李四"),
        QStringLiteral("日期：d3"),
        QStringLiteral("1|熨烫|4.00000"),
        QStringLiteral("当日小计|4.00000"),
        QStringLiteral("员工合计|1|4.00"),
    };
    // Both customers, their orders and items are printed in data order, with each footer closing
    // its own level.
    QCOMPARE(sheetLines(doc), expected);

    // Items of an order that is not there print nowhere.
    ReportData orphan = ordersData();
    // A copy of the items table gets a row whose order D9 does not exist; the copy is then added
    // back under the same name.
    ReportTable items = *orphan.table(QStringLiteral("ItemsDS"));
    items.addRow({QStringLiteral("D9"), QStringLiteral("孤儿"), QStringLiteral("9")});
    orphan.addTable(items);
    // The unmatched item changes nothing: the output equals the expected lines exactly.
    QCOMPARE(sheetLines(RenderReport(ordersLayout(), orphan)), expected);
}

void TestReport::unknownNamesPrintEmptyAndWarn()
{
    ReportLayout l = groupedLayout();
    // An unknown field name in the detail band, which is repeated on all 61 rows.
    l.levels.front().detail.items << ReportItem::dataField(QRectF(150, 0, 10, 6),
                                                           QStringLiteral("nosuch"));
    // An unknown qualified name inside label text prints as nothing, leaving "xy".
    l.summary.items << ReportItem::label(QRectF(0, 0, 50, 6), QStringLiteral("x[emp.gone]y"));
    ReportLevel stray;
    stray.source = QStringLiteral("nowhere");
    // A level whose source table does not exist.
    l.levels.push_back(stray);
    const ReportDocument doc = RenderReport(l, employeeData());
    const QString warnings = doc.warnings.join(QLatin1Char('\n'));
    QVERIFY2(warnings.contains(QStringLiteral("“nosuch”")), qPrintable(warnings));
    QVERIFY2(warnings.contains(QStringLiteral("“emp.gone”")), qPrintable(warnings));
    QVERIFY2(warnings.contains(QStringLiteral("“nowhere”")), qPrintable(warnings));
    // Each unknown name is warned once, not once per row, so the detail field's 61 uses still give
    // just one warning.
    QCOMPARE(doc.warnings.size(), 3);
    // The rest of the summary prints normally next to the shortened label.
    QVERIFY(sheetLines(doc).contains(QStringLiteral("总计栏|xy|110|97.62345|61")));
}

void TestReport::previewNavigationZoomAndFind()
{
    // The preview lays out its own document from the layout and data; pages is taken from that
    // document.
    TReportPreview preview(groupedLayout(), employeeData());
    preview.show();
    const int pages = preview.document().pageCount();
    QCOMPARE(preview.currentPage(), 0);
    // Finds a toolbar button by its object name, failing the test if it is missing.
    auto click = [&](const char *name) {
        auto *b = preview.findChild<QToolButton *>(QString::fromLatin1(name));
        QVERIFY(b);
        b->click();
    };
    click("btnNext");
    QCOMPARE(preview.currentPage(), 1);
    click("btnLast");
    QCOMPARE(preview.currentPage(), pages - 1);
    // Page Up, sent to the preview, goes back one page from the last one.
    QTest::keyClick(&preview, Qt::Key_PageUp);
    QCOMPARE(preview.currentPage(), pages - 2);
    click("btnFirst");
    QCOMPARE(preview.currentPage(), 0);
    // A page number past the end is clamped to the last page.
    preview.setCurrentPage(99);
    QCOMPARE(preview.currentPage(), pages - 1);

    // The page view's width follows the zoom: at 2.0 it is about twice its width at 1.0, within 40
    // pixels.
    preview.setZoom(2.0);
    auto *view = preview.findChild<QWidget *>(QStringLiteral("ReportPageView"));
    QVERIFY(view);
    const int wide = view->width();
    preview.setZoom(1.0);
    QVERIFY(qAbs(view->width() * 2 - wide) < 40);

    // Find walks the matches page by page and round to the start.
    auto *edit = preview.findChild<QLineEdit *>(QStringLiteral("edFind"));
    preview.setCurrentPage(0);
    // Return in the find box searches from the current page. The first match lands on the page
    // where department B's footer prints, at least page 2.
    edit->setText(QStringLiteral("合计栏：B"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Finding must not close the preview.
    QVERIFY(preview.isVisible());
    const int groupB = preview.currentPage();
    QVERIFY(groupB >= 1);
    // A successful find marks the match with a non-empty rectangle.
    QVERIFY(!preview.foundRect().isEmpty());
    QVERIFY(preview.findNext(Title));
    QVERIFY(preview.findNext(Title));
    // The title is on every page, so two searches for it end one page after group B's. The modulo
    // covers a search that wraps past the last page back to the first.
    QCOMPARE(preview.currentPage(), (groupB + 1) % pages);
    m_messages->clear();
    // A failed find returns false and tells the user with a message that quotes the text.
    QVERIFY(!preview.findNext(QStringLiteral("没有的字")));
    QCOMPARE(m_messages->lastText(), QStringLiteral("没有找到“没有的字”。"));
}

void TestReport::previewPageSetup()
{
    TReportPreview preview(groupedLayout(), employeeData());
    const int b5Pages = preview.document().pageCount();
    // Starting from the layout's own setup keeps the margins and columns and changes only the
    // paper and orientation.
    ReportPageSetup setup = preview.layout().page;
    setup.paper = ReportPaper::A5;
    setup.landscape = true;
    preview.applyPageSetup(setup);
    // The new setup is applied to the document, and A5 landscape fits fewer rows on a page than B5
    // portrait, so there are more pages.
    QCOMPARE(preview.document().page, setup);
    QVERIFY(preview.document().pageCount() > b5Pages);

    // The dialog hands back what the user chose, and refuses margins that leave no room.
    QTimer::singleShot(0, [this, expected = ExpectModal()] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("cbPaper"));
        auto *columns = dialog->findChild<QComboBox *>(QStringLiteral("cbColumns"));
        auto *top = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edTop"));
        auto *left = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edLeft"));
        auto *right = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edRight"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(paper && columns && top && left && right && buttons);
        // Index 1 of the paper list is B5 and index 1 of the columns list is two columns, as the
        // comparisons after the dialog confirm.
        paper->setCurrentIndex(1);
        columns->setCurrentIndex(1);
        // Left and right margins of 80 each are refused: the dialog stays open and a message names
        // the problem.
        left->setValue(80);
        right->setValue(80);
        buttons->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dialog->isVisible());
        QVERIFY(m_messages->lastText().contains(QStringLiteral("页边距太大")));
        // With sane margins, the second OK closes the dialog and EditReportPageSetup returns true.
        left->setValue(15);
        right->setValue(15);
        top->setValue(25);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    ReportPageSetup chosen;
    QVERIFY(EditReportPageSetup(nullptr, &chosen));
    QCOMPARE(chosen.paper, ReportPaper::B5);
    QCOMPARE(chosen.columns, 2);
    QCOMPARE(chosen.topMargin, 25.0);
    QCOMPARE(chosen.leftMargin, 15.0);
    // Orientation was not touched, so it keeps the default of portrait.
    QCOMPARE(chosen.landscape, false);
}

void TestReport::previewExports()
{
    TReportPreview preview(groupedLayout(), employeeData());
    const int pages = preview.document().pageCount();
    QString next;
    // The save-file hook returns whatever path next holds at the time, so each export below writes
    // to the name set just before it.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) { return next; });
    QStringList opened;
    // The desktop hook records each path the preview would open. Only the spreadsheet export is
    // expected to call it.
    SetDesktopHookForTest([&](const QString &, const QString &path) { opened << path; });

    next = m_dir->filePath(QStringLiteral("报表.pdf"));
    preview.exportPdf();
    // The PDF export writes every page of the preview's document and then reports completion in a
    // message.
    QCOMPARE(pdfPages(next), pages);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("导出完毕")));

    for (const char *format : {"JPEG", "BMP"}) {
        const QString suffix = QString::fromLatin1(format) == QLatin1String("JPEG")
                                   ? QStringLiteral("jpg")
                                   : QStringLiteral("bmp");
        next = m_dir->filePath(QStringLiteral("页.") + suffix);
        if (suffix == QLatin1String("jpg"))
            preview.exportJpeg();
        else
            preview.exportBmp();
        // A multi-page image export writes one file per page under names derived from next.
        const QStringList files = ReportImageFileNames(next, pages);
        QCOMPARE(files.size(), pages);
        for (const QString &f : files) {
            QImageReader reader(f);
            QCOMPARE(reader.format(), suffix == QLatin1String("jpg") ? QByteArray("jpeg")
                                                                    : QByteArray("bmp"));
            // B5 portrait at 150 dpi.
            QCOMPARE(reader.size(), QSize(1075, 1518));
        }
        // The plain name itself is never written when there are several pages.
        QVERIFY(!QFile::exists(next));
    }

    next = m_dir->filePath(QStringLiteral("报表.xls"));
    preview.exportXls();
    // After the spreadsheet export, the written file is opened, and nothing earlier went through
    // the desktop hook.
    QCOMPARE(opened, QStringList{next});
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(next, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // Title and label once, then each band once: headings are not repeated, footers not kept.
    QCOMPARE(book.cell(0, 0), Title);
    QCOMPARE(book.cell(0, 1), QStringLiteral("部门：A"));
    QCOMPARE(book.cell(0, 2), QStringLiteral("工号"));
    QCOMPARE(book.cell(3, 2), QStringLiteral("金额"));
    QCOMPARE(book.cell(0, 3), QStringLiteral("E001"));
    QCOMPARE(book.cell(2, 3), QStringLiteral("2"));
    // Sheet cells keep the plain value, 1.5, not the "0.00000" picture the page prints.
    QCOMPARE(book.cell(3, 3), QStringLiteral("1.5"));
    int headings = 0;
    QString lastRow;
    for (int r = 0; r < book.rowCount(); ++r) {
        headings += book.cell(0, r) == QStringLiteral("工号");
        lastRow = QStringList{book.cell(0, r), book.cell(2, r), book.cell(3, r)}.join('|');
    }
    // The column headings appear once per department, not again at page breaks.
    QCOMPARE(headings, 3);
    QCOMPARE(lastRow, QStringLiteral("总计栏|110|97.62345"));
    // 72 rows: one for the page header, three for each of the three departments, one for each of
    // the 61 employees, and one for the summary, with no page footers.
    QCOMPARE(book.rowCount(), 1 + 3 * 3 + 61 + 1);

    // A file that cannot be written: the reason, nothing else.
    opened.clear();
    // The folder does not exist, so the write fails. The message names the file, and nothing is
    // opened.
    next = m_dir->filePath(QStringLiteral("no/such/folder/x.xls"));
    preview.exportXls();
    QVERIFY(opened.isEmpty());
    QVERIFY(m_messages->lastText().contains(QStringLiteral("x.xls")));
}

void TestReport::previewPrinting()
{
    TReportPreview preview(groupedLayout(), employeeData());
    // An empty printer list makes printReport stop with a single message and no dialog.
    SetPrinterNamesHookForTest([] { return QStringList(); });
    m_messages->clear();
    preview.printReport();
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("没有找到打印机")));

    // The printer path draws the same pages: here into a PDF printer, pages 2 to 3.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir->filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    // Pages 2 to 3 give a two-page file whose first page is report page 2.
    printer.setFromTo(2, 3);
    QVERIFY(preview.printTo(printer));
    QCOMPARE(pdfPages(pdf), 2);
    QVERIFY(pdfPageText(pdf, 1).contains(QStringLiteral("第2页/共")));
    // B5 in points, 515.9 x 728.5, appears as 516 x 729 in pdfinfo's output.
    QVERIFY(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("516 x 729"))));
}

void TestReport::wageSheetXlsKeepsItsColumns()
{
    ReportLayout layout;
    QString error;
    // The shipped wage template names the table qkdst_s and reads the variables period and
    // operator.
    QVERIFY2(LoadReportTemplate(QStringLiteral(RIRI_SOURCE_DIR "/report/sttzdgz.xml"), &layout,
                                &error),
             qPrintable(error));
    // Column order matches the template's money columns. In the heading order these are je, jsje,
    // jbje, qqje, tcgz, kkje, sfje.
    ReportTable t(QStringLiteral("qkdst_s"),
                  {"ygbh", "ygxm", "bmmc", "je", "jsje", "jbje", "qqje", "tcgz", "kkje", "sfje"});
    t.addRow({"001", "张三", "车缝", 1234.567, 10.0, 0.0, 50.0, 0.0, 5.0, 1289.567});
    t.addRow({"002", "李四", "包装", 88.5, 0.0, 20.0, 0.0, 0.0, 0.0, 108.5});
    ReportData data;
    data.addTable(t);
    data.setVariable(QStringLiteral("period"), QStringLiteral("2024年3月"));
    data.setVariable(QStringLiteral("operator"), QStringLiteral("admin"));
    TReportPreview preview(layout, data);
    const QString path = m_dir->filePath(QStringLiteral("工资单.xls"));
    // exportXlsTo writes straight to the path without the save dialog or the desktop hook.
    QVERIFY(preview.exportXlsTo(path));

    XlsWorkbook book;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // One sheet column per column of the table, none between them.
    const QStringList headings = {"序号", "员工编号", "员工姓名", "部门", "计件金额", "计时金额",
                                  "加班金额", "全勤奖", "超产金额", "扣费金额", "实发金额",
                                  "领款人签字"};
    // Twelve sheet columns, one per heading, with no empty columns between them.
    QCOMPARE(book.columnCount(), int(headings.size()));
    int head = -1;
    int total = -1;
    for (int r = 0; r < book.rowCount(); ++r) {
        // The heading row and the total row are found by their first cells, since the page
        // header's rows come before them.
        if (book.cell(0, r) == headings.first())
            head = r;
        if (book.cell(0, r) == QStringLiteral("合    计"))
            total = r;
    }
    QVERIFY(head >= 0);
    // Two employee rows sit between the headings and the total.
    QCOMPARE(total, head + 3);
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < book.columnCount(); ++c)
            cells << book.cell(c, r);
        return cells;
    };
    QCOMPARE(row(head), headings);
    // The number column counts rows from 1, and 1234.567 prints as 1234.57.
    QCOMPARE(row(head + 1).mid(0, 5), QStringList({"1", "001", "张三", "车缝", "1234.57"}));
    // The total row holds its sums under their headings and nothing else; the footer texts
    // follow below it.
    QCOMPARE(row(total), QStringList({"合    计", "", "", "", "1323.07", "10", "20", "50", "0", "5",
                                      "1398.07", ""}));
    // The operator variable fills "制表：admin", and the person count reads "共2人".
    QCOMPARE(row(total + 1), QStringList({"共2人", "", "", "", "", "", "制表：admin", "", "", "",
                                          "审核：", ""}));
    // The footer row is the last row of the sheet.
    QCOMPARE(book.rowCount(), total + 2);
    // The page header's second line: the period at the left, the date beside it.
    QCOMPARE(book.cell(0, 1), QStringLiteral("工资期间：2024年3月"));
}

void TestReport::outputsStopWhenAsked()
{
    // A grouped report of at least three pages, so that a stop after page 2 happens mid-way.
    const ReportDocument doc = RenderReport(groupedLayout(), employeeData());
    const int pages = doc.pageCount();
    QVERIFY(pages >= 3);
    enum Output { Pdf, Images, Xls, Print };
    for (Output output : {Pdf, Images, Xls, Print}) {
        // Each output gets its own file: images use .jpg, the spreadsheet .xls, and both PDF and
        // printing use .pdf.
        const QString path = m_dir->filePath(QStringLiteral("out%1.%2").arg(int(output))
                                                 .arg(output == Images ? "jpg"
                                                      : output == Xls  ? "xls"
                                                                       : "pdf"));
        // Files of those names from an earlier export (one image per page, and the single
        // image a one-page export would write) stay as they were, byte for byte.
        QStringList earlier = output == Images ? ReportImageFileNames(path, pages) : QStringList();
        earlier << path;
        QHash<QString, QByteArray> before;
        for (const QString &f : std::as_const(earlier)) {
            QFile old(f);
            // Each earlier file is filled with "old " plus its own path, so any overwrite or swap
            // between files shows up.
            QVERIFY(old.open(QIODevice::WriteOnly));
            before.insert(f, "old " + f.toUtf8());
            old.write(before.value(f));
        }
        QList<int> calls;
        int lastTotal = 0;
        // Returning false asks the writer to stop. It returns true at 1 and false at 2, so exactly
        // two calls are expected.
        const ReportProgress stopAtTwo = [&](int done, int total) {
            calls << done;
            lastTotal = total;
            return done < 2;
        };
        QString error = QStringLiteral("unchanged");
        // One lambda covers all four outputs so the stopped run and the full run use the same code
        // path.
        const auto write = [&](const ReportProgress &progress) {
            switch (output) {
            case Pdf:
                return WriteReportPdf(doc, path, &error, progress);
            case Images:
                return WriteReportImages(doc, path, "JPEG", 50, nullptr, &error, progress);
            case Xls:
                return WriteReportXls(doc, path, &error, progress);
            case Print:
                break;
            }
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            const bool printed = PrintReportDocument(doc, printer, &error, progress);
            // The printer keeps the name it was given.
            [&] { QCOMPARE(printer.outputFileName(), path); }();
            return printed;
        };
        const bool ok = write(stopAtTwo);
        QVERIFY(!ok);
        // A stop asked for by the caller is not an error: the error text is set empty.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(calls, QList<int>({1, 2}));
        // Progress totals count pages, except for the spreadsheet, which counts its 72 sheet rows.
        QCOMPARE(lastTotal, output == Xls ? 1 + 3 * 3 + 61 + 1 : pages);
        for (const QString &f : std::as_const(earlier)) {
            QFile old(f);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), before.value(f));
        }
        // Nothing else is left in the folder: no temporary file of the stopped output.
        const auto filesLeft = [&] {
            QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
            for (const QString &f : std::as_const(earlier))
                left.removeOne(QFileInfo(f).fileName());
            return left;
        };
        QCOMPARE(filesLeft(), QStringList());
        // Not stopped, the output replaces the earlier files, and leaves nothing else.
        QVERIFY2(write({}), qPrintable(error));
        const QStringList written =
            output == Images ? ReportImageFileNames(path, pages) : QStringList{path};
        for (const QString &f : written) {
            QFile now(f);
            QVERIFY(now.open(QIODevice::ReadOnly));
            // The new output has replaced each earlier file, so none of them still starts with
            // "old ".
            QVERIFY2(!now.readAll().startsWith("old "), qPrintable(f));
        }
        QCOMPARE(filesLeft(), QStringList());
        // The files are removed so the next output's leftover check starts from an empty folder.
        for (const QString &f : std::as_const(earlier))
            QVERIFY(QFile::remove(f));
    }
    // Not stopped, the count runs to the last page.
    QList<int> calls;
    // The callback is told once per page, ending with the page count.
    QVERIFY(WriteReportPdf(doc, m_dir->filePath(QStringLiteral("all.pdf")), nullptr,
                           [&](int done, int) { calls << done; return true; }));
    QCOMPARE(calls.size(), pages);
    QCOMPARE(calls.last(), pages);
}

// Each page image is on the disk before its progress is told: after the last one nothing is
// left to sync, so the count never stands at its end while the disk catches up, and a stop is
// heard at once.
void TestReport::imagePagesReachTheDiskAsTheyGo()
{
    const ReportDocument doc = RenderReport(groupedLayout(), employeeData());
    const int pages = doc.pageCount();
    QVERIFY(pages >= 3);
    const QString path = m_dir->filePath(QStringLiteral("pages.jpg"));
    // Counts the distinct ".part" paths the recorder has seen synced, that is, page images written
    // so far.
    const auto pagesSynced = [](const QList<SyncRecorder::Sync> &syncs) {
        QSet<QString> files;
        for (const SyncRecorder::Sync &s : syncs) {
            if (s.path.endsWith(QLatin1String(".part")))
                files.insert(s.path);
        }
        return int(files.size());
    };
    SyncRecorder recorder;
    QList<int> syncedAtProgress;
    QString error;
    QVERIFY2(WriteReportImages(doc, path, "JPEG", 50, nullptr, &error,
                               [&](int, int) {
                                   // When progress is told for page i, exactly i page files have
                                   // already been synced.
                                   syncedAtProgress << pagesSynced(recorder.syncs());
                                   return true;
                               }),
             qPrintable(error));
    QList<int> expected;
    for (int i = 1; i <= pages; ++i)
        expected << i;
    QCOMPARE(syncedAtProgress, expected);
    // No further sync happens after the last progress call.
    QCOMPARE(pagesSynced(recorder.syncs()), pages);
}

void TestReport::fullDiskKeepsTheEarlierFiles_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("PDF file") << "pdf";
    QTest::newRow("print to a file") << "print";
    QTest::newRow("page images") << "jpg";
    QTest::newRow("Excel file") << "xls";
}

// The disk fills up while an output is written: it fails and says why, and the files of an
// earlier output stay as they were, with nothing beside them.
void TestReport::fullDiskKeepsTheEarlierFiles()
{
    QFETCH(QString, output);
    const ReportDocument doc = RenderReport(groupedLayout(), employeeData());
    // Printing writes through a PDF printer, so it uses the .pdf name.
    const QString suffix = output == QLatin1String("print") ? QStringLiteral("pdf") : output;
    const QString path = m_dir->filePath(QStringLiteral("out.") + suffix);
    // Image output has one earlier file per page, while the other outputs have one file.
    QStringList earlier = output == QLatin1String("jpg")
        ? ReportImageFileNames(path, doc.pageCount())
        : QStringList{path};
    for (const QString &f : std::as_const(earlier))
        QVERIFY(WriteFileBytes(f, "earlier"));
    QString error;
    bool ok = true;
    // While limit lives, writes past 1000 bytes fail as if the disk were full; it is dropped as
    // soon as the output returns, before any checks.
    auto limit = std::make_unique<FileSizeLimit>(1000);
    if (output == QLatin1String("pdf")) {
        ok = WriteReportPdf(doc, path, &error);
    } else if (output == QLatin1String("jpg")) {
        ok = WriteReportImages(doc, path, "JPEG", 50, nullptr, &error);
    } else if (output == QLatin1String("xls")) {
        ok = WriteReportXls(doc, path, &error);
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        ok = PrintReportDocument(doc, printer, &error);
    }
    limit.reset();
    QVERIFY(!ok);
    // The error names the failure to write and the lack of disk space.
    QVERIFY2(error.startsWith(QStringLiteral("无法写入文件：")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("磁盘空间")), qPrintable(error));
    for (const QString &f : std::as_const(earlier))
        QCOMPARE(FileBytes(f), QByteArray("earlier"));
    QStringList names;
    for (const QString &f : std::as_const(earlier))
        names << QFileInfo(f).fileName();
    QStringList found = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    found.sort();
    // Sorted listings must match exactly: no partial or temporary file sits beside the earlier
    // ones.
    QCOMPARE(found, names);
}

void TestReport::previewShowsProgressAndCancels_data()
{
    // Runs the same cancel flow once for PDF export and once for printing to a PDF file.
    QTest::addColumn<bool>("print");
    QTest::newRow("PDF export") << false;
    QTest::newRow("print to a file") << true;
}

void TestReport::previewShowsProgressAndCancels()
{
    QFETCH(bool, print);
    // 3000 extra one-row departments make well over 60 pages, long enough for the progress dialog
    // to appear.
    TReportPreview preview(groupedLayout(), manyEmployees(3000));
    preview.show();
    const int pages = preview.document().pageCount();
    QVERIFY(pages >= 60);

    // The user waits for the dialog, reads it, and presses 取消.
    QString label;
    bool waitCursor = false;
    QTimer user;
    user.setInterval(5);
    // Polls every 5 ms for the visible progress dialog. The empty-label check makes it read the
    // dialog and press Cancel only once.
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = preview.findChild<QProgressDialog *>(QStringLiteral("ReportProgress"));
        if (!dialog || !dialog->isVisible() || !label.isEmpty())
            return;
        label = dialog->labelText();
        // When RIRI_SCREENSHOT_DIR is set, an image of the dialog is saved there; otherwise
        // nothing is written.
        const QString shots = qEnvironmentVariable("RIRI_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            dialog->grab().save(QDir(shots).filePath(QStringLiteral("ReportProgress.png")));
        // The wait cursor must be on while the dialog is showing.
        waitCursor = QGuiApplication::overrideCursor()
                     && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QPushButton *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        cancel->click();
    });
    user.start();
    const QString path = m_dir->filePath(QStringLiteral("many.pdf"));
    bool ok = true;
    if (print) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // printTo and exportPdfTo run the long job with the progress dialog, which the timer above
        // cancels.
        ok = preview.printTo(printer);
    } else {
        ok = preview.exportPdfTo(path);
    }
    user.stop();
    QVERIFY(!ok);
    // The dialog's label quotes the total page count.
    QVERIFY2(label.contains(QStringLiteral("，共 %1 页").arg(pages)), qPrintable(label));
    QVERIFY(waitCursor);
    // Once cancelled, the override cursor is gone, no file is left at the path, and the message
    // says which job was cancelled.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(m_messages->lastText(), print ? QStringLiteral("打印已取消。")
                                           : QStringLiteral("导出已取消，没有保存文件。"));
}

void TestReport::bandTallerThanPage()
{
    // B5 portrait: 237 mm between the margins, the page header 16 and the footer 7.
    ReportLayout tall = groupedLayout();
    // A page header of 500 cannot fit on any B5 page, so rendering gives an error instead of
    // pages.
    tall.pageHeader.height = 500;
    const ReportDocument doc = RenderReport(tall, employeeData());
    QVERIFY2(doc.error.contains(QStringLiteral("“页眉”高 500 毫米，一页放不下：纸上留给它的只有 222 毫米。")),
             qPrintable(doc.error));
    // A failed render still holds one page but no sheet rows.
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(doc.rows.isEmpty());
    QString error;
    // Writing a failed document returns its render error unchanged and creates no file.
    QVERIFY(!WriteReportPdf(doc, m_dir->filePath(QStringLiteral("x.pdf")), &error));
    QCOMPARE(error, doc.error);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.pdf"))));

    ReportLayout detail = groupedLayout();
    // 237 minus the page header's 16 and the footer's 7 leaves 214, so a detail band of 215 fails
    // and 214 passes.
    detail.levels.front().detail.height = 215;
    QVERIFY(RenderReport(detail, employeeData())
                .error.contains(QStringLiteral("“数据“emp” 明细”高 215 毫米")));
    detail.levels.front().detail.height = 214;
    QVERIFY(RenderReport(detail, employeeData()).error.isEmpty());

    // The preview is not shown: the user reads why.
    bool shown = false;
    // The hook runs only if the preview would be shown; it is cleared right after so it cannot
    // fire in later tests.
    SetReportPreviewHookForTest([&](TReportPreview &) { shown = true; });
    m_messages->clear();
    ShowReportPreview(nullptr, tall, employeeData());
    SetReportPreviewHookForTest({});
    QVERIFY(!shown);
    // Instead of a preview, the user gets the render error as the message.
    QCOMPARE(m_messages->lastText(), doc.error);

    // A paper on which the detail band would not fit keeps the page setup.
    detail.levels.front().detail.height = 120;
    TReportPreview preview(detail, employeeData());
    const int before = preview.document().pageCount();
    ReportPageSetup a5 = preview.layout().page;
    a5.paper = ReportPaper::A5;
    a5.landscape = true;
    m_messages->clear();
    // The refused setup leaves the B5 paper and the same page count, and its message names the
    // band that does not fit.
    preview.applyPageSetup(a5);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("“数据“emp” 明细”高 120 毫米")));
    QCOMPARE(preview.layout().page.paper, ReportPaper::B5);
    QCOMPARE(preview.document().pageCount(), before);
}

namespace {

/// Calls back at every Show of a widget of the given class, anywhere in the application.
class ShowWatcher : public QObject
{
public:
    // Installing on the application sees Show events of every widget, including top-level dialogs
    // created later.
    ShowWatcher(const char *className, std::function<void(QWidget *)> shown)
        : m_className(className)
        , m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

protected:
    // inherits compares against meta-object class names. Returning false lets the event through
    // unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->inherits(m_className))
            m_shown(static_cast<QWidget *>(watched));
        return false;
    }

private:
    // The pointer is kept, not copied, so the class name must outlive the watcher; a string
    // literal does.
    const char *m_className;
    std::function<void(QWidget *)> m_shown;
};

} // namespace

void TestReport::waitCursorUntilThePreviewShows()
{
    // The wait cursor is on while the pages are laid out and until the preview is on the
    // screen, then off while the user reads it.
    bool waitingAtShow = false;
    // Starts true so the test fails if the timer never runs and never records that the cursor was
    // gone.
    bool waitingAfterwards = true;
    const auto expected = ExpectModal();
    // Runs when the preview is shown, recording the cursor at that moment.
    ShowWatcher watcher("TReportPreview", [&](QWidget *preview) {
        const QCursor *c = QGuiApplication::overrideCursor();
        waitingAtShow = c && c->shape() == Qt::WaitCursor;
        // The timer, owned by the preview, checks the cursor after the show has finished and then
        // closes the preview so that ShowReportPreview returns.
        QTimer::singleShot(50, preview, [&, preview] {
            waitingAfterwards = QGuiApplication::overrideCursor() != nullptr;
            static_cast<QDialog *>(preview)->reject();
        });
    });
    QVERIFY(!QGuiApplication::overrideCursor());
    // Returns only after the preview is closed by the timer above.
    ShowReportPreview(nullptr, groupedLayout(), employeeData());
    QVERIFY(waitingAtShow);
    QVERIFY(!waitingAfterwards);
    QVERIFY(!QGuiApplication::overrideCursor());

    // A report that cannot print says why with the normal cursor.
    ReportLayout tall = groupedLayout();
    tall.pageHeader.height = 500;
    // This layout fails to render, so only a message is shown, and no wait cursor is left behind.
    ShowReportPreview(nullptr, tall, employeeData());
    QVERIFY(!m_messages->lastText().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
