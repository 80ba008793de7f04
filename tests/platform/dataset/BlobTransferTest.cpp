/*
 * Tests BlobTransfer, which stores one value as numbered 1,000-byte rows of the attachment chunk
 * table keyed by attachment. write streams a QIODevice whose length must match the size it is
 * given, and read takes the size from BlobTransfer::size inside a read transaction. The tests
 * check that a write that fails half-way or has the wrong length leaves the old value, and that a
 * missing or short chunk stops the read with an EDatabaseError naming the chunk.
 */
#include "platform/dataset/BlobTransfer.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

#include <QBuffer>
#include <QSqlQuery>

// Values in the suite's attachment chunk table, in chunks of 1,000 bytes, with a server rule
// that refuses a third chunk, so a write can fail half-way.
class BlobTransferTest : public DatabaseTest
{
protected:
    // Returns early if the base skipped the test or failed, so nothing runs without a database.
    // Rows A and B are created up front for the chunk rows to belong to.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("TAMOR")});
        execRaw(QStringLiteral("TAMOR"),
                {QStringLiteral("INSERT INTO tamorattachments (uniquekey, receiptno) VALUES ('A', '1')"),
                 QStringLiteral("INSERT INTO tamorattachments (uniquekey, receiptno) VALUES ('B', '1')")});
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    }

    // The connection is closed before the base class's own teardown runs.
    void TearDown() override
    {
        connection.reset();
        DatabaseTest::TearDown();
    }

    // PostgreSQL needs a plpgsql function plus a trigger that calls it; the other branch uses the
    // inline WHEN and RAISE(ABORT) form. With 1,000-byte chunks numbered from 1, a 2,000-byte
    // value fits in chunks 1 and 2, while a 3,000-byte one fails on its last chunk.
    void refuseThirdChunks()
    {
        if (isPostgres())
            execRaw(
                QStringLiteral("TAMOR"),
                {
                    QStringLiteral(
                        "CREATE FUNCTION refuse_chunk() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.chunkno = 3 THEN RAISE EXCEPTION 'chunk refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"),
                    QStringLiteral("CREATE TRIGGER refuse_chunk BEFORE INSERT ON tamorattachmentchunks "
                                   "FOR EACH ROW EXECUTE FUNCTION refuse_chunk()"),
                });
        else
            execRaw(QStringLiteral("TAMOR"),
                    {QStringLiteral("CREATE TRIGGER refuse_chunk BEFORE INSERT ON tamorattachmentchunks "
                                    "WHEN NEW.chunkno = 3 BEGIN SELECT RAISE(ABORT, 'chunk refused'); END")});
    }

    // Repeats seven consecutive characters from seed, so values made with different seeds differ
    // byte for byte. For example, bytes(9, 'a') gives "abcdefgab".
    static QByteArray bytes(int size, char seed)
    {
        QByteArray data;
        for (int i = 0; i < size; ++i)
            data += char(seed + i % 7);
        return data;
    }

    // Table, key column, key, chunk number column, data column and chunk size in bytes, in that
    // order.
    static BlobTransfer::Location at(const QString &key)
    {
        return {QStringLiteral("tamorattachmentchunks"),
                QStringLiteral("AttachmentKey"),
                key,
                QStringLiteral("ChunkNo"),
                QStringLiteral("Data"),
                1000};
    }

    // A negative expectedSize means the data's own length. The tests pass other sizes to make the
    // declared length and the source disagree.
    void write(const QString &key, const QByteArray &data, qint64 expectedSize = -1)
    {
        QBuffer source;
        source.setData(data);
        source.open(QIODevice::ReadOnly);
        BlobTransfer::write(*connection, at(key), source, expectedSize < 0 ? data.size() : expectedSize);
    }

    QByteArray read(const QString &key)
    {
        // The size and the chunks are read inside one read transaction, which is committed once
        // the whole value is in the buffer.
        SqlTransaction reading(*connection, SqlTransaction::Mode::Read);
        QByteArray data;
        QBuffer target(&data);
        target.open(QIODevice::WriteOnly);
        BlobTransfer::read(*connection, at(key), BlobTransfer::size(*connection, at(key)), target);
        reading.commit();
        return data;
    }

    std::unique_ptr<SqlConnection> connection;
};

// When the third chunk is refused, the 3,000-byte write must throw, leave no transaction open and
// keep the 2,000-byte value. Inside the caller's transaction, only the failed write is undone: B's
// write survives and the caller's commit stores it.
TEST_P(BlobTransferTest, AWriteThatFailsHalfWayKeepsTheOldValue)
{
    const QByteArray old = bytes(2000, 'a');
    write(QStringLiteral("A"), old);
    refuseThirdChunks();

    // The third chunk is refused: none of the new value is kept.
    EXPECT_THROW(write(QStringLiteral("A"), bytes(3000, 'n')), EDatabaseError);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(read(QStringLiteral("A")), old);

    // Inside the caller's transaction only the failed write is undone; the caller decides on the rest.
    connection->beginTransaction(true);
    write(QStringLiteral("B"), bytes(1500, 'b'));
    EXPECT_THROW(write(QStringLiteral("A"), bytes(3000, 'n')), EDatabaseError);
    ASSERT_TRUE(connection->inTransaction());
    connection->commit();
    EXPECT_EQ(read(QStringLiteral("A")), old);
    EXPECT_EQ(read(QStringLiteral("B")), bytes(1500, 'b'));
}

TEST_P(BlobTransferTest, ASourceOfAnotherLengthThanExpectedWritesNothing)
{
    const QByteArray old = bytes(1500, 'a');
    write(QStringLiteral("A"), old);
    // An expected size one byte short, one byte long or zero against a 2,500-byte source must each
    // throw and keep the 1,500-byte value.
    for (const qint64 expected : {qint64(2499), qint64(2501), qint64(0)}) {
        EXPECT_THROW(write(QStringLiteral("A"), bytes(2500, 'n'), expected), Exception) << expected;
        EXPECT_EQ(read(QStringLiteral("A")), old) << expected;
    }
}

TEST_P(BlobTransferTest, ADamagedValueIsNotReadAsWhole)
{
    write(QStringLiteral("A"), bytes(2500, 'a'));
    execRaw(QStringLiteral("TAMOR"),
            {QStringLiteral("DELETE FROM tamorattachmentchunks WHERE attachmentkey = 'A' AND chunkno = 2")});
    // The read must stop with an EDatabaseError naming the missing chunk instead of returning a
    // value with a gap; reaching ADD_FAILURE means it returned.
    try {
        read(QStringLiteral("A"));
        ADD_FAILURE() << "a value without its second chunk was read";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The stored value is incomplete: chunk 2 of 2 is missing."));
    }

    write(QStringLiteral("B"), bytes(2500, 'b'));
    // The damage is made through the raw connection with a bound 900-byte value. At 1,000 bytes
    // per chunk, 2,500 bytes is three chunks of 1,000, 1,000 and 500, so chunk 1 must hold 1,000
    // bytes.
    QSqlQuery cut(rawConnection(QStringLiteral("TAMOR")));
    ASSERT_TRUE(cut.prepare(
        QStringLiteral("UPDATE tamorattachmentchunks SET data = ? WHERE attachmentkey = 'B' AND chunkno = 1")));
    cut.addBindValue(bytes(900, 'b'));
    ASSERT_TRUE(cut.exec());
    try {
        read(QStringLiteral("B"));
        ADD_FAILURE() << "a value with a short chunk was read";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The stored value is damaged: chunk 1 of 3 holds 900 bytes, not 1000."));
    }
}

// Instantiates the parameterised suite, whose fixture checks isPostgres to choose its trigger
// syntax.
TAMORIX_BOTH_ENGINES(BlobTransferTest);
