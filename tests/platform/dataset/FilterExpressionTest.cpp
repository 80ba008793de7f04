/*
 * Checks FilterExpression parsing and evaluation against a single in-memory row. Row upper-cases
 * its keys so that field look-up ignores letter case, and it throws EDatabaseError for unknown
 * names. fieldValue hands that look-up to matches as a callback. The tables cover comparisons,
 * AND/OR precedence, SQL-style handling of null, parse errors with 1-based positions, the nesting
 * bound, type errors raised only at match time, and field-name collection.
 */
#include "platform/dataset/Currency.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/system/Exceptions.h"
#include "tests/support/QtPrinters.h"

#include <QDate>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// One row; look-up by name ignores letter case like the dataset's.
class Row
{
public:
    // Keys are upper-cased here and names are upper-cased again at look-up, so both sides agree.
    // If two keys differ only in case, the one later in the map's key order overwrites the earlier
    // one.
    explicit Row(QVariantMap values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_values.insert(it.key().toUpper(), it.value());
    }

    // The callback captures this, so the Row must outlive every call made through it.
    FilterExpression::FieldValue fieldValue() const
    {
        return [this](const QString &name) {
            const auto it = m_values.constFind(name.toUpper());
            if (it == m_values.cend())
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
            return it.value();
        };
    }

private:
    QVariantMap m_values;
};

const Row &sampleRow()
{
    // A function-local static, built once on first use and shared by every test. "P  " has
    // trailing blanks. Agent is an untyped null, while Memo is a null carrying the QString type;
    // both count as null in the cases below.
    static const Row row(QVariantMap{
        {"Code", "r"},
        {"Status", "P  "},
        {"Role", "D"},
        {"DEFAULTSTATUS", 1},
        {"PRIMARY", 0},
        {"ORG_ABBREV", "X"},
        {"ShowCode", "A"},
        {"LevyNo", "ZK15TMR000123EXEC-01"},
        {"Name", "O'Brien"},
        {"Amount", QVariant::fromValue(Currency::fromString("12.3400"))},
        {"Rate", 0.1},
        {"Copies", 3},
        {"Served", QDate(2015, 3, 14)},
        {"Agent", QVariant()},
        {"Memo", QVariant(QMetaType::fromType<QString>())},
    });
    return row;
}

// Text compares ignore case and trailing blanks, so "Status = 'P'" matches "P  ". A number against
// text '3' converts, and Currency 12.3400 equals 12.34. Dates parse from m/d/yyyy and ISO text. A
// bare word such as PRIMARY or ROLE on either side is a field name. AND binds tighter than OR, so
// "X OR D AND P" is false OR (true AND true), which is true. A comparison with null is unknown,
// NOT keeps it unknown, and only OR with true or NOT of false can pass.
TEST(FilterExpression, Cases)
{
    const struct
    {
        const char *filter;
        bool expected;
    } cases[] = {
        // the texts in use
        {"Code = 'R'", true},
        {"Status = 'P'", true},
        {"Role = 'D'", true},
        {"DEFAULTSTATUS = True", true},
        {"PRIMARY = TRUE", false},
        {"ORG_ABBREV = 'X'", true},
        {"showcode = 'A'", true},
        {"LevyNo = 'zk15tmr000123exec-01'", true},
        // quoted texts with doubled quotes
        {"Name = 'O''Brien'", true},
        {"Name = 'O''BRIEN  '", true},
        {"Name = 'OBrien'", false},
        {"'O''Brien' = Name", true},
        // comparisons
        {"Code <> 'R'", false},
        {"Code < 'S'", true},
        {"Code > 'Q'", true},
        {"Code <= 'r'", true},
        {"Code >= 's'", false},
        {"Copies = 3", true},
        {"Copies > 2.5", true},
        {"Copies >= -1", true},
        {"Copies = '3'", true},
        {"Amount = 12.34", true},
        {"Amount < 12.3401", true},
        {"Amount > 12", true},
        {"Rate = 0.1", true},
        {"Served = '3/14/2015'", true},
        {"Served < '2015-03-15'", true},
        {"DEFAULTSTATUS = PRIMARY", false},
        {"Role = ROLE", true},
        // logic
        {"Code = 'R' AND Role = 'D'", true},
        {"Code = 'R' and Role = 'X'", false},
        {"Code = 'X' OR Role = 'D'", true},
        {"NOT Code = 'X'", true},
        {"not (Code = 'R' or Role = 'X')", false},
        {"Code = 'X' OR Role = 'D' AND Status = 'P'", true},
        {"(Code = 'X' OR Role = 'D') AND Status = 'Q'", false},
        {"((Copies=3))AND(Role='D')", true},
        // NULL compares as unknown, as in SQL
        {"Agent = 'A'", false},
        {"Agent <> 'A'", false},
        {"NOT Agent = 'A'", false},
        {"Agent = 'A' OR Code = 'R'", true},
        {"NOT (Agent = 'A' AND Code = 'X')", true},
        {"Memo = ''", false},
        // an empty filter passes every row
        {"", true},
        {"   ", true},
    };
    for (const auto &c : cases) {
        // Parsing happens in the constructor; matches only evaluates the parsed filter.
        const FilterExpression filter{QString::fromLatin1(c.filter)};
        EXPECT_EQ(filter.matches(sampleRow().fieldValue()), c.expected) << c.filter;
    }
}

// Parse errors are thrown from the constructor. Positions are 1-based and point at the offending
// token, or at length+1 for end of text. For example, "Code = " has length 7, so end of text is
// position 8, and "(Code = 'R'" has length 11, so it is position 12.
TEST(FilterExpression, MalformedTextsRaiseNamingTheText)
{
    const struct
    {
        const char *filter;
        const char *reason;
    } cases[] = {
        {"Code = 'R", "quoted text not closed at position 8"},
        {"Code = ", "field name or value expected instead of end of text at position 8"},
        {"Code 'R'", "comparison operator expected instead of 'R' at position 6"},
        {"Code == 'R'", "field name or value expected instead of '=' at position 7"},
        {"(Code = 'R'", "')' expected instead of end of text at position 12"},
        {"Code = 'R')", "unexpected ')' at position 11"},
        {"Code = 'R' AND", "field name or value expected instead of end of text"},
        {"Code = 'R' Role = 'D'", "unexpected 'Role' at position 12"},
        {"Code != 'R'", "unexpected character '!' at position 6"},
        {"Code = \"R\"", "unexpected character '\"' at position 8"},
        {"Copies = 12abc", "invalid number at position 10"},
        {"Copies = 1.2.3", "invalid number at position 10"},
        {"Copies = -", "number expected after '-'"},
        {"Code", "comparison operator expected instead of end of text"},
        {"NOT", "field name or value expected"},
        {"()", "field name or value expected instead of ')'"},
    };
    for (const auto &c : cases) {
        try {
            FilterExpression filter{QString::fromLatin1(c.filter)};
            // A constructor that does not throw is recorded as a failure, and the loop carries on
            // with the next text.
            ADD_FAILURE() << "no error for " << c.filter;
        } catch (const EDatabaseError &error) {
            const QString message = error.message();
            EXPECT_TRUE(message.startsWith(QStringLiteral("Invalid filter \"%1\": ").arg(c.filter)))
                << message.toStdString();
            // The check uses contains, so a reason may be followed by further detail in the
            // message.
            EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        }
    }
}

// A thousand levels of parentheses or of NOT are refused with EDatabaseError rather than
// evaluated. Modest nesting still parses, and NOT NOT cancels out.
TEST(FilterExpression, NestingIsBounded)
{
    const QString deep = QString(1000, u'(') + QStringLiteral("Code = 'R'") + QString(1000, u')');
    const QString deepNot = QStringLiteral("NOT ").repeated(1000) + QStringLiteral("Code = 'R'");
    EXPECT_THROW(FilterExpression{deep}, EDatabaseError);
    EXPECT_THROW(FilterExpression{deepNot}, EDatabaseError);
    EXPECT_TRUE(FilterExpression("((((NOT NOT Code = 'R'))))").matches(sampleRow().fieldValue()));
}

// These texts parse, and the error only comes from matches. Its prefix is "Filter" rather than
// "Invalid filter". The cases are text against a boolean, text against a number, non-numeric text
// against Currency, and text that is not a date.
TEST(FilterExpression, ValuesThatCannotBeComparedRaise)
{
    for (const char *text : {"Code = TRUE", "Code > 5", "Code = 1.5", "Amount = 'lots'", "Served = 'soon'"}) {
        const FilterExpression filter{QString::fromLatin1(text)};
        try {
            filter.matches(sampleRow().fieldValue());
            ADD_FAILURE() << "no error for " << text;
        } catch (const EDatabaseError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Filter \"%1\": ").arg(text)))
                << error.message().toStdString();
        }
    }
}

// The error comes from Row's look-up callback and propagates out of matches unchanged.
TEST(FilterExpression, UnknownFieldIsTheCallersError)
{
    const FilterExpression filter(QStringLiteral("Nope = 'A'"));
    EXPECT_THROW(filter.matches(sampleRow().fieldValue()), EDatabaseError);
}

// Names are collected in order of first appearance, keeping that first spelling, and later
// mentions in any case ("code") are dropped. A default-constructed filter is empty and names no
// fields.
TEST(FilterExpression, FieldNamesOnceEach)
{
    const FilterExpression filter(QStringLiteral("Code = 'R' AND (code <> Role OR NOT Status = 'P')"));
    EXPECT_EQ(filter.fieldNames(), QStringList({"Code", "Role", "Status"}));
    EXPECT_TRUE(FilterExpression().fieldNames().isEmpty());
    EXPECT_TRUE(FilterExpression().isEmpty());
}

// TRUE matches the text "Y" and any non-zero integer, here 2, while 0 equals FALSE and so differs
// from true.
TEST(FilterExpression, YesNoAsTextOrInteger)
{
    const Row row(QVariantMap{{"Flag", "Y"}, {"Number", 2}, {"Zero", 0}});
    EXPECT_TRUE(FilterExpression("Flag = TRUE").matches(row.fieldValue()));
    EXPECT_TRUE(FilterExpression("Number = TRUE").matches(row.fieldValue()));
    EXPECT_TRUE(FilterExpression("Zero = FALSE").matches(row.fieldValue()));
    EXPECT_TRUE(FilterExpression("Zero <> true").matches(row.fieldValue()));
}

} // namespace
