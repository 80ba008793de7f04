#pragma once

#include "support/DatabaseTest.h"

#include <QHash>
#include <QSqlDatabase>
#include <QVariantMap>
#include <memory>

class SqlConnection;

// A suite whose databases the schema bootstrap has created, with the server routines
// installed, and one way to call a procedure on either engine: the C++ routine on SQLite, the
// schema's function on PostgreSQL.
class SuiteRoutineTest : public DatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One program connection per suite database (any letter case): the application role on
    // PostgreSQL, as the data modules connect.
    SqlConnection &connection(const QString &suiteDatabase);
    QSqlDatabase db(const QString &suiteDatabase);
    // A new program connection of its own (for another thread).
    std::unique_ptr<SqlConnection> openConnection(const QString &suiteDatabase) const;
    // One connection per suite database as the suite's owner, for arranging and checking.
    SqlConnection &ownerConnection(const QString &suiteDatabase);

    // Calls a procedure of the connection's suite database with named parameters; in/out values
    // come back in parameters. Returns RETURN_VALUE.
    int call(const QString &suiteDatabase, const QString &procedure, QVariantMap &parameters);
    static int call(SqlConnection &connection, const QString &procedure, QVariantMap &parameters);

    // The first value of a query with positional parameters, as the owner; fails the test on an error.
    QVariant scalar(const QString &suiteDatabase, const QString &sql, const QVariantList &values = {});
    void exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values = {});

private:
    QHash<QString, std::shared_ptr<SqlConnection>> m_connections;
    QHash<QString, std::shared_ptr<SqlConnection>> m_ownerConnections;
};
