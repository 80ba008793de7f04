/*
 * Two ways of running one statement many times. QueryPreparedStatement prepares a QSqlQuery on the
 * connection's database and binds through Qt. SqlitePreparedStatement prepares with SQLite on the
 * connection's own handle and binds each value by SQLite's calls. Both prepare the text that
 * connection.prepareForStatement returns, not the raw sql. Both turn failures into EDatabaseError
 * with the engine's message.
 */
#include "platform/sql/PreparedStatements.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QByteArray>
#include <QSqlError>
#include <sqlite3.h>
#include <vector>

QueryPreparedStatement::QueryPreparedStatement(SqlConnection &connection, const QString &sql)
    : m_query(connection.database())
{
    if (!m_query.prepare(connection.prepareForStatement(sql)))
        throw EDatabaseError(m_query.lastError().text());
}

// values[k] goes to position k, so the order of values must match the statement's placeholders.
void QueryPreparedStatement::run(const QVariant *values, qsizetype count)
{
    for (qsizetype k = 0; k < count; ++k)
        m_query.bindValue(int(k), values[k]);
    if (!m_query.exec())
        throw EDatabaseError(m_query.lastError().text());
}

SqlitePreparedStatement::SqlitePreparedStatement(SqlConnection &connection, const QString &sql)
    : m_connection(connection)
{
    const QByteArray text = connection.prepareForStatement(sql).toUtf8();
    // The length is passed in bytes, so the UTF-8 buffer is read only up to its size.
    if (sqlite3_prepare_v2(connection.sqliteHandle(), text.constData(), int(text.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        // The engine's message is read before finalizing, so the finalize call cannot replace it.
        const QString error = engineError();
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        throw EDatabaseError(error);
    }
}

SqlitePreparedStatement::~SqlitePreparedStatement()
{
    sqlite3_finalize(m_statement);
}

void SqlitePreparedStatement::run(const QVariant *values, qsizetype count)
{
    // SQLITE_STATIC makes SQLite use each buffer without copying, so every buffer must outlive
    // sqlite3_step below. The reserve keeps the vector from reallocating while values are bound.
    std::vector<QByteArray> texts; // alive until the statement has run
    texts.reserve(size_t(count));
    for (qsizetype k = 0; k < count; ++k) {
        const QVariant &value = values[k];
        // SQLite numbers parameters from 1, so values[0] binds to parameter 1.
        const int index = int(k) + 1;
        int result = SQLITE_OK;
        if (value.isNull()) {
            result = sqlite3_bind_null(m_statement, index);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                   || value.typeId() == QMetaType::Bool) {
            // A bool is bound as the integer 0 or 1.
            result = sqlite3_bind_int64(m_statement, index, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            result = sqlite3_bind_double(m_statement, index, value.toDouble());
        } else if (value.typeId() == QMetaType::QByteArray) {
            texts.push_back(value.toByteArray());
            result = sqlite3_bind_blob(m_statement, index, texts.back().constData(), int(texts.back().size()),
                                       SQLITE_STATIC);
        } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate
                   || value.typeId() == QMetaType::QTime) {
            // Values bound earlier in this loop are cleared before throwing. If values[2] is a
            // QDateTime, values[0] and values[1] are already bound and would otherwise stay on the
            // statement.
            sqlite3_clear_bindings(m_statement);
            throw Exception(QStringLiteral("date-times are bound as the dialect's date-time parameter makes them."));
        } else {
            // Every other type, QString included, is bound as UTF-8 text through toString().
            texts.push_back(value.toString().toUtf8());
            result = sqlite3_bind_text(m_statement, index, texts.back().constData(), int(texts.back().size()),
                                       SQLITE_STATIC);
        }
        if (result != SQLITE_OK) {
            sqlite3_clear_bindings(m_statement);
            throw EDatabaseError(engineError());
        }
    }
    const int stepped = sqlite3_step(m_statement);
    // The statement is reset and cleared before the result is checked, so it stays reusable even
    // after a failed run.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // Only SQLITE_DONE counts as success, so a statement that yields a row also throws here.
    if (stepped != SQLITE_DONE)
        throw EDatabaseError(engineError());
}

QString SqlitePreparedStatement::engineError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_connection.sqliteHandle()));
}
