// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// "月份必须在1到12之间！" and a silent stop unless 1 <= month <= 12.
void RequireWageMonth(int month);

/// Whether a row other than exceptIid of a table kept one row per employee and wage month
/// (x_kqjlb, x_xzgzb) holds that employee's month.
bool WageMonthRowExists(const QString &table, int year, int month, const QString &ygbh,
                        qint64 exceptIid = -1);
