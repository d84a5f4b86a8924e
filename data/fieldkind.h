// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// The kind of a result column, read from the schema's declared types.
enum class FieldKind {
    Unknown,
    Text,
    SmallInt,   // 16-bit whole number
    Integer,    // 32-bit whole number
    AutoNumber, // the row id iid
    Double,
    Currency,
    Date,
    Boolean,
};

/// One column of a shared query's result.
struct FieldInfo
{
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;               // declared text size, 0 when none
    bool calculated = false;    // computed by the program, never stored
    QString displayFormat;      // "0.00000" and the like; empty for the general format
};

/// Maps a declared column type of the schema to its kind.
FieldKind FieldKindFromDeclType(const QString &declType, int *size = nullptr);

/// True for the kinds that hold numbers.
inline bool IsNumericKind(FieldKind k)
{
    return k == FieldKind::SmallInt || k == FieldKind::Integer || k == FieldKind::AutoNumber
        || k == FieldKind::Double || k == FieldKind::Currency || k == FieldKind::Boolean;
}

inline bool IsWholeKind(FieldKind k)
{
    return k == FieldKind::SmallInt || k == FieldKind::Integer || k == FieldKind::AutoNumber
        || k == FieldKind::Boolean;
}
