// riridivu - piece-rate and hourly wage program
#pragma once

#include "report.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPageLayout;
class QPainter;
class QPrinter;

// A report is laid out once into a document of pages, and every output draws those pages with
// PaintReportPage: the preview, the printer, PDF files and images.

/// How a text of the document looks.
struct ReportTextStyle
{
    ReportFont font; // family and size resolved
    Qt::Alignment align;
    QColor color;
    QColor background;
    QString borders;
    double lineWidth = 0.2;
    bool wordWrap = false;
};

/// One thing drawn on a page, in millimetres from the page's top left corner.
struct ReportPrimitive
{
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    /// Text: index into ReportDocument::styles. Line: unused.
    int style = -1;
    double lineWidth = 0.2;
    QColor color;
};

/// One printed band as a row of the .xls export: cells at their position in the band.
struct ReportSheetCell
{
    double x = 0;
    /// Top and bottom of the item in its band: items side by side make one sheet row.
    double top = 0;
    double bottom = 0;
    QString text;
    bool numeric = false;
    double number = 0;
};

using ReportSheetRow = QList<ReportSheetCell>;

/// A report laid out on pages.
struct ReportDocument
{
    QString title;
    ReportPageSetup page;
    QList<QList<ReportPrimitive>> pages;
    QList<ReportTextStyle> styles;
    /// The bands in print order, once each (no page footers, no repeated headings).
    QList<ReportSheetRow> rows;
    /// Where the data bands' items start and where the widest ends: the sheet's columns.
    QList<double> sheetColumns;
    double sheetRight = 0;
    /// Fields and sources the layout names but the data lacks (they print empty).
    QStringList warnings;
    /// Why the layout cannot print (a band taller than its page); the document then has one
    /// empty page and every output refuses it with this text.
    QString error;

    int pageCount() const { return int(pages.size()); }
    /// Width and height of a page in millimetres.
    QSizeF pageSize() const { return page.pageSize(); }
};

/// A band too tall for its page: its name as the designer shows it, its height, and the most
/// it may be (millimetres).
struct ReportBandOverflow
{
    QString caption;
    double height = 0;
    double room = 0;
};

/// The most a band of the layout may be high: the paper between the margins less the page
/// header and footer; for the page header and footer, less the other one and the tallest
/// band that prints between them.
double ReportBandRoom(const ReportLayout &layout, const ReportBand &band);
/// Every band of the layout too tall for its page, the one to blame first; empty when all fit.
QList<ReportBandOverflow> ReportBandOverflows(const ReportLayout &layout);
/// "“页眉”高 500 毫米，一页放不下：纸上留给它的只有 172 毫米。"
QString ReportBandOverflowText(const ReportBandOverflow &overflow);

/// Told after each page (or sheet row) an output has written, with the total; false stops the
/// output there: nothing is kept of it, and it gives false with an empty error.
using ReportProgress = std::function<bool(int done, int total)>;

/// Lays the report out: the page header on every page, the title on the first, the data
/// levels with their groups and sums, the summary, the page footer. A report without rows
/// still has one page. A layout with a band too tall for its page is not laid out: the
/// document says why in its error.
ReportDocument RenderReport(const ReportLayout &layout, const ReportData &data);

/// Draws one page with its top left corner at the painter's origin, at dotsPerMm device
/// pixels per millimetre.
void PaintReportPage(QPainter &painter, const ReportDocument &document, int page,
                     double dotsPerMm);

/// One page as an image at the given resolution, on white.
QImage RenderReportPageImage(const ReportDocument &document, int page, double dpi);

/// Writes every page to a PDF file of the document's paper; the file is replaced only when
/// the whole document was written.
bool WriteReportPdf(const ReportDocument &document, const QString &path, QString *error,
                    const ReportProgress &progress = {});

/// Where the images of a document of pageCount pages go: the path itself for one page, else
/// the path with the page number before its suffix ("工资单_01.jpg").
QStringList ReportImageFileNames(const QString &path, int pageCount);
/// Writes one image per page ("JPEG" or "BMP"); written gets the files. The images replace the
/// files of their names together, once every page is written: a failed or stopped export
/// leaves every earlier file as it was.
bool WriteReportImages(const ReportDocument &document, const QString &path, const char *format,
                       double dpi, QStringList *written, QString *error,
                       const ReportProgress &progress = {});

/// Writes the report's rows to one .xls sheet: one sheet row per line of a printed band, the
/// data bands' columns as the sheet's columns (a text elsewhere goes to the column it starts
/// in), numbers as number cells. The progress counts sheet rows.
bool WriteReportXls(const ReportDocument &document, const QString &path, QString *error,
                    const ReportProgress &progress = {});

/// The document's paper and orientation without margins (the layout keeps its own margins).
QPageLayout ReportPageLayout(const ReportDocument &document);

/// Prints the pages the printer asks for (all when it names no range) on the document's paper.
/// Stopped by the progress, the printer is told to abort the job (Qt's printers here cannot:
/// they take the job once it is complete). A print to a file replaces the file only when the
/// job is complete: a stopped or failed one leaves the earlier file as it was.
bool PrintReportDocument(const ReportDocument &document, QPrinter &printer, QString *error,
                         const ReportProgress &progress = {});
