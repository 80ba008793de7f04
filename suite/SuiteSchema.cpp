/*
 * Applies each suite database's compiled-in schema script and reruns it only when its text or
 * SuiteSchema::Version changes. bootstrap makes sure the schemaversion table exists and compares
 * the script's SHA-256 with the hash recorded for that database at the current Version; on a match
 * it returns false. Otherwise the dialect's SchemaUpgrade aligns existing data, then the script
 * runs and its record is written inside one transaction. bootstrapAll repeats this for every suite
 * database by rewriting the connection string's Initial Catalog.
 */
#include "suite/SuiteSchema.h"

#include "platform/dataset/DataType.h"
#include "platform/sql/ConnectionString.h"
#include "platform/sql/SchemaUpgrade.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/DateText.h"
#include "platform/system/Exceptions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this file-scope helper registers the
// compiled-in schema files that the :/schema paths read.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

// This statement runs on every bootstrap before any lookup, so the first query on a new database
// finds the table. applied holds 19-character date-time text.
const char *const kVersionTable = "CREATE TABLE IF NOT EXISTS schemaversion (\n"
                                  "    scriptname VARCHAR(50) NOT NULL PRIMARY KEY,\n"
                                  "    version INTEGER NOT NULL,\n"
                                  "    scripthash VARCHAR(64) NOT NULL,\n"
                                  "    applied VARCHAR(19) NOT NULL\n"
                                  ");\n";

// The hex digest is 64 lowercase characters, which fits scripthash VARCHAR(64).
QString scriptHash(const QString &script)
{
    return QString::fromLatin1(QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// An empty string comes back both when no row exists and when the row's version differs from
// Version. Either way it cannot equal a real 64-character hash, so the script runs.
QString recordedHash(SqlConnection &connection, const QString &scriptName)
{
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("SELECT scripthash, version FROM schemaversion WHERE scriptname = ?"));
    query.addBindValue(scriptName);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    if (!query.next() || query.value(1).toInt() != SuiteSchema::Version)
        return QString();
    return query.value(0).toString();
}

// Whether the database records any version of the script: an existing suite, not a new one.
bool hasRecordedVersion(SqlConnection &connection, const QString &scriptName)
{
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("SELECT 1 FROM schemaversion WHERE scriptname = ?"));
    query.addBindValue(scriptName);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    return query.next();
}

// Statements run before every script of the engine, kept beside its scripts (none when absent).
QString prelude(const SchemaUpgrade &upgrade)
{
    QFile file(QStringLiteral(":/schema/%1/prelude.sql").arg(upgrade.scriptFolder()));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Date text stored before date-times were declared: the canonical form, a date alone, ISO with
// "T", or the short date format as typed.
QDateTime readStoredDateText(const QString &text)
{
    const QDateTime value = DataValues::parseDateTime(text);
    return value.isValid() ? value : DateText::parseDateTime(text);
}

} // namespace

QStringList SuiteSchema::databases()
{
    return SqlConnection::suiteDatabases();
}

QString SuiteSchema::script(const QString &suiteDatabase, const SqlDialect &dialect)
{
    initSchemaResources();
    QFile file(
        QStringLiteral(":/schema/%1/%2.sql").arg(dialect.schemaUpgrade().scriptFolder(), suiteDatabase.toLower()));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool SuiteSchema::bootstrap(SqlConnection &connection)
{
    const QString name = connection.suiteDatabase();
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("The connection names no suite database to create."));
    const SchemaUpgrade &schemaUpgrade = connection.dialect().schemaUpgrade();
    const QString text = script(name, connection.dialect());
    if (text.isNull())
        throw EDatabaseError(QStringLiteral("No schema script for suite database '%1'.").arg(name));

    // script() above has already registered the resources, so the prelude file can be found. The
    // prelude runs before the version table and the script that may depend on it.
    if (const QString statements = prelude(schemaUpgrade); !statements.isEmpty())
        connection.executeScript(statements);
    connection.executeScript(QString::fromLatin1(kVersionTable));
    const QString hash = scriptHash(text);
    if (recordedHash(connection, name) == hash)
        return false;
    // This is checked before the script runs, because afterwards every database holds a record.
    const bool upgrade = hasRecordedVersion(connection, name);

    // Data alignment runs outside the transaction, with readStoredDateText to read older date
    // text. The record is written in the same transaction as the script, so it is committed only
    // together with it.
    schemaUpgrade.alignBeforeTransaction(connection, text, readStoredDateText);
    SqlTransaction transaction(connection);
    schemaUpgrade.alignInTransaction(connection, text);
    connection.executeScript(text);
    QSqlQuery record(connection.database());
    // The upsert is keyed on scriptname, and the bind names below match the column names passed
    // here.
    record.prepare(connection.dialect().upsert(
        QStringLiteral("schemaversion"), {QStringLiteral("scriptname")},
        {QStringLiteral("version"), QStringLiteral("scripthash"), QStringLiteral("applied")}));
    record.bindValue(QStringLiteral(":scriptname"), name);
    record.bindValue(QStringLiteral(":version"), Version);
    record.bindValue(QStringLiteral(":scripthash"), hash);
    record.bindValue(QStringLiteral(":applied"), SqlDateTime::toText(QDateTime::currentDateTime()));
    if (!record.exec())
        throw EDatabaseError(record.lastError().text());
    transaction.commit();
    // An upgraded database keeps its rows: plan on them from the first statement. (A new one
    // is empty: statistics of empty tables would mislead the planner once rows come.)
    if (upgrade)
        connection.updateStatistics();
    return true;
}

void SuiteSchema::bootstrapAll(const QString &connectionString)
{
    // Each database gets its own connection, released at the end of its iteration. A throw stops
    // the loop, so later databases are left unvisited.
    for (const QString &name : databases()) {
        auto connection = SqlConnection::open(withInitialCatalog(connectionString, name));
        bootstrap(*connection);
    }
}

QString SuiteSchema::withInitialCatalog(const QString &connectionString, const QString &suiteDatabase)
{
    // The name is lowered to match databases() and the lower-case script file names.
    return ConnectionString::withValue(connectionString, QStringLiteral("Initial Catalog"), suiteDatabase.toLower());
}
