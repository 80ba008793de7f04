#include "platform/sql/SqlDialects.h"

#include "platform/sql/OutOfLineParametersResult.h"
#include "platform/sql/PreparedStatements.h"
#include "platform/sql/ResultDescribers.h"
#include "platform/sql/SchemaUpgrades.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqliteStatementResult.h"
#include "platform/system/ValidText.h"

namespace {

QStringList placeholders(const QStringList &columns)
{
    QStringList result;
    for (const QString &column : columns)
        result << QLatin1Char(':') + column.toLower();
    return result;
}

} // namespace

// ---- both engines

QString CommonSqlDialect::rowLimitClause(int rows) const
{
    return QStringLiteral(" LIMIT %1").arg(qMax(rows, 0));
}

QString CommonSqlDialect::leftSubstring(const QString &textExpr, const QString &lengthExpr) const
{
    return QStringLiteral("substr(%1, 1, %2)").arg(textExpr, lengthExpr);
}

QString CommonSqlDialect::quoteIdentifier(const QString &name) const
{
    QStringList parts = name.split(QLatin1Char('.'));
    for (QString &part : parts)
        part = QLatin1Char('"') + part.trimmed().toLower().replace(QLatin1Char('"'), QLatin1String("\"\""))
               + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

QString CommonSqlDialect::concat(const QStringList &exprs) const
{
    if (exprs.isEmpty())
        return QStringLiteral("''");
    return QLatin1Char('(') + exprs.join(QLatin1String(" || ")) + QLatin1Char(')');
}

QString CommonSqlDialect::upsert(const QString &table, const QStringList &keyColumns,
                                 const QStringList &valueColumns) const
{
    QStringList columns;
    for (const QString &column : keyColumns + valueColumns)
        columns << quoteIdentifier(column);
    QStringList keys;
    for (const QString &column : keyColumns)
        keys << quoteIdentifier(column);
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
            .arg(quoteIdentifier(table), columns.join(QLatin1String(", ")),
                 placeholders(keyColumns + valueColumns).join(QLatin1String(", ")), keys.join(QLatin1String(", ")));
    if (valueColumns.isEmpty())
        return sql + QStringLiteral("DO NOTHING");
    QStringList assignments;
    for (const QString &column : valueColumns) {
        const QString quoted = quoteIdentifier(column);
        assignments << quoted + QStringLiteral(" = excluded.") + quoted;
    }
    return sql + QStringLiteral("DO UPDATE SET ") + assignments.join(QLatin1String(", "));
}

QString CommonSqlDialect::escapedText(const QString &value)
{
    QString result;
    result.reserve(value.size() + 8);
    for (const QChar c : ValidText::withoutControls(ValidText::repaired(value), ValidText::Layout::Removed)) {
        if (c == QLatin1Char('\''))
            result += QLatin1Char('\'');
        result += c;
    }
    return result;
}

// ---- SQLite

QString SqliteDialect::name() const
{
    return QStringLiteral("SQLite");
}

QString SqliteDialect::currentDateTime() const
{
    return QStringLiteral("datetime('now', 'localtime')");
}

QString SqliteDialect::dateTimeLiteral(const QDateTime &value) const
{
    return QLatin1Char('\'') + SqlDateTime::toText(value) + QLatin1Char('\'');
}

QVariant SqliteDialect::dateTimeParameter(const QDateTime &value) const
{
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return SqlDateTime::toText(value);
}

QString SqliteDialect::daysBetween(const QString &fromExpr, const QString &toExpr) const
{
    // Day boundaries crossed, as the described server counts them.
    return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(fromExpr, toExpr);
}

QString SqliteDialect::caseBlindLike(const QString &expr, const QString &patternExpr) const
{
    return QStringLiteral("%1 LIKE %2").arg(expr, patternExpr);
}

QString SqliteDialect::caseBlindEquals(const QString &left, const QString &right) const
{
    return QStringLiteral("%1 = %2 COLLATE UNOCASE").arg(left, right);
}

QString SqliteDialect::caseBlindPrefixCondition(const QString &column, const QString &prefix) const
{
    // A range under the case-blind collation, whatever the column's own (the index serves it when
    // the column has that collation): from the folded prefix to the folded prefix with its last
    // character raised by one. Folded text holds no capitals, so after '@' comes '['. Only the
    // printable ASCII start of the prefix is used, folded as the collation folds it.
    qsizetype length = 0;
    while (length < prefix.size() && prefix.at(length).unicode() >= 0x20 && prefix.at(length).unicode() <= 0x7e)
        ++length;
    if (length == 0)
        return {};
    const QString folded = prefix.left(length).toLower();
    const QLatin1String collated(" COLLATE UNOCASE");
    QString to = folded;
    while (!to.isEmpty() && to.back() == u'~')
        to.chop(1);
    QString condition;
    condition.reserve(2 * column.size() + 2 * folded.size() + 64);
    if (!to.isEmpty())
        condition += u'(';
    condition += column;
    condition += QLatin1String(" >= ");
    condition += quoteString(folded);
    condition += collated;
    if (to.isEmpty())
        return condition;
    const char16_t next = to.back().unicode() + 1;
    to.back() = QChar(next == u'A' ? u'[' : next);
    condition += QLatin1String(" AND ");
    condition += column;
    condition += QLatin1String(" < ");
    condition += quoteString(to);
    condition += collated;
    condition += u')';
    return condition;
}

bool SqliteDialect::caseBlindPrefixConditionIsExact(const QString &prefix) const
{
    // The collation orders texts by their folded code points, and LIKE matches those: a text
    // starts with the prefix exactly when its folded form lies in the range, as long as the
    // range stands for the whole prefix and its upper bound is its folded successor.
    if (prefix.isEmpty() || prefix.back() == u'~')
        return false;
    for (const QChar c : prefix) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QString SqliteDialect::caseBlindPrefixConditionOffIndex(const QString &column, const QString &prefix) const
{
    // A unary "+" makes the column an expression that no index answers; the explicit collation
    // keeps the comparison as it was. Without STAT4 the planner cannot tell a wide range from a
    // narrow one, and takes the column's index for both.
    return caseBlindPrefixCondition(QLatin1Char('+') + column, prefix);
}

QString SqliteDialect::caseBlindSortKey(const QString &textExpr) const
{
    return QStringLiteral("%1 COLLATE UNOCASE").arg(textExpr);
}

QString SqliteDialect::blobType() const
{
    return QStringLiteral("BLOB");
}

QString SqliteDialect::readSnapshot() const
{
    // In WAL mode a deferred transaction reads the snapshot taken at its first read.
    return QString();
}

QString SqliteDialect::quoteString(const QString &value) const
{
    return QLatin1Char('\'') + escapedText(value) + QLatin1Char('\'');
}

bool SqliteDialect::hasStoredProcedures() const
{
    return false;
}

bool SqliteDialect::hasSessionLocks() const
{
    return false;
}

bool SqliteDialect::describesResultsFromCatalog() const
{
    // Each prepared statement names its columns' declared types and origins.
    return false;
}

const ResultDescriber &SqliteDialect::resultDescriber() const
{
    static const SqliteResultDescriber describer;
    return describer;
}

const SchemaUpgrade &SqliteDialect::schemaUpgrade() const
{
    static const SqliteSchemaUpgrade upgrade;
    return upgrade;
}

QSqlQuery SqliteDialect::statementQuery(SqlConnection &connection) const
{
    return sqliteQueryThroughEngine(connection);
}

std::unique_ptr<PreparedStatement> SqliteDialect::prepare(SqlConnection &connection, const QString &sql) const
{
    return std::make_unique<SqlitePreparedStatement>(connection, sql);
}

// ---- PostgreSQL

QString PostgresDialect::name() const
{
    return QStringLiteral("PostgreSQL");
}

QString PostgresDialect::currentDateTime() const
{
    return QStringLiteral("LOCALTIMESTAMP(0)");
}

QString PostgresDialect::dateTimeLiteral(const QDateTime &value) const
{
    return QStringLiteral("TIMESTAMP '") + SqlDateTime::toText(value) + QLatin1Char('\'');
}

QVariant PostgresDialect::dateTimeParameter(const QDateTime &value) const
{
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    // Whole seconds, as stored on SQLite, so both engines compare alike.
    QDateTime seconds = value;
    seconds.setTime(QTime(value.time().hour(), value.time().minute(), value.time().second()));
    return seconds;
}

QString PostgresDialect::daysBetween(const QString &fromExpr, const QString &toExpr) const
{
    return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(fromExpr, toExpr);
}

QString PostgresDialect::caseBlindLike(const QString &expr, const QString &patternExpr) const
{
    return QStringLiteral("%1 ILIKE %2").arg(expr, patternExpr);
}

QString PostgresDialect::caseBlindEquals(const QString &left, const QString &right) const
{
    return QStringLiteral("lower(%1) = lower(%2)").arg(left, right);
}

QString PostgresDialect::caseBlindPrefixCondition(const QString &column, const QString &prefix) const
{
    // citext's ILIKE cannot use a btree index; a LIKE on the lower-cased text can, through an
    // expression index with text_pattern_ops (whatever the database's collation). The index
    // holds the first IndexedPrefixLength characters, so memo columns fit in its entries.
    if (prefix.isEmpty())
        return {};
    QString pattern = prefix.left(IndexedPrefixLength);
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QStringLiteral("lower(left(CAST(%1 AS text), %2)) LIKE lower(%3) || '%'")
        .arg(column, QString::number(IndexedPrefixLength), quoteString(pattern));
}

bool PostgresDialect::caseBlindPrefixConditionIsExact(const QString &prefix) const
{
    return !prefix.isEmpty() && prefix.size() <= IndexedPrefixLength;
}

QString PostgresDialect::caseBlindPrefixConditionOffIndex(const QString &, const QString &) const
{
    // The planner weighs the range against the order's index from the column's histogram.
    return {};
}

QString PostgresDialect::caseBlindSortKey(const QString &textExpr) const
{
    return QStringLiteral("CAST(%1 AS citext)").arg(textExpr);
}

QString PostgresDialect::blobType() const
{
    return QStringLiteral("BYTEA");
}

QString PostgresDialect::readSnapshot() const
{
    return QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
}

QString PostgresDialect::quoteString(const QString &value) const
{
    // An escape string reads the same whatever standard_conforming_strings says.
    return QStringLiteral("E'") + escapedText(value).replace(QLatin1Char('\\'), QLatin1String("\\\\"))
           + QLatin1Char('\'');
}

bool PostgresDialect::hasStoredProcedures() const
{
    return true;
}

bool PostgresDialect::hasSessionLocks() const
{
    return true;
}

bool PostgresDialect::describesResultsFromCatalog() const
{
    // A result names its columns' table oids and numbers; the catalog tells the rest.
    return true;
}

const ResultDescriber &PostgresDialect::resultDescriber() const
{
    static const PostgresResultDescriber describer;
    return describer;
}

const SchemaUpgrade &PostgresDialect::schemaUpgrade() const
{
    static const PostgresSchemaUpgrade upgrade;
    return upgrade;
}

QSqlQuery PostgresDialect::statementQuery(SqlConnection &connection) const
{
    return postgresQueryWithOutOfLineValues(connection.database());
}

std::unique_ptr<PreparedStatement> PostgresDialect::prepare(SqlConnection &connection, const QString &sql) const
{
    return std::make_unique<QueryPreparedStatement>(connection, sql);
}
