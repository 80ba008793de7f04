/*
 * Builds the receipt for a paper and its deposit, one detail row per record of pipeTamor.
 * BuildDocReceipt makes the report with NewReport and adds the heading, using larger logos when
 * the "ReceiptLogos" template flag is set. It then lays out the paper numbers and dates, the
 * parties, the court and agent lines, the deposits and fees block, the comments memo, the Received
 * By signature and the page footer. The builders record the items whose text depends on the row in
 * a ReceiptTexts. The before-generate callback hands those items, a ReportRecord over pipeTamor
 * and the form's DocumentCategory to fillReceipt. No page break is set after each row here.
 */
#include "courtprocess/reports/DocReceiptReport.h"

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportMemo.h"

using namespace DocumentPaperLayout;

namespace {

// Same column scheme as the other papers: the left caption/value pair and the right pair start at
// these x positions.
constexpr int Width = PortraitWidth;
constexpr int CaptionWidth = 3500;
constexpr int ValueX = 3600;
constexpr int RightCaptionX = 9800;
constexpr int RightValueX = 13000;

// What the detail rule sets on every row.
struct ReceiptTexts
{
    // These fields have no initialiser. BuildDocReceipt value-initialises them to null with
    // texts{} and then fills them: otherCaption itself, agentCaption and agent through addCourt,
    // the fee labels through addFees and comments through addClosing. fillReceipt uses all seven
    // without checks.
    ReportLabel *otherCaption;
    ReportLabel *agentCaption;
    ReportMemo *agent;
    ReportLabel *otherFeesCaption;
    ReportLabel *totalFees;
    ReportLabel *payment;
    ReportMemo *comments;
};

// Only data-bound fields go here, so nothing is returned. The receive time uses the "h:mm AM/PM"
// mask and sits 2200 to the right of the date.
void addPaper(ReportBand &detail)
{
    ReportStrip &paper = *detail.addStrip(2 * Line + 100);
    AddCaption(paper, QStringLiteral("lblDocumentNumber"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Document Number:"));
    AddField(paper, QStringLiteral("dbtReceiptNo"), LineRect(ValueX, 0, 6000), QStringLiteral("ReceiptNo"));
    AddCaption(paper, QStringLiteral("lblReceiveDate"), LineRect(0, 1, CaptionWidth), QStringLiteral("Receive Date:"));
    AddField(paper, QStringLiteral("dbtReceiveDate"), LineRect(ValueX, 1, 2100), QStringLiteral("ReceiveDate"));
    AddField(paper, QStringLiteral("dbtReceiveTime"), LineRect(ValueX + 2200, 1, 2500), QStringLiteral("ReceiveTime"),
             QStringLiteral("h:mm AM/PM"));
    AddCaption(paper, QStringLiteral("lblAgencyNumber"), LineRect(RightCaptionX, 0, 3100),
               QStringLiteral("Agency Number:"));
    AddField(paper, QStringLiteral("dbtAgencyNo"), LineRect(RightValueX, 0, Width - RightValueX),
             QStringLiteral("AgencyNo"));
    AddCaption(paper, QStringLiteral("lblClerkID"), LineRect(RightCaptionX, 1, 3100), QStringLiteral("Clerk ID:"));
    AddField(paper, QStringLiteral("dbtClerk"), LineRect(RightValueX, 1, Width - RightValueX), QStringLiteral("Clerk"));

    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeWrit"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TypeWrit"));
}

// Returns the agent memo and writes its caption through the reference parameter, so one call fills
// two ReceiptTexts members.
ReportMemo *addCourt(ReportBand &detail, ReportLabel *&agentCaption)
{
    ReportStrip &court = *detail.addStrip(2 * Line + 100);
    AddCaption(court, QStringLiteral("lblCaseNumber"), LineRect(0, 0, CaptionWidth), QStringLiteral("Case Number:"));
    AddField(court, QStringLiteral("dbtCaseNo"), LineRect(ValueX, 0, 6000), QStringLiteral("CaseNo"));
    AddCaption(court, QStringLiteral("lblCourtName"), LineRect(RightCaptionX, 0, 3100), QStringLiteral("Court Name:"));
    AddField(court, QStringLiteral("dbtCourtName"), LineRect(RightValueX, 0, Width - RightValueX),
             QStringLiteral("CourtName"));
    AddCaption(court, QStringLiteral("lblCounty"), LineRect(0, 1, CaptionWidth), QStringLiteral("County:"));
    AddField(court, QStringLiteral("dbtCounty"), LineRect(ValueX, 1, 6000), QStringLiteral("County"));
    AddCaption(court, QStringLiteral("lblAppearOn"), LineRect(RightCaptionX, 1, 3100), QStringLiteral("Appear On:"));
    AddField(court, QStringLiteral("dbtCourtDate"), LineRect(RightValueX, 1, Width - RightValueX),
             QStringLiteral("CourtDate"));

    const AgentLine agent = AddAgentLine(detail, CaptionWidth, ValueX, Width - ValueX);
    agentCaption = agent.caption;
    return agent.agent;
}

void addFees(ReportBand &detail, ReceiptTexts &texts)
{
    ReportStrip &fees = *detail.addStrip(8 * Line);
    ReportFont heading = CaptionFont();
    heading.underline = true;
    AddCaption(fees, QStringLiteral("lblDepositsAndFees"), QRect(0, 200, 6000, Line),
               QStringLiteral("Deposits & Fees:"))
        ->setFont(heading);
    const auto line = [](int x, int n, int width) { return QRect(x, 200 + n * Line, width, Line); };
    constexpr int AmountX = 3600;
    constexpr int AmountWidth = 2400;
    AddCaption(fees, QStringLiteral("lblServiceFee"), line(500, 1, 3000), QStringLiteral("Service Fee:"));
    AddField(fees, QStringLiteral("dbtServiceCost"), line(AmountX, 1, AmountWidth), QStringLiteral("ServiceCost"),
             ReportDisplay::MoneyMask)
        ->setAlignment(Qt::AlignRight);
    AddCaption(fees, QStringLiteral("lblPlus"), line(100, 2, 400), QStringLiteral("+"));
    // No fixed text: fillReceipt chooses the caption from OtherFees and FeeType.
    texts.otherFeesCaption = AddText(fees, QStringLiteral("lblOtherFees"), line(500, 2, 3000));
    texts.otherFeesCaption->setFont(CaptionFont());
    AddField(fees, QStringLiteral("dbtOtherFees"), line(AmountX, 2, AmountWidth), QStringLiteral("OtherFees"),
             ReportDisplay::MoneyMask)
        ->setAlignment(Qt::AlignRight);
    // The total sits a little below the rule over it.
    AddRule(fees, QStringLiteral("lineTotal"), QRect(AmountX, 200 + 2 * Line, AmountWidth, Line));
    AddCaption(fees, QStringLiteral("lblTotalFeesCaption"), line(500, 3, 3000).translated(0, 80),
               QStringLiteral("Total Fees:"));
    // A label rather than a field, because the total is computed in fillReceipt.
    texts.totalFees = AddText(fees, QStringLiteral("lblTotalFees"), line(AmountX, 3, AmountWidth).translated(0, 80));
    texts.totalFees->setAlignment(Qt::AlignRight);

    AddCaption(fees, QStringLiteral("lblDepositAmount"), line(RightCaptionX, 1, 3100),
               QStringLiteral("Deposit Amount:"));
    AddField(fees, QStringLiteral("dbtDepositAmount"), line(RightValueX, 1, AmountWidth),
             QStringLiteral("DepositAmount"), ReportDisplay::MoneyMask);
    // Spans the whole right column because it carries both the payment type and the check number.
    texts.payment = AddText(fees, QStringLiteral("lblPaymentType"), line(RightCaptionX, 2, Width - RightCaptionX));
    AddCaption(fees, QStringLiteral("lblDepositReceipt"), line(RightCaptionX, 3, 3100), QStringLiteral("Receipt No."));
    AddField(fees, QStringLiteral("dbtDepositReceipt"), line(RightValueX, 3, Width - RightValueX),
             QStringLiteral("DepositReceipt"));

    AddCaption(fees, QStringLiteral("lblRefundAmount"), line(500, 5, 3000), QStringLiteral("Refund Amount:"));
    AddField(fees, QStringLiteral("dbtRefund"), line(AmountX, 5, AmountWidth), QStringLiteral("Refund"),
             ReportDisplay::MoneyMask)
        ->setAlignment(Qt::AlignRight);
    AddCaption(fees, QStringLiteral("lblRefundDate"), line(RightCaptionX, 5, 3100), QStringLiteral("Refund Date:"));
    AddField(fees, QStringLiteral("dbtRefundDate"), line(RightValueX, 5, Width - RightValueX),
             QStringLiteral("RefundDate"));
    AddCaption(fees, QStringLiteral("lblRefundCheckNo"), line(500, 6, 3000), QStringLiteral("Check No."));
    AddField(fees, QStringLiteral("dbtRefundCheckNo"), line(AmountX, 6, 5000), QStringLiteral("RefundCheckNo"));
    AddCaption(fees, QStringLiteral("lblRefundReceipt"), line(RightCaptionX, 6, 3100), QStringLiteral("Receipt No."));
    AddField(fees, QStringLiteral("dbtRefundReceipt"), line(RightValueX, 6, Width - RightValueX),
             QStringLiteral("RefundReceipt"));
}

// Adds the comments memo strip and the Received By signature in the right column. It then builds a
// three-line footer: sheriff and county names across the left half, and the printed-by line across
// the full width.
void addClosing(Report &report, TfrmTamorReports &reports, const WordingContext &wording, ReceiptTexts &texts)
{
    ReportBand &detail = *report.detail();
    ReportStrip &comments = *detail.addStrip(Line + 200, true);
    texts.comments = AddMemo(comments, QStringLiteral("memComments"), QRect(0, 200, Width, Line));

    AddSignature(detail, RightCaptionX, Width, QStringLiteral("lblReceivedBy"), QStringLiteral("Received By"));

    ReportStrip &footer = *report.pageFooter()->addStrip(3 * Line);
    AddCaption(footer, QStringLiteral("lblSheriff"), LineRect(0, 0, Width / 2), TemplateSheriffName(wording));
    AddText(footer, QStringLiteral("lblTemplateCounty"), LineRect(0, 1, Width / 2))
        ->setCaption(TemplateCountyName(wording));
    AddPrintedByLine(footer, LineRect(0, 2, Width), QStringLiteral("Printed By: "), reports.context(), true);
}

void fillReceipt(const ReceiptTexts &texts, const ReportRecord &paper, const QString &category)
{
    // Without a third party the caption is emptied, not hidden.
    texts.otherCaption->setCaption(paper.isBlank(QStringLiteral("ThirdParty")) ? QString() : QStringLiteral("Other:"));
    texts.agentCaption->setCaption(AgentCaption(category));
    texts.agent->setText(AgentAddressBlock(paper));
    // A zero or negative OtherFees gives the caption "Other Fees:". A positive amount uses FeeType
    // plus a colon, for example "Mileage:".
    const Currency otherFees = paper.money(QStringLiteral("OtherFees"));
    texts.otherFeesCaption->setCaption(otherFees <= Currency()
                                           ? QStringLiteral("Other Fees:")
                                           : paper.text(QStringLiteral("FeeType")) + QLatin1Char(':'));
    // The total is ServiceCost + OtherFees formatted with MoneyMask. For example, 30.00 and 12.50
    // print as the masked form of 42.50. A negative OtherFees lowers the total as well.
    texts.totalFees->setCaption(DisplayFormat::formatCurrency(ReportDisplay::MoneyMask,
                                                              paper.money(QStringLiteral("ServiceCost")) + otherFees));
    // The payment type text and CheckNo are joined with no separator added here.
    texts.payment->setCaption(PaymentTypeText(paper.text(QStringLiteral("PaymentType")))
                              + paper.text(QStringLiteral("CheckNo")));
    // Comments print only when the PrintComments flag is set; otherwise the memo is emptied.
    texts.comments->setText(paper.flag(QStringLiteral("PrintComments")) ? paper.text(QStringLiteral("Comments"))
                                                                        : QString());
}

} // namespace

std::unique_ptr<Report> BuildDocReceipt(TfrmTamorReports &reports)
{
    auto report = NewReport(reports, QStringLiteral("rptDocReceipt"), QStringLiteral("Receipt"));
    // Used only while the layout is built (logo flag and footer names); the lambda below does not
    // capture it.
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    // The receipt's logos are a little larger than the other papers'.
    AddHeading(*report, reports, wording->templates.flag(QStringLiteral("ReceiptLogos")),
               QStringLiteral("TAMOR RECEIPT - ") + reports.context().processTypeText(), false, 2500, 2900);

    // Value-initialisation nulls every pointer until the builders below set it.
    ReceiptTexts texts{};
    ReportBand &detail = *report->detail();
    addPaper(detail);
    texts.otherCaption = AddParties(detail, CaptionWidth, ValueX, Width - ValueX).otherCaption;
    texts.agent = addCourt(detail, texts.agentCaption);
    addFees(detail, texts);
    addClosing(*report, reports, *wording, texts);

    const ReportRecord paper(*reports.pipeTamor);
    // reports is captured by reference, so the form must outlive report generation.
    // DocumentCategory is read again for every row.
    detail.setBeforeGenerate(
        [texts, paper, &reports](ReportBand &, int) { fillReceipt(texts, paper, reports.DocumentCategory()); });
    return report;
}
