/*
 * Tests the core dataset against a receipts table and a processtypes look-up table. It covers
 * typed and trimmed fields on open, date-times including daylight-saving edge cases, edits that
 * re-read the row and write only changed columns, inserts, deletes through a join, locate, memos,
 * exact money, date ranges, state rules, bookmarks, navigation and event order. DatasetTest's
 * SetUp creates three receipts (K1 Smith, K2 jones, K3 Smithers) and opens the connection;
 * openReceipts selects all receipts in a given order. LocalTimeZone sets the process's TZ for one
 * test and restores it. The last two fixtures read date-times, money and non-ASCII texts from the
 * suite's own schema.
 */
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <ctime>

namespace {

// The process's local time zone for the life of the object.
class LocalTimeZone
{
public:
    // Records whether TZ was set, and its value, before replacing it, so the destructor can
    // restore exactly that, including the unset case.
    explicit LocalTimeZone(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library read TZ again; until it runs, local-time conversions keep the
        // old zone.
        tzset();
    }
    ~LocalTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        // tzset runs again after restoring, for the same reason as in the constructor.
        tzset();
    }
    // Copies are forbidden, since each copy's destructor would restore the zone again.
    LocalTimeZone(const LocalTimeZone &) = delete;
    LocalTimeZone &operator=(const LocalTimeZone &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

// A small court-records table with mixed-case and padded rows, and a joined look-up table.
class DatasetTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QString text = caseBlindText(40);
        // 'Smith   ' has trailing blanks to test trimming. K3 has a NULL amount and processtype.
        // K2's time is exactly midnight and K3's the last second of a day, which the range test
        // relies on.
        execRaw(
            QStringLiteral("TAMOR"),
            {
                QStringLiteral(
                    "CREATE TABLE receipts (uniquekey VARCHAR(22) NOT NULL PRIMARY KEY, receiptno %1 NOT NULL, "
                    "name %1, status %1, amount NUMERIC(19,4), receivedate TIMESTAMP, notes TEXT, "
                    "enabled SMALLINT, processtypefkey VARCHAR(22))")
                    .arg(text),
                QStringLiteral("CREATE TABLE processtypes (uniquekey VARCHAR(22) PRIMARY KEY, processdescription %1)")
                    .arg(text),
                QStringLiteral("INSERT INTO processtypes VALUES ('P1', 'Summons')"),
                QStringLiteral(
                    "INSERT INTO receipts VALUES ('K1', '100-15CLD', 'Smith   ', 'OPEN', 12.5, '2015-03-05 14:30:00', NULL, 1, 'P1')"),
                QStringLiteral(
                    "INSERT INTO receipts VALUES ('K2', '101-15CRI', 'jones', 'SERVED', 0.1, '2015-03-06 00:00:00', NULL, 0, 'P1')"),
                QStringLiteral(
                    "INSERT INTO receipts VALUES ('K3', '102-15ENF', 'Smithers', 'OPEN', NULL, '2015-03-04 23:59:59', NULL, 1, NULL)"),
            });
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        dataset.setConnection(connection.get());
    }

    void TearDown() override
    {
        // Closed before the connection is released, since the dataset points to it.
        dataset.close();
        connection.reset();
        DatabaseTest::TearDown();
    }

    // One value read independently of the code under test.
    QVariant rawValue(const QString &sql) { return scalar(rawConnection(QStringLiteral("TAMOR")), sql); }

    void openReceipts(const QString &order = QStringLiteral("uniquekey"))
    {
        dataset.setSql(QStringLiteral("SELECT * FROM receipts\nORDER BY\n  ") + order);
        dataset.open();
    }

    std::unique_ptr<SqlConnection> connection;
    Dataset dataset;
};

TEST_P(DatasetTest, OpensTypedFieldsAndTrimsText)
{
    openReceipts();
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    EXPECT_EQ(dataset.recordCount(), 3);
    // recNo is one-based and the first row is current after open, so bof is true.
    EXPECT_EQ(dataset.recNo(), 1);
    EXPECT_TRUE(dataset.bof());
    // Field names match in any letter case, and the stored 'Smith   ' reads trimmed.
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Smith"));
    // NUMERIC(19,4) reads as Currency.
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("Amount")).dataType(), DataType::Currency);
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("amount")).asCurrency(), Currency::fromString(QStringLiteral("12.5")));
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("receivedate")).asDateTime(),
              QDateTime(QDate(2015, 3, 5), QTime(14, 30)));
    // SMALLINT 1 reads as boolean true here, and K2's 0 as false below.
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("enabled")).asBoolean());
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("notes")).isNull());
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).size(), 22);
    // Only on SQLite does the test check the declared width 40 of name and the width 0 of the TEXT
    // column.
    if (!isPostgres()) {
        EXPECT_EQ(dataset.fieldByName(QStringLiteral("name")).size(), 40);
        EXPECT_EQ(dataset.fieldByName(QStringLiteral("notes")).size(), 0);
    }
    // findField returns null for an unknown name, while fieldByName throws.
    EXPECT_EQ(dataset.findField(QStringLiteral("nosuch")), nullptr);
    EXPECT_THROW(dataset.fieldByName(QStringLiteral("nosuch")), EDatabaseError);
    dataset.next();
    EXPECT_FALSE(dataset.fieldByName(QStringLiteral("enabled")).asBoolean());
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("amount")).asCurrency(), Currency::fromString(QStringLiteral("0.1")));
}

// Every way of reading a row gives its date-times as date-times, and an edit compares them as
// it compares any value: one set to what it was is no change.
TEST_P(DatasetTest, DateTimesReadAlikeWhicheverWayTheyAreAsked)
{
    openReceipts();
    Field &received = dataset.fieldByName(QStringLiteral("receivedate"));
    // K3, third by key, holds the last second of its day.
    const QDateTime last(QDate(2015, 3, 4), QTime(23, 59, 59));
    // rowValue reads any row by zero-based index without moving the cursor, and gives a QDateTime.
    EXPECT_EQ(dataset.rowValue(2, received.index()), QVariant(last));
    EXPECT_TRUE(dataset.locate(QStringLiteral("receivedate"), QDateTime(QDate(2015, 3, 6), QTime(0, 0))));
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K2"));
    dataset.last();
    dataset.edit();
    // The edit re-reads the row, so oldValue holds the stored value as a QDateTime too.
    EXPECT_EQ(received.oldValue(), QVariant(last));
    received.setValue(last);
    // Setting the same date-time is no change, so the post below writes status only.
    EXPECT_FALSE(received.isModified());
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("SERVED"));
    dataset.post();
    EXPECT_EQ(received.value(), QVariant(last));
    // Exactly one row still holds the original time, so the post left the date-time as stored.
    EXPECT_EQ(
        rawValue(QStringLiteral(
                     "SELECT count(*) FROM receipts WHERE uniquekey = 'K3' AND receivedate = '2015-03-04 23:59:59'"))
            .toInt(),
        1);
}

// A stored local time that the clock skipped (a daylight-saving gap) has no local date-time: it
// reads as an invalid one on both engines, and the other rows are read.
TEST_P(DatasetTest, ALocalTimeTheClockSkippedReadsAsInvalid)
{
    // Skipped where the system has no zone data for New York.
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/America/New_York")))
        GTEST_SKIP() << "no time-zone data";
    const LocalTimeZone zone("America/New_York");
    // The stored time falls inside the hour skipped when New York's clocks moved forward.
    execRaw(QStringLiteral("TAMOR"),
            {QStringLiteral("INSERT INTO receipts VALUES ('K4', '103-15CLD', 'Early', 'OPEN', NULL, "
                            "'2024-03-10 02:30:00', NULL, 1, NULL)")});
    openReceipts();
    ASSERT_EQ(dataset.recordCount(), 4);
    // The rows before the skipped time still read normally.
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("receivedate")).asDateTime(),
              QDateTime(QDate(2015, 3, 5), QTime(14, 30)));
    dataset.last();
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Early"));
    EXPECT_FALSE(dataset.fieldByName(QStringLiteral("receivedate")).asDateTime().isValid());
}

TEST_P(DatasetTest, EditPostWritesOnlyTheChangedColumnAfterRereadingTheRow)
{
    openReceipts();
    // Another user changes the row after it was read: the edit starts from the new values.
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("UPDATE receipts SET status = 'SERVED' WHERE uniquekey = 'K1'")});
    // edit re-reads the row, so the status changed outside shows before any field is set.
    dataset.edit();
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("status")).asString(), QStringLiteral("SERVED"));
    // ... and a change made while this one edits survives: only the changed column is written.
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("UPDATE receipts SET amount = 99 WHERE uniquekey = 'K1'")});
    // Only name changes; status keeps its re-read value and is not modified. The update therefore
    // leaves alone amount 99, written meanwhile by another user.
    dataset.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("Smyth"));
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("name")).isModified());
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("name")).oldValue(), QVariant(QStringLiteral("Smith")));
    EXPECT_FALSE(dataset.fieldByName(QStringLiteral("status")).isModified());
    dataset.post();
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    EXPECT_EQ(rawValue(QStringLiteral("SELECT name FROM receipts WHERE uniquekey = 'K1'")).toString(),
              QStringLiteral("Smyth"));
    EXPECT_EQ(
        Currency::fromString(rawValue(QStringLiteral("SELECT amount FROM receipts WHERE uniquekey = 'K1'")).toString()),
        Currency::fromUnits(99));
    EXPECT_EQ(rawValue(QStringLiteral("SELECT status FROM receipts WHERE uniquekey = 'K1'")).toString(),
              QStringLiteral("SERVED"));
}

// Where each column comes from is known per connection: a column added to a table since is
// found too, and written back.
TEST_P(DatasetTest, AColumnAddedSinceTheLastOpenIsWrittenBack)
{
    // Opened and closed once before the change, so the table's columns were already read through
    // this connection.
    openReceipts();
    dataset.close();
    // The table's owner alters it on PostgreSQL; on SQLite the dataset's own connection, since
    // Qt's driver cannot read a statement that SQLite prepared again with more columns.
    const QString alter = QStringLiteral("ALTER TABLE receipts ADD COLUMN courtname VARCHAR(40)");
    if (isPostgres())
        execRaw(QStringLiteral("TAMOR"), {alter});
    else
        connection->execute(alter);
    // The reopen must see courtname, and the post must write it.
    dataset.open();
    dataset.edit();
    dataset.fieldByName(QStringLiteral("courtname")).setValue(QStringLiteral("CIRCUIT"));
    dataset.post();
    EXPECT_EQ(rawValue(QStringLiteral("SELECT courtname FROM receipts WHERE uniquekey = 'K1'")).toString(),
              QStringLiteral("CIRCUIT"));
}

TEST_P(DatasetTest, EditOfARowDeletedMeanwhileFailsAndStaysInBrowse)
{
    openReceipts();
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("DELETE FROM receipts WHERE uniquekey = 'K1'")});
    // The re-read at edit finds no row, so edit throws and the dataset never leaves Browse.
    EXPECT_THROW(dataset.edit(), EDatabaseError);
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
}

TEST_P(DatasetTest, FailedPostKeepsTheEditState)
{
    openReceipts();
    dataset.edit();
    // clear sets NULL, which the NOT NULL column makes the database refuse.
    dataset.fieldByName(QStringLiteral("receiptno")).clear();
    try {
        dataset.post();
        FAIL() << "post of a NULL into a NOT NULL column succeeded";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("receiptno"), Qt::CaseInsensitive))
            << error.message().toStdString();
    }
    // A failed post keeps the edit and its values, so the user can correct them and post again.
    EXPECT_EQ(dataset.state(), Dataset::State::Edit);
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("receiptno")).isNull());
    dataset.fieldByName(QStringLiteral("receiptno")).setValue(QStringLiteral("200-15CLD"));
    dataset.post();
    EXPECT_EQ(rawValue(QStringLiteral("SELECT receiptno FROM receipts WHERE uniquekey = 'K1'")).toString(),
              QStringLiteral("200-15CLD"));

    // A row another user deleted during the edit is not reported as saved.
    dataset.edit();
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("GONE"));
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("DELETE FROM receipts WHERE uniquekey = 'K1'")});
    // The update matches no row, and the post reports that as an error.
    EXPECT_THROW(dataset.post(), EDatabaseError);
    EXPECT_EQ(dataset.state(), Dataset::State::Edit);
}

// The steps a record-lock layer hooks: lock before the edit's re-read and before a delete,
// unlock after a post or cancel of an edit, after a delete whatever its outcome, and at close.
class LockingDataset : public Dataset
{
public:
    // Each hook appends to log, so the test can compare the whole sequence.
    QStringList log;

protected:
    // The lock is logged before the base re-reads the row. If the re-read throws, the unlock is
    // logged and the error passed on.
    void internalEdit() override
    {
        log << QStringLiteral("lock");
        try {
            Dataset::internalEdit();
        } catch (...) {
            log << QStringLiteral("unlock");
            throw;
        }
    }
    void internalPost() override
    {
        // State is read before the base post, which returns to Browse. Only posts of edits unlock;
        // posts of inserts take no lock to release.
        const bool editing = state() == State::Edit;
        Dataset::internalPost();
        if (editing)
            log << QStringLiteral("unlock");
    }
    void internalCancel() override
    {
        // As with post: only cancelling an edit logs an unlock.
        const bool editing = state() == State::Edit;
        Dataset::internalCancel();
        if (editing)
            log << QStringLiteral("unlock");
    }
    // A delete logs its lock and unlock around itself, unlocking whether or not the base throws.
    void internalDelete() override
    {
        log << QStringLiteral("lock");
        try {
            Dataset::internalDelete();
        } catch (...) {
            log << QStringLiteral("unlock");
            throw;
        }
        log << QStringLiteral("unlock");
    }
    void internalClose() override
    {
        Dataset::internalClose();
        log << QStringLiteral("close");
    }
};

TEST_P(DatasetTest, StepsGiveARecordLockLayerItsHooks)
{
    LockingDataset locking;
    locking.setConnection(connection.get());
    locking.setSql(QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"));
    locking.open();
    locking.edit();
    locking.fieldByName(QStringLiteral("receiptno")).clear();
    EXPECT_THROW(locking.post(), EDatabaseError); // a failed post keeps the lock
    // The cancel ends the edit, giving the single unlock.
    locking.cancel();
    EXPECT_EQ(locking.log, (QStringList{"lock", "unlock"}));
    locking.log.clear();

    locking.insert(); // inserting takes no lock
    locking.cancel();
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("DELETE FROM receipts WHERE uniquekey = 'K1'")});
    EXPECT_THROW(locking.edit(), EDatabaseError); // the re-read fails: the lock goes
    // The failed delete of the vanished row still logs a lock and its unlock.
    EXPECT_THROW(locking.deleteRecord(), EDatabaseError);
    locking.next();
    locking.edit();
    // The delete of the row being edited logs its own lock and unlock after the edit's lock, with
    // no separate unlock for the edit.
    locking.deleteRecord(); // the row being edited
    locking.close();
    EXPECT_EQ(locking.log, (QStringList{"lock", "unlock", "lock", "unlock", "lock", "lock", "unlock", "close"}));
    // Only K3 remains: K1 was deleted outside and K2 through the dataset.
    EXPECT_EQ(rawValue(QStringLiteral("SELECT count(*) FROM receipts")).toInt(), 1);
}

TEST_P(DatasetTest, InsertPostAndRefreshKeepTheNewRowCurrent)
{
    // The key column is NOT NULL, so the AfterInsert handler fills it for each new row.
    dataset.setHandler(Dataset::Event::AfterInsert, [](Dataset &ds) {
        ds.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(QStringLiteral("K0new"));
    });
    openReceipts(QStringLiteral("name"));
    dataset.last();
    dataset.insert();
    EXPECT_EQ(dataset.state(), Dataset::State::Insert);
    // The new row counts at once, before it is posted.
    EXPECT_EQ(dataset.recordCount(), 4);
    dataset.fieldByName(QStringLiteral("receiptno")).setValue(QStringLiteral("300-15DVI"));
    dataset.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("Adams"));
    dataset.post();
    dataset.refresh();
    EXPECT_EQ(dataset.recordCount(), 4);
    EXPECT_EQ(dataset.recNo(), 1); // sorted first by name after the requery
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K0new"));
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Adams"));
    EXPECT_TRUE(dataset.fieldByName(QStringLiteral("status")).isNull());
}

TEST_P(DatasetTest, DeleteThroughAJoinDeletesFromTheUpdatingTableOnly)
{
    dataset.setSql(
        QStringLiteral("SELECT\n  R.*,\n  C.ProcessDescription\nFROM\n  RECEIPTS R\n"
                       "  LEFT JOIN processtypes C ON (R.ProcessTypeFKey = C.UniqueKey)\nORDER BY R.uniquekey"));
    dataset.open();
    // The table written to is RECEIPTS, spelled as in the statement, not the joined processtypes;
    // its key field is uniquekey.
    EXPECT_EQ(dataset.updatingTable(), QStringLiteral("RECEIPTS"));
    EXPECT_EQ(dataset.keyFields(), QStringList{QStringLiteral("uniquekey")});
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("processdescription")).asString(), QStringLiteral("Summons"));
    dataset.deleteRecord();
    EXPECT_EQ(dataset.recordCount(), 2);
    // After the delete, the next row, K2, is current.
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K2"));
    EXPECT_EQ(rawValue(QStringLiteral("SELECT count(*) FROM receipts")).toInt(), 2);
    EXPECT_EQ(rawValue(QStringLiteral("SELECT count(*) FROM processtypes")).toInt(), 1);
    // Editing through the join writes the table's own column; the joined one is re-read.
    execRaw(QStringLiteral("TAMOR"),
            {QStringLiteral("UPDATE processtypes SET processdescription = 'Writ' WHERE uniquekey = 'P1'")});
    dataset.edit();
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("processdescription")).asString(), QStringLiteral("Writ"));
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("CLOSED"));
    dataset.post();
    EXPECT_EQ(rawValue(QStringLiteral("SELECT status FROM receipts WHERE uniquekey = 'K2'")).toString(),
              QStringLiteral("CLOSED"));
}

TEST_P(DatasetTest, LocateByOneOrSeveralFields)
{
    openReceipts();
    struct Case
    {
        const char *fields;
        QVariant values;
        Dataset::LocateOptions options;
        const char *key;
    };
    // Without options a match is exact and case-sensitive, and PartialKey matches a prefix.
    // Several fields are separated by ';', blanks allowed, and take a list of values. A Currency
    // 0.10 equals the stored 0.1, and a null value finds the NULL amount of K3. A miss leaves the
    // cursor where it was: K1, after first().
    const Case cases[] = {
        {"name", QStringLiteral("Smith"), {}, "K1"},
        {"name", QStringLiteral("JONES"), {}, nullptr},
        {"name", QStringLiteral("JONES"), Dataset::LocateOption::CaseInsensitive, "K2"},
        {"name", QStringLiteral("Smithe"), Dataset::LocateOption::PartialKey, "K3"},
        {"NAME", QStringLiteral("smithe"), Dataset::LocateOption::PartialKey | Dataset::LocateOption::CaseInsensitive,
         "K3"},
        {"status;name", QVariantList{QStringLiteral("OPEN"), QStringLiteral("Smithers")}, {}, "K3"},
        {"status; enabled", QVariantList{QStringLiteral("SERVED"), 0}, {}, "K2"},
        {"amount", QVariant::fromValue(Currency::fromString(QStringLiteral("0.10"))), {}, "K2"},
        {"amount", QVariant(), {}, "K3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        dataset.first();
        EXPECT_EQ(dataset.locate(QString::fromLatin1(c.fields), c.values, c.options), c.key != nullptr);
        EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(),
                  QString::fromLatin1(c.key ? c.key : "K1"));
    }
    // Two fields with a single value is an error, not a miss.
    EXPECT_THROW(dataset.locate(QStringLiteral("status;name"), QStringLiteral("OPEN")), EDatabaseError);
}

TEST_P(DatasetTest, MemoOf100KilobytesRoundTrips)
{
    QString memo;
    // Numbered lines keep the text distinct throughout, so a truncated or repeated read fails the
    // comparison.
    for (int i = 0; memo.size() < 100 * 1024; ++i)
        memo += QStringLiteral("Line %1 of the served papers' notes\n").arg(i);
    openReceipts();
    dataset.edit();
    dataset.fieldByName(QStringLiteral("notes")).setValue(memo);
    dataset.post();
    dataset.close();
    openReceipts();
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("notes")).asString(), memo);
    // The database itself reports the full length, so the whole text was stored.
    EXPECT_EQ(rawValue(QStringLiteral("SELECT length(notes) FROM receipts WHERE uniquekey = 'K1'")).toInt(),
              memo.size());
}

TEST_P(DatasetTest, MoneyStaysExactThroughWriteAndRead)
{
    openReceipts();
    dataset.edit();
    // 0.10 + 0.20 is exactly 0.30 as Currency, and K2 gets 0.20 from text, so the sum below is
    // 0.50.
    dataset.fieldByName(QStringLiteral("amount"))
        .setAsCurrency(Currency::fromString(QStringLiteral("0.10")) + Currency::fromString(QStringLiteral("0.20")));
    dataset.post();
    dataset.next();
    dataset.edit();
    dataset.fieldByName(QStringLiteral("amount")).setValue(QStringLiteral("0.20"));
    dataset.post();

    Dataset sum;
    sum.setConnection(connection.get());
    // total is declared Currency before open, so the SUM is read as money.
    sum.addField(QStringLiteral("total"), DataType::Currency);
    sum.setSql(QStringLiteral("SELECT SUM(amount) AS total FROM receipts WHERE uniquekey IN ('K1', 'K2')"));
    sum.open();
    EXPECT_EQ(sum.fieldByName(QStringLiteral("total")).asCurrency(), Currency::fromString(QStringLiteral("0.50")));

    dataset.close();
    dataset.setSql(QStringLiteral("SELECT uniquekey, amount FROM receipts WHERE amount = :Amount"));
    // A Currency parameter compares exactly with the stored NUMERIC: 0.3 finds K1's 0.30 and only
    // that row.
    dataset.parameter(QStringLiteral("amount")).setDataType(DataType::Currency);
    dataset.parameter(QStringLiteral("amount")).setValue(QStringLiteral("0.3"));
    dataset.open();
    ASSERT_EQ(dataset.recordCount(), 1);
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("amount")).asCurrency().toString(), QStringLiteral("0.3000"));
}

TEST_P(DatasetTest, DateRangeIncludesTheBoundaryDay)
{
    dataset.setSql(QStringLiteral(
        "SELECT uniquekey FROM receipts\nWHERE receivedate >= :FromDate AND receivedate < :ToDate\nORDER BY receivedate"));
    dataset.parameter(QStringLiteral("FromDate")).setDataType(DataType::DateTime);
    dataset.parameter(QStringLiteral("ToDate")).setDataType(DataType::DateTime);
    // The user's range 3/5/2015 to 3/5/2015: up to the start of the next day.
    dataset.parameter(QStringLiteral("FromDate")).setValue(QDate(2015, 3, 5));
    // A QDate given to a DateTime parameter means midnight. From midnight of the 5th up to
    // midnight of the 6th finds only K1 at 14:30.
    dataset.parameter(QStringLiteral("ToDate")).setValue(QDate(2015, 3, 6));
    dataset.open();
    ASSERT_EQ(dataset.recordCount(), 1);
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K1"));
    dataset.close();
    dataset.parameter(QStringLiteral("FromDate")).setValue(QDate(2015, 3, 4));
    // From the 4th, K3 at 23:59:59 and K1 match, while K2 at exactly midnight on the 6th is
    // excluded by the strict '<'.
    dataset.parameter(QStringLiteral("ToDate")).setValue(QDateTime(QDate(2015, 3, 6), QTime(0, 0)));
    dataset.open();
    EXPECT_EQ(dataset.recordCount(), 2);

    // A date written through a field is stored in the canonical form and found by range.
    openReceipts();
    dataset.close();
    openReceipts();
    dataset.edit();
    // A QDate written to the timestamp field is stored as midnight of that day, which the raw
    // range query finds.
    dataset.fieldByName(QStringLiteral("receivedate")).setValue(QDate(2015, 3, 5));
    dataset.post();
    EXPECT_EQ(
        rawValue(QStringLiteral(
                     "SELECT count(*) FROM receipts WHERE receivedate >= '2015-03-05' AND receivedate < '2015-03-06'"))
            .toInt(),
        1);
}

TEST_P(DatasetTest, StateRules)
{
    dataset.setSql(QStringLiteral("SELECT * FROM receipts WHERE uniquekey = :Key"));
    dataset.parameter(QStringLiteral("Key")).setValue(QStringLiteral("none"));
    dataset.open();
    ASSERT_TRUE(dataset.isEmpty());
    dataset.edit(); // an empty set inserts
    EXPECT_EQ(dataset.state(), Dataset::State::Insert);
    dataset.edit(); // editing already: nothing
    EXPECT_EQ(dataset.state(), Dataset::State::Insert);
    dataset.first(); // an unmodified insert is cancelled by scrolling
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    EXPECT_TRUE(dataset.isEmpty());
    dataset.close();

    openReceipts();
    dataset.edit();
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("HELD"));
    dataset.next(); // a modified row is posted by scrolling
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    EXPECT_EQ(rawValue(QStringLiteral("SELECT status FROM receipts WHERE uniquekey = 'K1'")).toString(),
              QStringLiteral("HELD"));
    dataset.edit();
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("LOST"));
    dataset.close(); // closing discards
    EXPECT_EQ(rawValue(QStringLiteral("SELECT status FROM receipts WHERE uniquekey = 'K2'")).toString(),
              QStringLiteral("SERVED"));

    openReceipts();
    // Setting a value outside an edit throws.
    EXPECT_THROW(dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("X")), EDatabaseError);
    dataset.fieldByName(QStringLiteral("name")).setReadOnly(true);
    dataset.edit();
    // A read-only field refuses values during an edit, and a boolean field refuses text it cannot
    // convert.
    EXPECT_THROW(dataset.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("X")), EDBEditError);
    EXPECT_THROW(dataset.fieldByName(QStringLiteral("enabled")).setValue(QStringLiteral("maybe")), EConvertError);
    dataset.cancel();
    dataset.fieldByName(QStringLiteral("status")).setRequired(true);
    dataset.fieldByName(QStringLiteral("status")).setDisplayLabel(QStringLiteral("Status"));
    dataset.edit();
    dataset.fieldByName(QStringLiteral("status")).clear();
    try {
        dataset.post();
        FAIL() << "a required field was posted empty";
    } catch (const EDatabaseError &error) {
        // The message uses the display label, not the field's name.
        EXPECT_EQ(error.message(), QStringLiteral("Field 'Status' must have a value"));
    }
    EXPECT_EQ(dataset.state(), Dataset::State::Edit);
    dataset.cancel();
    dataset.setReadOnly(true);
    // A read-only dataset refuses edit, insert and delete alike.
    EXPECT_THROW(dataset.edit(), EDBEditError);
    EXPECT_THROW(dataset.insert(), EDBEditError);
    EXPECT_THROW(dataset.deleteRecord(), EDBEditError);
    dataset.setReadOnly(false);

    // An abort in a before-event stops the operation and leaves the state alone.
    dataset.setHandler(Dataset::Event::BeforeEdit, [](Dataset &) { throw EAbort(); });
    // The abort reaches the caller of edit.
    EXPECT_THROW(dataset.edit(), EAbort);
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
}

TEST_P(DatasetTest, BookmarksSurvivePostsAndFindTheRowByKeyAfterARequery)
{
    openReceipts();
    dataset.next();
    // The bookmark is taken on K2, the second row.
    const Dataset::Bookmark mark = dataset.bookmark();
    dataset.first();
    dataset.edit();
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("X"));
    dataset.post();
    dataset.insert();
    dataset.fieldByName(QStringLiteral("uniquekey")).setValue(QStringLiteral("K0"));
    dataset.fieldByName(QStringLiteral("receiptno")).setValue(QStringLiteral("1"));
    dataset.post();
    // The bookmark still finds K2 after a post on another row and an insert.
    ASSERT_TRUE(dataset.gotoBookmark(mark));
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K2"));
    dataset.refresh();
    dataset.first();
    ASSERT_TRUE(dataset.gotoBookmark(mark));
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K2"));
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("DELETE FROM receipts WHERE uniquekey = 'K2'")});
    dataset.refresh();
    // Once K2 is deleted outside, gotoBookmark reports that the row is gone.
    EXPECT_FALSE(dataset.gotoBookmark(mark));
}

TEST_P(DatasetTest, NavigationFlags)
{
    openReceipts();
    dataset.next();
    dataset.next();
    EXPECT_FALSE(dataset.eof());
    EXPECT_EQ(dataset.recNo(), 3);
    dataset.next();
    // Moving past the last row sets eof and keeps recNo at 3.
    EXPECT_TRUE(dataset.eof());
    EXPECT_EQ(dataset.recNo(), 3);
    // moveBy returns the rows actually moved: from row 3, a move of -5 stops at row 1, having
    // moved -2.
    EXPECT_EQ(dataset.moveBy(-5), -2);
    EXPECT_TRUE(dataset.bof());
    QStringList keys;
    for (dataset.first(); !dataset.eof(); dataset.next())
        keys << dataset.fieldByName(QStringLiteral("uniquekey")).asString();
    EXPECT_EQ(keys, (QStringList{"K1", "K2", "K3"}));
    dataset.last();
    // last() sets eof as well.
    EXPECT_TRUE(dataset.eof());
    dataset.setRecNo(2);
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K2"));
}

TEST_P(DatasetTest, EventOrder)
{
    QStringList events;
    const std::pair<Dataset::Event, const char *> names[] = {
        {Dataset::Event::BeforeOpen, "BeforeOpen"},       {Dataset::Event::AfterOpen, "AfterOpen"},
        {Dataset::Event::BeforeClose, "BeforeClose"},     {Dataset::Event::AfterClose, "AfterClose"},
        {Dataset::Event::BeforeInsert, "BeforeInsert"},   {Dataset::Event::AfterInsert, "AfterInsert"},
        {Dataset::Event::BeforeEdit, "BeforeEdit"},       {Dataset::Event::AfterEdit, "AfterEdit"},
        {Dataset::Event::BeforePost, "BeforePost"},       {Dataset::Event::AfterPost, "AfterPost"},
        {Dataset::Event::BeforeCancel, "BeforeCancel"},   {Dataset::Event::AfterCancel, "AfterCancel"},
        {Dataset::Event::BeforeDelete, "BeforeDelete"},   {Dataset::Event::AfterDelete, "AfterDelete"},
        {Dataset::Event::BeforeScroll, "BeforeScroll"},   {Dataset::Event::AfterScroll, "AfterScroll"},
        {Dataset::Event::BeforeRefresh, "BeforeRefresh"}, {Dataset::Event::AfterRefresh, "AfterRefresh"},
        {Dataset::Event::NewRecord, "NewRecord"},
    };
    for (const auto &[event, name] : names) {
        const QString text = QString::fromLatin1(name);
        // Every handler appends its event's name, so the order of calls can be read back.
        dataset.setHandler(event, [&events, text](Dataset &) { events << text; });
    }
    // take returns the events since its last call and clears them.
    const auto take = [&events] {
        const QStringList result = events;
        events.clear();
        return result;
    };

    openReceipts();
    // Opening makes the first row current, hence AfterScroll with no BeforeScroll.
    EXPECT_EQ(take(), (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    dataset.next();
    EXPECT_EQ(take(), (QStringList{"BeforeScroll", "AfterScroll"}));
    dataset.edit();
    EXPECT_EQ(take(), (QStringList{"BeforeEdit", "AfterEdit"}));
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("A"));
    dataset.post();
    EXPECT_EQ(take(), (QStringList{"BeforePost", "AfterPost"}));
    dataset.edit();
    dataset.cancel();
    EXPECT_EQ(take(), (QStringList{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    dataset.edit();
    dataset.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("B"));
    dataset.prior(); // posts first
    EXPECT_EQ(take(),
              (QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
    dataset.insert();
    // An insert scrolls to the new row: BeforeScroll follows BeforeInsert, and NewRecord comes
    // before AfterInsert.
    EXPECT_EQ(take(), (QStringList{"BeforeInsert", "BeforeScroll", "NewRecord", "AfterInsert", "AfterScroll"}));
    dataset.fieldByName(QStringLiteral("uniquekey")).setValue(QStringLiteral("K9"));
    dataset.fieldByName(QStringLiteral("receiptno")).setValue(QStringLiteral("9"));
    dataset.post();
    EXPECT_EQ(take(), (QStringList{"BeforePost", "AfterPost"}));
    dataset.deleteRecord();
    // A delete scrolls too, between BeforeDelete and AfterDelete.
    EXPECT_EQ(take(), (QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    dataset.refresh();
    EXPECT_EQ(take(), (QStringList{"BeforeRefresh", "AfterRefresh"}));
    dataset.close();
    EXPECT_EQ(take(), (QStringList{"BeforeClose", "AfterClose"}));
}

TAMORIX_BOTH_ENGINES(DatasetTest);

// The values of the suite's own date-time and money columns as the program's datasets read them.
class DatasetStoredValuesTest : public DatabaseTest
{ };

// Date-times read as the local times stored, whatever their form: midnight, a fraction of a
// second, before 1970, the hour a daylight-saving change shows twice and the first after the
// hour it skips, NULL (again in a later row); and money to the last of its four places.
TEST_P(DatasetStoredValuesTest, DateTimesAndMoneyReadAsStored)
{
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/America/New_York")))
        GTEST_SKIP() << "no time-zone data";
    const LocalTimeZone zone("America/New_York");
    struct Case
    {
        const char *key;
        const char *stored; // null for NULL
        QDate date;
        QTime time;
        const char *money; // null for NULL
    };
    const QList<Case> cases = {
        {"D1", "2025-03-02 00:00:00", QDate(2025, 3, 2), QTime(0, 0), "1234567890.1234"},
        {"D2", "2025-03-02 10:15:30.123", QDate(2025, 3, 2), QTime(10, 15, 30, 123), "0.0001"},
        {"D3", "1965-07-04 08:00:00", QDate(1965, 7, 4), QTime(8, 0), "-5.1"},
        {"D4", "2024-11-03 01:30:00", QDate(2024, 11, 3), QTime(1, 30), "0"},
        {"D5", "2024-03-10 03:00:00", QDate(2024, 3, 10), QTime(3, 0), nullptr},
        {"D6", nullptr, QDate(), QTime(), "99.99"},
        {"D7", nullptr, QDate(), QTime(), nullptr}, // a column's second NULL
    };
    // The suite's schema supplies a receipts table with depositamount, unlike the table the
    // DatasetTest fixture creates.
    createSuiteSchema({QStringLiteral("TAMOR")});
    QStringList inserts;
    for (const Case &c : cases) {
        // literal quotes a value, or writes NULL for a null pointer.
        const auto literal = [](const char *value) {
            return value ? QStringLiteral("'%1'").arg(QLatin1String(value)) : QStringLiteral("NULL");
        };
        inserts << QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, receivedate, depositamount) "
                                  "VALUES ('%1', '%1', %2, %3)")
                       .arg(QLatin1String(c.key), literal(c.stored), literal(c.money));
    }
    execRaw(QStringLiteral("TAMOR"), inserts);

    const auto connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    Dataset dataset;
    dataset.setConnection(connection.get());
    dataset.setSql(QStringLiteral("SELECT uniquekey, receivedate, depositamount FROM receipts ORDER BY uniquekey"));
    dataset.open();
    ASSERT_EQ(dataset.recordCount(), cases.size());
    const Field &received = dataset.fieldByName(QStringLiteral("receivedate"));
    const Field &deposit = dataset.fieldByName(QStringLiteral("depositamount"));
    EXPECT_EQ(received.dataType(), DataType::DateTime);
    EXPECT_EQ(deposit.dataType(), DataType::Currency);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Each case is found by its key, so it is checked whatever its row position.
        ASSERT_TRUE(dataset.locate(QStringLiteral("uniquekey"), QString::fromLatin1(c.key)));
        const QDateTime read = received.asDateTime();
        if (!c.stored) {
            EXPECT_TRUE(received.isNull());
        } else {
            EXPECT_EQ(read.date(), c.date);
            EXPECT_EQ(read.time(), c.time);
            // The value must come back as a local time, not as UTC or with an offset, so that it
            // equals a plain local QDateTime.
            EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
            EXPECT_EQ(read, QDateTime(c.date, c.time));
        }
        if (!c.money)
            EXPECT_TRUE(deposit.isNull());
        else
            EXPECT_EQ(deposit.asCurrency(), Currency::fromString(QString::fromLatin1(c.money)));
    }
}

TAMORIX_BOTH_ENGINES(DatasetStoredValuesTest);

// The texts of the suite's own columns as the program's datasets read them.
class DatasetTextsTest : public DatabaseTest
{
protected:
    // A text as stored: null for NULL.
    struct Texts
    {
        const char *key;
        const char *status;
        const char *courtName;
        const char *comments;
    };

    // A null pointer gives a null QVariant, so NULL is bound and expected as NULL.
    static QVariant text(const char *utf8) { return utf8 ? QVariant(QString::fromUtf8(utf8)) : QVariant(); }

    // A NULL is null, a text a QString equal to the wanted one.
    static void expectValue(const Field &field, const QVariant &wanted)
    {
        // Null-ness is compared separately, so an empty text read as NULL, or the reverse, fails
        // here.
        EXPECT_EQ(field.isNull(), wanted.isNull());
        if (!wanted.isNull()) {
            EXPECT_EQ(field.value(), wanted);
        }
    }

    static QString keys(Dataset &dataset)
    {
        QStringList keys;
        for (dataset.first(); !dataset.eof(); dataset.next())
            keys << dataset.fieldByName(QStringLiteral("uniquekey")).asString();
        return keys.join(u',');
    }
};

// Letters beyond ASCII, empty texts and NULLs read as stored, whichever way the program reads
// them (a field's value, a grid cell's text, a filter, a locate): texts without their trailing
// blanks, memos with them, an empty text never NULL.
TEST_P(DatasetTextsTest, TextsReadAsStored)
{
    // status and courtname lose their trailing blanks on reading, so '   ' reads as an empty text,
    // not NULL. comments, read as a memo, keeps its blanks.
    const QList<Texts> stored = {
        {"K1", "ÉMIS", "Ærøskøbing Straße   ", "Zoë 日本  "},
        {"K2", "", "", ""},
        {"K3", "OPEN", "Årsta", "Ça va"},
        {"K4", "   ", "Müller", "Ünïcode"},
        {"K5", nullptr, nullptr, nullptr},
        {"K6", nullptr, nullptr, nullptr}, // a column's second NULL
    };
    const QList<Texts> read = {
        {"K1", "ÉMIS", "Ærøskøbing Straße", "Zoë 日本  "},
        {"K2", "", "", ""},
        {"K3", "OPEN", "Årsta", "Ça va"},
        {"K4", "", "Müller", "Ünïcode"},
        {"K5", nullptr, nullptr, nullptr},
        {"K6", nullptr, nullptr, nullptr},
    };
    createSuiteSchema({QStringLiteral("TAMOR")});
    QSqlDatabase raw = rawConnection(QStringLiteral("TAMOR"));
    for (const Texts &row : stored) {
        // Bound through a raw connection, so the stored values are exactly these texts.
        run(raw,
            QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, status, courtname, comments) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {text(row.key), text(row.key), text(row.status), text(row.courtName), text(row.comments)});
    }
    const auto connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
    Dataset dataset;
    dataset.setConnection(connection.get());
    // comments is declared a memo before open; the expected values show that memos keep their
    // trailing blanks.
    dataset.addField(QStringLiteral("comments"), DataType::Memo);
    dataset.setSql(QStringLiteral("SELECT uniquekey, status, courtname, comments FROM receipts ORDER BY uniquekey"));
    DatasetModel model(&dataset);
    dataset.open();
    ASSERT_EQ(dataset.recordCount(), read.size());
    const QList<const Field *> fields = {&dataset.fieldByName(QStringLiteral("status")),
                                         &dataset.fieldByName(QStringLiteral("courtname")),
                                         &dataset.fieldByName(QStringLiteral("comments"))};
    const auto expected = [](const Texts &row) {
        return QList<QVariant>{text(row.status), text(row.courtName), text(row.comments)};
    };

    // The grid's texts first, of rows not read otherwise yet.
    for (int row = 0; row < read.size(); ++row) {
        SCOPED_TRACE(read.at(row).key);
        const QList<QVariant> wanted = expected(read.at(row));
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(model.data(model.index(row, model.columnOf(fields.at(i)))).toString(), wanted.at(i).toString());
    }
    dataset.refresh();
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        const Texts &row = read.at(dataset.recNo() - 1);
        SCOPED_TRACE(row.key);
        const QList<QVariant> wanted = expected(row);
        for (int i = 0; i < fields.size(); ++i) {
            expectValue(*fields.at(i), wanted.at(i));
        }
    }

    dataset.setFilter(QStringLiteral("status = ''"));
    dataset.setFiltered(true);
    // K2's empty text and K4's blanks, trimmed, both match ''; the NULLs in K5 and K6 do not.
    EXPECT_EQ(keys(dataset), QStringLiteral("K2,K4"));
    // Read again with the filter: the rows left out between those kept leave their texts alone.
    dataset.setFilter(QString::fromUtf8("courtname = 'MÜLLER' OR courtname = 'ærøskøbing straße'"));
    // Changing the text while filtered applies it at once: the case-blind matches keep K1 and K4.
    ASSERT_EQ(dataset.recordCount(), 2);
    for (const int row : {0, 3}) {
        SCOPED_TRACE(read.at(row).key);
        // In the filtered set, K1 is record 1 and K4 record 2.
        dataset.setRecNo(row == 0 ? 1 : 2);
        const QList<QVariant> wanted = expected(read.at(row));
        for (int i = 0; i < fields.size(); ++i)
            expectValue(*fields.at(i), wanted.at(i));
    }
    dataset.setFiltered(false);

    struct Locate
    {
        const char *field;
        QVariant value;
        Dataset::LocateOptions options;
        const char *key;
    };
    // The memo's trailing blanks are part of its value, so the trimmed text finds nothing. ''
    // finds K2 before K4, and a null value finds the first NULL, K5.
    const Locate locates[] = {
        {"courtname", QString::fromUtf8("Müller"), {}, "K4"},
        {"courtname", QString::fromUtf8("ærøskøbing"),
         Dataset::LocateOption::CaseInsensitive | Dataset::LocateOption::PartialKey, "K1"},
        {"comments", QString::fromUtf8("Zoë 日本  "), {}, "K1"},
        {"comments", QString::fromUtf8("Zoë 日本"), {}, nullptr},
        {"status", QStringLiteral(""), {}, "K2"},
        {"status", QVariant(), {}, "K5"},
    };
    for (const Locate &locate : locates) {
        SCOPED_TRACE(locate.field);
        // Each locate runs on a freshly read set.
        dataset.refresh();
        EXPECT_EQ(dataset.locate(QString::fromLatin1(locate.field), locate.value, locate.options),
                  locate.key != nullptr);
        if (locate.key) {
            EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QString::fromLatin1(locate.key));
        }
    }
}

TAMORIX_BOTH_ENGINES(DatasetTextsTest);
