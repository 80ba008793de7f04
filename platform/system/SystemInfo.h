#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Facts about the running system and program.

// The operating-system account running the program; empty when the system cannot tell.
QString OsUserName();

// The computer's short host name (up to the first dot); "unknown" when the system cannot tell.
QString GetLocalComputerName();
// The same from a host-name call's result and buffer (testable without a failing system).
QString localComputerNameFrom(int callResult, const QByteArray &buffer);

// The full path of the loaded module (program or shared object) that holds an address; empty
// when the system cannot tell.
QString GetModuleFilePath(const void *addressInModule);
// The full path of the running program.
QString GetProgramFilePath();

// The files mapped as code into the process, the program first, in load order.
QStringList loadedModulePaths();
// The same from the text of /proc/<pid>/maps.
QStringList loadedModulePathsFromMaps(const QString &mapsText);
