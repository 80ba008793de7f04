/*
 * Checks how a GUID becomes a 22-character key. HexDigitsOnly keeps only the hex digits, in upper
 * case. KeyFromHex splits them into groups of three from the end, and ToBase64Digits writes each
 * group as two digits drawn from 0-9, A-Z, a-z, { and |. A 32-digit GUID leaves a two-digit first
 * group worth at most 255, so every key starts with 0 to 3.
 */
#include "framework/data/KvUniqueID.h"
#include "platform/system/Exceptions.h"
#include "tests/support/QtPrinters.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Runs both steps, so braced and lower-case input give the same key as bare upper-case digits.
QString keyOfGuid(const QString &guid)
{
    return KeyFromHex(HexDigitsOnly(guid));
}

TEST(KvUniqueID, KnownGuids)
{
    const struct
    {
        const char *guid;
        const char *key;
    } cases[] = {
        {"{00000000-0000-0000-0000-000000000000}", "0000000000000000000000"},
        {"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", "3|||||||||||||||||||||"},
        {"{A1B2C3D4-E5F6-4708-9A1B-2C3D4E5F6071}", "2XiiFKvVP729eRB3rENs1n"},
        {"{a1b2c3d4-e5f6-4708-9a1b-2c3d4e5f6071}", "2XiiFKvVP729eRB3rENs1n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keyOfGuid(c.guid), c.key) << c.guid;
}

TEST(KvUniqueID, Steps)
{
    EXPECT_EQ(HexDigitsOnly("{a1b2c3d4-e5f6-4708-9a1b-2c3d4e5f6071}"), "A1B2C3D4E5F647089A1B2C3D4E5F6071");
    EXPECT_EQ(HexDigitsOnly("xyz-G"), "");
    // Groups of three from the end; the first takes what is left.
    EXPECT_EQ(KeyFromHex("A1"), "2X");
    // FFF is 4095, written ||; the leftover 1 still gets two digits, 01.
    EXPECT_EQ(KeyFromHex("1FFF"), "01||");
    EXPECT_EQ(KeyFromHex(""), "");
    EXPECT_EQ(ToBase64Digits(2, 4095), "||");
    // 161 is 2×64+33, and digit 33 is X, so hex A1 also gives 2X.
    EXPECT_EQ(ToBase64Digits(2, 161), "2X");
    EXPECT_EQ(ToBase64Digits(3, 64), "010");
    // 4096 is 64×64 and would need a third digit.
    EXPECT_THROW(ToBase64Digits(2, 4096), EConvertError);
    EXPECT_THROW(ToBase64Digits(1, -1), EConvertError);
    // KeyFromHex filters nothing: any character that is not a hex digit throws.
    EXPECT_THROW(KeyFromHex("12G"), EConvertError);
    EXPECT_THROW(KeyFromHex("+12"), EConvertError);
}

TEST(KvUniqueID, NewKeysAreDistinctAndSafeInSql)
{
    const QRegularExpression shape(QStringLiteral("^[0-3][0-9A-Za-z{|]{21}$"));
    QSet<QString> keys;
    for (int i = 0; i < 1000; ++i) {
        const QString key = NewUniqueKey();
        ASSERT_EQ(key.size(), 22) << key.toStdString();
        ASSERT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
        for (const QChar c : {u'-', u']', u'%', u'\'', u'"', u' '})
            ASSERT_FALSE(key.contains(c)) << key.toStdString();
        keys.insert(key);
    }
    // A duplicate would leave the set with fewer than 1000 keys.
    EXPECT_EQ(keys.size(), 1000);
}

} // namespace
