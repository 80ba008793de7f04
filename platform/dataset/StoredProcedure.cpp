/*
 * Runs a named server routine for a dataset in one of two ways, chosen by the connection's
 * dialect. When the dialect reports stored procedures, it selects from a function of that name,
 * passing the input and input/output parameters as positional "?" values, and execute() then reads
 * output parameters from the first returned row. Otherwise it looks the name up in a process-wide,
 * mutex-guarded registry of C++ routines and hands the routine a StoredRoutineCall that shares the
 * dataset's own parameter list. execute() and runSelect() both go through call().
 */
#include "platform/dataset/StoredProcedure.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QHash>
#include <QMutex>
#include <QSqlRecord>

namespace {

// Trims, then cuts at the first ";": " spkv_X;1 " gives "spkv_X". The registry lower-cases this
// key, while setProcedureName keeps the letter case.
QString routineKey(const QString &name)
{
    QString key = name.trimmed();
    const qsizetype semicolon = key.indexOf(u';');
    if (semicolon >= 0)
        key = key.left(semicolon);
    return key;
}

// Strips only one leading "@", so "@@x" becomes "@x".
QString bareName(const QString &name)
{
    return name.startsWith(u'@') ? name.mid(1) : name;
}

// Linear search where the first match wins: "@Id" finds a parameter named "id", and a later
// duplicate is never reached. It throws instead of returning null, so callers always get a
// reference.
Parameter &findParameter(QList<Parameter> &parameters, const QString &name, const QString &routine)
{
    for (Parameter &parameter : parameters) {
        if (bareName(parameter.name()).compare(bareName(name), Qt::CaseInsensitive) == 0)
            return parameter;
    }
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found in '%2'").arg(name, routine));
}

struct Registry
{
    QMutex mutex;
    QHash<QString, StoredRoutine> routines;
};

// Every add, remove and find locks the same mutex around this one function-local instance.
Registry &registry()
{
    static Registry instance;
    return instance;
}

// Every direction other than Input counts, so input/output and result parameters are read back as
// well.
bool isOutput(const Parameter &parameter)
{
    return parameter.direction() != ParameterDirection::Input;
}

} // namespace

StoredRoutineCall::StoredRoutineCall(SqlConnection &connection, QList<Parameter> &parameters)
    : m_connection(connection)
    , m_parameters(parameters)
{
}

Parameter &StoredRoutineCall::parameter(const QString &name)
{
    return findParameter(m_parameters, name, QStringLiteral("routine"));
}

// hasResult() tests the SQL text, so an empty SQL string leaves the call without rows even after
// this.
void StoredRoutineCall::setResult(const QString &sql, const QVariantList &values)
{
    m_resultSql = sql;
    m_result = SqlStatement::Rendered{sql, values};
}

void StoredRoutines::add(const QString &name, StoredRoutine routine)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    // Replaces any routine already under the key; "SPKV_X;1" and "spkv_x" share one slot.
    r.routines.insert(routineKey(name).toLower(), std::move(routine));
}

void StoredRoutines::remove(const QString &name)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.routines.remove(routineKey(name).toLower());
}

StoredRoutine StoredRoutines::find(const QString &name)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    // An unknown name yields an empty std::function, which callRoutine tests.
    return r.routines.value(routineKey(name).toLower());
}

StoredProcedure::StoredProcedure(QObject *parent)
    : Dataset(parent)
{
    setReadOnly(true);
    setRefreshBeforeEdit(false);
}

void StoredProcedure::setProcedureName(const QString &name)
{
    // Closes first, so open rows never stay under a different routine's name.
    if (isActive())
        close();
    m_procedureName = routineKey(name);
}

Parameter &StoredProcedure::addParameter(const QString &name, DataType type, ParameterDirection direction, int size)
{
    Parameter parameter(bareName(name), type, direction);
    parameter.setSize(size);
    m_parameters.append(parameter);
    // The reference points into m_parameters and is valid only until that list next changes.
    return m_parameters.last();
}

Parameter &StoredProcedure::parameter(const QString &name)
{
    return findParameter(m_parameters, name, m_procedureName);
}

void StoredProcedure::execute()
{
    // Checked here; call() dereferences connection() without testing it.
    requireConnection();
    QSqlQuery query = call(false);
    readOutputs(query);
}

QSqlQuery StoredProcedure::runSelect()
{
    return call(true);
}

QSqlQuery StoredProcedure::call(bool wantRows)
{
    if (m_procedureName.isEmpty())
        throw EDatabaseError(QStringLiteral("Stored procedure '%1' has no procedure name.").arg(objectName()));
    return connection()->dialect().hasStoredProcedures() ? callFunction() : callRoutine(wantRows);
}

QSqlQuery StoredProcedure::callFunction()
{
    SqlStatement::Rendered statement;
    QStringList marks;
    for (const Parameter &parameter : std::as_const(m_parameters)) {
        // Output and result parameters get no placeholder: (In a, Out b, InOut c) gives "SELECT *
        // FROM name(?, ?)" with the values of a and c in that order.
        if (parameter.direction() == ParameterDirection::Input
            || parameter.direction() == ParameterDirection::InputOutput) {
            marks << QStringLiteral("?");
            statement.values << parameter.sqlValue();
        }
    }
    statement.sql = QStringLiteral("SELECT * FROM %1(%2)").arg(m_procedureName, marks.join(QStringLiteral(", ")));
    return run(*connection(), statement, false, secretParameters());
}

QSqlQuery StoredProcedure::callRoutine(bool wantRows)
{
    // find() returns a copy and releases the lock before the routine runs, so a routine may itself
    // use the registry.
    const StoredRoutine routine = StoredRoutines::find(m_procedureName);
    if (!routine)
        throw EDatabaseError(QStringLiteral("Could not find stored procedure '%1'.").arg(m_procedureName));
    // The call holds m_parameters by reference, so the routine's setValue calls land directly in
    // the dataset's parameters.
    StoredRoutineCall routineCall(*connection(), m_parameters);
    routine(routineCall);
    // If the routine never set a return value, each Result parameter receives an invalid QVariant.
    for (Parameter &parameter : m_parameters) {
        if (parameter.direction() == ParameterDirection::Result)
            parameter.setValue(routineCall.returnValue());
    }
    // With no rows, execute() gets an empty query, while open() fails.
    if (!routineCall.hasResult()) {
        if (wantRows)
            throw EDatabaseError(QStringLiteral("Stored procedure '%1' returns no rows.").arg(m_procedureName));
        return QSqlQuery();
    }
    return run(*connection(), routineCall.result(), true);
}

void StoredProcedure::readOutputs(QSqlQuery &query)
{
    // Only the function path is read here, because the C++ routine already set its values. Only
    // the first row is used, and next() moves onto it.
    if (!connection()->dialect().hasStoredProcedures() || !query.isActive() || !query.next())
        return;
    const QSqlRecord record = query.record();
    bool anyNamed = false;
    for (Parameter &parameter : m_parameters) {
        if (!isOutput(parameter))
            continue;
        // An output parameter with no column of its name keeps its previous value.
        const int column = record.indexOf(parameter.name().toLower());
        if (column >= 0) {
            parameter.setValue(query.value(column));
            anyNamed = true;
        }
    }
    // A function returning a single value: that value is the return value.
    if (!anyNamed && record.count() == 1) {
        // For example, one column returned and no output parameter matched by name: every Result
        // parameter takes column 0.
        for (Parameter &parameter : m_parameters) {
            if (parameter.direction() == ParameterDirection::Result)
                parameter.setValue(query.value(0));
        }
    }
}
