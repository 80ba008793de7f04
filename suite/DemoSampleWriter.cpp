#include "suite/DemoSampleWriter.h"

#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"

#include <QSqlError>
#include <sqlite3.h>
#include <vector>

namespace {

const QString kKeyAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|");
// Both engines take well over this many parameters in one statement.
constexpr int kMaxParameters = 4000;
constexpr int kMaxRowsPerStatement = 200;
// The page cache of a connection that writes many rows (random row keys touch every index page).
constexpr int kBulkCacheKiB = 256 * 1024;

} // namespace

int DemoRandom::between(int low, int high)
{
    if (high <= low)
        return low;
    const quint64 span = quint64(qint64(high) - low) + 1;
    return int(low + qint64(quint64(m_engine()) % span));
}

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

DemoRowWriter::DemoRowWriter(SqlConnection &connection, const QString &table, const QStringList &columns)
    : m_connection(connection)
    , m_table(table)
    , m_columns(columns)
    , m_rowsPerStatement(qBound(1, kMaxParameters / int(columns.size()), kMaxRowsPerStatement))
{
}

void DemoRowWriter::add(const QVariantList &values)
{
    if (values.size() != m_columns.size())
        throw Exception(QStringLiteral("Writing %1: %2 values for %3 columns.").arg(m_table).arg(values.size()).arg(m_columns.size()));
    m_pending += values;
    if (m_pending.size() >= m_rowsPerStatement * m_columns.size())
        flush();
}

void DemoRowWriter::flush()
{
    if (m_connection.sqliteHandle()) {
        flushToSqlite();
        return;
    }
    const int columns = int(m_columns.size());
    int done = 0;
    while (done < m_pending.size()) {
        const int rows = qMin(m_rowsPerStatement, int(m_pending.size() - done) / columns);
        QSqlQuery &statement = statementFor(rows);
        for (int k = 0; k < rows * columns; ++k)
            statement.bindValue(k, m_pending.at(done + k));
        if (!statement.exec())
            throw EDatabaseError(QStringLiteral("Writing %1: %2").arg(m_table, statement.lastError().text()));
        done += rows * columns;
    }
    m_pending.clear();
}

void DemoRowWriter::flushToSqlite()
{
    sqlite3 *db = m_connection.sqliteHandle();
    const int columns = int(m_columns.size());
    std::vector<QByteArray> texts; // alive until the statement has run
    texts.reserve(size_t(qMin<qsizetype>(m_pending.size(), qsizetype(m_rowsPerStatement) * columns)));
    int done = 0;
    while (done < m_pending.size()) {
        const int rows = qMin(m_rowsPerStatement, int(m_pending.size() - done) / columns);
        sqlite3_stmt *statement = sqliteStatementFor(rows);
        texts.clear();
        for (int k = 0; k < rows * columns; ++k) {
            const QVariant &value = m_pending.at(done + k);
            const int index = k + 1;
            int result = SQLITE_OK;
            if (value.isNull()) {
                result = sqlite3_bind_null(statement, index);
            } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Bool) {
                result = sqlite3_bind_int64(statement, index, value.toLongLong());
            } else if (value.typeId() == QMetaType::Double) {
                result = sqlite3_bind_double(statement, index, value.toDouble());
            } else if (value.typeId() == QMetaType::QByteArray) {
                texts.push_back(value.toByteArray());
                result = sqlite3_bind_blob(statement, index, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
            } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QTime) {
                throw Exception(QStringLiteral("Writing %1: date-times are bound as DemoValue makes them.").arg(m_table));
            } else {
                texts.push_back(value.toString().toUtf8());
                result = sqlite3_bind_text(statement, index, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
            }
            if (result != SQLITE_OK)
                throw EDatabaseError(QStringLiteral("Writing %1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(db))));
        }
        const int stepped = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (stepped != SQLITE_DONE)
            throw EDatabaseError(QStringLiteral("Writing %1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(db))));
        done += rows * columns;
    }
    m_pending.clear();
}

QString DemoRowWriter::insertSql(int rows) const
{
    const QString row = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList quoted;
    for (const QString &column : m_columns)
        quoted << m_connection.dialect().quoteIdentifier(column);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, quoted.join(QLatin1Char(',')), QStringList(rows, row).join(QLatin1Char(',')));
}

QSqlQuery &DemoRowWriter::statementFor(int rows)
{
    auto found = m_statements.find(rows);
    if (found != m_statements.end())
        return found->second;
    QSqlQuery statement(m_connection.database());
    if (!statement.prepare(m_connection.prepareForStatement(insertSql(rows))))
        throw EDatabaseError(QStringLiteral("Writing %1: %2").arg(m_table, statement.lastError().text()));
    return m_statements.emplace(rows, std::move(statement)).first->second;
}

sqlite3_stmt *DemoRowWriter::sqliteStatementFor(int rows)
{
    auto found = m_sqliteStatements.find(rows);
    if (found != m_sqliteStatements.end())
        return found->second.get();
    const QByteArray sql = m_connection.prepareForStatement(insertSql(rows)).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_connection.sqliteHandle(), sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw EDatabaseError(QStringLiteral("Writing %1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(m_connection.sqliteHandle()))));
    }
    return m_sqliteStatements.emplace(rows, std::unique_ptr<sqlite3_stmt, StatementFinalizer>(statement)).first->second.get();
}

void DemoRowWriter::StatementFinalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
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
    return query.next() ? query.value(0) : QVariant();
}

namespace DemoValue {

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
