// riridivu - piece-rate and hourly wage program
#pragma once

#include <data/fieldkind.h>

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

class SharedQuery;

// The report layer's model: a banded layout (what prints where), the data it reads (named
// tables with master-detail links and variables) and the template file that stores a layout.
// Every length is in millimetres; font sizes are in points.

// --- Page --------------------------------------------------------------------------------------

/// Paper sizes a report can use; B5 is the Japanese B5 (182 x 257 mm) that office printers
/// in China call B5.
enum class ReportPaper { A4, B5, A5, A3, Letter };

/// Portrait width and height of a paper in millimetres.
QSizeF ReportPaperSize(ReportPaper paper);
/// Chinese name for the page setup ("A4 (210×297毫米)").
QString ReportPaperCaption(ReportPaper paper);

/// Paper, orientation, margins and columns of a report's pages.
struct ReportPageSetup
{
    ReportPaper paper = ReportPaper::A4;
    bool landscape = false;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    /// 1 or 2: the data bands flow down the first column, then the next.
    int columns = 1;
    double columnGap = 5;

    /// Width and height as the page lies.
    QSizeF pageSize() const;
    /// Width between the side margins: what the page header, title and footer span.
    double contentWidth() const;
    /// Width of one column: what the data bands span.
    double columnWidth() const;
    bool operator==(const ReportPageSetup &) const = default;
};

// --- Items and bands ---------------------------------------------------------------------------

/// A font of the layout; an empty family or a size of 0 takes the layout's default.
struct ReportFont
{
    QString family;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &) const = default;
};

enum class ReportItemKind {
    /// Literal text in which [name] expands: a variable, Page, Pages, Date, Time, Line, or a
    /// field ("[field]", "[source.field]", with an optional format "[source.field:0.00]").
    Text,
    /// The value of one field of the current row.
    Field,
    /// A sum or a count over the rows printed in the band's scope: a group footer sums its
    /// group, a data footer its rows under the master row, the summary the whole report,
    /// the page footer its page.
    Aggregate,
    /// A horizontal (height 0) or vertical (width 0) line.
    Line,
};

enum class ReportAggregate { Sum, Count };

/// One thing a band prints.
struct ReportItem
{
    ReportItemKind kind = ReportItemKind::Text;
    /// Lets the program find the item (a label whose text it sets for one printout).
    QString name;
    /// Position and size inside the band.
    QRectF rect;
    QString text;
    /// Field and aggregate items: "field" of the band's data source or "source.field".
    QString field;
    ReportAggregate aggregate = ReportAggregate::Sum;
    /// "0.00000" and the like for numbers (half away from zero), "yyyy-MM-dd" for dates,
    /// empty for the field's own display format or else the general format; "G" forces the
    /// general format.
    QString format;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = QColor(Qt::black);
    /// Invalid: no fill.
    QColor background;
    /// Which edges get a rule: any of the letters L, T, R, B.
    QString borders;
    /// Width of a line item and of the borders.
    double lineWidth = 0.2;
    bool wordWrap = false;
    bool visible = true;

    static ReportItem label(const QRectF &rect, const QString &text);
    static ReportItem dataField(const QRectF &rect, const QString &field,
                                const QString &format = QString());
    static ReportItem sum(const QRectF &rect, const QString &field,
                          const QString &format = QString());
    static ReportItem count(const QRectF &rect, const QString &source);
    static ReportItem hline(double x, double y, double width, double lineWidth = 0.2);
    static ReportItem vline(double x, double y, double height, double lineWidth = 0.2);

    // Adjustments for layouts written in code: ReportItem::label(...).withFont(16, true).
    ReportItem &withName(const QString &itemName);
    ReportItem &withAlign(Qt::Alignment alignment);
    ReportItem &withFont(double size, bool bold = false);
    ReportItem &withBorders(const QString &edges);
    ReportItem &withColor(const QColor &textColor);
    ReportItem &withBackground(const QColor &fill);

    bool operator==(const ReportItem &) const = default;
};

/// A horizontal strip of a page with its items; it prints when it has a height or items.
struct ReportBand
{
    double height = 0;
    /// Printed again at the top of every further page and column while its scope lasts:
    /// column headings, the header of a group that runs over a page, a detail row while the
    /// rows nested under it print.
    bool repeat = false;
    QList<ReportItem> items;

    bool isEmpty() const { return height <= 0 && items.isEmpty(); }
    bool operator==(const ReportBand &) const = default;
};

/// Rows of a data level that share the value of a field, with a header before them and a
/// footer (with sums) after them.
struct ReportGroup
{
    QString field;
    /// The group starts on a new page (not the first one).
    bool newPage = false;
    ReportBand header;
    ReportBand footer;
    bool operator==(const ReportGroup &) const = default;
};

/// The rows of one data source: per master row when the source is linked to the source of an
/// enclosing level, else all of them.
struct ReportLevel
{
    QString source;
    /// Before the rows.
    ReportBand header;
    /// Column headings: after the innermost group header, or after the header when there is
    /// no group.
    ReportBand columnHeader;
    /// One per row; the nested levels print under it.
    ReportBand detail;
    /// After the rows: under a master row, it closes that row's details.
    ReportBand footer;
    /// Outermost first.
    QList<ReportGroup> groups;
    /// Printed after each detail row, in this order.
    std::vector<ReportLevel> children;
    bool operator==(const ReportLevel &) const = default;
};

/// A banded report: page bands around one or more data levels.
struct ReportLayout
{
    /// Shown in the preview's caption.
    QString name;
    ReportPageSetup page;
    /// Default font of every item.
    ReportFont font = {QStringLiteral("WenQuanYi Micro Hei"), 9, false, false, false};
    /// Top of every page, across the whole width.
    ReportBand pageHeader;
    /// First page only, below the page header, across the whole width.
    ReportBand title;
    /// Bottom of every page, across the whole width.
    ReportBand pageFooter;
    /// After all data, in the column flow.
    ReportBand summary;
    std::vector<ReportLevel> levels;

    /// Every item with that name (in every band); nullptr when there is none.
    ReportItem *findItem(const QString &itemName);
    /// Sets the text of every item with that name; how many there were.
    int setItemText(const QString &itemName, const QString &text);
    bool operator==(const ReportLayout &) const = default;
};

// --- Template files ----------------------------------------------------------------------------

/// The layout as the XML text of a template file.
QByteArray ReportLayoutToXml(const ReportLayout &layout);
/// Reads a template's XML text; false, with the reason (and the line) in error, when it is not
/// a valid template. layout is changed only on success.
bool ReportLayoutFromXml(const QByteArray &xml, ReportLayout *layout, QString *error);
/// Loads a template file. A missing, unreadable or invalid file gives false and a message that
/// names the file.
bool LoadReportTemplate(const QString &path, ReportLayout *layout, QString *error);
/// Writes a template file; the old file is replaced only when the whole file was written.
bool SaveReportTemplate(const ReportLayout &layout, const QString &path, QString *error);

// --- Data --------------------------------------------------------------------------------------

/// The rows of one named data source, in the order they print.
class ReportTable
{
public:
    ReportTable() = default;
    ReportTable(const QString &name, const QStringList &fields);
    /// Every row of an open query (its current row stays where it was), with the fields'
    /// kinds and display formats; a closed query gives a table without fields.
    static ReportTable fromQuery(const QString &name, SharedQuery &query);

    QString name() const { return m_name; }
    QStringList fields() const { return m_fields; }
    /// Without regard to case; -1 when there is no such field.
    int fieldIndex(const QString &field) const;
    FieldKind kind(int column) const;
    void setKind(const QString &field, FieldKind kind);
    QString displayFormat(int column) const;
    void setDisplayFormat(const QString &field, const QString &format);

    /// Values in the order of the fields; missing ones are NULL.
    void addRow(const QVector<QVariant> &values);
    /// Replaces one value; a row or column outside the table changes nothing.
    void setValue(int row, int column, const QVariant &value);
    int rowCount() const { return int(m_rows.size()); }
    /// NULL (an invalid QVariant) outside the table.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;

private:
    QString m_name;
    QStringList m_fields;
    QList<FieldKind> m_kinds;
    QStringList m_formats;
    QList<QVector<QVariant>> m_rows;
};

/// Ties a detail source to a master: the detail rows of a master row are those whose detail
/// fields equal the master fields (texts compared without regard to case).
struct ReportLink
{
    QString detail;
    QString master;
    QStringList masterFields;
    QStringList detailFields;
};

/// What a report reads: named tables, their links, and the values of its variables.
class ReportData
{
public:
    /// Adds a table, replacing one of the same name (names compare without regard to case).
    void addTable(const ReportTable &table);
    /// Adds every row of an open query under a name.
    void addQuery(const QString &name, SharedQuery &query);
    void addLink(const QString &detail, const QString &master, const QStringList &masterFields,
                 const QStringList &detailFields);
    void setVariable(const QString &name, const QString &value);

    const ReportTable *table(const QString &name) const;
    QStringList tableNames() const;
    const ReportLink *linkOf(const QString &detail) const;
    bool hasVariable(const QString &name) const;
    QString variable(const QString &name) const;

private:
    QList<ReportTable> m_tables;
    QList<ReportLink> m_links;
    QHash<QString, QString> m_variables; // by lower-case name
};

// --- Values ------------------------------------------------------------------------------------

/// A value as a report prints it. format: a number picture ("0.00000", "#,##0.00", with an
/// optional literal prefix or suffix) rounds half away from zero; a date picture
/// ("yyyy-MM-dd") formats dates; empty or "G" is the general format (numbers shortest with
/// at most 15 digits, dates "yyyy-MM-dd" with " H:mm:ss" when there is a time). NULL prints
/// as nothing.
QString FormatReportValue(const QVariant &value, FieldKind kind, const QString &format);
/// The number a value holds: numbers, and texts that read as a decimal number.
bool ReportNumber(const QVariant &value, double *number);
