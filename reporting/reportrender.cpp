// riridivu - piece-rate and hourly wage program
#include "reportrender.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/xlswriter.h>
#include <data/stagedfiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Tolerance in millimetres for height comparisons, so a band that fits exactly is not pushed on by
// a rounding error in the sum of heights.
constexpr double Epsilon = 1e-6;
// Space between a text and the edges of its box.
constexpr double TextPadding = 0.6;
// Stands for the page count until the last page is known.
const QString PagesMarker = QStringLiteral("\u0001PAGES\u0001");

// Page places a band from the left margin across the whole page; Column places it from the left
// edge of the current column (see columnLeft).
enum class Place { Page, Column };

// A field resolved to its table and column; resolve gives a table with column -1 when a
// "source.field" names a known source but an unknown field, and isValid is false then.
struct FieldRef
{
    // Points into the ReportData the Layouter reads; it is not owned here.
    const ReportTable *table = nullptr;
    int column = -1;
    bool isValid() const { return table && column >= 0; }
};

/// Where a data source stands while the report is laid out.
struct Cursor
{
    // -1 when the table has no rows, or when a detail table has no row for its master yet.
    int row = -1;
    int line = 0; // row number inside its innermost group, from 1
};

using Cursors = QHash<const ReportTable *, Cursor>;

// One per Aggregate item. openScope on the band that holds the item resets it, and accumulate adds
// each row of its table read from then on.
struct Accumulator
{
    const ReportTable *table = nullptr;
    int column = -1; // -1 for a count
    ReportAggregate aggregate = ReportAggregate::Sum;
    // Only values ReportNumber reads as numbers are added; count grows for every row accumulated,
    // whatever the value.
    double sum = 0;
    qint64 count = 0;
};

/// Part of a text item: literal text or one bracketed expression.
struct TextPiece
{
    // Unknown is a bracketed name that is neither a variable, a keyword nor a field; it expands to
    // nothing.
    enum class Kind { Literal, Variable, Page, Pages, Date, Time, Line, Field, Unknown };
    Kind kind = Kind::Literal;
    QString text; // literal text, or the variable's name
    // The text after the first colon inside the brackets, untrimmed; empty when there is no colon.
    QString format;
    FieldRef ref;
};

/// A band printed again at the top of each further page or column, with the rows it showed.
struct Repeat
{
    // Points at a band of the layout, which outlives the Layouter.
    const ReportBand *band = nullptr;
    const ReportTable *table = nullptr;
    // A copy of every cursor taken when the band was pushed, so each repeat shows the rows it
    // showed the first time, not the rows current when it is printed again.
    Cursors cursors;
};

// The key that groups and master-detail links compare: an invalid or null value gives an empty
// key, a non-string number goes through FloatToStr, and a string is lowered, so "ABC" and "abc"
// fall in one group. A string is never read as a number here, so "01" and "1" stay different keys.
QString keyText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    double d = 0;
    if (v.typeId() != QMetaType::QString && ReportNumber(v, &d))
        return FloatToStr(d);
    return v.toString().toLower();
}

// Only these numeric types count; a string of digits is not numeric, so a Field item holding one
// becomes a text cell in the sheet.
bool isNumericValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

/// The bands that print between the page header and footer, with their names as the
/// designer shows them.
void collectBodyBands(const ReportLevel &level, QList<QPair<QString, const ReportBand *>> *out)
{
    // Every caption of a level starts with its source's name, so bands of nested levels can be
    // told apart in overflow messages.
    const QString src = QStringLiteral("数据“%1”").arg(level.source);
    // The order follows the order in which renderLevel prints: header, group headers outer to
    // inner, column headings, detail, nested levels, then group footers inner to outer and the
    // footer.
    out->append({src + QStringLiteral(" 表头"), &level.header});
    for (const ReportGroup &g : level.groups)
        out->append({src + QStringLiteral(" 分组头“%1”").arg(g.field), &g.header});
    out->append({src + QStringLiteral(" 栏目标题"), &level.columnHeader});
    out->append({src + QStringLiteral(" 明细"), &level.detail});
    for (const ReportLevel &child : level.children)
        collectBodyBands(child, out);
    for (auto g = level.groups.crbegin(); g != level.groups.crend(); ++g)
        out->append({src + QStringLiteral(" 分组尾“%1”").arg(g->field), &g->footer});
    out->append({src + QStringLiteral(" 表尾"), &level.footer});
}

// The title comes first and the summary last, around every level's bands; the page header and
// footer are left out, as they take no room inside the body.
QList<QPair<QString, const ReportBand *>> bodyBands(const ReportLayout &layout)
{
    QList<QPair<QString, const ReportBand *>> bands;
    bands.append({QStringLiteral("报表标题"), &layout.title});
    for (const ReportLevel &level : layout.levels)
        collectBodyBands(level, &bands);
    bands.append({QStringLiteral("报表合计"), &layout.summary});
    return bands;
}

// An empty band takes no room, whatever height it has, and a negative height counts as zero.
double bodyBandHeight(const ReportBand &band)
{
    return band.isEmpty() ? 0 : std::max(band.height, 0.0);
}

// Turns a layout and its data into pages of primitives and sheet rows in one call of run: items
// are prepared once (styles, resolved fields, parsed text, accumulators), then the levels are
// walked row by row while bands are placed down columns and pages. Tables are tracked through
// cursors, and repeated bands through m_repeats.
class Layouter
{
public:
    // Holds the layout and data by reference, so both must outlive the Layouter.
    Layouter(const ReportLayout &layout, const ReportData &data)
        : m_layout(layout)
        , m_data(data)
        , m_setup(layout.page)
    {
        // Only one or two columns are laid out: 0 becomes 1 and 3 becomes 2.
        m_setup.columns = qBound(1, m_setup.columns, 2);
        // With no levels the top table stays null, and page bands then resolve only fields named
        // with their source.
        if (!layout.levels.empty())
            m_topTable = data.table(layout.levels.front().source);
    }

    // Either fails at once with an error document, or prepares every item, prints the levels
    // between the title and the summary, and then puts the page count into the text that asked for
    // it.
    ReportDocument run()
    {
        m_doc.title = m_layout.name;
        m_doc.page = m_setup;
        const QList<ReportBandOverflow> overflows = ReportBandOverflows(m_layout);
        // A layout with a band too tall for the page gets the first overflow's reason and a single
        // empty page, so the document still has a page to show beside its error.
        if (!overflows.isEmpty()) {
            m_doc.error = QStringLiteral("报表模板无法打印：%1\n请在报表设计中减小它的高度，"
                                         "或在页面设置中换用更大的纸张、减小页边距。")
                              .arg(ReportBandOverflowText(overflows.first()));
            m_doc.pages.append(QList<ReportPrimitive>());
            return std::move(m_doc);
        }
        for (const ReportLevel &level : m_layout.levels)
            collectSheetColumns(level);
        // Each cursor starts on its table's first row, so bands printed before a level reads its
        // rows (the page header, the title) show the first row's values; an empty table starts at
        // -1.
        for (const QString &name : m_data.tableNames()) {
            const ReportTable *t = m_data.table(name);
            m_cursors.insert(t, Cursor{t->rowCount() > 0 ? 0 : -1, 0});
        }
        // Page bands take the first level's source as their default table for field names without
        // a source.
        prepareBand(m_layout.pageHeader, m_topTable);
        prepareBand(m_layout.title, m_topTable);
        prepareBand(m_layout.pageFooter, m_topTable);
        prepareBand(m_layout.summary, m_topTable);
        for (const ReportLevel &level : m_layout.levels)
            prepareLevel(level);

        // These scopes open once for the whole report: a summary aggregate gathers every row read.
        // The page footer opens again on each new page, in startPage.
        openScope(m_layout.pageHeader);
        openScope(m_layout.title);
        openScope(m_layout.summary);
        // The first page exists before any level is printed, because emitBand always writes into
        // the last page.
        startPage();
        for (const ReportLevel &level : m_layout.levels)
            renderLevel(level);
        place(m_layout.summary, m_topTable);
        finishPage();

        // The total is known only now: with 3 pages, every marker written by a [pages] item
        // becomes "3".
        const QString total = QString::number(m_doc.pages.size());
        // Each entry is a page index and the index of a primitive on it whose text holds the
        // marker.
        for (const auto &[page, index] : std::as_const(m_pagesUsers)) {
            QString &text = m_doc.pages[page][index].text;
            text.replace(PagesMarker, total);
        }
        // Sheet cells copy the primitive's text, so they hold the marker as well and need the same
        // replacement.
        for (ReportSheetRow &row : m_doc.rows) {
            for (ReportSheetCell &cell : row)
                cell.text.replace(PagesMarker, total);
        }
        return std::move(m_doc);
    }

private:
    // --- Preparation ---------------------------------------------------------------------------

    void warn(const QString &text)
    {
        // Each distinct warning is reported once, however many items share the missing field.
        if (!m_warned.contains(text)) {
            m_warned.insert(text);
            m_doc.warnings.append(text);
        }
    }

    // Tries, in order: "source.field" when the part before the first dot names a source; the name
    // in the default table; the name in each enclosing level's table, innermost first. Otherwise
    // it warns and gives an invalid ref. When "a.b" has no source "a", the whole text "a.b" is
    // looked up as a field name.
    FieldRef resolve(const QString &reference, const ReportTable *defaultTable)
    {
        const QString ref = reference.trimmed();
        const int dot = ref.indexOf(QLatin1Char('.'));
        // A leading dot (dot 0) is not read as a source prefix.
        if (dot > 0) {
            if (const ReportTable *t = m_data.table(ref.left(dot))) {
                const int col = t->fieldIndex(ref.mid(dot + 1));
                if (col < 0)
                    warn(QStringLiteral("报表数据中没有字段“%1”").arg(ref));
                return {t, col};
            }
        }
        if (defaultTable) {
            const int col = defaultTable->fieldIndex(ref);
            if (col >= 0)
                return {defaultTable, col};
        }
        // A field of an enclosing level may be named without its source.
        for (auto it = m_levelTables.crbegin(); it != m_levelTables.crend(); ++it) {
            const int col = (*it)->fieldIndex(ref);
            if (col >= 0)
                return {*it, col};
        }
        warn(QStringLiteral("报表数据中没有字段“%1”").arg(ref));
        return {};
    }

    /// The data bands' items mark the sheet's columns.
    void collectSheetColumns(const ReportLevel &level)
    {
        // Lines and hidden items mark no column; positions may repeat across levels, and
        // clusterStarts merges them later.
        for (const ReportItem &item : level.detail.items) {
            if (item.kind == ReportItemKind::Line || !item.visible)
                continue;
            m_doc.sheetColumns.append(item.rect.x());
            m_doc.sheetRight = std::max(m_doc.sheetRight, item.rect.right());
        }
        for (const ReportLevel &child : level.children)
            collectSheetColumns(child);
    }

    void prepareLevel(const ReportLevel &level)
    {
        // A level with a missing source still has its bands prepared, with no default table, so
        // their items resolve only through enclosing levels or a source prefix.
        const ReportTable *t = m_data.table(level.source);
        if (!t)
            warn(QStringLiteral("报表数据中没有数据源“%1”").arg(level.source));
        // The table is pushed only while this level's children are prepared, so their unprefixed
        // names can fall back to it; removeLast below pairs with this append.
        if (t)
            m_levelTables.append(t);
        prepareBand(level.header, t);
        prepareBand(level.columnHeader, t);
        prepareBand(level.detail, t);
        prepareBand(level.footer, t);
        for (const ReportGroup &g : level.groups) {
            if (t && t->fieldIndex(g.field) < 0)
                warn(QStringLiteral("报表数据中没有字段“%1”").arg(g.field));
            prepareBand(g.header, t);
            prepareBand(g.footer, t);
        }
        for (const ReportLevel &child : level.children)
            prepareLevel(child);
        if (t)
            m_levelTables.removeLast();
    }

    // Every non-line item gets a style, and each kind its prepared data; the maps are keyed by the
    // item's address in the layout, so emitBand finds them for the same item later.
    void prepareBand(const ReportBand &band, const ReportTable *defaultTable)
    {
        for (const ReportItem &item : band.items) {
            if (item.kind == ReportItemKind::Line)
                continue;
            m_styles.insert(&item, addStyle(item));
            switch (item.kind) {
            case ReportItemKind::Field:
                m_refs.insert(&item, resolve(item.field, defaultTable));
                break;
            case ReportItemKind::Aggregate:
                prepareAggregate(item, defaultTable);
                break;
            case ReportItemKind::Text:
                m_pieces.insert(&item, parseText(item.text, defaultTable));
                break;
            case ReportItemKind::Line:
                break;
            }
        }
    }

    // A Count counts rows: with no field it counts the default table, otherwise the field's text
    // as a source name, otherwise the table of the field it resolves to. Any other aggregate sums
    // one resolved field.
    void prepareAggregate(const ReportItem &item, const ReportTable *defaultTable)
    {
        Accumulator acc;
        acc.aggregate = item.aggregate;
        if (item.aggregate == ReportAggregate::Count) {
            // A count names a source, or a field whose source's rows it counts.
            acc.table = item.field.trimmed().isEmpty() ? defaultTable : m_data.table(item.field);
            if (!acc.table) {
                const FieldRef ref = resolve(item.field, defaultTable);
                acc.table = ref.table;
            }
        } else {
            const FieldRef ref = resolve(item.field, defaultTable);
            acc.table = ref.table;
            acc.column = ref.column;
            m_refs.insert(&item, ref);
        }
        // The index into m_accumulators stays valid however the vector grows, unlike a pointer
        // into it.
        const int index = int(m_accumulators.size());
        m_accumulators.push_back(acc);
        m_accumulatorOf.insert(&item, index);
        // An accumulator with no table, or a sum with no column, is never fed: its item shows
        // zero.
        if (acc.table && (acc.aggregate == ReportAggregate::Count || acc.column >= 0))
            m_accumulatorsOf[acc.table].append(index);
    }

    // The item's own font wins; a missing family or size falls back to the layout's, and the size
    // to 9 points when neither sets one. Bold on the layout makes every item bold. Each item gets
    // its own entry, so the style index equals the order of preparation.
    int addStyle(const ReportItem &item)
    {
        ReportTextStyle s;
        s.font = item.font;
        if (s.font.family.isEmpty())
            s.font.family = m_layout.font.family;
        if (s.font.size <= 0)
            s.font.size = m_layout.font.size > 0 ? m_layout.font.size : 9;
        if (!item.font.bold && m_layout.font.bold)
            s.font.bold = true;
        s.align = item.align;
        // Text without a vertical alignment is centred vertically in its box.
        if (!(s.align & Qt::AlignVertical_Mask))
            s.align |= Qt::AlignVCenter;
        s.color = item.color.isValid() ? item.color : QColor(Qt::black);
        s.background = item.background;
        s.borders = item.borders;
        s.lineWidth = item.lineWidth;
        s.wordWrap = item.wordWrap;
        m_doc.styles.append(s);
        return int(m_doc.styles.size()) - 1;
    }

    // Splits text into literal runs and bracketed names; brackets cannot nest, and an unmatched
    // bracket stays literal. "Page [page] of [pages]" gives Literal, Page, Literal, Pages. A
    // variable of the data is checked before the keywords, so a variable named "page" wins over
    // the page number.
    QList<TextPiece> parseText(const QString &text, const ReportTable *defaultTable)
    {
        static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]*)\\]"));
        QList<TextPiece> pieces;
        qsizetype last = 0;
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedStart() > last)
                pieces.append({TextPiece::Kind::Literal, text.mid(last, m.capturedStart() - last),
                               {}, {}});
            last = m.capturedEnd();
            QString name = m.captured(1).trimmed();
            QString format;
            // Only the first colon splits: "[date:HH:mm]" has the name "date" and the format
            // "HH:mm".
            const int colon = name.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                format = name.mid(colon + 1);
                name = name.left(colon).trimmed();
            }
            TextPiece p;
            p.format = format;
            p.text = name;
            // Keywords are matched without regard to case: "[PAGE]" is the page number.
            const QString lower = name.toLower();
            if (m_data.hasVariable(name))
                p.kind = TextPiece::Kind::Variable;
            else if (lower == QLatin1String("page"))
                p.kind = TextPiece::Kind::Page;
            else if (lower == QLatin1String("pages"))
                p.kind = TextPiece::Kind::Pages;
            else if (lower == QLatin1String("date"))
                p.kind = TextPiece::Kind::Date;
            else if (lower == QLatin1String("time"))
                p.kind = TextPiece::Kind::Time;
            else if (lower == QLatin1String("line"))
                p.kind = TextPiece::Kind::Line;
            else {
                // Any other name is a field; when it resolves to nothing, resolve has already
                // warned and the piece is Unknown.
                p.ref = resolve(name, defaultTable);
                p.kind = p.ref.isValid() ? TextPiece::Kind::Field : TextPiece::Kind::Unknown;
            }
            pieces.append(p);
        }
        if (last < text.size())
            pieces.append({TextPiece::Kind::Literal, text.mid(last), {}, {}});
        return pieces;
    }

    // --- Values --------------------------------------------------------------------------------

    QVariant fieldValue(const FieldRef &ref) const
    {
        // Reads the field's table at that table's current cursor row.
        if (!ref.isValid())
            return QVariant();
        return ref.table->value(m_cursors.value(ref.table).row, ref.column);
    }

    QString formatField(const FieldRef &ref, const QString &format) const
    {
        if (!ref.isValid())
            return QString();
        // The item's own format wins over the column's display format.
        const QString fmt = format.isEmpty() ? ref.table->displayFormat(ref.column) : format;
        return FormatReportValue(fieldValue(ref), ref.table->kind(ref.column), fmt);
    }

    // Page gives the current page number, which is the number of pages so far because the page
    // being built is the last one. Pages writes the marker and sets usesPages for run to replace
    // it. Date and Time use the C locale with the piece's format, and Line is the default table's
    // row number inside its innermost group.
    QString expand(const ReportItem &item, const ReportTable *defaultTable, bool *usesPages) const
    {
        QString out;
        for (const TextPiece &p : m_pieces.value(&item)) {
            switch (p.kind) {
            case TextPiece::Kind::Literal:
                out += p.text;
                break;
            case TextPiece::Kind::Variable:
                out += m_data.variable(p.text);
                break;
            case TextPiece::Kind::Page:
                out += QString::number(m_doc.pages.size());
                break;
            case TextPiece::Kind::Pages:
                out += PagesMarker;
                *usesPages = true;
                break;
            case TextPiece::Kind::Date:
                out += p.format.isEmpty() ? DateToStr(Today())
                                          : QLocale::c().toString(Today(), p.format);
                break;
            case TextPiece::Kind::Time:
                // Without a format the time reads like "9:05:07": hours unpadded, minutes and
                // seconds two digits.
                out += QLocale::c().toString(Now().time(), p.format.isEmpty()
                                                               ? QStringLiteral("H:mm:ss")
                                                               : p.format);
                break;
            case TextPiece::Kind::Line:
                out += QString::number(m_cursors.value(defaultTable).line);
                break;
            case TextPiece::Kind::Field:
                out += formatField(p.ref, p.format);
                break;
            case TextPiece::Kind::Unknown:
                break;
            }
        }
        return out;
    }

    // Sets number to the raw count or sum for the sheet and gives the text shown. A count is
    // formatted as an integer with the item's format; any other aggregate is shown as its sum,
    // with the item's format, else the field's display format. An item with no accumulator gives
    // empty text and leaves number alone.
    QString aggregateText(const ReportItem &item, double *number) const
    {
        const int index = m_accumulatorOf.value(&item, -1);
        if (index < 0)
            return QString();
        const Accumulator &acc = m_accumulators[size_t(index)];
        if (acc.aggregate == ReportAggregate::Count) {
            *number = double(acc.count);
            return FormatReportValue(QVariant(acc.count), FieldKind::Integer, item.format);
        }
        *number = acc.sum;
        QString fmt = item.format;
        const FieldRef ref = m_refs.value(&item);
        if (fmt.isEmpty() && ref.isValid())
            fmt = ref.table->displayFormat(ref.column);
        // A sum without a picture of its own (a template's quantity column) reads as a
        // quantity sum: without the noise a long binary sum carries. "G" still asks for
        // every digit.
        if (fmt.isEmpty())
            fmt = QuantityFormat;
        return FormatReportValue(QVariant(acc.sum), FieldKind::Double, fmt);
    }

    // Starts a band's aggregates from zero; it is called when the band's scope begins, so a group
    // footer's sum covers only the rows of its group.
    void openScope(const ReportBand &band)
    {
        for (const ReportItem &item : band.items) {
            const int index = m_accumulatorOf.value(&item, -1);
            if (index >= 0) {
                m_accumulators[size_t(index)].sum = 0;
                m_accumulators[size_t(index)].count = 0;
            }
        }
    }

    // Feeds every accumulator of this table with one row, whichever band holds it, so page footer,
    // group, level and summary totals gather together.
    void accumulate(const ReportTable *table, int row)
    {
        const auto it = m_accumulatorsOf.constFind(table);
        if (it == m_accumulatorsOf.constEnd())
            return;
        for (int index : *it) {
            Accumulator &acc = m_accumulators[size_t(index)];
            ++acc.count;
            double d = 0;
            if (acc.column >= 0 && ReportNumber(table->value(row, acc.column), &d))
                acc.sum += d;
        }
    }

    // --- Pages ---------------------------------------------------------------------------------

    double columnLeft() const
    {
        // With a left margin of 10, a column width of 90 and a gap of 5, column 1 starts at 10 + 1
        // × 95 = 105 millimetres.
        return m_setup.leftMargin + m_column * (m_setup.columnWidth() + m_setup.columnGap);
    }

    // Writes the band's visible items at m_y into the last page and, when toSheet, one sheet row
    // of its non-empty cells sorted by x; it then moves m_y down by the band's height. It never
    // checks the room left: callers do that first.
    void emitBand(const ReportBand &band, Place place, const ReportTable *defaultTable,
                  bool toSheet)
    {
        const double left = place == Place::Page ? m_setup.leftMargin : columnLeft();
        const double top = m_y;
        QList<ReportPrimitive> &page = m_doc.pages.last();
        ReportSheetRow row;
        for (const ReportItem &item : band.items) {
            if (!item.visible)
                continue;
            ReportPrimitive prim;
            // Item rectangles are relative to the band's top left corner; primitives are in page
            // millimetres.
            prim.rect = item.rect.translated(left, top);
            if (item.kind == ReportItemKind::Line) {
                prim.kind = ReportPrimitive::Kind::Line;
                prim.lineWidth = item.lineWidth;
                prim.color = item.color.isValid() ? item.color : QColor(Qt::black);
                page.append(prim);
                continue;
            }
            // -1 when no style was made for the item; PaintReportPage skips such text.
            prim.style = m_styles.value(&item, -1);
            bool numeric = false;
            double number = 0;
            bool usesPages = false;
            switch (item.kind) {
            case ReportItemKind::Text:
                prim.text = expand(item, defaultTable, &usesPages);
                break;
            case ReportItemKind::Field: {
                const FieldRef ref = m_refs.value(&item);
                prim.text = formatField(ref, item.format);
                const QVariant v = fieldValue(ref);
                numeric = isNumericValue(v);
                break;
            }
            case ReportItemKind::Aggregate:
                prim.text = aggregateText(item, &number);
                numeric = true;
                break;
            case ReportItemKind::Line:
                break;
            }
            // page.size() before the append below is the index this primitive gets.
            if (usesPages)
                m_pagesUsers.append({int(m_doc.pages.size()) - 1, int(page.size())});
            page.append(prim);
            // Sheet cells keep band-relative positions, so a band looks the same in the sheet
            // whichever page or column it printed on.
            if (toSheet && !prim.text.isEmpty()) {
                ReportSheetCell cell;
                cell.x = item.rect.x();
                cell.top = item.rect.top();
                cell.bottom = item.rect.bottom();
                cell.text = prim.text;
                if (numeric) {
                    // The cell holds what the page shows: the formatted value.
                    QString plain = prim.text;
                    plain.remove(QLatin1Char(','));
                    bool ok = false;
                    const double shown = plain.trimmed().toDouble(&ok);
                    cell.numeric = ok;
                    cell.number = ok ? shown : number;
                }
                row.append(cell);
            }
        }
        // One sheet row per band printed; WriteReportXls splits it into lines by height later.
        if (toSheet && !row.isEmpty()) {
            std::stable_sort(row.begin(), row.end(),
                             [](const ReportSheetCell &a, const ReportSheetCell &b) {
                                 return a.x < b.x;
                             });
            m_doc.rows.append(row);
        }
        m_y += band.height;
    }

    // Starts a page: a new primitive list, page footer totals reset, column 0, and y at the top
    // margin. The page header goes to the sheet only on the first page, and the title prints only
    // on the first page, so the sheet shows each once.
    void startPage()
    {
        m_doc.pages.append(QList<ReportPrimitive>());
        openScope(m_layout.pageFooter);
        m_column = 0;
        m_y = m_setup.topMargin;
        const bool first = m_doc.pages.size() == 1;
        if (!m_layout.pageHeader.isEmpty())
            emitBand(m_layout.pageHeader, Place::Page, m_topTable, first);
        if (first && !m_layout.title.isEmpty())
            emitBand(m_layout.title, Place::Page, m_topTable, true);
        // Repeats and new columns restart at m_bodyTop, below the page header and title.
        m_bodyTop = m_y;
        // The body ends above the page footer: a page 297 high with a bottom margin of 10 and a
        // footer of 8 leaves the body ending at 279.
        m_bodyBottom =
            m_setup.pageSize().height() - m_setup.bottomMargin - m_layout.pageFooter.height;
        m_fresh = true;
    }

    // The footer goes at m_bodyBottom, not below the last band, so it sits at the same place on
    // every page; m_y is restored for the caller. It is never written to the sheet.
    void finishPage()
    {
        if (m_layout.pageFooter.isEmpty())
            return;
        const double y = m_y;
        m_y = m_bodyBottom;
        emitBand(m_layout.pageFooter, Place::Page, m_topTable, false);
        m_y = y;
    }

    // Cursors are swapped for each repeat's snapshot while it prints and restored after, so the
    // bands that follow see the current rows again. Repeats never go to the sheet.
    void printRepeats()
    {
        for (const Repeat &r : std::as_const(m_repeats)) {
            const Cursors saved = m_cursors;
            m_cursors = r.cursors;
            emitBand(*r.band, Place::Column, r.table, false);
            m_cursors = saved;
        }
    }

    // Uses the next column on this page when there is one, otherwise ends the page and starts
    // another; either way the repeated bands head the new column.
    void nextColumn()
    {
        if (m_column + 1 < m_setup.columns) {
            ++m_column;
            m_y = m_bodyTop;
            m_fresh = true;
        } else {
            finishPage();
            startPage();
        }
        printRepeats();
    }

    // finishPage, startPage and printRepeats run in the same order as in nextColumn, but a new
    // page is forced even where a second column is free.
    void newPage()
    {
        // Nothing printed in the body yet: this page is already a new one.
        if (m_fresh && m_column == 0)
            return;
        finishPage();
        startPage();
        printRepeats();
    }

    /// Moves on when the band and what must stay with it do not fit; a band taller than a
    /// whole column prints where a column starts.
    void ensureRoom(double height)
    {
        // With y at 250, a body ending at 279 and a height of 30, 280 > 279 moves on; a fresh
        // column never moves, or a band taller than a column would start new columns without end.
        if (!m_fresh && m_y + height > m_bodyBottom + Epsilon)
            nextColumn();
    }

    // keepWithNext counts only in the room check: a header of 10 that must keep 15 of what follows
    // needs 25, but moves y down by 10.
    void place(const ReportBand &band, const ReportTable *table, double keepWithNext = 0)
    {
        if (band.isEmpty())
            return;
        ensureRoom(band.height + keepWithNext);
        emitBand(band, Place::Column, table, true);
        m_fresh = false;
    }

    // Only bands marked to repeat are pushed, each with the cursors current now; callers cut
    // m_repeats back to a mark when the band's scope ends.
    void pushRepeat(const ReportBand &band, const ReportTable *table)
    {
        if (band.repeat && !band.isEmpty())
            m_repeats.append({&band, table, m_cursors});
    }

    // --- Data ----------------------------------------------------------------------------------

    QString keyOf(const ReportTable &t, int row, const QList<int> &columns) const
    {
        // A unit separator follows each value, so the values ("ab", "c") and ("a", "bc") give
        // different keys.
        QString key;
        for (int c : columns) {
            key += keyText(t.value(row, c));
            key += QChar(0x1f);
        }
        return key;
    }

    // The rows of t that belong to the current master row. A table with no link, or whose master
    // is missing, gives every row in table order; no current master row, or a link field missing
    // on either side, gives none.
    QVector<int> rowsOf(const ReportTable &t)
    {
        const ReportLink *link = m_data.linkOf(t.name());
        const ReportTable *master = link ? m_data.table(link->master) : nullptr;
        if (!link || !master) {
            if (link)
                warn(QStringLiteral("报表数据中没有数据源“%1”").arg(link->master));
            QVector<int> all(t.rowCount());
            std::iota(all.begin(), all.end(), 0);
            return all;
        }
        const int masterRow = m_cursors.value(master).row;
        if (masterRow < 0)
            return {};
        QList<int> masterColumns;
        QList<int> detailColumns;
        for (const QString &f : link->masterFields) {
            masterColumns.append(master->fieldIndex(f));
            if (masterColumns.last() < 0)
                warn(QStringLiteral("报表数据中没有字段“%1.%2”").arg(master->name(), f));
        }
        for (const QString &f : link->detailFields) {
            detailColumns.append(t.fieldIndex(f));
            if (detailColumns.last() < 0)
                warn(QStringLiteral("报表数据中没有字段“%1.%2”").arg(t.name(), f));
        }
        if (masterColumns.contains(-1) || detailColumns.contains(-1))
            return {};
        // The index of detail rows by link key is built once per table and kept for every later
        // master row; rows keep their table order within a key.
        auto index = m_linkIndex.find(&t);
        if (index == m_linkIndex.end()) {
            QHash<QString, QVector<int>> built;
            for (int r = 0; r < t.rowCount(); ++r)
                built[keyOf(t, r, detailColumns)].append(r);
            index = m_linkIndex.insert(&t, built);
        }
        // A master row with no matching detail rows gives an empty list.
        return index->value(keyOf(*master, masterRow, masterColumns));
    }

    /// What must print below a header of the level on the same page: the column headings and
    /// the first row, with the beginning of the first nested level under it.
    static double leadHeight(const ReportLevel &level)
    {
        // With column headings of 6 and a detail of 5, and no nested level, 11 millimetres must
        // follow a header.
        return level.columnHeader.height + level.detail.height + childLead(level);
    }

    // The first nested level's header, its first group header and its own lead, recursively; later
    // nested levels do not count.
    static double childLead(const ReportLevel &level)
    {
        if (level.children.empty())
            return 0;
        const ReportLevel &child = level.children.front();
        const double groupHead = child.groups.isEmpty() ? 0 : child.groups.front().header.height;
        return child.header.height + groupHead + leadHeight(child);
    }

    // Prints one run of a level: its header, then for each of its rows the opened groups, column
    // headings, detail and nested levels, then the closed groups and its footer. For a nested
    // level it runs once per master row, with that master row's detail rows.
    void renderLevel(const ReportLevel &level)
    {
        const ReportTable *t = m_data.table(level.source);
        // rowsOf reads the master's cursor now, so it must run before this level's rows move any
        // cursor.
        const QVector<int> rows = t ? rowsOf(*t) : QVector<int>();
        // Every repeat this run pushes is dropped when it ends, by resizing back to this mark.
        const qsizetype levelMark = m_repeats.size();
        if (t)
            m_levelTables.append(t);
        // These aggregates restart on each run, so a nested level's footer totals cover the rows
        // of one master row.
        openScope(level.header);
        openScope(level.columnHeader);
        openScope(level.detail);
        openScope(level.footer);

        const qsizetype groupCount = level.groups.size();
        const double detailHeight = level.detail.height;
        // The header keeps the first group header, when there are groups, and the lead together
        // with itself.
        place(level.header, t,
              groupCount == 0 ? leadHeight(level)
                              : level.groups.front().header.height + leadHeight(level));
        pushRepeat(level.header, t);
        // Without groups the column headings print once, under the header; with groups they print
        // after each group change, further down.
        if (groupCount == 0) {
            place(level.columnHeader, t, detailHeight + childLead(level));
            pushRepeat(level.columnHeader, t);
        }

        QList<int> groupColumns;
        for (const ReportGroup &g : level.groups)
            groupColumns.append(t ? t->fieldIndex(g.field) : -1);
        // groupKeys hold the current key per group; groupMarks the repeat count when each group
        // opened, so closing a group drops the repeats pushed inside it.
        QStringList groupKeys(groupCount);
        QList<qsizetype> groupMarks(groupCount, levelMark);
        int line = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const int r = rows.at(i);
            // changed is the outermost group whose key differs from the last row, or groupCount
            // when none does; on the first row it is 0. With groups Dept and Team, rows (A, x)
            // then (A, y) give changed 1: only Team closes and opens again.
            qsizetype changed = groupCount;
            for (qsizetype g = 0; g < groupCount; ++g) {
                // t cannot be null here: without a table rows is empty and the loop does not run.
                if (i == 0 || keyText(t->value(r, groupColumns.at(g))) != groupKeys.at(g)) {
                    changed = g;
                    break;
                }
            }
            if (i > 0 && changed < groupCount)
                closeGroups(level, t, changed, groupMarks);
            // The row number restarts at each group change, so [line] counts within the innermost
            // group; without groups it counts the whole run.
            if (changed < groupCount)
                line = 0;
            // The cursor moves before any group header prints, so headers show the new group's
            // values.
            m_cursors[t] = Cursor{r, ++line};
            for (qsizetype g = changed; g < groupCount; ++g) {
                const ReportGroup &group = level.groups.at(g);
                groupKeys[g] = keyText(t->value(r, groupColumns.at(g)));
                // A group marked for a new page starts one, except for the level's first row.
                if (group.newPage && i > 0)
                    newPage();
                groupMarks[g] = m_repeats.size();
                openScope(group.header);
                openScope(group.footer);
                // A group header keeps the next inner group's header and the level's lead with
                // itself.
                const double keep = (g + 1 < groupCount ? level.groups.at(g + 1).header.height : 0)
                                    + leadHeight(level);
                place(group.header, t, keep);
                pushRepeat(group.header, t);
            }
            if (changed < groupCount) {
                place(level.columnHeader, t, detailHeight + childLead(level));
                pushRepeat(level.columnHeader, t);
            }
            if (!level.detail.isEmpty()) {
                // Accumulation comes before the detail prints, so an aggregate in the detail band
                // includes its own row, as a running total.
                ensureRoom(detailHeight + childLead(level));
                accumulate(t, r);
                emitBand(level.detail, Place::Column, t, true);
                m_fresh = false;
            } else {
                // Rows are accumulated even when there is no detail band to print, so footers
                // still total them.
                accumulate(t, r);
            }
            // A detail band marked to repeat heads its nested rows on every page they fill.
            const qsizetype rowMark = m_repeats.size();
            // The detail is pushed only when nested levels follow, as it can head nothing else.
            if (!level.children.empty())
                pushRepeat(level.detail, t);
            for (const ReportLevel &child : level.children) {
                renderLevel(child);
                // This level's cursor is set back to its row after each nested level, in case a
                // nested level of the same source moved it.
                m_cursors[t] = Cursor{r, line};
            }
            // Repeats pushed for this row's nested levels end with the row.
            m_repeats.resize(rowMark);
        }
        // Without rows no group was opened, so no group footer prints; the level's footer prints
        // either way.
        if (!rows.isEmpty())
            closeGroups(level, t, 0, groupMarks);
        place(level.footer, t);
        m_repeats.resize(levelMark);
        if (t)
            m_levelTables.removeLast();
    }

    // Prints group footers from the innermost down to from, each with its aggregates intact, and
    // drops the repeats pushed since that group opened, its own header's repeat included.
    void closeGroups(const ReportLevel &level, const ReportTable *t, qsizetype from,
                     const QList<qsizetype> &marks)
    {
        for (qsizetype g = level.groups.size() - 1; g >= from; --g) {
            place(level.groups.at(g).footer, t);
            m_repeats.resize(marks.at(g));
        }
    }

    // m_layout and m_data are references, and the item and table pointers in the maps point into
    // them.
    const ReportLayout &m_layout;
    const ReportData &m_data;
    ReportPageSetup m_setup;
    const ReportTable *m_topTable = nullptr;
    ReportDocument m_doc;

    // Maps from an item to its style index in m_doc.styles, its resolved field, its parsed text
    // and its accumulator index.
    QHash<const ReportItem *, int> m_styles;
    QHash<const ReportItem *, FieldRef> m_refs;
    QHash<const ReportItem *, QList<TextPiece>> m_pieces;
    std::vector<Accumulator> m_accumulators;
    QHash<const ReportItem *, int> m_accumulatorOf;
    // For each table, the accumulators that accumulate feeds with that table's rows.
    QHash<const ReportTable *, QList<int>> m_accumulatorsOf;
    // For each detail table, its rows by link key; see rowsOf.
    QHash<const ReportTable *, QHash<QString, QVector<int>>> m_linkIndex;
    QList<const ReportTable *> m_levelTables;
    QSet<QString> m_warned;

    Cursors m_cursors;
    QList<Repeat> m_repeats;
    // Each entry is a page index and a primitive index whose text holds the page count marker.
    QList<QPair<int, int>> m_pagesUsers;
    int m_column = 0;
    // m_y is the top of the next band in millimetres from the page's top edge.
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    // True while nothing has been placed in the body since the page or column began.
    bool m_fresh = true;
};

// B5 maps to the JIS size; any value not listed falls back to A4.
QPageSize::PageSizeId pageSizeId(ReportPaper paper)
{
    switch (paper) {
    case ReportPaper::A4:
        return QPageSize::A4;
    case ReportPaper::B5:
        return QPageSize::JisB5;
    case ReportPaper::A5:
        return QPageSize::A5;
    case ReportPaper::A3:
        return QPageSize::A3;
    case ReportPaper::Letter:
        return QPageSize::Letter;
    }
    return QPageSize::A4;
}

// Pixel sizes keep text sizes exact on every device: 9 points at 96 dpi (3.78 dots per mm) give 9
// × 25.4 / 72 = 3.175 mm, or 12 pixels; the size is never below 1 pixel.
QFont fontOf(const ReportTextStyle &style, double dotsPerMm)
{
    QFont f(style.font.family);
    // Points to millimetres to device pixels.
    f.setPixelSize(qMax(1, qRound(style.font.size * 25.4 / 72.0 * dotsPerMm)));
    f.setBold(style.font.bold);
    f.setItalic(style.font.italic);
    f.setUnderline(style.font.underline);
    return f;
}

} // namespace

// Zero margins: report positions already include the margins the page setup sets.
QPageLayout ReportPageLayout(const ReportDocument &document)
{
    return QPageLayout(QPageSize(pageSizeId(document.page.paper)),
                       document.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// With a page 297 high, margins of 10 and 10, a page header of 15 and a footer of 10, a body band
// has 277 − 15 − 10 = 252. The page header or footer gets the body less the tallest body band and
// the other of the two, so a band in the body always fits beside them.
double ReportBandRoom(const ReportLayout &layout, const ReportBand &band)
{
    const ReportPageSetup &page = layout.page;
    const double body = page.pageSize().height() - page.topMargin - page.bottomMargin;
    const double header = bodyBandHeight(layout.pageHeader);
    const double footer = bodyBandHeight(layout.pageFooter);
    double room = body - header - footer;
    if (&band == &layout.pageHeader || &band == &layout.pageFooter) {
        double tallest = 0;
        for (const auto &b : bodyBands(layout))
            tallest = std::max(tallest, bodyBandHeight(*b.second));
        room = body - tallest - (&band == &layout.pageHeader ? footer : header);
    }
    return std::max(room, 0.0);
}

// Lists every band taller than its room, body bands first unless the page header and footer alone
// overflow the page.
QList<ReportBandOverflow> ReportBandOverflows(const ReportLayout &layout)
{
    const auto tooTall = [&](const QList<QPair<QString, const ReportBand *>> &bands) {
        QList<ReportBandOverflow> found;
        for (const auto &[caption, band] : bands) {
            const double room = ReportBandRoom(layout, *band);
            // An empty band has height zero, so it never overflows.
            if (bodyBandHeight(*band) > room + Epsilon)
                found.append({caption, band->height, room});
        }
        return found;
    };
    const QList<ReportBandOverflow> body = tooTall(bodyBands(layout));
    const QList<ReportBandOverflow> page = tooTall({{QStringLiteral("页眉"), &layout.pageHeader},
                                                    {QStringLiteral("页脚"), &layout.pageFooter}});
    // A band too tall leaves the page header and footer too little room as well: the one to
    // blame comes first, the page header or footer only when the two alone take more than
    // the page.
    const ReportPageSetup &setup = layout.page;
    const bool pageFirst = bodyBandHeight(layout.pageHeader) + bodyBandHeight(layout.pageFooter)
                           > setup.pageSize().height() - setup.topMargin - setup.bottomMargin;
    return pageFirst ? page + body : body + page;
}

QString ReportBandOverflowText(const ReportBandOverflow &overflow)
{
    // The room is cut down to one decimal, not rounded, so the message never claims more room than
    // there is: 12.38 shows as 12.3.
    return QStringLiteral("“%1”高 %2 毫米，一页放不下：纸上留给它的只有 %3 毫米。")
        .arg(overflow.caption, FloatToStr(overflow.height),
             FloatToStr(std::floor(overflow.room * 10 + Epsilon) / 10));
}

ReportDocument RenderReport(const ReportLayout &layout, const ReportData &data)
{
    Layouter layouter(layout, data);
    return layouter.run();
}

void PaintReportPage(QPainter &painter, const ReportDocument &document, int page,
                     double dotsPerMm)
{
    // An out-of-range page or a resolution of zero or less paints nothing.
    if (page < 0 || page >= document.pages.size() || dotsPerMm <= 0)
        return;
    // Everything is placed in device pixels rather than through a scaled painter: a scaled
    // painter draws the bold that a font lacks as regular text on screens and images.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Converts a millimetre rectangle to device pixels.
    const auto device = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm,
                      mm.height() * dotsPerMm);
    };
    // A rule is never thinner than one device pixel, so it shows at every zoom.
    const auto penOf = [dotsPerMm](const QColor &color, double widthMm) {
        QPen pen(color, std::max(widthMm * dotsPerMm, 1.0));
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    };
    // Fonts are built once per style per call and reused for each primitive of that style on the
    // page.
    QHash<int, QFont> fonts;
    for (const ReportPrimitive &prim : document.pages.at(page)) {
        const QRectF r = device(prim.rect);
        if (prim.kind == ReportPrimitive::Kind::Line) {
            painter.setPen(penOf(prim.color, prim.lineWidth));
            // A line runs from its rectangle's top left to its bottom right corner, so a rectangle
            // of zero height draws a horizontal rule.
            painter.drawLine(QLineF(r.topLeft(), r.bottomRight()));
            continue;
        }
        // Text primitives with style -1 (no prepared style) are skipped.
        if (prim.style < 0 || prim.style >= document.styles.size())
            continue;
        const ReportTextStyle &style = document.styles.at(prim.style);
        // The background is filled first, so the text and borders show on top of it.
        if (style.background.isValid())
            painter.fillRect(r, style.background);
        if (!prim.text.isEmpty()) {
            auto font = fonts.find(prim.style);
            if (font == fonts.end())
                font = fonts.insert(prim.style, fontOf(style, dotsPerMm));
            painter.setFont(*font);
            painter.setPen(style.color);
            // Padding is applied only left and right; vertical placement is left to the alignment.
            const double pad = TextPadding * dotsPerMm;
            int flags = int(style.align);
            if (style.wordWrap)
                flags |= Qt::TextWordWrap;
            painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, prim.text);
        }
        // Borders are named by the letters L, T, R and B in the style's borders text, drawn in
        // black at the style's line width.
        if (!style.borders.isEmpty()) {
            painter.setPen(penOf(Qt::black, style.lineWidth));
            if (style.borders.contains(QLatin1Char('L')))
                painter.drawLine(QLineF(r.topLeft(), r.bottomLeft()));
            if (style.borders.contains(QLatin1Char('T')))
                painter.drawLine(QLineF(r.topLeft(), r.topRight()));
            if (style.borders.contains(QLatin1Char('R')))
                painter.drawLine(QLineF(r.topRight(), r.bottomRight()));
            if (style.borders.contains(QLatin1Char('B')))
                painter.drawLine(QLineF(r.bottomLeft(), r.bottomRight()));
        }
    }
    painter.restore();
}

QImage RenderReportPageImage(const ReportDocument &document, int page, double dpi)
{
    const QSizeF mm = document.pageSize();
    // An A4 page 210 × 297 at 150 dpi gives 210 / 25.4 × 150 = 1240 by 1754 pixels.
    QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    // The resolution is kept in the image, so 150 dpi is stored as 5906 dots per metre.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // The image starts white, as paper; PaintReportPage fills only the backgrounds of styles that
    // set one.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, document, page, dpi / 25.4);
    painter.end();
    return image;
}

namespace {

/// A document that cannot print says so; an empty error stands for a stop by the progress.
bool refuses(const ReportDocument &document, QString *error)
{
    // Only a document whose layout could not print carries an error.
    if (document.error.isEmpty())
        return false;
    if (error)
        *error = document.error;
    return true;
}

/// Whether the file at path, when it is a PDF, ends with the line a PDF writer writes last.
bool pdfComplete(const QString &path)
{
    // A file that cannot be opened counts as incomplete.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only a PDF is checked: a file in any other format passes.
    if (file.read(5) != "%PDF-")
        return true;
    const qint64 size = file.size();
    // The last 16 bytes, trimmed, must end with "%%EOF"; a file of 16 bytes or fewer is not
    // complete.
    return size > 16 && file.seek(size - 16) && file.read(16).trimmed().endsWith("%%EOF");
}

bool stopped(const ReportProgress &progress, int done, int total, QString *error)
{
    // No progress function never stops; one that gives false does.
    if (!progress || progress(done, total))
        return false;
    // A stop leaves the error empty, so callers can tell it from a failure.
    if (error)
        error->clear();
    return true;
}

} // namespace

bool WriteReportPdf(const ReportDocument &document, const QString &path, QString *error,
                    const ReportProgress &progress)
{
    if (refuses(document, error))
        return false;
    // The file named appears only when every page is written.
    StagedFiles staged(UserFileNames());
    // A negative index means the file could not be staged, and the output ends here.
    const int file = staged.add(path, error);
    if (file < 0)
        return false;
    {
        StagedFileDevice device(staged, file);
        QPdfWriter writer(&device);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("riridivu"));
        writer.setPageLayout(ReportPageLayout(document));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("无法写入文件：%1\nPDF文件无法开始")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
            return false;
        }
        // The writer's resolution is in dots per inch; pages are painted in dots per millimetre.
        const double dotsPerMm = writer.resolution() / 25.4;
        const int pages = document.pageCount();
        for (int i = 0; i < pages; ++i) {
            // The writer starts with one page, so only later pages need newPage.
            if (i > 0)
                writer.newPage();
            PaintReportPage(painter, document, i, dotsPerMm);
            // What the writer has sent to the file so far goes to the disk as the pages go.
            if (!staged.syncWritten(file, error))
                return false;
            // Progress counts pages written: 1 of 5 after the first page.
            if (stopped(progress, i + 1, pages, error))
                return false;
        }
        painter.end();
    }
    return staged.commit(error);
}

QStringList ReportImageFileNames(const QString &path, int pageCount)
{
    // A single page (or none) keeps the path as given.
    if (pageCount <= 1)
        return {path};
    const QFileInfo info(path);
    const QString base = info.dir().filePath(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Names are numbered with as many digits as the page count: "out/report.jpg" with 12 pages
    // gives "out/report_01.jpg" to "out/report_12.jpg". completeBaseName keeps every dot but the
    // last, so "a.b.jpg" gives "a.b_01.jpg".
    const int digits = int(QString::number(pageCount).size());
    QStringList names;
    for (int i = 1; i <= pageCount; ++i)
        names.append(QStringLiteral("%1_%2%3").arg(base).arg(i, digits, 10, QLatin1Char('0'))
                         .arg(suffix));
    return names;
}

bool WriteReportImages(const ReportDocument &document, const QString &path, const char *format,
                       double dpi, QStringList *written, QString *error,
                       const ReportProgress &progress)
{
    if (refuses(document, error))
        return false;
    const QStringList names = ReportImageFileNames(path, document.pageCount());
    // The pages go to temporary files and replace the files of their names together at the
    // end: a half-written set of pages is no use, and a stop leaves the earlier set whole.
    StagedFiles staged(UserFileNames());
    for (int i = 0; i < names.size(); ++i) {
        const int file = staged.add(names.at(i), error);
        if (file < 0)
            return false;
        StagedFileDevice device(staged, file);
        // JPEG is saved at quality 90; the value is passed for other formats as well.
        const bool saved = RenderReportPageImage(document, i, dpi).save(&device, format, 90);
        // Each page is on the disk before its progress is told: nothing is left to wait for
        // after the last one, and a stop is heard at once.
        if (!staged.finish(file, error))
            return false;
        // The page is finished in its staged file before a failed save is reported.
        if (!saved) {
            if (error)
                *error = QStringLiteral("无法写入图片文件：%1")
                             .arg(QDir::toNativeSeparators(
                                 QFileInfo(names.at(i)).absoluteFilePath()));
            return false;
        }
        if (stopped(progress, i + 1, int(names.size()), error))
            return false;
    }
    if (!staged.commit(error))
        return false;
    // written is set only when the whole set is committed.
    if (written)
        *written = names;
    return true;
}

namespace {

/// Starts of columns: positions within the tolerance of the one before share its column.
QList<double> clusterStarts(QList<double> xs, double tolerance)
{
    // Starts are chained, each compared with the position before it, not with its cluster's start:
    // 10, 11.2 and 12.4 with a tolerance of 1.5 share one column although they span 2.4.
    std::sort(xs.begin(), xs.end());
    QList<double> starts;
    double last = 0;
    for (double x : std::as_const(xs)) {
        if (starts.isEmpty() || x - last > tolerance)
            starts.append(x);
        last = x;
    }
    return starts;
}

/// A band's cells as the lines of text it prints: cells side by side share a line.
QList<ReportSheetRow> sheetLines(const ReportSheetRow &band)
{
    // Cells are taken by their tops; a cell starts a new line when its top reaches the current
    // line's bottom, which shrinks to the lowest bottom among the line's cells. Cells top 0 bottom
    // 5 and top 2 bottom 7 share a line ending at 5; a cell with top 5 starts the next.
    ReportSheetRow cells = band;
    std::stable_sort(cells.begin(), cells.end(),
                     [](const ReportSheetCell &a, const ReportSheetCell &b) {
                         return a.top < b.top;
                     });
    QList<ReportSheetRow> lines;
    double bottom = 0;
    for (const ReportSheetCell &cell : std::as_const(cells)) {
        if (lines.isEmpty() || cell.top + Epsilon >= bottom) {
            lines.append(ReportSheetRow());
            bottom = cell.bottom;
        }
        // A cell of no height still ends its line just below its top, so the next cell at that top
        // starts a new line.
        bottom = std::min(bottom, std::max(cell.bottom, cell.top + Epsilon));
        lines.last().append(cell);
    }
    for (ReportSheetRow &line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [](const ReportSheetCell &a, const ReportSheetCell &b) {
                             return a.x < b.x;
                         });
    }
    return lines;
}

} // namespace

bool WriteReportXls(const ReportDocument &document, const QString &path, QString *error,
                    const ReportProgress &progress)
{
    if (refuses(document, error))
        return false;
    QList<ReportSheetRow> rows;
    for (const ReportSheetRow &band : document.rows)
        rows.append(sheetLines(band));
    // Rows are counted after the bands are split into lines, as each line becomes a sheet row.
    if (rows.size() > XlsFile::MaxRow + 1) {
        if (error)
            *error = QStringLiteral("报表超过%1行，无法导出到Excel文件！").arg(XlsFile::MaxRow + 1);
        return false;
    }
    // Cells that start within this distance of each other share a sheet column.
    constexpr double Tolerance = 1.5;
    // The data bands' columns stay one sheet column each: a text elsewhere (a title, the
    // footer's "制表") goes to the column it starts in, and only what starts right of the data
    // gets columns of its own. A report without data bands takes a column per position.
    const QList<double> grid = clusterStarts(document.sheetColumns, Tolerance);
    // Only cells starting beyond the data's right edge get columns of their own.
    const double right = grid.isEmpty() ? 0 : document.sheetRight;
    QList<double> beyond;
    for (const ReportSheetRow &row : std::as_const(rows)) {
        for (const ReportSheetCell &cell : row) {
            // Without data bands every cell's position counts as beyond, so each cluster of
            // positions gets a column.
            if (grid.isEmpty() || cell.x > right - Tolerance)
                beyond.append(cell.x);
        }
    }
    const QList<double> extra = clusterStarts(beyond, Tolerance);
    // A position at or left of the data's right edge takes the last grid start no more than the
    // tolerance to its right: with starts 10, 40 and 70, x 38.8 gives 40.3 and column 1. A
    // position left of the first start gets column 0. Positions beyond the data are numbered after
    // the grid's columns.
    const auto columnOf = [&](double x) {
        if (!grid.isEmpty() && x <= right - Tolerance) {
            const auto after = std::upper_bound(grid.cbegin(), grid.cend(), x + Tolerance);
            return int(std::max<qsizetype>(0, after - grid.cbegin() - 1));
        }
        const auto after = std::upper_bound(extra.cbegin(), extra.cend(), x + Tolerance);
        return int(grid.size() + std::max<qsizetype>(0, after - extra.cbegin() - 1));
    };
    // The check counts columns before collisions below push cells further right.
    if (grid.size() + extra.size() > XlsFile::MaxColumn + 1) {
        if (error)
            *error = QStringLiteral("报表超过%1列，无法导出到Excel文件！").arg(XlsFile::MaxColumn + 1);
        return false;
    }
    // The workbook is kept only when it is closed: a stop leaves no file.
    std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    for (int r = 0; r < rows.size(); ++r) {
        QSet<int> used;
        for (const ReportSheetCell &cell : rows.at(r)) {
            int c = columnOf(cell.x);
            // Cells of one line that land in one column move right to the next free one, so none
            // overwrites another.
            while (used.contains(c))
                ++c;
            used.insert(c);
            if (cell.numeric)
                XlsWriteNumber(*xls, r, c, cell.number);
            else
                XlsWriteLabel(*xls, r, c, cell.text);
        }
        // Progress counts sheet rows written.
        if (stopped(progress, r + 1, int(rows.size()), error))
            return false;
    }
    return XlsClose(*xls, error);
}

bool PrintReportDocument(const ReportDocument &document, QPrinter &printer, QString *error,
                         const ReportProgress &progress)
{
    if (refuses(document, error))
        return false;
    // A full page puts the painter's origin at the paper's corner, matching the report's
    // positions, which include their margins.
    printer.setFullPage(true);
    printer.setPageLayout(ReportPageLayout(document));
    printer.setDocName(document.title);
    // A print to a file goes to a temporary file beside it, which takes the file's place only
    // when the job is complete: a stopped or failed job leaves the earlier file as it was.
    const QString target = printer.outputFileName();
    StagedFiles staged(UserFileNames());
    // file stays -1 when the print goes to a printer, not to a file.
    const int file = target.isEmpty() ? -1 : staged.add(target, error);
    if (!target.isEmpty()) {
        if (file < 0)
            return false;
        printer.setOutputFileName(staged.path(file));
    }
    // The caller's file name comes back on every return, whatever path the print took.
    const auto restoreName = qScopeGuard([&] {
        if (!target.isEmpty())
            printer.setOutputFileName(target);
    });
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("无法开始打印：打印机“%1”不能使用。").arg(printer.printerName());
        return false;
    }
    // A range of 0 means no range: every page prints.
    int from = printer.fromPage();
    int to = printer.toPage();
    if (from <= 0 || to <= 0) {
        from = 1;
        to = document.pageCount();
    }
    // The range is clamped to the document: with 5 pages, 3 to 9 prints 3 to 5, and 7 to 9 prints
    // page 5 alone.
    from = qBound(1, from, document.pageCount());
    to = qBound(from, to, document.pageCount());
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = from - 1; i < to; ++i) {
        // newPage comes before each page after the range's first.
        if (i > from - 1)
            printer.newPage();
        PaintReportPage(painter, document, i, dotsPerMm);
        if (file >= 0 && !staged.syncWritten(file, error)) {
            printer.abort();
            painter.end();
            return false;
        }
        // Progress counts pages of the range: printing 3 to 5, page 3 reports 1 of 3.
        if (stopped(progress, i - from + 2, to - from + 1, error)) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    painter.end();
    // The printer's error state is checked after the painter ends.
    if (printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("打印失败：打印机“%1”报告了错误。").arg(printer.printerName());
        return false;
    }
    // A print to a printer has no file to check or commit.
    if (target.isEmpty())
        return true;
    // The printer does not say when a write of its file failed (a full disk): a PDF that
    // lacks its last line is not complete and replaces nothing.
    if (!pdfComplete(staged.path(file))) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1\n文件没有写完整，磁盘空间可能不足。")
                         .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
        return false;
    }
    // The staged file replaces the target only after it passed the completeness check.
    return staged.commit(error);
}
