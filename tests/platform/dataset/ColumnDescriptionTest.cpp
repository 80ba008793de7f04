#include "platform/dataset/Dataset.h"
#include "platform/sql/SqlConnection.h"
#include "support/DatabaseTest.h"
#include "support/PgRoundTripCounter.h"

#include <memory>

// What a dataset without declared fields learns of a suite table's columns (yes/no flags, text
// widths, the column each field is read from), on the suite's schema: on PostgreSQL the catalog
// is asked once per table for the whole process, whichever connection reads the table, and a
// table altered meanwhile is described as it is now.
class ColumnDescriptionTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createSuiteSchema({QStringLiteral("TAMOR"), QStringLiteral("CFG")});
        if (isPostgres())
            relay = std::make_unique<PgRoundTripCounter>(pgServer().host, pgServer().port);
    }

    // A program connection, through the counting relay on PostgreSQL.
    std::unique_ptr<SqlConnection> open(const QString &suiteDatabase) const
    {
        QString text = connectionString(suiteDatabase);
        if (relay)
            text.replace(QStringLiteral(";Port=%1;").arg(pgServer().port),
                         QStringLiteral(";Port=%1;").arg(relay->port()));
        return SqlConnection::open(text);
    }

    // The round trips the dataset's open took (0 on SQLite, which has none).
    int openCounted(Dataset &dataset, SqlConnection &connection, const QString &sql) const
    {
        const int before = relay ? relay->roundTrips() : 0;
        dataset.setConnection(&connection);
        dataset.setSql(sql);
        dataset.open();
        return relay ? relay->roundTrips() - before : 0;
    }

    // "name: type(size) <- table.column" for each field.
    static QStringList described(const Dataset &dataset)
    {
        QStringList fields;
        for (int i = 0; i < dataset.fieldCount(); ++i) {
            const Field &field = dataset.field(i);
            QString text = field.name().toLower() + QStringLiteral(": ") + DataValues::typeName(field.dataType());
            if (field.size() > 0)
                text += QStringLiteral("(%1)").arg(field.size());
            fields << text + QStringLiteral(" <- ") + field.originTable().toLower() + u'.'
                          + field.originColumn().toLower();
        }
        return fields;
    }

    std::unique_ptr<PgRoundTripCounter> relay;
};

TEST_P(ColumnDescriptionTest, ATableIsAskedOnceAndAgainOnceItsColumnsChange)
{
    const QString statusTypes = QStringLiteral("SELECT * FROM statustypes");
    const auto tamor = open(QStringLiteral("TAMOR"));
    Dataset first;
    openCounted(first, *tamor, statusTypes);
    const QStringList asCreated{
        QStringLiteral("uniquekey: string(22) <- statustypes.uniquekey"),
        QStringLiteral("code: string(1) <- statustypes.code"),
        QStringLiteral("name: string(15) <- statustypes.name"),
        QStringLiteral("active: boolean <- statustypes.active"),
        QStringLiteral("defaultstatus: boolean <- statustypes.defaultstatus"),
    };
    EXPECT_EQ(described(first), asCreated);

    // Another connection, to another schema, reading the same table and another one: the
    // statements alone go to the server.
    const auto cfg = open(QStringLiteral("CFG"));
    Dataset second;
    EXPECT_EQ(openCounted(second, *cfg, QStringLiteral("SELECT * FROM tamor.statustypes")), isPostgres() ? 1 : 0);
    EXPECT_EQ(described(second), asCreated);
    Dataset other;
    EXPECT_EQ(openCounted(other, *cfg,
                          QStringLiteral("SELECT s.uniquekey, t.name AS lookup FROM tamor.svctypes s "
                                         "JOIN tamor.tamorlookup t ON t.uniquekey = s.uniquekey")),
              isPostgres() ? 1 : 0);
    EXPECT_EQ(described(other), (QStringList{QStringLiteral("uniquekey: string(22) <- svctypes.uniquekey"),
                                             QStringLiteral("lookup: string(60) <- tamorlookup.name")}));

    // Altered as an upgrade alters it while the program runs: a flag and a text with a width
    // added, on PostgreSQL also a flag turned into a number (SQLite cannot change a column's type).
    if (isPostgres())
        execRaw(QStringLiteral("TAMOR"),
                {QStringLiteral("ALTER TABLE statustypes ADD COLUMN urgent flag DEFAULT 0"),
                 QStringLiteral("ALTER TABLE statustypes ADD COLUMN remark citext CHECK (char_length(remark) <= 12)"),
                 QStringLiteral("ALTER TABLE statustypes ALTER COLUMN defaultstatus TYPE integer")});
    else
        execRaw(QStringLiteral("TAMOR"),
                {QStringLiteral("ALTER TABLE statustypes ADD COLUMN urgent BOOLEAN DEFAULT 0"),
                 QStringLiteral("ALTER TABLE statustypes ADD COLUMN remark VARCHAR(12) COLLATE UNOCASE")});
    const QStringList asAltered{
        QStringLiteral("uniquekey: string(22) <- statustypes.uniquekey"),
        QStringLiteral("code: string(1) <- statustypes.code"),
        QStringLiteral("name: string(15) <- statustypes.name"),
        QStringLiteral("active: boolean <- statustypes.active"),
        isPostgres() ? QStringLiteral("defaultstatus: integer <- statustypes.defaultstatus")
                     : QStringLiteral("defaultstatus: boolean <- statustypes.defaultstatus"),
        QStringLiteral("urgent: boolean <- statustypes.urgent"),
        QStringLiteral("remark: string(12) <- statustypes.remark"),
    };
    // The changed table is asked about once, by the first reader after the change; on SQLite the
    // connections that ran the statement before run it again as it now reads.
    Dataset altered;
    EXPECT_EQ(openCounted(altered, *tamor, statusTypes), isPostgres() ? 2 : 0);
    EXPECT_EQ(described(altered), asAltered);
    Dataset again;
    EXPECT_EQ(openCounted(again, *cfg, QStringLiteral("SELECT * FROM tamor.statustypes")), isPostgres() ? 1 : 0);
    EXPECT_EQ(described(again), asAltered);
    // A dataset opened before keeps its fields when it reads the table again.
    first.refresh();
    EXPECT_EQ(described(first), asCreated);
    EXPECT_EQ(first.recordCount(), altered.recordCount());
}

TAMORIX_BOTH_ENGINES(ColumnDescriptionTest);
