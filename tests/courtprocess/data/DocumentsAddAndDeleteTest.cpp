/*
 * Tests how the data module adds a new paper and deletes papers and writs, against the TAMOR
 * database the fixture builds. The helpers write seed rows straight into the tables, count what is
 * left of one document across its child tables, and point a grid dataset at one record the way a
 * search does. Each test then creates a module, calls AppendNewDocument, DeleteCurrentDocument or
 * DeleteCurrentExecution, and checks the rows, the dataset states and that no record locks stay
 * behind. The lock test runs a second module that holds an edit while the first one deletes.
 */
#include "TamorModuleFixture.h"

#include "framework/data/KvMSAccess.h"
#include "framework/data/KvRecordLock.h"
#include "framework/data/KvUniqueID.h"
#include "platform/dataset/Currency.h"

namespace {

// addPaper stores the last three characters of a paper number as its category, so Paper is a CLD
// paper and OtherPaper a NON paper; writ numbers end in EXEC instead.
const QString Paper = QStringLiteral("HCSO15TMR000001CLD");
const QString OtherPaper = QStringLiteral("HCSO15TMR000002NON");
const QString Writ = QStringLiteral("HCSO15TMR000003EXEC");
const QString OtherWrit = QStringLiteral("HCSO15TMR000004EXEC");

} // namespace

class DocumentsAddAndDelete : public TamorModuleTest
{
protected:
    // The statement gets one more "?" than there are columns, because uniquekey is put first with
    // a fresh key. For example, three columns give four marks bound to {NewUniqueKey(), a, b, c}.
    // The table and column names go into the SQL text; only the values are bound.
    void insert(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i < columns.size() + 1; ++i)
            marks << QStringLiteral("?");
        run(*tamor,
            QStringLiteral("INSERT INTO %1 (uniquekey, %2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            QVariantList{NewUniqueKey()} + values);
    }
    // The table and condition are spliced into the SQL text and the values are bound to the
    // condition's "?" marks. The empty default serves conditions that carry their own literals,
    // such as the LIKE patterns of the writ test.
    int count(const QString &table, const QString &condition, const QVariantList &values = {})
    {
        return scalar(*tamor, QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, condition), values).toInt();
    }

    // A paper with two fines, a subject to serve, a debtor row and two attachments.
    void addPaper(const QString &number)
    {
        // The category is taken from the number itself; for example "HCSO15TMR000001CLD" gives
        // CLD.
        insert(QStringLiteral("receipts"), {"receiptno", "category", "status"},
               {number, number.right(3), "NOT SERVED"});
        // Two fee rows of 25 each, both keyed by the paper's number.
        for (const char *type : {"PURGE", "BOND"})
            insert(QStringLiteral("receiptfee"), {"receiptno", "type", "amount"}, {number, type, 25});
        // One subject of role R and one of role D; these two subjects are why the paper shows as
        // two grid rows in the delete test.
        insert(QStringLiteral("subjects"), {"receiptno", "role", "name"}, {number, "R", "SERVE, ME"});
        insert(QStringLiteral("subjects"), {"receiptno", "role", "name"}, {number, "D", "OWE, ME"});
        for (const char *file : {"order.pdf", "photo.jpg"})
            insert(QStringLiteral("tamorattachments"), {"receiptno", "filename"}, {number, file});
    }
    // Sums the rows that carry the paper's number in its four tables. After addPaper this is 1 + 2
    // + 2 + 2 = 7, the count the delete test expects OtherPaper to keep.
    int paperRows(const QString &number)
    {
        int rows = 0;
        for (const char *table : {"receipts", "receiptfee", "subjects", "tamorattachments"})
            rows += count(QString::fromLatin1(table), QStringLiteral("receiptno = ?"), {number});
        return rows;
    }

    // A writ with two levies, each with a cost, a deposit, a payment and an interest row, a
    // debtor per levy and an attachment.
    void addWrit(const QString &number, const QString &levyPrefix)
    {
        // The writ's head row; everything else hangs off it, directly or through its levies.
        insert(QStringLiteral("dockets"), {"receiptno", "status"}, {number, "NOT SATISFIED"});
        for (int levy = 1; levy <= 2; ++levy) {
            // For example, the prefix "15-000003-" gives levies "15-000003-1" and "15-000003-2",
            // the form LevyNumber produces.
            const QString levyNo = levyPrefix + QString::number(levy);
            insert(QStringLiteral("levy"), {"levyno", "receiptno"}, {levyNo, number});
            // The cost, deposit, payment and interest rows are keyed only by levy number, not by
            // the writ's number.
            insert(QStringLiteral("levyexp"), {"levyno", "type", "amount"}, {levyNo, "TOWING", 75});
            insert(QStringLiteral("levydep"), {"levyno", "amount"}, {levyNo, 100});
            insert(QStringLiteral("levypay"), {"levyno", "amount"}, {levyNo, 50});
            insert(QStringLiteral("levyint"), {"levyno", "rate"}, {levyNo, 0.045});
            // Each levy's debtor carries both the writ's number and its levy number.
            insert(QStringLiteral("subjects"), {"receiptno", "levyno", "role", "name"},
                   {number, levyNo, "D", "DEBTOR " + levyNo});
        }
        insert(QStringLiteral("tamorattachments"), {"receiptno", "filename"}, {number, "writ.pdf"});
    }
    // After addWrit this totals 14: four levy tables with two rows each give 8, plus one docket,
    // two levies, two subjects and one attachment.
    int writRows(const QString &number)
    {
        // The levy child tables are reached only through levy rows that still carry the writ's
        // number. Once those levy rows are gone, leftover child rows are no longer counted, which
        // is why the delete test also counts by levy number prefix.
        const QString ofLevies = QStringLiteral("levyno IN (SELECT levyno FROM levy WHERE receiptno = ?)");
        int rows = 0;
        for (const char *table : {"levyexp", "levydep", "levypay", "levyint"})
            rows += count(QString::fromLatin1(table), ofLevies, {number});
        for (const char *table : {"dockets", "levy", "subjects", "tamorattachments"})
            rows += count(QString::fromLatin1(table), QStringLiteral("receiptno = ?"), {number});
        return rows;
    }

    // The grid dataset on one record, as a search for its number leaves it.
    static void showInGrid(TKvMSQuery &grid, const QString &number, const QString &table)
    {
        // The dataset is closed, given the FILTERS macro, then reopened so the filter applies. The
        // table argument is the alias the grid's SQL uses: R for papers, D for writs. The number
        // is quoted into the text, not bound.
        grid.close();
        grid.setMacro(QStringLiteral("FILTERS"), QStringLiteral("AND %1.RECEIPTNO = '%2'").arg(table, number));
        grid.open();
    }
};

TEST_P(DocumentsAddAndDelete, ANewPaperTakesItsDefaultsByCategory)
{
    // Fees per category: NON 10, ENF 20, CRI 40, DVI 0, CLD 12.5. Each case expects its service
    // cost from the matching column.
    run(*tamor,
        QStringLiteral("UPDATE templates SET nonfee = 10, enffee = 20, crifee = 40, dvifee = 0, cldfee = 12.5"));
    // Received is the default status here; without a default the paper is NOT SERVED.
    run(*tamor, QStringLiteral("UPDATE statustypes SET defaultstatus = 0"));
    insert(QStringLiteral("statustypes"), {"code", "name", "active", "defaultstatus"}, {"R", "RECEIVED", 1, 1});
    // E is marked as a default too, yet each paper below still comes out RECEIVED, the R status.
    insert(QStringLiteral("statustypes"), {"code", "name", "active", "defaultstatus"}, {"E", "NEW WRIT", 1, 1});
    auto module = createModule();

    struct Case
    {
        const char *category;
        const char *serviceCost;
        const char *plaintiff;
        const char *worksheet;
    };
    // CRI gets the plaintiff STATE OF FL and no worksheet. DVI, ENF and CLD get a worksheet named
    // after their category. NON gets neither. DVI's zero fee is still stored as 0.
    const Case cases[] = {
        {"CRI", "40.0000", "STATE OF FL", ""}, {"DVI", "0.0000", "", "DVI"}, {"ENF", "20.0000", "", "ENF"},
        {"CLD", "12.5000", "", "CLD"},         {"NON", "10.0000", "", ""},
    };
    const QDateTime created(QDate(2015, 3, 10), QTime(14, 35, 20));
    // The counter is raised before each use, so the receipt numbers run 41 to 45; for example the
    // first is "HCSO15TMR000041CRI".
    int number = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category);
        const QString receiptNo = QStringLiteral("HCSO15TMR%1").arg(++number, 6, 10, QLatin1Char('0')) + c.category;
        // The clerk "1042" and county "HARLOW" come back unchanged in columns 7 and 8.
        module->AppendNewDocument({receiptNo, c.category, QStringLiteral("SEEDPROCTYPE0000000005"),
                                   QStringLiteral("1042"), QStringLiteral("HARLOW"), QStringLiteral("FL"), created});
        QSqlQuery row = run(
            *tamor,
            QStringLiteral("SELECT category, processtypefkey, servicecost, plaintiff, wkshtoption, paymenttype, status,"
                           " clerk, county, exclusive, fireuse, firesurr, custody, printcomments, serveby,"
                           " refunddate, uniquekey FROM receipts WHERE receiptno = ?"),
            {receiptNo});
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toString(), QString::fromLatin1(c.category));
        EXPECT_EQ(row.value(1).toString(), QStringLiteral("SEEDPROCTYPE0000000005"));
        // Both sides are parsed as Currency, so only the amount counts, not how the column's text
        // is written.
        EXPECT_EQ(Currency::fromString(row.value(2).toString()),
                  Currency::fromString(QString::fromLatin1(c.serviceCost)));
        EXPECT_EQ(row.value(3).toString(), QString::fromLatin1(c.plaintiff));
        EXPECT_EQ(row.value(4).toString(), QString::fromLatin1(c.worksheet));
        EXPECT_EQ(row.value(5).toString(), QStringLiteral("K"));
        EXPECT_EQ(row.value(6).toString(), QStringLiteral("RECEIVED"));
        EXPECT_EQ(row.value(7).toString(), QStringLiteral("1042"));
        EXPECT_EQ(row.value(8).toString(), QStringLiteral("HARLOW"));
        // Columns 9 to 12 are exclusive, fireuse, firesurr and custody, all cleared. printcomments
        // is set, serveby and refunddate stay null, and the new unique key is 22 characters long.
        for (int flag = 9; flag <= 12; ++flag)
            EXPECT_EQ(row.value(flag).toInt(), 0) << flag;
        EXPECT_EQ(row.value(13).toInt(), 1);
        EXPECT_TRUE(row.value(14).isNull());
        EXPECT_TRUE(row.value(15).isNull());
        EXPECT_EQ(row.value(16).toString().size(), 22);

        // The document datasets are open on the new paper, the status list as it was.
        EXPECT_EQ(module->tblDocView->recordCount(), 1);
        // ReceiveDate and StatusDate hold the creation day at midnight, while ReceiveTime carries
        // its time of day.
        EXPECT_EQ(module->tblDocView->fieldByName(QStringLiteral("ReceiptNo")).asString(), receiptNo);
        EXPECT_EQ(module->tblDocView->fieldByName(QStringLiteral("ReceiveDate")).asDateTime(),
                  QDateTime(created.date(), QTime(0, 0)));
        EXPECT_EQ(module->tblDocView->fieldByName(QStringLiteral("ReceiveTime")).asDateTime().time(), created.time());
        EXPECT_EQ(module->tblDocView->fieldByName(QStringLiteral("StatusDate")).asDateTime(),
                  QDateTime(created.date(), QTime(0, 0)));
        // The description is looked up from the process type key, not passed in.
        EXPECT_EQ(module->tblDocView->fieldByName(QStringLiteral("ProcessDescription")).asString(),
                  QStringLiteral("SUBPOENA FOR TRIAL"));
        // Both detail datasets are open, with their RECEIPTNO parameter set to the new paper.
        for (TKvMSQuery *record : {module->tblSTS, module->tblSubjects}) {
            EXPECT_TRUE(record->isActive());
            EXPECT_EQ(record->parameter(QStringLiteral("RECEIPTNO")).asString(), receiptNo);
        }
        EXPECT_EQ(module->tblRecStatus->filter(), QStringLiteral("Code = 'R'"));
        EXPECT_TRUE(module->tblRecStatus->filtered());
        EXPECT_EQ(module->tblRecStatus->recordCount(), 5);
    }

    // No default status at all: NOT SERVED.
    run(*tamor, QStringLiteral("UPDATE statustypes SET defaultstatus = 0 WHERE code = 'R'"));
    // The status list is refreshed so the module sees that R is no longer the default before it
    // asks again.
    module->tblRecStatus->refresh();
    EXPECT_EQ(module->DefaultDocumentStatus(), QString());
    module->AppendNewDocument({OtherPaper, QStringLiteral("NON"), QStringLiteral("SEEDPROCTYPE0000000017"),
                               QStringLiteral("1042"), QStringLiteral("HARLOW"), QStringLiteral("FL"), created});
    EXPECT_EQ(
        scalar(*tamor, QStringLiteral("SELECT status FROM receipts WHERE receiptno = ?"), {OtherPaper}).toString(),
        QStringLiteral("NOT SERVED"));
}

// Two papers are seeded so the test can show that the delete stays within the current paper.
TEST_P(DocumentsAddAndDelete, DeletingAPaperLeavesNothingOfItBehind)
{
    addPaper(Paper);
    addPaper(OtherPaper);
    auto module = createModule();
    showInGrid(*module->tblDocMain, Paper, QStringLiteral("R"));
    ASSERT_EQ(module->tblDocMain->recordCount(), 2); // a grid row per subject

    // The delete removes the paper under the grid's cursor, which showInGrid put on Paper.
    module->DeleteCurrentDocument();
    EXPECT_EQ(paperRows(Paper), 0);
    EXPECT_EQ(paperRows(OtherPaper), 7);
    EXPECT_EQ(module->tblDocMain->state(), Dataset::State::Browse);
    // The delete releases every record lock it took.
    EXPECT_EQ(RecordLocks::of(*module->tblDocMain->connection())->count(), 0);
}

TEST_P(DocumentsAddAndDelete, DeletingAWritTakesItsLeviesAndTheirRowsAndNoOtherWrit)
{
    addWrit(Writ, QStringLiteral("15-000003-"));
    addWrit(OtherWrit, QStringLiteral("15-000004-"));
    // Counted before the module exists, so any change the delete makes to the other writ shows as
    // a difference.
    const int otherRows = writRows(OtherWrit);
    auto module = createModule();
    showInGrid(*module->tblExecMain, Writ, QStringLiteral("D"));
    ASSERT_FALSE(module->tblExecMain->isEmpty());

    module->DeleteCurrentExecution();
    EXPECT_EQ(writRows(Writ), 0);
    // These counts find levy rows by number prefix, so they catch rows left behind that writRows
    // can no longer reach.
    EXPECT_EQ(count(QStringLiteral("levy"), QStringLiteral("levyno LIKE '15-000003-%'")), 0);
    EXPECT_EQ(count(QStringLiteral("levypay"), QStringLiteral("levyno LIKE '15-000003-%'")), 0);
    EXPECT_EQ(writRows(OtherWrit), otherRows);
    EXPECT_EQ(RecordLocks::of(*module->tblExecMain->connection())->count(), 0);
}

// Another user editing any row of the writ stops the whole delete, however far it got.
TEST_P(DocumentsAddAndDelete, ALockHeldElsewhereRollsTheWholeDeleteBack)
{
    addWrit(Writ, QStringLiteral("15-000003-"));
    const int rows = writRows(Writ);
    auto module = createModule();
    // A second module stands in for the other user, with its own datasets.
    auto other = createModule();
    other->OpenLevyTables();
    // The edit is placed on the second levy, so the delete has already handled earlier rows when
    // it reaches the locked one.
    ASSERT_TRUE(other->tblLevy->locate(QStringLiteral("LevyNo"), QStringLiteral("15-000003-2")));
    // The payment dataset follows the located levy and shows that levy's one payment.
    ASSERT_EQ(other->tblLevyPay->recordCount(), 1);
    other->tblLevyPay->edit();

    showInGrid(*module->tblExecMain, Writ, QStringLiteral("D"));
    try {
        module->DeleteCurrentExecution();
        ADD_FAILURE() << "the delete went through";
    } catch (const EKvDBLockError &error) {
        // The lock error names the table it hit, here the payments table.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The requested lock could not be granted.")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("Table Name: ")));
        EXPECT_EQ(error.TableName().toUpper(), QStringLiteral("LEVYPAY"));
    }
    // The costs and deposits of both levies went before the payments: all are back.
    EXPECT_EQ(writRows(Writ), rows);
    // The failed delete leaves the grid out of edit and leaves none of its locks behind.
    EXPECT_FALSE(module->tblExecMain->isEditing());
    EXPECT_EQ(RecordLocks::of(*module->tblExecMain->connection())->count(), 0);

    // The head row edited elsewhere: refused before anything is touched.
    other->tblLevyPay->cancel();
    // The other module reopens its writ view on the same writ and edits the head row this time.
    other->tblExecView->close();
    other->tblExecView->parameter(QStringLiteral("RECEIPTNO")).setValue(Writ);
    other->tblExecView->open();
    other->tblExecView->edit();
    EXPECT_THROW(module->DeleteCurrentExecution(), EKvDBLockError);
    EXPECT_EQ(writRows(Writ), rows);

    // Released, the same delete goes through.
    other->tblExecView->cancel();
    // The grid is refreshed before the retry, after the failed attempts.
    module->tblExecMain->refresh();
    module->DeleteCurrentExecution();
    EXPECT_EQ(writRows(Writ), 0);
}

TAMORIX_BOTH_ENGINES(DocumentsAddAndDelete);
