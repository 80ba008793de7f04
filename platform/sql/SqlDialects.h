/*
 * Engine-specific SQL text and engine services behind one SqlDialect interface. CommonSqlDialect
 * writes the syntax both engines share, and SqliteDialect and PostgresDialect fill in dates,
 * case-blind matching, quoting, transaction snapshots and statement execution. Callers build SQL
 * from these fragments, so one query text serves either engine.
 */
#pragma once

#include "platform/sql/SqlDialect.h"

// What both engines write alike (LIMIT, "quoted" identifiers, ||, ON CONFLICT).
class CommonSqlDialect : public SqlDialect
{
public:
    // A negative count is clamped, so -5 gives " LIMIT 0".
    QString rowLimitClause(int rows) const override;
    QString leftSubstring(const QString &textExpr, const QString &lengthExpr) const override;
    // Each dot-separated part is trimmed, lower-cased and double-quoted, with inner quotes
    // doubled: ` Stock.Item` becomes "stock"."item".
    QString quoteIdentifier(const QString &name) const override;
    // An empty list gives the empty literal ''; otherwise the parts are joined with || inside
    // parentheses.
    QString concat(const QStringList &exprs) const override;
    // Placeholders are the lower-cased column names after a colon. Keys [id] and values [Name] on
    // table t give INSERT INTO "t" ("id", "name") VALUES (:id, :name) ON CONFLICT ("id") DO UPDATE
    // SET "name" = excluded."name". With no value columns it ends in DO NOTHING.
    QString upsert(const QString &table, const QStringList &keyColumns, const QStringList &valueColumns) const override;

protected:
    // The value with control characters removed, unpaired surrogates replaced (U+FFFD), quotes
    // doubled.
    static QString escapedText(const QString &value);
};

// Reached through SqlConnection::dialect().
class SqliteDialect : public CommonSqlDialect
{
public:
    QString name() const override;
    QString currentDateTime() const override;
    QString dateTimeLiteral(const QDateTime &value) const override;
    QVariant dateTimeParameter(const QDateTime &value) const override;
    QString daysBetween(const QString &fromExpr, const QString &toExpr) const override;
    QString caseBlindLike(const QString &expr, const QString &patternExpr) const override;
    QString caseBlindEquals(const QString &left, const QString &right) const override;
    // Only the printable-ASCII start of the prefix is used. "ab" gives (col >= 'ab' AND col <
    // 'ac') under UNOCASE, and "a~" raises the bound to 'b'. "~~" gives only the lower bound, and
    // an empty prefix or a non-ASCII first character gives empty text.
    QString caseBlindPrefixCondition(const QString &column, const QString &prefix) const override;
    // Exact only for a non-empty, all printable-ASCII prefix that does not end in '~'.
    bool caseBlindPrefixConditionIsExact(const QString &prefix) const override;
    QString caseBlindPrefixConditionOffIndex(const QString &column, const QString &prefix) const override;
    QString caseBlindSortKey(const QString &textExpr) const override;
    QString blobType() const override;
    // Empty here, so SqlTransaction runs nothing extra for a read.
    QString readSnapshot() const override;
    QString quoteString(const QString &value) const override;
    bool hasStoredProcedures() const override;
    bool hasSessionLocks() const override;
    bool describesResultsFromCatalog() const override;
    const ResultDescriber &resultDescriber() const override;
    const SchemaUpgrade &schemaUpgrade() const override;
    QSqlQuery statementQuery(SqlConnection &connection) const override;
    std::unique_ptr<PreparedStatement> prepare(SqlConnection &connection, const QString &sql) const override;
};

class PostgresDialect : public CommonSqlDialect
{
public:
    // Characters of a text column that its case-blind search index holds.
    static constexpr int IndexedPrefixLength = 100;

    QString name() const override;
    QString currentDateTime() const override;
    QString dateTimeLiteral(const QDateTime &value) const override;
    QVariant dateTimeParameter(const QDateTime &value) const override;
    QString daysBetween(const QString &fromExpr, const QString &toExpr) const override;
    QString caseBlindLike(const QString &expr, const QString &patternExpr) const override;
    QString caseBlindEquals(const QString &left, const QString &right) const override;
    // Matches on the first IndexedPrefixLength characters. Backslashes are doubled once for LIKE
    // and again by quoteString for the E'' string.
    QString caseBlindPrefixCondition(const QString &column, const QString &prefix) const override;
    // A prefix longer than IndexedPrefixLength characters only narrows the rows, so the result is
    // not exact.
    bool caseBlindPrefixConditionIsExact(const QString &prefix) const override;
    QString caseBlindPrefixConditionOffIndex(const QString &column, const QString &prefix) const override;
    QString caseBlindSortKey(const QString &textExpr) const override;
    QString blobType() const override;
    QString readSnapshot() const override;
    QString quoteString(const QString &value) const override;
    bool hasStoredProcedures() const override;
    bool hasSessionLocks() const override;
    bool describesResultsFromCatalog() const override;
    const ResultDescriber &resultDescriber() const override;
    const SchemaUpgrade &schemaUpgrade() const override;
    QSqlQuery statementQuery(SqlConnection &connection) const override;
    std::unique_ptr<PreparedStatement> prepare(SqlConnection &connection, const QString &sql) const override;
};
