#pragma once

#include <QSqlQuery>

class SqlConnection;

// A query on a SQLite connection run through the engine's own calls on the connection's handle,
// without Qt's driver: the statement prepared from UTF-8, values bound by the engine's binding
// (date-times in SqlDateTime's text form, text with unpaired surrogates repaired), the first row
// stepped when it runs, as Qt's driver does, so ResultRows reads on from there; a statement done
// with is reset, so it holds no read lock. Errors carry the texts Qt's driver gives. A statement
// of a query still alive when the connection closes is finalised first (SQLite refuses to close
// a handle with live statements), and the query then reads no more.
//
// The query reads forward only; its handle is the sqlite3_stmt*, its record the columns' names
// and declared kinds.
QSqlQuery sqliteQueryThroughEngine(SqlConnection &connection);
