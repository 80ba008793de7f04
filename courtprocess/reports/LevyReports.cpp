/*
 * Builds three levy papers: the receipt for a cost deposit, an additional deposit or a payment;
 * the deputy worksheet, one page per debtor; and the levy or sale return of service. Each builder
 * lays fixed strips into the detail, summary, child and page-footer bands through the shared
 * paper-layout helpers. It collects the pointers to computed labels and memos in a texts struct or
 * as locals. The detail band's before-generate handler later fills those pointers from the record
 * of pipeTamor; for the return it also totals the cost and deposit pipelines. Every pointer must
 * therefore be set before the handler runs. The receipt's money block is the exception: it is read
 * from the levy form's current rows once, while the report is built, and printed as fixed
 * captions.
 */
#include "courtprocess/reports/LevyReports.h"

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "courtprocess/reports/ExecutionPaperLayout.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DataType.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/SubReport.h"
#include "platform/system/FormatSettings.h"

using namespace DocumentPaperLayout;
using namespace ExecutionPaperLayout;

namespace {

// The dollar mask for the receipt's one amount. The worksheet and the return use
// ReportDisplay::MoneyMask instead.
const QString ReceiptMoneyMask = QStringLiteral("$##,##0.00");

QString money(const QString &mask, Currency amount)
{
    return DisplayFormat::formatCurrency(mask, amount);
}

QString shortDate(const QDate &date)
{
    // An invalid date prints as an empty string instead of going through the formatter.
    return date.isValid() ? DisplayFormat::formatDate(FormatSettings::shortDateFormat(), date) : QString();
}

// ---- the levy receipt ---------------------------------------------------------------------

QString receiptTitle(const QString &kind)
{
    // The kind comes from the form's xsReportType. Any kind other than these three gives an empty
    // title.
    if (kind == QLatin1String("CostDep"))
        return QStringLiteral("LEVY COST DEPOSIT RECEIPT");
    if (kind == QLatin1String("AddlDep"))
        return QStringLiteral("LEVY DEPOSIT RECEIPT");
    if (kind == QLatin1String("Payment"))
        return QStringLiteral("LEVY PAYMENT RECEIPT");
    return QString();
}

// The money block of a receipt, from the levy form's current rows.
struct ReceiptMoney
{
    QString type;
    QString amount;
    // How the money was paid. For a cost deposit this is the payment type text followed directly
    // by the deposit check number; otherwise it is checkLabel of the deposit or payment row.
    QString payment;
    QString receiptNo;
    QString date;
};

QString checkLabel(const ReportRecord &row)
{
    // A blank CheckNo gives an empty line. Otherwise check 1042 prints as "Check No. 1042".
    return row.isBlank(QStringLiteral("CheckNo")) ? QString()
                                                  : QStringLiteral("Check No. ") + row.text(QStringLiteral("CheckNo"));
}

ReceiptMoney receiptMoney(const QString &kind, TfrmTamorReports &reports)
{
    // Each kind reads its own source: a cost deposit uses the levy's Deposit columns, an
    // additional deposit the current row of ppLevyDep, and a payment the current row of ppLevyPay.
    // An unknown kind returns the default block, so every money label prints empty.
    if (kind == QLatin1String("CostDep")) {
        const ReportRecord levy(*reports.ppLevy);
        return {QStringLiteral("Cost Deposit"), money(ReceiptMoneyMask, levy.money(QStringLiteral("DepositAmount"))),
                PaymentTypeText(levy.text(QStringLiteral("DepositType"))) + levy.text(QStringLiteral("DepositCheckNo")),
                levy.text(QStringLiteral("DepositReceipt")), shortDate(levy.date(QStringLiteral("DepositDate")))};
    }
    if (kind == QLatin1String("AddlDep")) {
        const ReportRecord deposit(*reports.ppLevyDep);
        return {QStringLiteral("Additional Deposit"), money(ReceiptMoneyMask, deposit.money(QStringLiteral("Amount"))),
                checkLabel(deposit), deposit.text(QStringLiteral("ReceiptNo")),
                shortDate(deposit.date(QStringLiteral("DepDate")))};
    }
    if (kind == QLatin1String("Payment")) {
        const ReportRecord payment(*reports.ppLevyPay);
        return {QStringLiteral("Debtor Payment"), money(ReceiptMoneyMask, payment.money(QStringLiteral("Amount"))),
                checkLabel(payment), payment.text(QStringLiteral("ReceiptNo")),
                shortDate(payment.date(QStringLiteral("PayDate")))};
    }
    return {};
}

void addReceiptFacts(ReportBand &detail)
{
    // Three fact lines with two facts on each, the bool telling the two apart. The strip is 3
    // Lines plus 100 high.
    ReportStrip &facts = *detail.addStrip(3 * Line + 100);
    AddFact(facts, 0, false, QStringLiteral("ExecutionNumber"), QStringLiteral("Execution Number:"),
            QStringLiteral("ReceiptNo"));
    AddFact(facts, 0, true, QStringLiteral("JudgementDate"), QStringLiteral("Judgement Date:"),
            QStringLiteral("JudgementDate"));
    AddFact(facts, 1, false, QStringLiteral("LevyNumber"), QStringLiteral("Levy Number:"), QStringLiteral("LevyNo"));
    AddFact(facts, 1, true, QStringLiteral("LevyStartDate"), QStringLiteral("Levy Start Date:"),
            QStringLiteral("ReceiveDate"));
    AddFact(facts, 2, false, QStringLiteral("AgencyNumber"), QStringLiteral("Agency Number:"),
            QStringLiteral("AgencyNo"));
    AddFact(facts, 2, true, QStringLiteral("ClerkID"), QStringLiteral("Clerk ID:"), QStringLiteral("Clerk"));
}

// One line per debtor, "Debtor(s) for Levy:" before the first only.
void addDebtors(ReportBand &detail, ReportPipeline *debtors)
{
    // The sub-report sits 100 down in a zero-height strip with a zero-height rect. It prints one
    // Line for each row of the debtors pipeline.
    SubReport *sub = detail.addStrip(0)->add<SubReport>(QStringLiteral("subDebtors"), QRect(0, 100, Width, 0), debtors);
    ReportStrip &line = *sub->detail()->addStrip(Line);
    ReportLabel *heading = AddCaption(line, QStringLiteral("lblDebtorsHeading"), LineRect(0, 0, CaptionWidth),
                                      QStringLiteral("Debtor(s) for Levy:"));
    AddField(line, QStringLiteral("dbtDebtor"), LineRect(ValueX, 0, Width - ValueX), QStringLiteral("Debtor"));
    // Only row 0 shows the caption. With three debtors, the first line reads "Debtor(s) for Levy:"
    // and a name, and the next two show only names at ValueX.
    sub->detail()->setBeforeGenerate([heading](ReportBand &, int row) { heading->setVisible(row == 0); });
}

void addReceiptMoney(ReportBand &detail, const ReceiptMoney &amounts)
{
    ReportStrip &block = *detail.addStrip(4 * Line + 200);
    const auto line = [](int x, int n, int width) { return QRect(x, 200 + n * Line, width, Line); };
    // Each value here becomes a fixed caption now, taken from the block read at build time rather
    // than at generation.
    const auto text = [&](const char *name, const QRect &rect, const QString &caption) {
        AddText(block, QLatin1String(name), rect)->setCaption(caption);
    };
    AddCaption(block, QStringLiteral("lblDepositType"), line(0, 0, 6000), amounts.type);
    AddCaption(block, QStringLiteral("lblAmountCaption"), line(500, 1, 2000), QStringLiteral("Amount:"));
    text("lblAmount", line(2600, 1, 3000), amounts.amount);
    text("lblPayment", line(500, 2, 8000), amounts.payment);
    // The receipt number and date sit in the right column. Their values start 100 past the
    // 2000-wide captions and run to the paper's right edge.
    AddCaption(block, QStringLiteral("lblReceiptCaption"), line(RightCaptionX, 1, 2000), QStringLiteral("Receipt #:"));
    text("lblReceiptNo", line(RightCaptionX + 2100, 1, Width - RightCaptionX - 2100), amounts.receiptNo);
    AddCaption(block, QStringLiteral("lblDateCaption"), line(RightCaptionX, 2, 2000), QStringLiteral("Date:"));
    text("lblDate", line(RightCaptionX + 2100, 2, Width - RightCaptionX - 2100), amounts.date);
}

void addPrintedBy(Report &report, TfrmTamorReports &reports, const QString &prefix)
{
    // A one-line strip in every page footer, set in the value font. The receipt passes "Printed
    // By: " as the prefix; the worksheet and the return pass an empty string.
    ReportStrip &footer = *report.pageFooter()->addStrip(Line);
    TamorReportLayout::AddPrintedBy(footer, LineRect(0, 0, Width), prefix, reports.context())->setFont(ValueFont());
}

// ---- the worksheet ------------------------------------------------------------------------

struct WorksheetTexts
{
    // Pointers into the worksheet's layout. Each is set by one of the add functions below, and
    // fillWorksheet dereferences all of them without a null check, so each must be set before the
    // detail band generates.
    ReportLabel *otherCaption = nullptr;
    ReportMemo *subject = nullptr;
    ReportMemo *safety = nullptr;
    ReportMemo *agent = nullptr;
    ReportLabel *interestCaption = nullptr;
    ReportLabel *totalInterest = nullptr;
    ReportLabel *totalJudgement = nullptr;
    ReportLabel *totalDue = nullptr;
    ReportMemo *futureInterest = nullptr;
};

// The caption and field of each fee, in print order. addWorksheetMoney prints a line for every
// pair and fillWorksheet adds every field into the total due, so a new row both prints and counts.
const char *const WorksheetFees[][2] = {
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

void addWorksheetFacts(ReportBand &detail, WorksheetTexts &texts)
{
    // Execution, agency, levy and assigned-to facts on two lines, then the type of process and the
    // three party lines. Only the Other line's caption is kept, so it can be hidden when
    // ThirdParty is blank.
    ReportStrip &facts = *detail.addStrip(2 * Line + 100);
    AddFact(facts, 0, false, QStringLiteral("ExecutionNumber"), QStringLiteral("Execution Number:"),
            QStringLiteral("ReceiptNo"));
    AddFact(facts, 0, true, QStringLiteral("AgencyNumber"), QStringLiteral("Agency Number:"),
            QStringLiteral("AgencyNo"));
    AddFact(facts, 1, false, QStringLiteral("LevyNumber"), QStringLiteral("Levy Number:"), QStringLiteral("LevyNo"));
    AddFact(facts, 1, true, QStringLiteral("AssignedTo"), QStringLiteral("Assigned To:"),
            QStringLiteral("AssignedToName"));
    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeOfProcess"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TypeOfProcess"));
    AddPartyLine(detail, QStringLiteral("Plaintiff"), QStringLiteral("Plaintiff:"), QStringLiteral("Plaintiff"));
    AddPartyLine(detail, QStringLiteral("Defendant"), QStringLiteral("Defendant:"), QStringLiteral("Defendant"));
    texts.otherCaption =
        AddPartyLine(detail, QStringLiteral("Other"), QStringLiteral("Other:"), QStringLiteral("ThirdParty"));
}

void addWorksheetSubject(ReportBand &detail, const QDate &today, WorksheetTexts &texts)
{
    ReportStrip &serve = *detail.addStrip(Line + 200);
    AddCaption(serve, QStringLiteral("lblServe"), QRect(0, 200, CaptionWidth, Line), QStringLiteral("Serve:"));
    texts.subject = AddMemo(serve, QStringLiteral("memSubject"), QRect(ValueX, 200, Width - ValueX, Line));
    ReportStrip &safety = *detail.addStrip(2 * Line + 200);
    AddCaption(safety, QStringLiteral("lblSafetyFlags"), QRect(0, 200, 4600, Line),
               QStringLiteral("MNI Intel Flags as of:"));
    // Today's date from the wording context, fixed when the report is built. The flags memo under
    // it and the subject memo are filled for each debtor.
    AddText(safety, QStringLiteral("lblSafetyDate"), QRect(4700, 200, 3000, Line))->setCaption(shortDate(today));
    texts.safety = AddMemo(safety, QStringLiteral("memSafetyFlags"), QRect(ValueX, 200 + Line, Width - ValueX, Line));
    ReportStrip &profile = *detail.addStrip(Line + 100);
    AddCaption(profile, QStringLiteral("lblProfile"), LineRect(0, 0, CaptionWidth), QStringLiteral("Subject Profile:"));
    AddFieldMemo(profile, QStringLiteral("dbmProfile"), LineRect(ValueX, 0, Width - ValueX), QStringLiteral("Profile"));
    texts.agent = AddAgent(detail);
}

// The judgement at the left, the fees at the right, the total due under both.
void addWorksheetMoney(ReportBand &detail, WorksheetTexts &texts)
{
    ReportStrip &block = *detail.addStrip(14 * Line);
    const auto line = [](int x, int n, int width) { return QRect(x, 200 + n * Line, width, Line); };
    constexpr int JudgementAmountX = 6000;
    constexpr int FeeCaptionX = 10300;
    constexpr int FeeAmountX = 16500;
    constexpr int AmountWidth = 2500;
    ReportFont heading = CaptionFont();
    heading.underline = true;
    AddCaption(block, QStringLiteral("lblJudgementHeading"), line(0, 0, 4000), QStringLiteral("Judgement:"))
        ->setFont(heading);
    // Each amount is a right-aligned database field 2500 wide under ReportDisplay::MoneyMask,
    // named "dbt" plus its name.
    const auto amount = [&](const QString &name, int x, int n, const QString &field) {
        AddField(block, QStringLiteral("dbt") + name, line(x, n, AmountWidth), field, ReportDisplay::MoneyMask)
            ->setAlignment(Qt::AlignRight);
    };
    AddCaption(block, QStringLiteral("lblJudgementAmount"), line(300, 1, 5000), QStringLiteral("Judgement Amount"));
    amount(QStringLiteral("JudgementAmount"), JudgementAmountX, 1, QStringLiteral("JudgementAmount"));
    AddCaption(block, QStringLiteral("lblPreInterest"), line(300, 2, 5000), QStringLiteral("Pre-Judgement Interest"));
    amount(QStringLiteral("PreInterest"), JudgementAmountX, 2, QStringLiteral("PreInterest"));
    AddCaption(block, QStringLiteral("lblJudgementPlus"), line(0, 3, 300), QStringLiteral("+"));
    // Its caption, "Interest thru" plus the last period's end, is set for each record, as is the
    // total interest beside it.
    texts.interestCaption = AddText(block, QStringLiteral("lblInterest"), line(300, 3, 5600));
    texts.interestCaption->setFont(CaptionFont());
    texts.totalInterest = AddText(block, QStringLiteral("lblTotalInterest"), line(JudgementAmountX, 3, AmountWidth));
    texts.totalInterest->setAlignment(Qt::AlignRight);
    AddRule(block, QStringLiteral("lineJudgement"), line(JudgementAmountX, 3, AmountWidth));
    AddCaption(block, QStringLiteral("lblTotalJudgementCaption"), line(300, 4, 5000).translated(0, 80),
               QStringLiteral("Total Judgement"));
    texts.totalJudgement =
        AddText(block, QStringLiteral("lblTotalJudgement"), line(JudgementAmountX, 4, AmountWidth).translated(0, 80));
    texts.totalJudgement->setAlignment(Qt::AlignRight);

    int n = 0;
    for (const auto &[caption, field] : WorksheetFees) {
        AddCaption(block, QStringLiteral("lblFee") + QLatin1String(field), line(FeeCaptionX, n, 6000),
                   QLatin1String(caption));
        amount(QLatin1String(field), FeeAmountX, n++, QLatin1String(field));
    }
    AddCaption(block, QStringLiteral("lblFeesPlus"), line(FeeCaptionX - 300, n, 300), QStringLiteral("+"));
    AddCaption(block, QStringLiteral("lblLiquidationAmount"), line(FeeCaptionX, n, 6000),
               QStringLiteral("Liquidated Expenses"));
    amount(QStringLiteral("LiquidationAmount"), FeeAmountX, n, QStringLiteral("LiquidationAmount"));
    AddRule(block, QStringLiteral("lineTotalDue"), line(FeeAmountX, n++, AmountWidth));
    AddCaption(block, QStringLiteral("lblTotalDueCaption"), line(FeeCaptionX, n, 6000).translated(0, 80),
               QStringLiteral("Total Due"));
    texts.totalDue =
        AddText(block, QStringLiteral("lblTotalDue"), line(FeeAmountX, n++, AmountWidth).translated(0, 80));
    texts.totalDue->setAlignment(Qt::AlignRight);
    AddText(block, QStringLiteral("lblFutureCosts"), line(FeeCaptionX, n, Width - FeeCaptionX).translated(0, 80))
        ->setCaption(QStringLiteral("+ future interest + all other costs incurred"));

    ReportStrip &future = *detail.addStrip(Line + 100);
    // A full-width line under the money block for the future interest text that fillWorksheet
    // sets.
    texts.futureInterest = AddMemo(future, QStringLiteral("memFutureInterest"), LineRect(0, 0, Width));
}

void addWorksheetInstructions(ReportBand &detail)
{
    // The caption and the Instructions field memo on two lines, 200 below the strip before them.
    ReportStrip &instructions = *detail.addStrip(2 * Line + 200);
    AddCaption(instructions, QStringLiteral("lblInstructions"), QRect(0, 200, Width, Line),
               QStringLiteral("Property to be Levied / Instructions:"));
    AddFieldMemo(instructions, QStringLiteral("dbmInstructions"), QRect(0, 200 + Line, Width, Line),
                 QStringLiteral("Instructions"));
}

// What the deputy fills in by hand.
void addDeputyPart(ReportBand &detail)
{
    ReportStrip &part = *detail.addStrip(13 * Line);
    // Lines to write on stand a little wider apart than printed lines.
    constexpr int Row = Line * 13 / 10;
    // Row n starts 300 below the strip's top plus n Rows. Row is 13/10 of a Line, using integer
    // division.
    const auto top = [](int n) { return 300 + n * Row; };
    const auto blank = [&](const QString &name, int x, int n, int width, const QString &caption) {
        // The caption's width is estimated from its length: 300 plus 190 per character. The rule
        // takes the rest of width. "Levy Date:" has 10 characters, so its caption is 2200 wide and
        // the rule is 6800 long, ending at 9000.
        const int captionWidth = 300 + caption.size() * 190;
        AddCaption(part, QStringLiteral("lbl") + name, QRect(x, top(n), captionWidth, Line), caption);
        AddRule(part, QStringLiteral("line") + name, QRect(x + captionWidth, top(n), width - captionWidth, Line));
    };
    blank(QStringLiteral("OfficerName"), 0, 0, Width, QStringLiteral("Officer Name (print):"));
    blank(QStringLiteral("LevyDate"), 0, 1, 9000, QStringLiteral("Levy Date:"));
    blank(QStringLiteral("LevyTime"), RightCaptionX, 1, Width - RightCaptionX, QStringLiteral("Levy Time:"));
    blank(QStringLiteral("NameOfServed"), 0, 2, Width, QStringLiteral("Name of Served:"));
    blank(QStringLiteral("AddressServed"), 0, 3, Width, QStringLiteral("Address Served:"));
    blank(QStringLiteral("Comments"), 0, 4, Width, QStringLiteral("Comments:"));
    // Each arrival takes one of rows 5 to 7. It has its own "Completed:" blank in the right
    // column, named by appending Completed to the arrival's name.
    const char *const arrivals[][2] = {{"DeputyArrived", "Deputy Time Arrived:"},
                                       {"InventoryArrived", "Inventory Time Arrived:"},
                                       {"AgentArrived", "Agent/Wrecker Time Arrived:"}};
    int n = 5;
    for (const auto &[name, caption] : arrivals) {
        blank(QLatin1String(name), 0, n, 9000, QLatin1String(caption));
        blank(QLatin1String(name) + QStringLiteral("Completed"), RightCaptionX, n++, Width - RightCaptionX,
              QStringLiteral("Completed:"));
    }
    // Row 9 holds "By:" at the right and "Call No." at the left, and row 8 stays empty. The
    // "Levied By" label sits one Line under the By row, 800 in from the right column.
    blank(QStringLiteral("By"), RightCaptionX, 9, Width - RightCaptionX, QStringLiteral("By:"));
    ReportLabel *leviedBy =
        AddText(part, QStringLiteral("lblLeviedBy"), QRect(RightCaptionX + 800, top(9) + Line, 5000, Line));
    leviedBy->setCaption(QStringLiteral("Levied By"));
    blank(QStringLiteral("CallNo"), 0, 9, 5000, QStringLiteral("Call No."));
}

// What the worksheet reads once at build time and shares through a shared pointer with every
// generation: the levy record, the end of the last interest period, the total interest from the
// context, and the wording.
struct WorksheetSources
{
    ReportRecord levy; // the levy form's current levy
    QDate lastPeriodEnd;
    Currency totalInterest;
    WordingContext wording;
};

// Fills the worksheet for one debtor row. The total judgement is the judgement plus pre-judgement
// interest plus the shared total interest, and the total due adds the liquidation amount and every
// WorksheetFees field. For example, 1,000.00, 50.00 and 25.00 make a judgement of 1,075.00; a
// 40.00 levy fee and 10.00 liquidated then bring the due to 1,125.00.
void fillWorksheet(const WorksheetTexts &texts, const ReportRecord &debtor, const WorksheetSources &sources)
{
    texts.otherCaption->setVisible(!debtor.isBlank(QStringLiteral("ThirdParty")));
    texts.subject->setText(SubjectAddressBlock(debtor, sources.wording.geographyCaptions));
    texts.safety->setText(OfficerSafetyFlags(debtor, sources.wording.today));
    texts.agent->setText(AgentAddressBlock(debtor));
    // The interest caption and amount come from the sources, so every debtor's page shows the same
    // period and the same total interest.
    texts.interestCaption->setCaption(QStringLiteral("Interest thru ") + shortDate(sources.lastPeriodEnd));
    texts.totalInterest->setCaption(money(ReportDisplay::MoneyMask, sources.totalInterest));
    const Currency judgement = debtor.money(QStringLiteral("JudgementAmount"));
    const Currency preInterest = debtor.money(QStringLiteral("PreInterest"));
    const Currency totalJudgement = judgement + preInterest + sources.totalInterest;
    texts.totalJudgement->setCaption(money(ReportDisplay::MoneyMask, totalJudgement));
    Currency totalDue = totalJudgement + debtor.money(QStringLiteral("LiquidationAmount"));
    for (const auto &fee : WorksheetFees)
        totalDue += debtor.money(QLatin1String(fee[1]));
    texts.totalDue->setCaption(money(ReportDisplay::MoneyMask, totalDue));
    // The levy's trimmed IntOption goes to FutureInterestBase with the judgement, pre-judgement
    // interest and total due. The future interest line then combines the base with the debtor's
    // AnnualInt, the last period's end and the wording's short date format.
    const Currency base = ExecutionPaperLayout::FutureInterestBase(sources.levy.trimmed(QStringLiteral("IntOption")),
                                                                   judgement, preInterest, totalDue);
    texts.futureInterest->setText(ExecutionPaperLayout::FutureInterestLine(
        debtor.money(QStringLiteral("AnnualInt")), base, sources.lastPeriodEnd, sources.wording.shortDateFormat));
}

// ---- the levy and sale return -------------------------------------------------------------

struct ReturnTexts
{
    // Pointers into the return's layout. The add functions set them and the detail handler in
    // BuildSaleReturnOfService reads them all. The two check captions are hidden when their check
    // number is blank.
    ReportMemo *agent = nullptr;
    ReportMemo *description = nullptr;
    ReportMemo *comments = nullptr;
    ReportLabel *signer = nullptr;
    ReportLabel *totalFeesAndCosts = nullptr;
    ReportLabel *totalDeposits = nullptr;
    ReportLabel *plainCheckCaption = nullptr;
    ReportLabel *defendCheckCaption = nullptr;
};

// The sheriff's fees in print order: the same fields as WorksheetFees, under captions in capitals.
// addSheriffsFees prints each, and the return's handler adds each into the total fees and costs.
const char *const SheriffsFees[][2] = {
    {"RECORD & INDEX FEE", "DOCKETFEE"},
    {"CERTIFICATION FEE", "CERTIFICATIONFEE"},
    {"LEVY FEE", "LevyFee"},
    {"RECORD FEE", "RecordFee"},
    {"RELEASE FEE", "ReleaseFee"},
    {"SATISFACTION FEE", "Satisfaction"},
    {"ADVERTISEMENT FEE", "AdvertisementFee"},
    {"BILL OF SALE FEE", "BillOfSaleFee"},
    {"HOLDING SALE FEE", "HoldingSaleFee"},
};

// The money column shared by the fee, cost, deposit, refund and total lines of the return. The
// amounts are right-aligned, so they all end at x 7700.
constexpr int MoneyX = 5200;
constexpr int MoneyWidth = 2500;

DBText *addMoneyField(ReportStrip &strip, const QString &field, const QRect &rect)
{
    DBText *text = AddField(strip, QStringLiteral("dbt") + field, rect, field, ReportDisplay::MoneyMask);
    text->setAlignment(Qt::AlignRight);
    return text;
}

void addReturnFacts(ReportBand &detail, ReturnTexts &texts)
{
    // Court, county and case number sit at the left of three lines, with the execution, levy and
    // agency numbers at the right.
    ReportStrip &facts = *detail.addStrip(3 * Line + 100);
    AddFact(facts, 0, false, QStringLiteral("CourtName"), QStringLiteral("Court Name:"), QStringLiteral("CourtName"));
    AddFact(facts, 0, true, QStringLiteral("ExecutionNumber"), QStringLiteral("Execution Number:"),
            QStringLiteral("ReceiptNo"));
    AddFact(facts, 1, false, QStringLiteral("County"), QStringLiteral("County:"), QStringLiteral("County"));
    AddFact(facts, 1, true, QStringLiteral("LevyNumber"), QStringLiteral("Levy Number:"), QStringLiteral("LevyNo"));
    AddFact(facts, 2, false, QStringLiteral("CaseNumber"), QStringLiteral("Case Number:"), QStringLiteral("CaseNo"));
    AddFact(facts, 2, true, QStringLiteral("AgencyNumber"), QStringLiteral("Agency Number:"),
            QStringLiteral("AgencyNo"));
    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type Of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeOfProcess"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TypeOfProcess"));
    AddPartyLine(detail, QStringLiteral("Plaintiff"), QStringLiteral("Plaintiff:"), QStringLiteral("Plaintiff"));
    AddPartyLine(detail, QStringLiteral("Defendant"), QStringLiteral("Defendant:"), QStringLiteral("Defendant"));
    AddPartyLine(detail, QStringLiteral("Other"), QStringLiteral("Other:"), QStringLiteral("ThirdParty"));
    AddPartyLine(detail, QStringLiteral("Judgement"), QStringLiteral("Judgement:"), QStringLiteral("Judgement"));
    // The agent's block stretches; the wording below keeps its distance.
    texts.agent = AddAgent(detail);
}

void addReturnWording(ReportBand &detail, const WordingContext &wording, ReturnTexts &texts)
{
    const ReturnMemos memos = AddReturnMemos(detail);
    // The description and comments memos come from AddReturnMemos and are filled for each record.
    texts.description = memos.description;
    texts.comments = memos.comments;
    ReportStrip &signature = *detail.addStrip(5 * Line);
    AddCaption(signature, QStringLiteral("lblSheriff"), LineRect(RightCaptionX, 1, Width - RightCaptionX),
               TemplateSheriffName(wording));
    AddText(signature, QStringLiteral("lblTemplateCounty"), LineRect(RightCaptionX, 2, Width - RightCaptionX))
        ->setCaption(TemplateCountyName(wording));
    AddCaption(signature, QStringLiteral("lblBy"), LineRect(RightCaptionX, 3, 800), QStringLiteral("By:"));
    // The signature rule runs from RightCaptionX + 800 to Width - 1800, where the 600-wide "No."
    // caption begins. The number's rule takes the last 1200, up to the right edge.
    AddRule(signature, QStringLiteral("lineSignature"), LineRect(RightCaptionX + 800, 3, Width - RightCaptionX - 2600));
    AddCaption(signature, QStringLiteral("lblNo"), LineRect(Width - 1800, 3, 600), QStringLiteral("No."));
    AddRule(signature, QStringLiteral("lineNo"), LineRect(Width - 1200, 3, 1200));
    // Takes the signature rule's span on the next line, centred under it.
    texts.signer =
        AddText(signature, QStringLiteral("lblSigner"), LineRect(RightCaptionX + 800, 4, Width - RightCaptionX - 2600));
    texts.signer->setAlignment(Qt::AlignHCenter);
    // The signer as the levy names them, however long: wrapped under the signature line.
    texts.signer->setWordWrap(true);
    texts.signer->setStretches(true);
}

void addLevyFees(ReportBand &band)
{
    // Only a levy return shows this: the levy fee, then the cost deposit with its receipt number
    // at the right, with lines counted from 200 below the strip's top.
    ReportStrip &fees = *band.addStrip(3 * Line + 200);
    const auto line = [](int x, int n, int width) { return QRect(x, 200 + n * Line, width, Line); };
    AddCaption(fees, QStringLiteral("lblLevyFee"), line(0, 0, 4000), QStringLiteral("Levy Fee:"));
    addMoneyField(fees, QStringLiteral("LevyFee"), line(MoneyX, 0, MoneyWidth));
    AddCaption(fees, QStringLiteral("lblCostDeposit"), line(0, 1, 4000), QStringLiteral("Cost Deposit:"));
    addMoneyField(fees, QStringLiteral("DepositAmount"), line(MoneyX, 1, MoneyWidth));
    AddCaption(fees, QStringLiteral("lblDepositReceipt"), line(RightCaptionX, 1, 2500), QStringLiteral("Receipt No."));
    AddField(fees, QStringLiteral("dbtDepositReceipt"), line(RightCaptionX + 2600, 1, 5000),
             QStringLiteral("DepositReceipt"));
}

void addSheriffsFees(ReportBand &band)
{
    ReportStrip &fees = *band.addStrip(10 * Line + 300);
    ReportFont heading = CaptionFont();
    heading.underline = true;
    AddCaption(fees, QStringLiteral("lblSheriffsFees"), QRect(0, 200, 6000, Line), QStringLiteral("SHERIFF'S FEES"))
        ->setFont(heading);
    int n = 1;
    for (const auto &[caption, field] : SheriffsFees) {
        AddCaption(fees, QStringLiteral("lblSale") + QLatin1String(field), QRect(300, 200 + n * Line, 4800, Line),
                   QLatin1String(caption));
        addMoneyField(fees, QLatin1String(field), QRect(MoneyX, 200 + n++ * Line, MoneyWidth, Line));
    }
}

// One line per cost, its type printed once per run of equal types.
void addVariousCosts(ReportBand &band, ReportPipeline *costs)
{
    ReportStrip &heading = *band.addStrip(Line + 100);
    ReportFont underlined = CaptionFont();
    underlined.underline = true;
    AddCaption(heading, QStringLiteral("lblVariousCosts"), QRect(0, 100, 6000, Line), QStringLiteral("VARIOUS COSTS"))
        ->setFont(underlined);
    // The costs sub-report, in a zero-height strip, prints one Line for each cost row.
    SubReport *sub = band.addStrip(0)->add<SubReport>(QStringLiteral("subCosts"), QRect(0, 0, Width, 0), costs);
    ReportStrip &line = *sub->detail()->addStrip(Line);
    DBText *type = AddField(line, QStringLiteral("dbtType"), LineRect(300, 0, 4800), QStringLiteral("Type"));
    type->setSuppressRepeatedValues(true);
    addMoneyField(line, QStringLiteral("ExpAmount"), LineRect(MoneyX, 0, MoneyWidth));
    ReportLabel *check =
        AddCaption(line, QStringLiteral("lblExpCheck"), LineRect(8000, 0, 1400), QStringLiteral("Check #"));
    AddField(line, QStringLiteral("dbtExpCheckNo"), LineRect(9500, 0, 2300), QStringLiteral("ExpCheckNo"));
    AddField(line, QStringLiteral("dbtPayableTo"), LineRect(11900, 0, Width - 11900), QStringLiteral("PayableTo"));
    // The record reads the costs pipeline, so the "Check #" caption shows only on rows that have
    // an ExpCheckNo.
    const ReportRecord cost(*costs);
    sub->detail()->setBeforeGenerate(
        [check, cost](ReportBand &, int) { check->setVisible(!cost.isBlank(QStringLiteral("ExpCheckNo"))); });
}

void addSaleDeposits(ReportBand &band, ReportPipeline *deposits, ReturnTexts &texts)
{
    // The total of fees and costs has a 100-high rule above its amount at 100. The next line shows
    // the cost deposit from the levy's deposit columns.
    ReportStrip &total = *band.addStrip(2 * Line + 200);
    AddCaption(total, QStringLiteral("lblTotalFeesAndCostsCaption"), QRect(300, 200, 4800, Line),
               QStringLiteral("Total Fees & Costs:"));
    AddRule(total, QStringLiteral("lineFeesAndCosts"), QRect(MoneyX, 100, MoneyWidth, 100));
    texts.totalFeesAndCosts =
        AddText(total, QStringLiteral("lblTotalFeesAndCosts"), QRect(MoneyX, 200, MoneyWidth, Line));
    texts.totalFeesAndCosts->setAlignment(Qt::AlignRight);
    AddCaption(total, QStringLiteral("lblCostDeposit"), QRect(300, 200 + Line, 2500, Line),
               QStringLiteral("Cost Deposit:"));
    AddField(total, QStringLiteral("dbtDepositDate"), QRect(2900, 200 + Line, 2200, Line),
             QStringLiteral("DepositDate"));
    addMoneyField(total, QStringLiteral("DepositAmount"), QRect(MoneyX, 200 + Line, MoneyWidth, Line));
    AddCaption(total, QStringLiteral("lblDepositReceipt"), QRect(8000, 200 + Line, 2200, Line),
               QStringLiteral("Receipt No."));
    AddField(total, QStringLiteral("dbtDepositReceipt"), QRect(10300, 200 + Line, 5000, Line),
             QStringLiteral("DepositReceipt"));

    // One line per additional deposit from the deposits pipeline, in the same columns as the cost
    // deposit line above it.
    SubReport *sub = band.addStrip(0)->add<SubReport>(QStringLiteral("subDeposits"), QRect(0, 0, Width, 0), deposits);
    ReportStrip &line = *sub->detail()->addStrip(Line);
    AddCaption(line, QStringLiteral("lblAddlDeposit"), LineRect(300, 0, 2500), QStringLiteral("Add'l Deposit:"));
    AddField(line, QStringLiteral("dbtDepDate"), LineRect(2900, 0, 2200), QStringLiteral("DepDate"));
    addMoneyField(line, QStringLiteral("DepAmount"), LineRect(MoneyX, 0, MoneyWidth));
    AddCaption(line, QStringLiteral("lblDepReceipt"), LineRect(8000, 0, 2200), QStringLiteral("Receipt No."));
    AddField(line, QStringLiteral("dbtDepReceiptNo"), LineRect(10300, 0, 5000), QStringLiteral("DepReceiptNo"));

    ReportStrip &deposited = *band.addStrip(Line + 100);
    AddCaption(deposited, QStringLiteral("lblTotalDepositsCaption"), QRect(300, 100, 4800, Line),
               QStringLiteral("Total Deposits:"));
    // The handler sets this to the cost deposit plus every additional deposit.
    texts.totalDeposits = AddText(deposited, QStringLiteral("lblTotalDeposits"), QRect(MoneyX, 100, MoneyWidth, Line));
    texts.totalDeposits->setAlignment(Qt::AlignRight);
}

void addRefunds(ReportBand &band, ReturnTexts &texts)
{
    ReportStrip &refunds = *band.addStrip(3 * Line + 200);
    const auto line = [](int x, int n, int width) { return QRect(x, 200 + n * Line, width, Line); };
    AddCaption(refunds, QStringLiteral("lblRefund"), line(300, 0, 4000), QStringLiteral("Refund"));
    const auto refund = [&](const QString &party, int n) {
        addMoneyField(refunds, party + QStringLiteral("Return"), line(MoneyX, n, MoneyWidth));
        ReportLabel *check = AddCaption(refunds, QStringLiteral("lbl") + party + QStringLiteral("Check"),
                                        line(8000, n, 1200), QStringLiteral("Check #"));
        AddField(refunds, QStringLiteral("dbt") + party + QStringLiteral("CheckNo"), line(9300, n, 2500),
                 party + QStringLiteral("CheckNo"));
        AddField(refunds, QStringLiteral("dbt") + party + QStringLiteral("ReturnTo"), line(11900, n, Width - 11900),
                 party + QStringLiteral("ReturnTo"));
        return check;
    };
    texts.plainCheckCaption = refund(QStringLiteral("Plain"), 1);
    texts.defendCheckCaption = refund(QStringLiteral("Defend"), 2);
}

Currency columnTotal(const ReportPipeline &rows, const QString &field)
{
    // Sums every row by index, whatever the pipeline's current row, coercing each value to
    // Currency. The field is checked before the loop, so an empty pipeline still goes through the
    // check.
    rows.checkField(field);
    Currency total;
    for (int row = 0; row < rows.rowCount(); ++row)
        total += DataValues::coerce(rows.value(row, field), DataType::Currency).value<Currency>();
    return total;
}

} // namespace

std::unique_ptr<Report> BuildLevyReceipt(TfrmTamorReports &reports)
{
    // The receipt kind is read once here and decides both the title and the money block.
    const QString kind = reports.xsReportType;
    auto report =
        DocumentPaperLayout::NewReport(reports, QStringLiteral("rptLevyReceipt"), QStringLiteral("Levy Receipt"));
    const WordingContext wording = reports.CreateWordingContext();
    DocumentPaperLayout::AddHeading(*report, reports, wording.templates.flag(QStringLiteral("RtnSvcLogos")),
                                    receiptTitle(kind));
    ReportBand &detail = *report->detail();
    addReceiptFacts(detail);
    AddPartyLine(detail, QStringLiteral("Plaintiff"), QStringLiteral("Plaintiff(s):"), QStringLiteral("Plaintiff"));
    AddPartyLine(detail, QStringLiteral("Defendant"), QStringLiteral("Defendant(s):"), QStringLiteral("Defendant"));
    // The Third Party line is kept so the handler can hide it when the levy's ThirdParty is blank.
    ReportLabel *thirdParty = AddPartyLine(detail, QStringLiteral("ThirdParty"), QStringLiteral("Third Party:"),
                                           QStringLiteral("ThirdParty"));
    ReportStrip &court = *detail.addStrip(2 * Line + 100);
    AddFact(court, 0, false, QStringLiteral("CourtName"), QStringLiteral("Court Name:"), QStringLiteral("CourtName"));
    AddFact(court, 0, true, QStringLiteral("County"), QStringLiteral("County:"), QStringLiteral("County"));
    AddFact(court, 1, false, QStringLiteral("CaseNumber"), QStringLiteral("Case Number:"), QStringLiteral("CaseNo"));
    ReportMemo *agent = AddAgent(detail);
    // The debtors and the money print in the summary, after the levy's one row.
    ReportBand &summary = *report->summary();
    addDebtors(summary, reports.pipeTamor2.get());
    // Read from the levy form's rows now and printed as fixed captions, not refreshed at
    // generation.
    addReceiptMoney(summary, receiptMoney(kind, reports));
    AddSignature(summary, RightCaptionX, Width, QStringLiteral("lblReceivedBy"), QStringLiteral("Received By"));
    addPrintedBy(*report, reports, QStringLiteral("Printed By: "));

    const ReportRecord levy(*reports.pipeTamor);
    detail.setBeforeGenerate([levy, thirdParty, agent](ReportBand &, int) {
        thirdParty->setVisible(!levy.isBlank(QStringLiteral("ThirdParty")));
        agent->setText(AgentAddressBlock(levy));
    });
    return report;
}

std::unique_ptr<Report> BuildLevyWorksheet(TfrmTamorReports &reports)
{
    auto report = DocumentPaperLayout::NewReport(reports, QStringLiteral("rptLevyWkSht"),
                                                 QStringLiteral("Levy Deputy Worksheet"));
    // Read once, before generation, and shared with the handler through the pointer.
    auto sources = std::make_shared<WorksheetSources>(
        WorksheetSources{ReportRecord(*reports.ppLevy), reports.LastInterestPeriodEnd(),
                         reports.context().totalInterest(), reports.CreateWordingContext()});
    DocumentPaperLayout::AddHeading(*report, reports, true, QStringLiteral("LEVY DEPUTY WORKSHEET"), true);
    WorksheetTexts texts;
    ReportBand &detail = *report->detail();
    // Each debtor row of pipeTamor prints on its own page.
    detail.setNewPageAfter(true);
    addWorksheetFacts(detail, texts);
    addWorksheetSubject(detail, sources->wording.today, texts);
    addWorksheetMoney(detail, texts);
    addWorksheetInstructions(detail);
    addDeputyPart(detail);
    addPrintedBy(*report, reports, QString());

    const ReportRecord debtor(*reports.pipeTamor);
    // Copies the texts struct of pointers and the debtor record, and refills the whole worksheet
    // before each detail generation.
    detail.setBeforeGenerate([texts, debtor, sources](ReportBand &, int) { fillWorksheet(texts, debtor, *sources); });
    return report;
}

std::unique_ptr<Report> BuildSaleReturnOfService(TfrmTamorReports &reports)
{
    // LevyRtn or SaleRtn picks the title, which child band shows and which template describes the
    // return. Any other type gets the sale return title, and both bands keep their visibility as
    // built.
    const QString type = reports.context().levyReportType();
    const bool levyReturn = type == QLatin1String("LevyRtn");
    const bool saleReturn = type == QLatin1String("SaleRtn");
    auto report =
        DocumentPaperLayout::NewReport(reports, QStringLiteral("rptSaleRtnSvc"), QStringLiteral("Return of Service"));
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    DocumentPaperLayout::AddHeading(*report, reports, wording->templates.flag(QStringLiteral("RtnSvcLogos")),
                                    levyReturn ? QStringLiteral("LEVY RETURN OF SERVICE")
                                               : QStringLiteral("SALE RETURN OF SERVICE"));
    ReturnTexts texts;
    ReportBand &detail = *report->detail();
    addReturnFacts(detail, texts);
    addReturnWording(detail, *wording, texts);
    // The levy fees, and the sale's fees, costs, deposits and refunds, go into two child bands of
    // the detail, so each group can be hidden as a whole.
    ReportBand &levyFees = *detail.addChild(QStringLiteral("bandLevyFees"));
    addLevyFees(levyFees);
    ReportBand &sale = *detail.addChild(QStringLiteral("bandSale"));
    addSheriffsFees(sale);
    addVariousCosts(sale, reports.pipeTamor2.get());
    addSaleDeposits(sale, reports.pipeTamor3.get(), texts);
    addRefunds(sale, texts);
    if (levyReturn || saleReturn) {
        levyFees.setVisible(levyReturn);
        sale.setVisible(saleReturn);
    }
    addPrintedBy(*report, reports, QString());

    const ReportRecord levy(*reports.pipeTamor);
    const ReportPipeline *costs = reports.pipeTamor2.get();
    const ReportPipeline *deposits = reports.pipeTamor3.get();
    detail.setBeforeGenerate([texts, levy, wording, type, costs, deposits](ReportBand &, int) {
        texts.agent->setText(AgentAddressBlock(levy));
        // Repeats the type test on the handler's own copy of type.
        const bool isLevy = type == QLatin1String("LevyRtn");
        const bool isSale = type == QLatin1String("SaleRtn");
        const QString column = isLevy ? QStringLiteral("LevyRtnDescription") : QStringLiteral("SaleRtnDescription");
        // A levy return merges LevyRtnDescription and a sale return SaleRtnDescription; any other
        // type leaves the description empty. Comments1 or Comments2 prints only when the levy's
        // PrintComments1 or PrintComments2 flag is set.
        texts.description->setText(isLevy || isSale ? MergeTemplate(wording->templates.text(column), levy, *wording)
                                                    : QString());
        const QString comments = isLevy ? QStringLiteral("Comments1") : QStringLiteral("Comments2");
        const bool printComments = (isLevy || isSale) && levy.flag(QStringLiteral("Print") + comments);
        texts.comments->setText(printComments ? levy.text(comments) : QString());
        // The levying deputy signs a levy return, the seller a sale return.
        texts.signer->setCaption(isLevy ? ExecutionPaperLayout::SignerLabel(levy.text(QStringLiteral("LevFName")),
                                                                            levy.text(QStringLiteral("LevLName")),
                                                                            levy.text(QStringLiteral("Title")))
                                        : ExecutionPaperLayout::SignerLabel(levy.text(QStringLiteral("FName")),
                                                                            levy.text(QStringLiteral("LName")),
                                                                            levy.text(QStringLiteral("Title"))));
        // Fees and costs are every ExpAmount of the costs pipeline plus the nine SheriffsFees
        // fields of the levy. Costs of 30.00 and 20.00 with a 40.00 levy fee give 90.00. Both
        // totals are computed even when the sale band is hidden.
        Currency feesAndCosts = columnTotal(*costs, QStringLiteral("ExpAmount"));
        for (const auto &fee : SheriffsFees)
            feesAndCosts += levy.money(QLatin1String(fee[1]));
        texts.totalFeesAndCosts->setCaption(money(ReportDisplay::MoneyMask, feesAndCosts));
        texts.totalDeposits->setCaption(
            money(ReportDisplay::MoneyMask,
                  levy.money(QStringLiteral("DepositAmount")) + columnTotal(*deposits, QStringLiteral("DepAmount"))));
        // Each refund's "Check #" caption shows only when that party's check number is present.
        texts.plainCheckCaption->setVisible(!levy.isBlank(QStringLiteral("PlainCheckNo")));
        texts.defendCheckCaption->setVisible(!levy.isBlank(QStringLiteral("DefendCheckNo")));
    });
    return report;
}
