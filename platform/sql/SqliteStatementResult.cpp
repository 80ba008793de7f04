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

Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt *)
Q_DECLARE_METATYPE(sqlite3_stmt *)

namespace {

class SqliteStatementResult;

// The queries of a connection that hold a statement: SQLite refuses to close a handle with live
// statements, and Qt's driver finalises only its own before it closes.
class SqliteStatements : public SqlConnectionExtension
{
public:
    static constexpr const char *ExtensionKey = "sql.sqliteStatements";

    static SqliteStatements &of(SqlConnection &connection)
    {
        auto statements = std::dynamic_pointer_cast<SqliteStatements>(connection.extension(ExtensionKey));
        if (!statements) {
            statements = std::make_shared<SqliteStatements>();
            connection.setExtension(ExtensionKey, statements);
        }
        return *statements;
    }

    SqliteStatements() = default;
    SqliteStatements(const SqliteStatements &) = delete;
    SqliteStatements &operator=(const SqliteStatements &) = delete;
    // Before the connection closes: the statements of queries still alive are finalised.
    ~SqliteStatements() override;

    void add(SqliteStatementResult *result) { m_running.push_back(result); }
    void remove(SqliteStatementResult *result) { std::erase(m_running, result); }

private:
    std::vector<SqliteStatementResult *> m_running;
};

// Qt's driver's description of a declared column type, for the record's fields.
QMetaType declaredMetaType(const char *declared)
{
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
    return QCoreApplication::translate("QSQLiteResult", text);
}

class SqliteStatementResult : public QSqlResult
{
public:
    SqliteStatementResult(const QSqlDriver *driver, sqlite3 *handle, SqliteStatements &statements)
        : QSqlResult(driver)
        , m_handle(handle)
        , m_statements(&statements)
    {
        m_statements->add(this);
    }

    ~SqliteStatementResult() override
    {
        release();
        if (m_statements)
            m_statements->remove(this);
    }

    SqliteStatementResult(const SqliteStatementResult &) = delete;
    SqliteStatementResult &operator=(const SqliteStatementResult &) = delete;

    QVariant handle() const override { return QVariant::fromValue(m_statement); }

    // The connection is closing: the statement is finalised, and the query can run no other.
    void leaveConnection()
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_statements = nullptr;
        m_handle = nullptr;
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    // Without Qt's scan of the text for placeholders: SQLite numbers its "?" itself.
    bool savePrepare(const QString &query) override
    {
        clear();
        setQuery(query);
        return prepare(query);
    }

    bool prepare(const QString &query) override
    {
        release();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        setSelect(false);
        if (!m_handle) {
            setLastError(QSqlError(translated("Unable to execute statement"),
                                   QStringLiteral("The connection is closed."), QSqlError::ConnectionError));
            return false;
        }
        const QByteArray text = query.toUtf8();
        const char *tail = nullptr;
        const int prepared = sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()) + 1, &m_statement, &tail);
        if (prepared != SQLITE_OK) {
            setEngineError(translated("Unable to execute statement"), QSqlError::StatementError, prepared);
            release();
            return false;
        }
        if (tail && !QByteArray(tail).trimmed().isEmpty()) {
            // Only the first statement would run: none does.
            setLastError(QSqlError(translated("Unable to execute multiple statements at a time"),
                                   translated("Only one sql statement is allowed"), QSqlError::StatementError,
                                   QString::number(SQLITE_MISUSE)));
            release();
            return false;
        }
        setSelect(sqlite3_column_count(m_statement) > 0);
        return true;
    }

    bool reset(const QString &query) override { return prepare(query) && exec(); }

    bool exec() override
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        m_firstRowPending = false;
        m_rowsAffected = -1;
        m_record.reset();
        if (!m_statement) {
            setLastError(QSqlError(translated("Unable to execute statement"), QStringLiteral("No statement."),
                                   QSqlError::StatementError));
            return false;
        }
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_texts.clear();
        const QList<QVariant> &values = boundValues();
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
        const int stepped = sqlite3_step(m_statement);
        if (stepped == SQLITE_ROW) {
            m_firstRowPending = true;
        } else if (stepped == SQLITE_DONE) {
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
        if (row == (at() == QSql::BeforeFirstRow ? 0 : at() + 1))
            return fetchNext();
        return false;
    }

    bool fetchFirst() override
    {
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

    int size() override { return -1; }
    int numRowsAffected() override { return m_rowsAffected; }

    QSqlRecord record() const override
    {
        if (!m_statement || !isSelect())
            return QSqlRecord();
        if (!m_record) {
            QSqlRecord record;
            for (int i = 0; i < sqlite3_column_count(m_statement); ++i) {
                record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(m_statement, i)).remove(u'"'),
                                        declaredMetaType(sqlite3_column_decltype(m_statement, i)),
                                        QString::fromUtf8(sqlite3_column_table_name(m_statement, i))));
            }
            m_record = record;
        }
        return *m_record;
    }

    QVariant lastInsertId() const override
    {
        if (isActive() && m_handle) {
            if (const qint64 id = sqlite3_last_insert_rowid(m_handle))
                return id;
        }
        return QVariant();
    }

    // QSqlQuery::finish: the statement lets go of its read lock.
    void detachFromResultSet() override
    {
        if (m_statement)
            sqlite3_reset(m_statement);
        m_firstRowPending = false;
    }

private:
    // Binds values as Qt's driver does, texts as UTF-8 and date-times in the stored text form.
    int bind(int index, const QVariant &value)
    {
        if (value.isNull())
            return sqlite3_bind_null(m_statement, index);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            return sqlite3_bind_int64(m_statement, index, value.toLongLong());
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(m_statement, index, sqlite3_int64(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(m_statement, index, value.toDouble());
        case QMetaType::QByteArray:
            m_texts.push_back(value.toByteArray());
            return sqlite3_bind_blob(m_statement, index, m_texts.back().constData(), int(m_texts.back().size()),
                                     SQLITE_STATIC);
        case QMetaType::QDateTime:
            return bindText(index, SqlDateTime::toText(value.toDateTime()));
        case QMetaType::QString:
            return bindText(index, ValidText::repaired(*static_cast<const QString *>(value.constData())));
        default:
            return bindText(index, ValidText::repaired(value.toString()));
        }
    }

    // The text stays as it is until the statement runs again or goes.
    int bindText(int index, const QString &text)
    {
        m_texts.push_back(text.toUtf8());
        return sqlite3_bind_text(m_statement, index, m_texts.back().constData(), int(m_texts.back().size()),
                                 SQLITE_STATIC);
    }

    void setEngineError(const QString &what, QSqlError::ErrorType type, int code)
    {
        setLastError(QSqlError(what, QString::fromUtf8(sqlite3_errmsg(m_handle)), type, QString::number(code)));
    }

    // A step failed: the engine's text kept, the statement reset so it holds no lock.
    void failStep(int code)
    {
        setEngineError(translated("Unable to fetch row"), QSqlError::ConnectionError, code);
        sqlite3_reset(m_statement);
        m_firstRowPending = false;
    }

    void release()
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_texts.clear();
        m_firstRowPending = false;
        m_record.reset();
    }

    sqlite3 *m_handle;
    SqliteStatements *m_statements;
    sqlite3_stmt *m_statement = nullptr;
    std::vector<QByteArray> m_texts; // bound texts and blobs, alive until the statement runs again
    bool m_firstRowPending = false;
    int m_rowsAffected = -1;
    mutable std::optional<QSqlRecord> m_record; // made when first asked for
};

SqliteStatements::~SqliteStatements()
{
    for (SqliteStatementResult *result : std::vector(m_running))
        result->leaveConnection();
}

} // namespace

QSqlQuery sqliteQueryThroughEngine(SqlConnection &connection)
{
    return QSqlQuery(new SqliteStatementResult(connection.database().driver(), connection.sqliteHandle(),
                                               SqliteStatements::of(connection)));
}
