#include "suite/routines/SuiteRoutines.h"

#include "platform/sql/SqlConnection.h"
#include "suite/routines/SuiteFunctions.h"

#include <mutex>

void installSuiteRoutines()
{
    static std::once_flag installed;
    std::call_once(installed, [] { SqlConnection::addSqliteInitializer(SuiteFunctions::registerOn); });
}
