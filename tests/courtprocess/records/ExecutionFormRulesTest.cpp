/*
 * Checks the pure rules behind the execution form: when the judgement alert text appears, which
 * fee editor a pair of amounts selects, when a fee receipt is due, and which access level may
 * edit. The alert is tested as a table of cases run against one fixed day.
 */
#include "courtprocess/records/ExecutionFormRules.h"

#include <gtest/gtest.h>

using namespace ExecutionFormRules;

TEST(ExecutionFormRules, TheJudgementAlertShowsWhileItsConditionHolds)
{
    const QDate today(2015, 3, 5);
    // The expected text pads the configured day count and label with four spaces on each side.
    const QString shown = QStringLiteral("    90 Days Since Judgement Date    ");
    struct Case
    {
        const char *name;
        bool alertOn;
        QDate judged;
        const char *status;
        bool expected;
    };
    // Dates count back from today, so 90 days is the first day the alert shows and 89 is not.
    const Case cases[] = {
        {"90 days", true, today.addDays(-90), "NOT SATISFIED", true},
        {"a year", true, today.addDays(-365), "NOT SATISFIED", true},
        {"89 days", true, today.addDays(-89), "NOT SATISFIED", false},
        {"satisfied", true, today.addDays(-200), "SATISFIED", false},
        {"status in other letters", true, today.addDays(-200), " not satisfied", true},
        {"alert off", false, today.addDays(-200), "NOT SATISFIED", false},
        {"no judgement date", true, QDate(), "NOT SATISFIED", false},
    };
    // Each failure is tagged with its case name.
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
    // The first amount wins whenever it is positive; zero or negative amounts in both give -1.
    EXPECT_EQ(FeeTypeIndex(twelve, none), 0);
    EXPECT_EQ(FeeTypeIndex(twelve, twelve), 0);
    EXPECT_EQ(FeeTypeIndex(none, twelve), 1);
    EXPECT_EQ(FeeTypeIndex(none, none), -1);
    EXPECT_EQ(FeeTypeIndex(-twelve, none), -1);

    // A whitespace-only receipt number counts as blank, so a receipt is still due.
    EXPECT_TRUE(FeeReceiptDue(twelve, QString(), true));
    EXPECT_TRUE(FeeReceiptDue(twelve, QStringLiteral("  "), true));
    EXPECT_FALSE(FeeReceiptDue(twelve, QStringLiteral("41-15-E"), true));
    EXPECT_FALSE(FeeReceiptDue(none, QString(), true));
    EXPECT_FALSE(FeeReceiptDue(twelve, QString(), false));

    // Matching is exact and case-sensitive, so "fa" is refused.
    EXPECT_TRUE(EditAccess(QStringLiteral("FA")));
    for (const char *level : {"LA", "XX", "fa", ""})
        EXPECT_FALSE(EditAccess(QLatin1String(level))) << level;
}
