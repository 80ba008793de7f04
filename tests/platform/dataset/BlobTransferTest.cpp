#include "platform/dataset/BlobTransfer.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

// A stored document and a server rule that refuses values over 2,500 bytes, so a chunked
// write can fail half-way.
class BlobTransferTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (isPostgres()) {
            execRaw(QStringLiteral("TAMOR"), {
                QStringLiteral("CREATE TABLE attachments (uniquekey VARCHAR(22) PRIMARY KEY, doc BYTEA)"),
                QStringLiteral("CREATE FUNCTION refuse_large_doc() RETURNS trigger AS $$ BEGIN "
                               "IF length(NEW.doc) > 2500 THEN RAISE EXCEPTION 'document too large'; END IF; "
                               "RETURN NEW; END $$ LANGUAGE plpgsql"),
                QStringLiteral("CREATE TRIGGER attachments_size BEFORE UPDATE ON attachments "
                               "FOR EACH ROW EXECUTE FUNCTION refuse_large_doc()"),
            });
        } else {
            execRaw(QStringLiteral("TAMOR"), {
                QStringLiteral("CREATE TABLE attachments (uniquekey VARCHAR(22) PRIMARY KEY, doc BLOB)"),
                QStringLiteral("CREATE TRIGGER attachments_size BEFORE UPDATE ON attachments "
                               "WHEN length(NEW.doc) > 2500 BEGIN SELECT RAISE(ABORT, 'document too large'); END"),
            });
        }
        execRaw(QStringLiteral("TAMOR"), {QStringLiteral("INSERT INTO attachments VALUES ('A', NULL)")});
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    }

    void TearDown() override
    {
        connection.reset();
        DatabaseTest::TearDown();
    }

    static QByteArray bytes(int size, char seed)
    {
        QByteArray data;
        for (int i = 0; i < size; ++i)
            data += char(seed + i % 7);
        return data;
    }

    const BlobTransfer::Location location{QStringLiteral("attachments"), QStringLiteral("uniquekey"), QStringLiteral("A"),
                                          QStringLiteral("doc")};
    std::unique_ptr<SqlConnection> connection;
};

TEST_P(BlobTransferTest, AWriteThatFailsHalfWayKeepsTheOldValue)
{
    const QByteArray old = bytes(2000, 'a');
    BlobTransfer::write(*connection, location, old, {}, 1000);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(BlobTransfer::read(*connection, location, {}, 1000), old);

    // The third 1,000-byte chunk is refused: none of the new value is kept.
    EXPECT_THROW(BlobTransfer::write(*connection, location, bytes(3000, 'n'), {}, 1000), EDatabaseError);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(BlobTransfer::read(*connection, location, {}, 1000), old);

    // Inside the caller's transaction the caller decides.
    connection->beginTransaction();
    BlobTransfer::write(*connection, location, bytes(1500, 'x'), {}, 1000);
    EXPECT_TRUE(connection->inTransaction());
    connection->rollback();
    EXPECT_EQ(BlobTransfer::read(*connection, location, {}, 1000), old);
}

TAMORIX_BOTH_ENGINES(BlobTransferTest);
