// riridivu - piece-rate and hourly wage program
#pragma once

#include <QColor>
#include <QString>

/// What the footer row shows under a column.
enum class FooterKind { None, Text, Sum, Count };

/// One column of the extended grid, addressed by the name of the query field it shows.
struct GridColumn
{
    QString field;            // query field (case-insensitive); empty for the drawn "序号" column
    QString title;
    int width = 80;
    bool visible = true;
    bool readOnly = true;
    bool tick = false;        // a check box on a yes/no column, written through to its table
    QColor color;             // background; invalid: the grid's own
    QString displayFormat;    // "0.00000" and the like; empty: the field's format or general
    Qt::Alignment alignment = {};  // empty: numbers right, text left
    FooterKind footer = FooterKind::None;
    QString footerText;       // FooterKind::Text, or a caption in front of a sum
};
