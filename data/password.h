// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

// Operator passwords are kept only as libsodium crypto_pwhash_str hashes (interactive limits).

/// The hash to store for a password; throws DbError when hashing fails (out of memory).
QString HashPassword(const QString &password);
/// True when the password matches the stored hash; false for anything that is not a hash.
bool VerifyPassword(const QString &storedHash, const QString &password);
