// riridivu - piece-rate and hourly wage program
#include "password.h"

#include "dberror.h"

#include <sodium.h>

namespace {
bool sodiumReady()
{
    // A function-local static, so sodium_init runs once, on first use. A failed init makes every
    // later hash fail and every verify return false.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

bool IsPasswordText(const QString &text)
{
    // Size counts UTF-16 units. Both eight digits and a single letter return false.
    if (text.isEmpty() || text.size() > 7)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString HashPassword(const QString &password)
{
    if (!IsPasswordText(password))
        throw DbError(QStringLiteral("密码为数字，且最长为7位"));
    const QByteArray utf8 = password.toUtf8();
    // The buffer libsodium needs for the hash string, terminator included.
    char out[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                             crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE)
               != 0)
        throw DbError(QStringLiteral("Unable to hash the password"));
    // The hash string is plain ASCII, so reading it as Latin-1 keeps it unchanged.
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &storedHash, const QString &password)
{
    const QByteArray hash = storedHash.toLatin1();
    // A text of STRBYTES or more cannot be one HashPassword produced, since its output leaves room
    // for the terminator. It is refused before libsodium reads it.
    if (!sodiumReady() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size()))
        == 0;
}
