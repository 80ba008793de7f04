/*
 * Runs a stored statement on a connection and holds every result row in memory: open renders the
 * statement for the connection's dialect, binds its values by position, executes it forward-only
 * and copies each record.
 */
#include "framework/search/SearchDataSet.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QSqlError>
#include <QSqlQuery>

SqlSearchDataSet::SqlSearchDataSet(SqlConnection &connection, const QString &sql)
    : m_connection(connection)
    , m_statement(sql)
{
}

const SqlDialect &SqlSearchDataSet::dialect() const
{
    return m_connection.dialect();
}

void SqlSearchDataSet::close()
{
    m_rows.clear();
    m_open = false;
}

void SqlSearchDataSet::open()
{
    // Closing first means a throw below leaves the set marked closed.
    close();
    const SqlStatement::Rendered rendered = m_statement.render(m_connection.dialect());
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.prepare(m_connection.prepareForStatement(rendered.sql)))
        throw EDatabaseError(query.lastError().text());
    for (const QVariant &value : rendered.values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    while (query.next())
        m_rows.append(query.record());
    // A failing fetch also ends next(), so the error is checked after the loop.
    if (query.lastError().isValid())
        throw EDatabaseError(query.lastError().text());
    m_open = true;
}
