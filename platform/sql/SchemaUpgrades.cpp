/*
 * Brings the tables of an existing database in line with a changed schema script, in a different
 * way for each engine. For SQLite, the script first runs into an in-memory database. Each existing
 * table whose stored CREATE body differs from the script's is then rebuilt: the new table is made
 * under a scratch name, the columns both versions share are copied over, the old table is dropped
 * and the new one renamed, and its date-time columns get their text rewritten. During this pass
 * foreign keys are off and views are dropped, and a foreign-key check must pass before the commit.
 * For PostgreSQL, the script runs into a scratch schema on the same connection, and every table
 * found in both schemas is aligned column by column and check by check with ALTER TABLE. The
 * scratch schema is dropped afterwards.
 */
#include "platform/sql/SchemaUpgrades.h"

#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqlDialect.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/sql/SqliteText.h"
#include "platform/system/Exceptions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

// ---- SQLite

using TableSql = QList<QPair<QString, QString>>; // name, CREATE statement

// Reads names and CREATE texts straight from the schema table through the raw handle, sorted by
// name, skipping SQLite's own tables whose names begin with "sqlite". A prepare that fails leaves
// the statement null, so the loop is skipped and an empty list comes back instead of an error.
TableSql tablesOf(sqlite3 *handle)
{
    TableSql tables;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT name, sql FROM main.sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite%' ORDER BY name",
                       -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        tables.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                       QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)))});
    }
    // Finalizing a null statement does nothing in SQLite, so this also covers a failed prepare.
    sqlite3_finalize(statement);
    return tables;
}

// The tables the script creates, as SQLite stores their statements.
TableSql scriptTables(const QString &script)
{
    // A private in-memory database: nothing the script does there reaches a file, and the handle
    // is closed on both the success and the failure path.
    sqlite3 *scratch = nullptr;
    // SQLite may hand back a handle even when opening fails, so it is closed before throwing.
    if (sqlite3_open(":memory:", &scratch) != SQLITE_OK) {
        sqlite3_close(scratch);
        throw EDatabaseError(QStringLiteral("No in-memory database to compare the schema with."));
    }
    char *error = nullptr;
    // The script may name the case-blind collation that the program's real connections register;
    // without it here, the scratch run would fail where the real run succeeds.
    SqliteText::registerOn(scratch);
    // sqlite3_exec runs the script's statements one after another and stops at the first one that
    // fails, leaving its message in error.
    const int rc = sqlite3_exec(scratch, script.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases the engine's buffer.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    // The tables must be read before the close below, because the handle is no longer valid after
    // it.
    const TableSql tables = rc == SQLITE_OK ? tablesOf(scratch) : TableSql();
    sqlite3_close(scratch);
    if (rc != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("The schema script fails on an empty database: %1").arg(message));
    return tables;
}

// Column name -> declared type.
QList<QPair<QString, QString>> columnsOf(SqlConnection &connection, const QString &table)
{
    QList<QPair<QString, QString>> columns;
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("PRAGMA main.table_info(\"%1\")").arg(table)))
        throw EDatabaseError(query.lastError().databaseText());
    while (query.next())
        columns.append({query.value(1).toString(), query.value(2).toString()});
    return columns;
}

// Date text stored before date-times were declared: a date alone, ISO with "T", or the short
// date format as typed; the canonical SqlDateTime::TextFormat for all of them.
void canonicalizeDateTexts(SqlConnection &connection, const QString &table, const QString &column,
                           const SchemaUpgrade::DateTextReader &readDateText)
{
    // The column name is quoted by the dialect, and the same quoted text serves in both the SELECT
    // and the UPDATE.
    const QString quoted = connection.dialect().quoteIdentifier(column);
    QSqlQuery rows(connection.database());
    // Selects only text values whose whole text does not have the canonical shape of four digits,
    // a dash, two digits, a dash, two digits, a space and three colon-separated pairs of digits.
    // GLOB must match the whole value, so a canonical date with anything after it is selected too;
    // NULLs and numbers are never touched.
    if (!rows.exec(QStringLiteral("SELECT rowid, %1 FROM \"%2\" WHERE typeof(%1) = 'text' AND %1 NOT GLOB "
                                  "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'")
                       .arg(quoted, table)))
        throw EDatabaseError(rows.lastError().databaseText());
    QSqlQuery update(connection.database());
    // Prepared once and bound again for each row with two positional values: first the new value,
    // then the rowid.
    update.prepare(QStringLiteral("UPDATE \"%1\" SET %2 = ? WHERE rowid = ?").arg(table, quoted));
    while (rows.next()) {
        const QString text = rows.value(1).toString();
        const QDateTime value = readDateText(text);
        // A blank text becomes NULL: a QVariant of QString type that holds no value is bound as
        // SQL NULL.
        if (text.trimmed().isEmpty()) {
            update.addBindValue(QVariant(QMetaType::fromType<QString>()));
        } else if (value.isValid()) {
            update.addBindValue(SqlDateTime::toText(value));
        } else {
            // Text that the reader cannot read as a date stays in the row unchanged, and a warning
            // names the table, the column and the text.
            qWarning("%s.%s keeps '%s': no date", qPrintable(table), qPrintable(column), qPrintable(text));
            continue;
        }
        // The rowid taken from the SELECT picks the single row to update.
        update.addBindValue(rows.value(0));
        if (!update.exec())
            throw EDatabaseError(update.lastError().databaseText());
    }
}

// Replaces table with a new one built from createSql and keeps the rows of the columns both
// versions share (names compared case-blind). The new table is created as tmx_rebuild and filled,
// the old table is dropped and the new one renamed, and then every shared column whose new
// declared type contains DATE or TIME gets its text canonicalized. The caller must already have
// turned foreign keys off and dropped the views, as upgradeSqliteTables does.
void rebuildTable(SqlConnection &connection, const QString &table, const QString &createSql,
                  const SchemaUpgrade::DateTextReader &readDateText)
{
    // Finds the table name in the head of the statement: a quoted name, or the shortest run of
    // non-blank characters before the "(". For example, "CREATE TABLE IF NOT EXISTS person (id
    // INTEGER)" has group 2 "person", and the replacement below turns the statement into "CREATE
    // TABLE IF NOT EXISTS tmx_rebuild (id INTEGER)".
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(\"[^\"]+\"|\\S+?)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    QString rebuilt = createSql;
    const QRegularExpressionMatch match = head.match(rebuilt);
    if (!match.hasMatch())
        throw EDatabaseError(QStringLiteral("Cannot read the statement of table %1.").arg(table));
    rebuilt.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("tmx_rebuild"));
    // The old columns are read before anything changes, while the table still has its old shape.
    const auto oldColumns = columnsOf(connection, table);
    // Any table already named tmx_rebuild would block the CREATE below, so it is dropped first.
    connection.execute(QStringLiteral("DROP TABLE IF EXISTS tmx_rebuild"));
    connection.execute(rebuilt);
    QStringList shared;
    QStringList dateColumns;
    // Only columns found in both versions are copied. A column that exists only in the new table
    // gets its declared default, and a column that exists only in the old table is not carried
    // over. The type test is a substring test on the upper-cased type, so "DATETIME", "DATE" and
    // "TIMESTAMP" all count as date columns.
    for (const auto &[name, declared] : columnsOf(connection, QStringLiteral("tmx_rebuild"))) {
        for (const auto &old : oldColumns) {
            if (old.first.compare(name, Qt::CaseInsensitive) == 0) {
                shared << connection.dialect().quoteIdentifier(name);
                if (declared.toUpper().contains(u"DATE") || declared.toUpper().contains(u"TIME"))
                    dateColumns << name;
            }
        }
    }
    const QString list = shared.join(QStringLiteral(", "));
    // The same column list serves both sides, so every value lands in the column of the same name
    // whatever the column order of each table.
    connection.execute(QStringLiteral("INSERT INTO tmx_rebuild (%1) SELECT %1 FROM \"%2\"").arg(list, table));
    connection.execute(QStringLiteral("DROP TABLE \"%1\"").arg(table));
    connection.execute(QStringLiteral("ALTER TABLE tmx_rebuild RENAME TO \"%1\"").arg(table));
    // This runs after the rename, so the UPDATEs address the table under its final name.
    for (const QString &column : std::as_const(dateColumns))
        canonicalizeDateTexts(connection, table, column, readDateText);
}

// SQLite's foreign keys off while it lives; set outside a transaction, where the pragma works.
class ForeignKeysOff
{
public:
    explicit ForeignKeysOff(SqlConnection &connection)
        : m_connection(connection)
    {
        m_connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    ~ForeignKeysOff()
    {
        // A destructor must not throw, so a failure to switch the keys back on is only logged.
        try {
            m_connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (const Exception &error) {
            qWarning("Foreign keys stay off on this connection: %s", error.what());
        }
    }
    // Copying is deleted, so the keys are switched back on exactly once.
    ForeignKeysOff(const ForeignKeysOff &) = delete;
    ForeignKeysOff &operator=(const ForeignKeysOff &) = delete;

private:
    SqlConnection &m_connection;
};

// For SQLite, every table that exists both in the database and in the script with a different body
// is rebuilt from the script's statement. Tables that appear only in the script are left for the
// script to create, and tables that appear only in the database are not touched.
void upgradeSqliteTables(SqlConnection &connection, const QString &script,
                         const SchemaUpgrade::DateTextReader &readDateText)
{
    TableSql existing = tablesOf(connection.sqliteHandle());
    // The schemaversion table (name compared case-blind) is never compared or rebuilt.
    existing.removeIf(
        [](const auto &table) { return table.first.compare(u"schemaversion", Qt::CaseInsensitive) == 0; });
    // No tables apart from schemaversion: there is nothing to keep, and the script creates
    // everything itself.
    if (existing.isEmpty())
        return;
    // The columns and constraints, without the head: a rebuilt table's name is stored quoted.
    const auto body = [](const QString &createSql) { return createSql.mid(createSql.indexOf(u'(')); };
    TableSql changed;
    // For example, "CREATE TABLE \"orders\"(id INT)" and "CREATE TABLE orders (id INT)" both give
    // the body "(id INT)", so they count as equal.
    for (const auto &[name, createSql] : scriptTables(script)) {
        for (const auto &old : existing) {
            if (old.first.compare(name, Qt::CaseInsensitive) == 0 && body(old.second) != body(createSql))
                changed.append({old.first, createSql});
        }
    }
    if (changed.isEmpty())
        return;
    // Dropping a table must not cascade to its children, and views naming it would stop the
    // rename: keys are checked at the end instead, and the script makes the views again.
    const ForeignKeysOff foreignKeysOff(connection);
    SqlTransaction transaction(connection);
    QSqlQuery views(connection.database());
    QStringList viewNames;
    // If the view query fails, no views are dropped and the rebuild goes ahead.
    if (views.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'view'"))) {
        while (views.next())
            viewNames << views.value(0).toString();
    }
    for (const QString &view : std::as_const(viewNames))
        connection.execute(QStringLiteral("DROP VIEW \"%1\"").arg(view));
    for (const auto &[table, createSql] : std::as_const(changed))
        rebuildTable(connection, table, createSql, readDateText);
    QSqlQuery check(connection.database());
    // foreign_key_check returns one row for each child row whose parent is missing, with the table
    // name in column 0. A single such row stops the upgrade before the commit.
    if (check.exec(QStringLiteral("PRAGMA main.foreign_key_check")) && check.next())
        throw EDatabaseError(
            QStringLiteral("Table %1 has rows whose parent row is missing.").arg(check.value(0).toString()));
    transaction.commit();
}

// ---- PostgreSQL

QStringList queryStrings(SqlConnection &connection, const QString &sql, const QVariantList &values)
{
    // Runs sql with positional "?" values and returns one string per row, with its columns joined
    // by tabs; the helpers below split the strings again with section().
    QSqlQuery query(connection.database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().databaseText());
    QStringList result;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i).toString();
        result << row.join(QLatin1Char('\t'));
    }
    return result;
}

QStringList pgTables(SqlConnection &connection, const QString &schema)
{
    // Only ordinary tables (relkind 'r') of the given schema, sorted by name.
    return queryStrings(connection,
                        QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                       "WHERE n.nspname = ? AND c.relkind = 'r' ORDER BY 1"),
                        {schema});
}

// "name<TAB>type<TAB>default" of each column.
QStringList pgColumns(SqlConnection &connection, const QString &schema, const QString &table)
{
    // Casting "schema.table" to regclass finds the table by its name. attnum > 0 leaves out system
    // columns, and dropped columns are skipped. format_type includes the type's modifiers (for
    // example "character varying(40)"), so a change of width counts as a change of type.
    return queryStrings(
        connection,
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), "
                       "COALESCE(pg_get_expr(d.adbin, d.adrelid), '') FROM pg_attribute a "
                       "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                       "WHERE a.attrelid = CAST(? AS regclass) AND a.attnum > 0 AND NOT a.attisdropped"),
        {schema + QLatin1Char('.') + table});
}

QStringList pgChecks(SqlConnection &connection, const QString &schema, const QString &table)
{
    // Check constraints only (contype 'c'), each as its definition text, so that old and new
    // checks can be compared as strings.
    return queryStrings(connection,
                        QStringLiteral("SELECT pg_get_constraintdef(oid) FROM pg_constraint "
                                       "WHERE conrelid = CAST(? AS regclass) AND contype = 'c'"),
                        {schema + QLatin1Char('.') + table});
}

// For each column of the scratch table: a column the existing table lacks is added with its
// default, and a column whose type text differs is converted with a cast. For example, old
// "integer" against new "bigint" gives ALTER COLUMN "x" TYPE bigint USING "x"::bigint. Columns
// that exist only in the old table are kept.
void alignPostgresTable(SqlConnection &connection, const QString &schema, const QString &scratch, const QString &table)
{
    const QString target = schema + QLatin1Char('.') + table;
    QHash<QString, QString> oldTypes;
    for (const QString &old : pgColumns(connection, schema, table))
        oldTypes.insert(old.section(QLatin1Char('\t'), 0, 0), old.section(QLatin1Char('\t'), 1, 1));
    for (const QString &column : pgColumns(connection, scratch, table)) {
        const QString name = column.section(QLatin1Char('\t'), 0, 0);
        const QString type = column.section(QLatin1Char('\t'), 1, 1);
        const QString defaultValue = column.section(QLatin1Char('\t'), 2, 2);
        if (!oldTypes.contains(name))
            connection.execute(
                QStringLiteral("ALTER TABLE %1 ADD COLUMN \"%2\" %3%4")
                    .arg(target, name, type,
                         defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + defaultValue));
        else if (oldTypes.value(name) != type)
            connection.execute(
                QStringLiteral("ALTER TABLE %1 ALTER COLUMN \"%2\" TYPE %3 USING \"%2\"::%3").arg(target, name, type));
    }
    // A check whose text the existing table already has is skipped. Old checks that the scratch
    // table lacks are left in place.
    const QStringList oldChecks = pgChecks(connection, schema, table);
    for (const QString &check : pgChecks(connection, scratch, table)) {
        if (!oldChecks.contains(check))
            connection.execute(QStringLiteral("ALTER TABLE %1 ADD %2 NOT VALID").arg(target, check));
    }
}

void upgradePostgresTables(SqlConnection &connection, const QString &script)
{
    // The suite database name is also the name of the PostgreSQL schema that holds its tables.
    const QString schema = connection.suiteDatabase();
    QStringList existing = pgTables(connection, schema);
    existing.removeAll(QStringLiteral("schemaversion"));
    if (existing.isEmpty())
        return;
    const QString scratch = QStringLiteral("tmx_upgrade_") + schema;
    // Names the script qualifies with its own schema ("tamor.x") are the scratch ones here.
    QString scratchScript = script;
    // \b keeps longer names from matching. With schema "cfg", "cfg.settings" becomes
    // "tmx_upgrade_cfg.settings", while "xcfg.settings" stays as written.
    scratchScript.replace(
        QRegularExpression(QStringLiteral("\\b%1\\.").arg(schema), QRegularExpression::CaseInsensitiveOption),
        scratch + QLatin1Char('.'));
    // Any scratch schema already present under this name is removed, so the script runs into an
    // empty schema.
    connection.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(scratch));
    connection.execute(QStringLiteral("CREATE SCHEMA %1").arg(scratch));
    // Inside the bootstrap's transaction: a failure rolls the search path back with the rest.
    connection.execute(QStringLiteral("SET search_path TO %1, public").arg(scratch));
    // With the scratch schema first on the search path, the script's unqualified CREATE statements
    // make their objects there.
    connection.executeScript(scratchScript);
    // From here on, unqualified names resolve in the real schema again, for the statements that
    // follow in the same transaction, the script among them.
    connection.execute(QStringLiteral("SET search_path TO %1, public").arg(schema));
    // Only tables found in both schemas are aligned; a table that is new in the script is left for
    // the script to create.
    for (const QString &table : pgTables(connection, scratch)) {
        if (existing.contains(table))
            alignPostgresTable(connection, schema, scratch, table);
    }
    connection.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(scratch));
}

} // namespace

QString SqliteSchemaUpgrade::scriptFolder() const
{
    return QStringLiteral("sqlite");
}

void SqliteSchemaUpgrade::alignBeforeTransaction(SqlConnection &connection, const QString &script,
                                                 const DateTextReader &readDateText) const
{
    upgradeSqliteTables(connection, script, readDateText);
}

// SQLite does all its work before the transaction, in alignBeforeTransaction.
void SqliteSchemaUpgrade::alignInTransaction(SqlConnection &, const QString &) const { }

QString PostgresSchemaUpgrade::scriptFolder() const
{
    return QStringLiteral("postgres");
}

// PostgreSQL does all its work inside the transaction, in alignInTransaction.
void PostgresSchemaUpgrade::alignBeforeTransaction(SqlConnection &, const QString &, const DateTextReader &) const { }

void PostgresSchemaUpgrade::alignInTransaction(SqlConnection &connection, const QString &script) const
{
    upgradePostgresTables(connection, script);
}
