// riridivu - piece-rate and hourly wage program
#pragma once

#include "xlsframe.h"

#include <QString>

/// Reads .xls workbooks for the imports: a sheet by index, its row count, a cell as text.
/// Numbers read in the general format ("12.5", "1001"), dates as "yyyy-MM-dd" (with the time
/// when it is not zero), an absent cell as "".
///
/// The workbook is parsed by a program of its own (riridivu-xlsread, in the program folder)
/// under limits of memory and time, so a damaged file that would crash or hang the parsing
/// library only fails the open with a message. While it reads, the windows keep painting and
/// the wait cursor shows.
class XlsWorkbook
{
public:
    XlsWorkbook() = default;
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    /// Opens a workbook; a missing or unreadable file, one that is not an .xls workbook, a
    /// password-protected or damaged one fails with a message for the user in error.
    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_open; }

    int sheetCount() const { return m_sheet.sheets; }
    /// Makes the sheet of that zero-based index current; false when there is none or it cannot
    /// be read.
    bool selectSheet(int index);
    /// Rows and columns of the current sheet (counts, not last indexes).
    int rowCount() const { return m_sheet.rows; }
    int columnCount() const { return m_sheet.columns; }
    /// The cell at a zero-based column and row as text.
    QString cell(int column, int row) const;

    /// The reading program: beside the executable, else the one this build made.
    static QString readerProgram();
    /// Tests: another program in its place (an empty text restores it).
    static void setReaderProgramForTest(const QString &program);

private:
    bool readSheet(int index, QString *error);

    QString m_path;
    bool m_open = false;
    int m_current = -1;
    XlsSheetData m_sheet;
};

#include <QStringList>

#include <vector>

/// Reads the data rows of one sheet of a workbook: from row 1 (row 0 holds the titles) to the
/// last, each as its first `columns` cells trimmed. False, with the reader's message in error,
/// when the workbook cannot be read or has no such sheet. The imports read a whole sheet this
/// way before they change anything.
bool XlsReadDataRows(const QString &path, int sheet, int columns, std::vector<QStringList> *rows,
                     QString *error = nullptr);
