#pragma once

#include "platform/sql/ConnectionString.h"
#include "platform/sql/SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
class QSqlError;

// An object that lives exactly as long as one connection and hears when the connection's
// transaction ends (the record-lock registry keeps its locks so).
class SqlConnectionExtension
{
public:
    virtual ~SqlConnectionExtension() = default;
    // After a commit or rollback through the connection.
    virtual void transactionEnded() { }
};

// One connection to one suite database, over a QSqlDatabase of its own.
//
// Closing a SQLite connection refreshes the statistics of the tables it queried where they have
// gone stale (PRAGMA optimize, bounded by an analysis limit); on PostgreSQL the server's
// autovacuum keeps them fresh, and the program's role, owning no table, could not analyse them.
//
// SQLite: the file "<data folder>/<suite database>.db" (WAL, busy timeout, foreign keys on);
// other suite databases are ATTACHed under their own names when a statement names them
// (prepareForStatement), so "cfg.connectlib" reaches across.
// PostgreSQL: one database with a schema per suite database; the search path is the
// connection's own schema, then public (where the extensions live).
class SqlConnection
{
public:
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    // Opens a connection from the suite's name=value string; throws EDatabaseError with the
    // server's text when it cannot.
    static std::unique_ptr<SqlConnection> open(const QString &connectionString);
    // An open connection of this thread to the same place under the same login and session
    // settings as the string says, that can serve a one-off read now: outside a transaction and
    // not lost. Null when there is none. The caller reads through it at once and keeps no
    // pointer; it begins no transaction and changes no session state on it (its owner may be
    // taking record locks on it). Throws EDatabaseError for a string that cannot be interpreted.
    static SqlConnection *serving(const QString &connectionString);
    // Whether the connection leads where the string says, under the same login and session
    // settings. Throws EDatabaseError for a string that cannot be interpreted.
    bool leadsAs(const QString &connectionString) const;
    // For a one-off read of the server's catalog, which is one per database: the longest-open
    // connection of this thread to the same server and database (any schema or login) that is
    // idle now (no transaction, no statement still delivering rows), so the catalog reads of the
    // process mostly go through one session, whose catalog caches the first of them warms; this
    // connection where no older one serves. The caller reads at once and keeps no pointer; it
    // changes no session state.
    SqlConnection &catalogReader();

    QSqlDatabase database() const;
    const SqlDialect &dialect() const;
    const ConnectionSettings &settings() const { return m_settings; }
    bool isPostgres() const { return m_settings.engine == ConnectionSettings::Engine::PostgreSQL; }
    // The connection's own suite database (schema or file name), lower case.
    QString suiteDatabase() const { return m_settings.suiteDatabase; }

    // Call before preparing any statement, and prepare the text it returns. On SQLite it
    // attaches the suite databases that the statement names as "name.table" (outside
    // literals and comments) and that are not attached yet, and writes the connection's own
    // database as "main" ("tamor.x" on the TAMOR connection). PostgreSQL: the text unchanged.
    [[nodiscard]] QString prepareForStatement(const QString &sql);
    // Suite databases attached to this SQLite connection (lower case).
    QStringList attachedDatabases() const { return m_attached; }

    // The first column of a query's first row as raw bytes, read in the engine's own form: a
    // binary result on PostgreSQL (no escaping, one round trip), the stored blob on SQLite;
    // nullopt without a row or for null. For large values read a part at a time. Throws
    // EDatabaseError.
    std::optional<QByteArray> selectBytes(const QString &sql, const QVariantList &values);

    // A new query for one statement, with or without bound values, sent in one round trip:
    // PostgreSQL gets it unprepared with the values apart from the text (libpq's PQexecParams),
    // where Qt's driver would prepare, execute and deallocate, and its result names its columns
    // without asking the server for their tables' names as Qt's driver does; SQLite runs it
    // through the engine's own calls, its statement kept prepared for the same text again. A
    // statement run many times keeps a prepared query of its own instead.
    QSqlQuery boundValuesQuery();
    // The same, for statements whose bound values are secrets (passwords): the values never
    // appear in the statement text the server sees or shows other sessions.
    QSqlQuery secretValuesQuery();

    // Runs a script of several statements as one text (schema scripts). Throws EDatabaseError.
    void executeScript(const QString &script);
    // Runs one statement without parameters. Throws EDatabaseError with the server's text.
    void execute(const QString &sql);

    // How long a statement waits for a lock another connection holds, in milliseconds: the
    // server's lock_timeout, or SQLite's busy timeout. Throws EDatabaseError.
    void setLockTimeout(int milliseconds);
    // Settings for writing many rows at once: on SQLite a page cache of cacheKiB (indexes being
    // filled stay in memory) and temporary tables in memory; a server sizes its own. Throws
    // EDatabaseError.
    void prepareForBulkWrites(int cacheKiB);
    // Gathers the query planner's statistics of the connection's own suite database (ANALYZE of
    // its tables), so a suite just created, filled or upgraded is planned on its real rows. Needs
    // the owner on PostgreSQL. Throws EDatabaseError.
    void updateStatistics();

    // A transaction of the connection's own; use SqlTransaction, which also nests. forWriting
    // starts it with BEGIN IMMEDIATE on SQLite, taking the write lock at once.
    void beginTransaction(bool forWriting = false);
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Whether the server ended the connection (PostgreSQL: the client library saw it end). A
    // lost connection stays lost; its owner replaces it.
    bool isLost() const;
    // Told once, by the first failure that finds the connection lost; the owner replaces the
    // connection there and answers whether an edit in progress was lost with it. Must not throw.
    void setLostHandler(std::function<bool()> handler) { m_lostHandler = std::move(handler); }
    // Whether the connection is lost; the first time it is, the lost handler is told.
    bool noticeLoss();
    // Whether the lost handler answered that an edit was lost with this connection.
    bool lostAnEdit() const { return m_lostAnEdit; }
    // After a failed statement: EConnectionLost when the connection is lost, EDatabaseBusy when
    // another connection held a lock past the lock timeout (SQLite's write lock, a PostgreSQL
    // row or table lock), else EDatabaseError with the engine's text.
    [[noreturn]] void throwStatementError(const QSqlError &error);

    // Objects living as long as the connection, by key; they are destroyed first when the
    // connection goes, while it is still open.
    std::shared_ptr<SqlConnectionExtension> extension(const QByteArray &key) const;
    void setExtension(const QByteArray &key, std::shared_ptr<SqlConnectionExtension> extension);

    // Run on every new SQLite handle, in the order added (registering SQL functions).
    static void addSqliteInitializer(std::function<void(sqlite3 *)> initializer);

    // The SQLite handle (null on PostgreSQL).
    sqlite3 *sqliteHandle() const;

    // The suite databases the system knows, lower case (tamor, cfg, ...).
    static const QStringList &suiteDatabases();

private:
    explicit SqlConnection(const ConnectionSettings &settings);
    void openSqlite();
    void openPostgres();
    QString applyPostgresSessionSettings(const QString &schema, bool withTimeZone);
    void optimizeSqliteOnClose();
    void attach(const QString &name);
    void detachOne(const QStringList &keep, int limit);
    bool isOwnTable(const QString &name);
    struct Rewrite;
    // The statement's text rewritten now, kept for the same text again.
    const Rewrite &rewritten(const QString &sql);
    // Whether what a kept rewrite's answers rested on still holds.
    bool stillHolds(const Rewrite &rewrite);
    // Whether the data folder holds "<name>.db"; folderLooked when the folder's state was looked
    // at already for the statement being prepared.
    bool dataFolderHolds(const QString &name, bool folderLooked);
    [[noreturn]] void fail(const QString &what, const QString &serverText, const QString &sqlState = QString());
    [[noreturn]] void throwEngineError(const QString &serverText, const QString &sqlState);
    void notifyTransactionEnded();
    bool isBusy(const QString &sqlState) const;

    ConnectionSettings m_settings;
    QString m_place; // where the connection leads, with its login and session settings
    QString m_name;
    QStringList m_attached; // least recently used first
    QSet<QString> m_ownTables; // lower-case tables and views of the own SQLite database, as last read
    quint64 m_ownTablesRead = 0; // how many times they were read
    // Names asked of the data folder and its answers, kept while the folder's modification time
    // (in nanoseconds; -1 when it is too recent to trust) stays the same.
    QHash<QString, bool> m_folderHolds;
    qint64 m_folderStamp = -1;
    // Statement texts as last rewritten for SQLite: the text that came out, the suite databases
    // it names, and what the answers rested on beyond fixed names: the data folder's answers and
    // the own tables (as read then). Reused while those hold.
    struct Rewrite
    {
        QString text;
        QStringList needed;
        QList<std::pair<QString, bool>> folderAnswers;
        bool askedOwnTables = false;
        quint64 ownTablesRead = 0;
        bool settled = true; // false when an answer must be asked again each time
    };
    QHash<QString, Rewrite> m_rewrites;
    bool m_inTransaction = false;
    std::function<bool()> m_lostHandler;
    bool m_lossNoticed = false;
    bool m_lostAnEdit = false;
    bool m_schemaExists = false;
    std::vector<std::pair<QByteArray, std::shared_ptr<SqlConnectionExtension>>> m_extensions;
};
