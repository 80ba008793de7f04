/*
 * Runs one search statement and turns its result set into list rows, taking column 0 as the index
 * number and handing the remaining columns to the search's format function.
 */
#include "suite/links/IndexLinkSearch.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QList<IndexLinkRow> IndexLinkSearch::rows(SqlConnection &connection, const QString &sql, const QStringList &values,
                                          QStringList (*format)(const QVariantList &columns))
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // The SQL goes through the connection's prepareForStatement first; on failure the server's own
    // error text is preferred over Qt's.
    if (!query.prepare(connection.prepareForStatement(sql)))
        throw EDatabaseError::fromEngine(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                                    : query.lastError().databaseText());
    for (const QString &value : values)
        query.addBindValue(value.trimmed());
    if (!query.exec())
        throw EDatabaseError::fromEngine(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                                    : query.lastError().databaseText());
    QList<IndexLinkRow> result;
    while (query.next()) {
        QVariantList columns;
        for (int i = 1; i < query.record().count(); ++i)
            columns << query.value(i);
        const QString number = query.value(0).toString().trimmed();
        // The number is appended after the formatted texts, so it becomes the last column: [name,
        // address] becomes [name, address, number].
        result.append({number, format(columns) << number});
    }
    return result;
}
