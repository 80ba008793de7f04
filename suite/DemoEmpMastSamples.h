#pragma once

#include <QString>

class DemoSuite;

// The units of the demo agency whose employees serve court papers (the court-process module's
// TamorLookup code "U" lists them), and one unit outside them.
namespace DemoUnits {
inline const QString CivilProcess = QStringLiteral("CIVIL PROCESS");
inline const QString CourtServices = QStringLiteral("COURT SERVICES");
inline const QString Patrol = QStringLiteral("PATROL");
} // namespace DemoUnits

// Demo employees of the demo agency (HCSO) in EMPMAST, personnel numbers "1001" on: clerks of
// court services (1001 is the demo login CLERK), deputies of civil process (1002 is the demo
// login DEPUTY), a hidden (retired) deputy, an apparatus and two patrol deputies. An employee
// master that already holds rows is kept as it is.
void fillDemoEmployees(DemoSuite &suite);
