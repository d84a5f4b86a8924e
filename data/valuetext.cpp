// riridivu - piece-rate and hourly wage program
#include "valuetext.h"

#include "decimal.h"

#include <cmath>

namespace {
// NaN is tested first because it compares false with zero and would otherwise come out as "INF";
// an infinity takes its sign from the comparison.
QString nonFiniteText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}
} // namespace

QString FloatText(double v)
{
    if (!std::isfinite(v))
        return nonFiniteText(v);
    const Decimal d = ShownDecimal(v);
    // An empty digit string stands for zero, so the result is "0" whatever the sign flag says.
    if (d.digits.empty())
        return QStringLiteral("0");

    QString out = d.negative ? QStringLiteral("-") : QString();
    // pointPos counts the digits before the decimal point, so the leading digit's power of ten is
    // one less. For digits "15" and pointPos 21, the exponent is 20 and the text is "1.5E20". For
    // digits "1" and pointPos -4, it is -5, giving "1E-5".
    const int exponent = d.pointPos - 1;
    // Plain notation covers exponents -4 to 14. So 0.0001 prints as "0.0001", while 0.00001
    // becomes "1E-5" and 1e15 becomes "1E15".
    if (exponent < -4 || exponent >= 15) {
        out += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1)
            out += QLatin1Char('.') + QString::fromLatin1(d.digits.substr(1));
        // QString::number writes the exponent without a plus sign or padding, as in "E20" or
        // "E-5".
        out += QLatin1Char('E') + QString::number(exponent);
        return out;
    }
    const QString intPart = DecimalIntegerPart(d);
    const QString fraction = DecimalFractionPart(d);
    // A value below one has no integer digits, so "0" is put in front: 0.25 gives "0.25".
    out += intPart.isEmpty() ? QStringLiteral("0") : intPart;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

QString CanonicalDateText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseCanonicalDate(const QString &text)
{
    const QString t = text.trimmed();
    // Only a text of exactly ten characters is read as a bare date. Anything else must carry
    // seconds, after either a space or a "T".
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return dt;
}

QString DisplayDateText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    // "H" drops the hour's leading zero, so 09:05:00 shows as "9:05:00", unlike the stored "HH"
    // form.
    return value.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
}

QString NocaseKey(const QString &text)
{
    QString key = text;
    for (QChar &c : key) {
        const char16_t u = c.unicode();
        // Only A to Z are folded, matching SQLite's NOCASE, which leaves every non-ASCII letter as
        // it is.
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return key;
}

QString QuotedText(const QString &text)
{
    if (text.size() <= QuotedTextLength)
        return QStringLiteral("“%1”").arg(text);
    // Never half of a character outside the basic plane.
    int cut = QuotedTextLength;
    // When the 40th character opens a surrogate pair, the cut moves back one, so that pair is left
    // out whole and 39 characters remain.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return QStringLiteral("“%1…”").arg(text.left(cut));
}

QString InvalidValueMessage(const QString &text, const QString &kind)
{
    return QStringLiteral("%1不是有效的%2。").arg(QuotedText(text), kind);
}

namespace {

bool isKeyBlank(QChar c)
{
    const char16_t u = c.unicode();
    // The zero-width space, word joiner and byte-order mark are not Unicode spaces, so they are
    // named here next to isSpace.
    return u <= 0x20 || c.isSpace() || u == 0x200B || u == 0x2060 || u == 0xFEFF;
}

} // namespace

QString TypedKey(const QString &typed)
{
    qsizetype from = 0;
    qsizetype to = typed.size();
    // Only the two ends are trimmed; blanks inside a key are kept.
    while (from < to && isKeyBlank(typed.at(from)))
        ++from;
    while (to > from && isKeyBlank(typed.at(to - 1)))
        --to;
    return typed.mid(from, to - from);
}
