#include "courtprocess/records/ExecutionFormRules.h"
#include "platform/system/Exceptions.h"

#include <gtest/gtest.h>

using namespace ExecutionFormRules;

TEST(ExecutionFormRules, LevyNumbersComeFromTheYearAndSerialOfTheExecutionNumber)
{
    struct Case
    {
        const char *execution;
        int sequence;
        const char *levy; // empty: refused with the message
        const char *message;
    };
    const Case cases[] = {
        {"ABC15TMR000123EXEC", 1, "15-000123-1", ""},
        {"ABC15TMR000123EXEC", 4, "15-000123-4", ""},
        {"A15TMR000123EXEC", 7, "15-000123-7", ""},
        {"ABCD24TMR004711EXEC", 99, "24-004711-99", ""},
        {"ABC15TMR000123EXEC", 100, "", "No further levy number is available for this writ."},
        {"15TMR00123EXEC", 1, "", "The execution number '15TMR00123EXEC' is too short to number its levies."},
        {"", 1, "", "The execution number '' is too short to number its levies."},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.execution) + " " + std::to_string(c.sequence);
        if (*c.levy) {
            EXPECT_EQ(LevyNumber(QLatin1String(c.execution), c.sequence), QLatin1String(c.levy)) << name;
            continue;
        }
        try {
            LevyNumber(QLatin1String(c.execution), c.sequence);
            ADD_FAILURE() << name << " was numbered";
        } catch (const EDBEditError &error) {
            EXPECT_EQ(error.message(), QLatin1String(c.message)) << name;
        }
    }
    // The longest number fits LEVY.LevyNo (12 characters).
    EXPECT_EQ(LevyNumber(QStringLiteral("ABC15TMR000123EXEC"), MaxLevySequence).size(), 12);
}

TEST(ExecutionFormRules, TheJudgementAlertShowsWhileItsConditionHolds)
{
    const QDate today(2015, 3, 5);
    const QString shown = QStringLiteral("    90 Days Since Judgement Date    ");
    struct Case
    {
        const char *name;
        bool alertOn;
        QDate judged;
        const char *status;
        bool expected;
    };
    const Case cases[] = {
        {"90 days", true, today.addDays(-90), "NOT SATISFIED", true},
        {"a year", true, today.addDays(-365), "NOT SATISFIED", true},
        {"89 days", true, today.addDays(-89), "NOT SATISFIED", false},
        {"satisfied", true, today.addDays(-200), "SATISFIED", false},
        {"status in other letters", true, today.addDays(-200), " not satisfied", true},
        {"alert off", false, today.addDays(-200), "NOT SATISFIED", false},
        {"no judgement date", true, QDate(), "NOT SATISFIED", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JudgementAlertText(c.alertOn, 90, c.judged, QLatin1String(c.status), today),
                  c.expected ? shown : QString())
            << c.name;
    // The configured number is shown, not the days that have passed.
    EXPECT_EQ(JudgementAlertText(true, 30, today.addDays(-45), QStringLiteral("NOT SATISFIED"), today),
              QStringLiteral("    30 Days Since Judgement Date    "));
}

TEST(ExecutionFormRules, FeesChooseTheirEditorAndDrawOneReceipt)
{
    const Currency twelve = Currency::fromUnits(12);
    const Currency none;
    EXPECT_EQ(FeeTypeIndex(twelve, none), 0);
    EXPECT_EQ(FeeTypeIndex(twelve, twelve), 0);
    EXPECT_EQ(FeeTypeIndex(none, twelve), 1);
    EXPECT_EQ(FeeTypeIndex(none, none), -1);
    EXPECT_EQ(FeeTypeIndex(-twelve, none), -1);

    EXPECT_TRUE(FeeReceiptDue(twelve, QString(), true));
    EXPECT_TRUE(FeeReceiptDue(twelve, QStringLiteral("  "), true));
    EXPECT_FALSE(FeeReceiptDue(twelve, QStringLiteral("41-15-E"), true));
    EXPECT_FALSE(FeeReceiptDue(none, QString(), true));
    EXPECT_FALSE(FeeReceiptDue(twelve, QString(), false));

    EXPECT_TRUE(EditAccess(QStringLiteral("FA")));
    for (const char *level : {"LA", "XX", "fa", ""})
        EXPECT_FALSE(EditAccess(QLatin1String(level))) << level;
}
