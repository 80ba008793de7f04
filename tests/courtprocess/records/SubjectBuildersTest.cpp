/*
 * Tests the SubjectBuilders functions that turn index names, people, addresses and businesses into
 * stored subject text under two rule sets. Document rules trim each part, while debtor rules keep
 * parts as stored and order some fields differently. Every result is cut to the width that
 * SubjectColumnWidth gives its column. The tests also cover how address editors are normalised
 * when left, how service-location lines are built, and how an address is converted to a geographic
 * validation record and back to columns.
 */
#include "courtprocess/records/SubjectBuilders.h"
#include "framework/reference/fmGeoValidation.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace SubjectBuilders;

namespace {

// Passed to the profile builders; with it, a birth date of 7 March 1980 appears as 3/7/1980 in the
// expected texts.
const QString DateFormat = QStringLiteral("m/d/yyyy");

// Every test person is named DOE, JOHN Q with no suffix; fields not set here stay empty.
IndexPerson person(const char *race, const char *sex, QDate dob)
{
    IndexPerson p;
    p.name = {QStringLiteral("DOE"), QStringLiteral("JOHN"), QStringLiteral("Q"), QString()};
    p.race = QLatin1String(race);
    p.sex = QLatin1String(sex);
    p.dateOfBirth = dob;
    return p;
}

} // namespace

// Document rules give "LAST SUFFIX, FIRST MIDDLE", while debtor rules drop the suffix. Because the
// document trims parts, the all-blank suffix disappears. The debtor form joins " DOE ", ", ", "
// JOHN", " " and "Q " exactly as stored. An empty middle name still leaves the blank before it.
TEST(SubjectBuilders, NamesByBothRuleSets)
{
    const struct
    {
        IndexName name;
        const char *document;
        const char *debtor;
    } cases[] = {
        {{"DOE", "JOHN", "Q", "JR"}, "DOE JR, JOHN Q", "DOE, JOHN Q"},
        {{"DOE", "JOHN", "Q", ""}, "DOE, JOHN Q", "DOE, JOHN Q"},
        // The document trims each part; the debtor takes them as stored.
        {{" DOE ", " JOHN", "Q ", "  "}, "DOE, JOHN Q", " DOE ,  JOHN Q "},
        {{"DOE", "JOHN", "", ""}, "DOE, JOHN ", "DOE, JOHN "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentSubjectName(c.name), QLatin1String(c.document)) << c.document;
        EXPECT_EQ(DebtorName(c.name), QLatin1String(c.debtor)) << c.debtor;
    }
    // Cut to NAME (70).
    const IndexName longName{QString(60, u'L'), QString(20, u'F'), QStringLiteral("M"), QStringLiteral("III")};
    // For the document name, 60 L plus " III, " makes 66 characters, leaving room for only four of
    // the twenty F before the 70-character cut.
    EXPECT_EQ(DocumentSubjectName(longName), QString(60, u'L') + QStringLiteral(" III, ") + QString(4, u'F'));
    // For the debtor name, 60 + 2 + 20 + 1 + 1 makes 84 characters, which are cut to 70.
    EXPECT_EQ(DebtorName(longName).size(), 70);
}

TEST(SubjectBuilders, AliasesByBothRuleSets)
{
    // An absent alias gives an empty string under both rule sets.
    EXPECT_EQ(DocumentSubjectAlias(std::nullopt), QString());
    EXPECT_EQ(DebtorAlias(std::nullopt), QString());

    const struct
    {
        IndexName alias;
        const char *document;
        const char *debtor;
    } cases[] = {
        {{"SMITH", "JON", "", "SR"}, "SMITH SR, JON ", "SMITH SR, JON "},
        // An alias row without a name: the document stores nothing, the debtor rule as written.
        {{"", "", "", ""}, "", ",  "},
        {{" ", " ", "", ""}, "", " ,   "},
    };
    // Unlike debtor names, debtor aliases keep the suffix. An empty alias still yields the
    // separators, ", " plus " " with nothing around them. With blanks, " " + ", " + " " + " "
    // gives a comma followed by three blanks.
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentSubjectAlias(c.alias), QLatin1String(c.document)) << c.document;
        EXPECT_EQ(DebtorAlias(c.alias), QLatin1String(c.debtor)) << c.debtor;
    }
    // 45 A followed by ", B " makes 49 characters, which are cut to the alias column's 40 under
    // both rule sets.
    EXPECT_EQ(DocumentSubjectAlias(IndexName{QString(45, u'A'), QStringLiteral("B"), QString(), QString()}).size(), 40);
    EXPECT_EQ(DebtorAlias(IndexName{QString(45, u'A'), QStringLiteral("B"), QString(), QString()}).size(), 40);
}

TEST(SubjectBuilders, ProfilesByBothRuleSets)
{
    const QDate dob(1980, 3, 7);
    IndexPerson full = person("W", "M", dob);
    full.ssn = QStringLiteral("123-45-6789");
    full.height = QStringLiteral(" 5'10\" ");
    full.weight = QStringLiteral("180");
    full.hair = QStringLiteral("BRO");
    full.eyes = QStringLiteral("BLU");

    IndexPerson noRace = person("", "M", dob);
    IndexPerson noDob = person("W", "M", QDate());
    IndexPerson nothing = person("", "", QDate());
    IndexPerson noSex = person("B", "", dob);
    noSex.eyes = QStringLiteral("GRN");

    // Document order is Race, Sex, SSN, DOB, the trimmed height without a label, the weight with "
    // lbs. ", Hair, Eyes. Debtor order is Race, Sex, DOB, labelled untrimmed Height, Weight, Hair,
    // Eyes, then SSN. A missing race still leaves the ", " before Sex, while a missing birth date
    // or sex drops its part entirely.
    const struct
    {
        const char *name;
        IndexPerson person;
        const char *document;
        const char *debtor;
    } cases[] = {
        {"full", full, "Race: W, Sex: M, SSN: 123-45-6789, DOB: 3/7/1980, 5'10\", 180 lbs. , Hair: BRO, Eyes: BLU",
         "Race: W, Sex: M, DOB: 3/7/1980, Height:  5'10\" , Weight: 180, Hair: BRO, Eyes: BLU, SSN: 123-45-6789"},
        {"no race", noRace, ", Sex: M, DOB: 3/7/1980", ", Sex: M, DOB: 3/7/1980"},
        {"no date of birth", noDob, "Race: W, Sex: M", "Race: W, Sex: M"},
        {"no sex", noSex, "Race: B, DOB: 3/7/1980, Eyes: GRN", "Race: B, DOB: 3/7/1980, Eyes: GRN"},
        {"nothing", nothing, "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentSubjectProfile(c.person, DateFormat), QString::fromUtf8(c.document)) << c.name;
        EXPECT_EQ(DebtorProfile(c.person, DateFormat), QString::fromUtf8(c.debtor)) << c.name;
    }
    EXPECT_EQ(DocumentSubjectProfile(noDob, DateFormat).indexOf(QLatin1String("DOB")), -1);

    // A profile of 150 characters is cut to PROFILE (120).
    IndexPerson wordy = full;
    wordy.hair = QString(60, u'H');
    wordy.eyes = QString(40, u'E');
    // The profile without hair and eyes already exceeds 60 characters, so adding 60 H and 40 E
    // surely pushes the full text past 120 before the cut.
    ASSERT_GT(DocumentSubjectProfile({wordy.name, wordy.race, wordy.sex, wordy.ssn, wordy.dateOfBirth, wordy.height,
                                      wordy.weight, QString(), QString()},
                                     DateFormat)
                  .size(),
              60);
    const QString documentProfile = DocumentSubjectProfile(wordy, DateFormat);
    EXPECT_EQ(documentProfile.size(), 120);
    // The cut keeps the start of the text and drops the end.
    EXPECT_TRUE(documentProfile.startsWith(QLatin1String("Race: W, Sex: M, SSN: 123-45-6789")));
    EXPECT_EQ(DebtorProfile(wordy, DateFormat).size(), 120);
}

TEST(SubjectBuilders, IndexAddressesAndBusinessesAreCutToTheirColumns)
{
    // The fields are given in order: streetNu, dir, street, appt, city, state, zip, geoArea,
    // geoSub1, geoSub2, geoSub3, phone.
    const SubjectAddress index{QStringLiteral(" 12 "),    QStringLiteral("N "),      QStringLiteral(" MAIN ST "),
                               QStringLiteral(" 4"),      QStringLiteral(" TAMPA "), QStringLiteral("FL"),
                               QStringLiteral(" 33601 "), QStringLiteral("   7"),    QStringLiteral("  12"),
                               QStringLiteral(""),        QStringLiteral("ABCDE"),   QStringLiteral(" (813)555-1212 ")};
    // The document address trims each text field, but the areas are handled differently, as
    // checked next.
    const SubjectAddress document = DocumentSubjectAddress(index);
    EXPECT_EQ(document.streetNu, QLatin1String("12"));
    EXPECT_EQ(document.dir, QLatin1String("N"));
    EXPECT_EQ(document.street, QLatin1String("MAIN ST"));
    EXPECT_EQ(document.appt, QLatin1String("4"));
    EXPECT_EQ(document.city, QLatin1String("TAMPA"));
    EXPECT_EQ(document.zip, QLatin1String("33601"));
    EXPECT_EQ(document.phone, QLatin1String("(813)555-1212"));
    // The areas as stored, cut to four.
    EXPECT_EQ(document.geoArea, QLatin1String("   7"));
    EXPECT_EQ(document.geoSub1, QLatin1String("  12"));
    EXPECT_EQ(document.geoSub2, QString());
    // "ABCDE" keeps its first four characters.
    EXPECT_EQ(document.geoSub3, QLatin1String("ABCD"));

    // The debtor address keeps the blanks exactly as they were stored.
    const SubjectAddress debtor = DebtorAddress(index);
    EXPECT_EQ(debtor.streetNu, QLatin1String(" 12 "));
    EXPECT_EQ(debtor.city, QLatin1String(" TAMPA "));
    EXPECT_EQ(debtor.phone, QLatin1String(" (813)555-1212 "));

    // A business of 80 characters on a street of 35 is stored as 70 and 30, untrimmed.
    IndexBusiness business;
    business.business = QStringLiteral(" ") + QString(79, u'B');
    business.address.street = QString(35, u'S');
    business.address.streetNu = QStringLiteral("1234567");
    business.address.city = QString(20, u'C');
    business.address.phone = QStringLiteral("(813)555-1212 x 1234");
    // The business name keeps its leading blank and is cut from 80 to 70 characters.
    EXPECT_EQ(BusinessSubjectName(business), QStringLiteral(" ") + QString(69, u'B'));
    const SubjectAddress stored = BusinessSubjectAddress(business);
    EXPECT_EQ(stored.street, QString(30, u'S'));
    // Cutting keeps the left part here ("123456" from seven digits), whereas leaving the STREETNU
    // editor keeps the right part.
    EXPECT_EQ(stored.streetNu, QLatin1String("123456"));
    EXPECT_EQ(stored.city, QString(18, u'C'));
    // The 20-character phone is cut to the 15-character column.
    EXPECT_EQ(stored.phone, QLatin1String("(813)555-1212 x"));

    // Each of the twelve column and value pairs must fit the width its column is given.
    const QList<ColumnValue> columns = AddressColumns(stored);
    ASSERT_EQ(columns.size(), 12);
    for (const ColumnValue &column : columns)
        EXPECT_LE(column.second.size(), SubjectColumnWidth(column.first)) << column.first.toStdString();
}

TEST(SubjectBuilders, ColumnWidths)
{
    const struct
    {
        const char *column;
        int width;
    } cases[] = {{"NAME", 70},    {"alias", 40},     {"StreetNu", 6},  {"DIR", 2},          {"STREET", 30},
                 {"APPT", 10},    {"CITY", 18},      {"STATE", 2},     {"ZIP", 10},         {"GEOSUB3", 4},
                 {"PHONE", 15},   {"ALTSTREET", 30}, {"PROFILE", 120}, {"SVCLOCATION", 75}, {"MNINO", 20},
                 {"COMMENTS", 0}, {"NOSUCH", 0}};
    // The lookup ignores case, as "alias" and "StreetNu" show. COMMENTS and unknown columns have a
    // width of 0.
    for (const auto &c : cases)
        EXPECT_EQ(SubjectColumnWidth(QLatin1String(c.column)), c.width) << c.column;
    // A width of 0 means no cut, so all 500 characters remain.
    EXPECT_EQ(FitSubjectColumn(QStringLiteral("COMMENTS"), QString(500, u'x')).size(), 500);
}

TEST(SubjectBuilders, AddressEditorsAreNormalisedOnLeaving)
{
    const struct
    {
        const char *column;
        const char *typed;
        const char *document;
        const char *debtor;
    } cases[] = {
        {"STREETNU", "12", "    12", "    12"},
        {"STREETNU", " 12 ", "    12", "    12"},
        {"STREETNU", "1234567", "234567", "234567"},
        {"DIR", "n", " N", " n"},
        {"DIR", "SW", "SW", "SW"},
        {"GEOAREA", "7", "   7", "   7"},
        {"GEOSUB2", "", "", ""},
        {"GEOSUB3", "   ", "", ""},
        {"GEOSUB1", "12345", "2345", "2345"},
        {"APPT", "4", "4", "         4"},
        {"CITY", "A CITY WITH A VERY LONG NAME", "A CITY WITH A VERY", "A CITY WITH A VERY"},
    };
    // STREETNU is trimmed, right-justified to 6 and keeps its last six digits. DIR is upper-cased
    // and right-justified to 2 only by document rules. Area editors are right-justified to 4,
    // blank becomes empty, and five characters keep the last four. Only debtor rules right-justify
    // APPT to 10. CITY is cut to 18 under both.
    for (const auto &c : cases) {
        EXPECT_EQ(NormalizedDocumentAddress(QLatin1String(c.column), QLatin1String(c.typed)), QLatin1String(c.document))
            << c.column << " " << c.typed;
        EXPECT_EQ(NormalizedDebtorAddress(QLatin1String(c.column), QLatin1String(c.typed)), QLatin1String(c.debtor))
            << c.column << " " << c.typed;
    }
}

TEST(SubjectBuilders, ServiceLocationLines)
{
    SubjectAddress address;
    address.streetNu = QStringLiteral("   100");
    address.dir = QStringLiteral(" N");
    address.street = QStringLiteral("MAIN ST");
    address.appt = QStringLiteral("4");
    address.city = QStringLiteral("TAMPA");
    address.state = QStringLiteral("FL");
    // The street number and direction are trimmed, the parts are joined with single blanks, and
    // city and state follow after commas.
    EXPECT_EQ(ServiceLocationFromAddress(address), QLatin1String("100 N MAIN ST 4, TAMPA, FL"));
    // Without a direction and an apartment: no blank before the comma.
    SubjectAddress partial = address;
    partial.dir = QStringLiteral(" ");
    partial.appt.clear();
    // The blank direction and the empty apartment are left out together with their separators.
    EXPECT_EQ(ServiceLocationFromAddress(partial), QLatin1String("100 MAIN ST, TAMPA, FL"));
    // Editors longer than their columns still give no more than SVCLOCATION's 75.
    address.street = QString(40, u'S');
    address.city = QString(18, u'C');
    address.appt = QString(10, u'A');
    // A 40-character street, a 10-character apartment and an 18-character city overflow the line,
    // which is cut to 75.
    EXPECT_EQ(ServiceLocationFromAddress(address).size(), 75);

    // The street and city are trimmed; an empty city is dropped together with its comma.
    EXPECT_EQ(
        ServiceLocationFromAlternate(QStringLiteral(" 200 OAK AVE"), QStringLiteral("OCALA "), QStringLiteral("FL")),
        QLatin1String("200 OAK AVE, OCALA, FL"));
    EXPECT_EQ(ServiceLocationFromAlternate(QStringLiteral("200 OAK AVE"), QString(), QStringLiteral("FL")),
              QLatin1String("200 OAK AVE, FL"));
    // The leading blank is removed; text without one comes back unchanged, as the last check
    // shows.
    EXPECT_EQ(ServiceLocationWithoutLeadingBlank(QStringLiteral(" 200 OAK AVE, OCALA, FL")),
              QLatin1String("200 OAK AVE, OCALA, FL"));
    EXPECT_EQ(ServiceLocationFromAlternate(QStringLiteral("200 OAK AVE"), QString(), QStringLiteral("FL")),
              QLatin1String("200 OAK AVE, FL"));
    EXPECT_EQ(ServiceLocationWithoutLeadingBlank(QStringLiteral("AT WORK")), QLatin1String("AT WORK"));
}

TEST(SubjectBuilders, ValidationRecordFromTheEditorsAndBack)
{
    SubjectAddress editors;
    editors.streetNu = QStringLiteral("    12");
    editors.dir = QStringLiteral("N");
    editors.street = QStringLiteral("MAIN ST");
    editors.appt = QStringLiteral("BLDG 12A-3");
    editors.city = QStringLiteral("TAMPA");
    editors.state = QStringLiteral("FL");
    editors.zip = QStringLiteral("33601-1234");
    editors.geoArea = QStringLiteral("   7");
    // The validation record pads each field to a fixed width. The house number is right-justified
    // to 8 ("    12" becomes "      12"). Direction, street and city are left-justified to 2, 30
    // and 18. Fields the editors lack become blanks of their width.
    const GeoAddress record = GeoAddressFromEditors(editors);
    EXPECT_EQ(record.houseNumber, QLatin1String("      12"));
    EXPECT_EQ(record.direction, QLatin1String("N "));
    EXPECT_EQ(record.street, QStringLiteral("MAIN ST").leftJustified(30));
    // The apartment and the zip go at their column width, so "BLDG 12A-3" and a ZIP+4 survive.
    EXPECT_EQ(record.apartment, QStringLiteral("BLDG 12A-3"));
    EXPECT_EQ(record.zip, QLatin1String("33601-1234"));
    EXPECT_EQ(record.city, QStringLiteral("TAMPA").leftJustified(18));
    EXPECT_EQ(record.primaryArea, QLatin1String("   7"));
    EXPECT_EQ(record.lawSub1, QLatin1String("    "));
    EXPECT_EQ(record.placeName, QString(55, u' '));
    EXPECT_EQ(record.crossStreets, QString(30, u' '));
    EXPECT_EQ(record.dir1, QLatin1String(" "));
    EXPECT_EQ(record.fireSub1, QLatin1String("    "));

    // A place pick's eight-character house number is cut to STREETNU's six.
    GeoAddress picked = record;
    picked.houseNumber = QStringLiteral("12345678");
    picked.street = QStringLiteral("MAIN ST");
    picked.apartment = QStringLiteral("BLDG 12A-3");
    picked.lawSub1 = QStringLiteral("  12");
    picked.lawSub2 = QStringLiteral(" ");
    picked.lawSub3 = QStringLiteral("   3");
    // The reverse conversion yields eleven columns, with no phone. The house number keeps its
    // first six characters, the direction keeps its padding, and the law sub-areas fill GEOSUB1 to
    // GEOSUB3 as stored, blanks included.
    const QList<ColumnValue> expected{{"STREETNU", "123456"},
                                      {"DIR", "N "},
                                      {"STREET", "MAIN ST"},
                                      {"APPT", "BLDG 12A-3"},
                                      {"CITY", record.city.left(18)},
                                      {"STATE", "FL"},
                                      {"ZIP", "33601-1234"},
                                      {"GEOAREA", "   7"},
                                      {"GEOSUB1", "  12"},
                                      {"GEOSUB2", " "},
                                      {"GEOSUB3", "   3"}};
    EXPECT_EQ(ValidatedAddressColumns(picked), expected);
}
