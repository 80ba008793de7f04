#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct GeoAddress;

// The texts a subject row of SUBJECTS takes from the master indexes, from its own address
// editors and from the address validation, as pure functions over plain values. Two rule sets:
// the document's subjects to serve (trimmed parts, the title in the name) and a levy's debtors
// (parts as stored, no title in the name, a labelled profile ending in the SSN). Every text
// built for a column is cut to that column's width, as the column's field cuts what it is given.
namespace SubjectBuilders {

// A person's name, or one of the person's aliases, in the name index.
struct IndexName
{
    QString lastName;
    QString firstName;
    QString middleName;
    QString title;
};

// The person row of the name index the profile is read from.
struct IndexPerson
{
    IndexName name;
    QString race;
    QString sex;
    QString ssn;
    QDate dateOfBirth; // invalid: none
    QString height;
    QString weight;
    QString hair;
    QString eyes;
};

// The address columns of a subject (named after the SUBJECTS columns), also used for an index
// address (HouseNu, Quad, Street, HouseSu, City, State, Zip, Zone, DistGrid, GeoSub2, GeoSub3
// and the phone) and for the texts of the form's address editors.
struct SubjectAddress
{
    QString streetNu;
    QString dir;
    QString street;
    QString appt;
    QString city;
    QString state;
    QString zip;
    QString geoArea;
    QString geoSub1;
    QString geoSub2;
    QString geoSub3;
    QString phone;
};

// A business of the business index (its phone is Phone1).
struct IndexBusiness
{
    QString business;
    SubjectAddress address;
};

// A SUBJECTS column and the value to write into it.
using ColumnValue = std::pair<QString, QString>;

// The width in characters of a text column of SUBJECTS (name looked up without regard to case);
// 0 for a memo, a column of another type or an unknown name.
int SubjectColumnWidth(const QString &column);
// The text cut to the column's width (unchanged where the column has none).
QString FitSubjectColumn(const QString &column, const QString &text);

// Document rules.
// "DOE JR, JOHN Q": last name, the title when there is one, ", ", first and middle name, each
// part trimmed.
QString DocumentSubjectName(const IndexName &name);
// The newest alias built like the name; empty without an alias or when it is just ",".
QString DocumentSubjectAlias(const std::optional<IndexName> &alias);
// "Race: W, Sex: M, SSN: …, DOB: …, 5'10\", 180 lbs. , Hair: BRO, Eyes: BLU": the parts present
// in this order, each value trimmed; without a race the text starts with ", ". The date of birth
// is written in dateFormat (display-mask letters, the program's short date format).
QString DocumentSubjectProfile(const IndexPerson &person, const QString &dateFormat);
// The index address trimmed (the four areas as stored), each value cut to its column.
SubjectAddress DocumentSubjectAddress(const SubjectAddress &indexAddress);

// Debtor rules.
// "DOE, JOHN Q": last name, ", ", first and middle name as stored, no title.
QString DebtorName(const IndexName &name);
// The newest alias: last name, the title when there is one, ", ", first and middle name as
// stored; empty without an alias.
QString DebtorAlias(const std::optional<IndexName> &alias);
// "Race: W, Sex: M, DOB: …, Height: …, Weight: …, Hair: …, Eyes: …, SSN: …": the parts present.
QString DebtorProfile(const IndexPerson &person, const QString &dateFormat);
// The index address as stored, each value cut to its column.
SubjectAddress DebtorAddress(const SubjectAddress &indexAddress);

// Both: a business's name and address as stored, cut to their columns.
QString BusinessSubjectName(const IndexBusiness &business);
SubjectAddress BusinessSubjectAddress(const IndexBusiness &business);

// The twelve address columns of a subject with their values, in the order of the columns.
QList<ColumnValue> AddressColumns(const SubjectAddress &address);

// The value a subject's address field takes when the user leaves its editor, for the columns
// STREETNU (right-justified in 6), DIR (upper case, right-justified in 2) and the four areas
// (right-justified in 4; an empty area stays empty); any other column gets the text cut to its
// width.
QString NormalizedDocumentAddress(const QString &column, const QString &text);
// The debtor form's rule: STREETNU, DIR, APPT and the four areas trimmed and right-justified to
// their widths (an empty area stays empty); any other column the text cut to its width.
QString NormalizedDebtorAddress(const QString &column, const QString &text);

// "100 N MAIN ST 4, TAMPA, FL": the subject's address as one line, each part trimmed and an
// empty one left out with its separator, cut to SVCLOCATION.
QString ServiceLocationFromAddress(const SubjectAddress &address);
// "200 OAK AVE, OCALA, FL": the alternate address as one line, cut to SVCLOCATION.
QString ServiceLocationFromAlternate(const QString &altStreet, const QString &altCity, const QString &altState);
// The service location as stored on leaving its editor: without its first character when that
// is a blank.
QString ServiceLocationWithoutLeadingBlank(const QString &text);

// The address record the validation reads, from the texts of the address editors: the house
// number through FormatHouseNumber, the others padded and cut to their widths (the apartment
// and the zip at their column width of 10), the record's other values blank.
GeoAddress GeoAddressFromEditors(const SubjectAddress &editors);
// What a successful validation writes: STREETNU, DIR, STREET, APPT, CITY, STATE, ZIP and the
// four areas (primary area, law sub-areas 1 to 3) from the record, each cut to its column.
QList<ColumnValue> ValidatedAddressColumns(const GeoAddress &address);

} // namespace SubjectBuilders
