// riridivu - piece-rate and hourly wage program
#include "report.h"

#include <common/convert.h>
#include <common/waitcursor.h>

#include <data/sharedquery.h>
#include <data/stagedfiles.h>
#include <data/valuetext.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <optional>

// --- Page --------------------------------------------------------------------------------------

QSizeF ReportPaperSize(ReportPaper paper)
{
    // Sizes are width by height of the portrait sheet in millimetres. A value outside the five
    // listed falls back to A4.
    switch (paper) {
    case ReportPaper::A4:
        return {210, 297};
    case ReportPaper::B5:
        return {182, 257};
    case ReportPaper::A5:
        return {148, 210};
    case ReportPaper::A3:
        return {297, 420};
    case ReportPaper::Letter:
        return {215.9, 279.4};
    }
    return {210, 297};
}

QString ReportPaperCaption(ReportPaper paper)
{
    // The caption joins the name with the portrait sizes as FloatToStr writes them, for example
    // "A4 (210×297毫米)".
    const QSizeF s = ReportPaperSize(paper);
    QString name;
    switch (paper) {
    case ReportPaper::A4:
        name = QStringLiteral("A4");
        break;
    case ReportPaper::B5:
        name = QStringLiteral("B5");
        break;
    case ReportPaper::A5:
        name = QStringLiteral("A5");
        break;
    case ReportPaper::A3:
        name = QStringLiteral("A3");
        break;
    case ReportPaper::Letter:
        name = QStringLiteral("Letter");
        break;
    }
    return QStringLiteral("%1 (%2×%3毫米)").arg(name, FloatToStr(s.width()),
                                               FloatToStr(s.height()));
}

QSizeF ReportPageSetup::pageSize() const
{
    const QSizeF s = ReportPaperSize(paper);
    // Landscape swaps the sides, so A4 landscape is 297 wide and 210 high.
    return landscape ? s.transposed() : s;
}

double ReportPageSetup::contentWidth() const
{
    // This is the width between the side margins; A4 portrait with 10 on each side gives 190.
    return pageSize().width() - leftMargin - rightMargin;
}

double ReportPageSetup::columnWidth() const
{
    // A columns value below one counts as one. With 2 columns and a gap of 6 on a width of 190,
    // each column is (190 - 6) / 2 = 92.
    const int n = qMax(1, columns);
    return (contentWidth() - columnGap * (n - 1)) / n;
}

// --- Items -------------------------------------------------------------------------------------

ReportItem ReportItem::label(const QRectF &rect, const QString &text)
{
    ReportItem item;
    item.kind = ReportItemKind::Text;
    item.rect = rect;
    item.text = text;
    return item;
}

ReportItem ReportItem::dataField(const QRectF &rect, const QString &field, const QString &format)
{
    ReportItem item;
    item.kind = ReportItemKind::Field;
    item.rect = rect;
    item.field = field;
    item.format = format;
    return item;
}

ReportItem ReportItem::sum(const QRectF &rect, const QString &field, const QString &format)
{
    // A sum is a field item with the aggregate kind set, so it keeps the rect, field and format
    // given.
    ReportItem item = dataField(rect, field, format);
    item.kind = ReportItemKind::Aggregate;
    item.aggregate = ReportAggregate::Sum;
    return item;
}

ReportItem ReportItem::count(const QRectF &rect, const QString &source)
{
    // A count stores its source in the field member and uses dataField's default format.
    ReportItem item = dataField(rect, source);
    item.kind = ReportItemKind::Aggregate;
    item.aggregate = ReportAggregate::Count;
    return item;
}

ReportItem ReportItem::hline(double x, double y, double width, double lineWidth)
{
    ReportItem item;
    item.kind = ReportItemKind::Line;
    // A horizontal line is a rect of zero height. vline reuses it with zero width and then sets
    // the height.
    item.rect = QRectF(x, y, width, 0);
    item.lineWidth = lineWidth;
    return item;
}

ReportItem ReportItem::vline(double x, double y, double height, double lineWidth)
{
    ReportItem item = hline(x, y, 0, lineWidth);
    item.rect.setHeight(height);
    return item;
}

// The with-setters return the item itself, so calls chain, for example ReportItem::label(rect,
// text).withName(name).withFont(12, true).
ReportItem &ReportItem::withName(const QString &itemName)
{
    name = itemName;
    return *this;
}

ReportItem &ReportItem::withAlign(Qt::Alignment alignment)
{
    // A horizontal alignment alone keeps the text centred vertically.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    // For example, AlignRight alone is stored as AlignRight | AlignVCenter, while AlignRight |
    // AlignTop is stored unchanged.
    align = alignment;
    return *this;
}

ReportItem &ReportItem::withFont(double size, bool bold)
{
    font.size = size;
    font.bold = bold;
    return *this;
}

ReportItem &ReportItem::withBorders(const QString &edges)
{
    borders = edges;
    return *this;
}

ReportItem &ReportItem::withColor(const QColor &textColor)
{
    color = textColor;
    return *this;
}

ReportItem &ReportItem::withBackground(const QColor &fill)
{
    background = fill;
    return *this;
}

// --- Layout ------------------------------------------------------------------------------------

namespace {

// Visits a level's bands in a fixed order: header, column header, detail, footer, then each
// group's header and footer, then each child level depth first.
template <class F>
void forEachBand(ReportLevel &level, const F &f)
{
    f(level.header);
    f(level.columnHeader);
    f(level.detail);
    f(level.footer);
    for (ReportGroup &g : level.groups) {
        f(g.header);
        f(g.footer);
    }
    for (ReportLevel &child : level.children)
        forEachBand(child, f);
}

// The layout's own bands (page header, title, page footer, summary) come before its data levels.
// This order decides which item findItem returns.
template <class F>
void forEachBand(ReportLayout &layout, const F &f)
{
    f(layout.pageHeader);
    f(layout.title);
    f(layout.pageFooter);
    f(layout.summary);
    for (ReportLevel &level : layout.levels)
        forEachBand(level, f);
}

} // namespace

ReportItem *ReportLayout::findItem(const QString &itemName)
{
    // Names are compared without case, and with several items of one name the first in forEachBand
    // order wins. The result is null when none matches, otherwise a pointer into that band's item
    // list.
    ReportItem *found = nullptr;
    forEachBand(*this, [&](ReportBand &band) {
        for (ReportItem &item : band.items) {
            if (!found && item.name.compare(itemName, Qt::CaseInsensitive) == 0)
                found = &item;
        }
    });
    return found;
}

int ReportLayout::setItemText(const QString &itemName, const QString &text)
{
    // Sets the text of every item with that name, compared without case, and returns how many
    // changed. A result of 0 means no item had the name.
    int n = 0;
    forEachBand(*this, [&](ReportBand &band) {
        for (ReportItem &item : band.items) {
            if (item.name.compare(itemName, Qt::CaseInsensitive) == 0) {
                item.text = text;
                ++n;
            }
        }
    });
    return n;
}

// --- Template files ----------------------------------------------------------------------------

namespace {

// This version is written into each template. The reader refuses a higher version and takes a
// missing one as this.
constexpr int TemplateVersion = 1;
// Default-built item and page. The writer leaves out line-width, color, columns, column-gap and
// the alignment names when they match these.
const ReportItem DefaultItem;
const ReportPageSetup DefaultPage;

QString numberText(double v)
{
    // Writes the shortest text that reads back to the same double; for example 210 is "210" and
    // 0.1 is "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// These names are what the page element stores and what readPage compares against, without case.
QString paperName(ReportPaper paper)
{
    switch (paper) {
    case ReportPaper::A4:
        return QStringLiteral("A4");
    case ReportPaper::B5:
        return QStringLiteral("B5");
    case ReportPaper::A5:
        return QStringLiteral("A5");
    case ReportPaper::A3:
        return QStringLiteral("A3");
    case ReportPaper::Letter:
        return QStringLiteral("Letter");
    }
    return QStringLiteral("A4");
}

// Sum and count share the Aggregate kind, so only the element name tells them apart in the file.
QString itemElement(const ReportItem &item)
{
    switch (item.kind) {
    case ReportItemKind::Text:
        return QStringLiteral("text");
    case ReportItemKind::Field:
        return QStringLiteral("field");
    case ReportItemKind::Aggregate:
        return item.aggregate == ReportAggregate::Count ? QStringLiteral("count")
                                                          : QStringLiteral("sum");
    case ReportItemKind::Line:
        return QStringLiteral("line");
    }
    return QStringLiteral("text");
}

// HCenter is tested before Right. Any other value, including no horizontal flag, is written as
// left.
QString horizontalName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Likewise, an alignment with neither Top nor Bottom is written as middle.
QString verticalName(Qt::Alignment a)
{
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("middle");
}

QString colorName(const QColor &c)
{
    // An invalid colour gives an empty string.
    return c.isValid() ? c.name(QColor::HexRgb) : QString();
}

// Only family and size take the prefix; bold, italic and underline never do, so an item writes
// "font-size" but "bold", as readFont expects. Only set values are written: a non-empty family, a
// size above zero and flags that are true.
void writeFontAttributes(QXmlStreamWriter &w, const ReportFont &f, const QString &prefix)
{
    if (!f.family.isEmpty())
        w.writeAttribute(prefix + QStringLiteral("family"), f.family);
    if (f.size > 0)
        w.writeAttribute(prefix + QStringLiteral("size"), numberText(f.size));
    if (f.bold)
        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (f.italic)
        w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
    if (f.underline)
        w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
}

void writeItem(QXmlStreamWriter &w, const ReportItem &item)
{
    // The element name carries the kind. Geometry is always written because the reader requires
    // all four values.
    w.writeStartElement(itemElement(item));
    if (!item.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), item.name);
    w.writeAttribute(QStringLiteral("x"), numberText(item.rect.x()));
    w.writeAttribute(QStringLiteral("y"), numberText(item.rect.y()));
    w.writeAttribute(QStringLiteral("width"), numberText(item.rect.width()));
    w.writeAttribute(QStringLiteral("height"), numberText(item.rect.height()));
    if (item.kind == ReportItemKind::Field || item.kind == ReportItemKind::Aggregate)
        w.writeAttribute(QStringLiteral("field"), item.field);
    // Besides geometry, a line writes only its line width, colour and visibility, then ends. The
    // reader rejects font, alignment and text attributes on a line.
    if (item.kind == ReportItemKind::Line) {
        if (item.lineWidth != DefaultItem.lineWidth)
            w.writeAttribute(QStringLiteral("line-width"), numberText(item.lineWidth));
        if (item.color != DefaultItem.color)
            w.writeAttribute(QStringLiteral("color"), colorName(item.color));
        if (!item.visible)
            w.writeAttribute(QStringLiteral("visible"), QStringLiteral("false"));
        w.writeEndElement();
        return;
    }
    if (!item.format.isEmpty())
        w.writeAttribute(QStringLiteral("format"), item.format);
    writeFontAttributes(w, item.font, QStringLiteral("font-"));
    // Each axis is written only when its name differs from the default item's name for that axis.
    const QString h = horizontalName(item.align);
    if (h != horizontalName(DefaultItem.align))
        w.writeAttribute(QStringLiteral("align"), h);
    const QString v = verticalName(item.align);
    if (v != verticalName(DefaultItem.align))
        w.writeAttribute(QStringLiteral("valign"), v);
    if (item.color != DefaultItem.color)
        w.writeAttribute(QStringLiteral("color"), colorName(item.color));
    if (item.background.isValid())
        w.writeAttribute(QStringLiteral("background"), colorName(item.background));
    if (!item.borders.isEmpty())
        w.writeAttribute(QStringLiteral("border"), item.borders);
    if (item.lineWidth != DefaultItem.lineWidth)
        w.writeAttribute(QStringLiteral("line-width"), numberText(item.lineWidth));
    if (item.wordWrap)
        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
    if (!item.visible)
        w.writeAttribute(QStringLiteral("visible"), QStringLiteral("false"));
    // Only a text item writes text, as the character content of its element.
    if (item.kind == ReportItemKind::Text && !item.text.isEmpty())
        w.writeCharacters(item.text);
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter &w, const ReportBand &band, const QString &kind)
{
    // A band is left out when isEmpty() holds and it does not repeat, so a repeating band is
    // written even without items. Height is always written since readBand requires it.
    if (band.isEmpty() && !band.repeat)
        return;
    w.writeStartElement(QStringLiteral("band"));
    w.writeAttribute(QStringLiteral("kind"), kind);
    w.writeAttribute(QStringLiteral("height"), numberText(band.height));
    if (band.repeat)
        w.writeAttribute(QStringLiteral("repeat"), QStringLiteral("true"));
    for (const ReportItem &item : band.items)
        writeItem(w, item);
    w.writeEndElement();
}

void writeLevel(QXmlStreamWriter &w, const ReportLevel &level)
{
    // A level writes header, groups, column header, detail, child levels and footer in that order.
    // readLevel accepts these elements in any order.
    w.writeStartElement(QStringLiteral("data"));
    w.writeAttribute(QStringLiteral("source"), level.source);
    writeBand(w, level.header, QStringLiteral("header"));
    for (const ReportGroup &g : level.groups) {
        w.writeStartElement(QStringLiteral("group"));
        w.writeAttribute(QStringLiteral("field"), g.field);
        if (g.newPage)
            w.writeAttribute(QStringLiteral("new-page"), QStringLiteral("true"));
        writeBand(w, g.header, QStringLiteral("group-header"));
        writeBand(w, g.footer, QStringLiteral("group-footer"));
        w.writeEndElement();
    }
    writeBand(w, level.columnHeader, QStringLiteral("column-header"));
    writeBand(w, level.detail, QStringLiteral("detail"));
    for (const ReportLevel &child : level.children)
        writeLevel(w, child);
    writeBand(w, level.footer, QStringLiteral("footer"));
    w.writeEndElement();
}

/// Reads a template, keeping the first error with its line.
class TemplateReader
{
public:
    explicit TemplateReader(const QByteArray &xml)
        : m_xml(xml)
    {}

    // result is filled apart from the caller's layout, which is replaced only when nothing failed,
    // so a bad template leaves it as it was.
    bool read(ReportLayout *layout, QString *error)
    {
        ReportLayout result;
        // When the stream fails before any element, nextElement has already recorded that error.
        // The root message is added only otherwise.
        if (!nextElement() || m_xml.name() != QLatin1String("report")) {
            if (!m_failed)
                fail(QStringLiteral("根元素应为 <report>"));
        } else {
            readReport(result);
        }
        // A stream error that no reading step reported becomes the message here.
        if (!m_failed && m_xml.hasError())
            fail(m_xml.errorString());
        if (m_failed) {
            if (error)
                *error = m_error;
            return false;
        }
        *layout = std::move(result);
        return true;
    }

private:
    void fail(const QString &why)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_error = QStringLiteral("第%1行：%2").arg(m_xml.lineNumber()).arg(why);
    }

    // Next start element inside the current one; false at its end.
    bool nextElement()
    {
        // The loop stops at once after a failure, so every read loop unwinds by getting false.
        // Whitespace and tokens other than elements and text are skipped, while non-whitespace
        // text fails.
        while (!m_failed && !m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()) {
                fail(QStringLiteral("此处不应有文字“%1”").arg(m_xml.text().toString().trimmed()));
                return false;
            }
        }
        // Reaching the end of the input counts as the end of the element, and any stream error
        // found there is recorded.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return false;
    }

    void checkAttributes(std::initializer_list<const char *> allowed)
    {
        // The first attribute outside the allowed names fails, with both the element and the
        // attribute named in the message.
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            bool known = false;
            for (const char *name : allowed)
                known = known || a.name() == QLatin1String(name);
            if (!known) {
                fail(QStringLiteral("<%1> 没有属性 %2")
                         .arg(m_xml.name().toString(), a.name().toString()));
                return;
            }
        }
    }

    QString text(const char *name, const QString &fallback = QString())
    {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        // A present but empty attribute returns an empty string, not the fallback.
        return attrs.hasAttribute(QLatin1String(name))
                   ? attrs.value(QLatin1String(name)).toString()
                   : fallback;
    }

    // A missing attribute gives fallback, or a failure naming the element when required. The value
    // is trimmed first, so " 12.5 " reads as 12.5, while "abc" or a non-finite result fails and
    // returns fallback.
    double number(const char *name, double fallback, bool required = false)
    {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        if (!attrs.hasAttribute(QLatin1String(name))) {
            if (required)
                fail(QStringLiteral("<%1> 缺少属性 %2")
                         .arg(m_xml.name().toString(), QLatin1String(name)));
            return fallback;
        }
        const QString s = attrs.value(QLatin1String(name)).toString();
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            fail(QStringLiteral("属性 %1 的值“%2”不是数字").arg(QLatin1String(name), s));
            return fallback;
        }
        return v;
    }

    bool flag(const char *name, bool fallback)
    {
        // Only the exact words true and false count. A missing or empty attribute keeps fallback,
        // and "True" fails.
        const QString s = text(name);
        if (s.isEmpty())
            return fallback;
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
        fail(QStringLiteral("属性 %1 的值“%2”应为 true 或 false").arg(QLatin1String(name), s));
        return fallback;
    }

    QColor color(const char *name, const QColor &fallback)
    {
        const QString s = text(name);
        if (s.isEmpty())
            return fallback;
        // The text goes to QColor::fromString, for example "#ff0000". An unreadable colour fails
        // and is returned invalid.
        const QColor c = QColor::fromString(s);
        if (!c.isValid())
            fail(QStringLiteral("属性 %1 的值“%2”不是颜色").arg(QLatin1String(name), s));
        return c;
    }

    void readFont(ReportFont &f, const QString &prefix)
    {
        // Each value falls back to what f already holds, so missing attributes keep the caller's
        // values.
        f.family = text(qPrintable(prefix + QStringLiteral("family")), f.family);
        f.size = number(qPrintable(prefix + QStringLiteral("size")), f.size);
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
        if (f.size < 0)
            fail(QStringLiteral("字号不能为负数"));
    }

    void readReport(ReportLayout &layout)
    {
        // A missing version counts as the current one. Only a higher number is refused; lower ones
        // read as usual.
        checkAttributes({"version", "name"});
        const double version = number("version", TemplateVersion);
        if (version > TemplateVersion)
            fail(QStringLiteral("模板版本 %1 比本程序新").arg(numberText(version)));
        layout.name = text("name");
        while (nextElement()) {
            const auto name = m_xml.name();
            // Children of report may come in any order. page and font overwrite what is there, and
            // each data element adds one top-level level.
            if (name == QLatin1String("page")) {
                readPage(layout.page);
            } else if (name == QLatin1String("font")) {
                checkAttributes({"family", "size", "bold", "italic", "underline"});
                readFont(layout.font, QString());
                skipToEnd(QStringLiteral("font"));
            } else if (name == QLatin1String("band")) {
                const QString kind = text("kind");
                ReportBand *band = nullptr;
                if (kind == QLatin1String("page-header"))
                    band = &layout.pageHeader;
                else if (kind == QLatin1String("title"))
                    band = &layout.title;
                else if (kind == QLatin1String("page-footer"))
                    band = &layout.pageFooter;
                else if (kind == QLatin1String("summary"))
                    band = &layout.summary;
                // An unknown kind, including a band with no kind, fails and stops reading report.
                // A second band of an allowed kind reads into the same band: its height and repeat
                // replace the first's and its items are appended.
                if (!band) {
                    fail(QStringLiteral("此处不能有 kind=\"%1\" 的区段").arg(kind));
                    return;
                }
                readBand(*band);
            } else if (name == QLatin1String("data")) {
                layout.levels.emplace_back();
                readLevel(layout.levels.back());
            } else {
                fail(QStringLiteral("<report> 中不能有 <%1>").arg(name.toString()));
            }
        }
    }

    void readPage(ReportPageSetup &page)
    {
        checkAttributes({"paper", "orientation", "margin-left", "margin-top", "margin-right",
                         "margin-bottom", "columns", "column-gap"});
        const QString paper = text("paper", QStringLiteral("A4"));
        // The paper name is compared without case, so "a4" or "letter" are accepted; a missing
        // paper means A4.
        static const ReportPaper papers[] = {ReportPaper::A4, ReportPaper::B5, ReportPaper::A5,
                                             ReportPaper::A3, ReportPaper::Letter};
        bool known = false;
        for (ReportPaper p : papers) {
            if (paper.compare(paperName(p), Qt::CaseInsensitive) == 0) {
                page.paper = p;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("不认识的纸张“%1”").arg(paper));
        const QString orientation = text("orientation", QStringLiteral("portrait"));
        // Orientation must be exactly landscape or portrait, and a missing attribute counts as
        // portrait.
        if (orientation == QLatin1String("landscape"))
            page.landscape = true;
        else if (orientation == QLatin1String("portrait"))
            page.landscape = false;
        else
            fail(QStringLiteral("纸张方向“%1”应为 portrait 或 landscape").arg(orientation));
        // A missing margin keeps the value page already holds.
        page.leftMargin = number("margin-left", page.leftMargin);
        page.topMargin = number("margin-top", page.topMargin);
        page.rightMargin = number("margin-right", page.rightMargin);
        page.bottomMargin = number("margin-bottom", page.bottomMargin);
        // The column count is read as a double and truncated, so "1.5" gives 1 and passes the
        // one-or-two check.
        page.columns = int(number("columns", page.columns));
        page.columnGap = number("column-gap", page.columnGap);
        if (page.columns < 1 || page.columns > 2)
            fail(QStringLiteral("分栏数只能是 1 或 2"));
        if (page.leftMargin < 0 || page.topMargin < 0 || page.rightMargin < 0
            || page.bottomMargin < 0 || page.columnGap < 0)
            fail(QStringLiteral("页边距不能为负数"));
        // page may have no child elements.
        skipToEnd(QStringLiteral("page"));
    }

    void readLevel(ReportLevel &level)
    {
        checkAttributes({"source"});
        level.source = text("source");
        // source is required, and an empty source is treated like a missing one.
        if (level.source.isEmpty())
            fail(QStringLiteral("<data> 缺少属性 source"));
        while (nextElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("band")) {
                const QString kind = text("kind");
                ReportBand *band = nullptr;
                // Only these four level bands may sit directly in data; group headers and footers
                // belong inside group.
                if (kind == QLatin1String("header"))
                    band = &level.header;
                else if (kind == QLatin1String("column-header"))
                    band = &level.columnHeader;
                else if (kind == QLatin1String("detail"))
                    band = &level.detail;
                else if (kind == QLatin1String("footer"))
                    band = &level.footer;
                if (!band) {
                    fail(QStringLiteral("<data> 中不能有 kind=\"%1\" 的区段").arg(kind));
                    return;
                }
                readBand(*band);
            } else if (name == QLatin1String("group")) {
                checkAttributes({"field", "new-page"});
                ReportGroup g;
                g.field = text("field");
                g.newPage = flag("new-page", false);
                if (g.field.isEmpty())
                    fail(QStringLiteral("<group> 缺少属性 field"));
                // kind is read before the element name is checked. Any element other than a band
                // of the two group kinds fails.
                while (nextElement()) {
                    const QString kind = text("kind");
                    if (m_xml.name() == QLatin1String("band")
                        && kind == QLatin1String("group-header")) {
                        readBand(g.header);
                    } else if (m_xml.name() == QLatin1String("band")
                               && kind == QLatin1String("group-footer")) {
                        readBand(g.footer);
                    } else {
                        fail(QStringLiteral("<group> 中只能有 group-header 和 group-footer 区段"));
                    }
                }
                // The group is appended after its bands are read, so groups keep file order.
                level.groups.append(g);
            } else if (name == QLatin1String("data")) {
                // A nested data element becomes a child level, read recursively under the same
                // rules.
                level.children.emplace_back();
                readLevel(level.children.back());
            } else {
                fail(QStringLiteral("<data> 中不能有 <%1>").arg(name.toString()));
            }
        }
    }

    void readBand(ReportBand &band)
    {
        checkAttributes({"kind", "height", "repeat"});
        // height is required. Each child element of the band becomes one item, in file order.
        band.height = number("height", 0, true);
        band.repeat = flag("repeat", false);
        if (band.height < 0)
            fail(QStringLiteral("区段高度不能为负数"));
        while (nextElement())
            readItem(band);
    }

    void readItem(ReportBand &band)
    {
        ReportItem item;
        // The element name sets the kind. sum and count both become Aggregate and are told apart
        // by aggregate.
        const auto name = m_xml.name();
        if (name == QLatin1String("text")) {
            item.kind = ReportItemKind::Text;
        } else if (name == QLatin1String("field")) {
            item.kind = ReportItemKind::Field;
        } else if (name == QLatin1String("sum") || name == QLatin1String("count")) {
            item.kind = ReportItemKind::Aggregate;
            item.aggregate =
                name == QLatin1String("sum") ? ReportAggregate::Sum : ReportAggregate::Count;
        } else if (name == QLatin1String("line")) {
            item.kind = ReportItemKind::Line;
        } else {
            fail(QStringLiteral("区段中不能有 <%1>").arg(name.toString()));
            return;
        }
        // A line allows only geometry, line-width, color and visible; the other kinds take the
        // full list.
        if (item.kind == ReportItemKind::Line) {
            checkAttributes({"name", "x", "y", "width", "height", "line-width", "color",
                             "visible"});
        } else {
            checkAttributes({"name", "x", "y", "width", "height", "field", "format",
                             "font-family", "font-size", "bold", "italic", "underline", "align",
                             "valign", "color", "background", "border", "line-width", "wrap",
                             "visible"});
        }
        item.name = text("name");
        // All four geometry values are required, and neither size may be negative.
        item.rect = QRectF(number("x", 0, true), number("y", 0, true), number("width", 0, true),
                           number("height", 0, true));
        if (item.rect.width() < 0 || item.rect.height() < 0)
            fail(QStringLiteral("宽度和高度不能为负数"));
        // field is required for field, sum and count; other kinds leave it empty.
        if (item.kind == ReportItemKind::Field || item.kind == ReportItemKind::Aggregate) {
            item.field = text("field");
            if (item.field.isEmpty())
                fail(QStringLiteral("<%1> 缺少属性 field").arg(name.toString()));
        }
        item.format = text("format");
        readFont(item.font, QStringLiteral("font-"));
        // A missing align means left and a missing valign means middle, and any other word fails.
        // The two axes are then combined, so align="right" with no valign gives AlignRight |
        // AlignVCenter.
        Qt::Alignment h = Qt::AlignLeft;
        const QString align = text("align", QStringLiteral("left"));
        if (align == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (align != QLatin1String("left"))
            fail(QStringLiteral("对齐方式“%1”应为 left、center 或 right").arg(align));
        Qt::Alignment v = Qt::AlignVCenter;
        const QString valign = text("valign", QStringLiteral("middle"));
        if (valign == QLatin1String("top"))
            v = Qt::AlignTop;
        else if (valign == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else if (valign != QLatin1String("middle"))
            fail(QStringLiteral("垂直对齐“%1”应为 top、middle 或 bottom").arg(valign));
        item.align = h | v;
        // color falls back to the item's default colour. background stays invalid, meaning no
        // fill, when missing.
        item.color = color("color", item.color);
        item.background = color("background", QColor());
        // Borders are upper-cased first, so "lt" is stored as "LT". Any letter outside L, T, R and
        // B fails.
        item.borders = text("border").toUpper();
        for (QChar c : std::as_const(item.borders)) {
            if (!QStringLiteral("LTRB").contains(c))
                fail(QStringLiteral("边框“%1”只能由 L、T、R、B 组成").arg(item.borders));
        }
        item.lineWidth = number("line-width", item.lineWidth);
        // wrap and visible read back the writer's output, which has wrap only when true and
        // visible only when false.
        item.wordWrap = flag("wrap", false);
        item.visible = flag("visible", true);

        // Only a text item holds text; every item ends here.
        QString content;
        // Text is gathered up to the item's end tag, and a nested element fails.
        while (!m_failed && !m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Characters) {
                content += m_xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            } else if (token == QXmlStreamReader::StartElement) {
                fail(QStringLiteral("<%1> 中不能有 <%2>")
                         .arg(name.toString(), m_xml.name().toString()));
            }
        }
        // A text item keeps its content unchanged, whitespace included. Other kinds may contain
        // whitespace only.
        if (item.kind == ReportItemKind::Text)
            item.text = content;
        else if (!content.trimmed().isEmpty())
            fail(QStringLiteral("<%1> 中不能有文字").arg(name.toString()));
        // The item is appended even after a failure, but read then discards the whole result.
        band.items.append(item);
    }

    void skipToEnd(const QString &owner)
    {
        // Used for elements that must be empty: the first child found fails, otherwise the owner's
        // end tag is consumed.
        if (nextElement())
            fail(QStringLiteral("<%1> 中不能有 <%2>").arg(owner, m_xml.name().toString()));
    }

    QXmlStreamReader m_xml;
    bool m_failed = false;
    QString m_error;
};

} // namespace

QByteArray ReportLayoutToXml(const ReportLayout &layout)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The output is indented two spaces per level.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    // Every file carries the version that the reader checks.
    w.writeAttribute(QStringLiteral("version"), QString::number(TemplateVersion));
    if (!layout.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), layout.name);

    const ReportPageSetup &p = layout.page;
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), paperName(p.paper));
    w.writeAttribute(QStringLiteral("orientation"),
                     p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("margin-left"), numberText(p.leftMargin));
    w.writeAttribute(QStringLiteral("margin-top"), numberText(p.topMargin));
    w.writeAttribute(QStringLiteral("margin-right"), numberText(p.rightMargin));
    w.writeAttribute(QStringLiteral("margin-bottom"), numberText(p.bottomMargin));
    // columns and column-gap are written as a pair, and only when either differs from the default
    // page.
    if (p.columns != DefaultPage.columns || p.columnGap != DefaultPage.columnGap) {
        w.writeAttribute(QStringLiteral("columns"), QString::number(p.columns));
        w.writeAttribute(QStringLiteral("column-gap"), numberText(p.columnGap));
    }
    w.writeEndElement();

    // The font element is always written, even with no attributes.
    w.writeStartElement(QStringLiteral("font"));
    writeFontAttributes(w, layout.font, QString());
    w.writeEndElement();

    // Outside the levels, bands are written as page header, title, levels, summary, page footer.
    // The reader takes them in any order.
    writeBand(w, layout.pageHeader, QStringLiteral("page-header"));
    writeBand(w, layout.title, QStringLiteral("title"));
    for (const ReportLevel &level : layout.levels)
        writeLevel(w, level);
    writeBand(w, layout.summary, QStringLiteral("summary"));
    writeBand(w, layout.pageFooter, QStringLiteral("page-footer"));
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool ReportLayoutFromXml(const QByteArray &xml, ReportLayout *layout, QString *error)
{
    TemplateReader reader(xml);
    return reader.read(layout, error);
}

bool LoadReportTemplate(const QString &path, ReportLayout *layout, QString *error)
{
    // Every message shows the absolute path of the file.
    const QString shown = QFileInfo(path).absoluteFilePath();
    auto failWith = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return failWith(QStringLiteral("报表模板文件不存在：%1").arg(shown));
    QFile file(path);
    // errno is cleared just before opening, so the text describes this open. A directory exists
    // but is reported with EISDIR.
    errno = 0;
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("无法读取报表模板文件：%1\n%2")
                            .arg(shown, FileErrorText(info.isDir() ? EISDIR : errno)));
    QString why;
    // The format message adds the reader's line-numbered error after the path.
    if (!ReportLayoutFromXml(file.readAll(), layout, &why))
        return failWith(QStringLiteral("报表模板文件格式错误：%1\n%2").arg(shown, why));
    return true;
}

bool SaveReportTemplate(const ReportLayout &layout, const QString &path, QString *error)
{
    StagedFiles file;
    QString why;
    // add returns a negative index when the path cannot be staged, and why then holds the reason.
    const int staged = file.add(path, &why);
    if (staged >= 0) {
        // A failed write is reported by the commit.
        file.write(staged, ReportLayoutToXml(layout));
        if (file.commit(&why))
            return true;
    }
    if (error)
        *error = QStringLiteral("无法保存报表模板文件：%1\n%2")
                     .arg(QFileInfo(path).absoluteFilePath(), why.section(QLatin1Char('\n'), 1));
    return false;
}

// --- Data --------------------------------------------------------------------------------------

ReportTable::ReportTable(const QString &name, const QStringList &fields)
    : m_name(name)
    , m_fields(fields)
    , m_kinds(fields.size(), FieldKind::Unknown)
{
    // Every field starts with an Unknown kind and an empty format.
    m_formats.resize(fields.size());
}

ReportTable ReportTable::fromQuery(const QString &name, SharedQuery &query)
{
    // A closed query gives a table with no fields and no rows.
    if (!query.isOpen())
        return ReportTable(name, {});
    ReportTable t(name, query.fieldNames());
    const QList<FieldInfo> &infos = query.fields();
    for (int c = 0; c < infos.size(); ++c) {
        t.m_kinds[c] = infos.at(c).kind;
        // The query's own format for the field wins; the field info's format is used only when
        // that is empty.
        QString fmt = query.displayFormat(infos.at(c).name);
        if (fmt.isEmpty())
            fmt = infos.at(c).displayFormat;
        t.m_formats[c] = fmt;
    }
    // A year of records is read here for a printout: seconds, under the wait cursor.
    const WaitCursor wait;
    // All rows are fetched first so fetchedCount covers the whole result. Each row is then copied
    // cell by cell into the table.
    query.fetchAll();
    const int rows = query.fetchedCount();
    const int columns = int(infos.size());
    t.m_rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> values(columns);
        for (int c = 0; c < columns; ++c)
            values[c] = query.valueAt(r, c);
        t.m_rows.append(std::move(values));
    }
    return t;
}

int ReportTable::fieldIndex(const QString &field) const
{
    // Names are compared without case. The first match wins, and -1 means no such field.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

FieldKind ReportTable::kind(int column) const
{
    // An out-of-range column, including -1 from fieldIndex, gives Unknown.
    return column >= 0 && column < m_kinds.size() ? m_kinds.at(column) : FieldKind::Unknown;
}

void ReportTable::setKind(const QString &field, FieldKind kind)
{
    const int c = fieldIndex(field);
    // An unknown field name changes nothing.
    if (c >= 0)
        m_kinds[c] = kind;
}

QString ReportTable::displayFormat(int column) const
{
    return column >= 0 && column < m_formats.size() ? m_formats.at(column) : QString();
}

void ReportTable::setDisplayFormat(const QString &field, const QString &format)
{
    const int c = fieldIndex(field);
    if (c >= 0)
        m_formats[c] = format;
}

void ReportTable::addRow(const QVector<QVariant> &values)
{
    QVector<QVariant> row = values;
    // Each row holds one value per field. With three fields, five values keep the first three and
    // two values get an invalid third.
    row.resize(m_fields.size());
    m_rows.append(std::move(row));
}

void ReportTable::setValue(int row, int column, const QVariant &value)
{
    // Out-of-range indexes are ignored.
    if (row >= 0 && row < m_rows.size() && column >= 0 && column < m_fields.size())
        m_rows[row][column] = value;
}

QVariant ReportTable::value(int row, int column) const
{
    // Out-of-range indexes give an invalid QVariant. The name overload passes -1 for an unknown
    // field and so gets one too.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return QVariant();
    return m_rows.at(row).at(column);
}

QVariant ReportTable::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

void ReportData::addTable(const ReportTable &table)
{
    // Table names are unique without case. A table with an existing name replaces the old one in
    // place, keeping its position.
    for (ReportTable &t : m_tables) {
        if (t.name().compare(table.name(), Qt::CaseInsensitive) == 0) {
            t = table;
            return;
        }
    }
    m_tables.append(table);
}

void ReportData::addQuery(const QString &name, SharedQuery &query)
{
    addTable(ReportTable::fromQuery(name, query));
}

void ReportData::addLink(const QString &detail, const QString &master,
                         const QStringList &masterFields, const QStringList &detailFields)
{
    // Each detail table has at most one link. A new link for the same detail, compared without
    // case, replaces the old one.
    for (ReportLink &l : m_links) {
        if (l.detail.compare(detail, Qt::CaseInsensitive) == 0) {
            l = {detail, master, masterFields, detailFields};
            return;
        }
    }
    m_links.append({detail, master, masterFields, detailFields});
}

void ReportData::setVariable(const QString &name, const QString &value)
{
    // Keys are stored lower-cased, so hasVariable and variable find a name in any case.
    m_variables.insert(name.toLower(), value);
}

const ReportTable *ReportData::table(const QString &name) const
{
    // Returns a pointer into the table list, or null when no name matches without case.
    for (const ReportTable &t : m_tables) {
        if (t.name().compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QStringList ReportData::tableNames() const
{
    QStringList names;
    for (const ReportTable &t : m_tables)
        names.append(t.name());
    return names;
}

const ReportLink *ReportData::linkOf(const QString &detail) const
{
    for (const ReportLink &l : m_links) {
        if (l.detail.compare(detail, Qt::CaseInsensitive) == 0)
            return &l;
    }
    return nullptr;
}

bool ReportData::hasVariable(const QString &name) const
{
    return m_variables.contains(name.toLower());
}

QString ReportData::variable(const QString &name) const
{
    return m_variables.value(name.toLower());
}

// --- Values ------------------------------------------------------------------------------------

namespace {

bool isNumberPicture(const QString &format)
{
    // A picture containing 0 or # counts as numeric, for example "0.00" or "#,##0".
    // FormatReportValue runs this test before the date test.
    return format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
}

bool isDatePicture(const QString &format)
{
    // Any of y, M, d, H, h, m or s makes a date picture, for example "yyyy-MM-dd".
    for (QChar c : format) {
        if (QStringLiteral("yMdHhms").contains(c))
            return true;
    }
    return false;
}

std::optional<QDateTime> dateOf(const QVariant &value, FieldKind kind)
{
    // A date-time passes through unchanged, and a date becomes its start of day.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        // Only a date column, or a text in the stored date form, reads as a date.
        if (kind == FieldKind::Date || (s.size() >= 10 && s.at(4) == QLatin1Char('-'))) {
            // A text at least ten characters long with '-' as the fifth character is tried even in
            // a non-date column. If ParseCanonicalDate gives no valid result, the value is not a
            // date.
            const QDateTime dt = ParseCanonicalDate(s);
            if (dt.isValid())
                return dt;
        }
    }
    return std::nullopt;
}

bool isNumericType(const QVariant &value)
{
    // The integer and floating metatypes count here. Bool is handled separately by the callers.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReportNumber(const QVariant &value, double *number)
{
    // Null and invalid values return false and leave number untouched.
    if (!value.isValid() || value.isNull())
        return false;
    // A bool converts to 1 or 0.
    if (isNumericType(value) || value.typeId() == QMetaType::Bool) {
        *number = value.toDouble();
        return true;
    }
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Text is trimmed before parsing, so " 3.5 " gives 3.5. Unparsable or non-finite text
        // returns false.
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d)) {
            *number = d;
            return true;
        }
    }
    return false;
}

QString FormatReportValue(const QVariant &value, FieldKind kind, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // An empty format, or "G" in either case, is the general form and skips both pictures.
    const QString fmt = format.trimmed();
    const bool general =
        fmt.isEmpty() || fmt.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0;
    // The number picture is tried first. A value that is no number falls through to the general
    // form, so "abc" with "0.00" in a non-date column prints "abc".
    if (!general && isNumberPicture(fmt)) {
        double d = 0;
        if (ReportNumber(value, &d))
            return FormatFloat(fmt, d);
    } else if (!general && isDatePicture(fmt)) {
        if (const auto dt = dateOf(value, kind))
            return QLocale::c().toString(*dt, fmt);
    }
    // In the general form, floating values go through FloatToStr, integers print as digits and
    // bools as "1" or "0".
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return FloatToStr(value.toDouble());
    if (isNumericType(value))
        return value.toString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // A date column or a date value prints through DisplayDateText. Text in a date column that
    // does not parse prints as its own text.
    if (kind == FieldKind::Date || value.typeId() == QMetaType::QDateTime
        || value.typeId() == QMetaType::QDate) {
        if (const auto dt = dateOf(value, FieldKind::Date))
            return DisplayDateText(*dt);
    }
    return value.toString();
}
