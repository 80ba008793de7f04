/*
 * Tests data-aware widgets (DbEdit, DbDateEdit, DbLookupCombo, DbGrid and RecordViewDialog) bound
 * through a DataSource to a Dataset over a receipts table, on each engine. SetUp creates and fills
 * the tables, opens the dataset and points the source at it. Tests drive the widgets with
 * simulated keys, then check the dataset's state, its field values and what was committed, read
 * back through a separate raw connection. The edits counter counts BeforeEdit events, so a test
 * can tell how many times typing moved the dataset into edit.
 */
#include "Input.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/RecordViewDialog.h"
#include "support/DatabaseTest.h"
#include "support/MessageBoxRecorder.h"

#include <QLineEdit>
#include <QSqlQuery>

// Controls bound to a real dataset on each engine.
class BoundControlsTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QString text = caseBlindText(40);
        // K1 has every column filled; K2 leaves receivedate and amount null. statustypes lists
        // OPEN and SERVED under code R but not K2's GONE, which the lookup combo tests rely on.
        execRaw(
            QStringLiteral("TAMOR"),
            {
                QStringLiteral("CREATE TABLE receipts (uniquekey VARCHAR(22) PRIMARY KEY, name %1, status %1, "
                               "receivedate TIMESTAMP, amount NUMERIC(19,4))")
                    .arg(text),
                QStringLiteral("INSERT INTO receipts VALUES ('K1', 'Smith', 'OPEN', '2015-03-05 14:30:00', 1234.5)"),
                QStringLiteral("INSERT INTO receipts VALUES ('K2', 'Jones', 'GONE', NULL, NULL)"),
                QStringLiteral("CREATE TABLE statustypes (uniquekey VARCHAR(22) PRIMARY KEY, code %1, name %1)")
                    .arg(text),
                QStringLiteral("INSERT INTO statustypes VALUES ('S1', 'R', 'OPEN')"),
                QStringLiteral("INSERT INTO statustypes VALUES ('S2', 'R', 'SERVED')"),
            });
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        receipts.setConnection(connection.get());
        receipts.setSql(QStringLiteral("SELECT * FROM receipts ORDER BY uniquekey"));
        // Counts each move into edit, so a test can show that only the first keystroke of a run
        // starts one.
        receipts.setHandler(Dataset::Event::BeforeEdit, [this](Dataset &) { ++edits; });
        receipts.open();
        source.setDataset(&receipts);
    }

    // The dataset is closed before the connection it reads through is released.
    void TearDown() override
    {
        receipts.close();
        connection.reset();
        DatabaseTest::TearDown();
    }

    // Reads through a different connection than the dataset's, so the result shows only what was
    // committed, not what the dataset holds in memory.
    QVariant stored(const QString &sql) { return scalar(rawConnection(QStringLiteral("TAMOR")), sql); }

    std::unique_ptr<SqlConnection> connection;
    Dataset receipts;
    DataSource source;
    int edits = 0;
};

TEST_P(BoundControlsTest, TypingIntoABoundEditPutsTheDatasetIntoEditOnTheFirstKey)
{
    DbEdit edit;
    edit.setUpperCase(true);
    // The field is named in capitals while the column is "name", so binding by field name ignores
    // case.
    edit.setBinding(bindField(&source, QStringLiteral("NAME")));
    EXPECT_EQ(edit.text(), QStringLiteral("Smith"));
    EXPECT_FALSE(edit.isReadOnly());

    edit.selectAll();
    // The first key moves the dataset into edit, raising the count to 1. With upper case on, the
    // typed "w" replaces the selection as "W". Later keys stay in the same edit, so the count
    // stays at 1 and the field reads "WARD".
    input::type(&edit, QStringLiteral("w"));
    EXPECT_EQ(receipts.state(), Dataset::State::Edit);
    EXPECT_EQ(edits, 1);
    input::type(&edit, QStringLiteral("ard"));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("WARD"));
    receipts.post();
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM receipts WHERE uniquekey = 'K1'")).toString(),
              QStringLiteral("WARD"));

    // A scroll shows the next row; moving the cursor is no edit.
    receipts.next();
    EXPECT_EQ(edit.text(), QStringLiteral("Jones"));
    // A cursor key changes no text, so it starts no edit.
    input::key(&edit, Qt::Key_Left);
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);

    // A read-only dataset refuses the key (shown by the error handling) and keeps the text.
    receipts.setReadOnly(true);
    // Clearing and setting the dataset again rebinds the edit after the read-only change. The key
    // is then refused, the text stays "Jones" and the dataset stays in browse.
    source.setDataset(nullptr);
    source.setDataset(&receipts);
    input::type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("Jones"));
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);
}

TEST_P(BoundControlsTest, EditShowsTheMaskUntilItIsEdited)
{
    // With this format, 1234.5 is shown as "$1,234.50" while the edit is not being typed into.
    receipts.fieldByName(QStringLiteral("amount")).setDisplayFormat(QStringLiteral("$###,##0.00"));
    DbEdit edit;
    edit.setBinding(bindField(&source, QStringLiteral("amount")));
    EXPECT_EQ(edit.text(), QStringLiteral("$1,234.50"));

    // A number is written when the edit is left, not while it is half typed.
    edit.selectAll();
    // The "-" starts the edit, but half-typed number text is not written to the field, which stays
    // 1234.5. Only commitText writes -12.5, after which the mask shows "-$12.50".
    input::type(&edit, QStringLiteral("-"));
    EXPECT_EQ(receipts.state(), Dataset::State::Edit);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("amount")).asCurrency(),
              Currency::fromString(QStringLiteral("1234.5")));
    input::type(&edit, QStringLiteral("12.5"));
    edit.commitText();
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("amount")).asCurrency(),
              Currency::fromString(QStringLiteral("-12.5")));
    EXPECT_EQ(edit.text(), QStringLiteral("-$12.50"));
}

TEST_P(BoundControlsTest, APostTakesWhatTheControlsStillHold)
{
    // A post from a shortcut or a tool button leaves the focused control: what it holds is
    // written first, and text that cannot be written stops the post.
    DbEdit amount;
    amount.setBinding(bindField(&source, QStringLiteral("amount")));
    DbDateEdit date;
    date.setBinding(bindField(&source, QStringLiteral("receivedate")));

    amount.selectAll();
    input::type(&amount, QStringLiteral("12.5"));
    date.selectAll();
    input::type(&date, QStringLiteral("3/6/2015"));
    // The post first writes what each control holds: "12.5" to amount and "3/6/2015" to
    // receivedate. The date edit changes only the date, so K1's 14:30 time survives.
    receipts.post();
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);
    EXPECT_EQ(
        Currency::fromString(stored(QStringLiteral("SELECT amount FROM receipts WHERE uniquekey = 'K1'")).toString()),
        Currency::fromString(QStringLiteral("12.5")));
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("receivedate")).asDateTime(),
              QDateTime(QDate(2015, 3, 6), QTime(14, 30)));
    EXPECT_EQ(
        stored(QStringLiteral(
                   "SELECT COUNT(*) FROM receipts WHERE receivedate >= '2015-03-06' AND receivedate < '2015-03-07'"))
            .toInt(),
        1);

    // "3/45/2015" is no date, so the post throws EDBEditError. The dataset stays in edit and the
    // typed text stays for the user to mend. The amount "12x" below fails the same way.
    date.selectAll();
    input::type(&date, QStringLiteral("3/45/2015"));
    try {
        receipts.post();
        FAIL() << "a date that is no date was posted";
    } catch (const EDBEditError &error) {
        // Named by the control's caption: unlabelled, the field's.
        EXPECT_EQ(error.message(), QStringLiteral("receivedate: '3/45/2015' is not a valid date."));
    }
    EXPECT_EQ(receipts.state(), Dataset::State::Edit);
    EXPECT_EQ(date.text(), QStringLiteral("3/45/2015"));
    date.selectAll();
    input::type(&date, QStringLiteral("3/7/2015"));
    amount.selectAll();
    input::type(&amount, QStringLiteral("12x"));
    EXPECT_THROW(receipts.post(), EDBEditError);
    EXPECT_EQ(receipts.state(), Dataset::State::Edit);
    EXPECT_EQ(amount.text(), QStringLiteral("12x"));

    // Scrolling posts what the controls hold too.
    amount.selectAll();
    input::type(&amount, QStringLiteral("7"));
    // Moving to the next row writes the pending amount 7 and date 3/7/2015 the way a post does,
    // and leaves the dataset in browse on K2.
    receipts.next();
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);
    EXPECT_EQ(
        Currency::fromString(stored(QStringLiteral("SELECT amount FROM receipts WHERE uniquekey = 'K1'")).toString()),
        Currency::fromString(QStringLiteral("7")));
    EXPECT_EQ(
        stored(QStringLiteral(
                   "SELECT COUNT(*) FROM receipts WHERE receivedate >= '2015-03-07' AND receivedate < '2015-03-08'"))
            .toInt(),
        1);

    // A cancel takes the typed text with it: the next post does not write it.
    EXPECT_EQ(date.text(), QString());
    // K2's receivedate is null, so the date edit shows empty text. The cancel drops the typed
    // "4/1/2015", and the later post changes only status, so the stored date stays null.
    input::type(&date, QStringLiteral("4/1/2015"));
    receipts.cancel();
    EXPECT_EQ(date.text(), QString());
    receipts.edit();
    receipts.fieldByName(QStringLiteral("status")).setValue(QStringLiteral("HELD"));
    receipts.post();
    EXPECT_TRUE(stored(QStringLiteral("SELECT receivedate FROM receipts WHERE uniquekey = 'K2'")).isNull());
}

TEST_P(BoundControlsTest, ANumberTheFieldRefusesIsReportedAsARefusedEditAndKeepsTheFocus)
{
    // The kinds of the errors handed to the error handling: a refused edit is no program failure,
    // so the crash reporter shows it in the ordinary error box. The typed text stays, with the
    // focus, for the user to mend; nothing is stored meanwhile.
    struct Kinds : ErrorHandler
    {
        // Records the runtime type name of each reported exception, so the test can see that the
        // refused amount reached the handler as EDBEditError and nothing else. The other overrides
        // do nothing and skip nothing.
        void notify(const std::exception &error) override { names << typeid(error).name(); }
        void notifyUnknown() override { names << "unknown"; }
        void skipExceptionClass(std::type_index) override { }
        bool isSkipped(const std::exception &) const override { return false; }
        QList<std::string> names;
    };
    auto handler = std::make_unique<Kinds>();
    Kinds *kinds = handler.get();
    // The handler is shared by the whole process; the one returned here is put back at the end so
    // later tests keep theirs.
    auto previous = installErrorHandler(std::move(handler));

    QWidget window;
    auto *amount = new DbEdit(&window);
    auto *next = new QLineEdit(&window);
    next->move(0, 40);
    amount->setBinding(bindField(&source, QStringLiteral("amount")));
    window.show();
    // The window is shown and made active so that moving the focus off the amount edit actually
    // raises its focus-out.
    QApplication::setActiveWindow(&window);
    amount->setFocus(Qt::TabFocusReason);
    amount->selectAll();
    input::type(amount, QStringLiteral("0zz"));
    // Leaving the edit tries to write "0zz". The refusal is reported once through the handler, and
    // the focus is held on the amount edit.
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(kinds->names, QList<std::string>({typeid(EDBEditError).name()}));
    EXPECT_EQ(amount->text(), QStringLiteral("0zz"));
    EXPECT_TRUE(amount->hasFocus());
    try {
        receipts.post();
        ADD_FAILURE() << "posted a refused amount";
    } catch (const EDBEditError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("amount: '0zz' is not a valid currency value."));
    }
    // The cancel drops the typed text. With no display format set here, the edit shows the stored
    // 1234.5 as plain "1234.5".
    receipts.cancel();
    EXPECT_EQ(amount->text(), QStringLiteral("1234.5"));
    EXPECT_EQ(
        Currency::fromString(stored(QStringLiteral("SELECT amount FROM receipts WHERE uniquekey = 'K1'")).toString()),
        Currency::fromString(QStringLiteral("1234.5")));
    installErrorHandler(std::move(previous));
}

TEST_P(BoundControlsTest, LookupComboOverADatasetKeepsAKeyMissingFromItsList)
{
    Dataset statuses;
    statuses.setConnection(connection.get());
    statuses.setSql(QStringLiteral("SELECT * FROM statustypes WHERE code = 'R' ORDER BY name"));
    statuses.open();
    // Hidden before refreshColumns, so the model builds its columns without the key.
    statuses.fieldByName(QStringLiteral("uniquekey")).setVisible(false);
    DatasetModel list(&statuses);
    list.refreshColumns();

    DbLookupCombo combo;
    // The combo lists the "name" values, and the bound field's value is matched against the list's
    // "NAME" field. The last argument describes the column the list shows.
    combo.setLookupDataset(&list, QStringLiteral("name"), QStringLiteral("NAME"),
                           {{QStringLiteral("name"), QStringLiteral("Status"), 20}});
    combo.setBinding(bindField(&source, QStringLiteral("status")));
    EXPECT_EQ(combo.currentText(), QStringLiteral("OPEN"));
    // GONE is not in the list, yet the combo shows it as text and keeps it as its key, without
    // starting an edit.
    receipts.next(); // GONE is no listed status
    EXPECT_EQ(combo.currentText(), QStringLiteral("GONE"));
    EXPECT_EQ(combo.key(), QVariant(QStringLiteral("GONE")));
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);

    // Row 1 is SERVED, the second in name order. Choosing it puts receipts into edit, writes
    // SERVED, and moves statuses to record 2.
    emit combo.activated(1);
    EXPECT_EQ(receipts.state(), Dataset::State::Edit);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("status")).asString(), QStringLiteral("SERVED"));
    EXPECT_EQ(statuses.recNo(), 2); // the list's cursor follows the choice

    // Dropping down on typing goes to the first entry starting with the letter.
    combo.setDropDownOnTyping(true);
    combo.show();
    // "o" matches OPEN, the first entry in the list, so the popup opens on row 0.
    input::type(&combo, QStringLiteral("o"));
    EXPECT_TRUE(combo.listView()->isVisible());
    EXPECT_EQ(combo.listView()->currentIndex().row(), 0);
    combo.hidePopup();

    // A key field that the list does not show.
    DbLookupCombo byKey;
    // Keyed by the hidden uniquekey while showing name: S2 shows SERVED, and the unlisted S9 is
    // shown as itself and kept as the key.
    byKey.setLookupDataset(&list, QStringLiteral("uniquekey"), QStringLiteral("name"));
    byKey.setKey(QStringLiteral("S2"));
    EXPECT_EQ(byKey.currentText(), QStringLiteral("SERVED"));
    byKey.setKey(QStringLiteral("S9"));
    EXPECT_EQ(byKey.currentText(), QStringLiteral("S9"));
    EXPECT_EQ(byKey.key(), QVariant(QStringLiteral("S9")));
}

TEST_P(BoundControlsTest, LookupComboShowsItsChoiceAgainWhenItsListIsReadAgain)
{
    Dataset statuses;
    statuses.setConnection(connection.get());
    statuses.setSql(QStringLiteral("SELECT * FROM statustypes WHERE code = 'R' ORDER BY name"));
    statuses.open();
    DatasetModel list(&statuses);
    DbLookupCombo combo;
    combo.setLookupDataset(&list, QStringLiteral("name"), QStringLiteral("name"));
    combo.setBinding(bindField(&source, QStringLiteral("status")));
    ASSERT_EQ(combo.currentText(), QStringLiteral("OPEN"));

    // Whoever hears the reset sees the rows read.
    QList<int> rowsAtReset;
    // Closing the dataset resets the model with 0 rows, and reopening resets it with 2, so a
    // listener always sees the rows as read. The combo finds OPEN again from its bound value.
    QObject::connect(&list, &QAbstractItemModel::modelReset, [&] { rowsAtReset << list.rowCount(); });
    statuses.close();
    statuses.open();
    EXPECT_EQ(rowsAtReset, QList<int>({0, 2}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("OPEN"));
}

TEST_P(BoundControlsTest, DateEditWritesTheDateAndKeepsTheTime)
{
    DbDateEdit date;
    // With epoch 1950, two-digit years run from 1950 to 2049, so "49" reads as 2049. K1's 14:30
    // time is kept.
    date.setEpoch(1950);
    date.setBinding(bindField(&source, QStringLiteral("receivedate")));
    EXPECT_EQ(date.text(), QStringLiteral("3/5/2015"));
    date.selectAll();
    input::type(&date, QStringLiteral("3/5/49"));
    ASSERT_TRUE(date.commitText());
    receipts.post();
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("receivedate")).asDateTime(),
              QDateTime(QDate(2049, 3, 5), QTime(14, 30)));

    date.selectAll();
    // Deleting the whole text and committing stores null in receivedate.
    input::key(&date, Qt::Key_Delete);
    ASSERT_TRUE(date.commitText());
    receipts.post();
    EXPECT_TRUE(stored(QStringLiteral("SELECT receivedate FROM receipts WHERE uniquekey = 'K1'")).isNull());
}

TEST_P(BoundControlsTest, DateEditInItsOwnFormat)
{
    DbDateEdit date;
    // The edit's own format pads month and day to two digits. Once committed, the typed short form
    // "3/5/50" is shown back as "03/05/1950".
    date.setDisplayFormat(QStringLiteral("mm/dd/yyyy"));
    date.setBinding(bindField(&source, QStringLiteral("receivedate")));
    EXPECT_EQ(date.text(), QStringLiteral("03/05/2015"));
    date.selectAll();
    input::type(&date, QStringLiteral("3/5/50"));
    ASSERT_TRUE(date.commitText());
    EXPECT_EQ(date.text(), QStringLiteral("03/05/1950"));
}

TEST_P(BoundControlsTest, RecordViewDialogPostsOrCancelsTheRecord)
{
    QWidget form;
    {
        // recordOf binds the dialog to the source's current record, K1. accept posts "Ward" before
        // the dialog goes out of scope.
        RecordViewDialog dialog(RecordViewDialog::recordOf(&source), {"Name", "Status"}, &form);
        dialog.createControls();
        auto *name = qobject_cast<DbEdit *>(dialog.editor(QStringLiteral("name")));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Smith"));
        name->selectAll();
        input::type(name, QStringLiteral("Ward"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);
    EXPECT_EQ(stored(QStringLiteral("SELECT name FROM receipts WHERE uniquekey = 'K1'")).toString(),
              QStringLiteral("Ward"));

    // Closing this dialog with an unposted change raises a question, recorded and answered with
    // true. Afterwards the change has been cancelled: the field and the editor both show "Ward"
    // again.
    RecordViewDialog dialog(RecordViewDialog::recordOf(&source), {"Name"}, &form);
    MessageBoxRecorder questions(MessageBoxes::Kind::Question);
    questions.answer = true;
    dialog.createControls();
    auto *name = qobject_cast<DbEdit *>(dialog.editor(QStringLiteral("name")));
    name->selectAll();
    input::type(name, QStringLiteral("Lost"));
    dialog.show();
    dialog.close();
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Ward"));
    EXPECT_EQ(name->text(), QStringLiteral("Ward"));
}

TEST_P(BoundControlsTest, GridFollowsTheDatasetAndShowsMasks)
{
    // The part after the semicolon formats negative amounts.
    receipts.fieldByName(QStringLiteral("amount")).setDisplayFormat(QStringLiteral("$#,0.00;-$#,0.00"));
    DatasetModel model(&receipts);
    model.refreshColumns();
    DbGrid grid;
    grid.setDatasetModel(&model);
    const int amount = model.columnOf(&receipts.fieldByName(QStringLiteral("amount")));
    const int received = model.columnOf(&receipts.fieldByName(QStringLiteral("receivedate")));
    // Cells show each value through its field's display format; the timestamp is shown as date and
    // time with seconds and AM/PM.
    EXPECT_EQ(model.index(0, amount).data().toString(), QStringLiteral("$1,234.50"));
    EXPECT_EQ(model.index(0, received).data().toString(), QStringLiteral("3/5/2015 2:30:00 PM"));
    // Selecting grid row 1 moves the dataset to its second record, so recNo is 2.
    grid.setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(receipts.recNo(), 2);

    // Read again, the dataset stands on its first row, and so does the grid.
    receipts.close();
    receipts.open();
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

// Cancelling an inserted row, or deleting one, moves the grid's current row by itself: the
// dataset must not follow (following it posted the row being cancelled).
TEST_P(BoundControlsTest, AGridLetsARowBeingCancelledOrDeletedGo)
{
    DatasetModel model(&receipts);
    DbGrid grid;
    grid.setDatasetModel(&model);
    grid.show();
    // The appended row after the last one sits at grid row 2. The cancel removes it without
    // storing it, leaving 2 rows, and the grid ends on the row matching recNo - 1.
    receipts.last();
    receipts.append();
    receipts.fieldByName(QStringLiteral("uniquekey")).setAsString(QStringLiteral("K3"));
    receipts.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Never"));
    EXPECT_EQ(grid.currentIndex().row(), 2);
    receipts.cancel();
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM receipts")).toInt(), 2);
    EXPECT_EQ(receipts.recordCount(), 2);
    EXPECT_EQ(grid.currentIndex().row(), receipts.recNo() - 1);

    receipts.first();
    // Deleting K1 removes it from the table. The dataset moves on to K2, and the grid to row 0.
    receipts.deleteRecord();
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM receipts")).toInt(), 1);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("uniquekey")).asString(), QStringLiteral("K2"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

// A grid outliving the model it was given: the dataset's later changes reach neither.
TEST_P(BoundControlsTest, GridLetsGoOfAModelThatIsGone)
{
    DbGrid grid;
    {
        DatasetModel first(&receipts);
        grid.setDatasetModel(&first);
        // The grid is detached before the first model is destroyed at the end of this block. After
        // the reopen, only the second model moves the grid, here to row 1 for the last record.
        grid.setModel(nullptr);
    }
    receipts.close();
    receipts.open();
    DatasetModel second(&receipts);
    grid.setDatasetModel(&second);
    receipts.last();
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TAMORIX_BOTH_ENGINES(BoundControlsTest);
