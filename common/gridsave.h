// riridivu - piece-rate and hourly wage program
#pragma once

#include "gridcolumn.h"

#include <QList>
#include <QString>

class SharedQuery;
class TDbGrid;

// Saving a grid's rows to a file in one of five formats: an Excel 2.x sheet, tab-separated
// text, comma-separated values, an HTML table and an RTF table. Every format holds the grid's
// visible data columns (the drawn row-number column is left out) with their titles in the
// first row and then every record of the query. Text and CSV are UTF-8 with a byte-order mark
// and CRLF line ends, HTML is UTF-8 and says so, RTF writes non-ASCII characters as \uN?.

/// The formats in the order of the save dialog's filter.
enum class GridFileFormat { Xls, Text, Csv, Html, Rtf };

/// The save dialog's filter: one entry per format, in GridFileFormat order.
QString GridSaveFilter();
/// "xls", "txt", "csv", "htm", "rtf".
QString GridFileExtension(GridFileFormat format);
/// The format whose filter entry is `filter` (an entry of GridSaveFilter()); Xls for others.
GridFileFormat GridFileFormatOfFilter(const QString &filter);
/// The file name with "." and the format's extension appended, unless it already ends in
/// that extension after a dot (any letter case; ".html" counts for HTML).
QString WithGridFileExtension(const QString &path, GridFileFormat format);

/// Writes every record of the query in the format, replacing the file only when all of it was
/// written. False, with the reason in error, when nothing was written (a closed or empty
/// query, a sheet with too many rows, a file that cannot be written). The query's current row
/// is left where it was.
bool WriteGridFile(const QString &path, GridFileFormat format, SharedQuery &query,
                   const QList<GridColumn> &columns, QString *error = nullptr);

/// The interactive save of a grid: "没有可导出的数据" for a grid without rows; else the save
/// dialog with the five formats, the format's extension, the question before a file is
/// replaced, the file written under the hourglass, "导出成功  " and the file's folder shown.
/// An error on the way is shown in a "错误" box and ends the save.
void SaveGridAs(TDbGrid *grid);
