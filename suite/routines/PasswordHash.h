#pragma once

#include <QString>

// bcrypt password hashes as the suite stores them in Users.EncryptedPassword: "$2b$", the cost,
// a random salt per hash; 60 characters. Hashes written "$2a$" (PostgreSQL's pgcrypto) are
// read as well.
namespace PasswordHash {

// A new hash of the password at the given cost (4 to 31). Throws EDatabaseError when the
// system cannot make one.
QString hash(const QString &password, int cost);

// Whether the password matches the stored hash; false for anything that is not a bcrypt hash.
bool matches(const QString &password, const QString &storedHash);

// Spends the time of one hash at the given cost, so a refusal without a stored hash takes as
// long as one with.
void spendOneHash(const QString &password, int cost);

} // namespace PasswordHash
