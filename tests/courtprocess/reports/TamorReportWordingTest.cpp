/*
 * Checks the Tamor report wording helpers by building one-row pipelines of named fields and
 * comparing the text each helper returns. Row puts a caller's map into a RowsPipeline, selects its
 * single row and hands out ReportRecords over it. Wording pairs a TEMPLATES row with a
 * WordingContext that holds a choice lookup, geography captions, county, state, a fixed today and
 * a date format. merge() lays each case's fields over emptyPaper() and runs MergeTemplate, so a
 * token case names only the fields it cares about. The later tests call the address, flag, footer,
 * return-of-service, sworn-text and rich-text helpers directly on hand-built rows.
 */
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "platform/report/RowsPipeline.h"
#include "platform/report/RtfReader.h"
#include "platform/report/TextLayout.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Fixed day given to the context and to the date-relative helpers, so the age and sworn-date
// expectations do not move with the clock; the juvenile cases pick birth dates that fall exactly
// on this day.
const QDate Today(2015, 3, 5);

// Holds a clock time as a date-time on the day the juvenile test calls date zero, so only hour and
// minute carry meaning; timeOfDay(9, 5) is expected to print as 9:05 AM after the receive date.
QDateTime timeOfDay(int hour, int minute)
{
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

// One row of named fields, current as the row being printed.
class Row
{
public:
    // Column names and row values both come from this one map; QVariantMap's keys() and values()
    // run in the same key order, so each value lands under its own name. The default pipeline name
    // is the one EReportFieldError quotes in the missing-field test.
    explicit Row(const QVariantMap &values, const QString &name = QStringLiteral("pipeTamor"))
        : m_pipeline(name, values.keys())
    {
        m_pipeline.addRow(values.values());
        // Selects index 0, the only row, so it is the current row that the class comment
        // describes.
        m_pipeline.moveTo(0);
    }
    // Builds a new ReportRecord over this pipeline on each call.
    ReportRecord record() const { return ReportRecord(m_pipeline); }

private:
    RowsPipeline m_pipeline;
};

// base arrives by value, so the caller's map is left as it was; each key of changes overwrites or
// adds one entry. For example, merged(emptyPaper(), {{"Plaintiff", "ACME"}}) keeps every empty
// field but sets Plaintiff, and a case can also turn PrintSvcLocation back on.
QVariantMap merged(QVariantMap base, const QVariantMap &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A paper with every field the token table reads, empty.
QVariantMap emptyPaper()
{
    QVariantMap paper;
    // Text fields start as empty strings. A field left out of this list would make its token throw
    // EReportFieldError, as the missing-field test shows for Defendant.
    for (const char *field :
         {"Alias",        "BookNo",       "CaseNo",    "ChildrenTo", "CourtName", "DBA",     "Defendant", "FirearmsTo",
          "LevyNo",       "LevyStatus",   "LevyType",  "PageNo",     "County",    "StateNo", "ReceiptNo", "Plaintiff",
          "Instructions", "SaleLocation", "SvcCounty", "FName",      "LName",     "Title",   "ServedBy",  "SvcInfo1",
          "SvcLocation",  "SvcType",      "Name",      "SvcInfo2",   "TypeWrit"})
        paper.insert(QLatin1String(field), QString());
    // Date and time fields start as null variants, not empty strings, so the null-date cases
    // exercise the null path: they print nothing, and a null writ date prints as a 25-character
    // blank line.
    for (const char *field : {"LevyDate", "LevyTime", "OfficerDate", "OfficerTime", "ReceiveDate", "ReceiveTime",
                              "SaleDate", "SaleTime", "SvcDate", "SvcTime", "WritDate"})
        paper.insert(QLatin1String(field), QVariant());
    // False by default, so [SERVICELOCATION] prints empty unless a case sets this to true.
    paper.insert(QStringLiteral("PrintSvcLocation"), false);
    return paper;
}

QVariantMap templatesRow()
{
    // The TEMPLATES row. The trailing blank on Sheriff is expected to be trimmed. The bracketed
    // wordings let the footer test see which templates get merged. County here differs from the
    // context's county, so the [COUNTY] case shows which one is used. Only NONDueDiligence is
    // true, and the footer test expects the checklist for NON and nothing for CRI.
    return {{"Sheriff", "JOHN SMITH "},
            {"County", "Elsewhere"},
            {"DVIStandard", "STANDARD WORDING"},
            {"Exclusive", "EXCLUSIVE USE BY [PLAINTIFF]"},
            {"FireUse", "NO FIREARMS"},
            {"FireSurr", "SURRENDER FIREARMS TO [FIREARMSTO]"},
            {"Custody", "CHILDREN TO [CHILDRENTO]"},
            {"CLDInCounty", "IN COUNTY WORDING"},
            {"CLDOutCounty", "OUT OF COUNTY WORDING"},
            {"ChildCustody", "CUSTODY WORDING"},
            {"Possession", "POSSESSION WORDING"},
            {"Mortgage", "MORTGAGE WORDING"},
            {"Replevin", "REPLEVIN WORDING"},
            {"DueDiligence", "DUE DILIGENCE CHECKLIST"},
            {"NONDueDiligence", true},
            {"CRIDueDiligence", false}};
}

// The wording context of the tests: the TEMPLATES row above, one levy-type choice and today.
class Wording
{
public:
    // Members initialize in declaration order and context reads templates.record(), so templates
    // must stay declared before context; swapping the two field declarations would read a Row that
    // is not yet built.
    explicit Wording(const QVariantMap &templates = templatesRow())
        : templates(templates, QStringLiteral("TEMPLATES"))
        , context(this->templates.record())
    {
        // Only choice id "54" has a description, and every other id, such as "99", gets an empty
        // string that the levy-type cases expect to print as 20 underscores. The " 54 " case still
        // matches, so the token value is trimmed before it reaches this lookup.
        context.choiceDescription = [](const QString &id) {
            return id == QLatin1String("54") ? QStringLiteral("REAL PROPERTY") : QString();
        };
        // The captions keep their own blanks, such as "ZONE ", and the address-block test still
        // expects "ZONE:", so they are trimmed when printed.
        context.geographyCaptions = {"ZONE ", "DIST", "BEAT", "SECTOR"};
        // The trailing blank is expected to vanish: [COUNTY] prints POLK, not the TEMPLATES row's
        // Elsewhere.
        context.county = QStringLiteral("POLK ");
        context.state = QStringLiteral("FL");
        context.today = Today;
        // Month and day carry no leading zeros, so 5 March 2015 prints as 3/5/2015.
        context.shortDateFormat = QStringLiteral("M/d/yyyy");
    }

    Row templates;
    WordingContext context;
};

// Builds a fresh Wording and paper on every call, so no case sees another case's context changes
// or field values.
QString merge(const QString &text, const QVariantMap &changes)
{
    const Wording wording;
    const Row paper(merged(emptyPaper(), changes));
    return MergeTemplate(text, paper.record(), wording.context);
}

} // namespace

// One token case. name labels a failure, text is the template, paper holds only the fields that
// differ from emptyPaper(), and expected is the whole merged output.
struct TokenCase
{
    const char *name;
    QString text;
    QVariantMap paper;
    QString expected;
};

TEST(TamorReportWording, MergeTemplateReplacesEachTokenByTheTable)
{
    // Width of the blank line expected for a levy type with no described choice.
    const QString blank20(20, QLatin1Char('_'));
    // The cases expect these rules. Only exact upper-case names with no blanks are tokens;
    // anything else in brackets, including [] and a token holding a second opening bracket, prints
    // UNKNOWN. Inserted values are not scanned again. An unclosed bracket copies the rest of the
    // text. Values are trimmed, except ServedBy out of county and LevyStatus. A state number wins
    // over book and page. [RECEIVETIME] and [SERVICETIME] add " at " before the time.
    // [SERVICEDATE] prints its stored time as well.
    const QList<TokenCase> cases{
        {"receive date and time",
         "[RECEIVEDATE][RECEIVETIME]",
         {{"ReceiveDate", QDateTime(QDate(2015, 3, 5), QTime())}, {"ReceiveTime", timeOfDay(9, 5)}},
         "3/5/2015 at 9:05 AM"},
        {"receive date without time",
         "[RECEIVEDATE][RECEIVETIME]",
         {{"ReceiveDate", QDateTime(QDate(2015, 3, 5), QTime())}},
         "3/5/2015"},
        {"other letter case", "[plaintiff]", {{"Plaintiff", "ACME"}}, "UNKNOWN"},
        {"blank before the bracket", "[PLAINTIFF ]", {{"Plaintiff", "ACME"}}, "UNKNOWN"},
        {"empty brackets", "[]", {}, "UNKNOWN"},
        {"a value's brackets print unchanged", "v. [PLAINTIFF].", {{"Plaintiff", "A [B]"}}, "v. A [B]."},
        {"a second opening bracket is part of the token", "[A[PLAINTIFF]", {{"Plaintiff", "ACME"}}, "UNKNOWN"},
        {"no brackets", "No tokens\r\nhere", {}, "No tokens\r\nhere"},
        {"an unclosed bracket copies the rest", "abc [PLAI", {}, "abc [PLAI"},
        {"line breaks around tokens", "Case\r\n[CASENO]\r", {{"CaseNo", " CV-1 "}}, "Case\r\nCV-1\r"},
        {"empty book and page", "[BOOK]/[PAGE]", {}, "______/______"},
        {"book and page", "[BOOK]/[PAGE]", {{"BookNo", " 12"}, {"PageNo", "34 "}}, "12/34"},
        {"levy type without a choice", "[LEVYTYPE]", {}, blank20},
        {"levy type of no choice row", "[LEVYTYPE]", {{"LevyType", "99"}}, blank20},
        {"levy type", "[LEVYTYPE]", {{"LevyType", " 54 "}}, "REAL PROPERTY"},
        {"location by state number",
         "[PAPERLOCATION]",
         {{"StateNo", " 2015-77 "}, {"BookNo", "12"}},
         "State No: 2015-77"},
        {"location by book and page",
         "[PAPERLOCATION]",
         {{"BookNo", "12"}, {"PageNo", "34"}},
         "Book No: 12 Page No: 34"},
        {"served in county without first name",
         "[SERVEDBY]",
         {{"SvcCounty", "I"}, {"LName", "DOE "}, {"Title", " DEPUTY"}},
         "DOE, DEPUTY"},
        {"unserved in county: no server, no separators", "[SERVEDBY]", {{"SvcCounty", "I"}}, ""},
        {"served in county without title",
         "[SERVEDBY]",
         {{"SvcCounty", "I"}, {"FName", "ANN"}, {"LName", "LEE"}},
         "A. LEE"},
        {"served in county",
         "[SERVEDBY]",
         {{"SvcCounty", "I"}, {"FName", "John"}, {"LName", "DOE"}, {"Title", "SGT"}},
         "J. DOE, SGT"},
        {"served out of county as stored",
         "[SERVEDBY]",
         {{"SvcCounty", "O"}, {"ServedBy", " ORANGE CO SO"}},
         " ORANGE CO SO"},
        {"null dates print empty",
         "[LEVYDATE]|[OFFICERDATE]|[RECEIVEDATE]|[SALEDATE]|[SERVICEDATE]|[WRITDATE]",
         {},
         "|||||"},
        {"null times print empty", "[LEVYTIME]|[OFFICERTIME]|[SALETIME]|[SERVICETIME]", {}, "|||"},
        {"null writ date in words", "[WRITDATE_LONG]", {}, QString(25, QLatin1Char('_'))},
        {"writ date in words",
         "[WRITDATE_LONG]",
         {{"WritDate", QDateTime(QDate(2015, 3, 5), QTime())}},
         "5th Day of March 2015"},
        {"eleventh in words",
         "[WRITDATE_LONG]",
         {{"WritDate", QDateTime(QDate(2015, 3, 11), QTime())}},
         "11th Day of March 2015"},
        {"service date with its time",
         "[SERVICEDATE] [SERVICETIME]",
         {{"SvcDate", QDateTime(QDate(2015, 3, 5), QTime(14, 30))}, {"SvcTime", timeOfDay(14, 30)}},
         "3/5/2015 2:30 PM  at 2:30 PM"},
        {"alias and business name", "DOE[AKA][DBA]", {{"Alias", " BO "}}, "DOE AKA BO"},
        {"business name", "ACME[DBA]", {{"DBA", "ACME TOOLS"}}, "ACME DBA ACME TOOLS"},
        {"service location not printed", "[SERVICELOCATION]", {{"SvcLocation", "HOME"}}, ""},
        {"service location", "[SERVICELOCATION]", {{"SvcLocation", " HOME "}, {"PrintSvcLocation", true}}, "HOME"},
        {"sheriff of the templates and the agency's county", "[SHERIFF], [COUNTY]", {}, "JOHN SMITH, POLK"},
        {"levy status as stored", "<[LEVYSTATUS]>", {{"LevyStatus", " OPEN"}}, "< OPEN>"},
    };
    // Each case goes through merge() with its own fresh context; the case name is streamed into
    // any failure.
    for (const TokenCase &c : cases)
        EXPECT_EQ(merge(c.text, c.paper), c.expected) << c.name;
}

TEST(TamorReportWording, AFieldTheSqlDoesNotProvideEndsTheMergeWithItsName)
{
    const Wording wording;
    // This row has only Plaintiff, none of the emptyPaper() fields, so a token that reads any
    // other field has nothing to find.
    const Row paper({{"Plaintiff", "ACME"}});
    try {
        MergeTemplate(QStringLiteral("[PLAINTIFF] v. [DEFENDANT]"), paper.record(), wording.context);
        // Reached only if the merge returned instead of throwing at [DEFENDANT].
        FAIL() << "no error";
    } catch (const EReportFieldError &error) {
        // The message quotes the field with its stored capitalization and the pipeline's name from
        // Row's default.
        EXPECT_EQ(error.message(), QStringLiteral("Field 'Defendant' not found in pipeline 'pipeTamor'."));
    }
    // An unknown token reads no field, so the same sparse row merges to UNKNOWN without throwing.
    EXPECT_EQ(MergeTemplate(QStringLiteral("[NOSUCHTOKEN]"), paper.record(), wording.context), "UNKNOWN");
}

TEST(TamorReportWording, TheEscapeSeesTokenValuesOnly)
{
    const Wording wording;
    // The value holds a backslash and braces, the three characters that RTF escapes.
    const Row paper(merged(emptyPaper(), {{"Plaintiff", "A\\B {Jr}"}}));
    // With RtfText as the escape, the value A\B {Jr} gains a backslash before its backslash and
    // before each brace, while the template's own {\b and closing brace pass through untouched.
    EXPECT_EQ(MergeTemplate(QStringLiteral("{\\b [PLAINTIFF]}"), paper.record(), wording.context, RtfText),
              QStringLiteral("{\\b A\\\\B \\{Jr\\}}"));
}

TEST(TamorReportWording, OrdinalSuffixTakesThForElevenToThirteen)
{
    // The cases pin the rule to the last two digits: 11, 12 and 13 at the end take th, even inside
    // 111 and 112. Otherwise the last digit picks st, nd or rd, as in 21 and 101, and an empty day
    // gets no suffix.
    const QList<std::pair<QString, QString>> cases{
        {"1", "st"},  {"2", "nd"},  {"3", "rd"},  {"4", "th"},   {"11", "th"},  {"12", "th"},  {"13", "th"},
        {"21", "st"}, {"22", "nd"}, {"23", "rd"}, {"101", "st"}, {"111", "th"}, {"112", "th"}, {"", ""},
    };
    for (const auto &[day, suffix] : cases)
        EXPECT_EQ(OrdinalSuffix(day), suffix) << day.toStdString();
}

TEST(TamorReportWording, SmallTexts)
{
    // TextOrBlankLine returns the trimmed text, or a line of underscores of the given width when
    // the text is blank; width 0 gives an empty string.
    EXPECT_EQ(TextOrBlankLine(QStringLiteral("  CV-1 "), 15), "CV-1");
    EXPECT_EQ(TextOrBlankLine(QStringLiteral("   "), 15), QString(15, QLatin1Char('_')));
    EXPECT_EQ(TextOrBlankLine(QString(), 0), "");
    // InitialName keeps only the first letter of the first name, followed by a period. A missing
    // part is dropped together with the blank between the parts, so a missing first name leaves
    // just DOE.
    EXPECT_EQ(InitialName(QStringLiteral("JOHN"), QStringLiteral("DOE")), "J. DOE");
    EXPECT_EQ(InitialName(QString(), QStringLiteral("DOE")), "DOE");
    EXPECT_EQ(InitialName(QStringLiteral("JOHN"), QString()), "J.");
    EXPECT_EQ(InitialName(QString(), QString()), "");

    // Codes are case-sensitive: "k" falls to "Other ", like an empty or unknown code, while "O"
    // maps to an empty string. Each non-empty text ends with a blank so that a number can follow
    // it.
    const QList<std::pair<QString, QString>> payments{
        {"C", "Cash "},
        {"K", "Check No. "},
        {"M", "Money Order "},
        {"S", "Cashier's Check No. "},
        {"T", "Traveler's Check No. "},
        {"O", ""},
        {"", "Other "},
        {"X", "Other "},
        {"k", "Other "},
    };
    for (const auto &[code, text] : payments)
        EXPECT_EQ(PaymentTypeText(code), text) << code.toStdString();
}

// An empty part of an address is left out with its separator: no " , " and no leading or
// doubled blanks, whichever part is missing.
TEST(TamorReportWording, AddressLineLeavesOutEmptyParts)
{
    // gap is the text placed between state and zip, two blanks in most cases and one in others;
    // street holds number, direction, name and apartment.
    struct Case
    {
        QStringList street;
        const char *city;
        const char *state;
        const char *zip;
        const char *gap;
        const char *line;
    };
    // Street parts are trimmed and blank ones dropped, so { " 12", "", "MAIN ST", "4B" } gives 12
    // MAIN ST 4B. The comma before city, state or zip appears only when something precedes it, and
    // an empty state leaves a single ", " before the zip.
    const Case cases[] = {
        {{"12", "N", "MAIN ST", "4B"}, "LAKELAND", "FL", "33801", "  ", "12 N MAIN ST 4B, LAKELAND, FL  33801"},
        {{"11777", "", "LAKEVIEW RD", ""},
         "PORT ALDEN",
         "FL",
         "34950",
         "  ",
         "11777 LAKEVIEW RD, PORT ALDEN, FL  34950"},
        {{"11777", " ", "LAKEVIEW RD ", "  "}, "PORT ALDEN", "FL", "", " ", "11777 LAKEVIEW RD, PORT ALDEN, FL"},
        {{" 12", "", "MAIN ST", "4B"}, "ORLANDO", "FL", "32801", " ", "12 MAIN ST 4B, ORLANDO, FL 32801"},
        {{"", "", "", ""}, "LAKELAND", "FL", "33801", "  ", "LAKELAND, FL  33801"},
        {{"12", "", "MAIN ST", ""}, "", "FL", "33801", "  ", "12 MAIN ST, FL  33801"},
        {{"12", "", "MAIN ST", ""}, "LAKELAND", "", "33801", "  ", "12 MAIN ST, LAKELAND, 33801"},
        {{"12", "", "MAIN ST", ""}, "LAKELAND", "", "", "  ", "12 MAIN ST, LAKELAND"},
        {{}, "", "FL", "32801", "  ", "FL  32801"},
        {{}, "BARTOW", "FL", "", "  ", "BARTOW, FL"},
        {{"", "", "", ""}, "", "", "", "  ", ""},
    };
    for (const Case &c : cases) {
        const QString line = AddressLine(c.street, QLatin1String(c.city), QLatin1String(c.state), QLatin1String(c.zip),
                                         QLatin1String(c.gap));
        // The joined street parts and the city identify the failing case.
        EXPECT_EQ(line, QLatin1String(c.line)) << c.street.join(QLatin1Char('|')).toStdString() << " " << c.city;
    }
}

TEST(TamorReportWording, SubjectAddressBlock)
{
    // Only Name is set; every address, geography, alternate and phone field is an empty string, so
    // that merged() can fill in one part at a time.
    const QVariantMap empty{{"Name", "DOE, JOHN"}, {"Alias", ""},   {"DBA", ""},       {"StreetNu", ""},
                            {"Dir", ""},           {"Street", ""},  {"Appt", ""},      {"City", ""},
                            {"State", ""},         {"Zip", ""},     {"GeoArea", ""},   {"GeoSub1", ""},
                            {"GeoSub2", ""},       {"GeoSub3", ""}, {"AltStreet", ""}, {"AltCity", ""},
                            {"AltState", ""},      {"AltZip", ""},  {"Phone", ""}};
    const QStringList captions{"ZONE ", "DIST", "BEAT", "SECTOR"};
    // With nothing but a name the test expects the name, an empty address line and a carriage
    // return after each; no geography, alternate or phone line appears.
    EXPECT_EQ(SubjectAddressBlock(Row(empty).record(), captions), QStringLiteral("DOE, JOHN\r\r"));
    // A subject without direction, apartment or zip; an alternate address without its city.
    const Row partial(merged(empty, {{"StreetNu", "11777"},
                                     {"Street", "LAKEVIEW RD"},
                                     {"City", "PORT ALDEN"},
                                     {"State", "FL"},
                                     {"GeoArea", "Z1"},
                                     {"GeoSub1", "D4"},
                                     {"GeoSub3", " "},
                                     {"AltStreet", "9 ELM ST"},
                                     {"AltState", "FL"},
                                     {"AltZip", "33830"}}));
    // Geography shows only the non-blank parts, so GeoSub3 " " and the empty GeoSub2 are left out.
    // The alternate line gets an OR: prefix, and when there is no phone the block ends with a
    // carriage return.
    EXPECT_EQ(
        SubjectAddressBlock(partial.record(), captions),
        QStringLiteral("DOE, JOHN\r11777 LAKEVIEW RD, PORT ALDEN, FL\rZONE: Z1, DIST: D4\rOR: 9 ELM ST, FL  33830\r"));

    // Leading and trailing blanks in several fields check that the block trims them; AKA and DBA
    // lines appear only because these values are set.
    const Row full(merged(empty, {{"Alias", "BO DOE"},
                                  {"DBA", "DOE TOOLS"},
                                  {"StreetNu", " 12"},
                                  {"Dir", "N"},
                                  {"Street", "MAIN ST "},
                                  {"Appt", "4B"},
                                  {"City", "LAKELAND"},
                                  {"State", "FL"},
                                  {"Zip", "33801"},
                                  {"GeoArea", " 1"},
                                  {"GeoSub1", "2"},
                                  {"GeoSub2", "3"},
                                  {"GeoSub3", "4 "},
                                  {"AltStreet", "9 ELM ST"},
                                  {"AltCity", "BARTOW"},
                                  {"AltState", "FL"},
                                  {"AltZip", "33830"},
                                  {"Phone", "555-0100 "}}));
    // The phone line is the last line and gets no carriage return after it; every geography
    // caption is trimmed and followed by ": ".
    EXPECT_EQ(SubjectAddressBlock(full.record(), captions),
              QStringLiteral("DOE, JOHN\rAKA: BO DOE\rDBA: DOE TOOLS\r12 N MAIN ST 4B, LAKELAND, FL  33801\r"
                             "ZONE: 1, DIST: 2, BEAT: 3, SECTOR: 4\rOR: 9 ELM ST, BARTOW, FL  33830\r"
                             "Phone: 555-0100"));
}

TEST(TamorReportWording, AgentAddressBlock)
{
    // A complete agent: firm, name, title, street, and a city line with two blanks between state
    // and zip.
    const QVariantMap agent{{"FirmName", "SMITH & LEE"}, {"AttFMName", "ANN"},        {"AttLName", "LEE"},
                            {"AttTitle", "ESQ."},        {"AttStreet", "1 COURT SQ"}, {"AttCity", "BARTOW"},
                            {"AttState", "FL"},          {"AttZip", "33830"}};
    EXPECT_EQ(AgentAddressBlock(Row(agent).record()),
              QStringLiteral("SMITH & LEE\rANN LEE\rESQ.\r1 COURT SQ\rBARTOW, FL  33830"));
    // With firm, title, street and city empty, the test expects the name and two carriage returns,
    // and state and zip do not print at all.
    EXPECT_EQ(
        AgentAddressBlock(
            Row(merged(agent, {{"FirmName", ""}, {"AttTitle", ""}, {"AttStreet", ""}, {"AttCity", ""}})).record()),
        QStringLiteral("ANN LEE\r\r"));
    // An empty state leaves BARTOW, 33830 with one blank, not the two-blank gap.
    EXPECT_EQ(AgentAddressBlock(Row(merged(agent, {{"AttState", ""}})).record()),
              QStringLiteral("SMITH & LEE\rANN LEE\rESQ.\r1 COURT SQ\rBARTOW, 33830"));
}

TEST(TamorReportWording, OfficerSafetyFlagsInTheirFixedOrder)
{
    // Every flag off and DOB null, so the baseline row gives no flag.
    const QVariantMap none{{"Jailbook", false},  {"WarAct", false},    {"FI_Request", false},
                           {"I_UnivPre", false}, {"I_Violent", false}, {"DOB", QVariant()}};
    const auto flags = [&](const QVariantMap &changes) {
        return OfficerSafetyFlags(Row(merged(none, changes)).record(), Today);
    };
    // No flag at all prints the word none, not an empty string.
    EXPECT_EQ(flags({}), "none");
    EXPECT_EQ(flags({{"DOB", QDateTime(QDate(2014, 7, 5), QTime())}}), "none"); // eight months old
    EXPECT_EQ(flags({{"DOB", QDateTime(QDate(2014, 3, 5), QTime())}}), "Juvenile"); // one year today
    EXPECT_EQ(flags({{"DOB", QDateTime(QDate(1997, 6, 1), QTime())}, {"WarAct", true}}), "Active Warrants, Juvenile");
    EXPECT_EQ(flags({{"DOB", QDateTime(QDate(1997, 3, 5), QTime())}}), "none"); // eighteen today
    EXPECT_EQ(flags({{"DOB", QDateTime(QDate(1899, 12, 30), QTime())}}), "none"); // date zero
    // WarAct given as the integer 1 still counts as set. The flags print in this fixed order,
    // joined by comma and blank, whatever order the fields are in.
    EXPECT_EQ(flags({{"Jailbook", true},
                     {"WarAct", 1},
                     {"FI_Request", true},
                     {"I_UnivPre", true},
                     {"I_Violent", true},
                     {"DOB", QDateTime(QDate(2005, 1, 1), QTime())}}),
              "Active Inmate, Active Warrants, FI Request, Juvenile, Universal Precautions, Violent");
}

TEST(TamorReportWording, WorksheetFooterByCategory)
{
    Wording wording;
    // Currency::fromUnits(25) is expected to print as $25.00 in the fine list.
    wording.context.fines = {{"CHILD SUPPORT FINE", Currency::fromUnits(25)}, {"CLERK FEE", Currency::fromUnits(10)}};
    // The total prints this caption as given, $75.00, not the 35 that the listed fines add up to,
    // so the footer does not sum the fines.
    wording.context.totalDueCaption = QStringLiteral("$75.00");
    // Every footer case starts from this CLD, in-county row with all DVI flags off; the changes
    // pick the category, the county and the flags.
    const QVariantMap paper{{"Category", "CLD"},      {"SvcCounty", "I"}, {"Exclusive", false}, {"FireUse", false},
                            {"FireSurr", false},      {"Custody", false}, {"Plaintiff", "ANN"}, {"FirearmsTo", "HCSO"},
                            {"ChildrenTo", "MOTHER"}, {"WkShtOption", ""}};
    const auto footer = [&](const QVariantMap &changes) {
        return WorksheetFooterText(Row(merged(paper, changes)).record(), wording.context);
    };

    // CLD gives the in-county template, a blank line, the CHILD SUPPORT FINES: heading, then each
    // fine and the total as a caption, a tab and an amount.
    EXPECT_EQ(footer({}), QStringLiteral("IN COUNTY WORDING\r\rCHILD SUPPORT FINES:\rCHILD SUPPORT FINE\t$25.00\r"
                                         "CLERK FEE\t$10.00\rTOTAL FEES:\t$75.00"));
    // SvcCounty O switches CLD to the out-of-county template.
    EXPECT_TRUE(footer({{"SvcCounty", "O"}}).startsWith(QStringLiteral("OUT OF COUNTY WORDING\r\r")));
    // Only the firearms surrender and custody wordings are merged.
    EXPECT_EQ(footer({{"Category", "DVI"}, {"FireSurr", true}, {"Custody", true}}),
              QStringLiteral("STANDARD WORDING\r\rSURRENDER FIREARMS TO HCSO\r\rCHILDREN TO MOTHER\r\r"));
    // Exclusive and FireUse print as stored, so [PLAINTIFF] stays in brackets even though
    // Plaintiff is ANN.
    EXPECT_EQ(footer({{"Category", "DVI"}, {"Exclusive", true}, {"FireUse", true}}),
              QStringLiteral("STANDARD WORDING\r\rEXCLUSIVE USE BY [PLAINTIFF]\r\rNO FIREARMS\r\r"));
    // ENF prints a template only for the worksheet options POS and MRG, and nothing when the
    // option is empty.
    EXPECT_EQ(footer({{"Category", "ENF"}}), "");
    EXPECT_EQ(footer({{"Category", "ENF"}, {"WkShtOption", "POS"}}), "POSSESSION WORDING");
    EXPECT_EQ(footer({{"Category", "ENF"}, {"WkShtOption", "MRG"}}), "MORTGAGE WORDING");
    // NON prints the checklist because NONDueDiligence is true in the TEMPLATES row, while CRI
    // prints nothing with CRIDueDiligence false; EXEC matches no category.
    EXPECT_EQ(footer({{"Category", "NON"}}), "DUE DILIGENCE CHECKLIST");
    EXPECT_EQ(footer({{"Category", "CRI"}}), "");
    EXPECT_EQ(footer({{"Category", "EXEC"}}), "");
}

struct ReturnCase
{
    const char *reportType;
    QVariantMap paper;
    QString label;
    QString description;
    QString supplementary;
};

TEST(TamorReportWording, ReturnOfServiceWordingByReportType)
{
    Wording wording;
    // Each entry holds category, type, two flags, description and an empty last field. The
    // expected labels follow the flags: both true gives CATEGORY - TYPE, only the first gives the
    // category, only the second gives the type, and neither gives no label.
    wording.context.serviceTypes = {
        {"CHILD SUPPORT", "CONFINEMENT", true, false, "confined [SUBJECT]", ""},
        {"INDIVIDUAL", "PERSONAL", true, true, "delivered to [SUBJECT] at [SERVICELOCATION]", ""},
        {"CHILD SUPPORT", "PURGE", true, true, "purge paid by [SUBJECT]", ""},
        {"CHILD SUPPORT", "OTHER", false, false, "other", ""},
        {"CHILD SUPPORT", "FEES EARNED", false, true, "fees earned", ""},
    };
    // Name has blanks around it that [SUBJECT] is expected to trim. Each report type takes its
    // supplementary text from its own field, such as Purge or Confine, and SuppInfo is used for
    // None.
    const QVariantMap subject{{"Name", " JOHN DOE "},      {"SvcCategory", "INDIVIDUAL"}, {"SvcType", "PERSONAL"},
                              {"PrintSuppInfo", true},     {"SvcLocation", "HOME"},       {"PrintSvcLocation", true},
                              {"SuppInfo", "supp"},        {"Purge", "purge supp"},       {"Confine", "confine supp"},
                              {"Enforceable", "enf supp"}, {"FeesEarned", "fees supp"},   {"OTHER", "other supp"}};
    // None looks up the paper's own category and type, while the other report types use their
    // fixed child-support entries. Enforceable has no entry, a lower-case SvcType fails the
    // case-sensitive match, and the unknown LevyRtn gives nothing at all.
    const QList<ReturnCase> cases{
        {"None", {}, "INDIVIDUAL - PERSONAL", "delivered to JOHN DOE at HOME", "supp"},
        {"Purge", {}, "CHILD SUPPORT - PURGE", "purge paid by JOHN DOE", "purge supp"},
        {"Confinement", {}, "CHILD SUPPORT", "confined JOHN DOE", "confine supp"},
        {"FeesEarned", {}, "FEES EARNED", "fees earned", "fees supp"},
        {"Other", {{"PrintSuppInfo", false}}, "", "other", ""},
        // No service type matches: nothing of another service is stated.
        {"Enforceable", {}, "", "", "enf supp"},
        {"None", {{"SvcType", "personal"}}, "", "", "supp"},
        {"None", {{"SvcCategory", ""}, {"SvcType", ""}, {"PrintSuppInfo", false}}, "", "", ""},
        {"LevyRtn", {}, "", "", ""},
    };
    for (const ReturnCase &c : cases) {
        // A fresh row per case, so one case's PrintSuppInfo or SvcType change does not carry over
        // to the next.
        const ReturnWording result = ReturnOfServiceWording(QLatin1String(c.reportType),
                                                            Row(merged(subject, c.paper)).record(), wording.context);
        EXPECT_EQ(result.label, c.label) << c.reportType;
        EXPECT_EQ(result.description, c.description) << c.reportType;
        EXPECT_EQ(result.supplementary, c.supplementary) << c.reportType;
    }
}

TEST(TamorReportWording, AReturnWithoutItsServiceTypeStatesNoService)
{
    Wording wording;
    // The only entry matches neither the subject's category and type nor any child-support entry,
    // so no report type finds a service type.
    wording.context.serviceTypes = {{"INDIVIDUAL", "PERSONAL", true, true, "delivered in person", ""}};
    const QVariantMap subject{
        {"SvcCategory", "SUBSTITUTE"}, {"SvcType", "RESIDENCE"}, {"SuppInfo", "a"}, {"Purge", "b"}, {"Confine", "c"},
        {"Enforceable", "d"},          {"FeesEarned", "e"},      {"OTHER", "f"}};
    const QList<std::pair<const char *, QString>> returns{
        {"None", "a"}, {"Purge", "b"}, {"Confinement", "c"}, {"Enforceable", "d"}, {"FeesEarned", "e"}, {"Other", "f"}};
    // Each report type runs once with supplementary printing on and once with it off; only the
    // supplementary text should depend on the flag.
    for (const bool printSupplementary : {true, false}) {
        const Row paper(merged(subject, {{"PrintSuppInfo", printSupplementary}}));
        for (const auto &[type, supplementary] : returns) {
            const ReturnWording result = ReturnOfServiceWording(QLatin1String(type), paper.record(), wording.context);
            EXPECT_EQ(result.label, "") << type;
            EXPECT_EQ(result.description, "") << type;
            // With the flag off every report type gives an empty supplementary; with it on each
            // gets its own field, such as b for Purge.
            EXPECT_EQ(result.supplementary, printSupplementary ? supplementary : QString()) << type;
        }
    }
}

TEST(TamorReportWording, DatedDeclarations)
{
    // SoldBy is a single blank, which the notice treats as empty and prints as a 40-underscore
    // line.
    const Row unsold({{"SoldBy", " "}});
    const QString notice = NoticeOfLevySwornText(unsold.record(), Today);
    // The notice is upper case, spells out the day as 5th from Today, and separates its parts with
    // a line feed followed by a carriage return.
    EXPECT_EQ(notice, QStringLiteral("     SWORN TO AND SUBSCRIBED BEFORE ME THIS 5th DAY OF March, 2015,\n\rBY ")
                          + QString(40, QLatin1Char('_')) + QLatin1Char('.'));
    // paragraphs() is expected to split that pair into an empty middle paragraph, giving three
    // paragraphs in all.
    EXPECT_EQ(TextLayout::paragraphs(notice),
              (QStringList{"     SWORN TO AND SUBSCRIBED BEFORE ME THIS 5th DAY OF March, 2015,", "",
                           "BY " + QString(40, QLatin1Char('_')) + "."}));

    const Row sold({{"SoldBy", "J. DOE "}});
    // The release uses the date it is given, not Today, writes its text in lower case, and trims
    // the seller to J. DOE.
    const QString release = ReleaseOfLevySwornText(sold.record(), QDate(2015, 3, 12));
    EXPECT_EQ(TextLayout::paragraphs(release),
              (QStringList{"     Sworn to and subscribed before me this 12th day of March, 2015,", "", "by J. DOE."}));
    // The signed line has no final period; the 22 takes nd by the same ordinal rule.
    EXPECT_EQ(ReleaseOfLevySignedText(QDate(2015, 3, 22)), "Signed this 22nd day of March, 2015");
}

TEST(TamorReportWording, RichTextWordingKeepsItsSizeAndTheValuesText)
{
    ReportFont base;
    // Each check turns the wording into RTF and parses it back, so the expectations concern what a
    // reader gets from the output rather than the raw RTF.
    const auto read = [&](const QString &wording) { return RtfReader::read(RichTextWording(wording), base); };

    // Wording that begins with a digit prints at 12 points like any other.
    const QList<RichParagraph> digits = read(QStringLiteral("30 days after service"));
    ASSERT_EQ(digits.size(), 1);
    ASSERT_FALSE(digits.first().runs.isEmpty());
    EXPECT_EQ(digits.first().runs.first().text, "30 days after service");
    EXPECT_EQ(digits.first().runs.first().font.points, 12);
    // The run's font comes out as 12-point Arial for this plain wording.
    EXPECT_EQ(digits.first().runs.first().font.family, "Arial");
    // A leading blank survives into the run text.
    EXPECT_EQ(read(QStringLiteral(" indented")).first().runs.first().text, " indented");

    // A value is text, whatever characters it holds.
    const QString value = QStringLiteral("O'Brien \\ {Café} 5\t€\r\nline");
    // The value passes through RtfText before RichTextWording and should come back as the same
    // text. Quote, backslash, braces, tab and non-ASCII letters survive, and the carriage return
    // and line feed pair comes back as a single U+2028 line separator.
    EXPECT_EQ(RtfReader::plainText(read(RtfText(value))), QStringLiteral("O'Brien \\ {Café} 5\t€\u2028line"));
}
