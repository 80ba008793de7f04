#pragma once

#include "platform/dataset/Dataset.h"

#include <functional>

class SqlConnection;

// What a C++ server routine sees when a stored procedure calls it on SQLite: the connection
// it runs on and the parameters by name; it sets the output parameters, the return value and,
// for routines that return rows, the query that yields them.
class StoredRoutineCall
{
public:
    StoredRoutineCall(SqlConnection &connection, QList<Parameter> &parameters);

    SqlConnection &connection() const { return m_connection; }
    // Case-blind; a leading "@" is ignored. Raises EDatabaseError for an unknown name.
    Parameter &parameter(const QString &name);
    QList<Parameter> &parameters() { return m_parameters; }
    void setReturnValue(const QVariant &value) { m_returnValue = value; }
    const QVariant &returnValue() const { return m_returnValue; }
    // The rows the routine returns, as a query run on the same connection.
    void setResult(const QString &sql, const QVariantList &values = {});
    bool hasResult() const { return !m_resultSql.isEmpty(); }
    const SqlStatement::Rendered &result() const { return m_result; }

private:
    SqlConnection &m_connection;
    QList<Parameter> &m_parameters;
    QVariant m_returnValue;
    QString m_resultSql;
    SqlStatement::Rendered m_result;
};

using StoredRoutine = std::function<void(StoredRoutineCall &call)>;

// The suite's server procedures as C++ routines for SQLite, by name (case-blind, ";1" suffix
// ignored). The server-objects layer registers them at start-up.
namespace StoredRoutines {
void add(const QString &name, StoredRoutine routine);
void remove(const QString &name);
// Empty when none is registered under the name.
StoredRoutine find(const QString &name);
} // namespace StoredRoutines

// A dataset that calls a server routine by name with input, input/output and output
// parameters and a return value ("RETURN_VALUE"). execute() runs it for its parameters;
// open() shows the rows it returns. PostgreSQL calls the function of that name
// ("SELECT * FROM name(inputs)"), its output columns giving the output parameters; SQLite
// runs the C++ routine registered under the name.
class StoredProcedure : public Dataset
{
    Q_OBJECT

public:
    explicit StoredProcedure(QObject *parent = nullptr);

    QString procedureName() const { return m_procedureName; }
    // "spkv_X;1" is stored as "spkv_X".
    void setProcedureName(const QString &name);

    Parameter &addParameter(const QString &name, DataType type,
                            ParameterDirection direction = ParameterDirection::Input, int size = 0);
    QList<Parameter> &parameters() { return m_parameters; }
    // Case-blind, leading "@" ignored; raises EDatabaseError for an unknown name.
    Parameter &parameter(const QString &name);

    // Runs the routine; output parameters and the return value are set afterwards.
    void execute();

protected:
    QSqlQuery runSelect() override;

private:
    QSqlQuery call(bool wantRows);
    QSqlQuery callFunction();
    QSqlQuery callRoutine(bool wantRows);
    void readOutputs(QSqlQuery &query);

    QString m_procedureName;
    QList<Parameter> m_parameters;
};
