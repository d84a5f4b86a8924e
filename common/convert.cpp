// riridivu - piece-rate and hourly wage program
#include "convert.h"

#include <data/decimal.h>
#include <data/valuetext.h>

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

// The message is stored as a std::string, so what() returns the text as UTF-8.
ConversionError::ConversionError(const QString &msg)
    : std::runtime_error(msg.toStdString())
{
}

namespace {

// Sign-aware text for values that have no digits. NaN is tested first because it is neither below
// nor above zero.
QString nonFinite(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Accepts both letter cases. -1 marks a non-digit, and parseInteger rejects the whole text on it.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Parses a whole number within [minValue, maxValue]; false on bad text or overflow.
bool parseInteger(const QString &s, qint64 minValue, qint64 maxValue, qint64 &out)
{
    // Only leading ASCII spaces are skipped. A trailing space is no digit, so it fails the loop
    // below.
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    // The sign comes before the prefix, so "-$FF" gives -255 and "$-FF" fails. Hex values are not
    // two's complement: "$FFFFFFFF" is 4294967295, which is too large for StrToInt.
    int base = 10;
    if (i < n && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0')
               && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Fails when nothing is left after the sign or prefix, as with "", "-" or "0x".
    if (i >= n)
        return false;

    // The magnitude of the most negative value is one more than the largest positive one.
    const quint64 limit = negative ? quint64(-(minValue + 1)) + 1 : quint64(maxValue);
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = base == 16 ? hexValue(s[i]) : (isAsciiDigit(s[i])
                                                         ? s[i].unicode() - u'0' : -1);
        if (digit < 0)
            return false;
        // This is the same test as magnitude*base+digit <= limit, without overflowing. For int,
        // "2147483648" reaches 214748364 with the digit 8: (2147483647-8)/10 is 214748363, so it
        // fails. With a minus sign the limit is 2147483648, the bound is 214748364, and the text
        // passes.
        if (magnitude > (limit - quint64(digit)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // Unsigned negation, so the largest magnitude, 2^63 for qint64, comes back as the minimum
    // value.
    out = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

qint64 strToInteger(const QString &s, qint64 minValue, qint64 maxValue)
{
    qint64 value = 0;
    if (!parseInteger(s, minValue, maxValue, value))
        throw ConversionError(InvalidValueMessage(s, QStringLiteral("整数")));
    return value;
}

// Zero-pads to at least two digits, so 7 gives "07".
QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The date and time parts; false when the text is no valid date with an optional time.
bool parseDateTime(const QString &s, bool allowTime, QDate &date, QTime &time)
{
    // Compiled once. The match is anchored to the whole text. It needs a four-digit year, and a
    // time needs at least hours and minutes.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        " *([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})"
        "(?: +([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)? *")));
    const auto m = pattern.match(s);
    if (!m.hasMatch())
        return false;
    // Numbers that fit the pattern can still name no day, such as month 13 or February 30. QDate
    // marks these invalid, so they fail here.
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid() || date.year() < 1)
        return false;
    // Midnight when the text has no time.
    time = QTime(0, 0);
    if (m.capturedLength(4) > 0) {
        if (!allowTime)
            return false;
        const int h = m.captured(4).toInt();
        const int min = m.captured(5).toInt();
        const int sec = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        // The pattern allows two digits, so values such as "24:00" or "9:60" are rejected here.
        if (h > 23 || min > 59 || sec > 59)
            return false;
        time = QTime(h, min, sec);
    }
    return true;
}

// Covers ASCII space and every control character below it.
bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

// parseInteger already kept the value inside int's range, so the cast loses nothing.
int StrToInt(const QString &s)
{
    return int(strToInteger(s, std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max()));
}

qint64 StrToInt64(const QString &s)
{
    return strToInteger(s, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max());
}

double StrToFloat(const QString &s)
{
    const auto fail = [&s]() {
        return ConversionError(InvalidValueMessage(s, QStringLiteral("数字")));
    };

    // Trims ASCII spaces at both ends. Anything else outside the number fails at the end.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;

    // Check the grammar here: from_chars alone would accept "inf", "nan" and hex digits.
    std::string text;
    qsizetype i = b;
    bool negative = false;
    // Only a minus is copied into text. from_chars takes no leading '+'.
    if (i < e && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    if (negative)
        text += '-';
    int mantissaDigits = 0;
    // Example: "123.4" ends with 3 and "0.005" with -2. The value then lies below 10^magnitude and
    // at or above one tenth of that.
    int magnitude = 0;       // decimal exponent of the leading non-zero digit, before 'e'
    bool seenNonZero = false;
    bool afterPoint = false;
    for (; i < e; ++i) {
        const QChar c = s[i];
        if (isAsciiDigit(c)) {
            ++mantissaDigits;
            if (c != QLatin1Char('0'))
                seenNonZero = true;
            if (!afterPoint && seenNonZero)
                ++magnitude;
            else if (afterPoint && !seenNonZero)
                --magnitude;
            text += char(c.unicode());
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            text += '.';
        } else {
            break;
        }
    }
    // No mantissa digit, as in ".", "-" or "e5".
    if (mantissaDigits == 0)
        throw fail();
    long exponent = 0;
    if (i < e && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        text += 'e';
        ++i;
        if (i < e && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
            text += char(s[i].unicode());
            ++i;
        }
        int expDigits = 0;
        for (; i < e && isAsciiDigit(s[i]); ++i, ++expDigits) {
            text += char(s[i].unicode());
            // Capped so a long run of exponent digits cannot overflow. The capped value only feeds
            // the range test below.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i].unicode() - u'0');
        }
        if (expDigits == 0)
            throw fail();
        // The character just before the exponent digits is the sign copied after 'e', if there was
        // one.
        if (text[text.size() - 1 - expDigits] == '-')
            exponent = -exponent;
    }
    // Any leftover, such as "1,000" or "12abc", fails.
    if (i != e)
        throw fail();

    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Example: "1e-400" gives 1 + (-400) <= 0 and reads as 0. "1e400" gives 401 and throws. A zero
    // mantissa never counts as too large.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is an error.
        if (seenNonZero && magnitude + exponent > 0)
            throw fail();
        // A negative text keeps the sign of zero.
        return negative ? -0.0 : 0.0;
    }
    // A result must use all of text and be finite.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value))
        throw fail();
    return value;
}

QDateTime StrToDateTime(const QString &s)
{
    QDate date;
    QTime time;
    if (!parseDateTime(s, true, date, time))
        throw ConversionError(InvalidValueMessage(s, QStringLiteral("日期")));
    // The QDateTime is built in local time.
    return QDateTime(date, time);
}

QDate StrToDate(const QString &s)
{
    QDate date;
    QTime time;
    if (!parseDateTime(s, false, date, time))
        throw ConversionError(InvalidValueMessage(s, QStringLiteral("日期")));
    return date;
}

QString FloatToStr(double v)
{
    return FloatText(v);
}

QString IntToStr(qint64 v)
{
    return QString::number(v);
}

QString DateToStr(const QDate &d)
{
    // Invalid dates give an empty text.
    if (!d.isValid())
        return {};
    // The year is zero-padded to four digits, so 987 gives "0987".
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(d.month()), twoDigits(d.day()));
}

QString DateTimeToStr(const QDateTime &dt)
{
    return DisplayDateText(dt);
}

QString FormatFloat(const QString &format, double v)
{
    // NaN and the infinities bypass the picture.
    if (!std::isfinite(v))
        return nonFinite(v);

    // The picture: literal prefix, a run of '0', '#', ',' and '.', literal suffix.
    const auto isPictureChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',')
            || c == QLatin1Char('.');
    };
    // The first run of picture characters is the picture; the text before and after it is copied
    // as it stands. With "0.00元" the prefix is empty and the suffix is "元". A format with no
    // picture character falls back to FloatToStr and drops its text.
    qsizetype start = 0;
    while (start < format.size() && !isPictureChar(format[start]))
        ++start;
    qsizetype end = start;
    while (end < format.size() && isPictureChar(format[end]))
        ++end;
    if (start == end)
        return FloatToStr(v);

    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool afterPoint = false;
    // "#,##0.00" gives thousands on, one integer digit and 2 decimals shown and allowed. "0.##"
    // allows 2 decimals and forces none. A '0' after a '#' makes every decimal up to it forced.
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // A comma after the point asks for nothing.
            thousands = thousands || !afterPoint;
        } else if (afterPoint) {
            ++maxDecimals;
            if (c == QLatin1Char('0'))
                minDecimals = maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++minIntDigits;
        }
    }

    // Round the digits FloatToStr shows, never the binary value or its full shortest text:
    // a sum that is a half cent by hand rounds away from zero however its additions fell.
    // Money to the cent is first rounded to the micro-yuan, below which a long sum's noise
    // can reach the fifteenth digit (9718.9849999999933 is the clerk's 9718.985).
    Decimal d = ShownDecimal(v);
    // Only a picture of exactly two decimals takes the six-decimal step first.
    if (maxDecimals == CentDecimals)
        RoundDecimalPlaces(d, MicroDecimals);
    RoundDecimalPlaces(d, maxDecimals);

    QString intPart = DecimalIntegerPart(d);
    if (intPart.size() < minIntDigits)
        intPart = QString(minIntDigits - intPart.size(), QLatin1Char('0')) + intPart;
    if (thousands) {
        // Commas are inserted leftwards from three digits before the end, so earlier insertions do
        // not shift later positions: "1234567" gets commas at 4 and then 1, giving "1,234,567".
        for (qsizetype pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, QLatin1Char(','));
    }
    QString fraction = DecimalFractionPart(d);
    if (fraction.size() < minDecimals)
        fraction += QString(minDecimals - fraction.size(), QLatin1Char('0'));

    // A sign sits between the prefix and the digits.
    QString out = format.left(start);
    // A value that rounds to zero shows no sign.
    if (d.negative && !d.digits.empty())
        out += QLatin1Char('-');
    out += intPart;
    // No point when no decimals remain, so 3 with "0.##" gives "3".
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    out += format.mid(end);
    return out;
}

QString Trim(const QString &s)
{
    return TrimRight(TrimLeft(s));
}

// A text made only of trimmed characters gives an empty string.
QString TrimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isTrimmed(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && isTrimmed(s[n - 1]))
        --n;
    return s.left(n);
}

QString CentText(double amount)
{
    // CentFormat has two decimals, so FormatFloat rounds through micro-yuan.
    return FormatFloat(CentFormat, amount);
}

QString QuantityText(double quantity)
{
    return FormatFloat(QuantityFormat, quantity);
}

void SetChineseDefaultLocale()
{
    QLocale chinese(QLocale::Chinese, QLocale::China);
    // Numbers printed through QLocale get no group separators, and parsing through QLocale rejects
    // them. Only locales built after setDefault follow this.
    chinese.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(chinese);
}
