// riridivu - piece-rate and hourly wage program
#pragma once

#include <data/valuetext.h>

#include <QDate>
#include <QDateTime>
#include <QString>

#include <stdexcept>

// Conversions between texts and numbers or dates. They never depend on the system locale:
// the decimal point is '.', dates are "yyyy-MM-dd" and times "H:mm:ss".

/// A text that does not convert to the number or date asked for.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &msg);
};

/// Decimal text with an optional sign, or hexadecimal after "$" or "0x"; leading spaces are
/// allowed, trailing ones are not. Throws ConversionError for bad text or a value outside
/// the 32-bit range.
int StrToInt(const QString &s);
/// The same for the 64-bit range.
qint64 StrToInt64(const QString &s);

/// Decimal text with '.' as the point, an optional sign and an optional exponent; spaces
/// around it are allowed, thousands separators are not. Throws ConversionError.
double StrToFloat(const QString &s);

/// "yyyy-MM-dd" (month and day may have one digit), optionally followed by a time "H:mm" or
/// "H:mm:ss"; spaces around it are allowed. The result is in local time.
/// Throws ConversionError.
QDateTime StrToDateTime(const QString &s);
/// "yyyy-MM-dd" without a time. Throws ConversionError.
QDate StrToDate(const QString &s);

/// General number format: at most 15 significant digits, no trailing zeros, no thousands
/// separator; an exponent ("1E20", "1E-5") when the decimal exponent is below -4 or at
/// least 15.
QString FloatToStr(double v);
QString IntToStr(qint64 v);

/// "yyyy-MM-dd"; an invalid date gives "".
QString DateToStr(const QDate &d);
/// "yyyy-MM-dd", followed by " H:mm:ss" when the time of day is not zero; an invalid
/// date-time gives "".
QString DateTimeToStr(const QDateTime &dt);

/// Formats with a number picture such as "0.00", "0.00000", "#,##0.00" or "0.##": '0' is a
/// digit always shown, '#' a digit shown when needed, ',' in the integer part asks for
/// thousands separators. Rounds half away from zero on the decimal form FloatToStr shows
/// (15 significant digits), as a hand calculation would: 2.675 with "0.00" gives "2.68" as
/// it reads. A picture of two decimals shows money to the cent and rounds as CentText does.
QString FormatFloat(const QString &format, double v);

/// Money as a grid, status panel or printout shows it: to the cent, half away from zero, from
/// the value first rounded to six decimals (a micro-yuan), so a sum whose binary noise reaches
/// the fifteenth digit shows the clerk's cent: the sum 0.285 × 59 + 0.285 × 300, stored as
/// 102.31499999999998, gives "102.32", and 98.97499999999991 gives "98.98". Every picture of
/// two decimals ("0.00", "#,##0.00", "0.00元") rounds the same way, so one employee's month
/// shows one cent in every grid and printout. Stored values and exports keep full precision.
inline const QString CentFormat = QStringLiteral("0.00");
constexpr int CentDecimals = 2;
QString CentText(double amount);

/// A sum of quantities as a grid, status panel or printout shows it: the shortest decimal text of
/// the value rounded to six decimals (QuantityFormat): 30.0000000000002 gives "30",
/// 478.400000000002 "478.4", 0.5 "0.5". Stored values and exports keep full precision.
QString QuantityText(double quantity);

/// Strip characters up to U+0020 (spaces and control characters) only; other Unicode
/// spaces such as U+3000 are kept.
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);

/// Makes Chinese the locale Qt's own widgets follow (the file dialogs' file types, the
/// calendar's week days). The system's locale is left as it is, and numbers keep no group
/// separators; the conversions above follow no locale at all.
void SetChineseDefaultLocale();
