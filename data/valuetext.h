// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDateTime>
#include <QString>

// How values of the database read as text: numbers in the general format, dates in the one
// canonical stored form.

/// General number format: at most 15 significant digits, no trailing zeros, no thousands
/// separator, an exponent ("1E-5", "1.5E20") only for very small or large values.
QString FloatText(double value);

/// The display picture of a sum of quantities (pieces, hours) in grids, status panels and
/// printouts: the shortest decimal text of the value first rounded to six decimals. No quantity
/// a clerk types carries more, and the binary noise of even a year's sum stays far below it, so
/// 300 records of 0.1 read "30", not "30.0000000000002". Stored values, edit fields and exports
/// keep full precision (FloatText).
inline const QString QuantityFormat = QStringLiteral("0.######");

/// The stored form of a date: "yyyy-MM-dd" when the time of day is zero, else
/// "yyyy-MM-dd HH:mm:ss".
QString CanonicalDateText(const QDateTime &value);

/// Reads a stored date ("yyyy-MM-dd" with an optional " HH:mm:ss"); invalid on anything else.
QDateTime ParseCanonicalDate(const QString &text);

/// A date-time as the program shows it: "yyyy-MM-dd", then " H:mm:ss" when the time is not zero.
QString DisplayDateText(const QDateTime &value);

/// A value quoted in a message: "“text”", a text longer than QuotedTextLength characters cut
/// there and followed by "…", so that a cell of thousands of characters stays readable.
constexpr int QuotedTextLength = 40;
QString QuotedText(const QString &text);

/// The message of a text that is no valid value of its kind ("数字", "整数", "日期"):
/// "“abc”不是有效的数字。", the text quoted by QuotedText. Every conversion error says this.
QString InvalidValueMessage(const QString &text, const QString &kind);

/// The form under which the database's text columns (COLLATE NOCASE) compare: ASCII letters
/// folded to lower case, every other character as it is.
QString NocaseKey(const QString &text);

/// A key a user typed (employee number, operator code, style, step number) as the program
/// stores and compares it: the text without the blanks around it, whatever blank they are:
/// the characters up to U+0020, the full-width U+3000 a Chinese input method types, the
/// no-break U+00A0 and every other Unicode space, and the invisible zero-width space, word
/// joiner and byte-order mark a pasted text may carry. A text of blanks only is empty.
QString TypedKey(const QString &typed);
