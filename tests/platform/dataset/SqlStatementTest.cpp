/*
 * Checks SqlStatement's parsing, editing and rendering through LimitDialect. Only LimitDialect's
 * row-limit, identifier-quoting and string-quoting members produce real output; the rest return
 * empty or default values. Statement text is scanned for :name parameters and &name macros while
 * skipping literals, comments, casts and dollar-quoted bodies. render yields SQL with a ? for each
 * parameter occurrence and the matching values in order. Other tests cover the where-line and
 * ORDER BY helpers, the row limit, firstFromTable and tableOfAlias.
 */
#include "platform/dataset/SqlStatement.h"
#include "platform/sql/PreparedStatement.h"
#include "platform/sql/ResultDescribers.h"
#include "platform/sql/SchemaUpgrades.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Only the row limit matters to rendering.
class LimitDialect : public SqlDialect
{
public:
    QString name() const override { return QStringLiteral("test"); }
    QString rowLimitClause(int rows) const override { return QStringLiteral(" LIMIT %1").arg(rows); }
    QString currentDateTime() const override { return {}; }
    QString dateTimeLiteral(const QDateTime &) const override { return {}; }
    QVariant dateTimeParameter(const QDateTime &value) const override { return value; }
    QString daysBetween(const QString &, const QString &) const override { return {}; }
    QString caseBlindLike(const QString &, const QString &) const override { return {}; }
    QString caseBlindEquals(const QString &, const QString &) const override { return {}; }
    QString caseBlindPrefixCondition(const QString &, const QString &) const override { return {}; }
    bool caseBlindPrefixConditionIsExact(const QString &) const override { return false; }
    QString caseBlindPrefixConditionOffIndex(const QString &, const QString &) const override { return {}; }
    QString caseBlindSortKey(const QString &) const override { return {}; }
    QString leftSubstring(const QString &, const QString &) const override { return {}; }
    // Lower-cases and double-quotes the name.
    QString quoteIdentifier(const QString &name) const override { return u'"' + name.toLower() + u'"'; }
    QString concat(const QStringList &) const override { return {}; }
    QString blobType() const override { return {}; }
    QString readSnapshot() const override { return {}; }
    QString upsert(const QString &, const QStringList &, const QStringList &) const override { return {}; }
    QString quoteString(const QString &value) const override { return u'\'' + value + u'\''; }
    bool hasStoredProcedures() const override { return false; }
    bool hasSessionLocks() const override { return false; }
    bool describesResultsFromCatalog() const override { return false; }
    // The describer and the upgrade are members, so the references returned here stay valid as
    // long as the dialect exists.
    const ResultDescriber &resultDescriber() const override { return m_describer; }
    const SchemaUpgrade &schemaUpgrade() const override { return m_upgrade; }
    QSqlQuery statementQuery(SqlConnection &) const override { return QSqlQuery(); }
    // Returns no statement; these tests only render and never prepare.
    std::unique_ptr<PreparedStatement> prepare(SqlConnection &, const QString &) const override { return nullptr; }

private:
    SqliteResultDescriber m_describer;
    SqliteSchemaUpgrade m_upgrade;
};

} // namespace

// ':NotA' inside a string, "x:y" inside a quoted identifier, the ::text cast and the names inside
// comments are all skipped. :ReceiptNo and :RECEIPTNO are one parameter because names ignore case,
// which gives 2 parameters from 3 occurrences. parameter(int) is 0-based, so index 2 is out of
// range.
TEST(SqlStatement, ParametersSkipLiteralsCommentsAndCasts)
{
    SqlStatement statement(QStringLiteral("SELECT ':NotA', \"x:y\", a::text -- :Nor\n"
                                          "FROM T /* :Neither */\n"
                                          "WHERE a = :ReceiptNo AND b = :Status AND c = :RECEIPTNO;"));
    ASSERT_EQ(statement.parameters().size(), 2);
    EXPECT_EQ(statement.parameters().at(0).name(), "ReceiptNo");
    statement.parameter(QStringLiteral("receiptno")).setValue(QStringLiteral("R1  "));
    statement.parameter(1).setValue(QStringLiteral("OPEN"));
    EXPECT_THROW(statement.parameter(QStringLiteral("Missing")), EDatabaseError);
    EXPECT_THROW(statement.parameter(2), EDatabaseError);

    // Each comment becomes a single space and the trailing ';' is dropped. Every occurrence gets
    // its own ?, so R1 is bound twice, trimmed from "R1  ".
    const SqlStatement::Rendered rendered = statement.render(LimitDialect());
    EXPECT_EQ(rendered.sql, "SELECT ':NotA', \"x:y\", a::text  \nFROM T  \nWHERE a = ? AND b = ? AND c = ?");
    EXPECT_EQ(rendered.values, (QVariantList{"R1", "OPEN", "R1"})); // parameters trimmed
}

// Neither $body$ … $body$ nor $$ … $$ bodies yield parameters, and neither does $1 inside them.
TEST(SqlStatement, DollarQuotedBodiesHoldNoParameters)
{
    SqlStatement statement(QStringLiteral(
        "CREATE FUNCTION f(p INTEGER) RETURNS INTEGER AS $body$ DECLARE x INTEGER := :NotOne; BEGIN RETURN $1; END $body$ LANGUAGE plpgsql;\n"
        "SELECT $$ :NorThis $$, :Real"));
    ASSERT_EQ(statement.parameters().size(), 1);
    EXPECT_EQ(statement.parameters().at(0).name(), "Real");
}

// With a data type set, setValue converts on entry. Boolean true binds as 1, a QDate as a DateTime
// becomes midnight, and Currency "0.3" becomes "0.3000". Text that cannot convert throws
// EConvertError at setValue.
TEST(SqlStatement, TypedParametersBindCanonicalValues)
{
    SqlStatement statement(QStringLiteral("SELECT * FROM T WHERE f = :Flag AND d >= :Since AND m = :Amount"));
    statement.parameter(QStringLiteral("Flag")).setDataType(DataType::Boolean);
    statement.parameter(QStringLiteral("Flag")).setValue(true);
    statement.parameter(QStringLiteral("Since")).setDataType(DataType::DateTime);
    statement.parameter(QStringLiteral("Since")).setValue(QDate(2015, 3, 5));
    statement.parameter(QStringLiteral("Amount")).setDataType(DataType::Currency);
    statement.parameter(QStringLiteral("Amount")).setValue(QStringLiteral("0.3"));
    EXPECT_EQ(statement.render(LimitDialect()).values,
              (QVariantList{1, QDateTime(QDate(2015, 3, 5), QTime(0, 0)), QStringLiteral("0.3000")}));
    EXPECT_THROW(statement.parameter(QStringLiteral("Flag")).setValue(QStringLiteral("maybe")), EConvertError);
}

// An unset macro renders as nothing. Macro names ignore case, and a value is inserted raw, so the
// '&' in 'A&B%' is not expanded again.
TEST(SqlStatement, MacrosAreSubstitutedAsRawText)
{
    SqlStatement statement(QStringLiteral("SELECT * FROM T\nWHERE 1=1\n  &FILTERS\n  AND x IN (&Cats)"));
    EXPECT_EQ(statement.render(LimitDialect()).sql, "SELECT * FROM T\nWHERE 1=1\n  \n  AND x IN ()");
    statement.setMacro(QStringLiteral("filters"), QStringLiteral("AND name LIKE 'A&B%'"));
    statement.setMacro(QStringLiteral("CATS"), QStringLiteral("'CLD','CRI'"));
    EXPECT_EQ(statement.render(LimitDialect()).sql,
              "SELECT * FROM T\nWHERE 1=1\n  AND name LIKE 'A&B%'\n  AND x IN ('CLD','CRI')");
    EXPECT_EQ(statement.macro(QStringLiteral("Filters")), "AND name LIKE 'A&B%'");
}

// render reads the current values on each call. replaceWhereLine re-scans the parameters: A keeps
// its value 2, and the values follow order of occurrence, B then A, giving {3, 2}. The row limit
// is appended by render but left out by renderWithoutLimit.
TEST(SqlStatement, RenderingAgainFollowsNewTextAndValues)
{
    SqlStatement statement(QStringLiteral("SELECT * FROM T\nWHERE\n  a = :A\nORDER BY a"));
    statement.parameter(QStringLiteral("A")).setValue(1);
    statement.setRowLimit(5);
    EXPECT_EQ(statement.render(LimitDialect()).values, QVariantList{1});
    statement.parameter(QStringLiteral("A")).setValue(2);
    EXPECT_EQ(statement.render(LimitDialect()).values, QVariantList{2});
    ASSERT_TRUE(statement.replaceWhereLine(QStringLiteral("  b = :B AND a = :A")));
    statement.parameter(QStringLiteral("B")).setValue(3);
    const SqlStatement::Rendered rendered = statement.render(LimitDialect());
    EXPECT_EQ(rendered.values, (QVariantList{3, 2}));
    EXPECT_EQ(statement.renderWithoutLimit().sql, "SELECT * FROM T\nWHERE\n  b = ? AND a = ?\nORDER BY a");
    EXPECT_TRUE(rendered.sql.startsWith(statement.renderWithoutLimit().sql));
    EXPECT_NE(rendered.sql, statement.renderWithoutLimit().sql);
}

// The where-line is the line right after a line that is just "where", in any case. A replacement
// that differs only in surrounding blanks returns false. A real replacement rewrites the text and
// re-reads its parameters.
TEST(SqlStatement, WhereLineIsTheLineAfterABareWhere)
{
    SqlStatement statement(QStringLiteral("SELECT *\nFROM RECEIPTS\nwhere\n  1 = 1\nORDER BY NAME"));
    EXPECT_EQ(statement.whereLine(), "  1 = 1");
    EXPECT_FALSE(statement.replaceWhereLine(QStringLiteral(" 1 = 1  ")));
    EXPECT_TRUE(statement.replaceWhereLine(QStringLiteral("  STATUS = :S")));
    EXPECT_EQ(statement.text(), "SELECT *\nFROM RECEIPTS\nwhere\n  STATUS = :S\nORDER BY NAME");
    EXPECT_EQ(statement.parameters().size(), 1);

    // An indented WHERE, a WHERE with its condition on the same line, and a WHERE on the last line
    // all give no where-line, and replaceWhereLine leaves such text unchanged.
    for (const char *text : {"SELECT * FROM T\n  WHERE\n  a = 1", "SELECT * FROM T\nWHERE a = 1", "SELECT 1\nWHERE"}) {
        SqlStatement other(QString::fromLatin1(text));
        EXPECT_EQ(other.whereLine(), QString()) << text;
        EXPECT_FALSE(other.replaceWhereLine(QStringLiteral("b = 2"))) << text;
        EXPECT_EQ(other.text(), QString::fromLatin1(text));
    }
}

// ORDER BY inside a subquery or inside a string literal is ignored, and runs of whitespace
// collapse, so "a,   b DESC" reads as "a, b DESC". setOrderBy writes an "ORDER BY" line followed
// by an indented clause. An empty clause removes both lines. Setting it again re-adds them, and
// the limit goes after them.
TEST(SqlStatement, OrderByIsReadAndReplacedAtTopLevelOnly)
{
    SqlStatement statement(QStringLiteral(
        "SELECT a, (SELECT b FROM U ORDER BY b LIMIT 1) AS b\nFROM T\nWHERE c = 'ORDER BY x'\nORDER BY\n  a,   b DESC"));
    EXPECT_EQ(statement.orderBy(), "a, b DESC");
    statement.setOrderBy(QStringLiteral("NAME"));
    EXPECT_EQ(statement.orderBy(), "NAME");
    EXPECT_EQ(statement.lines().mid(statement.lines().size() - 2), (QStringList{"ORDER BY", "  NAME"}));
    statement.setOrderBy(QString());
    EXPECT_EQ(statement.orderBy(), QString());
    EXPECT_EQ(statement.lines().last(), "WHERE c = 'ORDER BY x'");
    statement.setRowLimit(1000);
    statement.setOrderBy(QStringLiteral("a"));
    EXPECT_TRUE(statement.render(LimitDialect()).sql.endsWith("ORDER BY\n  a LIMIT 1000"));
}

// Only the first top-level FROM counts: subquery tables are skipped, schema prefixes are kept,
// identifier quotes are stripped, and a statement with no FROM gives empty text.
TEST(SqlStatement, FirstFromTable)
{
    struct Case
    {
        const char *sql;
        const char *table;
    };
    const Case cases[] = {
        {"SELECT R.*, C.ProcessDescription\nFROM\n  RECEIPTS R\n  LEFT JOIN TamorProcessTypes C ON (1=1)", "RECEIPTS"},
        {"SELECT (SELECT 1 FROM X) AS a FROM cfg.ConnectLib WHERE 1=1", "cfg.ConnectLib"},
        {"SELECT * FROM \"primary\"", "primary"},
        {"SELECT 1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlStatement(QString::fromLatin1(c.sql)).firstFromTable(), QString::fromLatin1(c.table)) << c.sql;
}

// Alias look-up ignores case, AS is optional, and an unaliased table is found by its own name. The
// aliases and tables inside the subquery are not seen, so "S" finds Subjects and "Hidden" finds
// nothing.
TEST(SqlStatement, TableOfAlias)
{
    const SqlStatement statement(QStringLiteral("SELECT R.RECEIPTNO, (SELECT 1 FROM Hidden S) AS h FROM Receipts R\n"
                                                "LEFT OUTER JOIN Subjects S ON R.RECEIPTNO = S.RECEIPTNO\n"
                                                "LEFT OUTER JOIN empmast.EmpMast AS E ON E.PERNO = S.SERVEDBY\n"
                                                "LEFT JOIN TamorProcessTypes ON 1 = 1\nWHERE\n  1 = 1"));
    struct Case
    {
        const char *alias;
        const char *table;
    };
    const Case cases[] = {
        {"R", "Receipts"}, {"s", "Subjects"}, {"E", "empmast.EmpMast"}, {"TamorProcessTypes", "TamorProcessTypes"},
        {"X", ""},         {"Hidden", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(statement.tableOfAlias(QString::fromLatin1(c.alias)), QString::fromLatin1(c.table)) << c.alias;
}
