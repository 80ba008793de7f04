/*
 * Wraps libxcrypt's reentrant calls for bcrypt. hash() makes a fresh $2b$ setting and hashes with
 * it. matches() reuses the stored hash as the setting and compares the result with that hash byte
 * by byte.
 */
#include "suite/routines/PasswordHash.h"

#include "platform/system/Exceptions.h"

#include <crypt.h>
#include <memory>

namespace PasswordHash {

namespace {

// The stored setting read as libxcrypt expects it; empty when it is no bcrypt hash.
QByteArray bcryptSetting(const QString &storedHash)
{
    const QByteArray bytes = storedHash.toLatin1();
    if (bytes.size() != 60 || !(bytes.startsWith("$2a$") || bytes.startsWith("$2b$") || bytes.startsWith("$2y$")))
        return {};
    return bytes;
}

QByteArray runCrypt(const QString &password, const QByteArray &setting)
{
    auto data = std::make_unique<crypt_data>();
    // crypt_data is large, so it is allocated on the heap; a result starting with '*' is
    // libxcrypt's failure marker.
    const char *result = crypt_rn(password.toUtf8().constData(), setting.constData(), data.get(), sizeof(crypt_data));
    if (!result || result[0] == '*')
        return {};
    return QByteArray(result);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte is compared without stopping early, so the time does not depend on where the two
    // hashes first differ.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString hash(const QString &password, int cost)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes passed, libxcrypt gathers its own; a cost outside bcrypt's range makes
    // this fail and throw.
    if (!crypt_gensalt_rn("$2b$", static_cast<unsigned long>(cost), nullptr, 0, setting, sizeof setting))
        throw EDatabaseError(QStringLiteral("No bcrypt salt could be made for cost %1.").arg(cost));
    const QByteArray hashed = runCrypt(password, QByteArray(setting));
    if (hashed.isEmpty())
        throw EDatabaseError(QStringLiteral("The password could not be hashed."));
    return QString::fromLatin1(hashed);
}

bool matches(const QString &password, const QString &storedHash)
{
    const QByteArray setting = bcryptSetting(storedHash);
    if (setting.isEmpty())
        return false;
    return sameBytes(runCrypt(password, setting), setting);
}

void spendOneHash(const QString &password, int cost)
{
    hash(password, cost);
}

} // namespace PasswordHash
