// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

bool CopyDatabaseTo(const QString &targetFile, QString *error = nullptr);
