#pragma once

#include "platform/sql/SqlConnection.h"

#include <QSqlQuery>
#include <QString>

// The planner's row count of a table of the connection's own database as its statistics hold
// it; -1 when the table was never analysed.
inline int analysedRows(SqlConnection &connection, const QString &table)
{
    QSqlQuery query(connection.database());
    const bool ran =
        connection.isPostgres()
            ? query.exec(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass('%1')").arg(table))
            : query.exec(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = '%1'").arg(table));
    if (!ran || !query.next())
        return -1;
    return query.value(0).toString().section(QLatin1Char(' '), 0, 0).toInt();
}
