// riridivu - piece-rate and hourly wage program
#include "gridsave.h"

#include "convert.h"
#include "dbgrid.h"
#include "desktop.h"
#include "filedialogs.h"
#include "gridexport.h"
#include "messages.h"
#include "waitcursor.h"
#include "querymodel.h"

#include <data/sharedquery.h>
#include <data/stagedfiles.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <exception>
#include <stdexcept>

namespace {

// Ties each format to its filter text in the save dialog and to the extension added to the file
// name.
struct FormatEntry
{
    GridFileFormat format;
    const char *filter;
    const char *extension;
};

// Both letter cases in the patterns: the file systems here tell them apart.
const FormatEntry Formats[] = {
    {GridFileFormat::Xls, "Excel 文档 (*.xls *.XLS)", "xls"},
    {GridFileFormat::Text, "文本文件 (*.txt *.TXT)", "txt"},
    {GridFileFormat::Csv, "逗号分隔文件 (*.csv *.CSV)", "csv"},
    {GridFileFormat::Html, "网页文件 (*.htm *.HTM)", "htm"},
    {GridFileFormat::Rtf, "Word 文档 (*.rtf *.RTF)", "rtf"},
};

// A format missing from the table falls back to the first entry, the Excel one.
const FormatEntry &entryOf(GridFileFormat format)
{
    for (const FormatEntry &e : Formats) {
        if (e.format == format)
            return e;
    }
    return Formats[0];
}

/// Without a dialog (a test's answer) the name's own extension tells the format.
GridFileFormat formatOfName(const QString &path)
{
    // The comparison is made in lower case, so "pay.CSV" gives Csv and "pay.HTML" gives Html. A
    // name with no suffix, or an unknown one, gives Xls.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const FormatEntry &e : Formats) {
        if (suffix == QLatin1String(e.extension))
            return e.format;
    }
    return suffix == QLatin1String("html") ? GridFileFormat::Html : GridFileFormat::Xls;
}

/// The columns a file holds: visible ones that show a field.
QList<GridColumn> exportColumns(const QList<GridColumn> &columns)
{
    // Hidden columns and the drawn "序号" column (empty field) are dropped, so the file's columns
    // follow each other without gaps.
    QList<GridColumn> result;
    for (const GridColumn &c : columns) {
        if (c.visible && !c.field.isEmpty())
            result.append(c);
    }
    return result;
}

bool isNumberColumn(const SharedQuery &query, const GridColumn &c)
{
    // An explicit alignment decides: right-aligned means a number. Only with no alignment set does
    // the field's kind count.
    if (c.alignment != Qt::Alignment())
        return c.alignment.testFlag(Qt::AlignRight);
    const int field = query.fieldIndex(c.field);
    if (field < 0)
        return false;
    switch (query.fields().at(field).kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Double:
    case FieldKind::Currency:
    // AutoNumber counts as a number here for alignment, although the Excel export writes it as a
    // label.
    case FieldKind::AutoNumber:
        return true;
    default:
        return false;
    }
}

/// The rows as the grid shows them: titles, then one list of cell texts per record.
class TextRows
{
public:
    TextRows(SharedQuery &query, const QList<GridColumn> &columns)
        : m_query(query)
    {
        // The model gets the same columns, so cell texts come from the same displayText the grid
        // uses.
        m_model.setQuery(&query);
        for (const GridColumn &c : columns)
            m_model.appendColumn(c);
    }

    /// The texts of record row; false past the last one.
    bool row(int row, QStringList *cells) const
    {
        // The query fetches as it is walked; false once row is past the last record.
        if (!m_query.fetchTo(row))
            return false;
        // The caller reuses one list, so it is cleared before the row's cells are appended.
        cells->clear();
        for (int c = 0; c < m_model.columnCount(); ++c)
            cells->append(m_model.displayText(row, c));
        return true;
    }

private:
    SharedQuery &m_query;
    QueryModel m_model;
};

QString csvField(const QString &text)
{
    // Quoting is only needed for a comma, a quote or a line break. For example, a"b becomes
    // "a""b", and abc stays as it is.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString textField(QString text)
{
    // A tab or line break inside a value would split its record.
    for (QChar &ch : text) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            ch = QLatin1Char(' ');
    }
    return text;
}

QString htmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // Backslash and braces are RTF syntax, so each gets a backslash in front.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
            // A carriage return is dropped, so "\r\n" gives one line break rather than two.
            continue;
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            // Other control characters have no RTF form here and are left out.
            continue;
        } else {
            // RTF takes a signed 16-bit number per UTF-16 unit; "?" is the fallback for
            // readers without Unicode.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

class FileWriter
{
public:
    explicit FileWriter(const QString &path)
        : m_files(UserFileNames())
        , m_path(path)
    {
    }

    bool open(QString *error)
    {
        m_file = m_files.add(m_path, error);
        // add() returns a negative index on failure, with the reason in error.
        return m_file >= 0;
    }
    void write(const QByteArray &bytes) { m_files.write(m_file, bytes); }
    // Text goes out as UTF-8, matching the charset the HTML header declares.
    void write(const QString &text) { m_files.write(m_file, text.toUtf8()); }
    bool commit(QString *error) { return m_files.commit(error); }

private:
    StagedFiles m_files;
    QString m_path;
    int m_file = -1;
};

const QByteArray Bom("\xEF\xBB\xBF");
const QString Crlf = QStringLiteral("\r\n");

void writeSeparated(FileWriter &out, const TextRows &rows, const QList<GridColumn> &cols,
                    bool csv)
{
    // These bytes are written before the title line, ahead of any text.
    out.write(Bom);
    const auto line = [&](const QStringList &cells) {
        QStringList fields;
        for (const QString &c : cells)
            fields.append(csv ? csvField(c) : textField(c));
        // Every line, titles included, ends in CRLF; a comma separates CSV fields and a tab
        // separates text-file fields.
        out.write(fields.join(csv ? QLatin1Char(',') : QLatin1Char('\t')) + Crlf);
    };
    QStringList cells;
    for (const GridColumn &c : cols)
        cells.append(c.title);
    line(cells);
    for (int r = 0; rows.row(r, &cells); ++r)
        line(cells);
}

void writeHtml(FileWriter &out, const TextRows &rows, const QList<GridColumn> &cols,
               const QList<bool> &numbers, const QString &title)
{
    out.write(QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
                             "<meta http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=utf-8\">\r\n"
                             "<title>%1</title>\r\n</head>\r\n<body>\r\n"
                             "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                             "style=\"border-collapse: collapse\">\r\n")
                  .arg(htmlText(title)));
    QString head = QStringLiteral("<tr>");
    for (const GridColumn &c : cols)
        head += QStringLiteral("<th>%1</th>").arg(htmlText(c.title));
    out.write(head + QStringLiteral("</tr>") + Crlf);
    QStringList cells;
    for (int r = 0; rows.row(r, &cells); ++r) {
        QString tr = QStringLiteral("<tr>");
        for (int c = 0; c < cells.size(); ++c) {
            // numbers was built from the same cols as the cells, so index c matches in both lists.
            tr += numbers.at(c) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            tr += htmlText(cells.at(c)) + QStringLiteral("</td>");
        }
        out.write(tr + QStringLiteral("</tr>") + Crlf);
    }
    out.write(QStringLiteral("</table>\r\n</body>\r\n</html>\r\n"));
}

void writeRtf(FileWriter &out, const TextRows &rows, const QList<GridColumn> &cols,
              const QList<bool> &numbers)
{
    out.write(QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n"
                         "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
                         "\\f0\\fs20\r\n"));
    // One cell border set and the right edges of the cells, in twips (15 to a pixel).
    QByteArray rowDef("\\trowd\\trgaph60\\trleft0");
    int right = 0;
    for (const GridColumn &c : cols) {
        // Right edges add up per column, with each column at least 20 pixels wide. For widths 80
        // and 10, the edges fall at 1200 and 1500 twips.
        right += qMax(c.width, 20) * 15;
        rowDef += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                  "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx"
                  + QByteArray::number(right);
    }
    rowDef += "\r\n";
    const auto line = [&](const QStringList &cells, bool titles) {
        // Every row, the title row included, repeats the same row definition before its cells.
        out.write(rowDef);
        QByteArray body;
        for (int c = 0; c < cells.size(); ++c) {
            body += "\\pard\\intbl";
            // Titles are centred and bold. Number columns are right-aligned, and other columns
            // left-aligned.
            body += titles ? "\\qc\\b " : numbers.at(c) ? "\\qr " : "\\ql ";
            body += rtfText(cells.at(c));
            body += titles ? "\\b0\\cell\r\n" : "\\cell\r\n";
        }
        out.write(body + "\\row\r\n");
    };
    QStringList cells;
    for (const GridColumn &c : cols)
        cells.append(c.title);
    line(cells, true);
    for (int r = 0; rows.row(r, &cells); ++r)
        line(cells, false);
    out.write(QByteArray("\\pard\r\n}\r\n"));
}

} // namespace

QString GridSaveFilter()
{
    QStringList filters;
    for (const FormatEntry &e : Formats)
        filters.append(QString::fromUtf8(e.filter));
    // Qt's file dialogs take ";;" between filters.
    return filters.join(QLatin1String(";;"));
}

QString GridFileExtension(GridFileFormat format)
{
    return QString::fromLatin1(entryOf(format).extension);
}

// The match must be the exact filter text; anything else gives Xls.
GridFileFormat GridFileFormatOfFilter(const QString &filter)
{
    for (const FormatEntry &e : Formats) {
        if (filter == QString::fromUtf8(e.filter))
            return e.format;
    }
    return GridFileFormat::Xls;
}

QString WithGridFileExtension(const QString &path, GridFileFormat format)
{
    const QString ext = GridFileExtension(format);
    // The check ignores case. With Xls, "pay.XLS" is kept, "pay" becomes "pay.xls", and "pay.txt"
    // becomes "pay.txt.xls".
    if (path.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive))
        return path;
    // An Html file may also keep the longer ".html" ending.
    if (format == GridFileFormat::Html
        && path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return path;
    return path + QLatin1Char('.') + ext;
}

bool WriteGridFile(const QString &path, GridFileFormat format, SharedQuery &query,
                   const QList<GridColumn> &columns, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QList<GridColumn> cols = exportColumns(columns);
    if (format == GridFileFormat::Xls)
        return WriteGridXls(path, query, cols, false, error);
    if (!query.isOpen())
        return fail(QStringLiteral("没有可导出的数据"));
    try {
        // The file holds what the grid shows, an edit in progress included.
        if (query.state() == SharedQuery::State::Edit
            || query.state() == SharedQuery::State::Insert)
            query.post();
        if (query.isEmpty())
            return fail(QStringLiteral("没有可导出的数据"));
        QList<bool> numbers;
        for (const GridColumn &c : cols)
            numbers.append(isNumberColumn(query, c));
        const TextRows rows(query, cols);
        FileWriter out(path);
        QString reason;
        // Nothing is written when the file cannot be set up; the reason from add() is passed on.
        if (!out.open(&reason))
            return fail(reason);
        switch (format) {
        case GridFileFormat::Text:
            writeSeparated(out, rows, cols, false);
            break;
        case GridFileFormat::Csv:
            writeSeparated(out, rows, cols, true);
            break;
        case GridFileFormat::Html:
            writeHtml(out, rows, cols, numbers, QFileInfo(path).completeBaseName());
            break;
        case GridFileFormat::Rtf:
            writeRtf(out, rows, cols, numbers);
            break;
        case GridFileFormat::Xls:
            break;
        }
        if (!out.commit(&reason))
            return fail(reason);
        return true;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

void SaveGridAs(TDbGrid *grid)
{
    // A null grid leaves query null, which leads to the "no data" message below.
    SharedQuery *query = grid ? grid->query() : nullptr;
    try {
        if (!query || !query->isOpen() || query->isEmpty()) {
            MessageBox(QStringLiteral("没有可导出的数据"), QStringLiteral("提示"), MsgButtons::Ok,
                       MsgIcon::Information);
            return;
        }
        QString path;
        GridFileFormat format = GridFileFormat::Xls;
        {
            // The format goes by the chosen filter, as the name may carry no extension.
            QString chosen;
            path = ChooseSaveFile(grid->window(), GridSaveFilter(), QString(), &chosen);
            // The format follows the chosen filter. Only when no filter came back does the name's
            // suffix decide.
            format = chosen.isEmpty() ? formatOfName(path) : GridFileFormatOfFilter(chosen);
        }
        // An empty or blank path means the dialog was cancelled.
        if (Trim(path).isEmpty())
            return;
        // The extension is added before the existence check, so the question is asked about the
        // file that will really be written.
        path = WithGridFileExtension(path, format);
        // The default answer is to decline; anything other than OK leaves the file alone.
        if (QFileInfo::exists(path)
            && MessageBox(QStringLiteral("文件名已存在，是否覆盖   "), QStringLiteral("提示"),
                          MsgButtons::OkCancel, MsgIcon::Information, MsgDefault::Decline)
                   != IdOk)
            return;
        QString error;
        bool written = false;
        {
            // The wait cursor lasts only while writing, so it is gone before any message box.
            const WaitCursor wait;
            written = WriteGridFile(path, format, *query, grid->columns(), &error);
        }
        if (!written)
            throw std::runtime_error(error.toStdString());
        MessageBox(QStringLiteral("导出成功  "), QStringLiteral("提示"), MsgButtons::Ok,
                   MsgIcon::Information);
        OpenFolder(QFileInfo(path).absolutePath());
    } catch (const std::exception &e) {
        MessageBox(QString::fromUtf8(e.what()), QStringLiteral("错误"), MsgButtons::Ok,
                   MsgIcon::Critical);
    }
}
