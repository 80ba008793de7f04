/*
 * Builds the levy account activity ledger as a portrait report whose single detail band stacks, in
 * call order, the levy's facts and debtors, the judgement, the sheriff's fees, the costs
 * sub-report, liquidated expenses, payments, the balance, the cost deposit and the deposits
 * sub-report. The helpers add strips, labels and fields and return the total labels, which
 * BuildAccountLedger gathers in a LedgerTotals. A before-print hook fills those labels from whole
 * pipelines through fillLedgerTotals. The hook holds the reports form by reference, so the form
 * must outlive the report.
 */
#include "courtprocess/reports/AccountLedgerReport.h"

#include "courtprocess/reports/LedgerLayout.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/SubReport.h"

using namespace LedgerLayout;

namespace {

// Mask for every ledger total except the fee total; MoneyText formats a Currency with it.
const QString MoneyMask = QStringLiteral("$###,##0.00");
// The one total without a dollar sign.
const QString FeeTotalMask = QStringLiteral("###,##0.00");

// Amounts stand in one column at the right.
constexpr int AmountLeft = PortraitWidth - 3500;
// One line high at top 0; headings, fields and totals reuse it at other tops through AtTop, so
// every amount shares the same left edge and width.
const QRect AmountColumn(AmountLeft, 0, 3500, Line);
// What a total's caption stands in, left of the amounts.
const QRect TotalCaption(AmountLeft - 5100, 0, 5000, Line);

// Where the levy's facts stand right of their captions.
constexpr int FactValue = 3700;

// Name and headings of one ledger sub-report; the name is the stem of component names such as
// "subCosts" and "lblCostsTitle", so it must differ between sections of one report.
struct LedgerSection
{
    const char *name;
    const char *title;
    const char *checkHeading;
    const char *receiptHeading; // or the cost's "Payable To / For"
};

// A sub-report with its title, the four column headings and a total line in its summary.
SubReport *addLedgerSection(ReportBand &detail, ReportPipeline *pipeline, const LedgerSection &section,
                            const QString &totalCaption, ReportLabel **total)
{
    const QString name = QLatin1String(section.name);
    // The title strip is two lines: the section title on the first, and the four headings on the
    // second at the same lefts as addLedgerLine's fields (500, 3000, 5500 and the amount column).
    SubReport *sub = AddSubReport(detail, QStringLiteral("sub") + name, pipeline, 200, PortraitWidth);
    ReportStrip *title = sub->title()->addStrip(2 * Line);
    AddLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("Title"), QRect(0, 0, 8000, Line),
             QLatin1String(section.title), true);
    AddLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("DateHeading"), QRect(500, Line, 2400, Line),
             QStringLiteral("Date"), true);
    AddLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("CheckHeading"), QRect(3000, Line, 2400, Line),
             QLatin1String(section.checkHeading), true);
    AddLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("ReceiptHeading"), QRect(5500, Line, 5000, Line),
             QLatin1String(section.receiptHeading), true);
    AddLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("AmountHeading"), AtTop(AmountColumn, Line),
             QStringLiteral("Amount"), true, Qt::AlignRight);
    ReportStrip *summary = sub->summary()->addStrip(Line);
    // The caption spans AmountLeft - 5100 to AmountLeft - 100, ending 100 short of the amounts;
    // the total label handed back through total sits in the amount column, and fillLedgerTotals
    // writes its text later.
    AddLabel(*summary, QStringLiteral("lbl") + name + QStringLiteral("TotalCaption"), TotalCaption, totalCaption, true,
             Qt::AlignRight);
    *total = AddAmount(*summary, QStringLiteral("lblTotal") + name, AmountColumn, true);
    return sub;
}

// The detail line of a ledger section: date, check number, receipt number and amount fields.
void addLedgerLine(SubReport &sub, const QString &date, const QString &check, const QString &receipt,
                   const QString &amount)
{
    // Each argument is both the field name and the stem of its component name, e.g. "PayDate"
    // gives dbtPayDate; the four fields line up under addLedgerSection's headings.
    ReportStrip *line = sub.detail()->addStrip(Line);
    AddField(*line, QStringLiteral("dbt") + date, QRect(500, 0, 2400, Line), date);
    AddField(*line, QStringLiteral("dbt") + check, QRect(3000, 0, 2400, Line), check);
    AddField(*line, QStringLiteral("dbt") + receipt, QRect(5500, 0, 5000, Line), receipt);
    AddField(*line, QStringLiteral("dbt") + amount, AmountColumn, amount, Qt::AlignRight);
}

// Prints the levy's facts in two columns of three rows, then a debtors sub-report over the debtors
// pipeline.
void addLevyFacts(ReportBand &detail, ReportPipeline &debtors)
{
    ReportStrip *facts = detail.addStrip(3 * Line);
    // Puts a caption at left 0 or 9800 and its field 3700 further right on the given row,
    // returning the field so a caller can move it; e.g. row 1, column 1 puts "Status Date:" at
    // (9800, Line) and StatusDate at (13500, Line).
    const auto fact = [&](int row, int column, const char *caption, const char *field) {
        const int left = column == 0 ? 0 : 9800;
        AddLabel(*facts, QStringLiteral("lbl") + QLatin1String(field), QRect(left, row * Line, 3600, Line),
                 QLatin1String(caption), true);
        return AddField(*facts, QStringLiteral("dbt") + QLatin1String(field),
                        QRect(left + FactValue, row * Line, 5500, Line), QLatin1String(field));
    };
    fact(0, 0, "Execution Number:", "ReceiptNo");
    fact(0, 1, "Levy Status:", "Status");
    fact(1, 0, "Levy Number:", "LevyNo");
    fact(1, 1, "Status Date:", "StatusDate");
    // The start date's field is narrowed to 2400 so that the receive time, at FactValue + 2500,
    // fits beside it on the same row.
    fact(2, 0, "Levy Start Date:", "ReceiveDate")->setRect(QRect(FactValue, 2 * Line, 2400, Line));
    AddField(*facts, QStringLiteral("dbtReceiveTime"), QRect(FactValue + 2500, 2 * Line, 2500, Line),
             QStringLiteral("ReceiveTime"), Qt::AlignLeft, ReportDisplay::TimeMask);

    // "Debtor(s):" beside the first debtor, or alone when there is none.
    SubReport *sub = AddSubReport(detail, QStringLiteral("subDebtors"), &debtors, 0, PortraitWidth);
    ReportStrip *line = sub->detail()->addStrip(Line);
    ReportLabel *caption = AddLabel(*line, QStringLiteral("lblDebtors"), QRect(0, 0, 3600, Line), QString(), true);
    AddField(*line, QStringLiteral("dbtDebtorName"), QRect(FactValue, 0, PortraitWidth - FactValue, Line),
             QStringLiteral("DebtorName"));
    // The hook runs for each debtor row, so only row 0 carries "Debtor(s):"; later debtors print
    // under an empty caption.
    sub->detail()->setBeforeGenerate(
        [caption](ReportBand &, int row) { caption->setCaption(row == 0 ? QStringLiteral("Debtor(s):") : QString()); });
    ReportStrip *none = sub->summary()->addStrip(Line, true);
    ReportLabel *alone =
        AddLabel(*none, QStringLiteral("lblDebtorsNone"), QRect(0, 0, 3600, Line), QStringLiteral("Debtor(s):"), true);
    // With no debtors the detail prints nothing, so the summary shows the caption alone; with any
    // debtor it is hidden and the caption appears once, on the first row. The hook holds debtors
    // by reference, so that pipeline must outlive the report.
    sub->summary()->setBeforeGenerate(
        [alone, &debtors](ReportBand &, int) { alone->setVisible(debtors.rowCount() == 0); });
}

// The total labels that fillLedgerTotals writes, one per ledger total; BuildAccountLedger sets
// every pointer before it installs the hook.
struct LedgerTotals
{
    ReportLabel *judgement = nullptr;
    ReportLabel *fees = nullptr;
    ReportLabel *costs = nullptr;
    ReportLabel *payments = nullptr;
    ReportLabel *balance = nullptr;
    ReportLabel *deposits = nullptr;
};

ReportLabel *addJudgement(ReportBand &detail)
{
    // Height Line + 200 leaves a 200 gap above the caption and the amount.
    ReportStrip *strip = detail.addStrip(Line + 200);
    AddLabel(*strip, QStringLiteral("lblTotalJudgementCaption"), QRect(0, 200, 5000, Line),
             QStringLiteral("Total Judgement:"), true);
    return AddAmount(*strip, QStringLiteral("lblTotalJudgement"), AtTop(AmountColumn, 200), true);
}

ReportLabel *addSheriffsFees(ReportBand &detail)
{
    struct Fee
    {
        const char *caption;
        const char *field;
    };
    // Each entry gives the caption printed at left 500 and the levy field shown in the amount
    // column, one row per entry.
    static const Fee fees[] = {
        {"Record & Index Fee", "DOCKETFEE"},
        {"Certification Fee", "CERTIFICATIONFEE"},
        {"Levy Fee", "LevyFee"},
        {"Record Fee", "RecordFee"},
        {"Release Fee", "ReleaseFee"},
        {"Satisfaction Fee", "Satisfaction"},
        {"Advertisement Fee", "AdvertisementFee"},
        {"Bill of Sale Fee", "BillOfSaleFee"},
        {"Holding Sale Fee", "HoldingSaleFee"},
    };
    const int count = int(std::size(fees));
    // Height for the heading, nine fees and the total: the heading sits at 200 and the fees run
    // from 200 + Line to 200 + 10*Line. The total is at top + 200 = 400 + 10*Line and ends at 400
    // + 11*Line, which is exactly the height given.
    ReportStrip *strip = detail.addStrip(200 + (count + 2) * Line + 200);
    AddLabel(*strip, QStringLiteral("lblSheriffsFees"), QRect(0, 200, 8000, Line), QStringLiteral("SHERIFF'S FEES"),
             true);
    int top = 200 + Line;
    for (const Fee &fee : fees) {
        const QString field = QLatin1String(fee.field);
        AddLabel(*strip, QStringLiteral("lbl") + field, QRect(500, top, 6000, Line), QLatin1String(fee.caption));
        AddField(*strip, QStringLiteral("dbt") + field, AtTop(AmountColumn, top), field, Qt::AlignRight);
        top += Line;
    }
    // A 100-high rule, as wide as the amount column, separates the last fee from the total.
    AddRule(*strip, QStringLiteral("lnFees"), QRect(AmountLeft, top + 100, AmountColumn.width(), 100));
    AddLabel(*strip, QStringLiteral("lblTotalFeesCaption"), AtTop(TotalCaption, top + 200),
             QStringLiteral("Total Fees:"), true, Qt::AlignRight);
    return AddAmount(*strip, QStringLiteral("lblTotalFees"), AtTop(AmountColumn, top + 200), true);
}

void addLiquidation(ReportBand &detail)
{
    ReportStrip *strip = detail.addStrip(Line + 200);
    AddLabel(*strip, QStringLiteral("lblLiquidation"), QRect(0, 200, 8000, Line), QStringLiteral("LIQUIDATED EXPENSES"),
             true);
    AddField(*strip, QStringLiteral("dbtLiquidationAmount"), AtTop(AmountColumn, 200),
             QStringLiteral("LiquidationAmount"), Qt::AlignRight);
}

ReportLabel *addBalance(ReportBand &detail)
{
    // Height Line + 400 holds a full-width rule at 200 (100 high), then the caption and amount at
    // 350, ending at Line + 350.
    ReportStrip *strip = detail.addStrip(Line + 400);
    AddRule(*strip, QStringLiteral("lnBalance"), QRect(0, 200, PortraitWidth, 100));
    AddLabel(*strip, QStringLiteral("lblBalanceCaption"), AtTop(TotalCaption, 350), QStringLiteral("BALANCE:"), true,
             Qt::AlignRight);
    return AddAmount(*strip, QStringLiteral("lblBalance"), AtTop(AmountColumn, 350), true);
}

void addCostDeposit(ReportBand &detail)
{
    // Three rows under a 200 gap: the heading at 200, the column headings at 200 + Line and the
    // deposit's values at 200 + 2*Line, at the same lefts as the ledger sections.
    ReportStrip *strip = detail.addStrip(200 + 3 * Line);
    AddLabel(*strip, QStringLiteral("lblCostDeposit"), QRect(0, 200, 8000, Line), QStringLiteral("COST DEPOSIT"), true);
    const int headings = 200 + Line;
    AddLabel(*strip, QStringLiteral("lblCostDepositDate"), QRect(500, headings, 2400, Line), QStringLiteral("Date"),
             true);
    AddLabel(*strip, QStringLiteral("lblCostDepositCheck"), QRect(3000, headings, 2400, Line),
             QStringLiteral("Check No"), true);
    AddLabel(*strip, QStringLiteral("lblCostDepositReceipt"), QRect(5500, headings, 5000, Line),
             QStringLiteral("Receipt No"), true);
    AddLabel(*strip, QStringLiteral("lblCostDepositAmount"), AtTop(AmountColumn, headings), QStringLiteral("Amount"),
             true, Qt::AlignRight);
    const int values = headings + Line;
    AddField(*strip, QStringLiteral("dbtDepositDate"), QRect(500, values, 2400, Line), QStringLiteral("DepositDate"));
    AddField(*strip, QStringLiteral("dbtDepositCheckNo"), QRect(3000, values, 2400, Line),
             QStringLiteral("DepositCheckNo"));
    AddField(*strip, QStringLiteral("dbtDepositReceipt"), QRect(5500, values, 5000, Line),
             QStringLiteral("DepositReceipt"));
    AddField(*strip, QStringLiteral("dbtDepositAmount"), AtTop(AmountColumn, values), QStringLiteral("DepositAmount"),
             Qt::AlignRight);
}

// The totals from whole pipelines, before the first page: the same whatever order the labels
// print in.
void fillLedgerTotals(TfrmTamorReports &reports, const LedgerTotals &totals)
{
    const ReportPipeline &levy = *reports.pipeTamor;
    // Interest comes from the reports form's context, not from a levy field.
    const Currency interest = reports.context().totalInterest();
    // E.g. a JudgementAmount of 1,000.00, PreInterest of 50.00 and interest of 25.00 give a
    // judgement of 1,075.00.
    const Currency judgement = FirstRowMoney(levy, QStringLiteral("JudgementAmount"))
                               + FirstRowMoney(levy, QStringLiteral("PreInterest")) + interest;
    Currency fees;
    // Adds the nine levy fee fields into the fee total.
    for (const char *fee : {"DocketFee", "CertificationFee", "RecordFee", "ReleaseFee", "LevyFee", "AdvertisementFee",
                            "BillOfSaleFee", "HoldingSaleFee", "Satisfaction"})
        fees += FirstRowMoney(levy, QLatin1String(fee));
    // Costs, payments and deposits are sums over every row of their pipelines, not just the rows
    // printed so far.
    const Currency costs = MoneySum(*reports.pipeTamor2, QStringLiteral("ExpAmount"));
    const Currency payments = MoneySum(*reports.pipeTamor4, QStringLiteral("PayAmount"));
    const Currency deposits = MoneySum(*reports.pipeTamor3, QStringLiteral("DepAmount"));
    // Deposits do not enter the balance.
    const Currency balance =
        FirstRowMoney(levy, QStringLiteral("LiquidationAmount")) + fees + costs + judgement - payments;

    totals.judgement->setCaption(MoneyText(MoneyMask, judgement));
    totals.fees->setCaption(MoneyText(FeeTotalMask, fees));
    totals.costs->setCaption(MoneyText(MoneyMask, costs));
    totals.payments->setCaption(MoneyText(MoneyMask, payments));
    totals.balance->setCaption(MoneyText(MoneyMask, balance));
    totals.deposits->setCaption(MoneyText(MoneyMask, deposits));
}

// Prints the printed-by text at the left in 8 point, and the print date and time right-aligned in
// the last 6000 of the width.
void addLedgerFooter(Report &report, TfrmTamorReports &reports, int width, const QString &printedBy)
{
    ReportStrip *footer = report.pageFooter()->addStrip(Line);
    TamorReportLayout::AddPrintedBy(*footer, QRect(0, 0, 8000, Line), printedBy, reports.context())->setFont(Font(8));
    AddVariable(*footer, QStringLiteral("sysPrintedAt"), QRect(width - 6000, 0, 6000, Line),
                ReportSystemVariable::Kind::DateTime, Qt::AlignRight);
}

} // namespace

std::unique_ptr<Report> BuildAccountLedger(TfrmTamorReports &reports)
{
    // The detail band prints once per pipeTamor row, and every ledger section lives inside it.
    auto report = std::make_unique<Report>(QStringLiteral("rptAccountLedger"));
    report->setDocumentName(QStringLiteral("Levy Account Activity Ledger"));
    report->setPipeline(reports.pipeTamor.get());
    AddHeading(*report, reports, PortraitWidth, QStringLiteral("lblTitle"),
               QStringLiteral("LEVY ACCOUNT ACTIVITY LEDGER"), 2500);

    ReportBand &detail = *report->detail();
    LedgerTotals totals;
    addLevyFacts(detail, *reports.pipeQuery6);
    totals.judgement = addJudgement(detail);
    totals.fees = addSheriffsFees(detail);
    // The costs section builds its own detail line rather than using addLedgerLine, because it
    // adds Type between PayableTo (5500 to 11500) and the amounts, running from 11600 to 100 short
    // of AmountLeft.
    SubReport *costs =
        addLedgerSection(detail, reports.pipeTamor2.get(), {"Costs", "VARIOUS COSTS", "Check No", "Payable To / For"},
                         QStringLiteral("Total Costs:"), &totals.costs);
    ReportStrip *cost = costs->detail()->addStrip(Line);
    AddField(*cost, QStringLiteral("dbtExpDate"), QRect(500, 0, 2400, Line), QStringLiteral("ExpDate"));
    AddField(*cost, QStringLiteral("dbtExpCheckNo"), QRect(3000, 0, 2400, Line), QStringLiteral("ExpCheckNo"));
    AddField(*cost, QStringLiteral("dbtPayableTo"), QRect(5500, 0, 6000, Line), QStringLiteral("PayableTo"));
    AddField(*cost, QStringLiteral("dbtType"), QRect(11600, 0, AmountLeft - 11700, Line), QStringLiteral("Type"));
    AddField(*cost, QStringLiteral("dbtExpAmount"), AmountColumn, QStringLiteral("ExpAmount"), Qt::AlignRight);
    addLiquidation(detail);
    SubReport *payments =
        addLedgerSection(detail, reports.pipeTamor4.get(), {"Payments", "DEBTOR PAYMENTS", "Check No.", "Receipt No."},
                         QStringLiteral("Total Payments:"), &totals.payments);
    addLedgerLine(*payments, QStringLiteral("PayDate"), QStringLiteral("PayCheckNo"), QStringLiteral("PayReceiptNo"),
                  QStringLiteral("PayAmount"));
    totals.balance = addBalance(detail);
    addCostDeposit(detail);
    SubReport *deposits =
        addLedgerSection(detail, reports.pipeTamor3.get(), {"Deposits", "DEPOSITS", "Check No", "Receipt No"},
                         QStringLiteral("Additional Deposits:"), &totals.deposits);
    addLedgerLine(*deposits, QStringLiteral("DepDate"), QStringLiteral("DepCheckNo"), QStringLiteral("DepReceiptNo"),
                  QStringLiteral("DepAmount"));

    addLedgerFooter(*report, reports, PortraitWidth, QStringLiteral("Printed By: "));
    // The hook takes a copy of totals, whose pointers refer to labels owned by this report, and
    // holds the reports form by reference.
    report->setBeforePrint([&reports, totals] { fillLedgerTotals(reports, totals); });
    return report;
}
