/*
 * Builds a receipts table on the TAMOR database and a process-type table on CFG, each reached
 * through its own SqlConnection. The receipts dataset gets a lookup field that resolves
 * processtypefkey against the types dataset, plus a calculated Name filled by the CalcFields
 * handler. The tests check that both kinds of field are refreshed on open, scrolling, edit, post
 * and append, and that incomplete lookup definitions are refused. TearDown closes the datasets
 * before dropping the connections they point at.
 */
#include "platform/dataset/Dataset.h"
#include "platform/dataset/LookupField.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

// Documents naming their process type by key, and the process types on another connection.
class LookupFieldTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The text columns use the case-blind type, but processtypes.uniquekey is plain VARCHAR,
        // so 'kQ' and 'Kq' can both exist as separate keys.
        const QString text = caseBlindText(40);
        execRaw(QStringLiteral("TAMOR"),
                {
                    QStringLiteral("CREATE TABLE receipts (uniquekey VARCHAR(22) PRIMARY KEY, lname %1, fname %1, "
                                   "processtypefkey %1)")
                        .arg(text),
                    QStringLiteral("INSERT INTO receipts VALUES ('K1', 'Smith', 'Ann', 'P1')"),
                    QStringLiteral("INSERT INTO receipts VALUES ('K2', 'Jones', 'Bob', 'p2')"),
                    QStringLiteral("INSERT INTO receipts VALUES ('K3', 'Brown', NULL, 'P9')"),
                });
        execRaw(
            QStringLiteral("CFG"),
            {
                QStringLiteral("CREATE TABLE processtypes (uniquekey VARCHAR(22) PRIMARY KEY, processdescription %1)")
                    .arg(text),
                QStringLiteral("INSERT INTO processtypes VALUES ('P1', 'Summons')"),
                QStringLiteral("INSERT INTO processtypes VALUES ('P2', 'Subpoena')"),
                QStringLiteral("INSERT INTO processtypes VALUES ('kQ', 'Writ')"),
                QStringLiteral("INSERT INTO processtypes VALUES ('Kq', 'Warrant')"),
            });
        tamor = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        cfg = SqlConnection::open(connectionString(QStringLiteral("CFG")));
        // The types dataset is opened here, ahead of any test opening receipts, so lookups have
        // rows to search from the first fetch.
        types.setConnection(cfg.get());
        types.setSql(QStringLiteral("SELECT * FROM processtypes"));
        types.open();
        receipts.setConnection(tamor.get());
        receipts.setSql(QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"));
        receipts.addField(QStringLiteral("uniquekey"), DataType::String, 22);
        receipts.addField(QStringLiteral("lname"), DataType::String, 40);
        receipts.addField(QStringLiteral("fname"), DataType::String, 40);
        receipts.addField(QStringLiteral("processtypefkey"), DataType::String, 40);
        // The key field is named "ProcessTypeFKey" and the lookup fields "UNIQUEKEY" and
        // "ProcessDescription", none in the columns' own case. This relies on field-name look-up
        // ignoring case.
        addLookupField(receipts, QStringLiteral("ProcessDescription"), DataType::String, 50,
                       {QStringLiteral("ProcessTypeFKey"), &types, QStringLiteral("UNIQUEKEY"),
                        QStringLiteral("ProcessDescription")});
        receipts.addField(QStringLiteral("Name"), DataType::String, 50, FieldKind::Calculated);
        // Runs whenever calculated fields are recomputed. A null FNAME reads as empty text, which
        // gives "Brown, " for K3.
        receipts.setHandler(Dataset::Event::CalcFields, [](Dataset &dataset) {
            dataset.fieldByName(QStringLiteral("Name"))
                .setValue(dataset.fieldByName(QStringLiteral("LNAME")).asString() + QStringLiteral(", ")
                          + dataset.fieldByName(QStringLiteral("FNAME")).asString());
        });
    }

    // The datasets hold raw pointers taken from cfg and tamor, so they are closed before the
    // connections are reset.
    void TearDown() override
    {
        receipts.close();
        types.close();
        cfg.reset();
        tamor.reset();
        DatabaseTest::TearDown();
    }

    QString value(const QString &field) { return receipts.fieldByName(field).asString(); }

    std::unique_ptr<SqlConnection> tamor;
    std::unique_ptr<SqlConnection> cfg;
    Dataset types;
    Dataset receipts;
};

// Rows come back in key order K1, K2, K3. K2's key 'p2' has only 'P2' to match, and K3's 'P9'
// matches nothing.
TEST_P(LookupFieldTest, LookupAndCalculatedFieldsOnFetchScrollAndChange)
{
    receipts.open();
    EXPECT_EQ(value("ProcessDescription"), QStringLiteral("Summons"));
    EXPECT_EQ(value("Name"), QStringLiteral("Smith, Ann"));
    receipts.next();
    EXPECT_EQ(value("ProcessDescription"), QStringLiteral("Subpoena")); // the key's case aside
    EXPECT_EQ(value("Name"), QStringLiteral("Jones, Bob"));
    receipts.next();
    EXPECT_TRUE(receipts.fieldByName(QStringLiteral("ProcessDescription")).isNull()); // no such type
    EXPECT_EQ(value("Name"), QStringLiteral("Brown, "));

    // A changed key looks up again; the calculated field follows its fields; both survive the post.
    receipts.edit();
    receipts.fieldByName(QStringLiteral("processtypefkey")).setValue(QStringLiteral("P1"));
    receipts.fieldByName(QStringLiteral("fname")).setValue(QStringLiteral("Cy"));
    EXPECT_EQ(value("ProcessDescription"), QStringLiteral("Summons"));
    EXPECT_EQ(value("Name"), QStringLiteral("Brown, Cy"));
    // After the post, moving to the first row and back to the last re-fetches K3, which shows that
    // the looked-up and calculated values persist.
    receipts.post();
    receipts.first();
    receipts.last();
    EXPECT_EQ(value("ProcessDescription"), QStringLiteral("Summons"));
    EXPECT_EQ(value("Name"), QStringLiteral("Brown, Cy"));

    // A new row: empty key, no description.
    receipts.append();
    EXPECT_TRUE(receipts.fieldByName(QStringLiteral("ProcessDescription")).isNull());
    receipts.fieldByName(QStringLiteral("processtypefkey")).setValue(QStringLiteral("P2"));
    EXPECT_EQ(value("ProcessDescription"), QStringLiteral("Subpoena"));
    // Row keys that differ only in case are told apart.
    receipts.fieldByName(QStringLiteral("processtypefkey")).setValue(QStringLiteral("Kq"));
    EXPECT_EQ(value("ProcessDescription"), QStringLiteral("Warrant"));
    receipts.fieldByName(QStringLiteral("processtypefkey")).setValue(QStringLiteral("kQ"));
    EXPECT_EQ(value("ProcessDescription"), QStringLiteral("Writ"));
    // Cancel discards the appended row, so later tests see only the three inserted rows.
    receipts.cancel();
}

// A key text containing ';' and a null lookup dataset are both refused with EDatabaseError when
// the field is added, not when data is read.
TEST_P(LookupFieldTest, IncompleteDefinitionIsRefused)
{
    Dataset other;
    EXPECT_THROW(addLookupField(other, QStringLiteral("X"), DataType::String, 10,
                                {QStringLiteral("a;b"), &types, QStringLiteral("uniquekey"),
                                 QStringLiteral("processdescription")}),
                 EDatabaseError);
    EXPECT_THROW(addLookupField(
                     other, QStringLiteral("X"), DataType::String, 10,
                     {QStringLiteral("a"), nullptr, QStringLiteral("uniquekey"), QStringLiteral("processdescription")}),
                 EDatabaseError);
}

TAMORIX_BOTH_ENGINES(LookupFieldTest);
