#pragma once

#include "platform/sql/ResultDescriber.h"

// From the statement itself: each column's declared type and origin as SQLite keeps them.
class SqliteResultDescriber : public ResultDescriber
{
public:
    QList<ResultColumn> describe(const QSqlQuery &query, SqlConnection &connection) const override;
};

// From the driver's types and the server's catalog: where each column comes from, yes/no columns
// (of the domain "flag") and text widths (a citext column's CHECK (char_length(x) <= n)).
class PostgresResultDescriber : public ResultDescriber
{
public:
    QList<ResultColumn> describe(const QSqlQuery &query, SqlConnection &connection) const override;
    // Each column's name, type, modifier, size and origin as the server sent them.
    QByteArray columnsKey(const QSqlQuery &query) const override;
};
