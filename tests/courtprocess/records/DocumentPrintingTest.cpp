/*
 * Checks the document form's Reports menus against the reports form. It covers which returns of
 * service each category offers, and that each preview item, print item and Ctrl shortcut sends its
 * report to its device with the configured copies. It also checks that printing first posts a
 * pending document edit and keeps the current subject, and that the integrated sheet prints only
 * after service categories are chosen in a dialog. The fixture builds one live form, publishes it
 * through frmReceiptInfo for the reports form to read, and gives the viewer one "FA" code on five
 * category rights. Each test inserts receipt and subject rows with SQL, shows a paper, triggers an
 * item and inspects the last entry recorded in prints, once per database engine.
 */
#include "courtprocess/records/DocumentFormFixture.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/fmComboCategory.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "support/Components.h"
#include "support/KeyInput.h"
#include "support/ModalDialogSteps.h"
#include "support/ReportPages.h"
#include "support/ReportsFormFakes.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

// The receipt number the single-document tests insert, show and read back from the receipts table.
const QString Paper = QStringLiteral("15-000001CLD");

// Collects the text of each action the clerk can choose, in menu order. An action that is hidden
// or disabled is left out, so a category that hides a return compares equal to the shorter
// expected list.
QStringList visibleItems(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible() && action->isEnabled())
            texts << action->text();
    }
    return texts;
}

} // namespace

// The document form's Reports menu over the module data module, the reports form (reading the
// live document form, as the program's does) and a suite on either engine; prints are recorded.
class DocumentPrintingTest : public DocumentFormFixture
{
protected:
    // Stops early when the base fixture skipped or failed, since the live form needs its data
    // modules. frmReceiptInfo must point at this form before any report runs, because the reports
    // form reads the live document form through it. All five category rights get the same "FA"
    // code, so any difference between the menus comes from the category, not from the rights.
    void SetUp() override
    {
        DocumentFormFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createLiveForm();
        frmReceiptInfo = form.get();
        for (QString *code : {&viewer.rights.xsEnfAccess, &viewer.rights.xsNonAccess, &viewer.rights.xsCrimAccess,
                              &viewer.rights.xsDviAccess, &viewer.rights.xsChildAccess})
            *code = QStringLiteral("FA");
    }

    void TearDown() override
    {
        // The form is closed before the global pointer is cleared and before the base tears down,
        // so frmReceiptInfo never points at a form that is gone.
        closeForm();
        frmReceiptInfo = nullptr;
        DocumentFormFixture::TearDown();
    }

    QList<DemoSampleStep> sampleSteps() const override { return agencySampleSteps(); }

    void addDocument(const QString &receiptNo, const QString &category)
    {
        // The unique key is "R-" plus the receipt number, so each receipt number can be added once
        // per test. Every document starts as NOT SERVED.
        run(*tamor, QStringLiteral("INSERT INTO receipts (uniquekey, receiptno, category, status) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("R-") + receiptNo, receiptNo, category, QStringLiteral("NOT SERVED")});
    }
    // A subject with every supplementary text, served personally.
    void addSubject(const QString &receiptNo, const QString &name, int minute)
    {
        // The key and the entered time both come from minute: minute 1 gives key "S-1" and
        // "2015-03-05 10:01:00", so subjects added with rising minutes are entered in that order.
        // Each supplementary column holds its own marker, which lets a test tell which text a
        // return printed.
        run(*tamor,
            QStringLiteral(
                "INSERT INTO subjects (uniquekey, receiptno, role, name, svctype, entered, printsuppinfo, "
                "suppinfo, purge, confine, enforceable, feesearned, other) "
                "VALUES (?, ?, 'R', ?, 'IN', ?, 1, 'SUPP', 'PURGE', 'CONFINE', 'ENFORCE', 'EARNED', 'OTHER')"),
            {QStringLiteral("S-%1").arg(minute), receiptNo, name,
             QStringLiteral("2015-03-05 10:%1:00").arg(minute, 2, 10, QLatin1Char('0'))});
    }
    // Needs at least one recorded print; callers assert the count before reading it.
    const RecordingOutput::Print &lastPrint() const { return prints.last(); }
};

TEST_P(DocumentPrintingTest, TheReturnsOfferedFollowTheCategoryInBothSubMenus)
{
    // The four items every category offers. The all list adds the five category-specific returns
    // between Return of Service and the integrated sheet, in menu order.
    const QStringList always{"Receipt", "Deputy Worksheet", "Return of Service", "Integrated Worksheet / Return"};
    const QStringList all{"Receipt",
                          "Deputy Worksheet",
                          "Return of Service",
                          "Confinement Return of Service",
                          "Enforceable Return of Service",
                          "Fees Earned Return of Service",
                          "Purge Return of Service",
                          "Other Return of Service",
                          "Integrated Worksheet / Return"};
    // Three documents, 15-00000CLD, 15-00000DVI and 15-00000NON, each filed under the category its
    // number ends with.
    for (const char *category : {"CLD", "DVI", "NON"})
        addDocument(QStringLiteral("15-00000") + QLatin1String(category), QLatin1String(category));
    // One form shows them in turn, as the program's one form does.
    for (const auto &[category, offered] :
         {std::pair{"CLD", all}, std::pair{"DVI", always}, std::pair{"CLD", all}, std::pair{"NON", always}}) {
        // CLD is shown again after DVI, so a menu that hid the extra returns for DVI must offer
        // them again on the same form.
        show(QStringLiteral("15-00000") + QLatin1String(category));
        EXPECT_EQ(visibleItems(form->PrintPreview1), offered) << category;
        // The Preview and Print submenus must list the same items for each category.
        EXPECT_EQ(visibleItems(form->Print1), offered) << category;
        // close must succeed so the next show starts from a closed form.
        EXPECT_TRUE(form->close());
    }
}

TEST_P(DocumentPrintingTest, EachItemPrintsItsPaperToItsDeviceWithTheCopies)
{
    addDocument(Paper, QStringLiteral("CLD"));
    addSubject(Paper, QStringLiteral("ANNA BELL"), 1);
    // As the configuration form changes the copies, then the reports form reads them.
    TKvMSTable &templates = *dtmTamor->tblTemplates;
    // The copies are set on the first template row and posted before SetupReportCopies reads them.
    // Reversing the order would leave the reports form with the old count and fail every copies
    // check below.
    templates.first();
    templates.edit();
    templates.fieldByName(QStringLiteral("REPORT_COPIES")).setValue(3);
    templates.post();
    reports->SetupReportCopies();
    show(Paper);
    struct Case
    {
        QAction *item;
        const char *report;
        ReportOutput::Device device;
        const char *reportType; // of a return
        const char *supplementary;
    };
    using D = ReportOutput::Device;
    // Each case names the menu item, the report it must print, the device and, for a return, the
    // report type the form must set and the supplementary text its first page must show. Receipt
    // and worksheet have empty strings there, and the plain return maps to type None and the SUPP
    // text.
    const Case cases[] = {
        {form->miPreviewReceipt, "rptDocReceipt", D::Screen, "", ""},
        {form->miPreviewWorksheet, "rptDocWkSht", D::Screen, "", ""},
        {form->miPreviewReturn, "rptDocRtnSvc", D::Screen, "None", "SUPP"},
        {form->miPreviewConfinementReturn, "rptDocRtnSvc", D::Screen, "Confinement", "CONFINE"},
        {form->miPreviewEnforceableReturn, "rptDocRtnSvc", D::Screen, "Enforceable", "ENFORCE"},
        {form->miPreviewFeesEarnedReturn, "rptDocRtnSvc", D::Screen, "FeesEarned", "EARNED"},
        {form->miPreviewPurgeReturn, "rptDocRtnSvc", D::Screen, "Purge", "PURGE"},
        {form->miPreviewOtherReturn, "rptDocRtnSvc", D::Screen, "Other", "OTHER"},
        {form->miPrintConfinementReturn, "rptDocRtnSvc", D::Printer, "Confinement", "CONFINE"},
        {form->miPrintEnforceableReturn, "rptDocRtnSvc", D::Printer, "Enforceable", "ENFORCE"},
        {form->miPrintFeesEarnedReturn, "rptDocRtnSvc", D::Printer, "FeesEarned", "EARNED"},
        {form->miPrintPurgeReturn, "rptDocRtnSvc", D::Printer, "Purge", "PURGE"},
        {form->miPrintOtherReturn, "rptDocRtnSvc", D::Printer, "Other", "OTHER"},
    };
    for (const Case &c : cases) {
        const std::string name = c.item->objectName().toStdString();
        // Sentinel value: an item that is not a return must leave xsReportType untouched, so it
        // still reads "unset" afterwards.
        form->xsReportType = QStringLiteral("unset");
        const qsizetype before = prints.size();
        c.item->trigger();
        // Exactly one print per item; on failure the message boxes shown say why nothing printed.
        ASSERT_EQ(prints.size(), before + 1) << name << boxes.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lastPrint().report.name, QLatin1String(c.report)) << name;
        EXPECT_EQ(lastPrint().device, c.device) << name;
        EXPECT_EQ(lastPrint().copies, 3) << name;
        // An empty reportType string marks the receipt and worksheet cases.
        if (*c.reportType) {
            EXPECT_EQ(form->xsReportType, QLatin1String(c.reportType)) << name;
            EXPECT_EQ(textOf(lastPrint().report.pages.at(0), QStringLiteral("memSupplementary")),
                      QLatin1String(c.supplementary))
                << name;
        } else {
            EXPECT_EQ(form->xsReportType, QStringLiteral("unset")) << name;
        }
    }

    // The print items' shortcuts print to the printer.
    for (const auto &[key, report] : {std::pair{Qt::Key_R, "rptDocReceipt"}, std::pair{Qt::Key_W, "rptDocWkSht"},
                                      std::pair{Qt::Key_S, "rptDocRtnSvc"}}) {
        // Ctrl+R, Ctrl+W and Ctrl+S print the receipt, the worksheet and the plain return, each to
        // the printer with the three copies set above.
        const qsizetype before = prints.size();
        QTest::keyClick(form.get(), key, Qt::ControlModifier);
        ASSERT_EQ(prints.size(), before + 1) << report;
        EXPECT_EQ(lastPrint().report.name, QLatin1String(report));
        EXPECT_EQ(lastPrint().device, D::Printer) << report;
        EXPECT_EQ(lastPrint().copies, 3) << report;
    }
    // Ctrl+S ran last, so the report type is the plain return's None.
    EXPECT_EQ(form->xsReportType, QStringLiteral("None"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(DocumentPrintingTest, PrintingPostsWhatIsPendingAndKeepsTheCurrentSubject)
{
    addDocument(Paper, QStringLiteral("CLD"));
    addSubject(Paper, QStringLiteral("ANNA BELL"), 1);
    addSubject(Paper, QStringLiteral("BOB CRUZ"), 2);
    show(Paper);
    Dataset &subjects = *dtmTamor->tblSTS;
    // The second subject becomes current, so the return must describe BOB CRUZ rather than the
    // first row.
    ASSERT_TRUE(subjects.locate(QStringLiteral("NAME"), QStringLiteral("BOB CRUZ")));
    Dataset &document = *dtmTamor->tblDocView;
    // The agency number is changed but not posted; the document dataset stays in edit until
    // printing.
    document.edit();
    document.fieldByName(QStringLiteral("AGENCYNO")).setAsString(QStringLiteral("A-99"));

    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prints.size(), 1);
    const Page &page = lastPrint().report.pages.at(0);
    // The printed page and the receipts row both carry A-99, so printing posted the edit before
    // building the report. The dataset then leaves edit state, and the located subject is still
    // current.
    EXPECT_EQ(textOf(page, QStringLiteral("dbtAgencyNo")), "A-99");
    EXPECT_EQ(textOf(page, QStringLiteral("memServiceDescription")),
              "by delivering a true copy to the within named BOB CRUZ in person");
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT agencyno FROM receipts WHERE receiptno = ?"), {Paper}).toString(),
              "A-99");
    EXPECT_EQ(subjects.fieldByName(QStringLiteral("NAME")).asString(), "BOB CRUZ");
    EXPECT_FALSE(document.isEditing());
}

TEST_P(DocumentPrintingTest, TheIntegratedSheetPrintsOnlyForChosenCategories)
{
    addDocument(Paper, QStringLiteral("CLD"));
    addSubject(Paper, QStringLiteral("ANNA BELL"), 1);
    show(Paper);
    // A prior choice of POSTED; cancelling the dialog must leave it unchanged and print nothing.
    reports->SetCategories({QStringLiteral("POSTED")});
    {
        // A pending() of 0 after the trigger shows the dialog opened and its step ran inside the
        // modal loop.
        ModalDialogSteps<TfrmComboCategory> cancel{[](TfrmComboCategory *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Service Categories");
            QTest::mouseClick(component<QPushButton>(*dialog, "btnCancel"), Qt::LeftButton);
        }};
        form->miPreviewCombo->trigger();
        EXPECT_EQ(cancel.pending(), 0);
    }
    EXPECT_TRUE(prints.isEmpty());
    EXPECT_EQ(reports->Categories(), QStringList{"POSTED"});

    // Down twice reaches INDIVIDUAL and Space toggles its check before OK.
    ModalDialogSteps<TfrmComboCategory> choose{[](TfrmComboCategory *dialog) {
        QListWidget *list = component<QListWidget>(*dialog, "cklbCategories");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down); // CORPORATE
        QTest::keyClick(list, Qt::Key_Down); // INDIVIDUAL
        QTest::keyClick(list, Qt::Key_Space);
        QTest::mouseClick(component<QPushButton>(*dialog, "btnOK"), Qt::LeftButton);
    }};
    form->miPrintCombo->trigger();
    EXPECT_EQ(choose.pending(), 0);
    // After OK only INDIVIDUAL is chosen. The sheet prints to the printer, and its first wording
    // line is the INDIVIDUAL one.
    EXPECT_EQ(reports->Categories(), QStringList{"INDIVIDUAL"});
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(lastPrint().report.name, "rptDocCombo");
    EXPECT_EQ(lastPrint().device, ReportOutput::Device::Printer);
    EXPECT_TRUE(textOf(lastPrint().report.pages.at(0), QStringLiteral("memServiceWording1"))
                    .startsWith(QStringLiteral("___ INDIVIDUAL - PERSONALLY SERVED\n")));
}

// Instantiates every test above for both database engines.
TAMORIX_BOTH_ENGINES(DocumentPrintingTest);
