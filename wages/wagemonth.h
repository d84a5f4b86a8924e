// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// Whether a row other than exceptIid of a table kept one row per employee and wage month
/// (x_kqjlb, x_xzgzb) holds that employee's month.
bool WageMonthRowExists(const QString &table, int year, int month, const QString &ygbh,
                        qint64 exceptIid = -1);
