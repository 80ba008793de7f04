#pragma once

#include "platform/dataset/SqlStatement.h"

#include <QList>
#include <QSqlRecord>

class SqlConnection;
class SqlDialect;

// The query behind a search bar's grid, as the filter list drives it: its SQL lines (the line
// after "WHERE" and the row limit are rewritten before each search), open with every row
// fetched, and the number of rows.
class SearchDataSet
{
public:
    virtual ~SearchDataSet() = default;
    virtual const SqlDialect &dialect() const = 0;
    virtual SqlStatement &statement() = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Runs the statement and fetches every row; raises EDatabaseError with the server's text.
    virtual void open() = 0;
    virtual int recordCount() const = 0;
};

// A search dataset over one connection, holding the fetched rows.
class SqlSearchDataSet : public SearchDataSet
{
public:
    explicit SqlSearchDataSet(SqlConnection &connection, const QString &sql = QString());

    const SqlDialect &dialect() const override;
    SqlStatement &statement() override { return m_statement; }
    bool isOpen() const override { return m_open; }
    void close() override;
    void open() override;
    int recordCount() const override { return int(m_rows.size()); }

    const QList<QSqlRecord> &rows() const { return m_rows; }

private:
    SqlConnection &m_connection;
    SqlStatement m_statement;
    QList<QSqlRecord> m_rows;
    bool m_open = false;
};
