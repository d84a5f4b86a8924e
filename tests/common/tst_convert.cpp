// riridivu - piece-rate and hourly wage program
#include <common/convert.h>

#include <QDateTime>
#include <QObject>
#include <QTest>

#include <cmath>
#include <limits>

/// Text-to-number and text-to-date conversions and the number and date formats.
class TstConvert : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each slot once per row of the _data slot of the same name.
    void strToInt_data();
    void strToInt();
    void strToInt64_data();
    void strToInt64();
    void strToFloat_data();
    void strToFloat();
    void strToDateTime_data();
    void strToDateTime();
    void strToDate();
    void floatToStr_data();
    void floatToStr();
    void dateTimeToStr();
    void formatFloat_data();
    void formatFloat();
    void centText_data();
    void centText();
    void quantityText_data();
    void quantityText();
    void trim_data();
    void trim();
    void longTextQuotedShort_data();
    void longTextQuotedShort();
};

// Rules the rows fix: blanks before the number are allowed but not after it, and only spaces, not
// a tab; hex is written $ or 0x with the sign before the prefix; a leading zero stays decimal
// (0123 is 123); full-width digits are refused; the range is exactly that of a 32-bit int.
void TstConvert::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    const auto ok = [](const char *name, const QString &text, int value) {
        QTest::newRow(name) << text << true << value;
    };
    const auto bad = [](const char *name, const QString &text) {
        // Bad rows carry 0 only to fill the column; it is never compared.
        QTest::newRow(name) << text << false << 0;
    };
    ok("zero", "0", 0);
    ok("plain", "123", 123);
    ok("negative", "-45", -45);
    ok("plus sign", "+7", 7);
    ok("leading blanks", "  12", 12);
    ok("leading zero is decimal", "0123", 123);
    ok("dollar hex", "$1F", 31);
    ok("0x hex", "0x1f", 31);
    ok("negative hex", "-$10", -16);
    ok("max", "2147483647", 2147483647);
    // Written through numeric_limits because the literal -2147483648 is unary minus applied to
    // 2147483648, which does not fit an int.
    ok("min", "-2147483648", std::numeric_limits<int>::min());
    bad("empty", "");
    bad("blank", "   ");
    bad("trailing blank", "12 ");
    bad("exponent", "1e3");
    bad("decimal point", "1.0");
    bad("comma", "1,5");
    bad("letters", "abc");
    bad("sign alone", "-");
    bad("blank after sign", "- 5");
    bad("hex prefix alone", "$");
    bad("bad hex digit", "0x1G");
    // One past the maximum is refused, while its negative, -2147483648, is accepted above.
    bad("above max", "2147483648");
    bad("below min", "-2147483649");
    bad("huge", "99999999999999999999999");
    bad("full-width digits", QStringLiteral("１２"));
    bad("tab before", "\t12");
}

void TstConvert::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    if (valid) {
        QCOMPARE(StrToInt(text), value);
        return;
    }
    // try and catch instead of QVERIFY_THROWS_EXCEPTION, so the message text can be checked: it
    // quotes the whole text, which stays under the 40-character cut in these rows.
    try {
        StrToInt(text);
        QFAIL("no ConversionError");
    } catch (const ConversionError &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("“%1”不是有效的整数。").arg(text));
    }
}

void TstConvert::strToInt64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");

    // 4294967296 is 2^32, so a value cut to 32 bits would not come back.
    QTest::newRow("beyond 32 bits") << "4294967296" << true << qint64(4294967296LL);
    QTest::newRow("max") << "9223372036854775807" << true
                         << std::numeric_limits<qint64>::max();
    // The minimum comes from numeric_limits for the same reason as the 32-bit one: its literal
    // would not fit.
    QTest::newRow("min") << "-9223372036854775808" << true
                         << std::numeric_limits<qint64>::min();
    QTest::newRow("above max") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("below min") << "-9223372036854775809" << false << qint64(0);
}

void TstConvert::strToInt64()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);

    if (valid)
        QCOMPARE(StrToInt64(text), value);
    else
        QVERIFY_THROWS_EXCEPTION(ConversionError, StrToInt64(text));
}

// Unlike integers, blanks on both sides are allowed; only a point separates decimals, so a comma
// is refused; hex, inf and nan are refused.
void TstConvert::strToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    const auto ok = [](const char *name, const QString &text, double value) {
        QTest::newRow(name) << text << true << value;
    };
    const auto bad = [](const char *name, const QString &text) {
        QTest::newRow(name) << text << false << 0.0;
    };
    ok("whole", "12", 12);
    ok("blanks around", "  12.5  ", 12.5);
    ok("negative", "-2.5", -2.5);
    ok("plus sign", "+0.5", 0.5);
    ok("no integer digits", ".5", 0.5);
    ok("no fraction digits", "5.", 5);
    ok("leading zero", "0123", 123);
    ok("exponent", "1e3", 1000);
    ok("negative exponent", "1.5E-2", 0.015);
    ok("tenth reads exactly", "0.1", 0.1);
    // Too small a value reads as zero, while too large a one (1e400) is an error.
    ok("underflow reads as zero", "1e-400", 0);
    bad("empty", "");
    bad("blank", "  ");
    bad("comma", "1,5");
    bad("thousands separator", "1,000.5");
    bad("two points", "1.2.3");
    bad("point alone", ".");
    bad("exponent alone", "e3");
    bad("exponent without digits", "1e");
    bad("letters after", "12a");
    bad("inner blank", "1 000");
    bad("double sign", "--1");
    bad("infinity", "inf");
    bad("not a number", "nan");
    bad("hex", "0x10");
    bad("overflow", "1e400");
}

void TstConvert::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);

    if (valid) {
        // Exact: the text must read as the nearest double, not merely a close one.
        QVERIFY2(StrToFloat(text) == value, qPrintable(QString::number(StrToFloat(text))));
        return;
    }
    try {
        StrToFloat(text);
        QFAIL("no ConversionError");
    } catch (const ConversionError &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("“%1”不是有效的数字。").arg(text));
    }
}

void TstConvert::strToDateTime_data()
{
    QTest::addColumn<QString>("text");
    // The result is compared through DateTimeToStr, which prints a midnight time as the date
    // alone.
    QTest::addColumn<QString>("expected"); // DateTimeToStr of the result; empty: invalid

    QTest::newRow("date") << "2024-03-05" << "2024-03-05";
    QTest::newRow("one-digit month and day") << "2024-3-5" << "2024-03-05";
    // The hour is printed without a leading zero even when typed with one.
    QTest::newRow("time with seconds") << "2024-03-05 9:05:07" << "2024-03-05 9:05:07";
    QTest::newRow("two-digit hour") << "2024-03-05 09:05" << "2024-03-05 9:05:00";
    // Blanks around are dropped, yet a trailing newline is refused.
    QTest::newRow("blanks around") << "  2024-12-31 23:59:59 " << "2024-12-31 23:59:59";
    QTest::newRow("leap day") << "2024-02-29" << "2024-02-29";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no such day") << "2024-02-30" << "";
    QTest::newRow("no leap day") << "2023-02-29" << "";
    QTest::newRow("month 13") << "2024-13-01" << "";
    QTest::newRow("hour 24") << "2024-03-05 24:00" << "";
    QTest::newRow("minute 60") << "2024-03-05 9:60" << "";
    // Only year-first with a four-digit year and hyphens is read; a T before the time is refused
    // too.
    QTest::newRow("day first") << "05-03-2024" << "";
    QTest::newRow("slashes") << "2024/03/05" << "";
    QTest::newRow("two-digit year") << "24-3-5" << "";
    QTest::newRow("trailing text") << "2024-03-05x" << "";
    QTest::newRow("T separator") << "2024-03-05T09:05:07" << "";
    QTest::newRow("trailing newline") << "2024-03-05\n" << "";
}

void TstConvert::strToDateTime()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    if (!expected.isEmpty()) {
        QCOMPARE(DateTimeToStr(StrToDateTime(text)), expected);
        return;
    }
    try {
        StrToDateTime(text);
        QFAIL("no ConversionError");
    } catch (const ConversionError &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("“%1”不是有效的日期。").arg(text));
    }
}

void TstConvert::strToDate()
{
    // StrToDate accepts blanks around, but refuses a time part and a day the month lacks.
    QCOMPARE(StrToDate(" 2024-3-5 "), QDate(2024, 3, 5));
    QVERIFY_THROWS_EXCEPTION(ConversionError, StrToDate("2024-03-05 9:05"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, StrToDate("2024-02-30"));
}

void TstConvert::floatToStr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // The floating rows fix 15 significant digits, which hide binary noise: 0.1 * 3 is stored just
    // above 0.3.
    QTest::newRow("binary noise hidden") << 0.1 * 3 << "0.3";
    // In decimal 21 × 0.35 + 3008 × 0.33 = 7.35 + 992.64 = 999.99; the binary sum's noise lies
    // beyond the fifteenth digit.
    QTest::newRow("sum of products") << 21 * 0.35 + 3008 * 0.33 << "999.99";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds rounds up") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    // The 15-digit rounding carries all the way: 0.9999999999999999 prints as 1.
    QTest::newRow("rounding carries") << 0.9999999999999999 << "1";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    // Below 0.0001 the exponent form is used, written without a plus sign or leading zeros.
    QTest::newRow("small gets exponent") << 1e-5 << "1E-5";
    QTest::newRow("small with digits") << 1.5e-7 << "1.5E-7";
    QTest::newRow("15 integer digits") << 999999999999999.0 << "999999999999999";
    // Fixed form holds up to 15 integer digits; 1e15 has 16, so it takes an exponent.
    QTest::newRow("16 integer digits") << 1e15 << "1E15";
    QTest::newRow("large") << 1e20 << "1E20";
    // 1.23456789012345678 rounded to 15 significant digits gives 1.23456789012346.
    QTest::newRow("large with digits") << 123456789012345678.0 << "1.23456789012346E17";
    QTest::newRow("no thousands separator") << 1234567.891 << "1234567.891";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NAN";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "INF";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-INF";
}

void TstConvert::floatToStr()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(FloatToStr(value), text);
}

void TstConvert::dateTimeToStr()
{
    QCOMPARE(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "2024-03-05");
    QCOMPARE(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))),
             "2024-03-05 9:05:07");
    // Years below 1000 are padded to four digits, and once a time is printed its seconds are too.
    QCOMPARE(DateTimeToStr(QDateTime(QDate(987, 1, 2), QTime(23, 0))), "0987-01-02 23:00:00");
    // An invalid date and time prints as an empty string.
    QCOMPARE(DateTimeToStr(QDateTime()), QString());
    QCOMPARE(DateToStr(QDate(2024, 12, 1)), "2024-12-01");
    QCOMPARE(IntToStr(-9000000000LL), "-9000000000");
}

void TstConvert::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Halves round away from zero as the value reads in decimal, even where the double
    // lies just below the half (2.675, 1.005, 1.115).
    QTest::newRow("half up") << "0.00" << 0.125 << "0.13";
    QTest::newRow("2.675") << "0.00" << 2.675 << "2.68";
    QTest::newRow("1.005") << "0.00" << 1.005 << "1.01";
    QTest::newRow("1.115") << "0.00" << 1.115 << "1.12";
    QTest::newRow("binary noise") << "0.00" << 0.1 * 3 << "0.30";
    // A 0 picture rounds to whole numbers, halves away from zero: 2.5 gives 3, -0.5 gives -1.
    QTest::newRow("whole half") << "0" << 2.5 << "3";
    QTest::newRow("negative half") << "0" << -0.5 << "-1";
    QTest::newRow("below half") << "0" << 0.4 << "0";
    // A negative value that rounds to zero loses its minus sign.
    QTest::newRow("negative rounds to zero") << "0.00" << -0.001 << "0.00";
    QTest::newRow("five decimals") << "0.00000" << 0.123456 << "0.12346";
    QTest::newRow("five decimals below half") << "0.00000" << 1.0000049 << "1.00000";
    QTest::newRow("carry into integer") << "0.0" << 9.96 << "10.0";
    QTest::newRow("pads decimals") << "0.0000" << 3.0 << "3.0000";
    // Fixed pictures never switch to an exponent: 1e20 is written out in all 21 digits.
    QTest::newRow("large fixed") << "0" << 1e20 << "100000000000000000000";
    QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("thousands negative") << "#,##0.00" << -1234.5 << "-1,234.50";
    // Rounding 999.995 carries into a new thousands group.
    QTest::newRow("thousands carry") << "#,##0.00" << 999.995 << "1,000.00";
    QTest::newRow("thousands small") << "#,##0.00" << 0.0 << "0.00";
    // Optional # decimals drop trailing zeros, and the point too once none is left.
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2.5";
    QTest::newRow("optional decimals whole") << "0.##" << 2.0 << "2";
    QTest::newRow("optional decimals round") << "0.##" << 2.005 << "2.01";
    QTest::newRow("optional decimals vanish") << "0.##" << 0.001 << "0";
    // Every picture of two decimals is money to the cent and rounds from the micro-yuan; other
    // pictures round the digits as they read.
    QTest::newRow("thousands from the micro-yuan") << "#,##0.00" << 9718.9849999999933
                                                   << "9,718.99";
    // The yuan sign after the digits still makes a two-decimal picture: 96.9649999999999 reads as
    // 96.965000 and rounds to 96.97.
    QTest::newRow("yuan from the micro-yuan") << "0.00元" << 96.9649999999999 << "96.97元";
    QTest::newRow("optional decimals from the micro-yuan") << "0.##" << 2.00499999999998
                                                           << "2.01";
    // Other pictures do not round at six decimals first: 0.1234549 would give 0.123455 and then
    // 0.12346, but the expected text is 0.12345.
    QTest::newRow("five decimals keep the seventh") << "0.00000" << 0.1234549 << "0.12345";
    // Likewise 2.4999996 at six decimals would be 2.500000 and round to 3; the 0 picture gives 2.
    QTest::newRow("whole keeps the seventh") << "0" << 2.4999996 << "2";
}

void TstConvert::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(FormatFloat(format, value), text);
}

void TstConvert::centText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");

    // Money rounds as the clerk's hand calculation does: from the value rounded to six
    // decimals, half away from zero, whatever noise the binary sum carries.
    QTest::newRow("sum below the half") << 187.81499999999997 << "187.82";
    QTest::newRow("employee total below the half") << 5222.4749999999995 << "5222.48";
    QTest::newRow("double just below the half") << 2.5049999999999999 << "2.51";
    QTest::newRow("exact half") << 0.125 << "0.13";
    QTest::newRow("negative half") << -2.675 << "-2.68";
    QTest::newRow("below half") << 1.004 << "1.00";
    // 0.285 × 359 = 102.315, which rounds up to 102.32 despite the noise of the two products.
    QTest::newRow("additions") << 0.285 * 59 + 0.285 * 300 << "102.32";
    QTest::newRow("a third") << 1.0 / 3 << "0.33";
    // Six decimals of 1.0049994 are 1.004999, below the half, so 1.00; 1.0049995 gives 1.005000
    // and so 1.01.
    QTest::newRow("seventh decimal is no half") << 1.0049994 << "1.00";
    QTest::newRow("seventh decimal makes the half") << 1.0049995 << "1.01";
    QTest::newRow("noise at the fifteenth digit") << 1.00499999999999 << "1.01";
    // A year's 208 records of one employee summing to 9718.985, and a step corrected with
    // a negative quantity: 2.675 × 192 + 2.675 × −155 = 98.975, less 2.01 = 96.965.
    QTest::newRow("year's sum") << 9718.9849999999933 << "9718.99";
    // 2.675 × 37 = 98.975 rounds to 98.98, and a negative amount rounds the same way with its
    // sign.
    QTest::newRow("correction") << 2.675 * 192 + 2.675 * -155 << "98.98";
    QTest::newRow("correction less a step") << 2.675 * 192 + 2.675 * -155 - 2.01 << "96.97";
    QTest::newRow("negative correction") << -(2.675 * 192 + 2.675 * -155) << "-98.98";
    // 0.0000004 rounds to zero at six decimals, before the cents are taken.
    QTest::newRow("below a micro-yuan") << 0.0000004 << "0.00";
    QTest::newRow("ten digits of yuan") << 1234567890.125 << "1234567890.13";
    // 0.285 × 411 = 117.135, so the negated sum rounds away from zero to -117.14.
    QTest::newRow("negative noise") << -(0.285 * 52 + 0.285 * 359) << "-117.14";
    QTest::newRow("zero") << 0.0 << "0.00";
    // A negative zero prints without a minus sign.
    QTest::newRow("negative zero") << -0.0 << "0.00";
    QTest::newRow("large") << 123456789.125 << "123456789.13";
}

void TstConvert::centText()
{
    QFETCH(double, amount);
    QFETCH(QString, text);

    QCOMPARE(CentText(amount), text);
}

namespace {
/// A quantity summed record by record, as a summary adds them up.
double summed(double quantity, int records)
{
    // Adds one record at a time so that the binary error piles up as in a running total, which one
    // multiplication would not show.
    double sum = 0;
    for (int i = 0; i < records; ++i)
        sum += quantity;
    return sum;
}
} // namespace

void TstConvert::quantityText_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("text");

    // A sum of quantities reads as the clerk's own sum: the shortest text of the value rounded
    // to six decimals, whatever noise the binary additions left.
    QTest::newRow("300 × 0.1") << summed(0.1, 300) << "30";
    QTest::newRow("208 × 2.3") << summed(2.3, 208) << "478.4";
    // 36500 additions of 0.01 collect noise well beyond the fifteenth digit, yet the text is 365.
    QTest::newRow("a year of 0.01") << summed(0.01, 36500) << "365";
    QTest::newRow("noise below") << 29.999999999999844 << "30";
    QTest::newRow("negative correction") << summed(0.1, 300) - summed(0.1, 450) << "-15";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("whole") << 7.0 << "7";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("six decimals kept") << 0.123456 << "0.123456";
    QTest::newRow("seventh decimal rounds up") << 0.1234565 << "0.123457";
    QTest::newRow("seventh decimal rounds down") << 2.0000004 << "2";
    // -0.0000004 rounds to zero at six decimals and prints without a sign.
    QTest::newRow("below a millionth") << -0.0000004 << "0";
    QTest::newRow("large sum") << summed(1234.5, 10000) << "12345000";
    // 0.00005 stays in fixed form, while FloatToStr puts values below 0.0001 in exponent form.
    QTest::newRow("no exponent") << 0.00005 << "0.00005";
}

void TstConvert::quantityText()
{
    QFETCH(double, quantity);
    QFETCH(QString, text);

    QCOMPARE(QuantityText(quantity), text);
    // Edits and stored values keep every digit: only the shown sum is rounded.
    if (quantity != std::round(quantity * 1e6) / 1e6)
        QVERIFY(FloatToStr(quantity) != text);
}

void TstConvert::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    // Trim drops blanks and control characters such as tab, CR and LF, but keeps the ideographic
    // and no-break spaces; TrimLeft and TrimRight act on one end each.
    QTest::newRow("blanks and controls") << QStringLiteral("\t a b \r\n")
                                         << "a b" << "a b \r\n" << "\t a b";
    QTest::newRow("ideographic space kept") << QStringLiteral("\u3000x\u3000 ")
                                            << QStringLiteral("\u3000x\u3000")
                                            << QStringLiteral("\u3000x\u3000 ")
                                            << QStringLiteral("\u3000x\u3000");
    QTest::newRow("no-break space kept") << QStringLiteral(" \u00a0x")
                                         << QStringLiteral("\u00a0x")
                                         << QStringLiteral("\u00a0x")
                                         << QStringLiteral(" \u00a0x");
    // Text made only of blanks gives an empty result from all three.
    QTest::newRow("only blanks") << QStringLiteral(" \t ") << "" << "" << "";
}

void TstConvert::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, both);
    QFETCH(QString, left);
    QFETCH(QString, right);

    QCOMPARE(Trim(text), both);
    QCOMPARE(TrimLeft(text), left);
    QCOMPARE(TrimRight(text), right);
}

void TstConvert::longTextQuotedShort_data()
{
    // A conversion error quotes at most the first 40 characters of the text, whatever the
    // conversion; a cell of 32,767 characters gives a message of one line.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Exactly 40 characters is the longest text quoted whole.
    const QString forty = QString(40, QLatin1Char('a'));
    const QString huge = QString(32767, QLatin1Char('x'));
    // When cut, the ellipsis goes inside the closing quote.
    const QString longCut = QStringLiteral("“") + QString(40, QLatin1Char('x'))
        + QStringLiteral("…”");
    const QList<std::pair<QString, QString>> kinds = {
        {QStringLiteral("int"), QStringLiteral("整数")},
        {QStringLiteral("float"), QStringLiteral("数字")},
        {QStringLiteral("date"), QStringLiteral("日期")}};
    // The same three rows are made for each conversion, with the noun its message uses.
    for (const auto &[kind, noun] : kinds) {
        const QByteArray name = kind.toLatin1();
        QTest::addRow("%s: 40 characters whole", name.constData())
            << kind << forty << QStringLiteral("“%1”不是有效的%2。").arg(forty, noun);
        QTest::addRow("%s: 41 characters cut", name.constData())
            << kind << forty + QStringLiteral("b")
            << QStringLiteral("“%1…”不是有效的%2。").arg(forty, noun);
        QTest::addRow("%s: 32767 characters cut", name.constData())
            << kind << huge << longCut + QStringLiteral("不是有效的%1。").arg(noun);
    }
    // A character outside the basic plane is never cut in half.
    const QString wide = QString(39, QLatin1Char('1')) + QStringLiteral("😀😀");
    // 39 digits and then two pairs: the fortieth code unit is the first half of a pair, so the
    // quote stops after the 39 digits.
    QTest::newRow("float: pair at the cut") << "float" << wide
                                           << QStringLiteral("“%1…”不是有效的数字。")
                                                  .arg(QString(39, QLatin1Char('1')));
}

void TstConvert::longTextQuotedShort()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        if (kind == QLatin1String("int"))
            StrToInt(text);
        else if (kind == QLatin1String("float"))
            StrToFloat(text);
        else
            StrToDateTime(text);
        QFAIL("no conversion error");
    } catch (const ConversionError &e) {
        // Compared as a whole, so both the cut and the noun of the conversion must match.
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

// No window is shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstConvert)
#include "tst_convert.moc"
