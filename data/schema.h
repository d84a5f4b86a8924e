// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// The SQL script of the prepared database (tables, indexes, shipped rows).
QString SchemaScript();

/// Creates the prepared database at path; refuses when a file is already there. The file
/// appears only complete: it is built under a temporary name and renamed into place.
bool CreateDatabase(const QString &path, QString *error = nullptr);
