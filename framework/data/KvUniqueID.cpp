/*
 * Forwards each of the header's row-key functions to the UniqueKey function of the same role,
 * adding nothing of its own.
 */
#include "framework/data/KvUniqueID.h"

#include "platform/system/UniqueKey.h"

QString NewUniqueKey()
{
    return UniqueKey::newKey();
}

QString HexDigitsOnly(const QString &text)
{
    return UniqueKey::hexDigitsOnly(text);
}

QString KeyFromHex(const QString &hex)
{
    return UniqueKey::keyFromHex(hex);
}

QString ToBase64Digits(int count, qint64 value)
{
    return UniqueKey::toBase64Digits(count, value);
}
