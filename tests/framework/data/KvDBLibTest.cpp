/*
 * Exercises the order-by text helpers, the parameter and requery helpers, the WHERE-line helpers
 * and ExecScalar against a small receipts table. The pure text tests need no database. KvDBLibTest
 * creates and fills the table in SetUp, opens one connection and owns every Dataset built through
 * newDataset until TearDown, and tests read results back with keys. KvDBLibScalarTest adds a
 * TKvSQLDatabase whose dataset factory counts creations and destructions, so tests can check that
 * ExecScalar frees each query it makes, even when it throws.
 */
#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/TableDataset.h"
#include "platform/sql/SqlConnection.h"
#include "support/DatabaseTest.h"

#include <QApplication>

namespace {

TEST(KvDBLibOrderBy, Texts)
{
    // Blanks are dropped everywhere, including before a direction, and letters are upper-cased, so
    // ' Name , DateAdded desc ' becomes 'NAME,DATEADDEDDESC'; texts that differ only in spacing
    // and case normalize equal.
    EXPECT_EQ(NormalizeOrderBy(" Name , DateAdded desc "), "NAME,DATEADDEDDESC");
    EXPECT_EQ(NormalizeOrderBy("NAME,DATEADDED"), NormalizeOrderBy("Name , DateAdded"));

    // Each row gives one order item, the item with its direction flipped, and the item with any
    // direction removed.
    const struct
    {
        const char *item;
        const char *toggled;
        const char *stripped;
    } items[] = {
        {"NAME", "NAME DESC", "NAME"},
        {"NAME DESC", "NAME ASC", "NAME"},
        {"NAME ASC", "NAME DESC", "NAME"},
        {"R.DESCRIPTION", "R.DESCRIPTION DESC", "R.DESCRIPTION"},
        // The endings are compared as the callers write them: upper case.
        {"name desc", "name desc DESC", "name"},
    };
    // A bare item gains DESC, DESC turns to ASC and ASC to DESC; the lower-case row shows
    // ToggleSortDirection missing ' desc' and appending DESC, while StripSortDirection still
    // removes it.
    for (const auto &c : items) {
        EXPECT_EQ(ToggleSortDirection(c.item), c.toggled) << c.item;
        EXPECT_EQ(StripSortDirection(c.item), c.stripped) << c.item;
    }

    // Unlike ToggleSortDirection, ToggleOrderBy upper-cases first, so 'name desc' becomes 'NAME
    // ASC'; items are rejoined with bare commas, and an empty order stays empty.
    EXPECT_EQ(ToggleOrderBy("NAME, DATEADDED DESC"), "NAME DESC,DATEADDED ASC");
    EXPECT_EQ(ToggleOrderBy("name desc"), "NAME ASC");
    EXPECT_EQ(ToggleOrderBy(""), "");
    // A comma inside a function call does not split the item.
    EXPECT_EQ(ToggleOrderBy("Coalesce(Name, 'a,b') desc, CAST(Comments AS varchar(50))"),
              "COALESCE(NAME, 'A,B') ASC,CAST(COMMENTS AS VARCHAR(50)) DESC");

    // Each row gives a current order, a further order and the merged result expected from
    // MergeOrderBy.
    const struct
    {
        const char *order;
        const char *further;
        const char *merged;
    } merges[] = {
        {"NAME DESC", "NAME, DATEADDED", "NAME DESC,DATEADDED"},
        {"name", "Name Desc, dateadded desc", "NAME,DATEADDED DESC"},
        {"", "A, B", "A,B"},
        {"A, B", "", "A,B"},
        {"A ASC", "B, a desc, b DESC, C", "A ASC,B,C"},
        {"CAST(Comments AS varchar(50))", "FileName, DateAdded", "CAST(COMMENTS AS VARCHAR(50)),FILENAME,DATEADDED"},
        {"COALESCE(A, B)", "b, A", "COALESCE(A, B),B,A"},
    };
    // The first order's items are kept and each further item is appended only if its column,
    // ignoring direction and case, is not already present: 'A ASC' plus 'B, a desc, b DESC, C'
    // drops the repeated A and B to give 'A ASC,B,C'. COALESCE(A, B) is one item, so B and A are
    // still appended.
    for (const auto &c : merges)
        EXPECT_EQ(MergeOrderBy(c.order, c.further), c.merged) << c.order << " + " << c.further;
}

TEST(KvDBLibOrderBy, OnlyDatasetsTakeAnOrder)
{
    QObject notADataset;
    notADataset.setObjectName(QStringLiteral("tmrTimer"));
    // The list takes any QObject, but one that is not a dataset makes the call throw EInvalidCast.
    EXPECT_THROW(SetOrderByOnQueries({&notADataset}, QStringLiteral("NAME")), EInvalidCast);
}

// Receipts of two agencies, with keys that differ only in letter case.
class KvDBLibTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Name and agency use caseBlindText, so agency 'a' matches 'A' in later queries; uniquekey
        // is plain VARCHAR, so 'K2' and 'k2' are two distinct keys.
        const QString text = caseBlindText(40);
        execRaw(QStringLiteral("TAMOR"),
                {
                    QStringLiteral("CREATE TABLE receipts (uniquekey VARCHAR(22) NOT NULL PRIMARY KEY, name %1, "
                                   "agency %1, perno INTEGER, dateadded TIMESTAMP)")
                        .arg(text),
                    QStringLiteral("INSERT INTO receipts VALUES ('K1', 'Baker', 'A', 1, '2015-03-01 00:00:00')"),
                    QStringLiteral("INSERT INTO receipts VALUES ('K2', 'Carter', 'A', 2, '2015-03-02 00:00:00')"),
                    QStringLiteral("INSERT INTO receipts VALUES ('k2', 'Carter', 'a', 2, '2015-03-03 00:00:00')"),
                    QStringLiteral("INSERT INTO receipts VALUES ('K3', 'Dunn', 'B', 1, '2015-03-04 00:00:00')"),
                });
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    }

    void TearDown() override
    {
        // Datasets go before the connection because each holds a raw pointer to it from
        // newDataset.
        datasets.clear();
        connection.reset();
        DatabaseTest::TearDown();
    }

    // The fixture owns each dataset in a vector of unique_ptr, so a returned reference stays valid
    // as more are added and until TearDown.
    Dataset &newDataset(const QString &name, const QString &sql)
    {
        datasets.push_back(std::make_unique<Dataset>());
        Dataset &dataSet = *datasets.back();
        dataSet.setObjectName(name);
        dataSet.setConnection(connection.get());
        dataSet.setSql(sql);
        return dataSet;
    }

    // Writes through execRaw, not the fixture's connection, standing in for another user's row
    // that an open dataset has not yet seen; the date is later than every seeded row.
    void insertRaw(const QString &key, const QString &name, const QString &agency = QStringLiteral("A"))
    {
        execRaw(QStringLiteral("TAMOR"), {QStringLiteral("INSERT INTO receipts VALUES ('%1', '%2', '%3', 1, "
                                                         "'2015-04-01 00:00:00')")
                                              .arg(key, name, agency)});
    }

    static QString currentKey(const Dataset &dataSet)
    {
        return dataSet.fieldByName(QStringLiteral("UniqueKey")).asString();
    }

    static QStringList keys(Dataset &dataSet)
    {
        QStringList result;
        // Walks from the first row to eof, so the dataset is left past its last row.
        for (dataSet.first(); !dataSet.eof(); dataSet.next())
            result << currentKey(dataSet);
        return result;
    }

    std::unique_ptr<SqlConnection> connection;
    std::vector<std::unique_ptr<Dataset>> datasets;
};

TEST_P(KvDBLibTest, SetParamsAndReopenSetsEveryNameOnEveryDataset)
{
    const QString sql =
        QStringLiteral("SELECT * FROM receipts\nWHERE\nperno = :PerNo AND agency = :Agency\nORDER BY uniquekey");
    Dataset &first = newDataset(QStringLiteral("qryFirst"), sql);
    Dataset &second = newDataset(QStringLiteral("qrySecond"), sql);
    // Names may be split by ';' or ',' and values are matched by position; PerNo 2 and Agency 'A'
    // select K2 and its twin k2, whose agency 'a' matches case-blind.
    SetParamsAndReopen({&first, &second}, QStringLiteral("PerNo;Agency"), QVariantList{2, QStringLiteral("A")});
    for (Dataset *dataSet : {&first, &second}) {
        EXPECT_TRUE(dataSet->isActive());
        EXPECT_EQ(keys(*dataSet), QStringList({"K2", "k2"}));
    }
    SetParamsAndReopenQuery(first, QStringLiteral("PerNo, Agency"), QVariantList{1, QStringLiteral("b")});
    EXPECT_EQ(keys(first), QStringList({"K3"}));

    Dataset &single = newDataset(QStringLiteral("qrySingle"),
                                 QStringLiteral("SELECT * FROM receipts WHERE agency = :Agency ORDER BY uniquekey"));
    // A single value, not a list, is enough for one name.
    SetParamsAndReopenQueries({&single}, QStringLiteral("Agency"), QStringLiteral("B"));
    EXPECT_EQ(keys(single), QStringList({"K3"}));
}

// The second dataset names a missing table, so its reopen throws. Datasets are handled in list
// order: the first is already reopened with 'A', and processing stops at the failure, leaving the
// third with its old value 'B' and still open.
TEST_P(KvDBLibTest, AnErrorNamesTheDatasetAndLeavesTheRestAlone)
{
    Dataset &first = newDataset(QStringLiteral("qryFirst"),
                                QStringLiteral("SELECT * FROM receipts WHERE agency = :Agency ORDER BY uniquekey"));
    Dataset &second =
        newDataset(QStringLiteral("qrySecond"), QStringLiteral("SELECT * FROM nosuchtable WHERE agency = :Agency"));
    Dataset &third = newDataset(QStringLiteral("qryThird"),
                                QStringLiteral("SELECT * FROM receipts WHERE agency = :Agency ORDER BY uniquekey"));
    third.parameter(QStringLiteral("Agency")).setValue(QStringLiteral("B"));
    third.open();

    try {
        SetParamsAndReopen({&first, &second, &third}, QStringLiteral("Agency"), QStringLiteral("A"));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &error) {
        // The error text gets a final line naming the dataset that failed, after the database's
        // own message.
        const QStringList lines = error.message().split(QStringLiteral("\r\n"));
        EXPECT_GE(lines.size(), 2);
        EXPECT_EQ(lines.last(), "DataSet: qrySecond");
    }
    // No override cursor remains, so a busy cursor set during the reopen is restored on the error
    // path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(keys(first), QStringList({"K1", "K2", "k2"}));
    EXPECT_FALSE(second.isActive());
    EXPECT_TRUE(third.isActive());
    EXPECT_EQ(third.parameter(QStringLiteral("Agency")).value(), QStringLiteral("B"));
    EXPECT_EQ(keys(third), QStringList({"K3"}));
}

TEST_P(KvDBLibTest, OneNameIsLookedUpAsWritten)
{
    Dataset &query =
        newDataset(QStringLiteral("qryReceipts"), QStringLiteral("SELECT * FROM receipts WHERE agency = :Agency"));
    try {
        // With only one name the text is used as written, trailing ';' included, so the lookup of
        // 'Agency;' fails and the error quotes it.
        SetParamsAndReopenQuery(query, QStringLiteral("Agency;"), QStringLiteral("A"));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("'Agency;'"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("\r\nDataSet: qryReceipts")));
    }
    EXPECT_FALSE(query.isActive());
    // Two names with only one value is a conversion error, not a database error.
    EXPECT_THROW(SetParamsAndReopenQuery(query, QStringLiteral("Agency;PerNo"), QVariantList{QStringLiteral("A")}),
                 EConvertError);
}

TEST_P(KvDBLibTest, RequeryKeepingKeyReturnsToTheSameRow)
{
    Dataset &query = newDataset(QStringLiteral("qryReceipts"),
                                QStringLiteral("SELECT * FROM receipts ORDER BY name, uniquekey DESC"));
    query.open();
    // With ORDER BY name, uniquekey DESC the rows run Baker K1, Carter k2, Carter K2, Dunn K3.
    ASSERT_TRUE(query.locate(QStringLiteral("UniqueKey"), QStringLiteral("K2")));
    const int recNo = query.recNo();

    // Another user adds rows that sort before it.
    insertRaw(QStringLiteral("N1"), QStringLiteral("Adams"));
    // Adams and Allen both sort before Carter, so after the requery K2 is found two rows further
    // on.
    insertRaw(QStringLiteral("N2"), QStringLiteral("Allen"));
    RequeryKeepingKey(query);
    EXPECT_TRUE(query.isActive());
    EXPECT_EQ(currentKey(query), "K2");
    EXPECT_EQ(query.recNo(), recNo + 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // With a new statement; the row no longer in the set leaves it on the first row.
    RequeryKeepingKey(query,
                      QStringLiteral("SELECT * FROM receipts WHERE agency = 'B' OR uniquekey = 'N1' ORDER BY name"));
    // Of the two rows left, Adams (N1) sorts before Dunn (K3), and K2 is gone, so the position
    // falls to that first row.
    EXPECT_EQ(currentKey(query), "N1");
    EXPECT_EQ(query.recordCount(), 2);
}

TEST_P(KvDBLibTest, RequeryKeepingKeyLeavesAClosedDatasetClosed)
{
    Dataset &query = newDataset(QStringLiteral("qryReceipts"), QStringLiteral("SELECT * FROM receipts"));
    const QString newSql = QStringLiteral("SELECT * FROM receipts WHERE agency = 'B'");
    // The new statement is stored but a closed dataset is not opened.
    RequeryKeepingKey(query, newSql);
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(query.sql().text(), newSql);
}

TEST_P(KvDBLibTest, ReplaceWhereLine)
{
    Dataset &query = newDataset(QStringLiteral("qryReceipts"),
                                QStringLiteral("SELECT * FROM receipts\nWHERE\n  agency = 'A'\nORDER BY uniquekey"));
    query.open();
    query.last();
    // The WHERE line is the line after one holding WHERE alone, returned with its own leading
    // blanks.
    EXPECT_EQ(GetWhereLine(query), "  agency = 'A'");
    insertRaw(QStringLiteral("N1"), QStringLiteral("Adams"));

    // The same line up to blanks at the ends and letter case: no requery.
    ReplaceWhereLine(query, QStringLiteral("AGENCY = 'A'   "));
    // Still three rows: a requery would have picked up N1 and made four.
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(GetWhereLine(query), "  agency = 'A'");

    ReplaceWhereLine(query, QStringLiteral("agency = 'A' OR uniquekey = 'K3'"));
    EXPECT_EQ(GetWhereLine(query), "agency = 'A' OR uniquekey = 'K3'");
    // uniquekey is not case-blind, so its order puts lower-case k2 after every upper-case key.
    EXPECT_EQ(keys(query), QStringList({"K1", "K2", "K3", "N1", "k2"}));

    // Kept on its row across the requery.
    ASSERT_TRUE(query.locate(QStringLiteral("UniqueKey"), QStringLiteral("K2")));
    // The row on K2 is kept across the requery, as RequeryKeepingKey does.
    ReplaceWhereLine(query, QStringLiteral("agency = 'A'"));
    EXPECT_EQ(currentKey(query), "K2");

    // A closed query takes the line and stays closed.
    query.close();
    ReplaceWhereLine(query, QStringLiteral("agency = 'B'"));
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(GetWhereLine(query), "agency = 'B'");
}

TEST_P(KvDBLibTest, ReplaceWhereLineKeepsParameterValues)
{
    Dataset &query = newDataset(QStringLiteral("qryReceipts"),
                                QStringLiteral("SELECT * FROM receipts\nWHERE\nagency = :Agency\nORDER BY uniquekey"));
    query.parameter(QStringLiteral("Agency")).setValue(QStringLiteral("B"));
    query.open();
    ReplaceWhereLine(query, QStringLiteral("agency = :Agency OR uniquekey = 'K1'"));
    // Agency keeps its value 'B', so the new condition yields K3 plus K1.
    EXPECT_EQ(keys(query), QStringList({"K1", "K3"}));
}

TEST_P(KvDBLibTest, ReplaceWhereLineNeedsWhereAloneOnItsLine)
{
    // WHERE indented, WHERE followed by its condition, and WHERE ending the SELECT line are each
    // refused: GetWhereLine gives an empty line and ReplaceWhereLine leaves the SQL and open state
    // untouched.
    for (const QString &sql : {QStringLiteral("SELECT * FROM receipts\n  WHERE\nagency = 'A'"),
                               QStringLiteral("SELECT * FROM receipts\nWHERE agency = 'A'\nORDER BY name"),
                               QStringLiteral("SELECT * FROM receipts WHERE\nagency = 'A'")}) {
        Dataset &query = newDataset(QStringLiteral("qryReceipts"), sql);
        query.open();
        EXPECT_EQ(GetWhereLine(query), "");
        ReplaceWhereLine(query, QStringLiteral("agency = 'B'"));
        EXPECT_EQ(query.sql().text(), sql);
        EXPECT_TRUE(query.isActive());
    }
}

TEST_P(KvDBLibTest, SetOrderByOnDataSets)
{
    Dataset &open =
        newDataset(QStringLiteral("qryOpen"), QStringLiteral("SELECT * FROM receipts\nORDER BY NAME,DATEADDED"));
    Dataset &closed =
        newDataset(QStringLiteral("qryClosed"), QStringLiteral("SELECT * FROM receipts\nORDER BY NAME,DATEADDED"));
    open.open();
    insertRaw(QStringLiteral("N1"), QStringLiteral("Adams"));

    // The same order, blanks and letter case aside: nothing changes, no requery.
    SetOrderByOnDataSets({&open, &closed}, QStringLiteral("Name , DateAdded"));
    // Four rows, not five: the same order does not requery, so N1 stays unseen, and the stored
    // text is not rewritten.
    EXPECT_EQ(open.recordCount(), 4);
    EXPECT_EQ(open.sql().orderBy(), "NAME,DATEADDED");

    // Only the open dataset is reopened; the closed one takes the new order and stays closed until
    // opened.
    SetOrderByOnQueries({&open, &closed}, QStringLiteral("DATEADDED DESC"));
    EXPECT_TRUE(open.isActive());
    EXPECT_FALSE(closed.isActive());
    // N1, dated April, comes first, then the seeded rows newest to oldest.
    EXPECT_EQ(keys(open), QStringList({"N1", "K3", "k2", "K2", "K1"}));
    closed.open();
    EXPECT_EQ(keys(closed), QStringList({"N1", "K3", "k2", "K2", "K1"}));

    // Merging 'name desc' with 'DATEADDED DESC' gives 'NAME DESC,DATEADDED DESC': Dunn, then the
    // two Carters newest first, Baker, and Adams last.
    SetOrderByOnQuery(open, MergeOrderBy(QStringLiteral("name desc"), open.sql().orderBy()));
    EXPECT_EQ(keys(open), QStringList({"K3", "k2", "K2", "K1", "N1"}));
}

TEST_P(KvDBLibTest, SetTableOrder)
{
    TableDataset table;
    table.setConnection(connection.get());
    table.setTableName(QStringLiteral("receipts"));
    SetTableOrder(table, QStringLiteral("dateadded DESC"));
    table.open();
    EXPECT_EQ(keys(table), QStringList({"K3", "k2", "K2", "K1"}));
    // Called on an open table, the new order takes effect without an explicit reopen.
    SetTableOrder(table, QStringLiteral("dateadded"));
    EXPECT_EQ(keys(table), QStringList({"K1", "K2", "k2", "K3"}));
}

class KvDBLibScalarTest : public KvDBLibTest
{
protected:
    void SetUp() override
    {
        KvDBLibTest::SetUp();
        // Every dataset TKvSQLDatabase creates while this factory is set comes from here, bound to
        // the database's connection and counted on creation and destruction.
        TKvSQLDatabase::setDataSetFactory([this](TKvSQLDatabase &database, QObject *owner) {
            auto *query = new Dataset(owner);
            query->setConnection(&database.connection());
            ++created;
            QObject::connect(query, &QObject::destroyed, [this] { ++destroyed; });
            return query;
        });
        database.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    }

    void TearDown() override
    {
        // An empty factory is restored so that later tests get the default datasets.
        TKvSQLDatabase::setDataSetFactory({});
        database.Disconnect();
        KvDBLibTest::TearDown();
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        // Seeded with a non-null string, so a Null result shows that ExecScalar wrote the value.
        QVariant result = QStringLiteral("untouched");
        ExecScalar(database, sql, values, result);
        return result;
    }

    TKvSQLDatabase database;
    int created = 0;
    int destroyed = 0;
};

TEST_P(KvDBLibScalarTest, FirstValueWithParametersByPosition)
{
    // Values bind by position: 'a' and 2 match K2 and k2, a count of 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM receipts WHERE agency = :Agency AND perno = :PerNo"),
                     {QStringLiteral("a"), 2})
                  .toInt(),
              2);
    // Surplus values are ignored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM receipts WHERE uniquekey = :Key"), {QStringLiteral("K3"), 99}),
              QStringLiteral("Dunn"));
    // No row, and a NULL, give Null.
    EXPECT_FALSE(
        scalar(QStringLiteral("SELECT name FROM receipts WHERE uniquekey = :Key"), {QStringLiteral("none")}).isValid());
    EXPECT_FALSE(scalar(QStringLiteral("SELECT NULL AS novalue FROM receipts")).isValid());
    // Each of the four calls created one dataset and destroyed it before returning.
    EXPECT_EQ(created, 4);
    EXPECT_EQ(destroyed, 4);
}

TEST_P(KvDBLibScalarTest, ErrorsPropagateAndTheQueryIsFreed)
{
    // The database error reaches the caller, yet the one dataset made for it is still destroyed.
    EXPECT_THROW(scalar(QStringLiteral("SELECT nosuchcolumn FROM receipts")), EDatabaseError);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(destroyed, 1);
}

TAMORIX_BOTH_ENGINES(KvDBLibTest);
TAMORIX_BOTH_ENGINES(KvDBLibScalarTest);

} // namespace
