/*
 * Tests TKvGridSorter, which turns clicks on a DbGrid's column titles into an ORDER BY for the
 * grid's dataset, requeries it, and puts an arrow image on the sorted title. The fixture builds an
 * attachments table on each database engine, opens a Dataset with a calculated IconIndex field and
 * a memo Comments field, and shows it in the grid. A BeforeOpen handler counts the queries and
 * records whether controls were disabled during each one. Secondary fields are appended to every
 * order, so ties resolve the same way each time. Alternative definitions let a column sort by
 * another expression. The query counts show when a sorter reuses the current order instead of
 * querying again.
 */
#include "framework/forms/KvGridSortLib.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/sql/SqlConnection.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Input.h"
#include "support/DatabaseTest.h"
#include "support/MessageBoxRecorder.h"
#include "support/WarningRecorder.h"

#include <QHeaderView>

namespace {

// An attachments list: file names and comments that differ only in letter case, and rows that
// tie on the file name (and on the date) so the secondary columns decide.
class KvGridSortLibTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The text columns take their type from caseBlindText, 255 long for filename and
        // description and without a length for comments. The tests expect letter case to be
        // ignored when these columns sort, on both engines.
        const QString text = caseBlindText(255);
        const QString memo = caseBlindText();
        // K2 and K3 differ only in the case of their file name and description, so DateAdded
        // decides between them. K1 and K5 tie on file name and date, so UniqueKey decides.
        execRaw(QStringLiteral("TAMOR"),
                {
                    QStringLiteral("CREATE TABLE attachments (uniquekey VARCHAR(22) NOT NULL PRIMARY KEY, filename %1, "
                                   "description %1, dateadded TIMESTAMP, comments %2)")
                        .arg(text, memo),
                    QStringLiteral(
                        "INSERT INTO attachments VALUES ('K1', 'b.pdf', 'scan', '2020-01-02 10:00:00', 'delta')"),
                    QStringLiteral(
                        "INSERT INTO attachments VALUES ('K2', 'A.pdf', 'Photo', '2020-01-01 09:00:00', 'Alpha')"),
                    QStringLiteral(
                        "INSERT INTO attachments VALUES ('K3', 'a.PDF', 'photo', '2020-01-03 09:00:00', 'alpha')"),
                    QStringLiteral(
                        "INSERT INTO attachments VALUES ('K4', 'c.doc', 'Letter', '2020-01-04 09:00:00', 'Beta')"),
                    QStringLiteral(
                        "INSERT INTO attachments VALUES ('K5', 'b.pdf', 'Scan', '2020-01-02 10:00:00', 'charlie')"),
                });
        connection = SqlConnection::open(connectionString(QStringLiteral("TAMOR")));

        dataSet.setObjectName(QStringLiteral("qryAttachments"));
        dataSet.setConnection(connection.get());
        dataSet.setSql(QStringLiteral("SELECT UniqueKey, FileName, Description, DateAdded, Comments\n"
                                      "FROM attachments"));
        // A calculated column with no database column behind it. Without an alternative definition
        // it cannot be sorted, as the box test shows.
        dataSet.addField(QStringLiteral("IconIndex"), DataType::Integer, 0, FieldKind::Calculated)
            .setDisplayLabel(QStringLiteral("Type"));
        dataSet.addField(QStringLiteral("Comments"), DataType::Memo);
        // The handler computes nothing; the tests only sort by IconIndex's column and never read
        // its values.
        dataSet.setHandler(Dataset::Event::CalcFields, [](Dataset &) {});
        dataSet.setHandler(Dataset::Event::BeforeOpen, [this](Dataset &opened) {
            ++queries;
            controlsDisabledWhileQuerying = controlsDisabledWhileQuerying && opened.controlsDisabled();
        });
        // The first open happens before counting starts. The counters are reset after it so tests
        // count only the queries caused by sorting.
        dataSet.open();
        queries = 0;
        controlsDisabledWhileQuerying = true;
        model = std::make_unique<DatasetModel>(&dataSet);
        grid.setDatasetModel(model.get());
        grid.resize(900, 300);
        grid.show();
    }

    void TearDown() override
    {
        // Released in dependency order. The grid points at the model, the model at dataSet, and
        // dataSet at the connection, so each is let go by its user before it is destroyed.
        grid.setModel(nullptr);
        model.reset();
        dataSet.close();
        connection.reset();
        DatabaseTest::TearDown();
    }

    // The attachments frame's sorter.
    std::unique_ptr<TKvGridSorter> attachmentsSorter()
    {
        auto sorter = std::make_unique<TKvGridSorter>(nullptr, &grid);
        // Definitions take the form "Column=expression". IconIndex sorts by FileName, and Comments
        // sorts through a cast, since the memo cannot be sorted directly.
        sorter->SetAltSortDefs(
            {QStringLiteral("IconIndex=FileName"), QStringLiteral("Comments=CAST(COMMENTS AS varchar(50))")});
        // Appended after the sorted column in every order, except for any field the sort
        // expression already names.
        sorter->SetSecondarySortFields(QStringLiteral("FileName, DateAdded, UniqueKey"));
        return sorter;
    }

    int column(const QString &fieldName) const { return model->columnOf(&dataSet.fieldByName(fieldName)); }

    // Clicks 5 pixels inside the section's left edge, at half the header's height.
    void clickTitle(const QString &fieldName)
    {
        QHeaderView *header = grid.horizontalHeader();
        input::click(header->viewport(),
                     QPoint(header->sectionViewportPosition(column(fieldName)) + 5, header->height() / 2));
    }

    QStringList keys() const
    {
        QStringList result;
        // Lists the UniqueKey of every row in the dataset's current order.
        const int key = dataSet.fieldByName(QStringLiteral("UniqueKey")).index();
        for (int row = 0; row < dataSet.recordCount(); ++row)
            result << dataSet.rowValue(row, key).toString();
        return result;
    }

    // The title image of every column: the arrow's index on the sorted one, -1 elsewhere.
    QList<int> titleImages() const
    {
        QList<int> images;
        for (int c = 0; c < model->columnCount(); ++c)
            images << grid.titleHeader()->titleImage(c);
        return images;
    }

    QList<int> arrowOn(const QString &fieldName, int image) const
    {
        // The expected image list: -1 on every column, and the given arrow index on the named one.
        QList<int> images(model->columnCount(), -1);
        images[column(fieldName)] = image;
        return images;
    }

    std::unique_ptr<SqlConnection> connection;
    Dataset dataSet;
    std::unique_ptr<DatasetModel> model;
    DbGrid grid;
    // Incremented by BeforeOpen, so each requery adds one.
    int queries = 0;
    // ANDed with each open's state, so a single query run with controls enabled leaves it false
    // for good.
    bool controlsDisabledWhileQuerying = true;
};

TEST_P(KvGridSortLibTest, TitleClicksSortTheWholeOrderAndReverseIt)
{
    const auto sorter = attachmentsSorter();
    // Two title images, for ascending and descending. SortAscendingIndex and SortDescendingIndex
    // pick between them.
    ASSERT_EQ(sorter->TitleImages().size(), 2);
    for (const QPixmap &icon : sorter->TitleImages())
        EXPECT_EQ(icon.size(), QSize(16, 16));
    QStringList events;
    // Names as the engine reports them: PostgreSQL folds them to lower case.
    sorter->SetBeforeSort([&](TKvGridSorter *s) { events << "before " + s->SortFieldName().toUpper(); });
    // The before handler sees the previous sort field, which is empty before the first sort. The
    // after handler sees the new one.
    sorter->SetAfterSort([&](TKvGridSorter *s) {
        events << "after " + s->SortFieldName().toUpper() + " " + s->SortFieldDisplayLabel().toUpper();
    });
    EXPECT_EQ(titleImages(), QList<int>(model->columnCount(), -1));

    clickTitle(QStringLiteral("FileName"));
    // FileName is already a secondary field, so it is not repeated.
    EXPECT_EQ(sorter->SortExpression(), "FILENAME,DATEADDED,UNIQUEKEY");
    EXPECT_EQ(dataSet.sql().orderBy(), "FILENAME,DATEADDED,UNIQUEKEY");
    // Case is ignored: A.pdf and a.PDF tie, and their dates order them K2 then K3. b.pdf ties on
    // date too, so the keys give K1 then K5, and c.doc comes last.
    EXPECT_EQ(keys(), QStringList({"K2", "K3", "K1", "K5", "K4"}));
    EXPECT_FALSE(sorter->SortDescending());
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("FileName"), sorter->SortAscendingIndex()));
    EXPECT_EQ(events, QStringList({"before ", "after FILENAME FILENAME"}));

    clickTitle(QStringLiteral("FileName"));
    // Descending applies to every item, secondary fields included, so the whole order reverses.
    EXPECT_EQ(sorter->SortExpression(), "FILENAME DESC,DATEADDED DESC,UNIQUEKEY DESC");
    EXPECT_EQ(keys(), QStringList({"K4", "K5", "K1", "K3", "K2"}));
    EXPECT_TRUE(sorter->SortDescending());
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("FileName"), sorter->SortDescendingIndex()));

    // Another column after a descending sort starts ascending.
    clickTitle(QStringLiteral("Description"));
    EXPECT_FALSE(sorter->SortDescending());
    EXPECT_EQ(sorter->SortExpression(), "DESCRIPTION,FILENAME,DATEADDED,UNIQUEKEY");
    // Ignoring case: Letter comes first, then Photo and photo in date order (K2, K3), then scan
    // and Scan by key (K1, K5).
    EXPECT_EQ(keys(), QStringList({"K4", "K2", "K3", "K1", "K5"}));
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("Description"), sorter->SortAscendingIndex()));

    // One query per click, each run while controls were disabled. The controls are enabled again
    // afterwards.
    EXPECT_EQ(queries, 3);
    EXPECT_TRUE(controlsDisabledWhileQuerying);
    EXPECT_FALSE(dataSet.controlsDisabled());
}

TEST_P(KvGridSortLibTest, DefinitionsSortColumnsThatAreNoPlainDataField)
{
    const auto sorter = attachmentsSorter();
    // The icon column (a calculated field) sorts by the file name, under its own label.
    clickTitle(QStringLiteral("IconIndex"));
    // The reported name and label are the clicked column's own, even though the expression is the
    // file name's.
    EXPECT_EQ(sorter->SortFieldName(), "IconIndex");
    EXPECT_EQ(sorter->SortFieldDisplayLabel(), "Type");
    EXPECT_EQ(sorter->SortExpression(), "FILENAME,DATEADDED,UNIQUEKEY");
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("IconIndex"), sorter->SortAscendingIndex()));

    // The comments memo sorts through its cast, without regard to letter case on both engines.
    clickTitle(QStringLiteral("Comments"));
    EXPECT_TRUE(sorter->SortExpression().endsWith(",FILENAME,DATEADDED,UNIQUEKEY"))
        << sorter->SortExpression().toStdString();
    // Sorting the cast text ignoring case gives alpha for K2 and K3 (split by date), then Beta,
    // charlie and delta.
    EXPECT_EQ(keys(), QStringList({"K2", "K3", "K4", "K5", "K1"}));
    clickTitle(QStringLiteral("Comments"));
    EXPECT_TRUE(sorter->SortDescending());
    EXPECT_EQ(keys(), QStringList({"K1", "K5", "K4", "K3", "K2"}));

    // Two columns and a label in brackets: both sort, the label is reported, the secondary
    // column already named is not repeated.
    sorter->AltSortDefs() << QStringLiteral("Description=Description, DateAdded [Kind and date]");
    // The field name is matched against the definitions without regard to letter case.
    sorter->SetSortOrder(QStringLiteral("DESCRIPTION"), true);
    EXPECT_EQ(sorter->SortFieldDisplayLabel(), "Kind and date");
    // Description DESC puts the scan rows first, and UniqueKey DESC puts K5 before K1. Next come
    // the photo rows with the later date first (K3, then K2), and Letter last.
    EXPECT_EQ(sorter->SortExpression(), "DESCRIPTION DESC,DATEADDED DESC,FILENAME DESC,UNIQUEKEY DESC");
    EXPECT_EQ(keys(), QStringList({"K5", "K1", "K3", "K2", "K4"}));
    // The click compares the column without regard to letter case: it reverses.
    clickTitle(QStringLiteral("Description"));
    EXPECT_FALSE(sorter->SortDescending());
    EXPECT_EQ(keys(), QStringList({"K4", "K2", "K3", "K1", "K5"}));

    // A comma inside a function call stays in its item when the order is reversed.
    sorter->SetAltSortDefs({QStringLiteral("Description=COALESCE(UniqueKey, FileName)")});
    sorter->SetSortOrder(QStringLiteral("Description"), true);
    // The secondary fields are still appended after a function expression, and each of them gets
    // DESC.
    EXPECT_EQ(sorter->SortExpression(),
              "COALESCE(UNIQUEKEY, FILENAME) DESC,FILENAME DESC,DATEADDED DESC,UNIQUEKEY DESC");
    // UniqueKey is never null, so COALESCE sorts by key alone: K5 down to K1.
    EXPECT_EQ(keys(), QStringList({"K5", "K4", "K3", "K2", "K1"}));
}

TEST_P(KvGridSortLibTest, ReapplyingTheCurrentOrderRunsNoQuery)
{
    dataSet.close();
    // The current ORDER BY differs from the sorter's expression only in spacing and case.
    dataSet.sql().setOrderBy(QStringLiteral("FileName , DateAdded,UniqueKey"));
    dataSet.open();
    queries = 0;
    const auto sorter = attachmentsSorter();
    int afterSorts = 0;
    sorter->SetAfterSort([&](TKvGridSorter *) { ++afterSorts; });

    // That order counts as the same one, so no query runs, but the arrow is still drawn.
    sorter->SetSortOrder(QStringLiteral("FileName"), false);
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("FileName"), sorter->SortAscendingIndex()));
    // The icon column's definition gives the same order.
    sorter->SetSortOrder(QStringLiteral("IconIndex"), false);
    EXPECT_EQ(queries, 0);
    // Descending differs from the current order, so this runs one query. The FileName descending
    // call after it gives the same expression and needs no query.
    sorter->SetSortOrder(QStringLiteral("IconIndex"), true);
    EXPECT_EQ(queries, 1);
    sorter->SetSortOrder(QStringLiteral("FileName"), true);
    EXPECT_EQ(queries, 1);
    // The after-sort handler runs on every call, including those that ran no query.
    EXPECT_EQ(afterSorts, 4);
}

TEST_P(KvGridSortLibTest, ColumnsThatCannotBeSortedShowTheBoxAndChangeNothing)
{
    // This sorter has no definitions, so the memo and calculated columns have nothing to sort by.
    const auto sorter = std::make_unique<TKvGridSorter>(nullptr, &grid);
    sorter->SetSecondarySortFields(QStringLiteral("UniqueKey"));
    sorter->SetSortOrder(QStringLiteral("FileName"), true);
    const QStringList sorted = keys();
    queries = 0;
    int afterSorts = 0;
    sorter->SetAfterSort([&](TKvGridSorter *) { ++afterSorts; });

    InformationBoxRecorder boxes;
    for (const QString &fieldName : {QStringLiteral("Comments"), QStringLiteral("IconIndex")}) {
        clickTitle(fieldName);
        // A click on an unsortable column shows an information box. The sort field, order, arrow,
        // rows and query count all stay as they were.
        EXPECT_EQ(boxes.messages.value(boxes.messages.size() - 1), "This column cannot be sorted.")
            << fieldName.toStdString();
    }
    EXPECT_EQ(boxes.messages.size(), 2);
    EXPECT_EQ(sorter->SortFieldName(), "FileName");
    EXPECT_TRUE(sorter->SortDescending());
    // With UniqueKey as the only secondary field, the expression has two items.
    EXPECT_EQ(sorter->SortExpression(), "FILENAME DESC,UNIQUEKEY DESC");
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("FileName"), sorter->SortDescendingIndex()));
    EXPECT_EQ(keys(), sorted);
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(afterSorts, 0);

    // Called directly, the error keeps its own text.
    const struct
    {
        QString fieldName;
        QString message;
    } cases[] = {
        {QStringLiteral("COMMENTS"), QStringLiteral("Field cannot be sorted.")},
        {QStringLiteral("IconIndex"), QStringLiteral("Field not found.")},
        {QStringLiteral("NoSuchColumn"), QStringLiteral("Field not found.")},
    };
    for (const auto &c : cases) {
        try {
            // A direct call throws EGridSorterError and shows no box. "COMMENTS" in upper case
            // still finds the memo field.
            sorter->SetSortOrder(c.fieldName, false);
            ADD_FAILURE() << c.fieldName.toStdString();
        } catch (const EGridSorterError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    EXPECT_EQ(sorter->SortFieldName(), "FileName");
    EXPECT_EQ(boxes.messages.size(), 2);
}

TEST_P(KvGridSortLibTest, AFailedRequeryLeavesTheStateItHad)
{
    const auto sorter = attachmentsSorter();
    // A definition naming a column the table lacks, so the requery for Description fails.
    sorter->AltSortDefs() << QStringLiteral("Description=NOSUCHCOLUMN [Broken]");
    clickTitle(QStringLiteral("FileName"));
    clickTitle(QStringLiteral("FileName"));
    ASSERT_TRUE(sorter->SortDescending());
    int afterSorts = 0;
    sorter->SetAfterSort([&](TKvGridSorter *) { ++afterSorts; });

    // The box says it failed; the engine's text naming the column goes to the log.
    ErrorBoxRecorder errors;
    // Collects the warnings logged while it is alive, including the engine's error text.
    const WarningRecorder log;
    clickTitle(QStringLiteral("Description"));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_FALSE(errors.messages.at(0).contains("nosuchcolumn", Qt::CaseInsensitive))
        << errors.messages.at(0).toStdString();
    EXPECT_TRUE(WarningRecorder::messages().join(u'\n').contains("nosuchcolumn", Qt::CaseInsensitive));
    EXPECT_EQ(afterSorts, 0);
    // After the failure, the name, label, direction and expression all keep the values from before
    // the failed click.
    EXPECT_EQ(sorter->SortFieldName().toUpper(), "FILENAME");
    EXPECT_EQ(sorter->SortFieldDisplayLabel().toUpper(), "FILENAME");
    EXPECT_TRUE(sorter->SortDescending());
    EXPECT_EQ(sorter->SortExpression(), "FILENAME DESC,DATEADDED DESC,UNIQUEKEY DESC");
    // The list stays closed with the order the sorter shows: opened again, it has that order.
    EXPECT_FALSE(dataSet.isActive());
    // The dataset is left closed with controls enabled again, and its ORDER BY set to the order
    // the sorter still reports.
    EXPECT_FALSE(dataSet.controlsDisabled());
    EXPECT_EQ(dataSet.sql().orderBy(), sorter->SortExpression());
    dataSet.open();
    // Reopened, the rows are in FileName descending order, the full reverse of K2, K3, K1, K5, K4.
    EXPECT_EQ(keys(), QStringList({"K4", "K5", "K1", "K3", "K2"}));
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("FileName"), sorter->SortDescendingIndex()));
    // The sorter's kept state is still live: the next click on the same column reverses it to
    // ascending.
    clickTitle(QStringLiteral("FileName"));
    EXPECT_FALSE(sorter->SortDescending());
    EXPECT_EQ(keys(), QStringList({"K2", "K3", "K1", "K5", "K4"}));
}

TEST_P(KvGridSortLibTest, ANewerSorterTakesTheGridOver)
{
    auto first = attachmentsSorter();
    first->SetSortOrder(QStringLiteral("FileName"), false);
    // A second sorter created on the same grid receives the title clicks from now on.
    const auto second = std::make_unique<TKvGridSorter>(nullptr, &grid);
    clickTitle(QStringLiteral("Description"));
    // The first sorter no longer reacts to clicks, so it keeps its FileName state.
    EXPECT_EQ(first->SortFieldName(), "FileName");
    EXPECT_EQ(second->SortFieldName().toUpper(), "DESCRIPTION");
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("Description"), second->SortAscendingIndex()));
    // Destroying the first sorter leaves the second sorter's arrow on the titles.
    first.reset();
    EXPECT_EQ(titleImages(), arrowOn(QStringLiteral("Description"), second->SortAscendingIndex()));
}

} // namespace

// Runs every TEST_P of the fixture once per database engine.
TAMORIX_BOTH_ENGINES(KvGridSortLibTest);
