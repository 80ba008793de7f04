/*
 * Checks LevyNumber, which builds a levy number "YY-SSSSSS-N" from the year and six-digit serial
 * inside an execution number, followed by the sequence. It throws EDBEditError when the sequence
 * is past the last one allowed or the execution number is too short. The cases show that the part
 * before the year can vary in length.
 */
#include "courtprocess/data/LevyNumbering.h"
#include "platform/system/Exceptions.h"

#include <gtest/gtest.h>

using namespace LevyNumbering;

TEST(LevyNumbering, LevyNumbersComeFromTheYearAndSerialOfTheExecutionNumber)
{
    struct Case
    {
        const char *execution;
        int sequence;
        const char *levy; // empty: refused with the message
        const char *message;
    };
    // Sequence 99 is still numbered and 100 is refused. A number with a five-digit serial, or an
    // empty one, is refused as too short.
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
        // A case with an empty expected levy is a refusal; it passes only if the call throws and
        // the message matches.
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
