/*
 * Writes hex digits as row-key text: keyFromHex reads them three at a time from the end,
 * toBase64Digits turns each group into two digits of kAlphabet, and newKey starts from a new GUID.
 */
#include "platform/system/RowKeyDigits.h"

#include "platform/system/Exceptions.h"

#include <QUuid>

namespace RowKeyDigits {

namespace {
const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|";
}

QString hexDigitsOnly(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f'))
            digits.append(c.toUpper());
    }
    return digits;
}

QString toBase64Digits(int count, int value)
{
    QString digits;
    int weight = 1;
    for (int k = 1; k < count; ++k)
        weight *= 64;
    for (int k = count - 1; k >= 0; --k) {
        const int digit = value / weight;
        // Two digits hold at most 63*64+63 = 4095 = 0xFFF, so every three-digit group fits; for
        // example 0x0A5 = 165 gives the digits 2 and 37, written "2b".
        if (digit < 0 || digit > 63)
            throw EConvertError(QStringLiteral("Value %1 does not fit in %2 key digits").arg(value).arg(count));
        digits.append(QLatin1Char(kAlphabet[digit]));
        value %= weight;
        weight /= 64;
    }
    return digits;
}

QString keyFromHex(const QString &hex)
{
    QString key;
    qsizetype end = hex.size();
    while (end > 0) {
        const qsizetype start = qMax<qsizetype>(0, end - 3);
        bool ok = false;
        const int value = hex.mid(start, end - start).toInt(&ok, 16);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a hexadecimal number").arg(hex));
        // Prepending keeps the groups in their order; 32 digits make ten groups of three and one
        // of two, which gives 22 characters.
        key.prepend(toBase64Digits(2, value));
        end = start;
    }
    return key;
}

QString newKey()
{
    return keyFromHex(hexDigitsOnly(QUuid::createUuid().toString()));
}

} // namespace RowKeyDigits
