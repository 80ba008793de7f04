/*
 * Tests the reports form. A parameterised fixture builds the form over a test suite's databases
 * and registers small reports under the form's report names. It prints them to "Screen" or
 * "Printer" and checks the recorded prints (copies, device, pages, item texts), the dialogs shown,
 * or the files written. Copies come from REPORT_COPIES only once SetupReportCopies has read them,
 * so every test that changes the column calls it before printing. A second fixture runs the
 * program's start-up steps to check when the reports and record forms are made and destroyed, that
 * no calendar pop-up is built, and how many server round trips it takes to reach the login.
 * TAMORIX_BOTH_ENGINES instantiates both fixtures.
 */
#include "courtprocess/TamorixStartup.h"
#include "courtprocess/main/TamorMainModules.h"
#include "courtprocess/main/fmTamorMain.h"
#include "courtprocess/records/fmLevyInfo.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/access/dmAccess.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/DBText.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/RecordingOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/RowsPipeline.h"
#include "platform/widgets/DbDateEdit.h"
#include "support/PgRoundTripCounter.h"
#include "support/ReportPages.h"
#include "support/ReportsFormFakes.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Reports that print one copy whatever REPORT_COPIES holds; the copy tests expect 1 for these and
// the stored count for every name in the form's CopiedReports.
const QStringList SingleCopyReports{"rptNoticeOfLevy", "rptReleaseOfLevy", "rptExecutionFinancialHistory"};

// A page with one label, enough to count copies and pages.
std::unique_ptr<Report> oneLabel(const QString &name)
{
    auto report = std::make_unique<Report>(name);
    // One title strip holding a label whose text is the report name, so each print yields exactly
    // one page, as the copies test asserts.
    report->title()->addStrip(500)->add<ReportLabel>(QStringLiteral("lblName"), QRect(0, 0, 8000, 500), name);
    return report;
}

// Runs check on the first preview dialog shown, then closes it.
void whenPreviewShown(std::function<void(ReportPreview *)> check, bool *shown)
{
    // The timer belongs to qApp so it survives after this function returns, and it fires from
    // inside the event loop the modal preview runs while Print waits.
    auto *timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto *dialog = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        // Polls every 20 ms until a preview is the active modal widget, giving up after 20
        // seconds; until then each tick returns without doing anything.
        if (!dialog && started->elapsed() < 20000)
            return;
        // Stopped before the check so it runs at most once; deleteLater avoids deleting the timer
        // inside its own timeout signal.
        timer->stop();
        timer->deleteLater();
        // On timeout any other modal widget is closed so the test cannot hang, and shown stays
        // false for the test to report.
        if (!dialog) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        *shown = true;
        check(dialog);
        // Closing the dialog lets the blocked Print call return to the test.
        dialog->reject();
    });
    timer->start(20);
}

// Notes every preview dialog that is shown.
class PreviewWatcher : public QObject
{
public:
    // Filters every object's events for as long as the watcher lives, so a preview shown anywhere
    // in the application is seen.
    PreviewWatcher() { qApp->installEventFilter(this); }
    ~PreviewWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ReportPreview *>(watched))
            ++previews;
        // Returning false only observes: every event is still delivered as usual.
        return false;
    }
    int previews = 0;
};

} // namespace

// The reports form of the fixture, with the configuration database at hand.
class TamorReportsFormTest : public ReportsFormTest
{
protected:
    void SetUp() override
    {
        ReportsFormTest::SetUp();
        // When the base setup skipped or failed, cfg stays empty and the test body is not meant to
        // run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A connection to the configuration database, for tests that insert rows into its tables
        // directly.
        cfg = suite->open(QStringLiteral("CFG"));
    }

    void TearDown() override
    {
        cfg.reset();
        ReportsFormTest::TearDown();
    }

    // Changes REPORT_COPIES as the configuration form does: through the data module's table.
    void setReportCopies(const QVariant &copies)
    {
        // Writes through the data module's own table rather than SQL, so the form sees the change
        // the way it would see one made in the configuration form.
        TKvMSTable &templates = *module->tblTemplates;
        templates.first();
        templates.edit();
        // A null QVariant stores no value, which the copies test expects to print one copy.
        templates.fieldByName(QStringLiteral("REPORT_COPIES")).setValue(copies);
        templates.post();
    }

    void registerAll()
    {
        // Gives each copied and single-copy name a one-label builder; the name is captured by
        // value so each builder labels its own report.
        for (const QString &name : TfrmTamorReports::CopiedReports() + SingleCopyReports)
            reports->RegisterReport(name, [name](TfrmTamorReports &) { return oneLabel(name); });
    }

    std::unique_ptr<SqlConnection> cfg;
};

TEST_P(TamorReportsFormTest, TheFormIsCaptionedReportsAndNeverShown)
{
    createForm();
    EXPECT_EQ(reports->objectName(), "TfrmTamorReports");
    EXPECT_EQ(reports->windowTitle(), "Reports");
    // The form is made hidden; Print alone produces output.
    EXPECT_FALSE(reports->isVisible());
    EXPECT_EQ(reports->ppCFGLOGO->name(), "CFGLOGO");
    EXPECT_EQ(reports->pipeQuery6->name(), "pipeQuery6");
}

// One row of the copies table: the value stored in REPORT_COPIES, and the copies each copied
// report is then expected to print.
struct CopiesCase
{
    QVariant stored;
    int copies;
};

TEST_P(TamorReportsFormTest, CopiesComeFromReportCopiesForTwentyReports)
{
    createForm();
    registerAll();
    // Null, zero and negative stored values all give one copy; positive values are used as stored,
    // e.g. 3 prints 3.
    const QList<CopiesCase> cases{{QVariant(), 1}, {3, 3}, {0, 1}, {-2, 1}, {2, 2}};
    for (const CopiesCase &c : cases) {
        setReportCopies(c.stored);
        reports->SetupReportCopies();
        // Cleared per case so the 23 prints counted below are this case's alone.
        prints.clear();
        for (const QString &name : TfrmTamorReports::CopiedReports() + SingleCopyReports)
            reports->Print(name, QStringLiteral("Screen"));
        // Twenty copied reports plus the three single-copy ones.
        ASSERT_EQ(prints.size(), 23);
        for (const RecordingOutput::Print &print : prints) {
            const int expected = SingleCopyReports.contains(print.report.name) ? 1 : c.copies;
            EXPECT_EQ(print.copies, expected)
                << print.report.name.toStdString() << " with " << c.stored.toString().toStdString();
            EXPECT_EQ(print.device, ReportOutput::Device::Screen);
            EXPECT_EQ(print.report.pages.size(), 1);
        }
    }
    // A change reaches the prints only through SetupReportCopies, as the main window and the
    // configuration form call it.
    setReportCopies(5);
    prints.clear();
    // Still 2 copies, the loop's last case, because the stored 5 has not been read yet.
    reports->Print(QStringLiteral("rptDocReceipt"), QStringLiteral("Printer"));
    reports->SetupReportCopies();
    // After SetupReportCopies the same report prints the stored 5.
    reports->Print(QStringLiteral("rptDocReceipt"), QStringLiteral("Printer"));
    ASSERT_EQ(prints.size(), 2);
    EXPECT_EQ(prints.at(0).copies, 2);
    EXPECT_EQ(prints.at(1).copies, 5);
    EXPECT_EQ(prints.at(1).device, ReportOutput::Device::Printer);
}

TEST_P(TamorReportsFormTest, AnUnknownReportOrDevicePrintsNothing)
{
    createForm();
    registerAll();
    // The name is not registered, so asking to print it throws and records nothing.
    EXPECT_FALSE(reports->HasReport(QStringLiteral("rptPriorJudgements")));
    EXPECT_THROW(reports->Print(QStringLiteral("rptPriorJudgements"), QStringLiteral("Screen")), Exception);
    // Device names match case-sensitively: "screen" is rejected even for a registered report.
    EXPECT_THROW(reports->Print(QStringLiteral("rptAgents"), QStringLiteral("screen")), Exception);
    EXPECT_TRUE(prints.isEmpty());
}

TEST_P(TamorReportsFormTest, ThePrinterAsksWithTheCopiesAndCancelPrintsNothing)
{
    createForm(false);
    registerAll();
    setReportCopies(3);
    reports->SetupReportCopies();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    QList<int> askedCopies;
    bool answer = false;
    // The hook gets a printer already set with the copies; it sends the output to a PDF file in
    // the temporary folder and returns answer, where false stands for the user cancelling.
    reports->setPrintDialog([&](QPrinter &printer, QWidget *) {
        askedCopies << printer.copyCount();
        // Copies are printed uncollated.
        EXPECT_FALSE(printer.collateCopies());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return answer;
    });
    PreviewWatcher previews;

    // A copied report, so the dialog is asked with 3 copies; cancelled, so no file appears.
    reports->Print(QStringLiteral("rptAgents"), QStringLiteral("Printer"));
    EXPECT_FALSE(QFile::exists(pdf)); // cancelled
    answer = true;
    // A single-copy report: the dialog is asked with 1 copy and, now accepted, writes the PDF.
    reports->Print(QStringLiteral("rptNoticeOfLevy"), QStringLiteral("Printer"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(askedCopies, (QList<int>{3, 1}));
    // Printing to the printer never shows a preview.
    EXPECT_EQ(previews.previews, 0);
}

TEST_P(TamorReportsFormTest, TheScreenIsAMaximizedWholePagePreviewPrintingTheCopies)
{
    createForm(false);
    registerAll();
    setReportCopies(3);
    reports->SetupReportCopies();
    bool shown = false;
    whenPreviewShown(
        [](ReportPreview *dialog) {
            EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
            EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("pageView")), nullptr);
            // The stored 3 copies reach the preview's own printer, so printing from the preview
            // prints them.
            EXPECT_EQ(dialog->printer()->copyCount(), 3);
            EXPECT_FALSE(dialog->printer()->collateCopies());
        },
        &shown);
    reports->Print(QStringLiteral("rptUnserved"), QStringLiteral("Screen"));
    // shown proves the checks ran inside a preview rather than the watch timing out.
    EXPECT_TRUE(shown);
}

// The report layer and Qt's print dialogs keep no settings: a preview and a print leave the
// user's home as it was.
TEST_P(TamorReportsFormTest, APreviewAndAPrintLeaveNoSettingsFile)
{
    QTemporaryDir home;
    QTemporaryDir output;
    // HOME and the XDG directories all point at one empty folder, so any settings, data or cache
    // written during the prints land there.
    const QByteArray variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QList<QByteArray> kept;
    for (const QByteArray &variable : variables) {
        // The previous values are kept so they can be put back after the prints.
        kept << qgetenv(variable.constData());
        qputenv(variable.constData(), home.path().toLocal8Bit());
    }
    createForm(false);
    reports->setPrintDialog([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output.filePath(QStringLiteral("agents.pdf")));
        return true;
    });
    bool shown = false;
    whenPreviewShown([](ReportPreview *) {}, &shown);
    reports->Print(QStringLiteral("rptAgents"), QStringLiteral("Screen"));
    reports->Print(QStringLiteral("rptAgents"), QStringLiteral("Printer"));
    // Restored before the expectations, so a failed check leaves the environment as it was.
    for (int i = 0; i < 4; ++i)
        qputenv(variables[i].constData(), kept.at(i));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QFile::exists(output.filePath(QStringLiteral("agents.pdf"))));
    QStringList left;
    // Lists every entry, hidden ones and subfolders included; the test passes only if nothing at
    // all was written.
    QDirIterator files(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        left << files.next();
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

TEST_P(TamorReportsFormTest, TheHeadingLogosAndPrintedByLine)
{
    createForm();
    // Builds a report with left and right logos, the two heading lines, and a printed-by footer,
    // all taken from the form and its context when the report is built.
    const auto heading = [](TfrmTamorReports &form, bool logos) {
        auto report = std::make_unique<Report>(QStringLiteral("rptHeading"));
        ReportStrip *strip = report->title()->addStrip(2600);
        TamorReportLayout::AddLogos(*strip, *form.ppCFGLOGO, QRect(0, 0, 2500, 2500), QRect(16550, 0, 2500, 2500),
                                    logos);
        TamorReportLayout::AddHeading(*strip, form.context(), QRect(3000, 300, 13000, 600),
                                      QRect(3000, 1000, 13000, 600));
        TamorReportLayout::AddPrintedBy(*report->pageFooter()->addStrip(500), QRect(0, 0, 8000, 500),
                                        QStringLiteral("Printed By:  "), form.context());
        return report;
    };
    reports->RegisterReport(QStringLiteral("rptReceiptLogos"),
                            [&](TfrmTamorReports &form) { return heading(form, true); });
    reports->RegisterReport(QStringLiteral("rptNoLogos"), [&](TfrmTamorReports &form) { return heading(form, false); });

    reports->Print(QStringLiteral("rptReceiptLogos"), QStringLiteral("Screen"));
    // Changed between the two prints, to show each build reads the context as it is at that print.
    context->countyName = QStringLiteral("HILL");
    reports->Print(QStringLiteral("rptNoLogos"), QStringLiteral("Screen"));
    ASSERT_EQ(prints.size(), 2);
    const Page &page = prints.at(0).report.pages.at(0);
    // The agency name already reads HILL before countyName is set, while the county line below
    // reflects the context's POLK at that time.
    EXPECT_EQ(textOf(page, QStringLiteral("lblAgencyName")), "HILL COUNTY SHERIFF'S OFFICE");
    EXPECT_EQ(textOf(page, QStringLiteral("lblCountyLine")), "POLK COUNTY, FL");
    // The prefix passed in is followed by the context's user name.
    EXPECT_EQ(textOf(page, QStringLiteral("lblPrintedBy")), "Printed By:  CLERK");
    for (const char *name : {"imgLogoLeft", "imgLogoRight"}) {
        const PageItem *logo = findItem(page, QLatin1String(name));
        ASSERT_NE(logo, nullptr) << name << "\n" << dump(page).toStdString();
        const PageImage *image = std::get_if<PageImage>(&logo->content);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->picture.size(), QSize(240, 240)); // the demo agency's logo
        EXPECT_EQ(image->target.size(), QSize(2500, 2500));
    }
    // Each print takes the context as it is then; logos switched off print nothing.
    const Page &second = prints.at(1).report.pages.at(0);
    EXPECT_EQ(textOf(second, QStringLiteral("lblCountyLine")), "HILL COUNTY, FL");
    EXPECT_EQ(findItem(second, QStringLiteral("imgLogoLeft")), nullptr);
    EXPECT_EQ(findItem(second, QStringLiteral("imgLogoRight")), nullptr);
}

TEST_P(TamorReportsFormTest, AFieldTheCallersSqlLacksEndsThePrintWithItsName)
{
    // One receipt row, so the query opened below has a record to print.
    run(*tamor, QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, plaintiff) VALUES (?, ?, ?)"),
        {NewUniqueKey(), QStringLiteral("HC15TMR000001CLD"), QStringLiteral("ACME")});
    createForm();
    // The caller's SQL selects only ReceiptNo and Plaintiff, so pipeTamor has no CaseNo field.
    module->qryTamor->setSql(QStringLiteral("SELECT ReceiptNo, Plaintiff FROM receipts"));
    module->qryTamor->open();
    reports->RegisterReport(QStringLiteral("rptDocReceipt"), [](TfrmTamorReports &form) {
        auto report = std::make_unique<Report>(QStringLiteral("rptDocReceipt"));
        report->setPipeline(form.pipeTamor.get());
        ReportStrip *strip = report->detail()->addStrip(500);
        strip->add<DBText>(QStringLiteral("dbtPlaintiff"), QRect(0, 0, 5000, 500), QStringLiteral("Plaintiff"));
        strip->add<DBText>(QStringLiteral("dbtCaseNo"), QRect(5000, 0, 5000, 500), QStringLiteral("CaseNo"));
        return report;
    });
    // Print must throw EReportFieldError; reaching the next line means the report printed.
    try {
        reports->Print(QStringLiteral("rptDocReceipt"), QStringLiteral("Screen"));
        ADD_FAILURE() << "printed without CaseNo";
    } catch (const EReportFieldError &error) {
        // The message names both the missing field and the pipeline.
        EXPECT_EQ(error.message(), "Field 'CaseNo' not found in pipeline 'pipeTamor'.");
    }
    // A build that fails records no print.
    EXPECT_TRUE(prints.isEmpty());
}

TEST_P(TamorReportsFormTest, TheWordingReadsTheModulesTablesAsTheyAreAtEachPrint)
{
    const auto addServiceType = [this](const QString &category, const QString &type, int printCategory, int printType,
                                       const QString &wording) {
        // Each row uses code CS; printCategory and printType decide how the label is put together.
        run(*tamor,
            QStringLiteral("INSERT INTO svctypes (uniquekey, code, category, type, printcategory, printtype, "
                           "rtnsvcwording) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {NewUniqueKey(), QStringLiteral("CS"), category, type, printCategory, printType, wording});
    };
    // With printcategory 1 the label reads "CATEGORY - TYPE", as checked below.
    addServiceType(QStringLiteral("CHILD SUPPORT"), QStringLiteral("PURGE"), 1, 1,
                   QStringLiteral("by collecting the purge from [SUBJECT] for [COUNTY] County"));
    // With printcategory 0 the label is the type alone: "CONFINEMENT".
    addServiceType(QStringLiteral("CHILD SUPPORT"), QStringLiteral("CONFINEMENT"), 0, 1, QStringLiteral("confined"));
    // Case differs: no exact match for the enforceable return.
    addServiceType(QStringLiteral("Child Support"), QStringLiteral("ENFORCEABLE"), 1, 1, QStringLiteral("enforced"));
    // The county is the agency's (the context's POLK), not the TEMPLATES row's.
    run(*tamor, QStringLiteral("UPDATE templates SET county = ?, sheriff = ?"),
        {QStringLiteral("Elsewhere"), QStringLiteral("JOHN SMITH")});
    // Two fees for the receipt, 25.00 and 10.00, which the worksheet footer lists and totals.
    for (const auto &[type, amount] : {std::pair{"CHILD SUPPORT FINE", "25.00"}, std::pair{"CLERK FEE", "10.00"}})
        run(*tamor, QStringLiteral("INSERT INTO receiptfee (uniquekey, receiptno, type, amount) VALUES (?, ?, ?, ?)"),
            {NewUniqueKey(), QStringLiteral("HC15TMR000001CLD"), QLatin1String(type), QLatin1String(amount)});
    // The levy-type choices are keyed by ChoiceID, unique across every group.
    run(*cfg,
        QStringLiteral("INSERT INTO cfgchoices (uniquekey, groupid, priority, shortdescr, longdescr, choiceid) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {NewUniqueKey(), QStringLiteral("54"), 1, QStringLiteral("REAL"), QStringLiteral("REAL PROPERTY"),
         QStringLiteral("L-REAL")});

    createForm();
    // Opens the fee query for the receipt, so the footer reads its two fees.
    module->qryReceiptFee->parameter(QStringLiteral("ReceiptNo")).setValue(QStringLiteral("HC15TMR000001CLD"));
    module->qryReceiptFee->open();
    // A one-row pipeline named pipeTamor with the columns the wording reads; the name carries
    // spaces that the merged text trims.
    RowsPipeline paper(QStringLiteral("pipeTamor"),
                       {"Name", "SvcCategory", "SvcType", "PrintSuppInfo", "SuppInfo", "Purge", "Confine",
                        "Enforceable", "Category", "SvcCounty", "LevyType"},
                       {{" JOHN DOE ", "INDIVIDUAL", "NOT LISTED", true, "left at door", "purge note", "",
                         "enforce note", "CLD", "I", "L-REAL"}});
    // ReportRecord reads the pipeline's current row, so the row must be selected first.
    paper.moveTo(0);
    const ReportRecord subject(paper);

    // The context is taken from the module's tables at this moment; a later change needs a new
    // context, as at the end of the test.
    WordingContext wording = reports->CreateWordingContext();
    ReturnWording purge = ReturnOfServiceWording(QStringLiteral("Purge"), subject, wording);
    EXPECT_EQ(purge.label, "CHILD SUPPORT - PURGE");
    // [SUBJECT] becomes the trimmed name and [COUNTY] the context's POLK rather than the TEMPLATES
    // row's "Elsewhere".
    EXPECT_EQ(purge.description, "by collecting the purge from JOHN DOE for POLK County");
    EXPECT_EQ(purge.supplementary, "purge note");
    EXPECT_EQ(ReturnOfServiceWording(QStringLiteral("Confinement"), subject, wording).label, "CONFINEMENT");
    // "None" matches no row, and "Enforceable" exists only under the category "Child Support", so
    // both give an empty label and description but still a supplementary text.
    for (const char *unmatched : {"None", "Enforceable"}) {
        const ReturnWording none = ReturnOfServiceWording(QLatin1String(unmatched), subject, wording);
        EXPECT_EQ(none.label, "") << unmatched;
        EXPECT_EQ(none.description, "") << unmatched;
        EXPECT_FALSE(none.supplementary.isEmpty()) << unmatched;
    }
    // The fees are joined with carriage returns and tabs, amounts shown as $ with two decimals,
    // and a total of 25 + 10 = 35.
    EXPECT_EQ(WorksheetFooterText(subject, wording),
              "\r\rCHILD SUPPORT FINES:\rCHILD SUPPORT FINE\t$25.00\rCLERK FEE\t$10.00\rTOTAL FEES:\t$35.00");
    // [LEVYTYPE] looks up L-REAL among the choices and prints its long description; [SHERIFF]
    // comes from TEMPLATES.
    EXPECT_EQ(MergeTemplate(QStringLiteral("[LEVYTYPE]/[SHERIFF]"), subject, wording), "REAL PROPERTY/JOHN SMITH");
    // The service types are listed in "Type" order, letter case aside.
    QStringList types;
    for (const ServiceTypeRow &row : wording.serviceTypes)
        types << row.type;
    QStringList sorted = types;
    // Sorted ignoring case; if the list is unchanged by sorting, the context already held it in
    // that order.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(types, sorted);
    EXPECT_TRUE(types.contains(QStringLiteral("PURGE")));

    // The configuration form switches the category off; the next print's wording follows.
    TKvMSTable &svcTypes = *module->tblSvcTypes;
    // Edited through the module's table, as the configuration form would; post writes the row.
    ASSERT_TRUE(svcTypes.locate(QStringLiteral("Type"), QStringLiteral("PURGE")));
    svcTypes.edit();
    svcTypes.fieldByName(QStringLiteral("PrintCategory")).setValue(false);
    svcTypes.post();
    // A fresh context picks up the change: PrintCategory off leaves the label as the type alone.
    wording = reports->CreateWordingContext();
    EXPECT_EQ(ReturnOfServiceWording(QStringLiteral("Purge"), subject, wording).label, "PURGE");
}

// The suite's seeded service types print their wording with every token resolved.
TEST_P(TamorReportsFormTest, SeededServiceWordingUsesOnlyKnownTokens)
{
    createForm();
    // Only Name is provided, so a seeded wording that needs any other column shows up in the
    // check.
    RowsPipeline paper(QStringLiteral("pipeTamor"), {"Name"}, {{"JOHN DOE"}});
    paper.moveTo(0);
    const ReportRecord subject(paper);
    const WordingContext wording = reports->CreateWordingContext();
    ASSERT_FALSE(wording.serviceTypes.isEmpty());
    for (const ServiceTypeRow &row : wording.serviceTypes) {
        for (const QString &text : {row.rtnSvcWording, row.comboWording}) {
            const QString merged = MergeTemplate(text, subject, wording);
            // Any UNKNOWN in the merged text is taken as a token the merge could not resolve.
            EXPECT_FALSE(merged.contains(QStringLiteral("UNKNOWN")))
                << row.type.toStdString() << ": " << merged.toStdString();
        }
    }
}

// Instantiates the fixture's parameterised tests with the engines the macro supplies.
TAMORIX_BOTH_ENGINES(TamorReportsFormTest);

// The program's own start-up steps over a suite: the main window is made in its step; the
// reports form and the record forms are made when first used, and go before the main window.
class TamorReportsStartupTest : public TamorModuleTest
{ };

TEST_P(TamorReportsStartupTest, TheReportsFormIsMadeAtFirstUseAfterTheMainWindowAndDestroyedBeforeIt)
{
    // Written straight to the database before start-up, so the first read of the copies sees 4.
    run(*tamor, QStringLiteral("UPDATE templates SET report_copies = 4"));
    const std::vector<StartupStep> steps = TamorixStartupSteps();
    // Eight steps are expected; only the first six run here, the last of them named "User
    // Interface".
    ASSERT_EQ(steps.size(), 8u);
    ApplicationForms &forms = applicationForms();
    // The guard destroys the forms even when an ASSERT leaves the test early.
    const auto destroyForms = qScopeGuard([&forms] { forms.destroyAll(); });
    for (int step = 0; step < 6; ++step) {
        ASSERT_TRUE(steps.at(step).create) << step;
        steps.at(step).create(forms);
    }
    ASSERT_NE(frmTamorMain, nullptr);
    // After the steps the main window exists, but the reports form is not made yet.
    EXPECT_EQ(frmTamorReports, nullptr);
    EXPECT_EQ(forms.MainForm(), frmTamorMain);
    EXPECT_EQ(steps.at(5).name, "User Interface");

    // The main window's first show reads the copies through its environment: the form is made.
    TamorMainModules().setupReportCopies();
    ASSERT_NE(frmTamorReports, nullptr);
    EXPECT_FALSE(frmTamorReports->isVisible());
    // 4 copies for a copied report, 1 for a single-copy one.
    EXPECT_EQ(frmTamorReports->ReportCopies(QStringLiteral("rptDocReceipt")), 4);
    EXPECT_EQ(frmTamorReports->ReportCopies(QStringLiteral("rptReleaseOfLevy")), 1);
    // Use hands back the form already made rather than a second one.
    EXPECT_EQ(forms.Use(frmTamorReports), frmTamorReports);

    QStringList destroyed;
    // The destroy order is recorded through each form's destroyed signal; the name is read now
    // because it cannot be read once the form is being destroyed.
    for (QObject *form : {static_cast<QObject *>(frmTamorMain), static_cast<QObject *>(frmTamorReports)}) {
        const QString name = form->objectName();
        QObject::connect(form, &QObject::destroyed, [&destroyed, name] { destroyed << name; });
    }
    forms.destroyAll();
    // The reports form goes first, then the main window, and both globals are cleared.
    EXPECT_EQ(destroyed, (QStringList{"TfrmTamorReports", "TfrmTamorMain"}));
    EXPECT_EQ(frmTamorReports, nullptr);
    EXPECT_EQ(frmTamorMain, nullptr);
    // After destroyAll, Use makes nothing.
    EXPECT_EQ(forms.Use(frmTamorReports), nullptr); // nothing is made after the end
    dmMastCfgFinalization();
}

// Start-up builds neither record form nor any calendar pop-up; a record form made at its first
// use builds none either until one is opened.
TEST_P(TamorReportsStartupTest, StartUpBuildsNoRecordFormAndNoCalendarPopUp)
{
    // Counts calendar widgets anywhere in the application.
    const auto calendars = [] {
        int count = 0;
        for (QWidget *widget : QApplication::allWidgets())
            count += qobject_cast<QCalendarWidget *>(widget) != nullptr;
        return count;
    };
    const std::vector<StartupStep> steps = TamorixStartupSteps();
    ApplicationForms &forms = applicationForms();
    const auto destroyForms = qScopeGuard([&forms] {
        forms.destroyAll();
        dmMastCfgFinalization();
    });
    // All steps run this time, not just the first six.
    for (const StartupStep &step : steps)
        step.create(forms);
    EXPECT_EQ(frmReceiptInfo, nullptr);
    EXPECT_EQ(frmLevyInfo, nullptr);
    // Available is true while the form is not made, since it is made on first use.
    EXPECT_TRUE(forms.Available(frmReceiptInfo));
    EXPECT_EQ(calendars(), 0);

    TfrmReceiptInfo *document = forms.Use(frmReceiptInfo);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document, frmReceiptInfo);
    TfrmLevyInfo *levy = forms.Use(frmLevyInfo);
    ASSERT_NE(levy, nullptr);
    // Both forms hold date editors, yet no calendar exists until one of them opens a pop-up.
    EXPECT_FALSE(document->findChildren<DbDateEdit *>().isEmpty());
    EXPECT_FALSE(levy->findChildren<DbDateEdit *>().isEmpty());
    EXPECT_EQ(calendars(), 0);
}

// Start-up to the login dialog talks to the server little: lookups of programs' ConnectLib rows
// read through a connection already open to the same place, each connection is set up in one
// statement beside those of Qt's driver, and one-off statements go unprepared in one round trip
// each. Counted as the program sends them, through a relay between it and the server.
TEST_P(TamorReportsStartupTest, StartUpReachesTheLoginInFewRoundTrips)
{
    // Round trips are counted only on Postgres; with other engines the test checks only that the
    // login is reached.
    std::unique_ptr<PgRoundTripCounter> counter;
    if (isPostgres()) {
        // A relay between the program and the server that counts connections and round trips.
        counter = std::make_unique<PgRoundTripCounter>(pgServer().host, pgServer().port);
        const QString serverPort = QStringLiteral(";Port=%1;").arg(pgServer().port);
        const QString relayPort = QStringLiteral(";Port=%1;").arg(counter->port());
        auto cfg = suite->open(QStringLiteral("CFG"));
        // Rewrites the port in every ConnectLib connection string, so lookups also go through the
        // relay.
        run(*cfg, QStringLiteral("UPDATE connectlib SET connstring = REPLACE(connstring, ?, ?)"),
            {serverPort, relayPort});
        QFile ini(suite->iniFile());
        ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Text));
        const QByteArray text = ini.readAll();
        // The server's port must be in the file, or the rewrite below would change nothing and the
        // relay would see no traffic.
        ASSERT_TRUE(text.contains(serverPort.toUtf8()));
        // The file is emptied and rewritten in place with the relay's port.
        ASSERT_TRUE(ini.resize(0));
        ini.write(QByteArray(text).replace(serverPort.toUtf8(), relayPort.toUtf8()));
    }

    ApplicationForms &forms = applicationForms();
    bool loginShown = false;
    for (const StartupStep &step : TamorixStartupSteps())
        step.create(forms);
    ASSERT_NE(dtmAccess, nullptr);
    // Cancelling the login stops start-up there, so nothing after it is counted.
    dtmAccess->LoginDialog = [&loginShown](const QString &, bool, QString &, bool &, QString &) {
        loginShown = true;
        return false; // cancelled: nothing after the login is counted
    };
    ASSERT_NE(frmTamorMain, nullptr);
    frmTamorMain->setTerminator([](int) {});
    // Showing the main window runs start-up up to the login dialog.
    frmTamorMain->show();
    // Read before the forms are destroyed, so their teardown traffic is left out.
    const int roundTrips = counter ? counter->roundTrips() : 0;
    const int connections = counter ? counter->connections() : 0;
    forms.destroyAll();
    dmMastCfgFinalization();
    EXPECT_TRUE(loginShown);
    if (!counter)
        return;
    // 125 today: nine connections, each costing its start-up, Qt's driver's five statements and
    // the session's settings, and the data modules' reads, whose columns are described in one
    // catalog statement for the process. 157 while each connection asked the catalog about its
    // own tables; 271 with a connection of its own for each lookup; 167 while the employee master
    // read its tables again as it ordered them after opening.
    constexpr int kRoundTripsToLogin = 125;
    // The connection count is printed on failure to help explain an excess.
    EXPECT_LE(roundTrips, kRoundTripsToLogin) << connections << " connections";
    // More than zero shows the traffic really went through the relay.
    EXPECT_GT(roundTrips, 0);
}

// Instantiates the start-up tests with the engines the macro supplies.
TAMORIX_BOTH_ENGINES(TamorReportsStartupTest);
