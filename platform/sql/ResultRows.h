#pragma once

#include "platform/sql/OutOfLineParametersResult.h"

#include <QByteArrayView>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// The rows of an executed query, read forward once, each value as Qt's driver gives it. On
// SQLite they come straight from the query's statement through the engine's own calls (text as
// UTF-8 into QString), where the driver asks the engine for UTF-16 text and copies every row
// into a cache first: about half of what reading a result costs. On PostgreSQL texts and
// timestamps are read in place from the server's result, a timestamp in whole seconds as its
// text in SqlDateTime::TextFormat, as SQLite keeps date-times: a local date-time costs a
// time-zone look-up, which the dataset then makes only for the values the program asks for.
// Other values, and those of other queries, through the query. Texts are also handed as the
// engine's UTF-8 bytes (cell()), so a reader can keep them without making a QString of each.
class ResultRows
{
public:
    explicit ResultRows(QSqlQuery &query);

    bool next();
    QVariant value(int column) const;
    // The current row's value at column as far as the engine tells it in one look: NULL, or its
    // text as the engine's UTF-8 bytes, in place until the next row. The text is empty for an
    // empty text and any value not handed as text (value() gives it); where not empty, value()
    // is the same text as a QString.
    struct Cell
    {
        bool null = false;
        QByteArrayView text;
    };
    Cell cell(int column) const;
    // Why reading stopped before the last row; empty when it did not.
    QString error() const;

    // A value of the statement's current row as Qt's driver gives it (text as UTF-8 into QString).
    static QVariant sqliteValue(sqlite3_stmt *statement, int column);

private:
    QVariant postgresValue(int column) const;

    QSqlQuery &m_query;
    sqlite3_stmt *m_statement = nullptr;
    const pg_result *m_pgResult = nullptr;
    QList<OutOfLineColumn> m_pgColumns;
    bool m_firstRowPending = false;
    QString m_error;
};
