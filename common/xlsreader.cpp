// riridivu - piece-rate and hourly wage program
#include "xlsreader.h"

#include "convert.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

XlsWorkbook::~XlsWorkbook()
{
    close();
}

bool XlsWorkbook::open(const QString &path, QString *error)
{
    close();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("文件不存在：%1").arg(path));
    if (!info.isReadable())
        return fail(QStringLiteral("无法读取文件：%1").arg(path));
    if (freexl_open(QFile::encodeName(info.absoluteFilePath()).constData(), &m_handle)
            != FREEXL_OK
        || !m_handle) {
        m_handle = nullptr;
        return fail(QStringLiteral("不是有效的Excel(.xls)文件：%1").arg(path));
    }
    unsigned int value = 0;
    // A protected workbook opens, but its cells would read as garbage.
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &value) != FREEXL_OK
        || value == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("Excel文件有密码保护，无法读取：%1").arg(path));
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
        return fail(QStringLiteral("Excel文件中没有工作表：%1").arg(path));
    m_sheets = int(value);
    if (!selectSheet(0))
        return fail(QStringLiteral("无法读取Excel工作表：%1").arg(path));
    return true;
}

void XlsWorkbook::close()
{
    if (m_handle)
        freexl_close(m_handle);
    m_handle = nullptr;
    m_sheets = m_rows = m_columns = 0;
}

bool XlsWorkbook::selectSheet(int index)
{
    if (!m_handle || index < 0 || index >= m_sheets)
        return false;
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
        return false;
    m_rows = int(rows);
    m_columns = int(columns);
    return true;
}

QString XlsWorkbook::cell(int column, int row) const
{
    if (!m_handle || row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return QString(QLatin1String(""));
    FreeXL_CellValue v;
    if (freexl_get_cell_value(m_handle, static_cast<unsigned int>(row),
                              static_cast<unsigned short>(column), &v)
        != FREEXL_OK)
        return QString(QLatin1String(""));
    switch (v.type) {
    case FREEXL_CELL_INT:
        return IntToStr(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return FloatToStr(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        // "yyyy-mm-dd hh:mm:ss": the time only when it is not midnight.
        QString text = QString::fromUtf8(v.value.text_value);
        if (text.size() > 10 && text.mid(10).trimmed() == QLatin1String("00:00:00"))
            text.truncate(10);
        return text;
    }
    default:
        return QString(QLatin1String(""));
    }
}

bool XlsReadDataRows(const QString &path, int sheet, int columns, std::vector<QStringList> *rows,
                     QString *error)
{
    rows->clear();
    XlsWorkbook book;
    if (!book.open(path, error))
        return false;
    if (!book.selectSheet(sheet)) {
        if (error)
            *error = QStringLiteral("无法读取Excel工作表：%1").arg(path);
        return false;
    }
    const int count = book.rowCount();
    rows->reserve(count > 1 ? size_t(count - 1) : 0);
    for (int r = 1; r < count; ++r) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells.append(Trim(book.cell(c, r)));
        rows->push_back(cells);
    }
    return true;
}
