/*
 * Checks SqlConnection on each engine through the DatabaseTest fixture, which supplies owner and
 * program connection strings, raw connections and suite databases, with isPostgres() telling each
 * run which engine it has. Most tests open a connection, send SQL through prepareForStatement and
 * compare what comes back with what a raw connection or the engine itself reports. On SQLite that
 * step rewrites database qualifiers and attaches other suite databases as statements name them. On
 * PostgreSQL the tests instead check session settings, schemas and which connection reads the
 * catalog.
 */
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QDateTime>
#include <QFile>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

// Adds only the column helper; connections, schemas and engine choice come from DatabaseTest.
class SqlConnectionTest : public DatabaseTest
{
protected:
    // The values of the first column, in order.
    static QStringList column(SqlConnection &connection, const QString &sql)
    {
        // The query is bound to the connection's own database, so anything prepareForStatement
        // attached for the statement is visible to it.
        QSqlQuery query(connection.database());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; on failure the loop finds no rows and the list comes back empty.
        EXPECT_TRUE(query.exec(connection.prepareForStatement(sql)))
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }
};

// Creating schemas and tables, and running scripts, is the owner's use of a connection (the
// schema bootstrap's); the program's role may do neither.
TEST_P(SqlConnectionTest, OpensItsOwnSuiteDatabase)
{
    // The owner's string is needed because the test creates a table; the suite name comes back
    // lower-cased, "CFG" giving "cfg".
    auto connection = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    EXPECT_EQ(connection->suiteDatabase(), QStringLiteral("cfg"));
    EXPECT_EQ(connection->dialect().name(), isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    // execute runs the text on the suite database itself, so the raw connection below finds the
    // table without a qualifier.
    connection->execute(QStringLiteral("CREATE TABLE probe (id INTEGER)"));
    connection->execute(QStringLiteral("INSERT INTO probe VALUES (7)"));
    // The raw connection to the same suite database sees the table unqualified.
    QSqlQuery raw(rawConnection(QStringLiteral("CFG")));
    ASSERT_TRUE(raw.exec(QStringLiteral("SELECT id FROM probe")));
    ASSERT_TRUE(raw.next());
    EXPECT_EQ(raw.value(0).toInt(), 7);
    // SQLite sessions are set up in WAL journal mode with foreign keys enforced; PostgreSQL
    // sessions put the suite's schema ahead of public on the search path.
    if (!isPostgres()) {
        EXPECT_EQ(column(*connection, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});
        EXPECT_EQ(column(*connection, QStringLiteral("PRAGMA foreign_keys")), QStringList{QStringLiteral("1")});
    } else {
        EXPECT_EQ(column(*connection, QStringLiteral("SHOW search_path")), QStringList{QStringLiteral("cfg, public")});
    }
}

TEST_P(SqlConnectionTest, CrossDatabaseJoinAndCaseBlindText)
{
    // name takes the engine's case-blind text type, so the join below can match letters of either
    // case.
    execRaw(QStringLiteral("CFG"),
            {QStringLiteral("CREATE TABLE cfgagncy (agencyid VARCHAR(10) PRIMARY KEY, name %1)").arg(caseBlindText()),
             QStringLiteral("INSERT INTO cfgagncy VALUES ('A1', 'Smith County')")});
    // plaintiff is case-blind too: 'SMITH' in the WHERE matches 'Smith' (D1) but not 'Jones' (D2).
    execRaw(QStringLiteral("TAMOR"),
            {QStringLiteral("CREATE TABLE documents (docno VARCHAR(10), agencyid VARCHAR(10), plaintiff %1)")
                 .arg(caseBlindText()),
             QStringLiteral("INSERT INTO documents VALUES ('D1', 'A1', 'Smith')"),
             QStringLiteral("INSERT INTO documents VALUES ('D2', 'A1', 'Jones')")});
    // The program's own string, not the owner's: reading and joining needs no right to create
    // anything.
    auto connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    // The statement names both the connection's own database (tamor) and another one (cfg); on
    // SQLite the first must become the main database and the second must be attached.
    const QString join = QStringLiteral(
        "SELECT d.docno || ' ' || a.name FROM tamor.documents d JOIN cfg.cfgagncy a ON a.agencyid = d.agencyid "
        "WHERE d.plaintiff = 'SMITH'");
    EXPECT_EQ(column(*connection, join), QStringList{QStringLiteral("D1 Smith County")});
    if (!isPostgres()) {
        // Only cfg is attached: the connection's own database is main and is never attached to
        // itself.
        EXPECT_EQ(connection->attachedDatabases(), QStringList{QStringLiteral("cfg")});
    }
    // The lower-case pattern 'smi%' finds 'Smith' because the column compares case-blind.
    EXPECT_EQ(column(*connection, QStringLiteral("SELECT docno FROM documents WHERE plaintiff LIKE 'smi%'")),
              QStringList{QStringLiteral("D1")});
}

TEST_P(SqlConnectionTest, AttachesOnDemandWithinSQLiteLimit)
{
    if (isPostgres())
        GTEST_SKIP() << "schemas need no attaching";
    auto connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    // A new value of -1 leaves the limit as it is and only reports it.
    const int limit = sqlite3_limit(connection->sqliteHandle(), SQLITE_LIMIT_ATTACHED, -1);
    QStringList others = SqlConnection::suiteDatabases();
    others.removeAll(QStringLiteral("tamor"));
    // More databases than the limit must be named, or nothing ever has to be let go.
    ASSERT_GT(others.size(), limit);
    // Each statement names one more database, so once the limit is reached each new one pushes out
    // the one used longest ago.
    for (const QString &name : std::as_const(others))
        column(*connection, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(name));
    // The list stays at the limit, with the latest use last.
    EXPECT_EQ(connection->attachedDatabases().size(), limit);
    EXPECT_EQ(connection->attachedDatabases().last(), others.last());
    // The first one was let go and comes back on demand.
    EXPECT_FALSE(connection->attachedDatabases().contains(others.first()));
    // Naming the evicted database again attaches it again, pushing another one out.
    column(*connection, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(others.first()));
    EXPECT_TRUE(connection->attachedDatabases().contains(others.first()));

    // Inside a transaction the databases it has read cannot be let go: a clear error, and the
    // statement runs once the transaction is over.
    auto fresh = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    fresh->beginTransaction();
    // Inside the transaction it reads exactly limit databases, filling every slot with a database
    // the transaction depends on.
    for (const QString &name : others.mid(0, limit))
        column(*fresh, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(name));
    // others.at(limit) is the first database beyond the limit, so attaching it would require
    // detaching one the transaction has read.
    const QString eleventh = QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(others.at(limit));
    try {
        (void)fresh->prepareForStatement(eleventh);
        FAIL() << "attached";
    } catch (const EDatabaseError &error) {
        // The message starts with the limit, for example "No more than 10 other databases" when
        // the limit is 10.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("No more than %1 other databases").arg(limit)))
            << error.message().toStdString();
    }
    fresh->rollback();
    // After the rollback nothing is pinned, so a slot can be freed and the count returns its one
    // row.
    EXPECT_EQ(column(*fresh, eleventh).size(), 1);
}

TEST_P(SqlConnectionTest, OwnDatabaseQualifierOutsideLiteralsAndComments)
{
    if (isPostgres())
        GTEST_SKIP() << "schemas are real qualifiers";
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("CREATE TABLE docs (z INTEGER)")});
    auto connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    // Only TAMOR.docs names a database: the literal, the quoted name, the alias d, the number 1.5
    // and both comments must stay as they are.
    const QString text = connection->prepareForStatement(
        QStringLiteral("SELECT 'mni.x', \"kvadmin\".y, d.z FROM TAMOR.docs d /* cad.x */ WHERE 1.5 > 0 -- mbi.x\n"));
    // TAMOR, matched regardless of case, becomes main, SQLite's name for the connection's own
    // database.
    EXPECT_EQ(text, QStringLiteral(
                        "SELECT 'mni.x', \"kvadmin\".y, d.z FROM main.docs d /* cad.x */ WHERE 1.5 > 0 -- mbi.x\n"));
    // None of the lookalike names in literals, quoted names or comments causes an attach.
    EXPECT_TRUE(connection->attachedDatabases().isEmpty());
}

// The same text prepared again follows what changed in between: a table created in the own
// database, a database file put in the data folder.
TEST_P(SqlConnectionTest, PreparingTheSameTextAgainFollowsNewTablesAndDatabases)
{
    if (isPostgres())
        GTEST_SKIP() << "schemas are real qualifiers";
    auto connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    // The folder's answers are kept while it stays as it was: made old, so they are.
    const QByteArray folder = QFile::encodeName(connection->settings().dataFolder);
    // The access and modification times are both set back an hour, so creating x.db later changes
    // the folder's modification time by a clear margin rather than within the same second.
    const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.constData(), anHourAgo, 0), 0);
    // Neither later (a table in tamor) nor x (a database) exists yet, so both texts must come back
    // unchanged.
    const QString sql = QStringLiteral("SELECT tamor.later.v, x.w FROM tamor.later, x.t");
    const QString aliased = QStringLiteral("SELECT x.w FROM x.t");
    // Each text is prepared twice, so the second time any answer kept from the first is used.
    for (const QString &text : {sql, aliased, sql, aliased})
        EXPECT_EQ(connection->prepareForStatement(text), text);
    EXPECT_TRUE(connection->attachedDatabases().isEmpty());

    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("CREATE TABLE later (v INTEGER)")});
    // An empty x.db in the data folder is enough to make x a database that can be attached.
    QFile file(connection->settings().dataFolder + QStringLiteral("/x.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The text is unchanged, because x was already correct as a qualifier, but x is now attached.
    EXPECT_EQ(connection->prepareForStatement(aliased), aliased);
    EXPECT_EQ(connection->attachedDatabases(), QStringList{QStringLiteral("x")});
    // With the table later now in the own database, tamor.later becomes main.later in both places;
    // x.w and x.t stay as written.
    EXPECT_EQ(connection->prepareForStatement(sql), QStringLiteral("SELECT main.later.v, x.w FROM main.later, x.t"));
}

// A table named like its database: "empmast.perno" and "mni.*" qualify by the table, while
// "empmast.empmast" names the database's table; the same text runs on both engines.
TEST_P(SqlConnectionTest, TableNamedLikeItsDatabase)
{
    execRaw(QStringLiteral("EMPMAST"), {QStringLiteral("CREATE TABLE empmast (perno VARCHAR(10), name VARCHAR(30))"),
                                        QStringLiteral("INSERT INTO empmast VALUES ('1001', 'Smith')")});
    auto connection = SqlConnection::open(connectionString(QStringLiteral("EMPMAST")));
    // Each statement writes the name in upper case and leaves the query to decide whether EMPMAST
    // is the database or the table; an alias and lower case in the third statement must give the
    // same row.
    for (const QString &sql :
         {QStringLiteral("SELECT EMPMAST.PERNO FROM EMPMAST.EMPMAST"), QStringLiteral("SELECT EMPMAST.* FROM EMPMAST"),
          QStringLiteral("SELECT E.PERNO FROM empmast.empmast E")}) {
        QSqlQuery query(connection->database());
        ASSERT_TRUE(query.exec(connection->prepareForStatement(sql)))
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
        // Each statement must find the one row, with perno as its first column.
        ASSERT_TRUE(query.next()) << sql.toStdString();
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("1001")) << sql.toStdString();
    }
}

// SQLite functions have no schema: a qualified routine call loses its qualifier, and the
// database it names is attached for the tables the routine reads.
TEST_P(SqlConnectionTest, QualifiedRoutineCallsLoseTheirQualifierOnSqlite)
{
    if (isPostgres())
        GTEST_SKIP() << "schemas are real qualifiers";
    execRaw(QStringLiteral("CFG"), {QStringLiteral("CREATE TABLE t (v INTEGER)")});
    auto connection = SqlConnection::open(connectionString(QStringLiteral("MNI")));
    // The spaces around the dot and before the parenthesis in the second call must still be
    // recognised as a qualified call.
    const QString text = connection->prepareForStatement(
        QStringLiteral("SELECT CFG.abs(-1), cfg . abs (-2), cfg.t.v, 'cfg.abs(3)' FROM cfg.t, main.t2"));
    // Only the two calls lose cfg; cfg.t.v keeps it as a column reference, and the quoted text and
    // main.t2 stay as written.
    EXPECT_EQ(text, QStringLiteral("SELECT abs(-1), abs (-2), cfg.t.v, 'cfg.abs(3)' FROM cfg.t, main.t2"));
    // cfg is attached because cfg.t is read; main is never attached.
    EXPECT_EQ(connection->attachedDatabases(), QStringList{QStringLiteral("cfg")});
}

TEST_P(SqlConnectionTest, ApplicationNameReachesTheServer)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite has no sessions to name";
    // The quote and backslash check that the name passes through the connection string and the
    // server's setting without change.
    const QString name = QStringLiteral("Tamorix O'Neil \\ demo");
    auto connection =
        SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")) + QStringLiteral(";Application Name=") + name);
    EXPECT_EQ(column(*connection, QStringLiteral("SHOW application_name")), QStringList{name});
}

// The session's settings come with its set-up: the site's random page cost (1.1 unless the
// connection string says otherwise), warnings only, and the schema first on the search path.
TEST_P(SqlConnectionTest, SessionsTakeTheSitesRandomPageCost)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite has no planner costs to set";
    auto plain = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    // A connection string with no setting gets 1.1, warning-level messages and the schema ahead of
    // public.
    EXPECT_EQ(column(*plain, QStringLiteral("SHOW random_page_cost")), QStringList{QStringLiteral("1.1")});
    EXPECT_EQ(column(*plain, QStringLiteral("SHOW client_min_messages")), QStringList{QStringLiteral("warning")});
    EXPECT_EQ(column(*plain, QStringLiteral("SHOW search_path")), QStringList{QStringLiteral("cfg, public")});
    auto spinning =
        SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")) + QStringLiteral(";Random Page Cost=4"));
    EXPECT_EQ(column(*spinning, QStringLiteral("SHOW random_page_cost")), QStringList{QStringLiteral("4")});
    // Each value is refused when the connection is opened, not when a statement runs later.
    for (const char *bad : {"0", "-1", "fast", "1e9"}) {
        EXPECT_THROW(SqlConnection::open(ownerConnectionString(QStringLiteral("CFG"))
                                         + QStringLiteral(";Random Page Cost=") + QLatin1String(bad)),
                     EDatabaseError)
            << bad;
    }
}

// Catalog reads go through the longest-open connection to the same database (any schema) that is
// idle, never through one inside a transaction or still delivering rows; without one, a
// connection reads for itself (as every SQLite connection does).
TEST_P(SqlConnectionTest, CatalogReadsGoThroughTheLongestOpenIdleConnection)
{
    // All three schemas must exist before connections to them are opened in this order, since
    // opening order decides which is longest open.
    createSuiteSchema({QStringLiteral("CFG"), QStringLiteral("TAMOR"), QStringLiteral("EMPMAST")});
    const auto first = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    const auto second = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    const auto third = SqlConnection::open(connectionString(QStringLiteral("EMPMAST")));
    if (!isPostgres()) {
        // On SQLite every connection reads its own catalog, so nothing else is checked.
        EXPECT_EQ(&third->catalogReader(), third.get());
        return;
    }
    // first was opened first and is idle, so it serves third, and first reads for itself.
    EXPECT_EQ(&third->catalogReader(), first.get());
    EXPECT_EQ(&first->catalogReader(), first.get());

    // first is inside a transaction now, so the next oldest idle connection, second, serves
    // instead.
    first->beginTransaction();
    EXPECT_EQ(&third->catalogReader(), second.get());
    {
        QSqlQuery delivering(second->database());
        // With forward-only reading and one row fetched, the query is still delivering rows, so
        // second is busy too and third falls back to itself.
        delivering.setForwardOnly(true);
        ASSERT_TRUE(delivering.exec(QStringLiteral("SELECT generate_series(1, 3)")));
        ASSERT_TRUE(delivering.next());
        EXPECT_EQ(&third->catalogReader(), third.get());
    }
    // The query went out of scope above and the rollback leaves first idle again, so it is chosen
    // again.
    first->rollback();
    EXPECT_EQ(&third->catalogReader(), first.get());
}

TEST_P(SqlConnectionTest, RefusesAnUnknownProviderAndReportsServerErrors)
{
    try {
        SqlConnection::open(QStringLiteral("Provider=SQLOLEDB.1;Data Source=server;Initial Catalog=CFG"));
        FAIL() << "opened";
    } catch (const EDatabaseError &error) {
        // The message lists the accepted providers.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Provider=SQLite or Provider=PostgreSQL")));
    }
    auto connection = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    try {
        connection->execute(QStringLiteral("SELECT * FROM no_such_table"));
        FAIL() << "ran";
    } catch (const EDatabaseError &error) {
        // The server's own error text, which names the missing table, is kept in the exception.
        EXPECT_TRUE(error.message().contains(QStringLiteral("no_such_table"))) << error.message().toStdString();
    }
}

TEST_P(SqlConnectionTest, ScriptsRunWholeAndTransactionsRollBack)
{
    auto connection = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG")));
    // The semicolon inside the comment must not split a statement; the three statements all run.
    connection->executeScript(QStringLiteral("CREATE TABLE a (id INTEGER);\n-- comment; with a semicolon\n"
                                             "CREATE TABLE b (id INTEGER);\nINSERT INTO a VALUES (1);"));
    EXPECT_EQ(column(*connection, QStringLiteral("SELECT id FROM a")), QStringList{QStringLiteral("1")});
    // A failing statement in the middle of a script throws rather than being skipped.
    EXPECT_THROW(connection->executeScript(QStringLiteral("INSERT INTO a VALUES (2); INSERT INTO nothing VALUES (1);")),
                 EDatabaseError);

    connection->beginTransaction();
    EXPECT_TRUE(connection->inTransaction());
    connection->execute(QStringLiteral("INSERT INTO b VALUES (5)"));
    // The rollback discards 5, so b reads back empty.
    connection->rollback();
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_TRUE(column(*connection, QStringLiteral("SELECT id FROM b")).isEmpty());
    connection->beginTransaction();
    connection->execute(QStringLiteral("INSERT INTO b VALUES (6)"));
    connection->commit();
    EXPECT_EQ(column(*connection, QStringLiteral("SELECT id FROM b")), QStringList{QStringLiteral("6")});
    // A commit with no transaction open throws.
    EXPECT_THROW(connection->commit(), EDatabaseError);
}

namespace {
void registerAnswer(sqlite3 *handle)
{
    // A zero-argument deterministic function that always returns 42, used only to show the
    // initializer ran on a handle.
    sqlite3_create_function(
        handle, "tmx_answer", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_int(context, 42); }, nullptr, nullptr);
}
} // namespace

// Values sent apart from the statement text come back as they went, of the types Qt's own
// queries give, and "?" inside literals, quoted names and comments stays a question mark.
TEST_P(SqlConnectionTest, SecretValuesQueryRoundTripsItsValues)
{
    auto connection = SqlConnection::open(ownerConnectionString(QStringLiteral("CFG"))); // makes a table
    connection->execute(
        isPostgres()
            ? QStringLiteral(
                "CREATE TABLE secrets (n integer, big bigint, t text, d timestamp, b bytea, m numeric(19,4))")
            : QStringLiteral("CREATE TABLE secrets (n INTEGER, big INTEGER, t TEXT, d TEXT, b BLOB, m NUMERIC(19,4))"));
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    // The explicit size keeps the embedded NUL bytes, which would otherwise end the array.
    const QByteArray bytes("\x00\x01'\\?", 6);
    QSqlQuery insert = connection->secretValuesQuery();
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO secrets (n, big, t, d, b, m) VALUES (?, ?, ?, ?, ?, ?)")));
    // The date-time goes through the dialect, so each engine receives the form it stores in column
    // d.
    for (const QVariant &value :
         {QVariant(7), QVariant(qlonglong(1) << 40), QVariant(QStringLiteral("O'Brien ? \\ 東京")),
          connection->dialect().dateTimeParameter(when), QVariant(bytes), QVariant(QStringLiteral("12.3456"))})
        insert.addBindValue(value);
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    EXPECT_EQ(insert.numRowsAffected(), 1);

    QSqlQuery select = connection->secretValuesQuery();
    // Only the question mark after "t =" is a placeholder; those in the literal, the quoted names
    // and both comments must remain as text, so one bound value fills the statement.
    ASSERT_TRUE(select.prepare(QStringLiteral("SELECT n, big, t, '?' AS mark, \"?\" , b, m, NULL AS none /* ? */ "
                                              "FROM (SELECT s.*, 1 AS \"?\" FROM secrets s) q WHERE t = ? -- ?\n")));
    select.addBindValue(QStringLiteral("O'Brien ? \\ 東京"));
    ASSERT_TRUE(select.exec()) << select.lastError().text().toStdString();
    ASSERT_TRUE(select.next());
    // The whole QVariant is compared, so 7 must come back with the type Qt's own query gives an
    // integer column.
    EXPECT_EQ(select.value(0), QVariant(7));
    EXPECT_EQ(select.value(1).toLongLong(), qlonglong(1) << 40);
    EXPECT_EQ(select.value(2).toString(), QStringLiteral("O'Brien ? \\ 東京"));
    EXPECT_EQ(select.value(3).toString(), QStringLiteral("?"));
    EXPECT_EQ(select.value(4).toInt(), 1);
    EXPECT_EQ(select.value(5).toByteArray(), bytes);
    // Only the first seven characters are compared, since the two engines may write numeric(19,4)
    // with different trailing digits.
    EXPECT_EQ(select.value(6).toString().left(7), QStringLiteral("12.3456"));
    EXPECT_TRUE(select.value(7).isNull());
    EXPECT_EQ(select.record().fieldName(2), QStringLiteral("t"));
    EXPECT_FALSE(select.next());

    // A server error keeps the server's text.
    QSqlQuery broken = connection->secretValuesQuery();
    // (SQLite finds it when preparing, PostgreSQL when running.)
    if (broken.prepare(QStringLiteral("SELECT * FROM no_such_table WHERE x = ?"))) {
        broken.addBindValue(1);
        EXPECT_FALSE(broken.exec());
    }
    EXPECT_TRUE(broken.lastError().text().contains(QStringLiteral("no_such_table")))
        << broken.lastError().text().toStdString();
}

TEST_P(SqlConnectionTest, SqliteInitializersRunOnEveryNewHandle)
{
    if (isPostgres())
        GTEST_SKIP() << "server routines are server objects on PostgreSQL";
    // The static flag adds the initializer only once per process, however many times this test
    // body runs.
    static bool registered = false;
    if (!registered) {
        SqlConnection::addSqliteInitializer(registerAnswer);
        registered = true;
    }
    // Both connections are opened after the initializer was added, so each gets its own handle
    // with the function.
    auto first = SqlConnection::open(connectionString(QStringLiteral("CFG")));
    auto second = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    EXPECT_EQ(column(*first, QStringLiteral("SELECT tmx_answer()")), QStringList{QStringLiteral("42")});
    EXPECT_EQ(column(*second, QStringLiteral("SELECT tmx_answer()")), QStringList{QStringLiteral("42")});
}

TAMORIX_BOTH_ENGINES(SqlConnectionTest);
