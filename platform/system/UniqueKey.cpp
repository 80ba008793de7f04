/*
 * Makes row keys from hex digits: keyFromHex cuts them into groups of three from the end,
 * toBase64Digits writes each group as two digits of Alphabet, whose size is the base, and newKey
 * feeds in a fresh GUID's digits.
 */
#include "platform/system/UniqueKey.h"

#include "platform/system/Exceptions.h"

#include <QUuid>

namespace UniqueKey {

const QString Alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|");

QString hexDigitsOnly(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
            digits.append(c.toUpper());
    }
    return digits;
}

QString keyFromHex(const QString &hex)
{
    QString key;
    qsizetype end = hex.size();
    while (end > 0) {
        const qsizetype begin = qMax<qsizetype>(end - 3, 0);
        const QString group = hex.mid(begin, end - begin);
        bool ok = false;
        const int value = group.toInt(&ok, 16);
        // toInt alone accepts some groups that are not all hex digits, such as one with a leading
        // sign; comparing lengths after hexDigitsOnly refuses those.
        if (!ok || hexDigitsOnly(group).size() != group.size())
            throw EConvertError(QStringLiteral("'%1' is not a valid hexadecimal number").arg(group));
        key.prepend(toBase64Digits(2, value));
        end = begin;
    }
    return key;
}

QString toBase64Digits(int count, qint64 value)
{
    const qint64 base = Alphabet.size();
    QString digits;
    qint64 power = 1;
    for (int k = 1; k < count; ++k)
        power *= base;
    for (int k = count - 1; k >= 0; --k) {
        const qint64 digit = value / power;
        // For example, with count 2 and value 4096, 4096/64 = 64 is no digit, so it throws, while
        // 4095 gives "||".
        if (value < 0 || digit >= base)
            throw EConvertError(QStringLiteral("%1 does not fit in %2 base-64 digits").arg(value).arg(count));
        digits.append(Alphabet.at(digit));
        value %= power;
        power /= base;
    }
    return digits;
}

QString newKey()
{
    // WithBraces adds braces and hyphens, which hexDigitsOnly strips, leaving 32 digits.
    return keyFromHex(hexDigitsOnly(QUuid::createUuid().toString(QUuid::WithBraces)));
}

} // namespace UniqueKey
