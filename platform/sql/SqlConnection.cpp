/*
 * Opens and keeps one database connection of either engine under a process-unique Qt connection
 * name, and turns every engine failure into the program's exceptions. open() reads the connection
 * string, sets up the SQLite file (collation, registered initializers, WAL, foreign keys) or the
 * PostgreSQL session (messages, page cost, zone, search path, schema), and then lists the
 * connection among the calling thread's open connections, where serving() and catalogReader() look
 * for an idle one. On SQLite, every statement first passes through prepareForStatement(). It
 * attaches the other suite databases a statement qualifies with and replaces the own database's
 * name with main, and it caches these rewrites, checking them again against table re-reads and the
 * data folder's modification time. m_inTransaction tracks the transaction state, and the end of
 * each transaction is passed on to the registered extensions.
 */
#include "platform/sql/SqlConnection.h"

#include "platform/sql/OutOfLineParametersResult.h"
#include "platform/sql/SqlDialects.h"
#include "platform/sql/SqliteText.h"
#include "platform/system/Exceptions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The busy timeout in milliseconds (10 s) that openSqlite hands to QSQLITE_BUSY_TIMEOUT.
const int kBusyTimeoutMs = 10000;

// Functions run on every SQLite handle that openSqlite opens, shared by all threads and guarded by
// mutex.
struct SqliteInitializers
{
    QMutex mutex;
    std::vector<std::function<void(sqlite3 *)>> list;
};

SqliteInitializers &sqliteInitializers()
{
    // A function-local static is built once even if several threads call this at the same moment.
    static SqliteInitializers initializers;
    return initializers;
}

// Unique in the process, also beside another copy of this code in a loaded library (the link
// libraries link their own): Qt's connection names are shared by the whole process.
QString uniqueConnectionName()
{
    // The counter's address in hex tells copies of this code in different libraries apart, and the
    // incremented value tells connections apart; the result has the form
    // tamorix_sql_<address>_<n>. The increment is atomic, so two threads never get the same n.
    static std::atomic<int> counter{0};
    return QStringLiteral("tamorix_sql_%1_%2").arg(quintptr(&counter), 0, 16).arg(++counter);
}

// The server's own text where there is one.
QString serverText(const QSqlError &error)
{
    // When the engine gives no text of its own, the driver's text is used instead.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// What makes two connections interchangeable for a read: where they lead, the login and the
// session settings.
QString placeOf(const ConnectionSettings &settings)
{
    // The password and the session settings are part of the key, so two connection strings that
    // differ only in these never share a connection.
    const QChar separator(0x1f);
    return QStringList{QString::number(int(settings.engine)),
                       settings.suiteDatabase,
                       settings.dataFolder,
                       settings.server,
                       QString::number(settings.port),
                       settings.database,
                       settings.userName,
                       settings.password,
                       QString::number(settings.integratedSecurity),
                       settings.applicationName,
                       settings.libpqOptions.join(separator),
                       settings.randomPageCost}
        .join(separator);
}

// The open connections of the calling thread (Qt's connections serve only the thread that made them).
std::vector<SqlConnection *> &openConnections()
{
    // Raw pointers: each connection removes itself in its destructor, so the list never holds a
    // destroyed connection.
    thread_local std::vector<SqlConnection *> connections;
    return connections;
}

// A value for a libpq conninfo string.
QString libpqQuoted(QString value)
{
    // Backslashes are doubled before quotes are escaped; in the opposite order, the backslash
    // added before each quote would be doubled as well. For example, it's becomes 'it\'s'.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// One dialect object per engine, shared by every connection.
const SqliteDialect &sqliteDialect()
{
    static const SqliteDialect dialect;
    return dialect;
}

const PostgresDialect &postgresDialect()
{
    static const PostgresDialect dialect;
    return dialect;
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Whether an identifier followed by "(" starts at from (blanks skipped): a routine call.
bool isRoutineCall(const QString &sql, qsizetype from)
{
    const qsizetype n = sql.size();
    while (from < n && sql.at(from).isSpace())
        ++from;
    if (from >= n || !isIdentifierStart(sql.at(from)))
        return false;
    while (from < n && isIdentifierPart(sql.at(from)))
        ++from;
    while (from < n && sql.at(from).isSpace())
        ++from;
    return from < n && sql.at(from) == QLatin1Char('(');
}

// The name after "qualifier." at a position just past the dot ("*" or "" when it is none).
QString memberAfterDot(const QString &sql, qsizetype from)
{
    const qsizetype n = sql.size();
    while (from < n && sql.at(from).isSpace())
        ++from;
    if (from < n && sql.at(from) == QLatin1Char('*'))
        return QStringLiteral("*");
    qsizetype end = from;
    while (end < n && isIdentifierPart(sql.at(end)))
        ++end;
    return sql.mid(from, end - from);
}

// Hands every unquoted "name." qualifier outside literals and comments, with the name that
// follows the dot, to the function and puts in what it returns; the qualifier of a routine call
// ("cfg.fnkv_X(") is handed over and dropped.
QString rewriteQualifiers(const QString &sql,
                          const std::function<QString(const QString &qualifier, const QString &member)> &replace)
{
    QString result;
    result.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        result += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        // A literal or quoted identifier is copied whole. A doubled quote stays inside it, so
        // 'it''s' is a single literal, and a quote that is never closed runs to the end of the
        // text. Because of this, "x".col is never handed to replace as a qualifier.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            while (end < n) {
                if (sql.at(end) == c) {
                    if (end + 1 < n && sql.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            copyUntil(qMin(end + 1, n));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // The comment is copied up to its newline, and the newline itself is copied on the
            // next pass.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(end < 0 ? n : end);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(end < 0 ? n : end + 2);
        } else if (isIdentifierStart(c)) {
            qsizetype end = i + 1;
            while (end < n && isIdentifierPart(sql.at(end)))
                ++end;
            const QString word = sql.mid(i, end - i);
            qsizetype next = end;
            while (next < n && sql.at(next).isSpace())
                ++next;
            // A word that itself follows a dot is not a qualifier. In "cfg.settings.id", only cfg
            // is handed over (with member "settings"), and settings is copied as written.
            const bool qualifier =
                next < n && sql.at(next) == QLatin1Char('.') && (i == 0 || sql.at(i - 1) != QLatin1Char('.'));
            // The qualifier, the blanks around it and the dot are dropped, and the routine name is
            // copied on the next pass. For example, "cfg.fnkv_X(1)" becomes "fnkv_X(1)", while cfg
            // is still handed to replace so that it gets attached.
            if (qualifier && isRoutineCall(sql, next + 1)) {
                // SQLite's functions have no schema: "cfg.fnkv_X(" calls fnkv_X with cfg at hand.
                replace(word, QString());
                i = next + 1;
                while (i < n && sql.at(i).isSpace())
                    ++i;
                continue;
            }
            result += qualifier ? replace(word, memberAfterDot(sql, next + 1)) : word;
            i = end;
        } else if (c.isDigit()) {
            // A number is copied as one token together with its letters and dots, so "1.5" or
            // "2e3" is never read as a qualifier.
            qsizetype end = i + 1;
            while (end < n && (isIdentifierPart(sql.at(end)) || sql.at(end) == QLatin1Char('.')))
                ++end;
            copyUntil(end);
        } else {
            copyUntil(i + 1);
        }
    }
    return result;
}

// Whether a SQLite data folder is still there to list and enter.
bool isReadableFolder(const QString &path)
{
    // Executable on a folder means it can be entered, and both are needed to open files inside it.
    const QFileInfo folder(path);
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

// The client library's handle of a PostgreSQL connection (null when there is none).
PGconn *postgresHandle(const QSqlDatabase &database)
{
    // The handle's type name depends on how the driver was built; any other type name, or a
    // missing driver, gives null.
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

// Nothing is opened here; the place key and the Qt connection name are fixed for the whole life of
// the object.
SqlConnection::SqlConnection(const ConnectionSettings &settings)
    : m_settings(settings)
    , m_place(placeOf(settings))
    , m_name(uniqueConnectionName())
{
}

SqlConnection::~SqlConnection()
{
    // Removed from the thread's list first, so serving() and catalogReader() can no longer hand
    // out a connection that is closing.
    std::erase(openConnections(), this);
    // Extensions are released in the reverse order of their registration.
    while (!m_extensions.empty())
        m_extensions.pop_back();
    {
        // This block ends the local QSqlDatabase copy before removeDatabase runs, because Qt warns
        // that a connection is still in use while a copy of it is alive.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // A transaction still open is rolled back before the close.
        if (db.isOpen() && m_inTransaction)
            db.rollback();
        if (db.isOpen() && !isPostgres())
            optimizeSqliteOnClose();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<SqlConnection> SqlConnection::open(const QString &connectionString)
{
    // If opening throws, the unique_ptr destroys the connection, and its destructor removes the Qt
    // connection again. The connection is added to the thread's list only after opening has
    // succeeded.
    std::unique_ptr<SqlConnection> connection(new SqlConnection(ConnectionString::interpret(connectionString)));
    if (connection->isPostgres())
        connection->openPostgres();
    else
        connection->openSqlite();
    openConnections().push_back(connection.get());
    return connection;
}

// Returns the first of the calling thread's open connections that leads to the same place, is not
// in a transaction and has not been lost; null when there is none.
SqlConnection *SqlConnection::serving(const QString &connectionString)
{
    const QString place = placeOf(ConnectionString::interpret(connectionString));
    for (SqlConnection *connection : openConnections()) {
        if (connection->m_place == place && !connection->m_inTransaction && !connection->isLost())
            return connection;
    }
    return nullptr;
}

bool SqlConnection::leadsAs(const QString &connectionString) const
{
    return m_place == placeOf(ConnectionString::interpret(connectionString));
}

// On PostgreSQL, returns a connection opened earlier on this thread to the same server, port and
// database whose session is healthy and idle, and otherwise this one. The search stops at this
// connection, so only connections listed before it are considered; their schema or user may
// differ. On SQLite, this connection is always returned.
SqlConnection &SqlConnection::catalogReader()
{
    if (!isPostgres())
        return *this;
    for (SqlConnection *connection : openConnections()) {
        if (connection == this)
            return *this;
        const ConnectionSettings &other = connection->m_settings;
        if (!connection->isPostgres() || other.server != m_settings.server || other.port != m_settings.port
            || other.database != m_settings.database)
            continue;
        PGconn *conn = postgresHandle(connection->database());
        if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE)
            return *connection;
    }
    return *this;
}

const QStringList &SqlConnection::suiteDatabases()
{
    // These names count as databases without the data folder being looked at.
    static const QStringList names = {
        QStringLiteral("tamor"),   QStringLiteral("cfg"),       QStringLiteral("empmast"), QStringLiteral("useraccess"),
        QStringLiteral("mni"),     QStringLiteral("mbi"),       QStringLiteral("cad"),     QStringLiteral("arrest"),
        QStringLiteral("offense"), QStringLiteral("fleetmgmt"), QStringLiteral("mct_web"), QStringLiteral("kvadmin"),
    };
    return names;
}

QSqlDatabase SqlConnection::database() const
{
    // false: looks the connection up without opening it.
    return QSqlDatabase::database(m_name, false);
}

const SqlDialect &SqlConnection::dialect() const
{
    if (isPostgres())
        return postgresDialect();
    return sqliteDialect();
}

void SqlConnection::fail(const QString &what, const QString &text, const QString &sqlState)
{
    // When the engine gives no text, the message is built from what was attempted, for example
    // "Commit failed."
    throwEngineError(text.isEmpty() ? QStringLiteral("%1 failed.").arg(what) : text, sqlState);
}

bool SqlConnection::isLost() const
{
    // A SQLite connection counts as lost once its data folder can no longer be listed or entered.
    if (!isPostgres())
        return !isReadableFolder(m_settings.dataFolder);
    PGconn *conn = postgresHandle(database());
    // A missing handle does not count as a loss; only a handle that libpq reports as bad does.
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

bool SqlConnection::noticeLoss()
{
    if (!isLost())
        return false;
    // The handler is called only the first time a loss is noticed on this connection, and its
    // answer, whether an edit was lost, is kept for every later error.
    if (!std::exchange(m_lossNoticed, true) && m_lostHandler)
        m_lostAnEdit = m_lostHandler();
    return true;
}

void SqlConnection::throwStatementError(const QSqlError &error)
{
    throwEngineError(serverText(error), error.nativeErrorCode());
}

void SqlConnection::throwEngineError(const QString &serverText, const QString &sqlState)
{
    // A loss is checked before busy, so an error on a lost connection is always reported as a
    // loss.
    if (noticeLoss()) {
        qWarning("Connection to %s lost: %s", qPrintable(isPostgres() ? m_settings.server : m_settings.dataFolder),
                 qPrintable(serverText));
        throw EConnectionLost(m_lostAnEdit ? EConnectionLost::changeLostText() : EConnectionLost::retryText());
    }
    if (isBusy(sqlState)) {
        qWarning("Database %s busy: %s", qPrintable(m_settings.suiteDatabase), qPrintable(serverText));
        throw EDatabaseBusy();
    }
    throw EDatabaseError::fromEngine(serverText);
}

bool SqlConnection::isBusy(const QString &sqlState) const
{
    // PostgreSQL: lock_not_available, a row or table lock held by another session past the
    // session's lock_timeout. SQLite: its write lock held by another connection past the busy
    // timeout.
    if (isPostgres())
        return sqlState == QLatin1String("55P03");
    // The low eight bits of an extended result code are its primary code, so extended busy codes
    // such as a busy snapshot count as busy too.
    return (sqlite3_extended_errcode(sqliteHandle()) & 0xff) == SQLITE_BUSY;
}

void SqlConnection::openSqlite()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // For example, data folder "/data" and suite database "cfg" give the file "/data/cfg.db".
    db.setDatabaseName(m_settings.dataFolder + QLatin1Char('/') + m_settings.suiteDatabase + QStringLiteral(".db"));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        fail(QStringLiteral("Opening %1").arg(db.databaseName()), serverText(db.lastError()));

    sqlite3 *handle = sqliteHandle();
    // The collation is registered before the initializers run, so they can already rely on it.
    if (SqliteText::registerOn(handle) != SQLITE_OK)
        fail(QStringLiteral("Registering the case-blind collation"), QString::fromUtf8(sqlite3_errmsg(handle)));
    {
        SqliteInitializers &initializers = sqliteInitializers();
        // The lock is held while the initializers run, so a concurrent addSqliteInitializer waits
        // until they have finished.
        QMutexLocker locker(&initializers.mutex);
        for (const auto &initializer : initializers.list)
            initializer(handle);
    }
    execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Foreign keys are enforced only on connections that turn them on, so every connection does
    // this.
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

void SqlConnection::openPostgres()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(m_settings.server);
    // A port of zero or less leaves the choice to the driver.
    if (m_settings.port > 0)
        db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.userName);
    db.setPassword(m_settings.password);
    QStringList options = m_settings.libpqOptions;
    if (!m_settings.applicationName.isEmpty())
        options << QStringLiteral("application_name=") + libpqQuoted(m_settings.applicationName);
    // QPSQL reads its connect options as a semicolon-separated list.
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open())
        fail(QStringLiteral("Connecting to %1").arg(m_settings.server), serverText(db.lastError()));

    const QString schema = m_settings.suiteDatabase;
    // The first attempt includes the local time zone. If the server refuses it, the settings are
    // applied again without it, and only a second failure stops the open.
    if (!applyPostgresSessionSettings(schema, true).isEmpty()) {
        // A zone name the server does not know leaves the server's own zone, which then counts.
        qWarning("PostgreSQL does not know the time zone %s; using the server's",
                 QTimeZone::systemTimeZoneId().constData());
        const QString error = applyPostgresSessionSettings(schema, false);
        if (!error.isEmpty())
            fail(QStringLiteral("Setting up the session on %1").arg(m_settings.server), error);
    }
    // The session query has already told whether the schema exists, so an existing schema costs no
    // further round trip.
    if (schema.isEmpty() || m_schemaExists)
        return;
    QSqlQuery create(db);
    // Another client may create it at the same moment: only a schema still missing is an error.
    if (!create.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema)) {
        const QString error = serverText(create.lastError());
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ")
                        + postgresDialect().quoteString(schema))
            || !check.next())
            fail(QStringLiteral("Creating schema %1").arg(schema), error);
    }
}

// The session's settings and whether its schema exists, in one round trip: warnings only ("already
// exists, skipping" and the like are no news to the program), the site's price of random page
// reads, local times on the client and the server alike (LOCALTIMESTAMP, bound date-times), and
// the schema first on the search path (a schema made afterwards is found there). The server's error when it refused
// them (an unknown zone), else empty.
QString SqlConnection::applyPostgresSessionSettings(const QString &schema, bool withTimeZone)
{
    const PostgresDialect &dialect = postgresDialect();
    QStringList columns{QStringLiteral("set_config('client_min_messages', 'warning', false)"),
                        QStringLiteral("set_config('random_page_cost', %1, false)")
                            .arg(dialect.quoteString(m_settings.randomPageCost))};
    // An empty zone id leaves the server's own zone in place.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (withTimeZone && !zone.isEmpty())
        columns
            << QStringLiteral("set_config('TimeZone', %1, false)").arg(dialect.quoteString(QString::fromLatin1(zone)));
    if (!schema.isEmpty()) {
        columns << QStringLiteral("set_config('search_path', %1, false)")
                       .arg(dialect.quoteString(schema + QStringLiteral(", public")))
                << QStringLiteral("EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = %1)")
                       .arg(dialect.quoteString(schema));
    }
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))))
        return serverText(query.lastError());
    if (!query.next())
        return QStringLiteral("The session settings returned no row.");
    // Without a schema there is no EXISTS column, and the flag is false.
    m_schemaExists = !schema.isEmpty() && query.value(int(columns.size()) - 1).toBool();
    return QString();
}

QSqlQuery SqlConnection::boundValuesQuery()
{
    // The dialect builds the query that binds values for this engine.
    return dialect().statementQuery(*this);
}

QSqlQuery SqlConnection::secretValuesQuery()
{
    return boundValuesQuery();
}

sqlite3 *SqlConnection::sqliteHandle() const
{
    if (isPostgres())
        return nullptr;
    // Returns the raw SQLite handle kept in the Qt driver. Null on PostgreSQL, or when the driver
    // reports a handle of another type.
    const QVariant handle = database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Only connections opened after this call run the new initializer; openSqlite reads the list at
// open time.
void SqlConnection::addSqliteInitializer(std::function<void(sqlite3 *)> initializer)
{
    SqliteInitializers &initializers = sqliteInitializers();
    QMutexLocker locker(&initializers.mutex);
    initializers.list.push_back(std::move(initializer));
}

QString SqlConnection::prepareForStatement(const QString &sql)
{
    // PostgreSQL schemas need no attaching, so the text goes through unchanged.
    if (isPostgres())
        return sql;
    const auto cached = m_rewrites.constFind(sql);
    // A copy (its members are shared, not copied): attaching must not depend on the kept one.
    const Rewrite rewrite = cached != m_rewrites.cend() && stillHolds(*cached) ? *cached : rewritten(sql);
    for (const QString &name : rewrite.needed) {
        if (m_attached.contains(name)) {
            // The most recently used name is moved to the end of the list, so the front always
            // holds the one unused for the longest time.
            m_attached.move(m_attached.indexOf(name), m_attached.size() - 1);
            continue;
        }
        // SQLite attaches a limited number of databases: let go of the longest unused one that
        // can go (one still in use by an open statement or the transaction cannot).
        const int limit = sqlite3_limit(sqliteHandle(), SQLITE_LIMIT_ATTACHED, -1);
        if (m_attached.size() >= limit)
            detachOne(rewrite.needed, limit);
        attach(name);
    }
    return rewrite.text;
}

// Rewrites sql and records everything its result depended on: the own-tables answers, which
// databases it needs, and what the data folder held. stillHolds can then decide later whether the
// cached result is still valid. Returns a reference into m_rewrites that stays valid until the
// next insert or clear.
const SqlConnection::Rewrite &SqlConnection::rewritten(const QString &sql)
{
    Rewrite made;
    QStringList notDatabases; // table aliases: asked once per statement
    bool folderLooked = false; // whether the data folder was looked at for this statement
    made.text = rewriteQualifiers(sql, [&](const QString &qualifier, const QString &member) {
        // The own database is "main"; but "empmast.perno" or "mni.*" on that database names a
        // table of the same name, not the database, and stays as written.
        if (qualifier.compare(m_settings.suiteDatabase, Qt::CaseInsensitive) == 0) {
            made.askedOwnTables = true;
            if (isOwnTable(member))
                return QStringLiteral("main");
            made.settled = false; // the table may be created before the text comes again
            return qualifier;
        }
        // Asked of every qualifier of every statement: answered without a lower-case copy.
        if (qualifier.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
            || qualifier.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0
            || made.needed.contains(qualifier, Qt::CaseInsensitive)
            || notDatabases.contains(qualifier, Qt::CaseInsensitive))
            return qualifier;
        // The lower-case name is used to attach the database and to look for its file.
        const QString name = qualifier.toLower();
        bool database = suiteDatabases().contains(name);
        if (!database) {
            // Only the first folder question of a statement stats the folder; later questions
            // reuse that look.
            database = dataFolderHolds(name, std::exchange(folderLooked, true));
            // The answers are kept in the order they were asked, so that stillHolds can replay
            // them the same way.
            made.folderAnswers.append({name, database});
        }
        if (database)
            made.needed << name;
        else
            notDatabases << name;
        return qualifier;
    });
    // Records which generation of the own-tables list this rewrite relied on.
    made.ownTablesRead = m_ownTablesRead;
    constexpr qsizetype kKeptRewrites = 256;
    // Once 256 rewrites are kept, the whole cache is emptied rather than trimmed.
    if (m_rewrites.size() >= kKeptRewrites)
        m_rewrites.clear();
    return *m_rewrites.insert(sql, std::move(made));
}

bool SqlConnection::stillHolds(const Rewrite &rewrite)
{
    // A rewrite that was left unsettled is never reused, and neither is one that asked about own
    // tables before they were read again.
    if (!rewrite.settled || (rewrite.askedOwnTables && rewrite.ownTablesRead != m_ownTablesRead))
        return false;
    for (qsizetype k = 0; k < rewrite.folderAnswers.size(); ++k) {
        const auto &[name, holds] = rewrite.folderAnswers.at(k);
        // Each recorded folder answer is asked again, and the first one checks the folder's
        // modification time. Any answer that differs makes the rewrite stale.
        if (dataFolderHolds(name, k > 0) != holds)
            return false;
    }
    return true;
}

// Whether name.db exists in the data folder. Answers are cached and kept only while the folder's
// modification time, in nanoseconds, stays the same and lies at least two seconds back. For
// example, if the folder was changed 0.5 s ago, the cache is emptied and nothing is stored, so
// every question goes to the file system.
bool SqlConnection::dataFolderHolds(const QString &name, bool folderLooked)
{
    if (!folderLooked) {
        // A file made or removed in the folder changes its modification time; answers are kept
        // only once that time lies further back than its granularity (file systems stamp with a
        // coarse clock), so none can miss a file made in the same tick.
        struct stat folder = {};
        {};
        const QByteArray path = QFile::encodeName(m_settings.dataFolder);
        qint64 stamp = -1;
        if (::stat(path.constData(), &folder) == 0) {
            stamp = qint64(folder.st_mtim.tv_sec) * 1000000000 + folder.st_mtim.tv_nsec;
            const qint64 settled = qint64(2) * 1000000000;
            // Milliseconds are multiplied by a million to compare nanoseconds with nanoseconds.
            if (QDateTime::currentMSecsSinceEpoch() * 1000000 - stamp < settled)
                stamp = -1;
        }
        if (stamp < 0 || stamp != m_folderStamp)
            m_folderHolds.clear();
        m_folderStamp = stamp;
    }
    if (const auto known = m_folderHolds.constFind(name); known != m_folderHolds.cend())
        return *known;
    const bool holds = QFileInfo::exists(m_settings.dataFolder + QLatin1Char('/') + name + QStringLiteral(".db"));
    // No answer is stored while the stamp is -1 (the folder could not be read or was changed too
    // recently).
    if (m_folderStamp >= 0)
        m_folderHolds.insert(name, holds);
    return holds;
}

bool SqlConnection::isOwnTable(const QString &name)
{
    // An empty member or "*" never names a table.
    if (name.isEmpty() || name == QLatin1String("*"))
        return false;
    const QString key = name.toLower();
    // A miss reads all table and view names of main again and increments m_ownTablesRead, which
    // makes every cached rewrite that asked about own tables stale. A name found in the list costs
    // no query.
    if (!m_ownTables.contains(key)) {
        // Tables may have been created since the last look.
        m_ownTables.clear();
        ++m_ownTablesRead;
        QSqlQuery query(database());
        if (query.exec(QStringLiteral("SELECT lower(name) FROM main.sqlite_master WHERE type IN ('table', 'view')"))) {
            while (query.next())
                m_ownTables.insert(query.value(0).toString());
        }
    }
    return m_ownTables.contains(key);
}

// Detaches the first database, in order of longest disuse, that is not in keep and that SQLite
// lets go of. A database still in use fails to detach, and the next one is tried. When none can be
// detached, the error names the limit, together with the engine's last text if there was one.
void SqlConnection::detachOne(const QStringList &keep, int limit)
{
    QString lastError;
    for (qsizetype i = 0; i < m_attached.size(); ++i) {
        const QString candidate = m_attached.at(i);
        if (keep.contains(candidate))
            continue;
        QSqlQuery query(database());
        if (query.exec(QStringLiteral("DETACH DATABASE ") + candidate)) {
            m_attached.removeAt(i);
            return;
        }
        lastError = serverText(query.lastError());
    }
    const QString plain = QStringLiteral("No more than %1 other databases can be attached at a time.").arg(limit);
    if (lastError.isEmpty())
        throw EDatabaseError(plain);
    // chopped(1) removes the final full stop before the engine's text is appended.
    throw EDatabaseError::fromEngine(plain.chopped(1) + QStringLiteral(": ") + lastError, plain);
}

void SqlConnection::attach(const QString &name)
{
    const QString file = m_settings.dataFolder + QLatin1Char('/') + name + QStringLiteral(".db");
    // The file path is quoted as a string literal, and the lower-case name becomes the schema
    // alias that the rewritten statements use.
    execute(QStringLiteral("ATTACH DATABASE %1 AS %2").arg(sqliteDialect().quoteString(file), name));
    m_attached << name;
    // Attached databases use WAL as well, like the main file.
    execute(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(name));
}

void SqlConnection::execute(const QString &sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        fail(sql, serverText(query.lastError()), query.lastError().nativeErrorCode());
}

void SqlConnection::executeScript(const QString &script)
{
    const QByteArray text = script.toUtf8();
    if (isPostgres()) {
        PGconn *conn = postgresHandle(database());
        if (!conn)
            throw EDatabaseError(QStringLiteral("No PostgreSQL connection handle."));
        // PQexec runs every statement of the script in one call and returns only the result of the
        // last one. PQclear also accepts a null result.
        PGresult *result = PQexec(conn, text.constData());
        const ExecStatusType status = PQresultStatus(result);
        const QString error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        // If the result carries no message, the connection's own error message is used instead.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            fail(QStringLiteral("Script"), error.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : error);
        return;
    }
    char *error = nullptr;
    if (sqlite3_exec(sqliteHandle(), text.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(sqliteHandle()));
        sqlite3_free(error);
        fail(QStringLiteral("Script"), message);
    }
}

void SqlConnection::setLockTimeout(int milliseconds)
{
    if (isPostgres()) {
        // PostgreSQL's lock_timeout is set for the session.
        execute(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
        return;
    }
    // This replaces the busy timeout that the driver set when the connection was opened.
    if (sqlite3_busy_timeout(sqliteHandle(), milliseconds) != SQLITE_OK)
        fail(QStringLiteral("Setting the busy timeout"), QString::fromUtf8(sqlite3_errmsg(sqliteHandle())));
}

void SqlConnection::prepareForBulkWrites(int cacheKiB)
{
    if (isPostgres())
        return;
    // A negative cache_size is read by SQLite as a size in KiB instead of a number of pages.
    execute(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKiB));
    execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

// Returns the first column of the first row as bytes. No row or a NULL value gives nullopt, while
// a failed step throws.
std::optional<QByteArray> SqlConnection::selectBytes(const QString &sql, const QVariantList &values)
{
    if (isPostgres()) {
        QString error;
        std::optional<QByteArray> bytes = postgresBinaryValue(database(), sql, values, &error);
        if (!error.isEmpty())
            fail(sql, error);
        return bytes;
    }
    QSqlQuery query = boundValuesQuery();
    if (!query.prepare(sql))
        throwStatementError(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throwStatementError(query.lastError());
    if (!query.next()) {
        if (query.lastError().isValid())
            throwStatementError(query.lastError());
        return std::nullopt;
    }
    if (query.isNull(0))
        return std::nullopt;
    return query.value(0).toByteArray();
}

void SqlConnection::updateStatistics()
{
    if (!isPostgres()) {
        // Only main is analysed, not the attached databases.
        execute(QStringLiteral("ANALYZE main"));
        return;
    }
    QSqlQuery tables(database());
    // Names are quoted with quote_ident, and all tables of the current schema are analysed in one
    // statement.
    if (!tables.exec(QStringLiteral("SELECT quote_ident(schemaname) || '.' || quote_ident(tablename) FROM pg_tables "
                                    "WHERE schemaname = current_schema() ORDER BY tablename")))
        fail(QStringLiteral("Listing the tables to analyse"), serverText(tables.lastError()));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    if (!names.isEmpty())
        execute(QStringLiteral("ANALYZE ") + names.join(QStringLiteral(", ")));
}

// Statistics are an aid to the planner: a busy database or a read-only file leaves the old ones,
// which is no reason to fail a close.
void SqlConnection::optimizeSqliteOnClose()
{
    sqlite3 *handle = sqliteHandle();
    if (!handle)
        return;
    // analysis_limit caps the rows that optimize reads for each index, so that closing stays
    // quick.
    const int result =
        sqlite3_exec(handle, "PRAGMA analysis_limit = 1000; PRAGMA optimize;", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        qInfo("Statistics left as they were on closing %s: %s", qPrintable(m_settings.suiteDatabase),
              sqlite3_errmsg(handle));
}

void SqlConnection::beginTransaction(bool forWriting)
{
    // Transactions do not nest on a connection.
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("A transaction is already active."));
    QSqlDatabase db = database();
    // BEGIN IMMEDIATE takes SQLite's write lock at the start, so a busy database shows up here
    // instead of at the first write.
    if (forWriting && !isPostgres()) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            fail(QStringLiteral("Starting a transaction"), serverText(begin.lastError()));
    } else if (!db.transaction()) {
        fail(QStringLiteral("Starting a transaction"), serverText(db.lastError()));
    }
    // The flag is set only once the begin has succeeded.
    m_inTransaction = true;
}

void SqlConnection::commit()
{
    if (!m_inTransaction)
        throw EDatabaseError(QStringLiteral("No transaction is active."));
    QSqlDatabase db = database();
    if (!db.commit())
        fail(QStringLiteral("Commit"), serverText(db.lastError()));
    // After a failed commit the flag stays set, so the transaction still counts as open and
    // serving() keeps skipping this connection.
    m_inTransaction = false;
    notifyTransactionEnded();
}

void SqlConnection::rollback()
{
    if (!m_inTransaction)
        throw EDatabaseError(QStringLiteral("No transaction is active."));
    // The flag is cleared and the extensions are told before the outcome is known, so even a
    // failed rollback ends the transaction for this object.
    m_inTransaction = false;
    QSqlDatabase db = database();
    const bool rolledBack = db.rollback();
    notifyTransactionEnded();
    if (!rolledBack)
        fail(QStringLiteral("Rollback"), serverText(db.lastError()));
}

std::shared_ptr<SqlConnectionExtension> SqlConnection::extension(const QByteArray &key) const
{
    // A linear search, comparing keys exactly.
    for (const auto &[name, extension] : m_extensions) {
        if (name == key)
            return extension;
    }
    return nullptr;
}

void SqlConnection::setExtension(const QByteArray &key, std::shared_ptr<SqlConnectionExtension> extension)
{
    // An existing key keeps its position and only gets the new extension; a new key is appended at
    // the end.
    for (auto &entry : m_extensions) {
        if (entry.first == key) {
            entry.second = std::move(extension);
            return;
        }
    }
    m_extensions.emplace_back(key, std::move(extension));
}

void SqlConnection::notifyTransactionEnded()
{
    // An extension may add or drop others while it listens.
    const auto extensions = m_extensions;
    // Iterates over a copy of the shared pointers, so every extension stays alive while it is
    // called, even if one of them is removed during the loop.
    for (const auto &entry : extensions) {
        if (entry.second)
            entry.second->transactionEnded();
    }
}
