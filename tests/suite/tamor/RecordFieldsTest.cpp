/*
 * Runs the tamor module's real schema through the dataset layer and the data-aware widgets, once
 * per database engine as registered at the end. The fixture creates the schema and seeds one
 * receipt, two levies with one expense each, and lookup rows. It owns every dataset and the shared
 * window, so TearDown can release them in a fixed order. The free helpers read the module's SQLite
 * script to derive each column's expected type and width. addControl and showWindow build a shown,
 * active window, so that Tab moves the focus through the controls in the order they were added.
 */
#include "framework/search/KvFilters.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/dataset/TableDataset.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialects.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/DbCodeCombo.h"
#include "platform/widgets/DbDateEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLabel.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbTimeEdit.h"
#include "platform/widgets/RecordViewDialog.h"
#include "suite/SuiteSchema.h"
#include "support/KeyInput.h"
#include "support/DatabaseTest.h"
#include "support/MessageBoxRecorder.h"
#include "support/Components.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Tab from the focused control, as a user leaves it.
void tab()
{
    // The key goes to whatever holds the focus now, so a caller must first have focused a control
    // in an active window, as showWindow does. Focus then leaves through the widget's own Tab
    // handling rather than a direct setFocus, which is what makes the controls' leave logic run.
    sendKey(QApplication::focusWidget(), Qt::Key_Tab);
}

// The type and width a column should report, derived from its declaration text alone, so the
// expectation never depends on the dataset layer under test.
struct Declared
{
    DataType type;
    // The VARCHAR width; 0 for declarations that carry no width; -1 only for an unrecognised
    // declaration.
    int size;
};

// What a SQLite declaration of the module's script says a field is.
Declared declared(const QString &declaration)
{
    // The pattern is anchored at the start and captures the digits, so "VARCHAR(20) NOT NULL,"
    // gives String with width 20.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)"));
    const QRegularExpressionMatch width = varchar.match(declaration);
    if (width.hasMatch())
        return {DataType::String, width.captured(1).toInt()};
    if (declaration.startsWith(u"TEXT"))
        return {DataType::String, 0};
    if (declaration.startsWith(u"DATETIME"))
        return {DataType::DateTime, 0};
    if (declaration.startsWith(u"BOOLEAN"))
        return {DataType::Boolean, 0};
    // This must be tested before plain NUMERIC, because that prefix also matches "NUMERIC(19,4)"
    // and would report the money columns as Float. "NUMERIC(10,2)" falls through to Float.
    if (declaration.startsWith(u"NUMERIC(19,4)"))
        return {DataType::Currency, 0};
    if (declaration.startsWith(u"NUMERIC"))
        return {DataType::Float, 0};
    if (declaration.startsWith(u"INTEGER"))
        return {DataType::Integer, 0};
    if (declaration.startsWith(u"BLOB"))
        return {DataType::Bytes, 0};
    // Unknown lets the calling test stop with the table, the column and the declaration printed,
    // instead of passing on a guess.
    return {DataType::Unknown, -1};
}

// Table -> (column, declaration), read from the module's SQLite script.
QList<QPair<QString, QList<QPair<QString, QString>>>> moduleTables()
{
    // Each entry pairs a table name with its columns in script order, and each column is paired
    // with the rest of its line as the declaration.
    QList<QPair<QString, QList<QPair<QString, QString>>>> tables;
    // The lazy body runs up to the first newline followed by ");", and DotMatchesEverything lets
    // it span lines. Each table therefore ends at its own closing line rather than at the last
    // table's.
    static const QRegularExpression create(QStringLiteral("CREATE TABLE IF NOT EXISTS (\\w+) \\((.*?)\\n\\);"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // The SQLite spelling is read on either engine, so the expectations come from one text
    // whichever engine the test runs on.
    auto blocks = create.globalMatch(SuiteSchema::script(QStringLiteral("tamor"), SqliteDialect()));
    while (blocks.hasNext()) {
        const QRegularExpressionMatch block = blocks.next();
        QList<QPair<QString, QString>> columns;
        for (QString line : block.captured(2).split(u'\n')) {
            line = line.trimmed();
            // Blank lines, SQL comments and table-level PRIMARY or UNIQUE constraints are dropped,
            // so only column lines remain.
            if (line.isEmpty() || line.startsWith(u"--") || line.startsWith(u"PRIMARY") || line.startsWith(u"UNIQUE"))
                continue;
            const qsizetype space = line.indexOf(u' ');
            // The name is the text before the first space, with quotes removed; the declaration
            // keeps the rest. For example, `"Type" VARCHAR(20),` gives Type and "VARCHAR(20),",
            // and the trailing comma does no harm because declared() only tests prefixes.
            columns.append({line.left(space).remove(u'"'), line.mid(space + 1)});
        }
        tables.append({block.captured(1), columns});
    }
    return tables;
}

} // namespace

// The module's real tables through the dataset and the bound controls, on both engines.
class RecordFieldsTest : public DatabaseTest
{
protected:
    // The schema and seed rows are made per test, so every test starts from the same small data
    // set.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skipped engine or a failed base setup leaves tamor null; returning here keeps the
        // seeding from running on a connection that was never opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        createSuiteSchema({QStringLiteral("TAMOR")});
        tamor = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));
        // The receive date is left null, so the date test fills it from the control. The cost
        // 1234.5 is the starting value every masked-money case resets to.
        run(*tamor, QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, servicecost, receivedate) "
                                   "VALUES ('R1', 'HCSO15TMR00001', 1234.5, NULL)"));
        // Two levies, each given exactly one expense below, so the master-detail test can see the
        // detail change from one row to another.
        run(*tamor, QStringLiteral("INSERT INTO levy (uniquekey, levyno) VALUES ('L1', 'L15-0001')"));
        run(*tamor, QStringLiteral("INSERT INTO levy (uniquekey, levyno) VALUES ('L2', 'L15-0002')"));
        run(*tamor,
            QStringLiteral(
                "INSERT INTO levyexp (uniquekey, levyno, type, amount) VALUES ('E1', 'L15-0001', 'MILEAGE', 12)"));
        run(*tamor,
            QStringLiteral(
                "INSERT INTO levyexp (uniquekey, levyno, type, amount) VALUES ('E2', 'L15-0002', 'STORAGE', 30)"));
        // Two rows share code '2' and one does not, so a list filtered on that code holds exactly
        // two fees, MILEAGE then STORAGE by name.
        run(*tamor, QStringLiteral("INSERT INTO tamorlookup (uniquekey, code, name) VALUES ('F1', '2', 'STORAGE')"));
        run(*tamor, QStringLiteral("INSERT INTO tamorlookup (uniquekey, code, name) VALUES ('F2', '2', 'MILEAGE')"));
        run(*tamor,
            QStringLiteral("INSERT INTO tamorlookup (uniquekey, code, name) VALUES ('F3', '1', 'NOT A LEVY FEE')"));
    }

    // The datasets hold a raw pointer to the connection (taken via tamor.get()), so they are
    // released before it. The window and its bound controls go first of all.
    void TearDown() override
    {
        window.reset();
        datasets.clear();
        tamor.reset();
        DatabaseTest::TearDown();
    }

    // The dataset is created, owned by the fixture and returned by reference. The reference stays
    // valid as more datasets are added, because the vector moves only the unique_ptrs and never
    // the objects they point to. An empty SQL leaves the query unset, for a TableDataset
    // configured by its table name instead.
    template<typename T = Dataset>
    T &dataset(const QString &sql = {})
    {
        auto owned = std::make_unique<T>();
        owned->setConnection(tamor.get());
        if (!sql.isEmpty())
            owned->setSql(sql);
        T &result = *owned;
        datasets.push_back(std::move(owned));
        return result;
    }

    // A shown, active window holding the controls, so focus moves as it does for a user.
    template<typename Control>
    Control *addControl(DataSource *source, const QString &fieldName)
    {
        // The window is built on the first call. A plain "first" line edit is placed ahead of
        // every bound control, so showWindow has an unbound place for the focus and the first Tab
        // enters the first control.
        if (!window) {
            window = std::make_unique<QWidget>();
            new QVBoxLayout(window.get());
            auto *first = new QLineEdit(window.get());
            first->setObjectName(QStringLiteral("first"));
            window->layout()->addWidget(first);
        }
        // Parented to the window, so resetting the window deletes it. Its object name is the field
        // name, which is what the exit test records.
        auto *control = new Control(window.get());
        control->setObjectName(fieldName);
        control->setBinding(bindField(source, fieldName));
        window->layout()->addWidget(control);
        return control;
    }

    // At least one addControl must come first, since this dereferences window. processEvents
    // delivers the activation and focus events before any key is sent.
    void showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        component<QLineEdit>(*window, "first")->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    // Opened in SetUp on the schema it created; every dataset made through dataset() uses it.
    std::unique_ptr<SqlConnection> tamor;
    std::vector<std::unique_ptr<Dataset>> datasets;
    std::unique_ptr<QWidget> window;
};

// Parsing the script covers every column of every table without listing them by hand; the explicit
// checks afterwards pin the kinds forms depend on.
TEST_P(RecordFieldsTest, EveryTableGivesTheDeclaredTypesAndWidths)
{
    const auto tables = moduleTables();
    // A lower bound on the table count guards against the pattern matching nothing, which would
    // let the loops below pass without checking a single column.
    ASSERT_GE(tables.size(), 15);
    for (const auto &[table, columns] : tables) {
        Dataset &all = dataset(QStringLiteral("SELECT * FROM ") + table);
        all.open();
        for (const auto &[column, declaration] : columns) {
            const Declared expected = declared(declaration);
            ASSERT_NE(expected.type, DataType::Unknown)
                << table.toStdString() << "." << column.toStdString() << " " << declaration.toStdString();
            // findField is checked for null, so a column the query lacks is reported by table and
            // column rather than failing further on.
            const Field *field = all.findField(column);
            ASSERT_NE(field, nullptr) << table.toStdString() << "." << column.toStdString();
            EXPECT_EQ(field->dataType(), expected.type) << table.toStdString() << "." << column.toStdString();
            EXPECT_EQ(field->size(), expected.size) << table.toStdString() << "." << column.toStdString();
        }
    }
    // The kinds a form relies on, spelled out.
    Dataset &receipts = dataset(QStringLiteral("SELECT * FROM receipts"));
    receipts.open();
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("ReceiveDate")).dataType(), DataType::DateTime);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("PrintComments")).dataType(), DataType::Boolean);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("ServiceCost")).dataType(), DataType::Currency);
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("CaseNo")).size(), 20);
    // The seeded receipt never sets PrintComments, and the field reads as false.
    EXPECT_FALSE(receipts.fieldByName(QStringLiteral("PrintComments")).asBoolean());
    // A grid shows the flag as a check box without being told.
    DatasetModel rows(&receipts);
    DbGrid grid;
    grid.setDatasetModel(&rows);
    // -1 marks "not found"; the loop keeps the last match, and the assertion below fails if there
    // was none.
    int flagColumn = -1;
    for (int column = 0; column < rows.columnCount(); ++column) {
        if (rows.fieldAt(column)->hasName(QStringLiteral("PrintComments")))
            flagColumn = column;
    }
    ASSERT_GE(flagColumn, 0);
    EXPECT_EQ(grid.columnKind(flagColumn), DbGrid::ColumnKind::CheckBox);
}

// A date entered through either kind of control is stored so that a filter spanning a single day
// finds it, and a bad entry is refused without touching the stored value.
TEST_P(RecordFieldsTest, ADatePickedIsFoundByAOneDaySearch)
{
    Dataset &receipts = dataset(QStringLiteral("SELECT * FROM receipts"));
    receipts.open();
    DataSource source(&receipts, nullptr);
    // Added in this order, a Tab from the date picker lands on the plain edit, which the check
    // after the first tab relies on.
    auto *receiveDate = addControl<DbDateEdit>(&source, QStringLiteral("ReceiveDate"));
    auto *issueDate = addControl<DbEdit>(&source, QStringLiteral("IssueDate"));
    showWindow();
    // Error boxes are collected instead of shown, so refusals can be counted and read.
    ErrorBoxRecorder errors;

    receiveDate->setFocus(Qt::TabFocusReason);
    // The date is typed month first: 1/31/2015 is 31 January 2015, the day searched for below.
    typeKeys(receiveDate, QStringLiteral("1/31/2015"));
    tab();
    // A date typed into a plain edit bound to a date field is stored as a date, or refused.
    EXPECT_EQ(QApplication::focusWidget(), issueDate);
    // The two-digit year must come back as 2015, since the one-day search for 1 February 2015
    // expects one row.
    typeKeys(issueDate, QStringLiteral("2/1/15"));
    tab();
    receipts.post();

    // Both ends of the range are midnight of the same day, so the filter has to widen its upper
    // end to cover the whole day; the check after the UPDATE proves it does.
    const auto daySearch = [&](const char *column, QDate day) {
        TBaseDateRangeFilter filter(QString::fromLatin1(column),
                                    MakeDateRange(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(0, 0))));
        return scalar(*tamor,
                      QStringLiteral("SELECT COUNT(*) FROM receipts WHERE ") + filter.FilterStr(tamor->dialect()))
            .toInt();
    };
    EXPECT_EQ(daySearch("ReceiveDate", QDate(2015, 1, 31)), 1);
    // The day before finds nothing, so the first search really matches on the day and not on any
    // non-null value.
    EXPECT_EQ(daySearch("ReceiveDate", QDate(2015, 1, 30)), 0);
    EXPECT_EQ(daySearch("IssueDate", QDate(2015, 2, 1)), 1);
    // Stored whole on both engines: a timestamp, or the canonical text on SQLite.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT receivedate FROM receipts")).toDateTime(),
              QDateTime(QDate(2015, 1, 31), QTime(0, 0)));
    // SQLite has no native timestamp, so the plain edit's value must land in the same canonical
    // text that the date filter compares against.
    if (!isPostgres()) {
        EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT issuedate FROM receipts")).toString(),
                  QStringLiteral("2015-02-01 00:00:00"));
    }

    // A stamp later on the last day of the range is found too.
    run(*tamor, QStringLiteral("UPDATE receipts SET receivedate = ")
                    + tamor->dialect().dateTimeLiteral(QDateTime(QDate(2015, 1, 31), QTime(23, 59, 59))));
    EXPECT_EQ(daySearch("ReceiveDate", QDate(2015, 1, 31)), 1);

    EXPECT_EQ(errors.messages, QStringList());
    issueDate->setFocus(Qt::TabFocusReason);
    // Text that is no date must be refused with one error box quoting it, while the field keeps 1
    // February.
    typeKeys(issueDate, QStringLiteral("next week"));
    tab();
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.first().contains(QStringLiteral("next week"))) << errors.messages.first().toStdString();
    EXPECT_EQ(receipts.fieldByName(QStringLiteral("IssueDate")).asDateTime(),
              QDateTime(QDate(2015, 2, 1), QTime(0, 0)));
}

TEST_P(RecordFieldsTest, AMaskedMoneyEditTakesWhatIsTypedOverIt)
{
    // Each case is an action run on the focused edit, the amount expected in the database after
    // leaving it, and whether an error box is expected.
    struct Case
    {
        const char *name;
        std::function<void(DbEdit *)> input;
        const char *stored;
        bool refused;
    };
    // Focusing the edit selects all of its text, as checked before each action, so typed keys
    // replace the whole amount.
    const auto selectAllAndType = [](const char *text) {
        return [text](DbEdit *edit) { typeKeys(edit, QString::fromLatin1(text)); };
    };
    // The text goes through the clipboard and Ctrl+V, so the edit's own paste handling must strip
    // grouping commas and currency signs.
    const auto paste = [](const char *text) {
        return [text](DbEdit *edit) {
            QApplication::clipboard()->setText(QString::fromLatin1(text));
            sendKey(edit, Qt::Key_V, {}, Qt::ControlModifier);
        };
    };
    const QList<Case> cases = {
        {"select all and type", selectAllAndType("25"), "25", false},
        {"type at the end",
         [](DbEdit *edit) {
             // The focused text is "1234.5"; End then 7 gives "1234.57".
             sendKey(edit, Qt::Key_End);
             typeKeys(edit, QStringLiteral("7"));
         },
         "1234.57", false},
        {"backspace",
         [](DbEdit *edit) {
             // Backspace at the end of "1234.5" leaves "1234.", which is stored as 1234.
             sendKey(edit, Qt::Key_End);
             sendKey(edit, Qt::Key_Backspace);
         },
         "1234", false},
        {"paste grouped", paste("1,234.50"), "1234.5", false},
        {"paste with a dollar sign", paste("$12"), "12", false},
        {"text that is no amount", selectAllAndType("abc"), "1234.5", true},
    };
    Dataset &receipts = dataset(QStringLiteral("SELECT * FROM receipts"));
    receipts.open();
    // With this format the unfocused edit shows "$1,234.50". Focused, it shows the plain "1234.5",
    // which is what the keys act on.
    receipts.fieldByName(QStringLiteral("ServiceCost")).setDisplayFormat(QStringLiteral("$#,##0.00"));
    DataSource source(&receipts, nullptr);
    auto *cost = addControl<DbEdit>(&source, QStringLiteral("ServiceCost"));
    // A second control gives Tab somewhere to go when the cost edit is left.
    addControl<DbEdit>(&source, QStringLiteral("CaseNo"));
    showWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The database is reset and the dataset refreshed on every pass, so each case starts from
        // 1234.5 whatever the previous case stored.
        run(*tamor, QStringLiteral("UPDATE receipts SET servicecost = 1234.5"));
        receipts.refresh();
        EXPECT_EQ(cost->text(), QStringLiteral("$1,234.50"));
        ErrorBoxRecorder errors;
        cost->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(cost->text(), QStringLiteral("1234.5")) << "the plain text from the moment it has the focus";
        EXPECT_EQ(cost->selectedText(), cost->text());
        c.input(cost);
        tab();
        EXPECT_EQ(errors.messages.size(), c.refused ? 1 : 0);
        if (c.refused && !errors.messages.isEmpty()) {
            EXPECT_TRUE(errors.messages.first().contains(QStringLiteral("abc")));
        }
        // A refused entry keeps the focus and its text. Cancelling the dataset drops the edit, so
        // the next Tab can leave, and the amount stays 1234.5.
        if (c.refused) {
            // The refused text stays, with the focus, until it is mended; a cancel drops it.
            EXPECT_TRUE(cost->hasFocus());
            EXPECT_EQ(cost->text(), QStringLiteral("abc"));
            receipts.cancel();
            tab();
        }
        // A Tab after a valid entry leaves the dataset in edit, so it is posted here to reach the
        // database. The cancelled case has nothing to post.
        if (receipts.isEditing())
            receipts.post();
        // Both sides are parsed into Currency, so the check does not depend on how each engine
        // writes the number as text.
        EXPECT_EQ(Currency::fromString(scalar(*tamor, QStringLiteral("SELECT servicecost FROM receipts")).toString()),
                  Currency::fromString(QString::fromLatin1(c.stored)));
        // Once left, the edit shows the stored amount in the display format again, including after
        // a refusal.
        EXPECT_EQ(cost->text(), DisplayFormat::formatCurrency(QStringLiteral("$#,##0.00"),
                                                              Currency::fromString(QString::fromLatin1(c.stored))));
    }
}

// The master must not move while its detail holds an insert the database refuses, and it must move
// once the row can be written.
TEST_P(RecordFieldsTest, AMasterStaysWhileItsDetailCannotPost)
{
    Dataset &levy = dataset(QStringLiteral("SELECT * FROM levy ORDER BY levyno"));
    auto &expenses = dataset<TableDataset>();
    expenses.setTableName(QStringLiteral("levyexp"));
    expenses.setOrderFields(QStringLiteral("LevyNo, ExpDate, Type"));
    levy.open();
    // The master is opened first, and the detail follows the master's current LevyNo; the first
    // levy has exactly one expense.
    expenses.setMasterSource(&levy, QStringLiteral("LevyNo"), QStringLiteral("LevyNo"));
    expenses.open();
    DatasetModel grid(&expenses);
    ASSERT_EQ(expenses.recordCount(), 1);

    // A new expense without its row key: the database refuses it.
    ErrorBoxRecorder errors;
    // UniqueKey is left unset, so posting this row fails in the database.
    expenses.append();
    expenses.fieldByName(QStringLiteral("Type")).setValue(QStringLiteral("STORAGE"));
    // Moving the master posts the detail first. The refusal comes back as an exception and leaves
    // the master on its first row and the detail still inserting.
    EXPECT_THROW(levy.next(), EDatabaseError);
    EXPECT_EQ(levy.fieldByName(QStringLiteral("LevyNo")).asString(), QStringLiteral("L15-0001"));
    EXPECT_EQ(levy.recNo(), 1);
    EXPECT_EQ(expenses.state(), Dataset::State::Insert);
    // The new expense was given the master's LevyNo when it was appended.
    EXPECT_EQ(expenses.fieldByName(QStringLiteral("LevyNo")).asString(), QStringLiteral("L15-0001"));
    EXPECT_EQ(grid.rowCount(), 2) << "the master's own expenses and the new one";
    EXPECT_EQ(errors.messages, QStringList()) << "the caller hears of the refusal, not an error box";

    // Chosen in the master's grid, the other levy is refused alike and the grid stays on the first.
    DbGrid levyGrid;
    DatasetModel levyRows(&levy);
    levyGrid.setDatasetModel(&levyRows);
    // Row 1 is the second levy. Choosing it in a grid goes through the same post, but this time
    // the user is shown one error box and the grid returns to row 0.
    levyGrid.setCurrentIndex(levyRows.index(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(levy.recNo(), 1);
    EXPECT_EQ(levyGrid.currentIndex().row(), 0);
    EXPECT_EQ(expenses.state(), Dataset::State::Insert);
    EXPECT_EQ(errors.messages.size(), 1) << "shown to the user who chose the row";

    // Still editable: once it can be written, the master moves and the detail follows.
    expenses.fieldByName(QStringLiteral("UniqueKey")).setValue(QStringLiteral("E3"));
    levy.next();
    EXPECT_EQ(levy.fieldByName(QStringLiteral("LevyNo")).asString(), QStringLiteral("L15-0002"));
    EXPECT_EQ(expenses.state(), Dataset::State::Browse);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT levyno FROM levyexp WHERE uniquekey = 'E3'")).toString(),
              QStringLiteral("L15-0001"));
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(expenses.fieldByName(QStringLiteral("UniqueKey")).asString(), QStringLiteral("E2"));
}

// A record-view dialog picks each editor from its field's type and options, honours caption, width
// and read-only, keeps the list order, and writes the row on accept.
TEST_P(RecordFieldsTest, TheExpenseDialogIsBuiltFromTheRealFields)
{
    auto &expenses = dataset<TableDataset>();
    expenses.setTableName(QStringLiteral("levyexp"));
    expenses.setOrderFields(QStringLiteral("LevyNo"));
    expenses.open();
    DataSource source(&expenses, nullptr);
    // Filtering on code '2' and sorting by name gives MILEAGE then STORAGE, the two entries the
    // fee list must show.
    Dataset &levyFees = dataset(QStringLiteral("SELECT * FROM tamorlookup WHERE code = '2' ORDER BY name"));
    levyFees.open();
    DatasetModel feeList(&levyFees);

    RecordViewField expDate(QStringLiteral("ExpDate"));
    expDate.width = 14;
    expDate.caption = QStringLiteral("Date");
    RecordViewField feeType(QStringLiteral("Type"));
    feeType.width = 25;
    feeType.editor = RecordViewField::Editor::List;
    feeType.listModel = &feeList;
    feeType.listKeyField = QStringLiteral("Name");
    RecordViewField payableTo(QStringLiteral("PayableTo"));
    payableTo.width = 40;
    RecordViewField checkNo(QStringLiteral("CheckNo"));
    checkNo.caption = QStringLiteral("Check #");
    checkNo.readOnly = true;
    QWidget form;
    // "Amount" is passed by name alone, with no options set, and still gets a plain edit.
    RecordViewDialog dialog(RecordViewDialog::recordOf(&source), {expDate, feeType, payableTo, "Amount", checkNo},
                            &form);
    dialog.createControls();

    // ExpDate has no editor option set; the date picker is chosen from the field being a DateTime.
    auto *date = qobject_cast<DbDateEdit *>(dialog.editor(QStringLiteral("ExpDate")));
    ASSERT_NE(date, nullptr) << "a date picker for the date field";
    auto *fee = qobject_cast<DbLookupCombo *>(dialog.editor(QStringLiteral("Type")));
    ASSERT_NE(fee, nullptr) << "a drop-down list of the levy fees";
    EXPECT_EQ(fee->count(), 2);
    // Ordered by LevyNo, the current row is E1, whose type is MILEAGE.
    EXPECT_EQ(fee->currentText(), QStringLiteral("MILEAGE"));
    EXPECT_NE(qobject_cast<DbEdit *>(dialog.editor(QStringLiteral("Amount"))), nullptr);
    EXPECT_TRUE(qobject_cast<DbEdit *>(dialog.editor(QStringLiteral("CheckNo")))->isReadOnly());
    // The limit is 60, not the display width of 40 given to the field; width only sets how wide
    // the editor is, as the next check shows.
    EXPECT_EQ(qobject_cast<DbEdit *>(dialog.editor(QStringLiteral("PayableTo")))->characterLimit(), 60);
    EXPECT_EQ(dialog.caption(QStringLiteral("ExpDate")), QStringLiteral("Date"));
    EXPECT_EQ(dialog.caption(QStringLiteral("CheckNo")), QStringLiteral("Check #"));
    EXPECT_GE(dialog.editor(QStringLiteral("PayableTo"))->minimumWidth(), 40 * dialog.fontMetrics().averageCharWidth());

    // The controls in the order of the list.
    const auto *layout = dialog.findChild<QFormLayout *>();
    ASSERT_NE(layout, nullptr);
    QStringList order;
    for (int row = 0; row < layout->rowCount(); ++row)
        order << layout->itemAt(row, QFormLayout::FieldRole)->widget()->objectName();
    EXPECT_EQ(order, (QStringList{"ExpDate", "Type", "PayableTo", "Amount", "CheckNo"}));

    // Choosing from the list and typing a date write the row.
    sendKey(fee, Qt::Key_Down);
    EXPECT_EQ(fee->currentText(), QStringLiteral("STORAGE"));
    date->selectAll();
    typeKeys(date, QStringLiteral("3/4/2015"));
    // Accepting posts the edited row; the checks that follow read it back from the database.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT type FROM levyexp WHERE uniquekey = 'E1'")).toString(),
              QStringLiteral("STORAGE"));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT expdate FROM levyexp WHERE uniquekey = 'E1'")).toDateTime(),
              QDateTime(QDate(2015, 3, 4), QTime(0, 0)));
}

// Each kind of bound control must emit exited() when the focus leaves it by Tab, whether or not
// its value changed, and only once its value has been written to the field.
TEST_P(RecordFieldsTest, EveryBoundControlSaysWhenItIsLeftAfterItsValueIsIn)
{
    Dataset &receipts = dataset(QStringLiteral("SELECT * FROM receipts"));
    receipts.open();
    DataSource source(&receipts, nullptr);
    auto *cost = addControl<DbEdit>(&source, QStringLiteral("ServiceCost"));
    auto *receiveDate = addControl<DbDateEdit>(&source, QStringLiteral("ReceiveDate"));
    auto *receiveTime = addControl<DbTimeEdit>(&source, QStringLiteral("ReceiveTime"));
    auto *clerk = addControl<DbLookupCombo>(&source, QStringLiteral("Clerk"));
    auto *paymentType = addControl<DbCodeCombo>(&source, QStringLiteral("PaymentType"));
    paymentType->addCode(QStringLiteral("CASH"), QStringLiteral("C"));
    auto *comments = addControl<DbMemo>(&source, QStringLiteral("Comments"));
    // Without this, Tab would insert a tab character into the memo instead of leaving it.
    comments->setTabChangesFocus(true);
    QStringList exits;
    QVariant costWhenLeft;
    // Recording the object name, which addControl set to the field name, gives the order of exits.
    const auto record = [&](QWidget *control) { exits << control->objectName(); };
    QObject::connect(cost, &DbEdit::exited, [&] {
        record(cost);
        costWhenLeft = receipts.fieldByName(QStringLiteral("ServiceCost")).value();
    });
    QObject::connect(receiveDate, &DbDateEdit::exited, [&] { record(receiveDate); });
    QObject::connect(receiveTime, &DbTimeEdit::exited, [&] { record(receiveTime); });
    QObject::connect(clerk, &DbLookupCombo::exited, [&] { record(clerk); });
    QObject::connect(paymentType, &DbCodeCombo::exited, [&] { record(paymentType); });
    QObject::connect(comments, &DbMemo::exited, [&] { record(comments); });
    showWindow();

    cost->setFocus(Qt::TabFocusReason);
    typeKeys(cost, QStringLiteral("25"));
    // Six Tabs leave the six bound controls in the order they were added.
    for (int i = 0; i < 6; ++i)
        tab(); // the changed amount, then five controls left unchanged
    EXPECT_EQ(exits, (QStringList{"ServiceCost", "ReceiveDate", "ReceiveTime", "Clerk", "PaymentType", "Comments"}));
    // The value is read inside the signal handler, so this shows that the field already held 25
    // when exited() was emitted.
    EXPECT_EQ(costWhenLeft.value<Currency>(), Currency::fromUnits(25))
        << "the value is in the field when exited() comes";

    // Another window taking the focus is no leaving.
    exits.clear();
    cost->setFocus(Qt::TabFocusReason);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    EXPECT_EQ(exits, QStringList());
}

// The field options of a record-view dialog over a document row: a code list, a dataset list
// storing its key, capitals, a read-only entry, and a form's hook on leaving an editor.
TEST_P(RecordFieldsTest, RecordViewFieldOptionsHoldOnARealRow)
{
    // Sorted by description, EVICTION comes first, so the lookup's first entry stores PT2.
    run(*tamor, QStringLiteral("INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) "
                               "VALUES ('PT1', 'ENF', 'WRIT OF POSSESSION', 1)"));
    run(*tamor, QStringLiteral("INSERT INTO tamorprocesstypes (uniquekey, categorycode, processdescription, include) "
                               "VALUES ('PT2', 'ENF', 'EVICTION', 1)"));
    Dataset &receipts = dataset(QStringLiteral("SELECT * FROM receipts"));
    receipts.open();
    DataSource source(&receipts, nullptr);
    Dataset &processTypes = dataset(QStringLiteral(
        "SELECT * FROM tamorprocesstypes WHERE uniquekey IN ('PT1', 'PT2') ORDER BY processdescription"));
    processTypes.open();
    DatasetModel processTypeList(&processTypes);

    RecordViewField payment(QStringLiteral("PaymentType"));
    payment.editor = RecordViewField::Editor::CodeList;
    // Each pair is shown text and stored code. "None" stores an empty code, which is also what a
    // null field shows as.
    payment.codes = {{QStringLiteral("CHECK"), QStringLiteral("K")},
                     {QStringLiteral("CASH"), QStringLiteral("C")},
                     {QStringLiteral("None"), QString()}};
    // The lookup shows ProcessDescription but stores the chosen row's UniqueKey into the receipt's
    // foreign-key field.
    RecordViewField processType(QStringLiteral("ProcessTypeFKey"));
    processType.editor = RecordViewField::Editor::Lookup;
    processType.listModel = &processTypeList;
    processType.listKeyField = QStringLiteral("UniqueKey");
    processType.listDisplayField = QStringLiteral("ProcessDescription");
    RecordViewField agencyNo(QStringLiteral("AgencyNo"));
    agencyNo.upperCase = true;
    RecordViewField receipt(QStringLiteral("DepositReceipt"));
    receipt.readOnly = true;
    RecordViewField amount(QStringLiteral("DepositAmount"));
    amount.caption = QStringLiteral("Amount");
    QWidget form;
    RecordViewDialog dialog(RecordViewDialog::recordOf(&source), {payment, processType, agencyNo, receipt, amount},
                            &form);
    dialog.createControls();
    // The form's hook is attached to the dialog's own editor, and reads the field when the editor
    // is left.
    QVariant amountWhenLeft;
    QObject::connect(qobject_cast<DbEdit *>(dialog.editor(QStringLiteral("DepositAmount"))), &DbEdit::exited,
                     [&] { amountWhenLeft = receipts.fieldByName(QStringLiteral("DepositAmount")).value(); });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // This reads the dataset's current buffer, not the database, so it shows edits that have not
    // been posted.
    const auto field = [&receipts](const char *name) { return receipts.fieldByName(QLatin1String(name)).value(); };

    auto *codes = qobject_cast<DbCodeCombo *>(dialog.editor(QStringLiteral("PaymentType")));
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->currentText(), QStringLiteral("None")) << "no code stored: the entry of the empty code";
    codes->setFocus(Qt::TabFocusReason);
    // Up from "None", the last entry, gives CASH, and the field takes its code "C" at once.
    sendKey(codes, Qt::Key_Up);
    EXPECT_EQ(codes->currentText(), QStringLiteral("CASH"));
    EXPECT_EQ(field("PaymentType").toString(), QStringLiteral("C"));

    auto *types = qobject_cast<DbLookupCombo *>(dialog.editor(QStringLiteral("ProcessTypeFKey")));
    ASSERT_NE(types, nullptr);
    types->setFocus(Qt::TabFocusReason);
    // Down makes EVICTION current, and the field holds its key rather than its text.
    sendKey(types, Qt::Key_Down);
    EXPECT_EQ(types->currentText(), QStringLiteral("EVICTION"));
    EXPECT_EQ(field("ProcessTypeFKey").toString(), QStringLiteral("PT2"));

    QWidget *agency = dialog.editor(QStringLiteral("AgencyNo"));
    agency->setFocus(Qt::TabFocusReason);
    // Lowercase typing is stored in capitals, so "hcso-1" becomes "HCSO-1".
    typeKeys(agency, QStringLiteral("hcso-1"));
    EXPECT_EQ(field("AgencyNo").toString(), QStringLiteral("HCSO-1"));
    QWidget *receiptEdit = dialog.editor(QStringLiteral("DepositReceipt"));
    receiptEdit->setFocus(Qt::TabFocusReason);
    // Keys typed into the read-only entry change neither the edit nor the field, which stays null.
    typeKeys(receiptEdit, QStringLiteral("x1"));
    EXPECT_TRUE(field("DepositReceipt").isNull());
    EXPECT_TRUE(qobject_cast<DbEdit *>(receiptEdit)->text().isEmpty());

    QWidget *amountEdit = dialog.editor(QStringLiteral("DepositAmount"));
    EXPECT_EQ(dialog.caption(QStringLiteral("DepositAmount")), QStringLiteral("Amount"));
    amountEdit->setFocus(Qt::TabFocusReason);
    typeKeys(amountEdit, QStringLiteral("25.5"));
    tab();
    EXPECT_EQ(amountWhenLeft.value<Currency>(), Currency::fromString(QStringLiteral("25.5")));

    // Cancel asks; No keeps the changes, Yes drops them.
    MessageBoxRecorder questions(MessageBoxes::Kind::Question);
    // Escape goes to the focused editor when there is one, as a user's key would, otherwise to the
    // dialog.
    const auto cancel = [&dialog] { sendKey(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape); };
    cancel();
    EXPECT_EQ(questions.messages, QStringList({"Cancel changes to this record?"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(field("AgencyNo").toString(), QStringLiteral("HCSO-1"));
    // With Yes, the dialog closes rejected, the dataset returns to browse, and every edit made
    // above is dropped.
    questions.answer = true;
    cancel();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(receipts.state(), Dataset::State::Browse);
    EXPECT_TRUE(field("AgencyNo").isNull());
    // Nothing was ever posted, so each column edited through the dialog is still null in the
    // database.
    for (const char *column : {"paymenttype", "processtypefkey", "agencyno", "depositamount"}) {
        EXPECT_TRUE(scalar(*tamor, QStringLiteral("SELECT %1 FROM receipts").arg(QLatin1String(column))).isNull())
            << column;
    }
}

// A join repeats a receipt's key on each of its subjects; a refresh given both key names must
// return to the same joined row, even after a change moves it to another position.
TEST_P(RecordFieldsTest, ARefreshReturnsToTheRowTheCallerNames)
{
    run(*tamor,
        QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES ('S1', 'HCSO15TMR00001', 'ADAMS')"));
    run(*tamor,
        QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES ('S2', 'HCSO15TMR00001', 'BAKER')"));
    Dataset &documents = dataset(QStringLiteral("SELECT R.UniqueKey, S.UniqueKey AS SubjectKey, S.Name FROM receipts R "
                                                "JOIN subjects S ON S.ReceiptNo = R.ReceiptNo ORDER BY S.Name"));
    documents.open();
    // The second row by name is the one the refresh has to find again.
    documents.next();
    ASSERT_EQ(documents.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("BAKER"));
    // Both rows repeat the document's key: the subject tells them apart.
    documents.refresh(QStringLiteral("UniqueKey;SubjectKey"));
    EXPECT_EQ(documents.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("BAKER"));
    // Renaming the subject sorts it first. The refresh follows it to position 1 and shows the new
    // name.
    run(*tamor, QStringLiteral("UPDATE subjects SET name = 'AARON' WHERE uniquekey = 'S2'"));
    documents.refresh(QStringLiteral("UniqueKey;SubjectKey"));
    EXPECT_EQ(documents.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("AARON"));
    EXPECT_EQ(documents.recNo(), 1);
}

// Text comparisons ignore case for accented letters too, on both engines, while row keys keep
// their case.
TEST_P(RecordFieldsTest, TextComparesWithoutRegardToCaseForAllLetters)
{
    run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES ('S1', 'R', 'ZQÉMILE')"));
    run(*tamor,
        QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES ('S2', 'R', 'zqémile ståhl')"));
    run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, name) VALUES ('S3', 'R', 'ZQEMILE')"));
    const SqlDialect &dialect = tamor->dialect();
    // Plain '=' on name matches 'ZQÉMILE' from 'ZQémile', so the column itself compares accented
    // letters without regard to case; the unaccented S3 does not match.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT uniquekey FROM subjects WHERE name = 'ZQémile'")).toString(),
              QStringLiteral("S1"));
    // 'zqÉm%' matches S1 and S2 but not S3, whose E carries no accent.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM subjects WHERE ")
                                 + dialect.caseBlindLike(QStringLiteral("name"), QStringLiteral("'zqÉm%'")))
                  .toInt(),
              2);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM subjects WHERE ")
                                 + dialect.caseBlindLike(QStringLiteral("name"), QStringLiteral("'%STÅHL'")))
                  .toInt(),
              1);
    // Equality matches only S1; S2 has more text after the same start.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM subjects WHERE ")
                                 + dialect.caseBlindEquals(QStringLiteral("name"), QStringLiteral("'zqémile'")))
                  .toInt(),
              1);
    // Row keys stay case-sensitive.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM subjects WHERE uniquekey = 's1'")).toInt(), 0);
}

// A form's controls bound by the names its .ui gives them (set here as uic sets them): the field
// of the first data source, or of the one named; read-only by design stays so through an edit;
// a control a frame bound already keeps its binding.
TEST_P(RecordFieldsTest, AFormIsBoundByTheNamesItsControlsCarry)
{
    Dataset &receipts = dataset(QStringLiteral("SELECT * FROM receipts"));
    Dataset &levy = dataset(QStringLiteral("SELECT * FROM levy WHERE levyno = 'L15-0002'"));
    receipts.open();
    levy.open();
    DataSource receiptsSource(&receipts, nullptr);
    receiptsSource.setObjectName(QStringLiteral("dsReceipts"));
    DataSource levySource(&levy, nullptr);
    levySource.setObjectName(QStringLiteral("dsLevy"));

    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    auto *first = new QLineEdit(window.get());
    first->setObjectName(QStringLiteral("first"));
    // setProperty returns true only for a property the class declares, so the first check proves
    // dataField is a real property as the form's generated code expects. An empty source means the
    // first data source.
    const auto named = [](QWidget *control, const char *field, const char *source = "") {
        EXPECT_TRUE(control->setProperty("dataField", QString::fromLatin1(field))) << "a declared property";
        EXPECT_TRUE(control->setProperty("dataSource", QString::fromLatin1(source)));
        return control;
    };
    auto *receiptNo = new DbEdit(window.get());
    // Read-only is set before binding; the binding must keep it even when the dataset goes into
    // edit.
    receiptNo->setReadOnly(true);
    named(receiptNo, "ReceiptNo");
    auto *caseNo = new DbEdit(window.get());
    named(caseNo, "CaseNo");
    auto *panel = new QWidget(window.get());
    // The label sits inside a panel, so binding has to walk nested children. It names dsLevy, so
    // it takes the levy field rather than one from the first source.
    auto *levyNo = new DbLabel(panel);
    named(levyNo, "LevyNo", "dsLevy");
    // This edit is bound directly before bindDataControls runs, and its CaseNo property must not
    // replace that binding.
    auto *framed = new DbEdit(panel);
    framed->setBinding(bindField(&levySource, QStringLiteral("LevyNo")));
    named(framed, "CaseNo");
    for (QWidget *control :
         {static_cast<QWidget *>(first), static_cast<QWidget *>(receiptNo), static_cast<QWidget *>(caseNo), panel})
        layout->addWidget(control);

    // Every control named in the tree is bound by its properties. An empty source name falls to
    // dsReceipts, first in this list.
    bindDataControls(window.get(), {&receiptsSource, &levySource});
    showWindow();

    EXPECT_EQ(receiptNo->text(), QStringLiteral("HCSO15TMR00001"));
    EXPECT_EQ(levyNo->text(), QStringLiteral("L15-0002"));
    EXPECT_EQ(framed->binding()->fieldName(), QStringLiteral("LevyNo"));
    EXPECT_EQ(framed->text(), QStringLiteral("L15-0002"));

    caseNo->setFocus(Qt::TabFocusReason);
    typeKeys(caseNo, QStringLiteral("26CV42"));
    tab();
    ASSERT_TRUE(receipts.isEditing());
    EXPECT_TRUE(receiptNo->isReadOnly()) << "designed read-only, the dataset in edit";
    // The read-only receipt number ignores the key, so the posted row keeps its seeded number.
    typeKeys(receiptNo, QStringLiteral("X"));
    receipts.post();
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT caseno FROM receipts")).toString(), QStringLiteral("26CV42"));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT receiptno FROM receipts")).toString(),
              QStringLiteral("HCSO15TMR00001"));

    // A rule of the form (a receipt number typed only where allowed) shows at once.
    caseNo->binding()->setControlReadOnly(true);
    EXPECT_TRUE(caseNo->isReadOnly());
    caseNo->binding()->setControlReadOnly(false);
    EXPECT_FALSE(caseNo->isReadOnly());
}

// A name the form does not have stops the binding with a message naming the control; one bound
// before its dataset opened is shown when it opens.
TEST_P(RecordFieldsTest, AControlNamingWhatTheFormLacksIsRefusedAtBinding)
{
    // Each case is the field and source a control names, and the name the refusal message must
    // carry besides the control's object name.
    struct Case
    {
        const char *field;
        const char *source;
        const char *named; // in the message besides the control
    };
    const QList<Case> cases = {
        {"CaseNumber", "", "CaseNumber"},
        {"CaseNo", "dsNowhere", "dsNowhere"},
    };
    Dataset &receipts = dataset(QStringLiteral("SELECT * FROM receipts"));
    receipts.open();
    DataSource source(&receipts, nullptr);
    source.setObjectName(QStringLiteral("dsReceipts"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        QWidget form;
        auto *edit = new DbEdit(&form);
        edit->setObjectName(QStringLiteral("dbedCaseNo"));
        edit->setDataField(QString::fromLatin1(c.field));
        edit->setDataSource(QString::fromLatin1(c.source));
        QString message;
        // Binding throws for an unknown field or source while the dataset is open; message stays
        // empty if nothing is thrown, failing the checks below.
        try {
            bindDataControls(&form, {&source});
        } catch (const EDatabaseError &error) {
            message = error.message();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("dbedCaseNo"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.named))) << message.toStdString();
        // A refused control is left with no binding at all.
        EXPECT_EQ(edit->binding(), nullptr);
    }

    // Bound while the dataset is closed (as a form binds when it is made), the missing field is
    // shown when the dataset opens, once.
    receipts.close();
    QWidget form;
    auto *edit = new DbEdit(&form);
    edit->setObjectName(QStringLiteral("dbedCaseNo"));
    edit->setDataField(QStringLiteral("CaseNumber"));
    bindDataControls(&form, {&source});
    ErrorBoxRecorder errors;
    receipts.open();
    receipts.refresh();
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.first().contains(QStringLiteral("dbedCaseNo")));
    EXPECT_TRUE(errors.messages.first().contains(QStringLiteral("CaseNumber")));
}

// Instantiates the parameterized fixture once for each database engine.
TAMORIX_BOTH_ENGINES(RecordFieldsTest);
