/*
 * Reads a person or business from the master name index's datasets into the subject builders'
 * values, after checking the number an index link answered. Each read reopens the module's tables
 * on the number and reads the first row of each. A scope guard closes the tables again even when a
 * throw leaves early. NameIndexModule picks the module the reads run against.
 */
#include "courtprocess/records/IndexRecords.h"

#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMNI.h"
#include "platform/system/Exceptions.h"

#include <QScopeGuard>

namespace {

QString text(const Dataset &row, const char *column)
{
    return row.fieldByName(QLatin1String(column)).asString();
}

// A column the index's table may lack reads as empty.
QString optionalText(const Dataset &row, const char *column)
{
    const Field *field = row.findField(QLatin1String(column));
    return field ? field->asString() : QString();
}

SubjectBuilders::IndexName indexName(const Dataset &row)
{
    return {text(row, "LNAME"), text(row, "FNAME"), text(row, "MNAME"), optionalText(row, "TITLE")};
}

// Person address rows and business rows share these column names except for the phone column,
// hence the parameter; the geography columns may be absent.
SubjectBuilders::SubjectAddress indexAddress(const Dataset &row, const char *phoneColumn)
{
    return {text(row, "HOUSENU"),
            text(row, "QUAD"),
            text(row, "STREET"),
            text(row, "HOUSESU"),
            text(row, "CITY"),
            text(row, "STATE"),
            text(row, "ZIP"),
            optionalText(row, "ZONE"),
            optionalText(row, "DISTGRID"),
            optionalText(row, "GEOSUB2"),
            optionalText(row, "GEOSUB3"),
            optionalText(row, phoneColumn)};
}

// Every dataset is connected first, then the one parameter is set and the queries reopened
// together, so all the tables read the same number.
void reopenOn(const QList<Dataset *> &dataSets, const QString &parameter, const QString &number)
{
    for (Dataset *dataSet : dataSets)
        ConnectDataSet(*dataSet);
    SetParamsAndReopenQueries(dataSets, parameter, number);
}

void closeAll(const QList<Dataset *> &dataSets)
{
    for (Dataset *dataSet : dataSets)
        dataSet->close();
}

} // namespace

// The width comes from the subject's MNINO column and surrounding spaces don't count; with a width
// of 10, an 11-character answer raises instead of being cut.
QString SubjectIndexNumber(const QString &answer)
{
    const QString number = answer.trimmed();
    const int width = SubjectBuilders::SubjectColumnWidth(QStringLiteral("MNINO"));
    if (number.size() > width)
        throw EDBEditError(
            QStringLiteral("Index number %1 is longer than the %2 characters a subject keeps.").arg(number).arg(width));
    return number;
}

IndexPersonRecord ReadIndexPerson(TdtmMNI &mni, const QString &number)
{
    const QList<Dataset *> tables{mni.tblMNI, mni.tblMNI_AKA, mni.tblMNI_ADD};
    // The guard is made before the reopen, so a throw from reopenOn or from the not-found check
    // still closes all three tables.
    const auto closed = qScopeGuard([&tables] { closeAll(tables); });
    reopenOn(tables, QStringLiteral("MniNo"), number);
    // Only the person row decides whether the person exists; having no alias or address rows is no
    // error.
    if (mni.tblMNI->isEmpty())
        throw EDBEditError(QStringLiteral("Person %1 is not in the master name index.").arg(number));

    IndexPersonRecord record;
    const Dataset &person = *mni.tblMNI;
    record.person.name = indexName(person);
    record.person.race = text(person, "RACE");
    record.person.sex = text(person, "SEX");
    record.person.ssn = text(person, "SSN");
    const Field &dob = person.fieldByName(QStringLiteral("DOB"));
    // A null DOB gives an invalid QDate instead of being converted.
    record.person.dateOfBirth = dob.isNull() ? QDate() : dob.asDateTime().date();
    record.person.height = optionalText(person, "HEIGHT");
    record.person.weight = optionalText(person, "WEIGHT");
    record.person.hair = optionalText(person, "HAIR");
    record.person.eyes = optionalText(person, "EYES");
    // first() puts the cursor on the first row before reading. An empty alias table leaves the
    // optional empty, and an empty address table leaves a default address.
    mni.tblMNI_AKA->first();
    if (!mni.tblMNI_AKA->isEmpty())
        record.alias = indexName(*mni.tblMNI_AKA);
    mni.tblMNI_ADD->first();
    if (!mni.tblMNI_ADD->isEmpty())
        record.address = indexAddress(*mni.tblMNI_ADD, "PHONE");
    return record;
}

SubjectBuilders::IndexBusiness ReadIndexBusiness(TdtmMNI &mni, const QString &number)
{
    const QList<Dataset *> tables{mni.tblMBI};
    const auto closed = qScopeGuard([&tables] { closeAll(tables); });
    // The business table is closed on every exit, as the person tables are.
    reopenOn(tables, QStringLiteral("MbiNo"), number);
    if (mni.tblMBI->isEmpty())
        throw EDBEditError(QStringLiteral("Business %1 is not in the master business index.").arg(number));
    // The business name and address come from the same row.
    return {text(*mni.tblMBI, "BUSINESS"), indexAddress(*mni.tblMBI, "PHONE1")};
}

// A module the form was given wins over the program-wide dtmMNI; it raises only when both are
// null.
TdtmMNI &NameIndexModule(TdtmMNI *given)
{
    TdtmMNI *module = given ? given : dtmMNI;
    if (!module)
        throw Exception(QStringLiteral("The master name index is not available."));
    return *module;
}
