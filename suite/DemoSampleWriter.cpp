/*
 * Turns a seeded random source into ranged, weighted and key draws, and writes buffered table rows
 * through cached prepared multi-row INSERTs. DemoRowWriter::add() collects one row's values at a
 * time and calls flush() once a full statement's worth is pending. flush() drains the buffer in
 * statements of at most the per-statement row count, preparing one statement per distinct row
 * count and reusing it. The destructor does not flush, so a final flush() is needed. Small helpers
 * set bulk-write connection options, read one scalar and shape values for binding.
 */
#include "suite/DemoSampleWriter.h"

#include "platform/sql/PreparedStatement.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Its 64 characters are drawn uniformly, one per key position.
const QString kKeyAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|");
// Both engines take well over this many parameters in one statement.
constexpr int kMaxParameters = 4000;
// Together with kMaxParameters this caps the batch size: 30 columns give 4000/30 = 133 rows, while
// 10 columns would give 400 and are held to 200.
constexpr int kMaxRowsPerStatement = 200;
// The page cache of a connection that writes many rows (random row keys touch every index page).
constexpr int kBulkCacheKiB = 256 * 1024;

} // namespace

// The span is computed in 64 bits, so a range as wide as the whole int range does not overflow;
// the draw is reduced by modulo.
int DemoRandom::between(int low, int high)
{
    if (high <= low)
        return low;
    const quint64 span = quint64(qint64(high) - low) + 1;
    return int(low + qint64(quint64(m_engine()) % span));
}

// Draws a point from 1 to the sum and walks the weights until it is used up. For weights {3,1},
// draws 1 to 3 give index 0 and draw 4 gives index 1.
int DemoRandom::weighted(const QList<int> &weights)
{
    int total = 0;
    for (const int weight : weights)
        total += weight;
    int draw = between(1, total);
    for (int k = 0; k < weights.size(); ++k) {
        draw -= weights.at(k);
        if (draw <= 0)
            return k;
    }
    return int(weights.size()) - 1;
}

QString DemoRandom::key()
{
    QString key;
    key.reserve(22);
    for (int k = 0; k < 22; ++k)
        key.append(kKeyAlphabet.at(between(0, int(kKeyAlphabet.size()) - 1)));
    return key;
}

// qBound keeps at least one row per statement, even when the column count exceeds the parameter
// limit.
DemoRowWriter::DemoRowWriter(SqlConnection &connection, const QString &table, const QStringList &columns)
    : m_connection(connection)
    , m_table(table)
    , m_columns(columns)
    , m_rowsPerStatement(qBound(1, kMaxParameters / int(columns.size()), kMaxRowsPerStatement))
{
}

DemoRowWriter::~DemoRowWriter() = default;

void DemoRowWriter::add(const QVariantList &values)
{
    if (values.size() != m_columns.size())
        throw Exception(QStringLiteral("Writing %1: %2 values for %3 columns.")
                            .arg(m_table)
                            .arg(values.size())
                            .arg(m_columns.size()));
    m_pending += values;
    // A full statement's worth is written at once, so the buffer never grows past one batch.
    if (m_pending.size() >= m_rowsPerStatement * m_columns.size())
        flush();
}

void DemoRowWriter::flush()
{
    const int columns = int(m_columns.size());
    int done = 0;
    while (done < m_pending.size()) {
        // Only the last statement can be shorter. Its row count gets its own prepared statement.
        const int rows = qMin(m_rowsPerStatement, int(m_pending.size() - done) / columns);
        try {
            statementFor(rows).run(m_pending.constData() + done, qsizetype(rows) * columns);
        } catch (Exception &error) {
            // The table name is added to the message and the same exception object is rethrown.
            error.setMessage(QStringLiteral("Writing %1: %2").arg(m_table, error.message()));
            throw;
        }
        done += rows * columns;
    }
    m_pending.clear();
}

// For two columns and two rows this gives VALUES (?,?),(?,?), with the column names quoted by the
// dialect.
QString DemoRowWriter::insertSql(int rows) const
{
    const QString row =
        QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList quoted;
    for (const QString &column : m_columns)
        quoted << m_connection.dialect().quoteIdentifier(column);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, quoted.join(QLatin1Char(',')), QStringList(rows, row).join(QLatin1Char(',')));
}

PreparedStatement &DemoRowWriter::statementFor(int rows)
{
    auto found = m_statements.find(rows);
    if (found == m_statements.end())
        found = m_statements.emplace(rows, m_connection.dialect().prepare(m_connection, insertSql(rows))).first;
    return *found->second;
}

void prepareForBulkWrites(SqlConnection &connection)
{
    connection.prepareForBulkWrites(kBulkCacheKiB);
}

QVariant demoScalar(SqlConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    if (!query.exec(connection.prepareForStatement(sql)))
        throw EDatabaseError(query.lastError().text());
    // A statement that returns no row yields an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

namespace DemoValue {

// The sign is kept apart so the remainder stays positive: -1234 gives "-12.34", and 5 gives
// "0.05".
QString money(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(sign).arg(magnitude / 100).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QVariant dateTime(const SqlConnection &connection, const QDateTime &value)
{
    return connection.dialect().dateTimeParameter(value);
}

QVariant date(const SqlConnection &connection, const QDate &value)
{
    return dateTime(connection, value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime());
}

QVariant timeOfDay(const SqlConnection &connection, const QTime &value)
{
    return dateTime(connection, value.isValid() ? QDateTime(QDate(1899, 12, 30), value) : QDateTime());
}

} // namespace DemoValue
