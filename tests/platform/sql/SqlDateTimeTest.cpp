#include "platform/sql/SqlDateTime.h"

#include <gtest/gtest.h>
#include "support/QtPrinters.h"

// The text written digit by digit is the text form's own, and reads back to the value's second.
TEST(SqlDateTimeTest, TextIsTheTextFormatToTheSecond)
{
    const QDateTime values[] = {
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 999)), QDateTime(QDate(1, 1, 1), QTime(0, 0)),
        QDateTime(QDate(999, 12, 31), QTime(9, 5, 7)),         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(1899, 12, 30), QTime(13, 30)),
    };
    for (const QDateTime &value : values) {
        const QString text = SqlDateTime::toText(value);
        EXPECT_EQ(text, value.toString(SqlDateTime::TextFormat));
        EXPECT_EQ(QDateTime::fromString(text, SqlDateTime::TextFormat), value.addMSecs(-value.time().msec()))
            << text.toStdString();
    }
    EXPECT_EQ(SqlDateTime::toText(QDateTime()), QString());
}
