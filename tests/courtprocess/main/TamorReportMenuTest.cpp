/*
 * Checks the report menu: each entry asks the option dialog or not, opens its scratch queries,
 * writes captions and prints one report to the screen, on both database engines. The fixture
 * builds the data module and the reports form, and hands the menu a dialog that records each mode
 * it is asked for and answers with the fixture's dates and list rows. Today is pinned so
 * date-relative lists are fixed. Each test seeds rows with SQL, runs one entry, then reads the
 * recorded prints and their rendered pages.
 */
#include "courtprocess/data/TamorMainRights.h"
#include "courtprocess/main/TamorReportMenu.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/RecordingOutput.h"
#include "platform/sql/SqlDialect.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReportPages.h"
#include "tests/support/ReportsFormFakes.h"

using Entry = TamorReportMenu::Entry;

// The menu over the module's data module and the reports form of a suite with the demo agency,
// its employees and users, on both engines; the option dialog answers as the test says.
class TamorReportMenuTest : public ReportsFormTest
{
protected:
    // The menu was built over references to the module and the reports form, so it is destroyed
    // before the base fixture's teardown runs.
    void TearDown() override
    {
        menu.reset();
        ReportsFormTest::TearDown();
    }

    // The dialog callback forwards to answer(), so each test steers the menu through the fields
    // below rather than through a real dialog.
    void createMenu()
    {
        module = createModule();
        // The officer lookup is opened here because answer() locates the chosen officer in it by
        // PerNo.
        module->qryEmpMastLookup->setSql(OfficerListQuery::build(true, {}).sql);
        module->qryEmpMastLookup->open();
        createForm();
        menu = std::make_unique<TamorReportMenu>(*module, *reports,
                                                 [this](const QString &mode, QString &from, QString &to,
                                                        QString &option) { return answer(mode, from, to, option); });
        // Pinned to the default "to" date, so past-due ages are fixed: a judgement on 2015-02-03
        // is 30 days old.
        menu->Today = [] { return QDate(2015, 3, 5); };
        // These captions feed the geography title, which comes out as "BY ZONE, DIST" (see
        // TheGeographyTitle).
        menu->geoAreaCaption = QStringLiteral("Zone ");
        menu->geoSub1Caption = QStringLiteral("dist");
    }

    // The dialog: the dates and, by mode, the chosen row of its list.
    bool answer(const QString &mode, QString &from, QString &to, QString &option)
    {
        // The mode is recorded before the cancel check, so a cancelled run still shows which
        // dialog it asked for.
        asked << mode;
        if (cancel)
            return false;
        from = dateFrom;
        to = dateTo;
        // Locating the row moves the list to it, as a user's choice would. The option is the row's
        // display value; for an officer that is the name, not the PerNo.
        if (mode == QLatin1String("Officer")) {
            EXPECT_TRUE(module->qryEmpMastLookup->locate(QStringLiteral("PerNo"), officer));
            option = module->qryEmpMastLookup->fieldByName(QStringLiteral("Name")).asString();
        } else if (mode == QLatin1String("Clerk")) {
            EXPECT_TRUE(module->qryUsers->locate(QStringLiteral("USERNAME"), QStringLiteral("CLERK")));
            option = module->qryUsers->fieldByName(QStringLiteral("USERNAME")).asString();
        } else if (mode == QLatin1String("RecStatus")) {
            EXPECT_TRUE(module->tblRecStatus->locate(QStringLiteral("Name"), status));
            option = status;
        } else if (mode == QLatin1String("ExecStatus")) {
            EXPECT_TRUE(module->tblExecStatus->locate(QStringLiteral("Name"), QStringLiteral("NOT SATISFIED")));
            option = QStringLiteral("NOT SATISFIED");
        }
        return true;
    }

    // Binds through the engine's dialect so one timestamp works on both engines; at(2015, 3, 1) is
    // midnight at the start of that day.
    QVariant at(int year, int month, int day, int hour = 0, int minute = 0) const
    {
        return dialect().dateTimeParameter(QDateTime(QDate(year, month, day), QTime(hour, minute)));
    }

    // The category is the number's last three characters ("000001CRI" gives "CRI"), and each paper
    // gets one subject, "DOE, JOHN".
    void addDocument(const QString &number, const QVariant &received,
                     const QString &status = QStringLiteral("NOT SERVED"))
    {
        run(*tamor,
            QStringLiteral(
                "INSERT INTO receipts (uniquekey, receiptno, category, status, receivedate) VALUES (?, ?, ?, ?, ?)"),
            {NewUniqueKey(), number, number.right(3), status, received});
        run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, role, name) VALUES (?, ?, 'R', ?)"),
            {NewUniqueKey(), number, QStringLiteral("DOE, JOHN")});
    }

    // Names come back in the fixed order qryTamor to qryTamor6, the order EntryCase::opened lists
    // them in.
    QStringList openScratchQueries() const
    {
        QStringList open;
        for (TKvMSQuery *query : {module->qryTamor, module->qryTamor2, module->qryTamor3, module->qryTamor4,
                                  module->qryTamor5, module->qryTamor6}) {
            if (query->isActive())
                open << query->objectName();
        }
        return open;
    }
    // Run before each entry so a query left open by an earlier entry is not credited to the next.
    void closeScratchQueries()
    {
        for (TKvMSQuery *query : {module->qryTamor, module->qryTamor2, module->qryTamor3, module->qryTamor4,
                                  module->qryTamor5, module->qryTamor6})
            query->close();
    }

    std::unique_ptr<TamorReportMenu> menu;
    QStringList asked;
    bool cancel = false;
    // The default range prints as "Date Range: 03/01/2015 - 03/05/2015".
    QString dateFrom = QStringLiteral("03/01/2015");
    QString dateTo = QStringLiteral("03/05/2015");
    QString officer = QStringLiteral("1002");
    // Matches the status that addDocument gives by default.
    QString status = QStringLiteral("NOT SERVED");
};

// What one menu entry must produce. An empty label name skips that check; documentRange marks the
// entries that copy the dialog's dates into the reports form.
struct EntryCase
{
    Entry entry;
    QString report;
    QString titleLabel;
    QString title;
    QString rangeLabel;
    QStringList opened;
    bool documentRange = false;
};

TEST_P(TamorReportMenuTest, EveryEntryAsksWritesCaptionsAndPrintsToTheScreen)
{
    createMenu();
    const QString officerName =
        scalar(*empmast, QStringLiteral("SELECT name FROM empmast WHERE perno = ?"), {officer}).toString();
    // Clerk titles expect employee 1001's name, not the user name "CLERK" that the dialog answers
    // with.
    const QString clerkName =
        scalar(*empmast, QStringLiteral("SELECT name FROM empmast WHERE perno = ?"), {QStringLiteral("1001")})
            .toString();
    // Guards the fixture: with an empty name, the officer titles would check only their prefix.
    ASSERT_FALSE(officerName.isEmpty());
    const QString range = QStringLiteral("Date Range: 03/01/2015 - 03/05/2015");
    const QStringList one{"qryTamor"};
    const QStringList two{"qryTamor", "qryTamor2"};
    const QString recTitle = QStringLiteral("pplblRecDescTitle");
    const QString recRange = QStringLiteral("pplblRecDescDateRange");
    const QString execTitle = QStringLiteral("pplblExecDescTitle");
    const QString execRange = QStringLiteral("pplblExecDescDateRange");
    const QString levyTitle = QStringLiteral("pplblLevyDescTitle");
    const QString levyRange = QStringLiteral("pplblLevyDescDateRange");
    // The financial history opens no scratch query and has no title label; the activity report
    // opens all six queries.
    const QList<EntryCase> cases{
        {Entry::ActivityReport,
         "rptLedger",
         "pplblDailyTitle",
         "ACTIVITY REPORT",
         "pplblDailyDate",
         {"qryTamor", "qryTamor2", "qryTamor3", "qryTamor4", "qryTamor5", "qryTamor6"}},
        {Entry::Agents, "rptAgents", "lblAgentsTitle", "AGENTS", "", one},
        {Entry::AssignedTo, "rptDocumentDesc", recTitle, "PAPERS ASSIGNED TO: " + officerName, recRange, two, true},
        {Entry::DocumentsByCategory, "rptDocumentDesc", recTitle, "DOCUMENTS BY CATEGORY", recRange, two, true},
        {Entry::DocumentsByClerk, "rptDocumentDesc", recTitle, "DOCUMENTS BY CLERK: " + clerkName, recRange, two, true},
        {Entry::DocumentsByDateReceived, "rptDocumentDesc", recTitle, "DOCUMENTS BY DATE RECEIVED", recRange, two,
         true},
        {Entry::DocumentsByStatus, "rptDocumentDesc", recTitle, "DOCUMENTS BY STATUS: NOT SERVED", recRange, two, true},
        {Entry::DorBilling, "rptDOR", "mmoDorTitle",
         "DOR BILLING FOR SERVICE OF PROCESS OF THE CHILD SUPPORT ENFORCEMENT", "pplblDorDateRange", one},
        {Entry::ExecutionsByClerk, "rptExecutionDesc", execTitle, "EXECUTIONS BY CLERK: " + clerkName, execRange, one},
        {Entry::ExecutionsByDateReceived, "rptExecutionDesc", execTitle, "EXECUTIONS BY DATE RECEIVED", execRange, one},
        {Entry::ExecutionsByServiceDate, "rptExecutionDesc", execTitle, "EXECUTIONS BY SERVICE DATE", execRange, one},
        {Entry::ExecutionsByStatus, "rptExecutionDesc", execTitle, "EXECUTIONS BY STATUS: NOT SATISFIED", execRange,
         one},
        {Entry::ExecutionFinancial, "rptExecutionFinancialHistory", "", "", "lblExecutionDateRange", {}},
        {Entry::ExecutionsPastDue, "rptExecutionDesc", execTitle, "EXECUTIONS PAST DUE", "", one},
        {Entry::FreebieDocuments, "rptDocumentDesc", recTitle, "FREEBIE DOCUMENTS", recRange, two, true},
        {Entry::IndigentFeeStatus, "rptDocumentDesc", recTitle, "INDIGENT FEE STATUS", recRange, two, true},
        {Entry::LeviesByClerk, "rptLevyDesc", levyTitle, "LEVIES BY CLERK: " + clerkName, levyRange, one},
        {Entry::LeviesByDateReceived, "rptLevyDesc", levyTitle, "LEVIES BY DATE RECEIVED", levyRange, one},
        {Entry::LeviesByStatus, "rptLevyDesc", levyTitle, "LEVIES BY STATUS: NOT SATISFIED", levyRange, one},
        {Entry::ProcessTypeCounts,
         "rptProcessCounts",
         "pplblCountsTitle",
         "PROCESS TYPE COUNTS",
         "",
         {"qryTamor", "qryTamor2", "qryTamor3", "qryTamor4"}},
        {Entry::ServedBy, "rptDocumentDesc", recTitle, "PAPERS SERVED BY: " + officerName, recRange, two, true},
        {Entry::UnservedPapers, "rptUnserved", "pplblUnservedTitle", "UNSERVED PAPERS", "pplblUnservedDateRange", one},
        {Entry::GeoArea, "rptGeoArea", "pplblGeoTitle", "BY ZONE, DIST", "", one},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(TamorReportMenu::caption(c.entry).toStdString());
        closeScratchQueries();
        prints.clear();
        asked.clear();
        // "unset" is a sentinel: it stays only if the entry does not write the dates.
        reports->StartDate = QStringLiteral("unset");
        reports->EndDate = QStringLiteral("unset");
        // The past-due list has no range: an earlier list's caption must not show.
        reports->SetCaption(execRange, QStringLiteral("stale"));
        menu->Run(c.entry);

        // An entry with an empty mode must not ask; any other entry asks exactly once, in its own
        // mode.
        const QString mode = TamorReportMenu::dialogMode(c.entry);
        EXPECT_EQ(asked, mode.isEmpty() ? QStringList() : QStringList{mode});
        EXPECT_EQ(openScratchQueries(), c.opened);
        ASSERT_EQ(prints.size(), 1);
        EXPECT_EQ(prints.first().report.name, c.report);
        // The preview's title and the print job's name: the printed title, else a plain name.
        const QString documentName = c.entry == Entry::ActivityReport ? QStringLiteral("Activity Report")
                                     : c.entry == Entry::ExecutionFinancial
                                         ? QStringLiteral("Execution Financial History")
                                         : c.title;
        EXPECT_EQ(prints.first().report.documentName, documentName);
        const Page &page = prints.first().report.pages.first();
        // Entries without a title label, such as the financial history, are checked only by
        // document name.
        if (!c.titleLabel.isEmpty()) {
            EXPECT_EQ(textOf(page, c.titleLabel), c.title) << dump(page).toStdString();
        }
        if (!c.rangeLabel.isEmpty()) {
            EXPECT_EQ(textOf(page, c.rangeLabel), range);
        }
        // The stale caption set above must be cleared, not left over from the previous list.
        if (c.entry == Entry::ExecutionsPastDue) {
            EXPECT_TRUE(textOf(page, execRange).isEmpty());
        }
        // Only the document lists hand the dialog's dates to the reports form; every other entry
        // leaves the sentinel.
        EXPECT_EQ(reports->StartDate, c.documentRange ? dateFrom : QStringLiteral("unset"));
        EXPECT_EQ(reports->EndDate, c.documentRange ? dateTo : QStringLiteral("unset"));
        // Only the freebie list shows the freebie summary.
        EXPECT_EQ(findItem(page, QStringLiteral("lblFreebieTotalCaption")) != nullptr,
                  c.entry == Entry::FreebieDocuments);
    }

    // Guards against an entry being dropped from the table, which would silently skip its checks.
    EXPECT_EQ(cases.size(), 23);
    // The financial history's procedure stays open for its report.
    EXPECT_TRUE(module->spGetExecutionFinancialHistory->isActive());
    // One day: the activity report says "Date:".
    dateTo = dateFrom;
    prints.clear();
    menu->Run(Entry::ActivityReport);
    ASSERT_EQ(prints.size(), 1);
    // With from equal to to, the range label prints a single date instead of "Date Range: a - b".
    EXPECT_EQ(textOf(prints.first().report.pages.first(), QStringLiteral("pplblDailyDate")), "Date: 03/01/2015");

    // Cancel in the dialog prints and opens nothing.
    module->spGetExecutionFinancialHistory->close();
    cancel = true;
    for (const EntryCase &c : cases) {
        // Entries without a dialog cannot be cancelled, so they are skipped.
        if (TamorReportMenu::dialogMode(c.entry).isEmpty())
            continue;
        SCOPED_TRACE(TamorReportMenu::caption(c.entry).toStdString());
        closeScratchQueries();
        prints.clear();
        menu->Run(c.entry);
        EXPECT_TRUE(prints.isEmpty());
        EXPECT_TRUE(openScratchQueries().isEmpty());
        EXPECT_FALSE(module->spGetExecutionFinancialHistory->isActive());
    }
}

// The range includes its first midnight and the whole of its last day. The 02-28 23:59 and 03-06
// 00:00 papers fall outside; 03-01 00:00 and 03-05 10:30 fall inside, for a count of 2.
TEST_P(TamorReportMenuTest, ARangeHoldsItsLastDayWhole)
{
    addDocument(QStringLiteral("000001CRI"), at(2015, 2, 28, 23, 59));
    addDocument(QStringLiteral("000002CRI"), at(2015, 3, 1));
    addDocument(QStringLiteral("000003CRI"), at(2015, 3, 5, 10, 30));
    addDocument(QStringLiteral("000004CRI"), at(2015, 3, 6));
    createMenu();
    menu->Run(Entry::DocumentsByDateReceived);
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(allTexts(prints.first().report, QStringLiteral("dbtReceiptNo")), (QStringList{"000002CRI", "000003CRI"}));
    EXPECT_EQ(allTexts(prints.first().report, QStringLiteral("pplblRecDescNumber")),
              QStringList{"Number of Papers: 2"});

    // A "from" after "to" selects nothing.
    dateFrom = QStringLiteral("03/06/2015");
    prints.clear();
    menu->Run(Entry::DocumentsByDateReceived);
    // The report still prints, just with no receipt rows.
    EXPECT_TRUE(allTexts(prints.first().report, QStringLiteral("dbtReceiptNo")).isEmpty());
}

// A paper without a category and a subject without a name print first on both engines, which
// would otherwise put empty values at opposite ends.
TEST_P(TamorReportMenuTest, EmptyKeysPrintFirstOnEveryEngine)
{
    addDocument(QStringLiteral("000001CRI"), at(2015, 3, 2));
    addDocument(QStringLiteral("000002CRI"), at(2015, 3, 2));
    // The second paper loses its category, so it must print first even though it was added after
    // the CRI paper.
    run(*tamor, QStringLiteral("UPDATE receipts SET category = NULL WHERE receiptno = '000002CRI'"));
    // The first paper gains a second subject with no name, which must sort before "DOE, JOHN".
    run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, role, name) VALUES (?, ?, 'R', NULL)"),
        {NewUniqueKey(), QStringLiteral("000001CRI")});
    createMenu();
    menu->Run(Entry::DocumentsByDateReceived);
    ASSERT_EQ(prints.size(), 1);
    const RenderedReport &report = prints.first().report;
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtReceiptNo")), (QStringList{"000002CRI", "000001CRI"}));
    // mid(1) drops the second paper's subject, which prints first; the first paper's null-name
    // subject then precedes its named one.
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtName")).mid(1), (QStringList{QString(), "DOE, JOHN"}));
}

TEST_P(TamorReportMenuTest, ExecutionsPastDueFromTheConfiguredDays)
{
    // Past due means at least 30 days since judgement, counted back from the pinned 2015-03-05.
    run(*tamor, QStringLiteral("UPDATE templates SET judgedatenumdays = 30"));
    const auto addWrit = [&](const QString &number, const QString &writStatus, const QVariant &judgement) {
        run(*tamor,
            QStringLiteral("INSERT INTO dockets (uniquekey, receiptno, status, judgementdate) VALUES (?, ?, ?, ?)"),
            {NewUniqueKey(), number, writStatus, judgement});
    };
    // Exactly 30 days old, so listed even with an afternoon time.
    addWrit(QStringLiteral("000001EXEC"), QStringLiteral("NOT SATISFIED"), at(2015, 2, 3, 15, 0)); // 30 days
    addWrit(QStringLiteral("000002EXEC"), QStringLiteral("NOT SATISFIED"), at(2015, 2, 4)); // 29 days
    // Satisfied writs and writs with no judgement date are never listed.
    addWrit(QStringLiteral("000003EXEC"), QStringLiteral("SATISFIED"), at(2015, 1, 1));
    addWrit(QStringLiteral("000004EXEC"), QStringLiteral("NOT SATISFIED"), QVariant());
    // A lower-case status is still listed, so the status match ignores case.
    addWrit(QStringLiteral("000005EXEC"), QStringLiteral("not satisfied"), at(2014, 12, 1));
    createMenu();
    menu->Run(Entry::ExecutionsPastDue);
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(allTexts(prints.first().report, QStringLiteral("dbtReceiptNo")),
              (QStringList{"000001EXEC", "000005EXEC"}));
    // The past-due list asks no dialog.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_P(TamorReportMenuTest, DocumentsByAStatusWithAQuote)
{
    // A status type row is added so that answer() can locate the quoted name in tblRecStatus.
    run(*tamor, QStringLiteral("INSERT INTO statustypes (uniquekey, code, name, active) VALUES (?, 'R', ?, 1)"),
        {NewUniqueKey(), QStringLiteral("OWNER'S COPY")});
    addDocument(QStringLiteral("000001CRI"), at(2015, 3, 2), QStringLiteral("OWNER'S COPY"));
    addDocument(QStringLiteral("000002CRI"), at(2015, 3, 2));
    createMenu();
    status = QStringLiteral("OWNER'S COPY");
    menu->Run(Entry::DocumentsByStatus);
    ASSERT_EQ(prints.size(), 1);
    const RenderedReport &report = prints.first().report;
    // The apostrophe survives into both the title and the filter, and only the matching paper is
    // listed.
    EXPECT_EQ(allTexts(report, QStringLiteral("pplblRecDescTitle")), QStringList{"DOCUMENTS BY STATUS: OWNER'S COPY"});
    EXPECT_EQ(allTexts(report, QStringLiteral("dbtReceiptNo")), QStringList{"000001CRI"});
    EXPECT_EQ(allTexts(report, QStringLiteral("pplblRecDescNumber")), QStringList{"Number of Papers: 1"});
}

// The freebie counts: each paper once, the same bounds as the list.
TEST_P(TamorReportMenuTest, FreebieCountsAgreeWithTheList)
{
    // This served paper gets a second subject below; it must still count once as served.
    addDocument(QStringLiteral("000001CRI"), at(2015, 3, 5, 10, 30), QStringLiteral("SERVED"));
    run(*tamor, QStringLiteral("INSERT INTO subjects (uniquekey, receiptno, role, name) VALUES (?, ?, 'R', ?)"),
        {NewUniqueKey(), QStringLiteral("000001CRI"), QStringLiteral("ROE, JANE")});
    addDocument(QStringLiteral("000002CRI"), at(2015, 3, 2));
    addDocument(QStringLiteral("000003CRI"), at(2015, 3, 3));
    // A deposit takes this paper out of the freebie counts, leaving total 2 = 1 served + 1
    // unserved.
    run(*tamor, QStringLiteral("UPDATE receipts SET depositamount = 40 WHERE receiptno = '000003CRI'"));
    createMenu();
    menu->Run(Entry::FreebieDocuments);
    ASSERT_EQ(prints.size(), 1);
    const RenderedReport &report = prints.first().report;
    EXPECT_EQ(allTexts(report, QStringLiteral("lblFreebieServed")), QStringList{"1"});
    EXPECT_EQ(allTexts(report, QStringLiteral("lblFreebieUnserved")), QStringList{"1"});
    EXPECT_EQ(allTexts(report, QStringLiteral("lblFreebieTotal")), QStringList{"2"});
    // The freebie summary replaces the number-of-papers line.
    EXPECT_TRUE(allTexts(report, QStringLiteral("pplblRecDescNumber")).isEmpty());
}

TEST_P(TamorReportMenuTest, AFailingFinancialHistoryNamesTheProcedureAndClosesIt)
{
    createMenu();
    // Every failure must end with this suffix, and must start with the original cause.
    const QString suffix = QStringLiteral(" / procedure: TfrmTamorMain.ExecutionFinancial1Click");
    // An open that fails, then a date that is none.
    module->spGetExecutionFinancialHistory->setProcedureName(QStringLiteral("spkv_NoSuchHistory"));
    // Each failing run must throw, leave the procedure closed and print nothing.
    for (const QString &from : {QStringLiteral("03/01/2015"), QStringLiteral("13/45/2015")}) {
        dateFrom = from;
        try {
            menu->Run(Entry::ExecutionFinancial);
            ADD_FAILURE() << "no error for " << from.toStdString();
        } catch (const Exception &error) {
            EXPECT_TRUE(error.message().endsWith(suffix)) << error.message().toStdString();
            EXPECT_FALSE(error.message().startsWith(suffix)) << "the cause is kept";
        }
        EXPECT_FALSE(module->spGetExecutionFinancialHistory->isActive());
        EXPECT_TRUE(prints.isEmpty());
    }
    // A cancelled financial run opens nothing and prints nothing.
    cancel = true;
    menu->Run(Entry::ExecutionFinancial);
    EXPECT_FALSE(module->spGetExecutionFinancialHistory->isActive());
    EXPECT_TRUE(prints.isEmpty());
}

TEST(TamorReportMenu, TheGeographyTitle)
{
    // The trailing space is dropped and both parts are upper-cased: "Zone " and "dist" give "BY
    // ZONE, DIST".
    EXPECT_EQ(TamorReportMenu::GeoAreaTitle(QStringLiteral("Zone "), QStringLiteral("dist")), "BY ZONE, DIST");
}

// Runs every TamorReportMenuTest case once per database engine.
TAMORIX_BOTH_ENGINES(TamorReportMenuTest);
