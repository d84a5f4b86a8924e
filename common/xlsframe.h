// riridivu - piece-rate and hourly wage program
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

/// One cell of a sheet as the reading program passed it: its kind and value, not yet text.
struct XlsCellValue
{
    enum Kind : quint8 { Int = 1, Double = 2, Text = 3, Date = 4 };
    Kind kind = Text;
    qint64 integer = 0;
    double number = 0;
    QString text;
};

/// One sheet read by the reading program.
struct XlsSheetData
{
    int sheets = 0;
    int rows = 0;
    int columns = 0;
    /// Cells that are not empty, by row * 256 + column.
    QHash<quint32, XlsCellValue> cells;
};

enum class XlsParse {
    Ok,
    Unreadable,
    NotXls,
    Password,
    NoSheets,
    NoSuchSheet,
    TooLarge,
    /// Output that does not keep to the frames: a damaged file took the reader down.
    Malformed,
};

/// Parses the whole output of the reading program strictly: the magic, every frame's length
/// against what is left, frames in their order, dimensions and cells within a .xls sheet's
/// bounds, the end frame last. Anything else is Malformed; sheet is filled only on Ok.
XlsParse ParseXlsOutput(const QByteArray &output, XlsSheetData *sheet);
