/*
 * Wraps the SQLite C API for the suite's routines. A private Statement prepares, binds and
 * finalizes one statement, and the free functions run it and read text. WriteTransaction holds the
 * write lock for a routine. Failures go through throwError(), which reads the handle's last error
 * code and so must come right after the failing call.
 */
#include "suite/routines/SqliteStatements.h"

#include "platform/system/Exceptions.h"

#include <sqlite3.h>

namespace SqliteStatements {

namespace {

// A prepared statement, finalized when it goes out of scope.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql, std::initializer_list<QVariant> parameters)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throwError(db, QString::fromUtf8(sqlite3_errmsg(db)));
        int index = 1;
        // SQLite parameters are numbered from 1, in the order given.
        for (const QVariant &parameter : parameters)
            bind(index++, parameter);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // True while there is a row.
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throwError(m_db, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }

    int columnCount() const { return sqlite3_column_count(m_statement); }

    std::optional<QString> text(int column) const
    {
        if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
            return std::nullopt;
        // The text is read before its byte count, the order SQLite asks for, and the count keeps
        // any embedded zero bytes.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    }

private:
    void bind(int index, const QVariant &value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(m_statement, index);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                   || value.typeId() == QMetaType::Bool) {
            // Booleans are stored as the integers 0 and 1.
            sqlite3_bind_int64(m_statement, index, value.toLongLong());
        } else {
            const QByteArray bytes = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which are freed when this function
            // returns.
            sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

void throwError(sqlite3 *db, const QString &text)
{
    // Masking the extended code to its low byte gives the primary code, so every BUSY variant maps
    // to EDatabaseBusy.
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY) {
        qWarning("Suite routine found the database busy: %s", qPrintable(text));
        throw EDatabaseBusy();
    }
    throw EDatabaseError(text);
}

std::optional<QString> scalar(sqlite3 *db, const char *sql, std::initializer_list<QVariant> parameters)
{
    Statement statement(db, sql, parameters);
    return statement.step() ? statement.text(0) : std::nullopt;
}

std::optional<QStringList> firstRow(sqlite3 *db, const char *sql, std::initializer_list<QVariant> parameters)
{
    Statement statement(db, sql, parameters);
    if (!statement.step())
        return std::nullopt;
    QStringList values;
    for (int column = 0; column < statement.columnCount(); ++column)
        values << statement.text(column).value_or(QString());
    return values;
}

void exec(sqlite3 *db, const char *sql, std::initializer_list<QVariant> parameters)
{
    Statement statement(db, sql, parameters);
    // Any rows the statement returns are stepped through and dropped.
    while (statement.step()) {
    }
}

WriteTransaction::WriteTransaction(sqlite3 *db)
    : m_db(db)
    , m_own(sqlite3_get_autocommit(db) != 0)
{
    // A non-zero autocommit means no transaction is open, so this object owns one. BEGIN IMMEDIATE
    // then takes the write lock at once, so waiting for another writer happens here rather than at
    // the first write.
    exec(m_db, m_own ? "BEGIN IMMEDIATE" : "SAVEPOINT suite_routine");
}

WriteTransaction::~WriteTransaction()
{
    if (m_done)
        return;
    if (m_own) {
        // Errors are ignored here so the destructor never throws.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // ROLLBACK TO keeps the savepoint open, so it is released afterwards to leave the caller's
        // transaction as it was.
        sqlite3_exec(m_db, "ROLLBACK TO suite_routine", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE suite_routine", nullptr, nullptr, nullptr);
    }
}

void WriteTransaction::commit()
{
    exec(m_db, m_own ? "COMMIT" : "RELEASE suite_routine");
    // Set only after the commit succeeded; if it throws, the destructor still rolls back.
    m_done = true;
}

} // namespace SqliteStatements
