// riridivu - piece-rate and hourly wage program
#pragma once

#include "gridcolumn.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class SharedQuery;
class TDbGrid;

// Export of a result grid to an Excel 2.x (.xls) worksheet. A grid column's index is its
// column in the sheet, so a hidden column leaves an empty sheet column and the columns after
// it keep their places. Row 0 holds the titles, the records follow from row 1. Text fields
// and dates become labels of their display text, whole-number fields integer cells, floating
// and currency fields number cells.

/// Writes every record of the query, grid columns 1 to last (column 0 is the row-number
/// column "序号" and the sheet's column 0 stays empty), to an .xls file chosen in a save
/// dialog; then shows "数据导出完毕！" and opens the file's folder. A closed or empty query
/// does nothing.
void ExportGridToXls(QWidget *parent, SharedQuery &query, const QList<GridColumn> &columns);
/// The same with every grid column, 0 to last, for grids without a row-number column.
void ExportGridToXlsAll(QWidget *parent, SharedQuery &query, const QList<GridColumn> &columns);
/// The same for a grid: its query and its columns; nothing when it has no query.
void ExportGridToXls(TDbGrid *grid);
void ExportGridToXlsAll(TDbGrid *grid);

/// The same without the dialog and the messages: writes the file at path, replacing it only
/// when the whole sheet was written. False, with the reason in error, when nothing was
/// written (a closed or empty query, too many rows, a file that cannot be written).
/// The query's current row is left where it was.
bool WriteGridXls(const QString &path, SharedQuery &query, const QList<GridColumn> &columns,
                  bool skipFirstColumn, QString *error);

/// Most records a sheet can take below its title row.
inline constexpr int XlsMaxDataRows = 65535;

