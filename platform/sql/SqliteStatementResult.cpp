/*
 * A QSqlResult that runs statements through the sqlite3 API directly, keeping prepared statements
 * per connection by their exact UTF-8 text. SqliteStatementCache hangs on the SqlConnection as an
 * extension. Each result registers in it, takes a kept statement when it prepares, and gives it
 * back reset and unbound when it prepares again or is destroyed. Rows stream forward only: exec
 * steps once to learn of a first row, fetchFirst claims that row and fetchNext steps on. When the
 * cache is destroyed it first detaches every running result, then finalises the kept statements.
 */
#include "platform/sql/SqliteStatementResult.h"

#include "platform/sql/ResultRows.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/system/ValidText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <vector>

// These declarations let handle() return the raw statement pointer inside a QVariant.
Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt *)
Q_DECLARE_METATYPE(sqlite3_stmt *)

namespace {

class SqliteStatementResult;

// A statement prepared for one text, with its columns' record once a query has asked for it.
struct CachedStatement
{
    // Null when nothing was kept for the text, which sends prepare to sqlite3_prepare_v2.
    sqlite3_stmt *statement = nullptr;
    std::optional<QSqlRecord> record;
    // How often the engine had prepared the statement again when the record was made: a schema
    // change may have changed its columns since.
    int reprepared = 0;
};

// The connection's prepared statements by their exact text, and the queries running theirs.
class SqliteStatementCache : public SqlConnectionExtension
{
public:
    static constexpr const char *ExtensionKey = "sql.sqliteStatements";

    // The first call creates and registers the cache, and later calls on that connection return
    // the same one.
    static SqliteStatementCache &of(SqlConnection &connection)
    {
        auto cache = std::dynamic_pointer_cast<SqliteStatementCache>(connection.extension(ExtensionKey));
        if (!cache) {
            cache = std::make_shared<SqliteStatementCache>();
            connection.setExtension(ExtensionKey, cache);
        }
        return *cache;
    }

    SqliteStatementCache() = default;
    SqliteStatementCache(const SqliteStatementCache &) = delete;
    SqliteStatementCache &operator=(const SqliteStatementCache &) = delete;
    // Before the connection closes: every statement of the connection is finalised, also those of
    // queries still alive.
    ~SqliteStatementCache() override;

    // A kept statement of that text, now the caller's; none when none is kept.
    CachedStatement take(const QByteArray &text)
    {
        const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.text == text; });
        if (kept == m_kept.end())
            return {};
        CachedStatement prepared = std::move(kept->prepared);
        // The statement leaves the cache while in use, so two queries of one text never share a
        // statement; the second prepares its own.
        m_kept.erase(kept);
        return prepared;
    }

    // A statement its query is done with, reset and without values: kept for its text, the one
    // used longest ago finalised when too many are kept.
    void giveBack(const QByteArray &text, CachedStatement prepared)
    {
        // Reset drops the read lock and clearing drops the bindings, whose SQLITE_STATIC bytes the
        // query frees right after.
        sqlite3_reset(prepared.statement);
        sqlite3_clear_bindings(prepared.statement);
        // Only one statement is kept per text; a duplicate coming back from a parallel query is
        // finalised.
        const bool known = std::any_of(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.text == text; });
        if (known) {
            sqlite3_finalize(prepared.statement);
            return;
        }
        // Front is oldest, because take removes and giveBack appends. With 16 kept, a 17th text
        // evicts and finalises the front.
        if (m_kept.size() >= kKeptStatements) {
            sqlite3_finalize(m_kept.front().prepared.statement);
            m_kept.erase(m_kept.begin());
        }
        m_kept.push_back({text, std::move(prepared)});
    }

    // Running results are tracked so the destructor can detach them before the connection closes.
    void add(SqliteStatementResult *result) { m_running.push_back(result); }
    void remove(SqliteStatementResult *result) { std::erase(m_running, result); }

private:
    static constexpr size_t kKeptStatements = 16;
    struct Kept
    {
        QByteArray text;
        CachedStatement prepared;
    };
    std::vector<Kept> m_kept; // the one used longest ago first
    std::vector<SqliteStatementResult *> m_running;
};

// Qt's driver's description of a declared column type, for the record's fields.
QMetaType declaredMetaType(const char *declared)
{
    // Exact, case-insensitive names only, except any type starting "numeric". A null declaration,
    // as for an expression, or names like "bigint" and "varchar(20)" give QString.
    const auto is = [declared](const char *name) { return declared && qstricmp(declared, name) == 0; };
    if (is("integer") || is("int"))
        return QMetaType::fromType<int>();
    if (is("double") || is("float") || is("real") || (declared && qstrnicmp(declared, "numeric", 7) == 0))
        return QMetaType::fromType<double>();
    if (is("blob"))
        return QMetaType::fromType<QByteArray>();
    if (is("boolean") || is("bool"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

QString translated(const char *text)
{
    // Looked up under the context of Qt's own SQLite result class.
    return QCoreApplication::translate("QSQLiteResult", text);
}

class SqliteStatementResult : public QSqlResult
{
public:
    // Registers with the cache; handle and cache are used until leaveConnection clears them.
    SqliteStatementResult(const QSqlDriver *driver, sqlite3 *handle, SqliteStatementCache &cache)
        : QSqlResult(driver)
        , m_handle(handle)
        , m_cache(&cache)
    {
        m_cache->add(this);
    }

    // After leaveConnection the cache pointer is null, so destruction touches neither cache nor
    // connection.
    ~SqliteStatementResult() override
    {
        release();
        if (m_cache)
            m_cache->remove(this);
    }

    SqliteStatementResult(const SqliteStatementResult &) = delete;
    SqliteStatementResult &operator=(const SqliteStatementResult &) = delete;

    QVariant handle() const override { return QVariant::fromValue(m_statement); }

    // The connection is closing: the statement is finalised, and the query can run no other.
    void leaveConnection()
    {
        // Finalised rather than given back, because the cache itself is going. The null handle
        // makes any later prepare fail with ConnectionError.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_cache = nullptr;
        m_handle = nullptr;
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    // Without Qt's scan of the text for placeholders: SQLite numbers its "?" itself.
    bool savePrepare(const QString &query) override
    {
        // clear() resets the inherited state before the text is stored.
        clear();
        setQuery(query);
        return prepare(query);
    }

    bool prepare(const QString &query) override
    {
        // The old statement goes back first, so preparing the same text again takes that very
        // statement back with its record.
        release();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        setSelect(false);
        if (!m_handle) {
            setLastError(QSqlError(translated("Unable to execute statement"),
                                   QStringLiteral("The connection is closed."), QSqlError::ConnectionError));
            return false;
        }
        m_text = query.toUtf8();
        CachedStatement kept = m_cache->take(m_text);
        m_statement = kept.statement;
        m_record = std::move(kept.record);
        m_recordReprepared = kept.reprepared;
        if (!m_statement) {
            const char *tail = nullptr;
            // The length includes the terminating zero of the UTF-8 text.
            const int prepared =
                sqlite3_prepare_v2(m_handle, m_text.constData(), int(m_text.size()) + 1, &m_statement, &tail);
            if (prepared != SQLITE_OK) {
                setEngineError(translated("Unable to execute statement"), QSqlError::StatementError, prepared);
                release();
                return false;
            }
            // "SELECT 1;  " passes, but "SELECT 1; SELECT 2" is rejected.
            if (tail && !QByteArray(tail).trimmed().isEmpty()) {
                // Only the first statement would run: none does.
                setLastError(QSqlError(translated("Unable to execute multiple statements at a time"),
                                       translated("Only one sql statement is allowed"), QSqlError::StatementError,
                                       QString::number(SQLITE_MISUSE)));
                // Finalised, not given back, so a rejected text is never cached.
                sqlite3_finalize(m_statement);
                m_statement = nullptr;
                return false;
            }
        }
        setSelect(sqlite3_column_count(m_statement) > 0);
        return true;
    }

    // This path is taken by QSqlQuery::exec with a text: prepare, then run.
    bool reset(const QString &query) override { return prepare(query) && exec(); }

    bool exec() override
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        m_firstRowPending = false;
        m_rowsAffected = -1;
        if (!m_statement) {
            setLastError(QSqlError(translated("Unable to execute statement"), QStringLiteral("No statement."),
                                   QSqlError::StatementError));
            return false;
        }
        // A rerun starts from its first row with only the new values.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_texts.clear();
        const QList<QVariant> &values = boundValues();
        // The counts must match exactly: three "?" with two values fails before anything is bound.
        if (sqlite3_bind_parameter_count(m_statement) != values.size()) {
            setLastError(QSqlError(translated("Parameter count mismatch"), QString(), QSqlError::StatementError));
            return false;
        }
        m_texts.reserve(size_t(values.size()));
        for (int k = 0; k < values.size(); ++k) {
            const int bound = bind(k + 1, values.at(k));
            if (bound != SQLITE_OK) {
                setEngineError(translated("Unable to bind parameters"), QSqlError::StatementError, bound);
                sqlite3_clear_bindings(m_statement);
                return false;
            }
        }
        // The first step happens here, so constraint or lock errors surface from exec, and a first
        // row found is held for fetchFirst.
        const int stepped = sqlite3_step(m_statement);
        if (stepped == SQLITE_ROW) {
            m_firstRowPending = true;
        } else if (stepped == SQLITE_DONE) {
            // The change count is read before the reset that releases the statement's locks.
            m_rowsAffected = sqlite3_changes(m_handle);
            sqlite3_reset(m_statement);
        } else {
            failStep(stepped);
            return false;
        }
        setSelect(sqlite3_column_count(m_statement) > 0);
        setActive(true);
        return true;
    }

    QVariant data(int column) override
    {
        if (!m_statement || column < 0 || column >= sqlite3_column_count(m_statement))
            return QVariant();
        return ResultRows::sqliteValue(m_statement, column);
    }

    bool isNull(int column) override { return !m_statement || sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

    bool fetch(int row) override
    {
        // Only the next row can be fetched: from before the first row, row 0; at row 4, row 5. Any
        // jump or step back returns false.
        if (row == (at() == QSql::BeforeFirstRow ? 0 : at() + 1))
            return fetchNext();
        return false;
    }

    bool fetchFirst() override
    {
        // Succeeds once, before any row, and only if exec stepped onto a row.
        if (at() != QSql::BeforeFirstRow || !m_firstRowPending)
            return false;
        m_firstRowPending = false;
        setAt(0);
        return true;
    }

    bool fetchNext() override
    {
        if (at() == QSql::BeforeFirstRow)
            return fetchFirst();
        // A statement that is not busy has been reset, after done, an error or detach, and
        // stepping it again would rerun it.
        if (!m_statement || !sqlite3_stmt_busy(m_statement))
            return false;
        const int stepped = sqlite3_step(m_statement);
        if (stepped == SQLITE_ROW) {
            setAt(at() + 1);
            return true;
        }
        if (stepped == SQLITE_DONE)
            sqlite3_reset(m_statement);
        else
            failStep(stepped);
        setAt(QSql::AfterLastRow);
        return false;
    }

    // Forward only.
    bool fetchPrevious() override { return false; }
    bool fetchLast() override { return false; }

    // The count is unknown without stepping through every row.
    int size() override { return -1; }
    int numRowsAffected() override { return m_rowsAffected; }

    QSqlRecord record() const override
    {
        if (!m_statement || !isSelect())
            return QSqlRecord();
        // A schema change makes the engine prepare the statement again and raises this count. A
        // record made at count 0 is rebuilt once the count reads 1.
        const int reprepared = sqlite3_stmt_status(m_statement, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (!m_record || m_recordReprepared != reprepared) {
            QSqlRecord record;
            for (int i = 0; i < sqlite3_column_count(m_statement); ++i) {
                // Quotes are stripped from column names, and an expression column gets an empty
                // table name.
                record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(m_statement, i)).remove(u'"'),
                                        declaredMetaType(sqlite3_column_decltype(m_statement, i)),
                                        QString::fromUtf8(sqlite3_column_table_name(m_statement, i))));
            }
            m_record = record;
            m_recordReprepared = reprepared;
        }
        return *m_record;
    }

    QVariant lastInsertId() const override
    {
        if (isActive() && m_handle) {
            // A rowid of 0 counts as no insert; the value is the connection's latest, not only
            // this statement's.
            if (const qint64 id = sqlite3_last_insert_rowid(m_handle))
                return id;
        }
        return QVariant();
    }

    // QSqlQuery::finish: the statement lets go of its read lock.
    void detachFromResultSet() override
    {
        // The statement stays prepared and bound, so exec can run it again.
        if (m_statement)
            sqlite3_reset(m_statement);
        m_firstRowPending = false;
    }

private:
    // Binds values as Qt's driver does, texts as UTF-8 and date-times in the stored text form.
    int bind(int index, const QVariant &value)
    {
        // A null variant binds NULL whatever its type.
        if (value.isNull())
            return sqlite3_bind_null(m_statement, index);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(m_statement, index, value.toLongLong());
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(m_statement, index, sqlite3_int64(value.toULongLong()));
        case QMetaType::Double:
            return sqlite3_bind_double(m_statement, index, value.toDouble());
        case QMetaType::QByteArray:
            // The bytes are kept in m_texts, because SQLITE_STATIC makes SQLite read them in
            // place.
            m_texts.push_back(value.toByteArray());
            return sqlite3_bind_blob(m_statement, index, m_texts.back().constData(), int(m_texts.back().size()),
                                     SQLITE_STATIC);
        case QMetaType::QDateTime:
            return bindText(index, SqlDateTime::toText(value.toDateTime()));
        case QMetaType::QString:
            // Read in place without conversion, then repaired as escapedText repairs literals.
            return bindText(index, ValidText::repaired(*static_cast<const QString *>(value.constData())));
        default:
            return bindText(index, ValidText::repaired(value.toString()));
        }
    }

    // The text stays as it is until the statement runs again or goes.
    int bindText(int index, const QString &text)
    {
        // The bytes stay in m_texts until release or the next exec clears them.
        m_texts.push_back(text.toUtf8());
        return sqlite3_bind_text(m_statement, index, m_texts.back().constData(), int(m_texts.back().size()),
                                 SQLITE_STATIC);
    }

    void setEngineError(const QString &what, QSqlError::ErrorType type, int code)
    {
        // The message is the engine's latest for the connection, so it must be read before any
        // further call on it.
        setLastError(QSqlError(what, QString::fromUtf8(sqlite3_errmsg(m_handle)), type, QString::number(code)));
    }

    // A step failed: the engine's text kept, the statement reset so it holds no lock.
    void failStep(int code)
    {
        // The message is taken before the reset, which could replace it.
        setEngineError(translated("Unable to fetch row"), QSqlError::ConnectionError, code);
        sqlite3_reset(m_statement);
        m_firstRowPending = false;
    }

    // The statement goes back to the connection's cache.
    void release()
    {
        // A cache takes the statement; without one it is finalised, and finalising a null
        // statement does nothing.
        if (m_statement && m_cache)
            m_cache->giveBack(m_text, {m_statement, std::move(m_record), m_recordReprepared});
        else
            sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_texts.clear();
        m_firstRowPending = false;
        m_record.reset();
    }

    sqlite3 *m_handle;
    SqliteStatementCache *m_cache;
    QByteArray m_text;
    sqlite3_stmt *m_statement = nullptr;
    // Bound texts and blobs must stay at fixed addresses while bound.
    std::vector<QByteArray> m_texts; // bound texts and blobs, alive until the statement runs again
    bool m_firstRowPending = false;
    int m_rowsAffected = -1;
    // The columns' record, made when first asked for, with the statement's count of preparations
    // then.
    mutable std::optional<QSqlRecord> m_record;
    mutable int m_recordReprepared = 0;
};

SqliteStatementCache::~SqliteStatementCache()
{
    // Each running result finalises its statement and forgets the cache and the handle before the
    // connection closes.
    for (SqliteStatementResult *result : std::vector(m_running))
        result->leaveConnection();
    for (const Kept &kept : m_kept)
        sqlite3_finalize(kept.prepared.statement);
}

} // namespace

QSqlQuery sqliteQueryThroughEngine(SqlConnection &connection)
{
    // The QSqlQuery owns the result, and the cache is found or created on the connection.
    return QSqlQuery(new SqliteStatementResult(connection.database().driver(), connection.sqliteHandle(),
                                               SqliteStatementCache::of(connection)));
}
