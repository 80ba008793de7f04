/*
 * Builds the texts of a SUBJECTS row as pure functions over plain values. Every builder passes its
 * result through FitSubjectColumn, which looks the column up in one static width table and cuts
 * the text; a column missing from the table gets its text back whole. The document rules and the
 * debtor rules differ in trimming, in whether the name carries the title and in the profile
 * layout. Both rule sets share fitted() for addresses. The validation pair turns the address
 * editors' texts into a padded GeoAddress, and turns the validated record back into eleven column
 * values.
 */
#include "courtprocess/records/SubjectBuilders.h"

#include "courtprocess/reports/TamorReportWording.h"
#include "framework/reference/fmGeoValidation.h"
#include "framework/util/_stdlib.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/system/ValidText.h"

#include <QHash>

namespace SubjectBuilders {

namespace {

// Widths in characters of the text columns, keyed by upper-case name and built once on the first
// call.
const QHash<QString, int> &columnWidths()
{
    static const QHash<QString, int> widths{
        {"LEVYNO", 12},      {"ROLE", 2},        {"SUBJECTTYPE", 1}, {"MNINO", 20},    {"NAME", 70},
        {"ALIAS", 40},       {"DBA", 40},        {"STREETNU", 6},    {"DIR", 2},       {"STREET", 30},
        {"APPT", 10},        {"CITY", 18},       {"STATE", 2},       {"ZIP", 10},      {"GEOAREA", 4},
        {"GEOSUB1", 4},      {"GEOSUB2", 4},     {"GEOSUB3", 4},     {"PHONE", 15},    {"ALTSTREET", 30},
        {"ALTCITY", 18},     {"ALTSTATE", 2},    {"ALTZIP", 10},     {"ALTPHONE", 15}, {"PROFILE", 120},
        {"ASSIGNTYPE", 1},   {"ASSIGNEDTO", 30}, {"SVCCOUNTY", 1},   {"SERVEDBY", 30}, {"TITLE", 8},
        {"SVCLOCATION", 75}, {"SVCTYPE", 2},     {"SVCINFO1", 50},   {"SVCINFO2", 60}, {"RECEIPTNO", 20},
    };
    return widths;
}

bool isArea(const QString &column)
{
    // The four area columns keep their blanks where other values are trimmed, and the address
    // editors right-justify them.
    static const QStringList areas{"GEOAREA", "GEOSUB1", "GEOSUB2", "GEOSUB3"};
    // The comparison ignores case, so "geoarea" matches as well.
    return areas.contains(column, Qt::CaseInsensitive);
}

// The value padded with blanks and cut to the width, as the validation record holds it.
QString padded(const QString &text, int width)
{
    // leftJustified with truncation both pads and cuts: "AB" at width 4 gives "AB  ", and "ABCDEF"
    // gives "ABCD".
    return text.leftJustified(width, u' ', true);
}

QString blank(int width)
{
    // A record value with no editor is width blanks, not an empty string.
    return QString(width, u' ');
}

QString dateText(QDate date, const QString &dateFormat)
{
    // An invalid date gives an empty text, which both profile builders then leave out together
    // with its label.
    return date.isValid() ? DisplayFormat::formatDate(dateFormat, date) : QString();
}

// "LAST[ TITLE], FIRST MIDDLE" from the parts as given.
QString joinedName(const IndexName &name, bool withTitle)
{
    // The parts are used as passed: DocumentSubjectName trims them first, DebtorName does not.
    // Example: "DOE", "JOHN", "Q", "JR" with the title gives "DOE JR, JOHN Q". With every part
    // empty the result is ",  ", which DocumentSubjectAlias tests for.
    QString text = name.lastName;
    // A title of only blanks is left out, so no stray blank follows the last name.
    if (withTitle && !name.title.trimmed().isEmpty())
        text += QLatin1Char(' ') + name.title;
    return text + QStringLiteral(", ") + name.firstName + QLatin1Char(' ') + name.middleName;
}

IndexName trimmedName(const IndexName &name)
{
    return {name.lastName.trimmed(), name.firstName.trimmed(), name.middleName.trimmed(), name.title.trimmed()};
}

// Each value cut to its column, trimmed first where asked (the areas never are).
SubjectAddress fitted(const SubjectAddress &a, bool trim)
{
    // The width lookup is by column name, so each value is cut to its own SUBJECTS column;
    // trimming happens only through this lambda.
    const auto value = [trim](const char *column, const QString &text) {
        return FitSubjectColumn(QLatin1String(column), trim ? text.trimmed() : text);
    };
    // Areas go through untrimmed under both rule sets, so the leading blanks of a right-justified
    // area survive.
    const auto area = [](const char *column, const QString &text) {
        return FitSubjectColumn(QLatin1String(column), text);
    };
    return {value("STREETNU", a.streetNu), value("DIR", a.dir),        value("STREET", a.street),
            value("APPT", a.appt),         value("CITY", a.city),      value("STATE", a.state),
            value("ZIP", a.zip),           area("GEOAREA", a.geoArea), area("GEOSUB1", a.geoSub1),
            area("GEOSUB2", a.geoSub2),    area("GEOSUB3", a.geoSub3), value("PHONE", a.phone)};
}

} // namespace

int SubjectColumnWidth(const QString &column)
{
    // toUpper makes the lookup ignore case, so "Name" finds 70; an unknown name gives 0.
    return columnWidths().value(column.toUpper(), 0);
}

QString FitSubjectColumn(const QString &column, const QString &text)
{
    const int width = SubjectColumnWidth(column);
    // A width of 0 means no limit: the text comes back unchanged rather than cut to nothing.
    return width > 0 ? ValidText::leftCharacters(text, width) : text;
}

// ---------------------------------------------------------------- document rules

QString DocumentSubjectName(const IndexName &name)
{
    // The parts are trimmed before joining, so "DOE " and " JOHN" with no middle name give "DOE,
    // JOHN " with only the separators' blanks. The result is then cut to NAME's 70.
    return FitSubjectColumn(QStringLiteral("NAME"), joinedName(trimmedName(name), true));
}

QString DocumentSubjectAlias(const std::optional<IndexName> &alias)
{
    if (!alias)
        return {};
    const QString text = joinedName(trimmedName(*alias), true);
    // An alias whose parts are all blank joins to ", " plus a blank, which trims to ","; that
    // counts as no alias.
    if (text.trimmed() == QLatin1String(","))
        return {};
    return FitSubjectColumn(QStringLiteral("ALIAS"), text);
}

QString DocumentSubjectProfile(const IndexPerson &person, const QString &dateFormat)
{
    QString profile;
    // A part is added only when its trimmed value is non-empty, so a missing value drops its label
    // too. The prefixes carry the ", " separators, which is why a profile without a race starts
    // with ", ".
    const auto part = [&profile](const QString &prefix, const QString &value, const QString &suffix = {}) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty())
            profile += prefix + trimmed + suffix;
    };
    part(QStringLiteral("Race: "), person.race);
    part(QStringLiteral(", Sex: "), person.sex);
    part(QStringLiteral(", SSN: "), person.ssn);
    part(QStringLiteral(", DOB: "), dateText(person.dateOfBirth, dateFormat));
    part(QStringLiteral(", "), person.height);
    // Only the weight gets a suffix: "180" becomes ", 180 lbs. ", trailing blank included, before
    // the hair part.
    part(QStringLiteral(", "), person.weight, QStringLiteral(" lbs. "));
    part(QStringLiteral(", Hair: "), person.hair);
    part(QStringLiteral(", Eyes: "), person.eyes);
    return FitSubjectColumn(QStringLiteral("PROFILE"), profile);
}

SubjectAddress DocumentSubjectAddress(const SubjectAddress &indexAddress)
{
    return fitted(indexAddress, true);
}

// ---------------------------------------------------------------- debtor rules

QString DebtorName(const IndexName &name)
{
    return FitSubjectColumn(QStringLiteral("NAME"), joinedName(name, false));
}

QString DebtorAlias(const std::optional<IndexName> &alias)
{
    return alias ? FitSubjectColumn(QStringLiteral("ALIAS"), joinedName(*alias, true)) : QString();
}

QString DebtorProfile(const IndexPerson &person, const QString &dateFormat)
{
    QString profile;
    // The race is tested untrimmed, so a race of blanks is written as "Race: " followed by the
    // blanks.
    if (!person.race.isEmpty())
        profile += QStringLiteral("Race: ") + person.race;
    // Unlike the document profile, the values here are not trimmed. Every part after the race
    // starts with ", " whether or not a race came first.
    const auto part = [&profile](const QString &label, const QString &value) {
        if (!value.isEmpty())
            profile += QStringLiteral(", ") + label + QStringLiteral(": ") + value;
    };
    part(QStringLiteral("Sex"), person.sex);
    part(QStringLiteral("DOB"), dateText(person.dateOfBirth, dateFormat));
    part(QStringLiteral("Height"), person.height);
    part(QStringLiteral("Weight"), person.weight);
    part(QStringLiteral("Hair"), person.hair);
    part(QStringLiteral("Eyes"), person.eyes);
    // The SSN comes last here; in the document profile it is third.
    part(QStringLiteral("SSN"), person.ssn);
    return FitSubjectColumn(QStringLiteral("PROFILE"), profile);
}

SubjectAddress DebtorAddress(const SubjectAddress &indexAddress)
{
    return fitted(indexAddress, false);
}

// ---------------------------------------------------------------- businesses

QString BusinessSubjectName(const IndexBusiness &business)
{
    return FitSubjectColumn(QStringLiteral("NAME"), business.business);
}

SubjectAddress BusinessSubjectAddress(const IndexBusiness &business)
{
    return fitted(business.address, false);
}

QList<ColumnValue> AddressColumns(const SubjectAddress &a)
{
    // The order follows SubjectAddress and the columns; ValidatedAddressColumns relies on PHONE
    // being last.
    return {{"STREETNU", a.streetNu}, {"DIR", a.dir},         {"STREET", a.street},   {"APPT", a.appt},
            {"CITY", a.city},         {"STATE", a.state},     {"ZIP", a.zip},         {"GEOAREA", a.geoArea},
            {"GEOSUB1", a.geoSub1},   {"GEOSUB2", a.geoSub2}, {"GEOSUB3", a.geoSub3}, {"PHONE", a.phone}};
}

// ---------------------------------------------------------------- address editors

QString NormalizedDocumentAddress(const QString &column, const QString &text)
{
    const QString name = column.toUpper();
    // The street number and the direction go to RightJustify at their column widths; the direction
    // is upper-cased first, so "n" becomes "N".
    if (name == QLatin1String("STREETNU"))
        return RightJustify(text, 6);
    if (name == QLatin1String("DIR"))
        return RightJustify(text.toUpper(), 2);
    // A blank area becomes an empty string rather than four blanks.
    if (isArea(name))
        return text.trimmed().isEmpty() ? QString() : RightJustify(text, 4);
    return FitSubjectColumn(name, text);
}

QString NormalizedDebtorAddress(const QString &column, const QString &text)
{
    const QString name = column.toUpper();
    // The blank-area test comes first, so the RightJustify branch below never receives a blank
    // area.
    if (isArea(name) && text.trimmed().isEmpty())
        return {};
    // The width comes from the table: 6 for STREETNU, 2 for DIR, 10 for APPT and 4 for an area.
    if (name == QLatin1String("STREETNU") || name == QLatin1String("DIR") || name == QLatin1String("APPT")
        || isArea(name))
        return RightJustify(text, SubjectColumnWidth(name));
    return FitSubjectColumn(name, text);
}

// ---------------------------------------------------------------- service location

QString ServiceLocationFromAddress(const SubjectAddress &a)
{
    // The four street parts go to AddressLine as one list, then the city and the state; the last
    // two arguments are passed empty.
    return FitSubjectColumn(QStringLiteral("SVCLOCATION"),
                            AddressLine({a.streetNu, a.dir, a.street, a.appt}, a.city, a.state, QString(), QString()));
}

QString ServiceLocationFromAlternate(const QString &altStreet, const QString &altCity, const QString &altState)
{
    return FitSubjectColumn(QStringLiteral("SVCLOCATION"),
                            AddressLine({altStreet}, altCity, altState, QString(), QString()));
}

QString ServiceLocationWithoutLeadingBlank(const QString &text)
{
    // Only one leading blank is dropped: "  100 MAIN" becomes " 100 MAIN".
    return text.startsWith(u' ') ? text.mid(1) : text;
}

// ---------------------------------------------------------------- validation

GeoAddress GeoAddressFromEditors(const SubjectAddress &editors)
{
    GeoAddress address;
    // The house number is trimmed before formatting, so blanks typed around it don't reach
    // FormatHouseNumber.
    address.houseNumber = FormatHouseNumber(editors.streetNu.trimmed());
    address.direction = padded(editors.dir, GeoAddress::DirectionWidth);
    address.street = padded(editors.street, GeoAddress::StreetWidth);
    // The direction flags, the EMS and fire sub-areas, the place name and the cross streets have
    // no editor, so they are sent as blanks of their widths.
    for (QString *flag : {&address.dir5, &address.dir4, &address.dir3, &address.dir2, &address.dir1})
        *flag = blank(GeoAddress::DirWidth);
    for (QString *area : {&address.emsSub3, &address.emsSub2, &address.emsSub1, &address.fireSub3, &address.fireSub2,
                          &address.fireSub1})
        *area = blank(GeoAddress::AreaWidth);
    // The editors' three sub-areas fill the law sub-areas; the EMS and fire sub-areas stay blank.
    address.lawSub3 = padded(editors.geoSub3, GeoAddress::AreaWidth);
    address.lawSub2 = padded(editors.geoSub2, GeoAddress::AreaWidth);
    address.lawSub1 = padded(editors.geoSub1, GeoAddress::AreaWidth);
    address.primaryArea = padded(editors.geoArea, GeoAddress::AreaWidth);
    address.placeName = blank(GeoAddress::PlaceNameWidth);
    // The zip and the apartment take the SUBJECTS width of 10 from the table, not a GeoAddress
    // width.
    address.zip = padded(editors.zip, SubjectColumnWidth(QStringLiteral("ZIP")));
    address.state = padded(editors.state, GeoAddress::StateWidth);
    address.city = padded(editors.city, GeoAddress::CityWidth);
    address.apartment = padded(editors.appt, SubjectColumnWidth(QStringLiteral("APPT")));
    address.crossStreets = blank(GeoAddress::CrossStreetsWidth);
    return address;
}

QList<ColumnValue> ValidatedAddressColumns(const GeoAddress &address)
{
    // The phone is empty because the record has none. The primary area maps back to GEOAREA, and
    // law sub-areas 1 to 3 map to GEOSUB1 to GEOSUB3.
    const SubjectAddress validated{address.houseNumber, address.direction, address.street,  address.apartment,
                                   address.city,        address.state,     address.zip,     address.primaryArea,
                                   address.lawSub1,     address.lawSub2,   address.lawSub3, QString()};
    // Each value is cut to its column without trimming, so the record's padding is kept up to each
    // column's width.
    QList<ColumnValue> columns = AddressColumns(fitted(validated, false));
    columns.removeLast(); // the phone is not the validation's
    return columns;
}

} // namespace SubjectBuilders
