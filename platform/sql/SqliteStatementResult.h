#pragma once

#include <QSqlQuery>

class SqlConnection;

// A query on a SQLite connection run through the engine's own calls on the connection's handle,
// without Qt's driver: the statement prepared from UTF-8, values bound by the engine's binding
// (date-times in SqlDateTime's text form, text with unpaired surrogates repaired), the first row
// stepped when it runs, as Qt's driver does, so ResultRows reads on from there. Errors carry the
// texts Qt's driver gives.
//
// Statements are taken from a small cache of the connection, by their exact text, and given
// back reset with their values cleared when the query runs another or goes; the cache is
// finalised before the connection closes (SQLite refuses to close a handle with live
// statements). A statement the schema changed under (ATTACH, DETACH, a new table) is prepared
// again by the engine when next stepped.
//
// The query reads forward only; its handle is the sqlite3_stmt*, its record the columns' names
// and declared kinds.
QSqlQuery sqliteQueryThroughEngine(SqlConnection &connection);
