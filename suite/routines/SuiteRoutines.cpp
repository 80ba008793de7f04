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

// The call's parameters by name, the return value aside.
QVariantMap inputs(StoredRoutineCall &call)
{
    QVariantMap values;
    for (const Parameter &parameter : std::as_const(call.parameters())) {
        if (parameter.direction() != ParameterDirection::Result)
            values.insert(bareName(parameter.name()), parameter.sqlValue());
    }
    return values;
}

// A suite procedure as a routine of the stored-procedure layer: parameters by name in, the
// in/out and out values and the return value back.
StoredRoutine storedRoutine(SuiteProcedures::Procedure procedure)
{
    return [procedure](StoredRoutineCall &call) {
        QVariantMap values = inputs(call);
        const int result = procedure(call.connection().database(), values);
        for (Parameter &parameter : call.parameters()) {
            if (parameter.direction() != ParameterDirection::InputOutput
                && parameter.direction() != ParameterDirection::Output)
                continue;
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                if (parameter.hasName(it.key())
                    || bareName(parameter.name()).compare(it.key(), Qt::CaseInsensitive) == 0)
                    parameter.setValue(it.value());
            }
        }
        call.setReturnValue(result);
    };
}

// A suite procedure that returns rows: its query runs on the caller's connection.
StoredRoutine rowsRoutine(SuiteProcedures::RowsProcedure procedure)
{
    return [procedure](StoredRoutineCall &call) {
        const SuiteProcedures::RowsQuery rows = procedure(inputs(call));
        call.setResult(rows.sql, rows.values);
        call.setReturnValue(0);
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
        for (const QString &name : SuiteProcedures::rowsProcedureNames())
            StoredRoutines::add(name, rowsRoutine(SuiteProcedures::findRowsProcedure(name)));
    });
}
