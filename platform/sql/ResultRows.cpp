/*
 * Reads the rows of an executed QSqlQuery, taking a faster path where the result allows one. For
 * SQLite, next() steps the driver's statement handle itself and values are read by SQLite's column
 * calls, so the query's own position is not advanced. For a result of
 * postgresQueryWithOutOfLineValues, text and timestamp columns are read straight from the PGresult
 * at the query's current row, and the query is still moved with next(). Any other result is read
 * through the query. cell() gives a null flag and a view of the raw bytes without making a
 * QVariant; an empty Cell sends the caller to value().
 */
#include "platform/sql/ResultRows.h"

#include "platform/sql/SqlDateTime.h"

#include <QSqlError>
#include <QSqlResult>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query)
{
    // query.result() can be null, so it is checked before asking for the handle.
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

} // namespace

ResultRows::ResultRows(QSqlQuery &query)
    : m_query(query)
{
    // Only an active select that has not yet been read is taken over. A query already positioned
    // on a row is left to its own next().
    if (!query.isActive() || !query.isSelect() || query.at() != QSql::BeforeFirstRow)
        return;
    m_statement = sqliteStatementOf(query);
    // The driver stepped to the first row when it ran the statement (and reset the statement
    // when there was none): that row is the statement's current one.
    m_firstRowPending = m_statement && sqlite3_stmt_busy(m_statement);
    m_pgResult = outOfLineResultOf(query);
    if (m_pgResult) {
        // Each column's kind is worked out once here, so cell() and value() do not ask for it per
        // row.
        for (int column = 0; column < PQnfields(m_pgResult); ++column)
            m_pgColumns.append(outOfLineColumnOf(m_pgResult, column));
    }
}

bool ResultRows::next()
{
    if (!m_statement)
        return m_query.next();
    // The first call hands back the row the driver already stepped to, without stepping again.
    if (m_firstRowPending) {
        m_firstRowPending = false;
        return true;
    }
    // After an error or once the statement has finished, it is not stepped again, because stepping
    // a reset statement would run it from the start.
    if (!m_error.isEmpty() || !sqlite3_stmt_busy(m_statement))
        return false;
    const int step = sqlite3_step(m_statement);
    if (step == SQLITE_ROW)
        return true;
    // The message is taken before the reset.
    if (step != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    sqlite3_reset(m_statement);
    return false;
}

QVariant ResultRows::value(int column) const
{
    if (m_pgResult)
        return postgresValue(column);
    if (!m_statement)
        return m_query.value(column);
    return sqliteValue(m_statement, column);
}

ResultRows::Cell ResultRows::cell(int column) const
{
    if (m_pgResult) {
        // The row is the query's position, because on this path next() moves the query.
        const int row = m_query.at();
        if (PQgetisnull(m_pgResult, row, column))
            return {true, {}};
        const OutOfLineColumn kind = m_pgColumns.value(column, OutOfLineColumn::Other);
        // An empty Cell means the caller must read the column through value().
        if (kind == OutOfLineColumn::Other)
            return {};
        const QByteArrayView text(PQgetvalue(m_pgResult, row, column), PQgetlength(m_pgResult, row, column));
        // A timestamp only in the form value() gives as text (ASCII, so the same as UTF-8).
        if (kind == OutOfLineColumn::Text || text.size() == SqlDateTime::TextFormat.size())
            return {false, text};
        return {};
    }
    if (!m_statement)
        return {m_query.isNull(column), {}};
    // The value looked at once, not through three column calls that each take the connection's
    // mutex and check for errors. Reading a column's value this way is not thread-safe; a
    // connection is used by one thread only.
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    // Integers, floats and blobs give an empty Cell, which sends the caller to value().
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return {true, {}};
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        // The view points into SQLite's buffer and is valid only until the statement is stepped or
        // reset again.
        return {false, QByteArrayView(text, sqlite3_value_bytes(value))};
    }
    default:
        return {};
    }
}

QVariant ResultRows::sqliteValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        // A null becomes a null QVariant typed as QString: isNull() is true, but the type is still
        // known.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

QVariant ResultRows::postgresValue(int column) const
{
    const int row = m_query.at();
    const OutOfLineColumn kind = m_pgColumns.value(column, OutOfLineColumn::Other);
    // A null value or an Other column falls through to the query's own value.
    if (kind != OutOfLineColumn::Other && !PQgetisnull(m_pgResult, row, column)) {
        const char *text = PQgetvalue(m_pgResult, row, column);
        const int length = PQgetlength(m_pgResult, row, column);
        if (kind == OutOfLineColumn::Text)
            return QString::fromUtf8(text, length);
        // The timestamp text is ASCII, so reading it as Latin-1 gives the same string.
        if (length == SqlDateTime::TextFormat.size())
            return QString::fromLatin1(text, length);
    }
    return m_query.value(column);
}

QString ResultRows::error() const
{
    // On the SQLite path the query's error is not consulted. Otherwise the server's own text is
    // preferred, falling back to the driver's full text.
    if (!m_statement && m_query.lastError().isValid()) {
        const QString text = m_query.lastError().databaseText().trimmed();
        return text.isEmpty() ? m_query.lastError().text().trimmed() : text;
    }
    return m_error;
}
