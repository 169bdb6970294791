/*
 * Hashes and verifies passwords with libsodium. Both functions prepare the library first and wipe
 * their UTF-8 bytes of the password once the library call is done.
 */
#include "Password.h"

#include "Sqlite.h"

#include <sodium.h>

namespace store {

namespace {
void initSodium() {
    // Runs once per program. sodium_init returns 1 when the library was already initialised, hence
    // the comparison with 0; a failure is remembered, so later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw StoreError(QStringLiteral("The password library could not be initialised."));
}
} // namespace

QString hashPassword(const QString& password) {
    initSodium();
    QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        sodium_memzero(bytes.data(), size_t(bytes.size()));
        throw StoreError(QStringLiteral("Out of memory while protecting the password."));
    }
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password) {
    initSodium();
    QByteArray hash = storedHash.toLatin1();
    // The verifier expects a terminated string that fits crypto_pwhash_STRBYTES with its final
    // zero, so longer text is refused beforehand.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    QByteArray bytes = password.toUtf8();
    bool ok = crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok;
}

} // namespace store
