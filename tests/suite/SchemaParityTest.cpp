#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "suite/SuiteSchema.h"
#include "support/DatabaseTest.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

// The schema scripts of the two engines describe the same tables: every column with the same
// name, field type and width as the dataset reads them, the same nullability and the same
// case rule for text. Runs on the PostgreSQL instance only, since it needs both engines; the
// SQLite suite is made in the test's data folder.
class SchemaParityTest : public DatabaseTest
{
protected:
    // One column's declaration as compared across engines; the defaulted equality compares kind,
    // nullability and case rule together, so a difference in any one of them puts the column into
    // differences.
    struct Column
    {
        QString kind; // the dataset's field type, with the width of text
        bool nullable = true;
        // True for citext on PostgreSQL and for the UNOCASE collation on SQLite.
        bool caseBlind = false;
        bool operator==(const Column &) const = default;
    };
    // "table.column" -> what the engine declares.
    using Schema = QMap<QString, Column>;

    // Every SQLite suite database lives under the one folder given as the data source, with the
    // suite database named as the catalog.
    QString sqliteConnectionString(const QString &suiteDatabase) const
    {
        return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2").arg(sqliteFolder(), suiteDatabase);
    }
    QString sqliteFolder() const { return dataFolder() + QStringLiteral("/sqlite"); }

    // Field type and width of every column of the table as a dataset without declared fields reads them.
    static QMap<QString, QString> fieldKinds(SqlConnection &connection, const QString &table)
    {
        Dataset dataset;
        dataset.setConnection(&connection);
        // The always-false filter returns no rows, so the query reads no data while the dataset
        // still describes every column of the table.
        dataset.setSql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        dataset.open();
        QMap<QString, QString> kinds;
        for (int i = 0; i < dataset.fieldCount(); ++i) {
            const Field &field = dataset.field(i);
            QString kind = DataValues::typeName(field.dataType());
            // Only sized fields carry a width: a field of size 20 reads as its type name followed
            // by "(20)", while a field of size 0 keeps the bare type name.
            if (field.size() > 0)
                kind += QStringLiteral("(%1)").arg(field.size());
            // Lower-cased so the names line up with the lower-cased keys of both schema readers.
            kinds.insert(field.name().toLower(), kind);
        }
        return kinds;
    }

    Schema sqliteSchema(const QString &suiteDatabase)
    {
        auto connection = SqlConnection::open(sqliteConnectionString(suiteDatabase));
        // Creates the suite database's tables on SQLite before they are read; the PostgreSQL side
        // is made by createSuiteSchema in the test.
        SuiteSchema::bootstrap(*connection);
        QSqlDatabase db = connection->database();
        sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
        QSqlQuery tables(db);
        // The name filter leaves out SQLite's own tables such as sqlite_sequence.
        EXPECT_TRUE(tables.exec(QStringLiteral(
            "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")));
        Schema schema;
        while (tables.next()) {
            const QString table = tables.value(0).toString().toLower();
            const QMap<QString, QString> kinds = fieldKinds(*connection, table);
            QSqlQuery columns(db);
            EXPECT_TRUE(columns.exec(QStringLiteral("PRAGMA main.table_info(\"%1\")").arg(table)));
            while (columns.next()) {
                const QString name = columns.value(1).toString().toLower();
                const char *collation = nullptr;
                // Only the collation is asked for; if the call fails, collation stays null and the
                // column counts as not case-blind.
                sqlite3_table_column_metadata(handle, "main", table.toUtf8().constData(), name.toUtf8().constData(),
                                              nullptr, &collation, nullptr, nullptr, nullptr);
                // A primary key column is never null on the server, whatever SQLite allows.
                const bool nullable = columns.value(3).toInt() == 0 && columns.value(5).toInt() == 0;
                // qstricmp ignores letter case, so the collation matches UNOCASE written in any
                // case; a column declared PRIMARY KEY without NOT NULL has notnull 0 but pk 1 and
                // so reads as not nullable.
                schema.insert(table + u'.' + name,
                              {kinds.value(name), nullable, collation && qstricmp(collation, "UNOCASE") == 0});
            }
        }
        return schema;
    }

    Schema postgresSchema(const QString &suiteDatabase)
    {
        // Opened as the owner only so that fieldKinds can read each table; the catalogue query
        // runs on the raw connection below.
        auto connection = SqlConnection::open(ownerConnectionString(suiteDatabase));
        QSqlQuery columns(rawConnection(suiteDatabase));
        // The suite database's tables are found as the schema of that name; the join with
        // information_schema.tables keeps base tables and leaves views out.
        EXPECT_TRUE(columns.exec(
            QStringLiteral(
                "SELECT c.table_name, c.column_name, c.is_nullable = 'YES', c.udt_name = 'citext' "
                "FROM information_schema.columns c JOIN information_schema.tables t "
                "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                "WHERE c.table_schema = '%1' AND t.table_type = 'BASE TABLE' ORDER BY c.table_name, c.ordinal_position")
                .arg(suiteDatabase)));
        Schema schema;
        QMap<QString, QMap<QString, QString>> kinds;
        while (columns.next()) {
            const QString table = columns.value(0).toString().toLower();
            if (suiteDatabase == u"kvadmin" && table == u"recordlocks")
                continue; // the server's record-lock holders: SQLite keeps them in lock files
            // fieldKinds opens a dataset on each call, so each table is described once and the
            // result is reused for its remaining columns.
            if (!kinds.contains(table))
                kinds.insert(table, fieldKinds(*connection, table));
            const QString name = columns.value(1).toString().toLower();
            schema.insert(table + u'.' + name,
                          {kinds[table].value(name), columns.value(2).toBool(), columns.value(3).toBool()});
        }
        return schema;
    }

    // Returns one line per disagreeing key in sorted order; a column only SQLite has reads
    // "table.column: SQLite <kind> null, PostgreSQL missing".
    static QStringList differences(const Schema &sqlite, const Schema &postgres)
    {
        const auto describe = [](const Schema &schema, const QString &key) {
            if (!schema.contains(key))
                return QStringLiteral("missing");
            const Column c = schema.value(key);
            return c.kind + (c.nullable ? QStringLiteral(" null") : QStringLiteral(" not null"))
                   + (c.caseBlind ? QStringLiteral(" case-blind") : QString());
        };
        // The union of both key sets, so a column present on only one engine is reported too.
        QStringList keys = sqlite.keys() + postgres.keys();
        keys.removeDuplicates();
        keys.sort();
        QStringList result;
        for (const QString &key : keys) {
            if (!sqlite.contains(key) || !postgres.contains(key) || !(sqlite.value(key) == postgres.value(key)))
                result << key + QStringLiteral(": SQLite ") + describe(sqlite, key) + QStringLiteral(", PostgreSQL ")
                              + describe(postgres, key);
        }
        return result;
    }
};

TEST_P(SchemaParityTest, BothEnginesDeclareTheSameColumns)
{
    // The SQLite folder must exist before SQLite can create the suite files in it.
    ASSERT_TRUE(QDir().mkpath(sqliteFolder()));
    createSuiteSchema();
    for (const QString &name : SuiteSchema::databases()) {
        const Schema sqlite = sqliteSchema(name);
        const Schema postgres = postgresSchema(name);
        // Guards against reading a wrong or empty schema: every suite database except kvadmin must
        // show columns on PostgreSQL.
        EXPECT_FALSE(postgres.isEmpty() && name != u"kvadmin") << name.toStdString();
        EXPECT_EQ(differences(sqlite, postgres), QStringList()) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaParityTest, ::testing::Values(TestEngine::PostgreSQL), testEngineName);
