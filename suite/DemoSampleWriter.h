#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <random>

class PreparedStatement;
class SqlConnection;

// Deterministic random choices for sample data: the same seed gives the same suite on every
// machine (std::mt19937's sequence is fixed by the standard; the reductions here are our own).
class DemoRandom
{
public:
    explicit DemoRandom(quint32 seed)
        : m_engine(seed)
    {
    }

    // A whole number from low to high, both included.
    int between(int low, int high);
    bool chance(int percent) { return between(1, 100) <= percent; }
    template<typename T>
    const T &pick(const QList<T> &items)
    {
        return items.at(between(0, int(items.size()) - 1));
    }
    // An index chosen by weights (weights.size() choices).
    int weighted(const QList<int> &weights);
    // A row key: 22 characters of the row-key alphabet.
    QString key();

private:
    std::mt19937 m_engine;
};

// Writes rows of one table through one prepared multi-row INSERT, many rows a statement, on
// the caller's connection (and inside the caller's transaction). Call flush() at the end.
// Prepared by the dialect: on SQLite the rows go through SQLite's own binding.
class DemoRowWriter
{
public:
    DemoRowWriter(SqlConnection &connection, const QString &table, const QStringList &columns);
    ~DemoRowWriter();

    // One row, values in the order of the columns. Throws EDatabaseError.
    void add(const QVariantList &values);
    // Writes what is pending. Throws EDatabaseError.
    void flush();

private:
    QString insertSql(int rows) const;
    PreparedStatement &statementFor(int rows);

    SqlConnection &m_connection;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    std::map<int, std::unique_ptr<PreparedStatement>> m_statements;
};

// Connection settings for writing many rows at once: on SQLite a page cache that holds the
// indexes being filled and temporary tables in memory. Throws EDatabaseError.
void prepareForBulkWrites(SqlConnection &connection);

// The first column of the first row of a statement without parameters (invalid when no row).
// Throws EDatabaseError.
QVariant demoScalar(SqlConnection &connection, const QString &sql);

// Values as the demo rows bind them.
namespace DemoValue {
// Money from whole cents, as exact decimal text ("1234.50").
QString money(qint64 cents);
// A date-time (date and time of day); an invalid one binds NULL.
QVariant dateTime(const SqlConnection &connection, const QDateTime &value);
QVariant date(const SqlConnection &connection, const QDate &value);
// A time of day on the zero date 1899-12-30, as time columns keep it.
QVariant timeOfDay(const SqlConnection &connection, const QTime &value);
} // namespace DemoValue
