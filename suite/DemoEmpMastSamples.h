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

// Demo employees in EMPMAST (personnel numbers "1001" on): deputies of civil process, clerks
// of court services, a hidden (retired) deputy, an apparatus and two patrol deputies.
void fillDemoEmployees(DemoSuite &suite);
