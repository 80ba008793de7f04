#include "suite/SuiteSchema.h"

#include "platform/sql/ConnectionString.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

const char *const kVersionTable =
    "CREATE TABLE IF NOT EXISTS schemaversion (\n"
    "    scriptname VARCHAR(50) NOT NULL PRIMARY KEY,\n"
    "    version INTEGER NOT NULL,\n"
    "    scripthash VARCHAR(64) NOT NULL,\n"
    "    applied VARCHAR(19) NOT NULL\n"
    ");\n";

// Run before every PostgreSQL script: the extensions and the flag domain in public and the
// application's role, which the scripts grant to.
const char *const kPostgresExtensions =
    "CREATE EXTENSION IF NOT EXISTS citext SCHEMA public;\n"
    "CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA public;\n"
    "CREATE EXTENSION IF NOT EXISTS fuzzystrmatch SCHEMA public;\n"
    "DO $roles$\n"
    "BEGIN\n"
    "    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tamorix_app') THEN\n"
    "        CREATE ROLE tamorix_app LOGIN;\n"
    "    END IF;\n"
    "EXCEPTION WHEN duplicate_object OR unique_violation THEN\n"
    "    NULL; -- created by a concurrent bootstrap\n"
    "END\n"
    "$roles$;\n"
    // Yes/no columns: 0/1 integers that the program reads as Boolean fields.
    "DO $flag$\n"
    "BEGIN\n"
    "    IF NOT EXISTS (SELECT 1 FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace\n"
    "                   WHERE t.typname = 'flag' AND n.nspname = 'public') THEN\n"
    "        CREATE DOMAIN public.flag AS SMALLINT;\n"
    "    END IF;\n"
    "EXCEPTION WHEN duplicate_object OR unique_violation THEN\n"
    "    NULL; -- created by a concurrent bootstrap\n"
    "END\n"
    "$flag$;\n"
    "GRANT USAGE ON DOMAIN public.flag TO tamorix_app;\n";

QString scriptHash(const QString &script)
{
    return QString::fromLatin1(QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha256).toHex());
}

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

} // namespace

QStringList SuiteSchema::databases()
{
    return SqlConnection::suiteDatabases();
}

QString SuiteSchema::script(const QString &suiteDatabase, bool postgres)
{
    initSchemaResources();
    QFile file(QStringLiteral(":/schema/%1/%2.sql")
                   .arg(postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"), suiteDatabase.toLower()));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool SuiteSchema::bootstrap(SqlConnection &connection)
{
    const QString name = connection.suiteDatabase();
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("The connection names no suite database to create."));
    const QString text = script(name, connection.isPostgres());
    if (text.isNull())
        throw EDatabaseError(QStringLiteral("No schema script for suite database '%1'.").arg(name));

    if (connection.isPostgres())
        connection.executeScript(QString::fromLatin1(kPostgresExtensions));
    connection.executeScript(QString::fromLatin1(kVersionTable));
    const QString hash = scriptHash(text);
    if (recordedHash(connection, name) == hash)
        return false;

    connection.beginTransaction();
    try {
        connection.executeScript(text);
        QSqlQuery record(connection.database());
        record.prepare(connection.dialect().upsert(QStringLiteral("schemaversion"), {QStringLiteral("scriptname")},
                                                   {QStringLiteral("version"), QStringLiteral("scripthash"), QStringLiteral("applied")}));
        record.bindValue(QStringLiteral(":scriptname"), name);
        record.bindValue(QStringLiteral(":version"), Version);
        record.bindValue(QStringLiteral(":scripthash"), hash);
        record.bindValue(QStringLiteral(":applied"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (!record.exec())
            throw EDatabaseError(record.lastError().text());
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
    return true;
}

void SuiteSchema::bootstrapAll(const QString &connectionString)
{
    for (const QString &name : databases()) {
        auto connection = SqlConnection::open(withInitialCatalog(connectionString, name));
        bootstrap(*connection);
    }
}

QString SuiteSchema::withInitialCatalog(const QString &connectionString, const QString &suiteDatabase)
{
    QStringList items;
    bool replaced = false;
    for (const QString &item : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
        if (name.compare(QLatin1String("Initial Catalog"), Qt::CaseInsensitive) == 0) {
            items << QStringLiteral("Initial Catalog=") + suiteDatabase.toLower();
            replaced = true;
        } else {
            items << item;
        }
    }
    if (!replaced)
        items << QStringLiteral("Initial Catalog=") + suiteDatabase.toLower();
    return items.join(QLatin1Char(';'));
}
