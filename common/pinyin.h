// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// The pinyin initials of a text as stored in the pyzjh columns and typed as search keys.
/// The text is taken in GBK (a character outside GBK is dropped): ASCII letters, digits and
/// most punctuation are copied, full-width letters, digits, parentheses and brackets become
/// their ASCII forms, a numbered symbol gives the first digit of its number, a Greek letter
/// the first letter of its Latin name, and a Chinese character the lower-case initial of its
/// reading. Everything else is dropped, so the result is never longer than the text.
QString PinyinInitials(const QString &text);
