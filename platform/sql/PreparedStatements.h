#pragma once

#include "platform/sql/PreparedStatement.h"

#include <QSqlQuery>

class SqlConnection;
struct sqlite3_stmt;

// Through Qt's driver.
class QueryPreparedStatement : public PreparedStatement
{
public:
    // Throws EDatabaseError when the statement does not prepare.
    QueryPreparedStatement(SqlConnection &connection, const QString &sql);

    void run(const QVariant *values, qsizetype count) override;

private:
    QSqlQuery m_query;
};

// Through SQLite's own binding on the connection's handle.
class SqlitePreparedStatement : public PreparedStatement
{
public:
    // Throws EDatabaseError when the statement does not prepare.
    SqlitePreparedStatement(SqlConnection &connection, const QString &sql);
    ~SqlitePreparedStatement() override;
    SqlitePreparedStatement(const SqlitePreparedStatement &) = delete;
    SqlitePreparedStatement &operator=(const SqlitePreparedStatement &) = delete;

    void run(const QVariant *values, qsizetype count) override;

private:
    QString engineError() const;

    SqlConnection &m_connection;
    sqlite3_stmt *m_statement = nullptr;
};
