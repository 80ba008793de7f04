/*
 * Turns the per-section access codes that a user holds for the module into a TamorMainRights value
 * and answers questions about it: which categories have full access, whether the user has any
 * rights or only view rights, the SQL that hides denied categories, and how many categories stay
 * visible. read fills the fields once through member pointers; the other methods only compare
 * those fields with the three codes below. TamorMainFilters builds WHERE suffixes, TamorMainStart
 * maps each startup step to an outcome, and OfficerListQuery builds and opens the employee list.
 */
#include "courtprocess/data/TamorMainRights.h"

#include "platform/dataset/Dataset.h"

#include <array>

namespace {

const QString FullAccess = QStringLiteral("FA");
const QString LimitedAccess = QStringLiteral("LA");
const QString NoAccess = QStringLiteral("XX");

// A category code paired with the field that holds its access, read through this->*access so one
// loop serves all five categories.
struct DocumentCategory
{
    const char *code;
    QString TamorMainRights::*access;
};

// The order the access filter is built in.
const std::array<DocumentCategory, 5> filterOrder{{
    {"ENF", &TamorMainRights::xsEnfAccess},
    {"NON", &TamorMainRights::xsNonAccess},
    {"CRI", &TamorMainRights::xsCrimAccess},
    {"DVI", &TamorMainRights::xsDviAccess},
    {"CLD", &TamorMainRights::xsChildAccess},
}};

// The order of the data module's available-category list.
const std::array<DocumentCategory, 5> categoryOrder{{
    {"CLD", &TamorMainRights::xsChildAccess},
    {"CRI", &TamorMainRights::xsCrimAccess},
    {"DVI", &TamorMainRights::xsDviAccess},
    {"ENF", &TamorMainRights::xsEnfAccess},
    {"NON", &TamorMainRights::xsNonAccess},
}};

} // namespace

const QString TamorMainRights::Suite = QStringLiteral("DAV_TAMOR");
const QString TamorMainRights::Module = QStringLiteral("TAMOR");

TamorMainRights TamorMainRights::read(const AccessLevelSource &source)
{
    TamorMainRights rights;
    // Each section name is looked up under Suite and Module and stored in its field; the section
    // TAMORCOM fills xsChildAccess, whose category code is CLD.
    const std::array<std::pair<const char *, QString TamorMainRights::*>, 8> keys{{
        {"TAMORENF", &TamorMainRights::xsEnfAccess},
        {"TAMORNON", &TamorMainRights::xsNonAccess},
        {"TAMORCRI", &TamorMainRights::xsCrimAccess},
        {"TAMORDVI", &TamorMainRights::xsDviAccess},
        {"TAMORCOM", &TamorMainRights::xsChildAccess},
        {"TAMOREXE", &TamorMainRights::xsExecAccess},
        {"TAMOROTH", &TamorMainRights::xsAdmAccess},
        {"TAMORASSIGN", &TamorMainRights::xsAssignAccess},
    }};
    for (const auto &[section, field] : keys)
        rights.*field = source.accessLevel(Suite, Module, QLatin1String(section));
    return rights;
}

// EXEC is matched against the execution field before the five categories are searched; any other
// code returns false.
bool TamorMainRights::HasFullAccess(const QString &category) const
{
    if (category == QLatin1String("EXEC"))
        return xsExecAccess == FullAccess;
    for (const DocumentCategory &entry : categoryOrder) {
        if (category == QLatin1String(entry.code))
            return this->*entry.access == FullAccess;
    }
    return false;
}

QStringList TamorMainRights::availableCategories() const
{
    QStringList categories;
    for (const DocumentCategory &category : categoryOrder) {
        if (this->*category.access == FullAccess)
            categories.append(QLatin1String(category.code));
    }
    return categories;
}

// Checks seven fields and leaves xsAssignAccess out, so a user whose only right is assignment
// still counts as having none.
bool TamorMainRights::hasNoRights() const
{
    for (const QString *code :
         {&xsEnfAccess, &xsNonAccess, &xsCrimAccess, &xsDviAccess, &xsChildAccess, &xsExecAccess, &xsAdmAccess}) {
        if (*code != NoAccess)
            return false;
    }
    return true;
}

// True only when all six document and execution fields hold LimitedAccess; xsAdmAccess and
// xsAssignAccess are not consulted.
bool TamorMainRights::recordsViewOnly() const
{
    for (const QString *code :
         {&xsEnfAccess, &xsNonAccess, &xsCrimAccess, &xsDviAccess, &xsChildAccess, &xsExecAccess}) {
        if (*code != LimitedAccess)
            return false;
    }
    return true;
}

// Adds one exclusion per category set to NoAccess, in filterOrder: with CRI and DVI denied, the
// result is Category <> 'CRI' AND Category <> 'DVI'; with none denied, it is empty.
QString TamorMainRights::accessFilter() const
{
    QStringList exclusions;
    for (const DocumentCategory &category : filterOrder) {
        if (this->*category.access == NoAccess)
            exclusions.append(QStringLiteral("Category <> '%1'").arg(QLatin1String(category.code)));
    }
    return exclusions.join(QStringLiteral(" AND "));
}

// Counts the five document categories not set to NoAccess, so the result runs from 0 to 5;
// execution access is not counted.
int TamorMainRights::accessNo() const
{
    int visible = 0;
    for (const DocumentCategory &category : filterOrder) {
        if (this->*category.access != NoAccess)
            ++visible;
    }
    return visible;
}

// Returns true on the first category whose code is anything other than LimitedAccess, NoAccess
// included; only all five at LimitedAccess gives false.
bool TamorMainRights::documentsEditable() const
{
    for (const DocumentCategory &category : filterOrder) {
        if (this->*category.access != LimitedAccess)
            return true;
    }
    return false;
}

QStringList TamorMainRights::disabledReports() const
{
    if (xsExecAccess != NoAccess)
        return {};
    return {
        QStringLiteral("Executions by Clerk"),
        QStringLiteral("Executions by Date Received"),
        QStringLiteral("Executions by Service Date"),
        QStringLiteral("Executions by Status"),
        QStringLiteral("Execution Financial"),
        QStringLiteral("Executions Past Due"),
        QStringLiteral("Levies by Clerk"),
        QStringLiteral("Levies by Date Received"),
        QStringLiteral("Levies by Status"),
    };
}

namespace TamorMainFilters {

const QString ServedFilter = QStringLiteral("R.Status <> 'SERVED'");
const QString SatFilter = QStringLiteral("D.Status <> 'SATISFIED'");

// Every result starts with " AND " so it can follow an existing WHERE clause, and " AND 1=1" keeps
// that shape when nothing filters. With the access filter Category <> 'CRI' and the status filter
// on, the result is " AND Category <> 'CRI' AND R.Status <> 'SERVED'".
QString documentsFilters(const QString &accessFilter, bool statusFilterOn)
{
    const QString and_ = QStringLiteral(" AND ");
    if (statusFilterOn)
        return accessFilter.isEmpty() ? and_ + ServedFilter : and_ + accessFilter + and_ + ServedFilter;
    return accessFilter.isEmpty() ? QStringLiteral(" AND 1=1") : and_ + accessFilter;
}

QString executionsFilters(bool statusFilterOn)
{
    return statusFilterOn ? QStringLiteral(" AND ") + SatFilter : QStringLiteral(" AND 1=1");
}

QString filterOption(bool statusFilterOn)
{
    return statusFilterOn ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString caption(const QString &sortOption, const QString &filterOption)
{
    return QStringLiteral("TAMORIX [Sort: %1]  [Filter: %2]").arg(sortOption, filterOption);
}

} // namespace TamorMainFilters

namespace TamorMainStart {

const QString NotLinkedMessage = QStringLiteral(
    "Your loginname is not linked to an employee record.  The link must be made to access this program.");
const QString NoRightsMessage =
    QStringLiteral("Insufficient Rights to Access this Module... Contact your System Administrator.");

Outcome afterLogin(const QString &user)
{
    return user.isEmpty() ? Outcome::QuitSilently : Outcome::Continue;
}

// Trims first, so a value of only spaces, or NO LINK with surrounding spaces, also ends the start
// as not linked.
Outcome afterPerNo(const QString &perNo)
{
    const QString trimmed = perNo.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("NO LINK") ? Outcome::QuitNotLinked : Outcome::Continue;
}

Outcome afterRights(const TamorMainRights &rights)
{
    return rights.hasNoRights() ? Outcome::QuitNoRights : Outcome::Continue;
}

} // namespace TamorMainStart

// Always excludes hidden and apparatus rows; with useAllUnits set, no unit test is added and
// unitValues stays empty.
OfficerListQuery OfficerListQuery::build(bool useAllUnits, const QStringList &unitNames)
{
    OfficerListQuery query;
    QString condition = QStringLiteral(" WHERE HIDE = 0 AND ISAPPARATUS = 0");
    if (!useAllUnits) {
        // Without unit rows the list compares Unit with the empty text and holds nobody.
        const QStringList units = unitNames.isEmpty() ? QStringList{QString()} : unitNames;
        QStringList comparisons;
        for (const QString &unit : units) {
            // Numbers the placeholders from 1 in step with unitValues, so units A and B give Unit
            // = :Unit1 OR Unit = :Unit2, and open binds Unit1 to A and Unit2 to B.
            comparisons.append(QStringLiteral("Unit = :Unit%1").arg(comparisons.size() + 1));
            query.unitValues.append(unit);
        }
        condition += QStringLiteral(" AND (") + comparisons.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    query.sql = QStringLiteral("SELECT Name, HIDE, PerNo, Unit, ISAPPARATUS FROM EmpMast") + condition
                + QStringLiteral(" ORDER BY NAME");
    return query;
}

// Closes before swapping the SQL, then binds Unit1 through UnitN from unitValues with the same
// 1-based numbering that build used.
void OfficerListQuery::open(Dataset &list) const
{
    list.close();
    list.setSql(sql);
    for (int i = 0; i < unitValues.size(); ++i)
        list.parameter(QStringLiteral("Unit%1").arg(i + 1)).setValue(unitValues[i]);
    list.open();
}
