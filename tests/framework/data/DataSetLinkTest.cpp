#include "framework/data/DataSetLink.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "support/DatabaseTest.h"

// A dataset linked to a program connection follows that connection, and only the one it is
// linked to last.
class DataSetLinkTest : public DatabaseTest
{
};

TEST_P(DataSetLinkTest, ADataSetFollowsOnlyTheConnectionItIsLinkedTo)
{
    createSuiteSchema({QStringLiteral("TAMOR")});
    TKvSQLDatabase first;
    TKvSQLDatabase second;
    first.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    second.SetConnectString(connectionString(QStringLiteral("TAMOR")));
    TKvMSQuery query;
    query.setSql(QStringLiteral("SELECT uniquekey FROM tamorattachments"));
    LinkDataSet(query, first);
    OpenDataSet(query);
    EXPECT_EQ(query.connection(), &first.connection());

    LinkDataSet(query, second);
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(LinkedDatabase(query), &second);
    OpenDataSet(query);
    EXPECT_EQ(query.connection(), &second.connection());
    first.Disconnect();
    first.Connect();
    EXPECT_TRUE(query.isActive());
    EXPECT_EQ(query.connection(), &second.connection());

    second.Disconnect();
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(query.connection(), nullptr);
}

TAMORIX_BOTH_ENGINES(DataSetLinkTest);
