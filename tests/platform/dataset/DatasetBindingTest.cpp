/*
 * Exercises what binds a dataset to the rest of the program: the item model a grid reads, the data
 * source that starts an edit on the first user change, calculated and lookup fields with a record
 * filter and a custom update statement, stored routines, large byte values, transactions, row
 * limits and statements without rows. Each test works on the levypay table that SetUp creates with
 * rows A and B under levy L1 and C under L2, through one connection to the TAMOR schema. On SQLite
 * the stored routines are program callbacks registered with StoredRoutines; on PostgreSQL they are
 * server functions. RecordingHandler collects the messages that reach the installed error handler.
 */
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/StoredProcedure.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "support/DatabaseTest.h"

#include <QSqlQuery>

namespace {

// Records what reaches the application's error handling.
class RecordingHandler : public ErrorHandler
{
public:
    // Holds a reference to the caller's list, so the list must outlive the handler.
    explicit RecordingHandler(QStringList &messages)
        : m_messages(messages)
    {
    }
    void notify(const std::exception &error) override
    {
        // A program Exception contributes its message and any other std::exception its what()
        // text, so tests compare the text a user would be shown.
        const auto *exception = dynamic_cast<const Exception *>(&error);
        m_messages << (exception ? exception->message() : QString::fromUtf8(error.what()));
    }
    void notifyUnknown() override { m_messages << QStringLiteral("unknown"); }
    void skipExceptionClass(std::type_index) override { }
    // Nothing is ever skipped, so every notified error lands in the list.
    bool isSkipped(const std::exception &) const override { return false; }

private:
    QStringList &m_messages;
};

} // namespace

class DatasetBindingTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The doc column is BYTEA on PostgreSQL and BLOB on SQLite; it starts NULL and only the
        // byte-field test fills it. The amounts 10.25, 5 and 7.5 make the L1 total 15.25.
        execRaw(
            QStringLiteral("TAMOR"),
            {
                QStringLiteral(
                    "CREATE TABLE levypay (uniquekey VARCHAR(22) PRIMARY KEY, levyno VARCHAR(12), amount NUMERIC(19,4), "
                    "paydate TIMESTAMP, doc %1)")
                    .arg(isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")),
                QStringLiteral("INSERT INTO levypay VALUES ('A', 'L1', 10.25, '2015-01-01 00:00:00', NULL)"),
                QStringLiteral("INSERT INTO levypay VALUES ('B', 'L1', 5, '2015-02-01 00:00:00', NULL)"),
                QStringLiteral("INSERT INTO levypay VALUES ('C', 'L2', 7.5, '2015-03-01 00:00:00', NULL)"),
            });
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        dataset.setConnection(connection.get());
        // The statement leaves out doc, so a test that needs that column sets its own SQL before
        // opening.
        dataset.setSql(QStringLiteral("SELECT uniquekey, levyno, amount, paydate FROM levypay ORDER BY uniquekey"));
    }

    void TearDown() override
    {
        // The dataset is closed before the connection it points to is released.
        dataset.close();
        connection.reset();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<SqlConnection> connection;
    Dataset dataset;
};

TEST_P(DatasetBindingTest, ModelFollowsTheDataset)
{
    // Fields declared before open keep their settings (hidden, labelled, read-only). Result
    // columns not declared, such as paydate, are added from the result.
    dataset.addField(QStringLiteral("UniqueKey"), DataType::String, 22).setVisible(false);
    dataset.addField(QStringLiteral("LevyNo"), DataType::String, 12).setDisplayLabel(QStringLiteral("Levy No"));
    dataset.addField(QStringLiteral("Amount"), DataType::Currency).setReadOnly(true);
    // A model built on a closed dataset shows no rows until the dataset opens.
    DatasetModel model(&dataset);
    EXPECT_EQ(model.rowCount(), 0);
    dataset.open();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3); // uniquekey hidden; paydate created from the result
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Levy No"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("paydate"));
    // Column 1 is amount because uniquekey is hidden, and the grid shows row A's amount as 10.25,
    // not in Currency::toString's four-place form.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("10.25"));
    // The read-only amount column is not editable; levyno in column 0 is.
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));

    QList<int> current;
    // The model reports the dataset's current row zero-based: last() on three rows reports 2.
    QObject::connect(&model, &DatasetModel::currentRowChanged, [&current](int row) { current << row; });
    dataset.last();
    EXPECT_EQ(current, QList<int>{2});

    // Editing a cell edits that row.
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("L9")));
    // recNo is one-based, so model row 0 is record 1. The cell edit left the dataset in Edit until
    // the post.
    EXPECT_EQ(dataset.recNo(), 1);
    EXPECT_EQ(dataset.state(), Dataset::State::Edit);
    dataset.post();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("L9"));

    // An appended row shows at once and disappears on cancel. The refresh picks up row D, inserted
    // outside, giving 3 rows again after the delete left 2.
    dataset.append();
    EXPECT_EQ(model.rowCount(), 4);
    dataset.cancel();
    EXPECT_EQ(model.rowCount(), 3);
    dataset.deleteRecord();
    EXPECT_EQ(model.rowCount(), 2);
    execRaw(QStringLiteral("TAMOR"), {QStringLiteral("INSERT INTO levypay VALUES ('D', 'L3', 1, NULL, NULL)")});
    dataset.refresh();
    EXPECT_EQ(model.rowCount(), 3);

    // The styler is asked per cell. Here a levy number turns red when the row's amount is under 2.
    // After the refresh, row 2 is D with amount 1, while row 0's amount is at least 5.
    model.setStyler([](const Dataset &ds, int row, const Field &field, DatasetModel::CellStyle &style) {
        if (field.hasName(QStringLiteral("LevyNo"))
            && ds.rowValue(row, ds.fieldByName(QStringLiteral("Amount")).index()).value<Currency>()
                   < Currency::fromUnits(2))
            style.foreground = QColor(Qt::red);
    });
    EXPECT_EQ(model.data(model.index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A cell the styler leaves alone has no foreground value at all, rather than a default colour.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());

    // Disabled controls hear nothing until enabled again, then everything.
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    current.clear();
    dataset.disableControls();
    dataset.first();
    dataset.next();
    EXPECT_TRUE(current.isEmpty());
    dataset.enableControls();
    // Re-enabling sends one model reset in place of the moves made meanwhile, then the current
    // row: first() then next() lands on row 1.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(current, QList<int>{1});
    dataset.close();
    // Closing the dataset empties the model.
    EXPECT_EQ(model.rowCount(), 0);

    // A model outliving its dataset shows nothing.
    auto shortLived = std::make_unique<Dataset>();
    shortLived->setConnection(connection.get());
    shortLived->setSql(QStringLiteral("SELECT uniquekey FROM levypay"));
    DatasetModel orphan(shortLived.get());
    shortLived->open();
    EXPECT_EQ(orphan.columnCount(), 1);
    // After the dataset is destroyed, the model reports no rows, no columns and no flags.
    shortLived.reset();
    EXPECT_EQ(orphan.rowCount(), 0);
    EXPECT_EQ(orphan.columnCount(), 0);
    EXPECT_EQ(orphan.flags(orphan.index(0, 0)), Qt::NoItemFlags);
}

TEST_P(DatasetBindingTest, DataSourceStartsTheEditOnTheFirstUserChange)
{
    QStringList errors;
    // Errors go to the recording handler during this test, and the handler returned here is
    // installed again at the end.
    auto previous = installErrorHandler(std::make_unique<RecordingHandler>(errors));
    DataSource source(&dataset, nullptr);
    QList<Dataset::State> states;
    int changes = 0;
    QObject::connect(&source, &DataSource::stateChanged, [&states](Dataset::State state) { states << state; });
    QObject::connect(&source, &DataSource::dataChanged, [&changes] { ++changes; });
    dataset.open();
    EXPECT_EQ(source.state(), Dataset::State::Browse);
    // Opening moves the source to Browse, announced once, and sends at least one data change.
    EXPECT_EQ(states, QList<Dataset::State>{Dataset::State::Browse});
    EXPECT_GE(changes, 1);

    // With auto-edit off, the first user change is refused and nothing changes; with it on, the
    // change starts an edit, which the source announces.
    source.setAutoEdit(false);
    EXPECT_FALSE(source.beginUserEdit());
    source.setAutoEdit(true);
    EXPECT_TRUE(source.beginUserEdit());
    EXPECT_EQ(dataset.state(), Dataset::State::Edit);
    EXPECT_EQ(states.last(), Dataset::State::Edit);
    dataset.cancel();

    // A refused edit is shown through the error handling and the key is swallowed.
    dataset.setHandler(Dataset::Event::BeforeEdit,
                       [](Dataset &) { throw EDBEditError(QStringLiteral("The record is locked.")); });
    EXPECT_FALSE(source.beginUserEdit());
    // The thrown message reaches the handler unchanged, and the dataset stays in Browse.
    EXPECT_EQ(errors, QStringList{QStringLiteral("The record is locked.")});
    EXPECT_EQ(dataset.state(), Dataset::State::Browse);
    // An abort is silent.
    dataset.setHandler(Dataset::Event::BeforeEdit, [](Dataset &) { throw EAbort(); });
    EXPECT_FALSE(source.beginUserEdit());
    // EAbort is not passed to the handler, so the list still holds only the first message.
    EXPECT_EQ(errors.size(), 1);
    installErrorHandler(std::move(previous));
}

TEST_P(DatasetBindingTest, CalculatedFieldsFilterAndCustomStatements)
{
    // The CalcFields handler fills the calculated field Doubled and the lookup handler fills
    // LevyName for each row the dataset shows.
    dataset.addField(QStringLiteral("Doubled"), DataType::Currency, 0, FieldKind::Calculated);
    dataset.addField(QStringLiteral("LevyName"), DataType::String, 20, FieldKind::Lookup);
    dataset.setLookupHandler([](Dataset &ds) {
        ds.fieldByName(QStringLiteral("LevyName"))
            .setValue(QStringLiteral("Levy ") + ds.fieldByName(QStringLiteral("levyno")).asString());
    });
    dataset.setHandler(Dataset::Event::CalcFields, [](Dataset &ds) {
        ds.fieldByName(QStringLiteral("Doubled"))
            .setAsCurrency(ds.fieldByName(QStringLiteral("amount")).asCurrency() * 2);
    });
    // The filter keeps L1 rows, so of A, B and C only A and B are counted.
    dataset.setRecordFilter(
        [](const Dataset &ds) { return ds.fieldByName(QStringLiteral("levyno")).asString() == QStringLiteral("L1"); });
    // The custom update appends '-U' to levyno and finds the row by its key as read, through the
    // OLD_ prefix.
    dataset.setUpdateSql(QStringLiteral(
        "UPDATE levypay SET amount = :amount, levyno = :levyno || '-U' WHERE uniquekey = :OLD_uniquekey"));
    dataset.open();
    ASSERT_EQ(dataset.recordCount(), 2);
    // Row A: 10.25 doubled is 20.50.
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("Doubled")).asCurrency().toString(2), QStringLiteral("20.50"));
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("LevyName")).asString(), QStringLiteral("Levy L1"));
    QStringList changed;
    dataset.fieldByName(QStringLiteral("amount")).setOnChange([&changed](Field &field) {
        changed << field.asString();
    });
    dataset.edit();
    // Text assigned to a money field is converted: "1.10" becomes 1.1000, which the change handler
    // sees, and the calculated field follows at once as 2.20.
    dataset.fieldByName(QStringLiteral("amount")).setValue(QStringLiteral("1.10"));
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("Doubled")).asCurrency().toString(2), QStringLiteral("2.20"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("1.1000")});
    // A calculated field still converts what it is given, so text that is not a number throws.
    EXPECT_THROW(dataset.fieldByName(QStringLiteral("Doubled")).setValue(QStringLiteral("abc")), EConvertError);
    dataset.post();
    QSqlQuery check(rawConnection(QStringLiteral("TAMOR")));
    // Read outside the dataset: the custom statement ran, so levyno gained '-U' and amount is 1.1.
    ASSERT_TRUE(check.exec(QStringLiteral("SELECT levyno, amount FROM levypay WHERE uniquekey = 'A'")) && check.next());
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("L1-U"));
    EXPECT_EQ(Currency::fromString(check.value(1).toString()), Currency::fromString(QStringLiteral("1.1")));
    // The requery applies the filter again: the row has left the set; the same row number is current.
    dataset.refresh();
    EXPECT_EQ(dataset.recordCount(), 1);
    // A is now L1-U and fails the filter, so record 1 is B.
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("B"));
}

TEST_P(DatasetBindingTest, StoredProcedureWithInOutAndReturnValue)
{
    // PostgreSQL gets server functions. SQLite has no stored routines, so callbacks are registered
    // under the same names and run their own queries through the call's connection.
    if (isPostgres()) {
        execRaw(
            QStringLiteral("TAMOR"),
            {QStringLiteral(
                 "CREATE FUNCTION spkv_levytotal(p_levyno VARCHAR, INOUT p_count INTEGER, OUT p_total NUMERIC(19,4)) AS $$ "
                 "BEGIN SELECT count(*) + p_count, COALESCE(SUM(amount), 0) INTO p_count, p_total FROM levypay WHERE levyno = p_levyno; END $$ "
                 "LANGUAGE plpgsql"),
             QStringLiteral("CREATE FUNCTION spkv_levyrows(p_levyno VARCHAR) RETURNS SETOF levypay AS $$ "
                            "SELECT * FROM levypay WHERE levyno = p_levyno ORDER BY uniquekey $$ LANGUAGE sql")});
    } else {
        StoredRoutines::add(QStringLiteral("spkv_LevyTotal"), [](StoredRoutineCall &call) {
            QSqlQuery query =
                Dataset::run(call.connection(),
                             {QStringLiteral("SELECT count(*), COALESCE(SUM(amount), 0) FROM levypay WHERE levyno = ?"),
                              {call.parameter(QStringLiteral("p_levyno")).sqlValue()}});
            query.next();
            // p_count is in-out: the rows counted are added to the value passed in.
            call.parameter(QStringLiteral("p_count"))
                .setValue(query.value(0).toInt() + call.parameter(QStringLiteral("p_count")).asInteger());
            call.parameter(QStringLiteral("p_total")).setValue(query.value(1));
            call.setReturnValue(0);
        });
        StoredRoutines::add(QStringLiteral("spkv_LevyRows"), [](StoredRoutineCall &call) {
            // This routine answers with rows instead of output values: a statement and its bound
            // values, which the procedure opens as its result.
            call.setResult(QStringLiteral("SELECT * FROM levypay WHERE levyno = ? ORDER BY uniquekey"),
                           {call.parameter(QStringLiteral("@p_levyno")).sqlValue()});
        });
    }
    StoredProcedure procedure;
    procedure.setConnection(connection.get());
    // A ';1' suffix is accepted and dropped from the name.
    procedure.setProcedureName(QStringLiteral("spkv_LevyTotal;1"));
    EXPECT_EQ(procedure.procedureName(), QStringLiteral("spkv_LevyTotal"));
    // Parameter names match with or without a leading '@' and in any letter case. This one is
    // added as @p_levyno and read as p_levyno, and P_COUNT below finds p_count.
    procedure.addParameter(QStringLiteral("@p_levyno"), DataType::String, ParameterDirection::Input, 12)
        .setValue(QStringLiteral("L1"));
    procedure.addParameter(QStringLiteral("p_count"), DataType::Integer, ParameterDirection::InputOutput).setValue(100);
    procedure.addParameter(QStringLiteral("p_total"), DataType::Currency, ParameterDirection::Output);
    procedure.execute();
    // L1 has two rows, so the count is 100 + 2 = 102 and the total is 10.25 + 5 = 15.25.
    EXPECT_EQ(procedure.parameter(QStringLiteral("P_COUNT")).asInteger(), 102);
    EXPECT_EQ(procedure.parameter(QStringLiteral("p_total")).asCurrency(),
              Currency::fromString(QStringLiteral("15.25")));

    StoredProcedure rows;
    rows.setConnection(connection.get());
    rows.setProcedureName(QStringLiteral("spkv_LevyRows"));
    rows.addParameter(QStringLiteral("p_levyno"), DataType::String).setValue(QStringLiteral("L1"));
    rows.open();
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("A"));
    // Rows opened from a routine cannot be edited.
    EXPECT_THROW(rows.edit(), EDBEditError);

    if (isPostgres()) {
        execRaw(QStringLiteral("TAMOR"),
                {QStringLiteral("CREATE FUNCTION spkv_levycount(p_levyno VARCHAR) RETURNS INTEGER AS $$ "
                                "SELECT count(*)::integer FROM levypay WHERE levyno = p_levyno $$ LANGUAGE sql")});
    } else {
        StoredRoutines::add(QStringLiteral("spkv_LevyCount"), [](StoredRoutineCall &call) {
            QSqlQuery query =
                Dataset::run(call.connection(), {QStringLiteral("SELECT count(*) FROM levypay WHERE levyno = ?"),
                                                 {call.parameter(QStringLiteral("p_levyno")).sqlValue()}});
            query.next();
            call.setReturnValue(query.value(0));
        });
    }
    StoredProcedure scalar;
    scalar.setConnection(connection.get());
    scalar.setProcedureName(QStringLiteral("spkv_LevyCount;1"));
    // A Result-direction parameter receives the routine's return value; L2 has one row, so it
    // reads 1.
    scalar.addParameter(QStringLiteral("RETURN_VALUE"), DataType::Integer, ParameterDirection::Result);
    scalar.addParameter(QStringLiteral("p_levyno"), DataType::String).setValue(QStringLiteral("L2"));
    scalar.execute();
    EXPECT_EQ(scalar.parameter(QStringLiteral("return_value")).asInteger(), 1);

    StoredProcedure missing;
    missing.setConnection(connection.get());
    missing.setProcedureName(QStringLiteral("spkv_NoSuchRoutine"));
    // An unknown routine fails with a database error on either engine.
    EXPECT_THROW(missing.execute(), EDatabaseError);
    if (!isPostgres()) {
        // StoredRoutines is used through static calls, so these registrations outlive the test
        // unless removed here.
        StoredRoutines::remove(QStringLiteral("spkv_LevyTotal"));
        StoredRoutines::remove(QStringLiteral("spkv_LevyRows"));
        StoredRoutines::remove(QStringLiteral("spkv_LevyCount"));
    }
}

TEST_P(DatasetBindingTest, AByteFieldReadsTheWholeValue)
{
    // Over a megabyte with every byte value repeated, so a read cut short at some length or at a
    // zero byte fails the comparison.
    QByteArray data;
    for (int i = 0; i < 1200000; ++i)
        data += char(i * 7 % 256); // zero bytes included
    // Written through the connection's QSqlDatabase with a bound value, outside the dataset's own
    // write path.
    QSqlQuery write(connection->database());
    ASSERT_TRUE(write.prepare(QStringLiteral("UPDATE levypay SET doc = ? WHERE uniquekey = 'B'")));
    write.addBindValue(data);
    ASSERT_TRUE(write.exec());

    dataset.setSql(QStringLiteral("SELECT uniquekey, doc FROM levypay WHERE uniquekey = 'B'"));
    dataset.open();
    // The column is typed as bytes from the result and read back whole.
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("doc")).dataType(), DataType::Bytes);
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("doc")).asBytes(), data);
}

TEST_P(DatasetBindingTest, PostsJoinTheConnectionsTransaction)
{
    dataset.open();
    // The transaction begins after the open, so the post and the delete run inside it. The
    // rollback undoes both, and the refreshed dataset shows three rows with A's levyno still L1.
    connection->beginTransaction();
    dataset.edit();
    dataset.fieldByName(QStringLiteral("levyno")).setValue(QStringLiteral("L7"));
    dataset.post();
    dataset.deleteRecord();
    connection->rollback();
    dataset.refresh();
    EXPECT_EQ(dataset.recordCount(), 3);
    EXPECT_EQ(dataset.fieldByName(QStringLiteral("levyno")).asString(), QStringLiteral("L1"));
}

TEST_P(DatasetBindingTest, RowLimitAndStatementsWithoutRows)
{
    // The row limit caps the rows fetched: 2 of the 3.
    dataset.sql().setRowLimit(2);
    dataset.open();
    EXPECT_EQ(dataset.recordCount(), 2);
    dataset.close();

    Dataset command;
    command.setConnection(connection.get());
    command.setSql(QStringLiteral("UPDATE levypay SET levyno = :NewNo WHERE levyno = :OldNo"));
    // Parameters are numbered in order of appearance: 0 is NewNo and 1 is OldNo.
    command.sql().parameter(0).setValue(QStringLiteral("L5"));
    command.sql().parameter(1).setValue(QStringLiteral("L1"));
    // execute returns the rows affected, here the two L1 rows, and leaves the dataset inactive
    // because there is no result.
    EXPECT_EQ(command.execute(), 2);
    EXPECT_FALSE(command.isActive());
}

TAMORIX_BOTH_ENGINES(DatasetBindingTest);
