#pragma once

#include <QString>

namespace store {

// Salted Argon2id hash of a password, as stored in Users.Password (salt and parameters included).
QString hashPassword(const QString& password);
// True when the password matches the stored hash; a malformed hash matches nothing.
bool verifyPassword(const QString& storedHash, const QString& password);

} // namespace store
