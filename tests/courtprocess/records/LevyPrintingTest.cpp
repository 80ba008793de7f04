/*
 * Tests that the levy form's menu items and receipt buttons each produce one recorded print with
 * the expected report, device and title, and that the execution form's four items do the same.
 * SetUp builds the live reports form and the data module, then a levy form whose viewer reports
 * the user CLERK. Each test first writes rows through insert (addLevy, addDepositAndPayment). It
 * then calls show, which positions the execution view on the writ and the levy tables on the levy,
 * before triggering items and reading the fixture's prints list. The suite runs on each database
 * engine.
 */
#include "courtprocess/records/fmExecutionInfo.h"
#include "courtprocess/records/fmLevyInfo.h"
#include "courtprocess/reports/ReportsFormFixture.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/FixedPitchMeasurer.h"
#include "platform/widgets/DbEdit.h"
#include "support/ReportPages.h"
#include "support/ReportsFormFakes.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The shared keys that tie the inserted rows together: dockets, levy and subjects carry the writ's
// receipt number, and the levy's child tables carry the levy number.
const QString Writ = QStringLiteral("HC19TMR000001EXEC");
const QString Levy = QStringLiteral("19-000001-1");

// Clicks a button whose pop-up menu then opens, and chooses the menu's row-th item with the keys.
void chooseFromPopup(QPushButton *button, int row)
{
    // Captured by reference, because the check below reads it after the timer body has run.
    bool chosen = false;
    // A zero-delay timer is used because the click below does not return while the button's menu
    // is open; the timer runs from the event loop the open menu drives.
    QTimer::singleShot(0, [&chosen, row] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // No item is highlighted when the menu opens, so the first Down selects item 0, and row +
        // 1 presses select item row. For example, row 1 takes two presses and picks the second
        // item.
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        chosen = true;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // If no pop-up was active, the timer body returned before setting chosen, and the failure
    // names the button.
    EXPECT_TRUE(chosen) << button->objectName().toStdString() << ": no pop-up menu";
}

} // namespace

// The printing of the levy form and the execution form over the module data module, the
// program's reports form (reading the live levy form) and a suite on either engine; prints are
// recorded.
class LevyPrintingTest : public ReportsFormTest
{
protected:
    void SetUp() override
    {
        ReportsFormTest::SetUp();
        // Stops before building a form when the base setup skipped the test or failed, since the
        // module the form reads may then be missing.
        if (IsSkipped() || HasFatalFailure())
            return;
        createLiveForm();
        // dtmTamor and frmLevyInfo are raw pointers kept pointing at the fixture's own module and
        // form for as long as the test runs.
        dtmTamor = module.get();
        form = constructForm<TfrmLevyInfo>();
        frmLevyInfo = form.get();
        // Each call to the source yields a fresh viewer whose user is CLERK.
        form->setViewerSource([] {
            RecordFormViewer viewer;
            viewer.user = QStringLiteral("CLERK");
            return viewer;
        });
    }

    void TearDown() override
    {
        // The form is closed before being destroyed, and the raw pointers are cleared before the
        // owners they point into are released.
        if (form && form->isVisible())
            form->close();
        frmLevyInfo = nullptr;
        form.reset();
        dtmTamor = nullptr;
        ReportsFormTest::TearDown();
    }

    void insert(const char *table, QVariantMap values)
    {
        // The map is taken by value so each row can receive its own key: K1, K2, and so on,
        // counted per test.
        values.insert(QStringLiteral("uniquekey"), QStringLiteral("K%1").arg(++keys));
        TamorModuleTest::insert(*tamor, table, values);
    }
    void addLevy()
    {
        // The docket's 12.00 certification fee and 8.00 docket fee account for the $20.00 total
        // the execution-form test expects.
        insert("dockets", {{"receiptno", Writ}, {"certificationfee", "12.00"}, {"docketfee", "8.00"}});
        // The 100.00 deposit here is the amount the cost-deposit receipt prints as $100.00.
        insert("levy", {{"levyno", Levy},
                        {"receiptno", Writ},
                        {"judgementamount", "1000.00"},
                        {"intoption", "J"},
                        {"annualint", "10"},
                        {"depositamount", "100.00"},
                        {"depositreceipt", "R-1"}});
        insert("subjects",
               {{"receiptno", Writ}, {"levyno", Levy}, {"role", "D"}, {"subjecttype", "P"}, {"name", "ROE, ANN"}});
        insert(
            "levyint",
            {{"levyno", Levy}, {"datefrom", "2019-01-01 00:00:00"}, {"dateto", "2019-12-31 00:00:00"}, {"rate", "10"}});
    }
    // These rows are what the AddlDep and Payment receipts need; the test that omits them expects
    // no print from those receipts.
    void addDepositAndPayment()
    {
        insert("levydep",
               {{"levyno", Levy}, {"depdate", "2019-08-02 00:00:00"}, {"amount", "25.00"}, {"receiptno", "D-1"}});
        insert("levypay",
               {{"levyno", Levy}, {"paydate", "2019-08-03 00:00:00"}, {"amount", "60.00"}, {"receiptno", "P-1"}});
    }
    // Positions the levy as the execution form does, then shows the form.
    void show()
    {
        TdtmTamor &dm = *dtmTamor;
        // The order matters: the execution view is reopened on the writ first, then the levy
        // tables are closed and reopened so they follow it, and only then is the levy located.
        SetParamsAndReopenQuery(*dm.tblExecView, QStringLiteral("RECEIPTNO"), Writ);
        dm.tblLevy->close();
        dm.OpenLevyTables();
        ASSERT_TRUE(dm.tblLevy->locate(QStringLiteral("LevyNo"), Levy));
        form->SetEditAccess(true);
        form->show();
        // Making the form the active window lets the keyboard clicks and focus changes in the
        // tests reach its widgets.
        QApplication::setActiveWindow(form.get());
    }
    // Valid only after at least one print has been recorded.
    const RecordingOutput::Print &lastPrint() const { return prints.last(); }

    std::unique_ptr<TfrmLevyInfo> form;
    MessageBoxRecorder boxes;
    int keys = 0;
};

// Each menu item must be enabled and add exactly one print. Reports with an empty expected title
// are checked only for their name and device.
TEST_P(LevyPrintingTest, EachItemAndReceiptPrintsItsPaperToItsDevice)
{
    addLevy();
    addDepositAndPayment();
    show();
    using D = ReportOutput::Device;
    struct Case
    {
        QAction *item;
        const char *report;
        D device;
        const char *title;
    };
    const Case items[] = {
        {form->miPreviewWorksheet, "rptLevyWkSht", D::Screen, "LEVY DEPUTY WORKSHEET"},
        {form->miPrintWorksheet, "rptLevyWkSht", D::Printer, "LEVY DEPUTY WORKSHEET"},
        {form->miPreviewLevyReturn, "rptSaleRtnSvc", D::Screen, "LEVY RETURN OF SERVICE"},
        {form->miPrintLevyReturn, "rptSaleRtnSvc", D::Printer, "LEVY RETURN OF SERVICE"},
        {form->miPreviewSaleReturn, "rptSaleRtnSvc", D::Screen, "SALE RETURN OF SERVICE"},
        {form->miPrintSaleReturn, "rptSaleRtnSvc", D::Printer, "SALE RETURN OF SERVICE"},
        {form->miPreviewSaleNotice, "rptSaleNotice", D::Screen, "NOTICE OF SHERIFF'S SALE"},
        {form->miPrintSaleNotice, "rptSaleNotice", D::Printer, "NOTICE OF SHERIFF'S SALE"},
        {form->miPreviewNoticeOfLevy, "rptNoticeOfLevy", D::Screen, ""},
        {form->miPrintNoticeOfLevy, "rptNoticeOfLevy", D::Printer, ""},
        {form->miPreviewReleaseOfLevy, "rptReleaseOfLevy", D::Screen, ""},
        {form->miPrintReleaseOfLevy, "rptReleaseOfLevy", D::Printer, ""},
        {form->miPreviewAccountLedger, "rptAccountLedger", D::Screen, ""},
        {form->miPrintAccountLedger, "rptAccountLedger", D::Printer, ""},
    };
    for (const Case &c : items) {
        const std::string name = c.item->objectName().toStdString();
        // An assertion here stops the whole loop, so the first disabled item is the one reported.
        ASSERT_TRUE(c.item->isEnabled()) << name;
        const qsizetype before = prints.size();
        c.item->trigger();
        // Any message texts the form produced are added to the failure output, since a box usually
        // explains why no print was recorded.
        ASSERT_EQ(prints.size(), before + 1) << name << boxes.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lastPrint().report.name, QLatin1String(c.report)) << name;
        EXPECT_EQ(lastPrint().device, c.device) << name;
        if (*c.title) {
            EXPECT_EQ(textOf(lastPrint().report.pages.at(0), QStringLiteral("lblTitle")), QLatin1String(c.title))
                << name;
        }
    }
    // The menu items leave the levy form's own report type at SaleRtn. The receipts below are
    // checked on the reports form's field instead.
    EXPECT_EQ(form->xsReportType, QStringLiteral("SaleRtn"));

    struct Receipt
    {
        QPushButton *button;
        const char *kind;
        const char *title;
    };
    const Receipt receipts[] = {{form->btnCostDepositReceipt, "CostDep", "LEVY COST DEPOSIT RECEIPT"},
                                {form->btnDepositReceipt, "AddlDep", "LEVY DEPOSIT RECEIPT"},
                                {form->btnPaymentReceipt, "Payment", "LEVY PAYMENT RECEIPT"}};
    for (const Receipt &r : receipts) {
        // Pop-up row 0 prints to the screen and row 1 to the printer, so each button is exercised
        // twice.
        for (const auto &[row, device] : {std::pair{0, D::Screen}, std::pair{1, D::Printer}}) {
            const std::string name = r.kind;
            // The receipt buttons live on their pages.
            form->PageControlMainForm->setCurrentWidget(r.button == form->btnCostDepositReceipt ? form->tbsDescription
                                                                                                : form->tbsPayments);
            // Printing disables the form's pages, as the edit test below shows, so Edit is clicked
            // again before each receipt to make the button usable.
            form->bbEdit->click();
            const qsizetype before = prints.size();
            chooseFromPopup(r.button, row);
            ASSERT_EQ(prints.size(), before + 1) << name << boxes.messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(lastPrint().report.name, "rptLevyReceipt") << name;
            EXPECT_EQ(lastPrint().device, device) << name;
            EXPECT_EQ(reports->xsReportType, QLatin1String(r.kind));
            EXPECT_EQ(textOf(lastPrint().report.pages.at(0), QStringLiteral("lblTitle")), QLatin1String(r.title))
                << name;
            // Printing a receipt must leave the levy cursor on the same levy.
            EXPECT_EQ(dtmTamor->tblLevy->fieldByName(QStringLiteral("LevyNo")).asString(), Levy) << name;
        }
    }
    // Across all twenty prints, no message box may have been shown.
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_P(LevyPrintingTest, DepositAndPaymentReceiptsNeedTheirRows)
{
    addLevy();
    show();
    // With no deposit or payment rows, these two receipts record nothing.
    form->PrintLevyReceipt(QStringLiteral("AddlDep"), QStringLiteral("Screen"));
    form->PrintLevyReceipt(QStringLiteral("Payment"), QStringLiteral("Screen"));
    EXPECT_TRUE(prints.isEmpty());
    // The cost-deposit receipt needs only the levy row, and it prints that row's 100.00 deposit
    // amount.
    form->PrintLevyReceipt(QStringLiteral("CostDep"), QStringLiteral("Screen"));
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(textOf(lastPrint().report.pages.at(0), QStringLiteral("lblAmount")), "$100.00");
}

// Shows that printing first posts edits pending in two datasets, then disables the calculation and
// description pages while leaving the debtors page enabled, and prints the posted values.
TEST_P(LevyPrintingTest, PrintingPostsPendingEditsLocksThePagesAndRecomputesTheMoney)
{
    addLevy();
    show();
    form->bbEdit->click();
    EXPECT_TRUE(form->tbsCalculations->isEnabled());
    // A debtor's street and the judgement typed but not yet posted.
    form->PageControlMainForm->setCurrentWidget(form->tbsDebtors);
    form->dbedStreet->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->dbedStreet, QStringLiteral("MAIN ST"));
    // Tab leaves the editor, so the typed street reaches the debtors dataset's edit buffer without
    // being posted; the assertion below confirms the buffer is still open.
    QTest::keyClick(form->dbedStreet, Qt::Key_Tab);
    ASSERT_TRUE(dtmTamor->tblDebtors->isEditing());
    Dataset &levy = *dtmTamor->tblLevy;
    // The judgement amount is changed directly in the levy dataset and also left unposted.
    levy.edit();
    levy.fieldByName(QStringLiteral("JudgementAmount")).setAsString(QStringLiteral("2000.00"));

    form->miPreviewWorksheet->trigger();
    ASSERT_EQ(prints.size(), 1) << boxes.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dtmTamor->tblDebtors->isEditing());
    EXPECT_FALSE(levy.isEditing());
    EXPECT_FALSE(form->tbsCalculations->isEnabled());
    EXPECT_FALSE(form->tbsDescription->isEnabled());
    EXPECT_TRUE(form->tbsDebtors->isEnabled());
    const Page &page = lastPrint().report.pages.at(0);
    EXPECT_TRUE(textOf(page, QStringLiteral("memSubject")).contains(QStringLiteral("MAIN ST")))
        << textOf(page, QStringLiteral("memSubject")).toStdString();
    EXPECT_EQ(textOf(page, QStringLiteral("dbtJudgementAmount")), "$2,000.00");
    // The interest of the new judgement, as the levy form computes it.
    EXPECT_GT(form->xdTotalInterest, Currency());
    EXPECT_EQ(textOf(page, QStringLiteral("lblTotalInterest")),
              DisplayFormat::formatCurrency(QStringLiteral("$###,##0.00"), form->xdTotalInterest));
    // Reading the database rather than the dataset proves the street was actually posted, not just
    // buffered.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT street FROM subjects WHERE levyno = ?"), {Levy}).toString(),
              "MAIN ST");
}

TEST_P(LevyPrintingTest, TheWritsFourItemsPrintToTheirDevices)
{
    addLevy();
    // Only the execution view is positioned here; the levy tables are not reopened as in show.
    SetParamsAndReopenQuery(*dtmTamor->tblExecView, QStringLiteral("RECEIPTNO"), Writ);
    auto writForm = constructForm<TfrmExecutionInfo>();
    writForm->setViewerSource([] {
        RecordFormViewer viewer;
        viewer.user = QStringLiteral("CLERK");
        return viewer;
    });
    // The writ form is local to this test and is closed at its end, separately from the fixture's
    // levy form.
    writForm->show();
    using D = ReportOutput::Device;
    const std::tuple<QAction *, const char *, D> items[] = {
        {writForm->miPreviewReceipt, "rptExecReceipt", D::Screen},
        {writForm->miPrintReceipt, "rptExecReceipt", D::Printer},
        {writForm->miPreviewReturnOfServiceRecorded, "rptExecRtnSvc", D::Screen},
        {writForm->miPrintReturnOfServiceRecorded, "rptExecRtnSvc", D::Printer}};
    for (const auto &[item, report, device] : items) {
        const std::string name = item->objectName().toStdString();
        ASSERT_TRUE(item->isEnabled()) << name;
        const qsizetype before = prints.size();
        item->trigger();
        ASSERT_EQ(prints.size(), before + 1) << name << boxes.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lastPrint().report.name, QLatin1String(report)) << name;
        EXPECT_EQ(lastPrint().device, device) << name;
        // Each of the four prints shows the docket's 12.00 plus 8.00.
        EXPECT_EQ(textOf(lastPrint().report.pages.at(0), QStringLiteral("lblTotal")), "$20.00") << name;
    }
    writForm->close();
}

// Instantiates every TEST_P of the suite once for each engine.
TAMORIX_BOTH_ENGINES(LevyPrintingTest);
