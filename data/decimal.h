// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <string>

// A decimal number as text: value = 0.digits × 10^pointPos, i.e. pointPos digits stand
// before the decimal point (pointPos may be negative or exceed the digit count).
// Rounding works on this text, never on the binary double, so a value reads and rounds
// the way its shortest decimal text is written.
struct Decimal
{
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int pointPos = 0;
};

/// The shortest decimal text that reads back as v (v finite).
Decimal ShortestDecimal(double v);
/// Significant digits of the decimal form a number is shown and rounded from.
constexpr int ShownDigits = 15;
/// The decimal form of v as the general format shows it: the shortest text rounded to
/// ShownDigits significant digits, so the noise of binary arithmetic (187.81499999999997 for
/// the sum 187.815) is gone before any further rounding (v finite).
Decimal ShownDecimal(double v);
/// Keeps the first keep digits, rounding half away from zero on the dropped ones.
void RoundDecimalDigits(Decimal &d, int keep);
/// Keeps places digits after the decimal point, rounding half away from zero.
void RoundDecimalPlaces(Decimal &d, int places);
/// Decimals of a micro-yuan. No price times quantity carries more, and the binary noise of even
/// a year's sum of records (9718.985 summed from 208 records is 9718.9849999999933) stays far
/// below it, so money rounded to it first reads as the clerk's own sum.
constexpr int MicroDecimals = 6;
/// The digits before the decimal point ("" for none) and after it.
QString DecimalIntegerPart(const Decimal &d);
QString DecimalFractionPart(const Decimal &d);
