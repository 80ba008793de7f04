#include "suite/routines/SuiteRoutines.h"

#include "platform/dataset/StoredProcedure.h"
#include "platform/sql/SqlConnection.h"
#include "suite/routines/SuiteFunctions.h"
#include "suite/routines/SuiteProcedures.h"

#include <mutex>

namespace {

QString bareName(const QString &name)
{
    return name.startsWith(QLatin1Char('@')) ? name.mid(1) : name;
}

// A suite procedure as a routine of the stored-procedure layer: parameters by name in, the
// in/out and out values and the return value back.
StoredRoutine storedRoutine(SuiteProcedures::Procedure procedure)
{
    return [procedure](StoredRoutineCall &call) {
        QVariantMap values;
        for (const Parameter &parameter : std::as_const(call.parameters())) {
            if (parameter.direction() != ParameterDirection::Result)
                values.insert(bareName(parameter.name()), parameter.sqlValue());
        }
        const int result = procedure(call.connection().database(), values);
        for (Parameter &parameter : call.parameters()) {
            if (parameter.direction() != ParameterDirection::InputOutput && parameter.direction() != ParameterDirection::Output)
                continue;
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                if (parameter.hasName(it.key()) || bareName(parameter.name()).compare(it.key(), Qt::CaseInsensitive) == 0)
                    parameter.setValue(it.value());
            }
        }
        call.setReturnValue(result);
    };
}

} // namespace

void installSuiteRoutines()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        SqlConnection::addSqliteInitializer(SuiteFunctions::registerOn);
        for (const QString &name : SuiteProcedures::names())
            StoredRoutines::add(name, storedRoutine(SuiteProcedures::find(name)));
    });
}
