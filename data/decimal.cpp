// riridivu - piece-rate and hourly wage program
#include "decimal.h"

#include <charconv>
#include <string>

// Drops leading zeros and lowers pointPos by their count, then trailing zeros, so the value stays
// the same: digits "00120" with pointPos 3 (1.2) becomes "12" with pointPos 1. All zeros becomes
// the zero form: empty digits, pointPos 0.
static void stripZeros(Decimal &d)
{
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    d.digits.erase(0, first);
    d.pointPos -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// The shortest decimal text that reads back as v (v finite).
Decimal ShortestDecimal(double v)
{
    char buf[64];
    // Scientific format with no precision gives the shortest text that reads back, such as 187.815
    // as "1.87815e+02".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string text(buf, res.ptr);

    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const auto ePos = text.find('e', i);
    for (std::size_t k = i; k < ePos; ++k) {
        if (text[k] != '.')
            d.digits += text[k];
    }
    // The scientific form has one digit before its point, and Decimal reads 0.digits, hence
    // exponent plus one: "1.87815e+02" gives "187815" with pointPos 3.
    d.pointPos = std::stoi(text.substr(ePos + 1)) + 1;
    stripZeros(d);
    if (d.digits.empty())
        d.negative = false; // negative zero writes as "0"
    return d;
}

Decimal ShownDecimal(double v)
{
    Decimal d = ShortestDecimal(v);
    RoundDecimalDigits(d, ShownDigits);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the dropped ones.
void RoundDecimalDigits(Decimal &d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // A negative keep rounds above the first digit, so the value is zero.
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    // Rounding looks only at the first dropped digit; digits carry no sign, so half goes away from
    // zero.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int k = keep - 1;
        // The carry turns trailing nines to zeros: "9996" kept to 3 becomes "1000" with pointPos
        // one higher, and stripZeros leaves "1".
        while (k >= 0 && d.digits[static_cast<std::size_t>(k)] == '9') {
            d.digits[static_cast<std::size_t>(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++d.digits[static_cast<std::size_t>(k)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    stripZeros(d);
}

void RoundDecimalPlaces(Decimal &d, int places)
{
    // 187.815 (pointPos 3) to 2 places keeps 5 digits, "18782", which is 187.82.
    RoundDecimalDigits(d, d.pointPos + places);
}

QString DecimalIntegerPart(const Decimal &d)
{
    if (d.pointPos <= 0)
        return {};
    const auto n = static_cast<std::size_t>(d.pointPos);
    std::string s = d.digits.substr(0, n);
    // Pads when pointPos exceeds the digits: "12" with pointPos 4 gives "1200".
    s.append(n > s.size() ? n - s.size() : 0, '0');
    return QString::fromLatin1(s);
}

QString DecimalFractionPart(const Decimal &d)
{
    if (d.pointPos >= static_cast<int>(d.digits.size()))
        return {};
    if (d.pointPos >= 0)
        return QString::fromLatin1(d.digits.substr(static_cast<std::size_t>(d.pointPos)));
    // A negative pointPos adds leading zeros: "5" with pointPos -2 gives "005", which is 0.005.
    return QString(-d.pointPos, QLatin1Char('0')) + QString::fromLatin1(d.digits);
}

