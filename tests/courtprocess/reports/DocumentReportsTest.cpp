/*
 * Checks the document form's print statements and its four layouts (worksheet, receipt, return of
 * service and the combined sheet) against the suite's schema, with every test run once per engine.
 * Each test seeds a paper with addDocument and addSubject, then calls createForm, then changes
 * template options or context fields, then opens a DocumentPrintQueries statement into the
 * module's query. The print helper then reopens the document on the module and renders the named
 * layout, returning the last captured print. SetUp adds one employee and two name-index rows that
 * the subjects can match by number.
 */
#include "courtprocess/data/DocumentPrintQueries.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "suite/DemoTemplateWording.h"
#include "support/ReportPages.h"
#include "support/ReportsFormFakes.h"

namespace {

// Receipt number of the paper that most tests seed and print.
const QString Paper = QStringLiteral("15-000001CLD");

// The subject names of the rows qryTamor holds, in order.
QStringList names(Dataset &rows)
{
    // Collects the Name column in dataset order, starting from the first row, and leaves the
    // cursor at the end. An empty dataset gives an empty list.
    QStringList result;
    for (rows.first(); !rows.eof(); rows.next())
        result << rows.fieldByName(QStringLiteral("Name")).asString();
    return result;
}

} // namespace

// The document's papers over the suite's real schema, on both engines: the statements the
// document form opens, and the pages of the four layouts generated from them.
class DocumentReportsTest : public ReportsFormTest
{
protected:
    void SetUp() override
    {
        ReportsFormTest::SetUp();
        // Returns early when the base setup skipped the test or failed fatally, so seeding runs
        // only on a fixture that set up fully.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Held in a member so TearDown can release it before the base fixture tears down.
        mni = suite->open(QStringLiteral("MNI"));
        // Employee 2001 is the clerk, server and assignee the tests name: the receipt expects
        // "DOE, JOHN", and the worksheet and return expect "J. DOE".
        insert(*empmast, "empmast",
               {{"uniquekey", "EMP-2001"},
                {"perno", "2001"},
                {"name", "DOE, JOHN"},
                {"lname", "DOE"},
                {"fname", "JOHN"},
                {"title", "DEP"}});
        // A person of the name index with officer-safety flags, and an entry without a number,
        // which no subject may match.
        insert(*mni, "mni",
               {{"uniquekey", "MNI-T1"},
                {"mnino", "T000001"},
                {"lname", "ZED"},
                {"fname", "CARL"},
                {"jailbook", 1},
                {"waract", 1},
                {"dob", "1970-01-01 00:00:00"}});
        // Its empty mnino must not count as a match: the subject added with an empty number
        // expects a null Jailbook, not this row's flags.
        insert(*mni, "mni", {{"uniquekey", "MNI-T2"}, {"mnino", ""}, {"lname", "NOBODY"}, {"i_violent", 1}});
    }

    void TearDown() override
    {
        // Released before the base teardown runs, the reverse of the order SetUp used.
        mni.reset();
        ReportsFormTest::TearDown();
    }

    void addDocument(const QString &receiptNo, const QString &category, QVariantMap values = {})
    {
        // Written after the caller's values, so these three keys always win over anything the
        // caller passed. The row key is "R-" followed by the receipt number.
        values.insert(QStringLiteral("uniquekey"), QStringLiteral("R-") + receiptNo);
        values.insert(QStringLiteral("receiptno"), receiptNo);
        values.insert(QStringLiteral("category"), category);
        insert(*tamor, "receipts", values);
    }
    // A subject to serve, entered minute minutes after ten.
    QString addSubject(const QString &receiptNo, const QString &name, int minute, QVariantMap values = {})
    {
        // Keys run SUBJECT1, SUBJECT2 and so on for each test. The key is returned so a test can
        // ask for one subject's return.
        const QString key = QStringLiteral("SUBJECT%1").arg(++subjects);
        values.insert(QStringLiteral("uniquekey"), key);
        values.insert(QStringLiteral("receiptno"), receiptNo);
        values.insert(QStringLiteral("name"), name);
        // The minute is zero-padded to two digits: minute 5 gives "10:05:00". This keeps entry
        // order equal to the order of the calls.
        values.insert(QStringLiteral("entered"),
                      QStringLiteral("2015-03-05 10:%1:00").arg(minute, 2, 10, QLatin1Char('0')));
        // Defaults the role to "R" unless the caller set one. Test one adds a subject with role
        // "P" and expects no statement to list it.
        if (!values.contains(QStringLiteral("role")))
            values.insert(QStringLiteral("role"), QStringLiteral("R"));
        insert(*tamor, "subjects", values);
        return key;
    }

    // The reports form, printing into prints, with the document form's process type.
    void createForm()
    {
        ReportsFormTest::createForm();
        // Every expected title in these tests carries this process type, unless a test overwrites
        // it after createForm.
        context->processType = QStringLiteral("WRIT OF BODILY ATTACHMENT");
    }
    // A column of the TEMPLATES row, changed as the configuration form changes it.
    void setTemplate(const char *column, const QVariant &value)
    {
        // Changes the first TEMPLATES row in place: opens the table if needed, then edit, set and
        // post. The statements opened afterwards read the new option.
        TKvMSTable &templates = *module->tblTemplates;
        if (!templates.isActive())
            templates.open();
        templates.first();
        templates.edit();
        templates.fieldByName(QLatin1String(column)).setValue(value);
        templates.post();
    }
    // Prints the report of the document the form would show and returns its pages.
    const RenderedReport &print(const QString &report, const QString &receiptNo)
    {
        // Opens the document on the module before printing, so the form and the statement opened
        // beforehand refer to the same paper.
        module->OpenDocument(receiptNo);
        reports->Print(report, QStringLiteral("Screen"));
        // Returns a reference into the list of captured prints rather than a copy.
        return prints.last().report;
    }

    // The name-index connection, opened in SetUp and released in TearDown.
    std::unique_ptr<SqlConnection> mni;
    // Counter behind the SUBJECTn keys.
    int subjects = 0;
};

TEST_P(DocumentReportsTest, TheStatementsSelectTheDocumentsRows)
{
    // The clerk and the process-type key feed the receipt's ClerkName and ProcessDescription,
    // which are checked near the end of this test.
    addDocument(Paper, QStringLiteral("CLD"), {{"clerk", "2001"}, {"processtypefkey", "SEEDPROCTYPE0000000004"}});
    // Its number matches MNI-T1, so the worksheet row carries that person's Jailbook flag of 1.
    addSubject(Paper, QStringLiteral("CARL ZED"), 1, {{"mnino", "T000001"}, {"subjecttype", "P"}});
    const QString handAdded = addSubject(Paper, QStringLiteral("ANNA BELL"), 2, {{"subjecttype", "P"}});
    // Empty index number, an IN service type and server 2001. The return is expected to show
    // "PERSONALLY SERVED" and the last name DOE for it.
    const QString noNumber =
        addSubject(Paper, QStringLiteral("BOB CRUZ"), 3, {{"mnino", ""}, {"svctype", "IN"}, {"servedby", "2001"}});
    // Role "P" rather than the default "R", so no worksheet row may include it.
    addSubject(Paper, QStringLiteral("AARON PLAINTIFF"), 4, {{"role", "P"}});
    // A receipt number with an embedded quote. Every statement must still select exactly this
    // paper's rows.
    const QString quoted = QStringLiteral("15-0'02NON");
    addDocument(quoted, QStringLiteral("NON"));
    const QString quotedSubject = addSubject(quoted, QStringLiteral("O'HARA"), 5);
    createForm();
    Dataset &rows = *module->qryTamor;

    // Subjects to serve only, in the order entered or by name as the module's option says.
    DocumentPrintQueries::OpenWorksheet(*module, Paper);
    // The default order is by entry time (minutes 1, 2 and 3), and the role-"P" subject is left
    // out.
    EXPECT_EQ(names(rows), (QStringList{"CARL ZED", "ANNA BELL", "BOB CRUZ"}));
    const QList<QVariant> jailbook{rows.rowValue(0, rows.fieldByName(QStringLiteral("Jailbook")).index()),
                                   rows.rowValue(1, rows.fieldByName(QStringLiteral("Jailbook")).index()),
                                   rows.rowValue(2, rows.fieldByName(QStringLiteral("Jailbook")).index())};
    EXPECT_EQ(jailbook.at(0).toInt(), 1);
    EXPECT_TRUE(jailbook.at(1).isNull()) << "hand-added subject";
    EXPECT_TRUE(jailbook.at(2).isNull()) << "subject with an empty index number";
    // With SubjectOrder on, the same statement sorts by name instead.
    setTemplate("SubjectOrder", true);
    DocumentPrintQueries::OpenWorksheet(*module, Paper);
    EXPECT_EQ(names(rows), (QStringList{"ANNA BELL", "BOB CRUZ", "CARL ZED"}));
    // The combined statement follows the same order option.
    DocumentPrintQueries::OpenWorksheetReturn(*module, Paper);
    EXPECT_EQ(names(rows), (QStringList{"ANNA BELL", "BOB CRUZ", "CARL ZED"}));

    // The return: exactly the subject asked for, none for no subject or another paper's.
    const auto returnRows = [&](const QString &receiptNo, const QString &key) {
        DocumentPrintQueries::OpenReturnOfService(*module, receiptNo, key);
        return names(rows);
    };
    // Only the one requested subject comes back, joined to its service type and its server's name.
    EXPECT_EQ(returnRows(Paper, noNumber), QStringList{"BOB CRUZ"});
    EXPECT_EQ(rows.fieldByName(QStringLiteral("SvcType")).asString(), "PERSONALLY SERVED");
    EXPECT_EQ(rows.fieldByName(QStringLiteral("LName")).asString(), "DOE");
    EXPECT_EQ(returnRows(Paper, handAdded), QStringList{"ANNA BELL"});
    // An empty subject key selects no row at all.
    EXPECT_TRUE(returnRows(Paper, QString()).isEmpty());
    // A subject key from another paper selects nothing here, even though that subject exists.
    EXPECT_TRUE(returnRows(Paper, quotedSubject).isEmpty());

    // A number with a quote is a value like any other.
    EXPECT_EQ(returnRows(quoted, quotedSubject), QStringList{"O'HARA"});
    DocumentPrintQueries::OpenWorksheet(*module, quoted);
    EXPECT_EQ(names(rows), QStringList{"O'HARA"});
    // The receipt statement gives one row per paper.
    DocumentPrintQueries::OpenReceipt(*module, quoted);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ReceiptNo")).asString(), quoted);

    DocumentPrintQueries::OpenReceipt(*module, Paper);
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ClerkName")).asString(), "DOE, JOHN");
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ProcessDescription")).asString(), "WRIT OF BODILY ATTACHMENT");

    // The category list goes into the second query, so the first query's rows stay as they were.
    // The expected list is in alphabetical order.
    DocumentPrintQueries::OpenServiceCategories(*module);
    QStringList categories;
    Dataset &list = *module->qryTamor2;
    for (list.first(); !list.eof(); list.next())
        categories << list.fieldByName(QStringLiteral("Category")).asString();
    EXPECT_EQ(categories, (QStringList{"CORPORATE", "INDIVIDUAL", "NON-SERVICE", "POSTED", "SUBSTITUTE"}));
}

TEST_P(DocumentReportsTest, EachSubjectGetsAWorksheetPageWithItsOwnHeadings)
{
    // The fee and the third party show that the worksheet prints "Other:" and the service-fee
    // caption on each page.
    addDocument(Paper, QStringLiteral("CLD"), {{"servicecost", "40.00"}, {"thirdparty", "JANE ROE"}});
    // A person matched to MNI-T1 and assigned to employee 2001. The court time's date part is not
    // printed: the page is expected to show only "9:30 AM".
    addSubject(Paper, QStringLiteral("CARL ZED"), 1,
               {{"subjecttype", "P"},
                {"mnino", "T000001"},
                {"assigntype", "P"},
                {"assignedto", "2001"},
                {"courttime", "1899-12-30 09:30:00"},
                {"profile", "TALL"},
                {"witnessfee", 1}});
    // A business with a midnight court time. The field still prints "12:00 AM", but the CourtTime
    // caption is expected to be absent.
    addSubject(Paper, QStringLiteral("ACME LLC"), 2, {{"subjecttype", "B"}, {"courttime", "1899-12-30 00:00:00"}});
    addSubject(Paper, QStringLiteral("SAM OTHER"), 3,
               {{"subjecttype", "P"}, {"assigntype", "O"}, {"assignedto", "CONSTABLE RAY"}});
    createForm();
    DocumentPrintQueries::OpenWorksheet(*module, Paper);
    const RenderedReport &worksheet = print(QStringLiteral("rptDocWkSht"), Paper);

    // One page per subject, and each page gets its own headings.
    ASSERT_EQ(worksheet.pages.size(), 3) << dump(worksheet).toStdString();
    EXPECT_EQ(worksheet.documentName, "DEPUTY WORKSHEET - WRIT OF BODILY ATTACHMENT");
    EXPECT_EQ(allTexts(worksheet, QStringLiteral("lblTitle")),
              QStringList(3, QStringLiteral("DEPUTY WORKSHEET - WRIT OF BODILY ATTACHMENT")));
    EXPECT_EQ(allTexts(worksheet, QStringLiteral("lblOther")), QStringList(3, QStringLiteral("Other:")));
    const Page &first = worksheet.pages.at(0);
    const Page &second = worksheet.pages.at(1);
    const Page &third = worksheet.pages.at(2);
    EXPECT_TRUE(textOf(first, QStringLiteral("memSubject")).startsWith(QStringLiteral("CARL ZED\n")));
    EXPECT_EQ(textOf(first, QStringLiteral("lblAssignedTo")), "Assigned To:");
    EXPECT_EQ(textOf(first, QStringLiteral("lblAssignee")), "J. DOE");
    EXPECT_EQ(textOf(first, QStringLiteral("lblCourtTime")), "CourtTime:");
    EXPECT_EQ(textOf(first, QStringLiteral("dbtCourtTime")), "9:30 AM");
    // Flags come from the matched MNI-T1 row (jailbook and waract), joined with ", ".
    EXPECT_EQ(textOf(first, QStringLiteral("memSafetyFlags")), "Active Inmate, Active Warrants");
    EXPECT_EQ(textOf(first, QStringLiteral("dbmProfile")), "TALL");
    EXPECT_NE(findItem(first, QStringLiteral("lblWitnessFee")), nullptr);
    EXPECT_EQ(textOf(first, QStringLiteral("lblServiceFee")), "Service Fee:");

    // Nothing of the first subject carries over.
    EXPECT_TRUE(textOf(second, QStringLiteral("memSubject")).startsWith(QStringLiteral("ACME LLC\n")));
    EXPECT_EQ(findItem(second, QStringLiteral("lblAssignedTo")), nullptr) << dump(second).toStdString();
    EXPECT_EQ(textOf(second, QStringLiteral("lblAssignee")), "");
    EXPECT_EQ(findItem(second, QStringLiteral("lblCourtTime")), nullptr); // midnight
    EXPECT_EQ(textOf(second, QStringLiteral("dbtCourtTime")), "12:00 AM");
    // A business subject gets an empty flags field, while a person with no flags gets "none", as
    // the third page shows.
    EXPECT_EQ(textOf(second, QStringLiteral("memSafetyFlags")), ""); // a business
    EXPECT_EQ(findItem(second, QStringLiteral("lblProfile")), nullptr);
    EXPECT_EQ(findItem(second, QStringLiteral("lblWitnessFee")), nullptr);
    EXPECT_EQ(textOf(third, QStringLiteral("lblAssignedTo")), "Assigned To:");
    EXPECT_EQ(textOf(third, QStringLiteral("lblAssignee")), "CONSTABLE RAY");
    EXPECT_EQ(findItem(third, QStringLiteral("lblCourtTime")), nullptr); // none
    EXPECT_EQ(textOf(third, QStringLiteral("memSafetyFlags")), "none");
    // The child-support footer and the printed-by line on every page.
    EXPECT_TRUE(textOf(third, QStringLiteral("memFooter")).contains(QStringLiteral("CHILD SUPPORT FINES:")));
    // The printed-by line is built from the fixture's user and clock, and it repeats on every
    // page.
    EXPECT_EQ(allTexts(worksheet, QStringLiteral("lblPrintedBy")),
              QStringList(3, QStringLiteral("Printed By:  CLERK on 3/5/2015, 9:05 AM")));
}

// One receipt scenario. The first three fields are the receipts columns written before printing,
// and the rest are the texts the page must show.
struct ReceiptCase
{
    const char *otherFees;
    const char *paymentType;
    const char *thirdParty;
    const char *otherCaption; // the other-fees label
    // The expected total is the 40.00 service cost plus otherFees: 40 + 15 = $55.00, and 40 − 5 =
    // $35.00.
    const char *total;
    // Depends on the payment type: K gives "Check No. 1234", C gives "Cash 1234", and O gives the
    // bare check number.
    const char *payment;
};

TEST_P(DocumentReportsTest, TheReceiptsFeesPaymentAndOtherParty)
{
    addDocument(Paper, QStringLiteral("CLD"),
                {{"servicecost", "40.00"}, {"feetype", "MILEAGE"}, {"checkno", "1234"}, {"plaintiff", "STATE"}});
    createForm();
    // In these cases only the positive fee is expected to take the paper's feetype, MILEAGE, as
    // its caption.
    const ReceiptCase cases[] = {
        {"0", "K", "", "Other Fees:", "$40.00", "Check No. 1234"},
        {"15.00", "O", "JANE ROE", "MILEAGE:", "$55.00", "1234"},
        {"-5.00", "C", "", "Other Fees:", "$35.00", "Cash 1234"},
    };
    QList<int> caseNumberTops;
    for (const ReceiptCase &c : cases) {
        // Rewrites the same receipts row before each print, so every case prints the same paper
        // with changed columns.
        run(*tamor,
            QStringLiteral("UPDATE receipts SET otherfees = ?, paymenttype = ?, thirdparty = ? WHERE receiptno = ?"),
            {QLatin1String(c.otherFees), QLatin1String(c.paymentType), QLatin1String(c.thirdParty), Paper});
        DocumentPrintQueries::OpenReceipt(*module, Paper);
        const RenderedReport &receipt = print(QStringLiteral("rptDocReceipt"), Paper);
        ASSERT_EQ(receipt.pages.size(), 1);
        EXPECT_EQ(receipt.documentName, "Receipt");
        const Page &page = receipt.pages.at(0);
        // Failure messages name the case by its otherFees text.
        const std::string name = c.otherFees;
        EXPECT_EQ(textOf(page, QStringLiteral("lblTitle")), "TAMOR RECEIPT - WRIT OF BODILY ATTACHMENT") << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblOtherFees")), QLatin1String(c.otherCaption)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblTotalFeesCaption")), "Total Fees:") << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblTotalFees")), QLatin1String(c.total)) << name;
        EXPECT_EQ(textOf(page, QStringLiteral("lblPaymentType")), QLatin1String(c.payment)) << name;
        // The "Other:" caption appears only when the third party is non-empty.
        EXPECT_EQ(textOf(page, QStringLiteral("lblOther")), *c.thirdParty ? QStringLiteral("Other:") : QString())
            << name;
        const PageItem *caseNumber = findItem(page, QStringLiteral("lblCaseNumber"));
        ASSERT_NE(caseNumber, nullptr) << name;
        // Records where the case-number label sits, for the layout check after the loop.
        caseNumberTops << caseNumber->rect.y();
    }
    // An empty other party closes its strip up: "Case Number:" moves up by the strip's height.
    EXPECT_EQ(caseNumberTops.at(0), caseNumberTops.at(2));
    EXPECT_GT(caseNumberTops.at(1), caseNumberTops.at(0));
}

TEST_P(DocumentReportsTest, TheReturnsWordingMoneyAndDomesticViolenceOptions)
{
    // A domestic-violence paper with the exclusive and custody flags set, plus every money field
    // the return lists.
    addDocument(Paper, QStringLiteral("DVI"),
                {{"plaintiff", "JANE PLAINTIFF"},
                 {"childrento", "GRANDMOTHER"},
                 {"exclusive", 1},
                 {"custody", 1},
                 {"servicecost", "40.00"},
                 {"otherfees", "15.00"},
                 {"feetype", "MILEAGE"},
                 {"depositreceipt", "R-77"},
                 {"refund", "5.00"},
                 {"refundreceipt", "RR-9"}});
    const QString served = addSubject(Paper, QStringLiteral("JOHN SUBJECT"), 1,
                                      {{"svctype", "IN"}, {"svccounty", "I"}, {"servedby", "2001"}, {"title", "DEP"}});
    // Service type ZZ has no svctypes row. The server text with spaces around it is expected to
    // print trimmed.
    const QString unmatched = addSubject(Paper, QStringLiteral("NOT LISTED"), 2,
                                         {{"svctype", "ZZ"}, {"svccounty", "O"}, {"servedby", " CONSTABLE RAY "}});
    // The wording carries [PLAINTIFF] and [CHILDRENTO] tokens. The fire-use text must not appear,
    // because the paper does not set that flag.
    run(*tamor, QStringLiteral("UPDATE templates SET rtnexclusive = ?, rtncustody = ?, rtnfireuse = ?"),
        {QStringLiteral("EXCLUSIVE USE TO [PLAINTIFF]"), QStringLiteral("CUSTODY TO [CHILDRENTO]"),
         QStringLiteral("NOT PRINTED")});
    createForm();
    // With document type "None" the title is the process type followed by "RETURN OF SERVICE", as
    // the title check below shows.
    context->documentType = QStringLiteral("None");
    DocumentPrintQueries::OpenReturnOfService(*module, Paper, served);
    const RenderedReport &served1 = print(QStringLiteral("rptDocRtnSvc"), Paper);
    ASSERT_EQ(served1.pages.size(), 1);
    EXPECT_EQ(served1.documentName, "Return of Service");
    const Page page = served1.pages.at(0);
    EXPECT_EQ(textOf(page, QStringLiteral("lblTitle")), "WRIT OF BODILY ATTACHMENT RETURN OF SERVICE");
    // Printed as the service type's category, then " - ", then its type.
    EXPECT_EQ(textOf(page, QStringLiteral("lblServiceType")), "INDIVIDUAL - PERSONALLY SERVED");
    EXPECT_EQ(textOf(page, QStringLiteral("memServiceDescription")),
              "by delivering a true copy to the within named JOHN SUBJECT in person");
    // Server 2001's initial and last name, then the subject's title after a comma.
    EXPECT_EQ(textOf(page, QStringLiteral("lblServedBy")), "J. DOE, DEP");
    // Each enabled option's merged text, with a blank line between them.
    EXPECT_EQ(linesOf(page, QStringLiteral("memDomesticViolence")),
              (QStringList{"EXCLUSIVE USE TO JANE PLAINTIFF", "", "CUSTODY TO GRANDMOTHER"}));
    EXPECT_EQ(findItem(page, QStringLiteral("lblClerkOfCourt")), nullptr);
    // On this layout the printed-by line carries only the user.
    EXPECT_EQ(textOf(page, QStringLiteral("lblPrintedBy")), "Printed By:  CLERK");

    // Each money line: its caption, then its amount at the same tab stop.
    const PageItem *money = findItem(page, QStringLiteral("memMoney"));
    ASSERT_NE(money, nullptr);
    const QList<TextLine> &lines = money->text()->lines;
    // Five money lines, in order: the fee, the fee-type caption with the other fees, the deposit
    // receipt, the refund and the refund receipt.
    const QStringList captions{"Service Fee:", "MILEAGE:", "Receipt No:", "Refund:", "Refund Receipt No:"};
    const QStringList values{"$40.00", "$15.00", "R-77", "$5.00", "RR-9"};
    ASSERT_EQ(lines.size(), captions.size()) << money->plainText().toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        const QList<TextRun> &runs = lines.at(i).runs;
        EXPECT_EQ(runs.first().text, captions.at(i));
        EXPECT_EQ(runs.last().text, values.at(i));
        // Every amount starts at the same x, so the values line up in one column whatever the
        // caption's width.
        EXPECT_EQ(runs.last().x, 3600) << captions.at(i).toStdString();
    }

    // A service type that matches nothing: no label and no description, rather than another's.
    DocumentPrintQueries::OpenReturnOfService(*module, Paper, unmatched);
    const Page other = print(QStringLiteral("rptDocRtnSvc"), Paper).pages.at(0);
    EXPECT_EQ(textOf(other, QStringLiteral("lblServiceType")), "");
    EXPECT_EQ(textOf(other, QStringLiteral("memServiceDescription")), "");
    EXPECT_EQ(textOf(other, QStringLiteral("lblServedBy")), "CONSTABLE RAY");
}

// The heading, the signature and the wording print one county text, the agency's as the main
// window holds it (the text a new paper stores), whatever the TEMPLATES row's County says.
TEST_P(DocumentReportsTest, TheHeadingSignatureAndWordingPrintTheOneCountyText)
{
    // The paper's own county is POLK, which the dbtCounty field and the [COUNTY] token print.
    addDocument(Paper, QStringLiteral("CRI"), {{"county", "POLK"}});
    const QString served = addSubject(Paper, QStringLiteral("JOHN SUBJECT"), 1,
                                      {{"svctype", "CS"}, {"svccounty", "I"}, {"servedby", "2001"}});
    // Gives service code CS a wording with a [COUNTY] token, which is expected to merge as the
    // paper's county.
    insert(*tamor, "svctypes",
           {{"uniquekey", "SVC-CS"},
            {"code", "CS"},
            {"category", "INDIVIDUAL"},
            {"type", "IN COUNTY"},
            {"rtnsvcwording", "served in [COUNTY] County"}});
    // The TEMPLATES county is mixed-case "Polk". The expected heading lines are upper case, so
    // they do not print this column as it stands.
    run(*tamor, QStringLiteral("UPDATE templates SET county = 'Polk'"));
    createForm();
    context->documentType = QStringLiteral("None");

    DocumentPrintQueries::OpenReturnOfService(*module, Paper, served);
    const Page served1 = print(QStringLiteral("rptDocRtnSvc"), Paper).pages.at(0);
    EXPECT_EQ(textOf(served1, QStringLiteral("lblCountyLine")), "POLK COUNTY, FL");
    EXPECT_EQ(textOf(served1, QStringLiteral("lblTemplateCounty")), "POLK COUNTY, FL");
    EXPECT_EQ(textOf(served1, QStringLiteral("dbtCounty")), "POLK");
    EXPECT_EQ(textOf(served1, QStringLiteral("memServiceDescription")), "served in POLK County");

    DocumentPrintQueries::OpenReceipt(*module, Paper);
    const Page receipt = print(QStringLiteral("rptDocReceipt"), Paper).pages.at(0);
    EXPECT_EQ(textOf(receipt, QStringLiteral("lblCountyLine")), "POLK COUNTY, FL");
    EXPECT_EQ(textOf(receipt, QStringLiteral("lblTemplateCounty")), "POLK COUNTY, FL");
    EXPECT_EQ(textOf(receipt, QStringLiteral("dbtCounty")), "POLK");
}

// Each child-support return names its kind in its title and states the service its wording
// says; a kind without wording says so rather than leaving the sworn statement blank. An unserved
// subject's return names no server: no stray initial or comma.
TEST_P(DocumentReportsTest, EachChildSupportReturnNamesItsKindAndSaysWhenItHasNoWording)
{
    addDocument(Paper, QStringLiteral("CLD"));
    // No service type and no server, so every return is expected to leave lblServedBy empty.
    const QString subject = addSubject(Paper, QStringLiteral("JOHN SUBJECT"), 1, {{"svccounty", "I"}});
    // Only the PURGE kind has wording, so the other kinds must print the fallback sentence.
    insert(*tamor, "svctypes",
           {{"uniquekey", "SVC-PURGE"},
            {"code", "CP"},
            {"category", "CHILD SUPPORT"},
            {"type", "PURGE"},
            {"printcategory", 0},
            {"printtype", 1},
            {"rtnsvcwording", "PURGE COLLECTED FROM [SUBJECT]"}});
    createForm();
    // The expected titles below begin with this process type.
    context->processType = QStringLiteral("CONTEMPT");
    struct Case
    {
        const char *type;
        const char *title;
        const char *statement;
    };
    const QString none = QStringLiteral("No wording is configured for this return.");
    const Case cases[] = {
        {"Confinement", "CONTEMPT CONFINEMENT RETURN OF SERVICE", "No wording is configured for this return."},
        {"Enforceable", "CONTEMPT ENFORCEABLE RETURN OF SERVICE", "No wording is configured for this return."},
        {"FeesEarned", "CONTEMPT FEES EARNED RETURN OF SERVICE", "No wording is configured for this return."},
        {"Purge", "CONTEMPT PURGE RETURN OF SERVICE", "PURGE COLLECTED FROM JOHN SUBJECT"},
        {"Other", "CONTEMPT OTHER RETURN OF SERVICE", "No wording is configured for this return."},
        {"None", "CONTEMPT RETURN OF SERVICE", ""},
    };
    // Each document type names its kind in the title. "None" gives the plain title and an empty
    // statement rather than the fallback sentence.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        context->documentType = QLatin1String(c.type);
        DocumentPrintQueries::OpenReturnOfService(*module, Paper, subject);
        const Page page = print(QStringLiteral("rptDocRtnSvc"), Paper).pages.at(0);
        EXPECT_EQ(textOf(page, QStringLiteral("lblTitle")), QLatin1String(c.title));
        EXPECT_EQ(textOf(page, QStringLiteral("memServiceDescription")), QLatin1String(c.statement));
        EXPECT_EQ(textOf(page, QStringLiteral("lblServedBy")), "");
    }
}

TEST_P(DocumentReportsTest, TheCombinedSheetWordsTheChosenCategoriesOnEveryPage)
{
    // Adds a service type with its print flags and its combined-sheet wording. The row key is
    // "SVC-" followed by the code.
    const auto serviceType = [this](const char *code, const char *category, const char *type, int printCategory,
                                    int printType, const char *wording) {
        insert(*tamor, "svctypes",
               {{"uniquekey", QStringLiteral("SVC-") + QLatin1String(code)},
                {"code", code},
                {"category", category},
                {"type", type},
                {"printcategory", printCategory},
                {"printtype", printType},
                {"combowording", wording}});
    };
    // Both print flags set: the heading shows the category, then " - ", then the type.
    serviceType("C1", "CHILD SUPPORT", "PERSONAL", 1, 1, "served on [SUBJECT]");
    // Neither flag set, so this type must never reach the sheet, even though its category is
    // chosen.
    serviceType("C2", "CHILD SUPPORT", "NOT PRINTED", 0, 0, "never");
    // Only the type prints, giving "___ DELIVERED". The category name also carries a quote through
    // SetCategories.
    serviceType("O1", "O'NEIL UNIT", "DELIVERED", 0, 1, "left with the unit");
    // The header wording merges [PAPERNO] as the receipt number on every page.
    run(*tamor, QStringLiteral("UPDATE templates SET combowording = ?"), {QStringLiteral("PAPER [PAPERNO]")});
    addDocument(Paper, QStringLiteral("CLD"), {{"servicecost", "40.00"}, {"depositamount", "25.00"}});
    addSubject(Paper, QStringLiteral("CARL ZED"), 1, {{"subjecttype", "P"}, {"mnino", "T000001"}});
    addSubject(Paper, QStringLiteral("ACME LLC"), 2, {{"subjecttype", "B"}});
    createForm();
    // Chooses which categories the combined sheet words.
    reports->SetCategories({QStringLiteral("CHILD SUPPORT"), QStringLiteral("O'NEIL UNIT")});
    DocumentPrintQueries::OpenWorksheetReturn(*module, Paper);
    const RenderedReport &combo = print(QStringLiteral("rptDocCombo"), Paper);

    // One page per subject. The second page's wording merges [SUBJECT] as ACME LLC.
    ASSERT_EQ(combo.pages.size(), 2) << dump(combo).toStdString();
    EXPECT_EQ(combo.documentName, "Deputy Worksheet / Return of Service");
    EXPECT_EQ(allTexts(combo, QStringLiteral("memSafetyFlags")),
              (QStringList{"Active Inmate, Active Warrants", "none"}));
    EXPECT_EQ(linesOf(combo.pages.at(1), QStringLiteral("memServiceWording1")),
              (QStringList{"___ CHILD SUPPORT - PERSONAL", "served on ACME LLC", ""}));
    EXPECT_EQ(linesOf(combo.pages.at(1), QStringLiteral("memServiceWording2")),
              (QStringList{"___ DELIVERED", "left with the unit", ""}));
    EXPECT_EQ(allTexts(combo, QStringLiteral("memHeader")), QStringList(2, QStringLiteral("PAPER ") + Paper));
    EXPECT_EQ(allTexts(combo, QStringLiteral("dbtServiceCost")), QStringList(2, QStringLiteral("$40.00")));
    EXPECT_EQ(allTexts(combo, QStringLiteral("dbtDepositAmount")), QStringList(2, QStringLiteral("$25.00")));
    // No page carries an "Other:" label, and the page has no left logo.
    EXPECT_EQ(allTexts(combo, QStringLiteral("lblOther")), QStringList());
    EXPECT_EQ(findItem(combo.pages.at(0), QStringLiteral("imgLogoLeft")), nullptr);
}

// The demo suite's sheriff, county and wording on a domestic-violence paper with every option:
// each paper signs with the sheriff and prints its wording merged, every token known to the
// paper's statement.
TEST_P(DocumentReportsTest, TheDemoWordingPrintsMergedOnTheDocumentsPapers)
{
    // Writes each demo wording column into TEMPLATES before the paper is seeded.
    for (const auto &[column, text] : demoTemplateWording())
        run(*tamor, QStringLiteral("UPDATE templates SET %1 = ?").arg(column), {text});
    addDocument(Paper, QStringLiteral("DVI"),
                {{"plaintiff", "JANE PLAINTIFF"},
                 {"defendant", "JOHN SUBJECT"},
                 {"caseno", "2015-DR-1"},
                 {"typewrit", "INJUNCTION"},
                 {"receivedate", "2015-03-05 00:00:00"},
                 {"exclusive", 1},
                 {"fireuse", 1},
                 {"firesurr", 1},
                 {"firearmsto", "HARLOW COUNTY SHERIFF'S OFFICE"},
                 {"custody", 1},
                 {"childrento", "GRANDMOTHER"}});
    const QString served = addSubject(Paper, QStringLiteral("JOHN SUBJECT"), 1,
                                      {{"svctype", "IN"}, {"svccounty", "I"}, {"servedby", "2001"}, {"title", "DEP"}});
    createForm();
    context->documentType = QStringLiteral("None");
    // Set after createForm; the merged county wording is expected to read HARLOW from this field.
    context->countyName = QStringLiteral("HARLOW"); // the main window's, from the demo agency
    reports->SetCategories({QStringLiteral("INDIVIDUAL")});
    // The order matters: texts.at(0), at(1) and at(2) below are the worksheet, the return and the
    // combined sheet.
    const QList<std::pair<QString, std::function<void()>>> papers{
        {QStringLiteral("rptDocWkSht"), [&] { DocumentPrintQueries::OpenWorksheet(*module, Paper); }},
        {QStringLiteral("rptDocRtnSvc"), [&] { DocumentPrintQueries::OpenReturnOfService(*module, Paper, served); }},
        {QStringLiteral("rptDocCombo"), [&] { DocumentPrintQueries::OpenWorksheetReturn(*module, Paper); }}};
    QStringList texts;
    for (const auto &[report, open] : papers) {
        SCOPED_TRACE(report.toStdString());
        open();
        const RenderedReport &printed = print(report, Paper);
        ASSERT_FALSE(printed.pages.isEmpty());
        const QString all = dump(printed);
        EXPECT_NE(printed.documentName, report); // the preview's title is no internal name
        // "UNKNOWN" must not appear anywhere: every token in the demo wording has to resolve
        // against this paper's statement.
        EXPECT_FALSE(all.contains(QStringLiteral("UNKNOWN"))) << all.toStdString();
        // The dump writes line breaks as a literal "\n", so each is replaced with a space and
        // wrapped sentences match as one.
        texts << QString(all).replace(QStringLiteral("\\n"), QStringLiteral(" ")); // wrapped lines as one
    }
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("SURRENDER OF FIREARMS: JOHN SUBJECT must surrender all firearms "
                                                    "and ammunition to HARLOW COUNTY SHERIFF'S OFFICE.")));
    EXPECT_TRUE(
        texts.at(0).contains(QStringLiteral("temporary custody of the minor child or children to GRANDMOTHER")));
    // The return signs with the sheriff's name from the demo wording and merges the paper's
    // firearms and exclusive-use details.
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("Daniel R. Whitfield")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("and saw JOHN SUBJECT leave the premises.")));
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("delivered them to HARLOW COUNTY SHERIFF'S OFFICE.")));
    EXPECT_TRUE(texts.at(2).contains(QStringLiteral("Received this INJUNCTION on 3/5/2015 in case number 2015-DR-1, "
                                                    "JANE PLAINTIFF v. JOHN SUBJECT, and served it on JOHN SUBJECT "
                                                    "in HARLOW County as marked below:")))
        << texts.at(2).toStdString();
}

// The agent is the issuer of a criminal paper; a criminal worksheet's "Posted" group follows
// the module's option, every other category shows it.
TEST_P(DocumentReportsTest, TheAgentLabelAndPostedGroupFollowTheCategory)
{
    // Seeds one CRI and one NON paper, each with one default-role subject.
    for (const char *category : {"CRI", "NON"}) {
        const QString receiptNo = QStringLiteral("15-000001") + QLatin1String(category);
        addDocument(receiptNo, QLatin1String(category));
        addSubject(receiptNo, QStringLiteral("JOHN SUBJECT"), 1);
    }
    createForm();
    struct Case
    {
        const char *category;
        bool criPosted;
        const char *agent;
        bool posted;
    };
    // CRI labels the agent "Issued By:" and shows its Posted group only when CRIPosted is on. NON
    // shows the group whatever the option.
    const Case cases[] = {{"CRI", false, "Issued By:", false},
                          {"CRI", true, "Issued By:", true},
                          {"NON", false, "Attorney/Agent:", true}};
    for (const Case &c : cases) {
        const QString receiptNo = QStringLiteral("15-000001") + QLatin1String(c.category);
        const std::string name = receiptNo.toStdString() + (c.criPosted ? " CRIPosted" : "");
        // The option is set before the document opens, so every statement below reads it.
        setTemplate("CRIPosted", c.criPosted);
        module->OpenDocument(receiptNo);
        // Takes the key of the subject the module's subject table points at after OpenDocument, so
        // the return statement can select it.
        const QString key = module->tblSTS->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        const QList<std::pair<QString, std::function<void()>>> papers{
            {QStringLiteral("rptDocReceipt"), [&] { DocumentPrintQueries::OpenReceipt(*module, receiptNo); }},
            {QStringLiteral("rptDocWkSht"), [&] { DocumentPrintQueries::OpenWorksheet(*module, receiptNo); }},
            {QStringLiteral("rptDocRtnSvc"),
             [&] { DocumentPrintQueries::OpenReturnOfService(*module, receiptNo, key); }},
            {QStringLiteral("rptDocCombo"), [&] { DocumentPrintQueries::OpenWorksheetReturn(*module, receiptNo); }}};
        for (const auto &[report, open] : papers) {
            open();
            const Page &page = print(report, receiptNo).pages.at(0);
            EXPECT_EQ(textOf(page, QStringLiteral("lblAgent")), QLatin1String(c.agent))
                << name << " " << report.toStdString();
            // Only the worksheet is checked for the Posted group's five items.
            if (report == QLatin1String("rptDocWkSht")) {
                for (const char *item : {"lblPosted", "chkPostedYes", "lblPostedYes", "chkPostedNo", "lblPostedNo"})
                    EXPECT_EQ(findItem(page, QLatin1String(item)) != nullptr, c.posted) << name << " " << item;
            }
        }
    }
}

// The deputy's part of the worksheet is filled in by hand: none of its rules runs through a box
// or a caption, nor within a millimetre above one that stands beneath it.
TEST_P(DocumentReportsTest, TheWorksheetsRulesKeepClearOfItsBoxesAndCaptions)
{
    // A NON paper, so the worksheet's Posted group prints and its boxes are part of the check.
    addDocument(Paper, QStringLiteral("NON"));
    addSubject(Paper, QStringLiteral("JOHN SUBJECT"), 1);
    createForm();
    // Turns on the officer date and time fields, so lblTime prints and its caption is checked too.
    setTemplate("OfficerDateTime", true);
    DocumentPrintQueries::OpenWorksheet(*module, Paper);
    const Page &page = print(QStringLiteral("rptDocWkSht"), Paper).pages.at(0);
    ASSERT_NE(findItem(page, QStringLiteral("chkPostedNo")), nullptr);
    ASSERT_NE(findItem(page, QStringLiteral("lblTime")), nullptr);

    // The line that starts the deputy's part. Only rules in its band and at or below it are
    // checked.
    const PageItem *part = findItem(page, QStringLiteral("lineDeputyPart"));
    ASSERT_NE(part, nullptr);
    QStringList crowded;
    int rules = 0;
    for (const PageItem &rule : page.items) {
        const PageLine *line = std::get_if<PageLine>(&rule.content);
        // Keeps only horizontal lines, in the deputy part's band, that start no higher than that
        // line.
        if (!line || line->from.y() != line->to.y() || rule.band != part->band || rule.rect.y() < part->rect.y())
            continue;
        ++rules;
        const int y = line->from.y();
        for (const PageItem &item : page.items) {
            const bool box = item.kind() == PageItem::Kind::CheckBox;
            const bool caption = item.kind() == PageItem::Kind::Text && !item.plainText().trimmed().isEmpty();
            const QRect &r = item.rect;
            // Ignores items that are neither check boxes nor non-blank text, and items with no
            // horizontal overlap with the rule.
            if ((!box && !caption) || r.x() + r.width() <= line->from.x() || line->to.x() <= r.x())
                continue;
            // A rule is crowded if it runs through the item or less than 100 units above its top,
            // the millimetre the heading names. For an item at y=5000 with height 400, rules from
            // 4901 to 5399 fail.
            if (y > r.y() - 100 && y < r.y() + r.height())
                crowded << QStringLiteral("%1 at %2 on %3 at %4").arg(rule.name).arg(y).arg(item.name).arg(r.y());
        }
    }
    // Requires at least 14 rules, so the check cannot pass just because it found no rules.
    EXPECT_GE(rules, 14);
    EXPECT_TRUE(crowded.isEmpty()) << crowded.join(QLatin1Char('\n')).toStdString();
}

// Instantiates every test above once for each engine.
TAMORIX_BOTH_ENGINES(DocumentReportsTest);
