// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

// Operator passwords are kept only as libsodium crypto_pwhash_str hashes (interactive limits).

/// Whether text may be an operator's password: one to seven digits 0-9, nothing else.
bool IsPasswordText(const QString &text);

/// The hash to store for a password; throws DbError for a password that is not
/// IsPasswordText (before anything is hashed) and when hashing fails (out of memory).
QString HashPassword(const QString &password);
/// True when the password matches the stored hash; false for anything that is not a hash.
bool VerifyPassword(const QString &storedHash, const QString &password);
