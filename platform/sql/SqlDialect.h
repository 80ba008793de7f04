#pragma once

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class PreparedStatement;
class ResultDescriber;
class SchemaUpgrade;
class SqlConnection;

// What differs between the two engines' SQL, one method per difference, named for what it
// means. Callers never ask which engine they are on.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The engine's own name, for messages and logs only ("SQLite", "PostgreSQL").
    virtual QString name() const = 0;

    // " LIMIT n" (placed after ORDER BY).
    virtual QString rowLimitClause(int rows) const = 0;
    // The current local date and time as an SQL expression.
    virtual QString currentDateTime() const = 0;
    // A literal for a date-time value in the canonical form.
    virtual QString dateTimeLiteral(const QDateTime &value) const = 0;
    // The value to bind for a date-time parameter: the text form SqlDateTime::TextFormat on
    // SQLite, a timestamp on PostgreSQL; whole seconds on both. A null date-time binds NULL.
    virtual QVariant dateTimeParameter(const QDateTime &value) const = 0;
    // Whole days from one date-time expression to another.
    virtual QString daysBetween(const QString &fromExpr, const QString &toExpr) const = 0;
    // Case-blind LIKE and equality between two expressions.
    virtual QString caseBlindLike(const QString &expr, const QString &patternExpr) const = 0;
    virtual QString caseBlindEquals(const QString &left, const QString &right) const = 0;
    // A condition that holds for every value of a text column starting with the prefix without
    // regard to case (and possibly for some others), written so that the engine can answer it
    // from the column's search index; callers keep the exact comparison beside it. Empty when
    // the prefix gives none.
    virtual QString caseBlindPrefixCondition(const QString &column, const QString &prefix) const = 0;
    // Whether that condition holds for those values only, so that no exact comparison is needed
    // beside it (two conditions on one column also mislead the planner's row estimate).
    virtual bool caseBlindPrefixConditionIsExact(const QString &prefix) const = 0;
    // The same condition written so that the engine cannot answer it from the column's index, for
    // a range so wide that walking the index of the statement's order finds its first rows sooner
    // than finding and sorting all of the range's rows. Empty where the engine's planner weighs a
    // range's width from its own statistics, so the condition is best left as it is.
    virtual QString caseBlindPrefixConditionOffIndex(const QString &column, const QString &prefix) const = 0;
    // A text expression as an ORDER BY item that sorts without regard to case, as text columns
    // do (a cast to a character type loses that on PostgreSQL).
    virtual QString caseBlindSortKey(const QString &textExpr) const = 0;
    // The first characters of a text expression, as many as the length expression says.
    virtual QString leftSubstring(const QString &textExpr, const QString &lengthExpr) const = 0;
    // A lower-cased identifier, quoted so reserved words work.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // String concatenation of expressions.
    virtual QString concat(const QStringList &exprs) const = 0;
    // The column type of binary data.
    virtual QString blobType() const = 0;
    // The statement that makes a transaction just begun read one state of the database
    // throughout, whatever other connections commit meanwhile ("" when its reads do so anyway).
    virtual QString readSnapshot() const = 0;
    // An insert that updates the row when the key already exists.
    virtual QString upsert(const QString &table, const QStringList &keyColumns,
                           const QStringList &valueColumns) const = 0;
    // A value that must be concatenated into SQL text, as a quoted literal: quotes doubled,
    // control characters stripped, unpaired surrogates replaced (U+FFFD), backslashes safe.
    virtual QString quoteString(const QString &value) const = 0;

    // Whether the engine keeps stored procedures: the suite's are functions on the server, called
    // as "SELECT * FROM name(...)" with their outputs in the result's row. Without them the
    // program runs its own registered routines (StoredRoutines).
    virtual bool hasStoredProcedures() const = 0;
    // Whether the server holds advisory locks for a session until it lets go or ends, so record
    // locks are taken there; without them record locks are files beside the database.
    virtual bool hasSessionLocks() const = 0;
    // Whether a result's column kinds and origins are read from the server's catalog, asked while
    // the result is held (so such a result is read whole), rather than from the statement itself.
    virtual bool describesResultsFromCatalog() const = 0;
    // What the columns of the engine's results are.
    virtual const ResultDescriber &resultDescriber() const = 0;
    // How the tables of an existing database are brought in line with a changed schema script.
    virtual const SchemaUpgrade &schemaUpgrade() const = 0;
    // A new query on the connection for one statement, with or without bound values, run in one
    // go (SqlConnection::boundValuesQuery hands it out): on SQLite through the engine's own calls,
    // its statements kept prepared by their text; on PostgreSQL unprepared, the values apart
    // from the text.
    virtual QSqlQuery statementQuery(SqlConnection &connection) const = 0;
    // A statement on the connection run many times with positional values (SQL names qualified as
    // the connection's statements are). Throws EDatabaseError when it does not prepare.
    virtual std::unique_ptr<PreparedStatement> prepare(SqlConnection &connection, const QString &sql) const = 0;
};
