#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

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

// The statement with its "?" marks numbered as PostgreSQL's $1, $2, ...
QString numberedPostgresPlaceholders(const QString &sql);
