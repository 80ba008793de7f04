#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// The rows of an executed query, read forward once, each value as Qt's driver gives it. On
// SQLite they come straight from the query's statement through the engine's own calls (text as
// UTF-8 into QString), where the driver asks the engine for UTF-16 text and copies every row
// into a cache first: about half of what reading a result costs. Otherwise through the query.
class ResultRows
{
public:
    explicit ResultRows(QSqlQuery &query);

    bool next();
    QVariant value(int column) const;
    // Why reading stopped before the last row; empty when it did not.
    QString error() const;

    // A value of the statement's current row as Qt's driver gives it (text as UTF-8 into QString).
    static QVariant sqliteValue(sqlite3_stmt *statement, int column);

private:
    QSqlQuery &m_query;
    sqlite3_stmt *m_statement = nullptr;
    bool m_firstRowPending = false;
    QString m_error;
};
