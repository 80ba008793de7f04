#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>

struct pg_result;

// A query on a PostgreSQL connection whose bound values travel apart from the statement text
// (libpq's PQexecParams on the connection's own handle), so they never appear in the text the
// server shows other sessions (pg_stat_activity) or writes to its log. Qt's driver writes bound
// values into the text of its "EXECUTE" statements instead.
//
// Prepare with "?" marks (outside literals, quoted names and comments they become $1, $2, ...),
// bind positionally, exec. Rows are read whole; the result's handle is the PGresult*, its record
// has the types and sizes Qt's driver gives. Running it drops what an unfinished forward-only
// query of the same connection had still to deliver, as a new query of Qt's driver does.
QSqlQuery postgresQueryWithOutOfLineValues(const QSqlDatabase &db);

// The whole result of a query made by postgresQueryWithOutOfLineValues, to read its values in
// place (rows numbered as the query's at()); null for any other query and before it has run.
const pg_result *outOfLineResultOf(const QSqlQuery &query);

// What a column of such a result holds, for reading it in place: text (the query gives a QString
// of its UTF-8), a timestamp without time zone, or another value (read it through the query).
enum class OutOfLineColumn { Text, Timestamp, Other };
OutOfLineColumn outOfLineColumnOf(const pg_result *result, int column);

// The first column of the statement's first row as the server sends it in binary form (a bytea's
// own bytes, nothing escaped), in one round trip with the values out of line; nullopt without a
// row or for null, and then error holds the server's text when the statement failed.
std::optional<QByteArray> postgresBinaryValue(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                                              QString *error);

// The statement with its "?" marks numbered as PostgreSQL's $1, $2, ...
QString numberedPostgresPlaceholders(const QString &sql);
