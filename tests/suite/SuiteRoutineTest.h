#pragma once

#include "support/DatabaseTest.h"

#include <QHash>
#include <QSqlDatabase>
#include <QVariantMap>

// A suite with the server routines' tables and routines installed, and one way to call a
// routine on either engine: a C++ procedure on SQLite, the schema's function on PostgreSQL.
class SuiteRoutineTest : public DatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One connection per suite database (lower case), with the SQLite functions registered.
    QSqlDatabase db(const QString &suiteDatabase);
    // A new connection of its own (threads); the caller removes it by name.
    QSqlDatabase openConnection(const QString &suiteDatabase, const QString &connectionName);

    // Calls a procedure of a suite database with named parameters; in/out values come back in
    // parameters. Returns RETURN_VALUE.
    int call(const QString &suiteDatabase, const QString &procedure, QVariantMap &parameters);
    static int call(QSqlDatabase db, bool postgres, const QString &suiteDatabase, const QString &procedure,
                    QVariantMap &parameters);

    // A routine name as a statement writes it: schema-qualified on PostgreSQL.
    QString fn(const QString &suiteDatabase, const QString &name) const;

    // The first value of a query with positional parameters; fails the test on an error.
    QVariant scalar(const QString &suiteDatabase, const QString &sql, const QVariantList &values = {});
    void exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values = {});

    static const QStringList &suiteDatabases();

private:
    void installSchema();
    QHash<QString, QSqlDatabase> m_connections;
};
