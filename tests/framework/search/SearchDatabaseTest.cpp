/*
 * Runs the filter list and the search bar against a real subjects table that SetUp creates fresh,
 * on each engine the suite is instantiated for. The fixture seeds four rows through a raw
 * connection. It then points a Dataset at a statement whose line after WHERE holds 1 = 2.
 * ApplyFilter rewrites that line from the enabled filters and reopens the dataset, and keys()
 * reads the result back in key order. The cases cover prefix, wildcard, soundex, date-range,
 * sub-query and OR-grouped conditions, filter text that must stay data, text typed into number
 * columns, and the results limit as the search frame reports it.
 */
#include "framework/search/FilterLists.h"
#include "framework/search/fraDAVSearch.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/sql/SqlDialect.h"
#include "platform/sql/SqliteText.h"

#include "support/DatabaseTest.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include "platform/system/Exceptions.h"
#include "support/MessageBoxRecorder.h"
#include "support/Components.h"

namespace {

// Midnight at the start of the given day; the range test needs its upper bound to still take rows
// from later that same day.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// A bar with one page holding a name edit; counts searches.
class NameSearchFrame : public TfraDAVSearch
{
public:
    // The edit must exist before BuildFilterList runs, because the filter is bound to it there;
    // the list built is the frame's own FilterList.
    NameSearchFrame()
    {
        auto *page = new QWidget;
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edtName"));
        AddSearchPage(page, QStringLiteral("Subject (&1)"));
        BuildFilterList(FilterList());
    }
    // One enabled prefix (non-exact) filter on name, reading its text from the edit. An empty edit
    // matches every row, and Name 99 in the limit test matches Name 99 and Name 990 to Name 999,
    // which is 11 rows.
    void BuildFilterList(TFilterList *list) override
    {
        name = list->Add(std::make_unique<TStringFilter>(QStringLiteral("name"), QString()));
        name->SetExactMatch(false);
        name->SetCustomEdit(makeFilterEdit(edit));
        name->SetEnabled(true);
    }
    // Public so tests can type into the edit and reach the filter directly.
    QLineEdit *edit = nullptr;
    TStringFilter *name = nullptr;
};

class SearchDatabaseTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The name column is CITEXT on PostgreSQL and uses the UNOCASE collation on SQLite; the
        // case-blind expectations below rest on that column type.
        execRaw(QStringLiteral("TAMOR"),
                {isPostgres() ? QStringLiteral("CREATE TABLE subjects (uniquekey VARCHAR(40) PRIMARY KEY, name CITEXT, "
                                               "filedate TIMESTAMP)")
                              : QStringLiteral("CREATE TABLE subjects (uniquekey TEXT PRIMARY KEY, name TEXT COLLATE "
                                               "UNOCASE, filedate DATETIME)")});
        // Rows 2 and 3 both fall on January 31, one at midnight and one in the afternoon. Row 4's
        // name holds a quote and a backslash.
        insert(QStringLiteral("1"), QStringLiteral("Smith"), QStringLiteral("2015-01-01 00:00:00"));
        insert(QStringLiteral("2"), QStringLiteral("SMITHERS"), QStringLiteral("2015-01-31 00:00:00"));
        insert(QStringLiteral("3"), QStringLiteral("Smyth"), QStringLiteral("2015-01-31 16:45:10"));
        insert(QStringLiteral("4"), QStringLiteral("O'Neil\\Jones"), QStringLiteral("2015-02-01 00:00:00"));
        // This is the connection the dataset queries through; it is separate from the raw
        // connection used for seeding and counting.
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        data.setConnection(connection.get());
        // The statement is split over lines because ApplyFilter replaces the whole line after
        // WHERE. The 1 = 2 keeps the dataset empty until a filter is applied.
        data.sql().setText(QStringLiteral("SELECT \nuniquekey, name FROM subjects\nWHERE\n1 = 2\nORDER BY uniquekey"));
        list.SetDataSet(&data);
    }

    // Values are bound rather than spliced, so quotes and backslashes in names go in as written.
    // The date text is parsed with SqlDateTime::TextFormat, and the dialect turns it into the
    // parameter form its engine takes.
    void insert(const QString &key, const QString &name, const QString &date)
    {
        QSqlQuery query(rawConnection(QStringLiteral("TAMOR")));
        query.prepare(QStringLiteral("INSERT INTO subjects (uniquekey, name, filedate) VALUES (?, ?, ?)"));
        query.addBindValue(key);
        query.addBindValue(name);
        query.addBindValue(dialect().dateTimeParameter(QDateTime::fromString(date, SqlDateTime::TextFormat)));
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // Moves the dataset's cursor from first to eof. Rows come in the statement's ORDER BY
    // uniquekey order, and an empty dataset gives an empty list.
    QStringList keys()
    {
        QStringList result;
        for (data.first(); !data.eof(); data.next())
            result << data.fieldByName(QStringLiteral("uniquekey")).asString();
        return result;
    }

    // Counts through the raw connection, not the dataset, so no filter applies. Tests end with it
    // to show that no statement built from filter text removed rows.
    int rowsInTable()
    {
        QSqlQuery query(rawConnection(QStringLiteral("TAMOR")));
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM subjects")));
        query.next();
        return query.value(0).toInt();
    }

    // The list takes ownership through the unique_ptr; the returned pointer stays usable while the
    // list lives.
    TStringFilter *addText(const QString &field)
    {
        auto *filter = list.Add(std::make_unique<TStringFilter>(field, QString()));
        filter->SetEnabled(true);
        return filter;
    }

    // Declared before data, so it is destroyed after the dataset that was given its raw pointer.
    std::unique_ptr<SqlConnection> connection;
    Dataset data;
    TFilterList list;
};

TEST_P(SearchDatabaseTest, PrefixSoundexAndDateRangesFindTheSameRowsOnBothEngines)
{
    // With no filter enabled the where line becomes 1 = 1, and all four rows come back.
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"1", "2", "3", "4"})) << "no condition: 1 = 1";
    EXPECT_EQ(data.sql().whereLine(), QStringLiteral("1 = 1"));

    // SMITH as a prefix takes Smith and SMITHERS but not Smyth.
    TStringFilter *name = addText(QStringLiteral("name"));
    name->SetExactMatch(false);
    name->SetFieldString(QStringLiteral("SMITH"));
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"1", "2"})) << "LIKE is case-blind";

    // The typed underscore keeps its one-character meaning, so sm_th also takes Smyth.
    name->SetFieldString(QStringLiteral("sm_th"));
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"1", "2", "3"})) << "typed wildcards stay wildcards";

    // The quote and the trailing backslash must match row 4's O'Neil\Jones literally, as a prefix.
    name->SetFieldString(QStringLiteral("o'neil\\"));
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"4"})) << "quotes and backslashes are matched as themselves";

    // SMYTHE, Smith and Smyth all code to S530, while SMITHERS codes to S536, so rows 1 and 3
    // match. The name filter is then disabled so that only the date range applies next.
    name->SetFieldString(QStringLiteral("SMYTHE"));
    name->SetUseSoundex(true);
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"1", "3"}));
    name->SetEnabled(false);

    // January 2 to January 31 leaves out row 1 (January 1) and row 4 (February 1).
    auto *dates = list.Add(std::make_unique<TBaseDateRangeFilter>(QStringLiteral("filedate"),
                                                                  MakeDateRange(day(2015, 1, 2), day(2015, 1, 31))));
    dates->SetEnabled(true);
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"2", "3"})) << "rows on the last day are in, at any time of day";

    // Afterwards the statement carries a row limit of 1000, the same count the limit test sees by
    // default.
    list.OpenEmptyDataSet();
    EXPECT_EQ(data.recordCount(), 0);
    EXPECT_EQ(keys(), QStringList());
    EXPECT_EQ(data.sql().rowLimit(), 1000);
}

TEST_P(SearchDatabaseTest, SubQueriesAndOrJoinsUnderALaterAccessLine)
{
    // The extra AND line after the where line excludes key 1, and it must survive every rewrite of
    // the line above it.
    data.sql().setText(
        QStringLiteral("SELECT \nuniquekey FROM subjects\nWHERE\n1 = 2\nAND uniquekey <> '1'\nORDER BY uniquekey"));
    // &Where in the inner statement is replaced by the inner list's condition. The inner prefix
    // smith takes keys 1 and 2, and the outer AND line then drops key 1.
    auto *levy = list.Add(std::make_unique<TSubQueryFilter>(QStringLiteral("uniquekey")));
    levy->SubQueryFilterList()->SQL() << QStringLiteral("SELECT s2.uniquekey")
                                      << QStringLiteral("FROM subjects s2 WHERE &Where");
    auto *inner =
        levy->SubQueryFilterList()->Add(std::make_unique<TStringFilter>(QStringLiteral("s2.name"), QString()));
    inner->SetExactMatch(false);
    inner->SetFieldString(QStringLiteral("smith"));
    levy->SetEnabled(true);
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"2"}));
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"2"})) << "a second search rewrites the same line";

    // These are two name filters in separate groups joined by OR: prefix Smith takes 1 and 2, and
    // smyth takes 3. Bracketed as (A OR B) AND uniquekey <> '1', that leaves 2 and 3. Unbracketed,
    // AND would bind to the second filter alone and key 1 would return.
    levy->SetEnabled(false);
    TStringFilter *first = addText(QStringLiteral("name"));
    first->SetExactMatch(false);
    first->SetFieldString(QStringLiteral("Smith"));
    first->SetConjunction(fcOr);
    TStringFilter *second = addText(QStringLiteral("name"));
    second->SetGroupIndex(1);
    second->SetConjunction(fcOr);
    second->SetFieldString(QStringLiteral("smyth"));
    list.ApplyFilter();
    EXPECT_EQ(data.recordCount(), 2);
    EXPECT_EQ(keys(), QStringList({"2", "3"})) << "the OR stays inside its brackets; the later AND applies to both";
}

TEST_P(SearchDatabaseTest, SoundexMatchesTheServerFunction)
{
    if (!isPostgres())
        GTEST_SKIP() << "compares with PostgreSQL's fuzzystrmatch";
    QSqlQuery query(rawConnection(QStringLiteral("TAMOR")));
    // Each word is put into the SQL literal with its quotes doubled. The words include letters
    // sharing a code, an apostrophe, leading blanks, digits only and the empty string.
    for (const QString word :
         {"Robert", "Rupert", "Tymczak", "Pfister", "Ashcraft", "Lee", "O'Hara", "  x", "1234", ""}) {
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT soundex('%1')").arg(QString(word).replace("'", "''"))));
        query.next();
        EXPECT_EQ(SqliteText::soundex(word), query.value(0).toString()) << word.toStdString();
    }
}

TEST_P(SearchDatabaseTest, HostileFilterTextNeverBreaksTheStatementNorChangesData)
{
    // The corpus holds quotes and backslashes singly and in runs, statement terminators, comment
    // markers, LIKE wildcards, a NUL and other control characters, and text resembling the &Where
    // placeholder or a named bind. It also holds dollar and E-string quoting, very long strings,
    // non-ASCII letters and the mask's [VALUE] token.
    const QStringList corpus = {"'",
                                "''",
                                "\\",
                                "\\'",
                                "'\\",
                                "'; DELETE FROM subjects; --",
                                "x' OR '1'='1",
                                "%",
                                "_",
                                "\\%",
                                QString(QChar(0)) + "a",
                                QStringLiteral("\x01\x02\x03\x1f\n\r\t"),
                                "&Where",
                                ":uniquekey",
                                "/*",
                                "*/",
                                "--",
                                "$$",
                                "E'\\\\'",
                                "1); DELETE FROM subjects; --",
                                QString(10000, QLatin1Char('x')),
                                QString(5000, QLatin1Char('\'')) + QString(5000, QLatin1Char('\\')),
                                "é\u00a0ü",
                                "[VALUE]"};
    // Six filters cover the ways a string filter builds its condition: prefix, exact with an OR
    // conjunction, soundex, a format mask, a value list and unquoted text.
    TStringFilter *prefix = addText(QStringLiteral("name"));
    prefix->SetExactMatch(false);
    TStringFilter *exact = addText(QStringLiteral("uniquekey"));
    exact->SetConjunction(fcOr);
    TStringFilter *soundex = addText(QStringLiteral("name"));
    soundex->SetUseSoundex(true);
    TStringFilter *masked = addText(QStringLiteral("name"));
    masked->SetFormatMask(QStringLiteral("%[VALUE]"));
    TStringFilter *values = addText(QStringLiteral("uniquekey"));
    values->SetMultipleValues(true);
    TStringFilter *unquoted = addText(QStringLiteral("uniquekey"));
    unquoted->SetUseQuotes(false);
    const QList<TStringFilter *> filters = {prefix, exact, soundex, masked, values, unquoted};
    // Only one filter is enabled per run, so a failure names one text and one mode.
    for (const QString &text : corpus) {
        for (TStringFilter *filter : filters) {
            for (TStringFilter *other : filters)
                other->SetEnabled(other == filter);
            filter->SetFieldString(text);
            EXPECT_NO_THROW(list.ApplyFilter())
                << text.left(40).toStdString() << " / " << filter->FieldName().toStdString();
        }
    }
    EXPECT_EQ(rowsInTable(), 4);
}

// The raw paths serve number columns: typed text there finds nothing instead of failing on the
// engine's type check, and typed numbers still compare as numbers.
TEST_P(SearchDatabaseTest, TextTypedIntoUnquotedNumberFieldsFindsNothingWithoutAnError)
{
    // Ages are 40 plus the key, so keys 1 to 4 have ages 41 to 44.
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("ALTER TABLE subjects ADD COLUMN age INTEGER"),
                                      QStringLiteral("UPDATE subjects SET age = 40 + CAST(uniquekey AS INTEGER)")});
    TStringFilter *unquoted = addText(QStringLiteral("age"));
    unquoted->SetUseQuotes(false);
    TStringFilter *values = addText(QStringLiteral("age"));
    values->SetMultipleValues(true);
    // Each raw path runs alone. Text that is no number, including a partial one like 4a, gives no
    // rows and no error, while 42 finds key 2.
    for (TStringFilter *filter : {unquoted, values}) {
        for (TStringFilter *other : {unquoted, values})
            other->SetEnabled(other == filter);
        for (const QString &text : {QStringLiteral("abc"), QStringLiteral("'"), QStringLiteral("42 OR 1=1"),
                                    QStringLiteral("1); DELETE FROM subjects; --"), QString(10000, QLatin1Char('x')),
                                    QStringLiteral("4a, abc")}) {
            filter->SetFieldString(text);
            EXPECT_NO_THROW(list.ApplyFilter()) << text.left(40).toStdString();
            EXPECT_EQ(keys(), QStringList()) << text.left(40).toStdString();
        }
        filter->SetFieldString(QStringLiteral("42"));
        list.ApplyFilter();
        EXPECT_EQ(keys(), QStringList({"2"}));
    }
    // In the second list abc is dropped, and the quoted '43' still compares as 43.
    values->SetFieldString(QStringLiteral("41, 43"));
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"1", "3"}));
    values->SetFieldString(QStringLiteral("41, abc, '43'"));
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"1", "3"})) << "numbers among typed text are still found";

    values->SetEnabled(false);
    // List items match whole values, not prefixes: 'smith' finds Smith but not SMITHERS, SMYTH
    // finds Smyth, and O'Neil does not equal O'Neil\Jones.
    TStringFilter *names = addText(QStringLiteral("name"));
    names->SetMultipleValues(true);
    names->SetFieldString(QStringLiteral("'smith', 'SMYTH', O'Neil"));
    list.ApplyFilter();
    EXPECT_EQ(keys(), QStringList({"1", "3"})) << "a text column's list compares case-blind";
    EXPECT_EQ(rowsInTable(), 4);
}

TEST_P(SearchDatabaseTest, ResultsAreLimitedAndTheFrameSaysSo)
{
    // Inserts 1001 rows, one more than the default limit. Keys K0000 to K1000 are zero-padded to
    // four digits, so their text order is their numeric order.
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("DELETE FROM subjects")});
    QSqlDatabase raw = rawConnection(QStringLiteral("TAMOR"));
    raw.transaction();
    QSqlQuery query(raw);
    query.prepare(QStringLiteral("INSERT INTO subjects (uniquekey, name) VALUES (?, ?)"));
    for (int i = 0; i < 1001; ++i) {
        query.addBindValue(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')));
        query.addBindValue(QStringLiteral("Name %1").arg(i));
        ASSERT_TRUE(query.exec());
    }
    raw.commit();

    MessageBoxRecorder boxes;
    NameSearchFrame frame;
    frame.SetDataSet(&data);
    int completed = 0;
    frame.OnSearchComplete = [&](TfraDAVSearch *) { ++completed; };
    // The empty edit matches all 1001 rows, but the dataset stops at 1000, the count turns red and
    // one warning names the limit.
    frame.ExecuteSearch();
    auto *count = component<QLabel>(frame, "lblResultCount");
    EXPECT_EQ(data.recordCount(), 1000);
    EXPECT_EQ(count->text(), QStringLiteral("1000"));
    EXPECT_EQ(count->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(
        boxes.messages,
        QStringList({"Requested search was limited to the first 1000 matches.\r\n\t     Please be more specific."}));
    EXPECT_EQ(completed, 1);

    // The 11 rows are under the limit, so the count shows in the ordinary colour and no new
    // warning appears.
    frame.edit->setText(QStringLiteral("Name 99"));
    frame.ExecuteSearch();
    EXPECT_EQ(count->text(), QStringLiteral("11"));
    EXPECT_NE(count->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(boxes.messages.size(), 1);

    // At a limit of 11 the same 11 rows count as limited, so reaching the limit, not passing it,
    // triggers the red count and the warning.
    frame.FilterList()->SetResultsLimit(11);
    frame.ExecuteSearch();
    EXPECT_EQ(count->text(), QStringLiteral("11"));
    EXPECT_EQ(count->palette().color(QPalette::WindowText), QColor(Qt::red)) << "exactly the limit";
    EXPECT_EQ(boxes.messages.size(), 2);
    EXPECT_TRUE(
        boxes.messages.last().startsWith(QStringLiteral("Requested search was limited to the first 11 matches.")));
    frame.FilterList()->SetResultsLimit(12);
    frame.ExecuteSearch();
    EXPECT_NE(count->palette().color(QPalette::WindowText), QColor(Qt::red)) << "one row under the limit";
    EXPECT_EQ(boxes.messages.size(), 2);

    // Clearing resets the dataset and the count without raising a warning.
    frame.ClearSearchResults();
    EXPECT_EQ(data.recordCount(), 0);
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_EQ(boxes.messages.size(), 2);

    // A statement on a missing table throws out of ExecuteSearch. The callback total of 4 matches
    // the four searches that completed; the clear and the failure add nothing.
    data.sql().setText(QStringLiteral("SELECT \nuniquekey FROM no_such_table\nWHERE\n1 = 1"));
    EXPECT_THROW(frame.ExecuteSearch(), EDatabaseError);
    EXPECT_EQ(count->text(), QStringLiteral("0")) << "a failed search shows 0 in the ordinary colour";
    EXPECT_NE(count->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(completed, 4);
}

// Instantiates the parameterised suite; cases that differ by engine check isPostgres().
TAMORIX_BOTH_ENGINES(SearchDatabaseTest);

} // namespace
