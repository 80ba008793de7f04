#pragma once

#include <QString>
#include <QStringList>

class SqlConnection;
class SqlDialect;

// The suite databases' schema scripts (compiled in) and the bootstrap that applies them.
//
// Each suite database has one script per engine, suite/schema/<engine>/<name>.sql, run whole
// on a connection to that database. The bootstrap records the script's version and hash in
// the database's table schemaversion and runs the script only when it changed, so it is cheap
// to call on every start and an existing suite is reused.
class SuiteSchema
{
public:
    // Version of the scripts' layout; raised when a change needs more than "create what is missing".
    static constexpr int Version = 1;

    // The suite databases, lower case.
    static QStringList databases();
    // The script for one suite database on the dialect's engine ("" when none exists).
    static QString script(const QString &suiteDatabase, const SqlDialect &dialect);

    // Creates what is missing in the connection's own suite database (and, on PostgreSQL, the
    // extensions citext, pgcrypto and fuzzystrmatch in public); an upgraded database then gets
    // the planner's statistics of its rows. Returns whether the script ran.
    // Throws EDatabaseError.
    static bool bootstrap(SqlConnection &connection);
    // Bootstraps every suite database reached by the connection string with its Initial Catalog
    // replaced by each database's name.
    static void bootstrapAll(const QString &connectionString);

    // The connection string with its Initial Catalog set to the suite database (items kept in order).
    static QString withInitialCatalog(const QString &connectionString, const QString &suiteDatabase);
};
