/*
 * Checks pinLocalTimeZone. With TZ unset, it sets TZ to ":/etc/localtime" and keeps the same UTC
 * offsets in winter and in summer. A TZ the user set is left as it is. TzGuard restores TZ, or
 * unsets it, when a test ends.
 */
#include "platform/system/LocalTimeZone.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <ctime>

namespace {

// Restores TZ as it was when the test started.
class TzGuard
{
public:
    TzGuard()
        : m_set(qEnvironmentVariableIsSet("TZ"))
        , m_value(qgetenv("TZ"))
    {
    }
    ~TzGuard()
    {
        if (m_set)
            qputenv("TZ", m_value);
        else
            qunsetenv("TZ");
        // Without tzset the C library keeps using the zone the test set, and later tests would run
        // in it.
        tzset();
    }

private:
    bool m_set;
    QByteArray m_value;
};

int offsetOn(const QDate &date)
{
    return QDateTime(date, QTime(12, 0)).offsetFromUtc();
}

} // namespace

TEST(LocalTimeZoneTest, AnUnsetZoneIsPinnedToTheZoneFileWithTheSameOffsets)
{
    TzGuard guard;
    qunsetenv("TZ");
    tzset();
    const int winter = offsetOn(QDate(2026, 1, 15));
    const int summer = offsetOn(QDate(2026, 7, 15));

    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(offsetOn(QDate(2026, 1, 15)), winter);
    EXPECT_EQ(offsetOn(QDate(2026, 7, 15)), summer);
}

TEST(LocalTimeZoneTest, AZoneTheUserSetIsKept)
{
    TzGuard guard;
    qputenv("TZ", "America/Chicago");
    tzset();
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("America/Chicago"));
}
