// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// Reads .xls workbooks for the imports: a sheet by index, its row count, a cell as text.
/// Numbers read in the general format ("12.5", "1001"), dates as "yyyy-MM-dd" (with the time
/// when it is not zero), an absent cell as "".
class XlsWorkbook
{
public:
    XlsWorkbook() = default;
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    /// Opens a workbook; a missing or unreadable file, one that is not an .xls workbook, or a
    /// password-protected one fails with a message for the user in error.
    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    int sheetCount() const { return m_sheets; }
    /// Makes the sheet of that zero-based index current; false when there is none.
    bool selectSheet(int index);
    /// Rows and columns of the current sheet (counts, not last indexes).
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    /// The cell at a zero-based column and row as text.
    QString cell(int column, int row) const;

private:
    const void *m_handle = nullptr;
    int m_sheets = 0;
    int m_rows = 0;
    int m_columns = 0;
};

#include <QStringList>

#include <vector>

/// Reads the data rows of one sheet of a workbook: from row 1 (row 0 holds the titles) to the
/// last, each as its first `columns` cells trimmed. False, with the reader's message in error,
/// when the workbook cannot be read or has no such sheet. The imports read a whole sheet this
/// way before they change anything.
bool XlsReadDataRows(const QString &path, int sheet, int columns, std::vector<QStringList> *rows,
                     QString *error = nullptr);
