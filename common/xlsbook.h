// riridivu - piece-rate and hourly wage program
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// A workbook of several worksheets, written as an Excel 5.0 (BIFF5) workbook stream inside a
/// compound document, texts in GBK (code page 936). It holds its cells in memory until it is
/// saved; the sample sheets and the tests' workbooks are small.
class XlsBook
{
public:
    XlsBook();
    ~XlsBook();
    XlsBook(const XlsBook &) = delete;
    XlsBook &operator=(const XlsBook &) = delete;

    /// Largest text of a cell and of a sheet name, in bytes.
    static constexpr int MaxTextBytes = 255;
    static constexpr int MaxSheetNameBytes = 31;

    /// Appends a worksheet; its index (0 for the first).
    int addSheet(const QString &name);
    int sheetCount() const { return int(m_sheets.size()); }
    /// A text cell; cells outside the sheet (row 0..65535, column 0..255) are left out.
    void setText(int sheet, int row, int column, const QString &text);
    /// A number cell.
    void setNumber(int sheet, int row, int column, double value);

    /// Writes the workbook; the file named appears only when every write succeeded, so an
    /// existing file survives a failure. False, with the reason in error.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    struct Sheet
    {
        QByteArray name;
        QByteArray cells; // the cell records, in the order they were set
        int rows = 0;     // last row used + 1
        int columns = 0;  // last column used + 1
    };
    Sheet *cellSheet(int sheet, int row, int column);
    QByteArray workbookStream() const;

    QList<Sheet> m_sheets;
    void *m_codec = nullptr; // iconv_t from UTF-8 to CP936
};

/// Wraps one stream into a compound document (the container of .xls workbooks): the stream
/// under streamName beside an otherwise empty root storage.
QByteArray CompoundDocument(const QString &streamName, const QByteArray &stream);
