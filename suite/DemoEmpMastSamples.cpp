/*
 * Writes a fixed list of twelve demo employees into the EMPMAST employee master, one row each,
 * through a row writer under one transaction. The row keys are drawn from a DemoRandom with a
 * fixed seed. Display name, call number and badge are derived from each entry. Nothing is written
 * when the table already counts any row.
 */
#include "suite/DemoEmpMastSamples.h"

#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "suite/DemoSampleWriter.h"
#include "suite/DemoSuite.h"

namespace {

// unit refers to one of the DemoUnits strings, which outlive this table. hide and isApparatus are
// written as 0 or 1.
struct DemoEmployee
{
    const char *perNo;
    const char *lastName;
    const char *firstName;
    const char *middleName;
    const char *title;
    const QString &unit;
    int hide;
    int isApparatus;
};

} // namespace

void fillDemoEmployees(DemoSuite &suite)
{
    using namespace DemoUnits;
    const DemoEmployee employees[] = {
        {"1001", "LINDQVIST", "ANNA", "M", "CLK", CourtServices, 0, 0},
        {"1002", "OKAFOR", "GRACE", "A", "DEP", CivilProcess, 0, 0},
        {"1003", "MARTINEZ", "LUIS", "R", "DEP", CivilProcess, 0, 0},
        {"1004", "BRANDT", "KAREN", "L", "DEP", CivilProcess, 0, 0},
        {"1005", "NGUYEN", "DAVID", "T", "DEP", CivilProcess, 0, 0},
        {"1006", "HALVORSEN", "ERIK", "J", "SGT", CivilProcess, 0, 0},
        {"1007", "WASHINGTON", "TAMARA", "D", "CLK", CourtServices, 0, 0},
        {"1008", "FOSTER", "MICHAEL", "P", "CLK", CourtServices, 0, 0},
        {"1009", "PETERSEN", "ROLF", "K", "DEP", CivilProcess, 1, 0},
        {"1010", "CIVIL PROCESS VAN", "2", "", "", CivilProcess, 0, 1},
        {"1011", "GARCIA", "ELENA", "S", "DEP", Patrol, 0, 0},
        {"1012", "REYES", "JAMES", "W", "DEP", Patrol, 0, 0},
    };

    auto empmast = suite.open(QStringLiteral("EMPMAST"));
    // An employee master filled otherwise is kept as it is.
    if (demoScalar(*empmast, QStringLiteral("SELECT count(*) FROM empmast")).toInt() > 0)
        return;
    DemoRandom random(1001);
    SqlTransaction transaction(*empmast);
    DemoRowWriter writer(*empmast, QStringLiteral("empmast"),
                         {QStringLiteral("uniquekey"), QStringLiteral("perno"), QStringLiteral("name"),
                          QStringLiteral("lname"), QStringLiteral("fname"), QStringLiteral("mname"),
                          QStringLiteral("title"), QStringLiteral("callno"), QStringLiteral("unit"),
                          QStringLiteral("agency"), QStringLiteral("primaryagency"), QStringLiteral("empid"),
                          QStringLiteral("badge_number"), QStringLiteral("hide"), QStringLiteral("isapparatus")});
    for (const DemoEmployee &employee : employees) {
        const QString lastName = QString::fromLatin1(employee.lastName);
        const QString firstName = QString::fromLatin1(employee.firstName);
        const QString middleName = QString::fromLatin1(employee.middleName);
        // An apparatus keeps "last first", giving CIVIL PROCESS VAN 2. A person gets "LAST, FIRST
        // M"; trimmed drops the trailing space left by an empty middle name.
        const QString name =
            employee.isApparatus
                ? lastName + QLatin1Char(' ') + firstName
                : (lastName + QStringLiteral(", ") + firstName + QLatin1Char(' ') + middleName).trimmed();
        const QString perNo = QString::fromLatin1(employee.perNo);
        // The call number is the last three digits of the personnel number, so 1007 gives 007.
        // empid repeats the number. The badge is B plus the number, or a null string for an
        // apparatus.
        writer.add({random.key(), perNo, name, lastName, firstName, middleName, QString::fromLatin1(employee.title),
                    perNo.right(3), employee.unit, QStringLiteral("HCSO"), QStringLiteral("HCSO"), perNo,
                    employee.isApparatus ? QString() : QStringLiteral("B") + perNo, employee.hide,
                    employee.isApparatus});
    }
    writer.flush();
    transaction.commit();
}
