/*
 * Builds the landscape activity report: one detail band holding a sub-report for each money
 * source. Each sub-report has column headings, repeated on the pages it continues on, plus detail
 * lines and a summary of its row count and money received. Each section appends to a list of
 * closures that set its summary captions. The report's before-print hook runs them all and then
 * writes the grand total, so every caption reflects whole pipelines before the first page. The
 * closures and the hook hold the pipelines and the reports form by reference, so these must
 * outlive the report.
 */
#include "courtprocess/reports/ActivityReport.h"

#include "courtprocess/reports/LedgerLayout.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/SubReport.h"

#include <functional>

using namespace LedgerLayout;

namespace {

// Mask for every money caption of this report, section totals and grand total alike.
const QString MoneyMask = QStringLiteral("$#,###,##0.00");

// One column of a section: its heading, the field shown under it, its left and width, and whether
// it is an amount, which right-aligns both the heading and the field.
struct ActivityColumn
{
    const char *heading;
    const char *field; // empty: a text the layout gives (constant or payment text)
    int left;
    int width;
    bool amount;
};

// The payment text of the row being printed: the payment type's wording and the check number.
void addPaymentText(ReportStrip &strip, const QString &name, const QRect &rect, const ReportPipeline &pipeline,
                    const QString &typeField, const QString &checkField)
{
    // Clipped so a long wording plus check number stays inside its column.
    ReportLabel *label = AddLabel(strip, name, rect, QString());
    label->setClips(true);
    // Runs when the label prints and reads the pipeline's current row, so it shows the row being
    // printed. With typeField empty (additional deposits, debtor payments) the text is the trimmed
    // check number alone. Otherwise the payment type's wording comes first, followed directly by
    // the check number.
    label->setTextProvider([&pipeline, typeField, checkField](QString &text) {
        const QString type =
            typeField.isEmpty() ? QString() : PaymentTypeText(pipeline.current(typeField).toString().trimmed());
        text = type + pipeline.current(checkField).toString().trimmed();
    });
}

// The section's component-name stem, the caption placed before its row count, and the field summed
// as its money received.
struct ActivitySection
{
    const char *name;
    const char *countCaption;
    const char *amountField;
};

// One sub-report of the activity report with its summary lines: the count, the money received
// and (documents) the money refunded, each from the whole pipeline.
SubReport *addActivitySection(ReportBand &detail, ReportPipeline &pipeline, const ActivitySection &section,
                              QList<std::function<void()>> &totals)
{
    const QString name = QLatin1String(section.name);
    SubReport *sub = AddSubReport(detail, QStringLiteral("sub") + name, &pipeline, 300, LandscapeWidth);
    // Two summary rows under a 100 gap: the count at 100 and the money received at 100 + Line.
    ReportStrip *summary = sub->summary()->addStrip(2 * Line + 100);
    ReportLabel *count = AddLabel(*summary, QStringLiteral("lbl") + name + QStringLiteral("Count"),
                                  QRect(0, 100, 10000, Line), QString(), true);
    ReportLabel *received = AddLabel(*summary, QStringLiteral("lbl") + name + QStringLiteral("Received"),
                                     QRect(0, 100 + Line, 10000, Line), QString(), true);
    const QString countCaption = QLatin1String(section.countCaption);
    const QString amountField = QLatin1String(section.amountField);
    // The captions are set later by this closure, not here, so they count every row; e.g. three
    // document rows give "Number of Documents: 3".
    totals << [&pipeline, count, received, countCaption, amountField] {
        count->setCaption(countCaption + QString::number(pipeline.rowCount()));
        received->setCaption(QStringLiteral("Money Received: ")
                             + MoneyText(MoneyMask, MoneySum(pipeline, amountField)));
    };
    return sub;
}

// Headings are named from the prefix plus the column's left, so lefts within one column list must
// differ to keep the names apart.
void addHeadings(ReportStrip &strip, const QString &prefix, const QList<ActivityColumn> &columns, int top)
{
    for (const ActivityColumn &column : columns) {
        AddLabel(strip, prefix + QString::number(column.left), QRect(column.left, top, column.width, Line),
                 QLatin1String(column.heading), true, column.amount ? Qt::AlignRight : Qt::AlignLeft);
    }
}

// The section's name (when named) over its column headings.
void addHeadingStrip(ReportBand &band, const QString &name, const QList<ActivityColumn> &columns, bool named)
{
    // Named: two lines, with the name on top and the headings at Line. Unnamed: one line of
    // headings at 0.
    ReportStrip *strip = band.addStrip(named ? 2 * Line : Line);
    if (named)
        AddLabel(*strip, QStringLiteral("lbl") + name + QStringLiteral("Title"), QRect(0, 0, 8000, Line), name, true);
    addHeadings(*strip, QStringLiteral("lbl") + name + QStringLiteral("Heading"), columns, named ? Line : 0);
}

// A section's title and column headings in its sub-report's title (a section that follows one
// of the same name repeats only the headings), and again above its rows on each further page
// they continue on.
void addSectionTitle(SubReport &sub, const QString &name, const QList<ActivityColumn> &columns, bool named = true)
{
    addHeadingStrip(*sub.title(), name, columns, named);
    // The continuation header always passes true, so a page where a section continues shows the
    // name even when its title left it out.
    addHeadingStrip(*sub.continuationHeader(), name, columns, true);
}

// Shared headings and geometry of the three levy sections. Fields are null because addLevyLine
// picks each column by index and supplies the field per section, so the order of these seven
// entries matters.
const QList<ActivityColumn> &levyColumns()
{
    static const QList<ActivityColumn> columns{
        {"Date", nullptr, 0, 2000, false},           {"Execution Number", nullptr, 2100, 4600, false},
        {"Levy Number", nullptr, 6800, 2500, false}, {"Type Payment", nullptr, 9400, 2700, false},
        {"Amount", nullptr, 12200, 2400, true},      {"Payment Type", nullptr, 14700, 4300, false},
        {"Receipt #", nullptr, 19100, 2600, false},
    };
    return columns;
}

// A levy line of the activity report: date, execution, levy, the kind of money, amount, payment
// text and receipt.
void addLevyLine(SubReport &sub, const ReportPipeline &pipeline, const QString &prefix, const QString &kind,
                 const QString &dateField, const QString &amountField, const QString &typeField,
                 const QString &checkField, const QString &receiptField)
{
    const QList<ActivityColumn> &c = levyColumns();
    ReportStrip *line = sub.detail()->addStrip(Line);
    // Column i of levyColumns, one line high at top 0.
    const auto rect = [&](int i) { return QRect(c[i].left, 0, c[i].width, Line); };
    AddField(*line, prefix + QStringLiteral("Date"), rect(0), dateField);
    AddField(*line, prefix + QStringLiteral("ReceiptNo"), rect(1), QStringLiteral("ReceiptNo"));
    AddField(*line, prefix + QStringLiteral("LevyNo"), rect(2), QStringLiteral("LevyNo"));
    // The kind column is a constant label, the same on every row of the section.
    AddLabel(*line, prefix + QStringLiteral("Kind"), rect(3), kind);
    AddField(*line, prefix + QStringLiteral("Amount"), rect(4), amountField, Qt::AlignRight);
    addPaymentText(*line, prefix + QStringLiteral("Payment"), rect(5), pipeline, typeField, checkField);
    AddField(*line, prefix + QStringLiteral("Receipt"), rect(6), receiptField);
}

void addDocuments(ReportBand &detail, TfrmTamorReports &reports, QList<std::function<void()>> &totals)
{
    ReportPipeline &pipeline = *reports.pipeTamor2;
    SubReport *sub =
        addActivitySection(detail, pipeline, {"Documents", "Number of Documents: ", "DepositAmount"}, totals);
    static const QList<ActivityColumn> columns{
        {"Date", "ReceiveDate", 0, 2000, false},          {"Document Number", "ReceiptNo", 2100, 4600, false},
        {"Agency Number", "AgencyNo", 6800, 3300, false}, {"Service Cost", "ServiceCost", 10200, 2200, true},
        {"Other Fees", "OtherFees", 12500, 2000, true},   {"Deposit", "DepositAmount", 14600, 1900, true},
        {"Payment Type", nullptr, 16700, 4300, false},    {"Receipt #", "DepositReceipt", 21100, 2300, false},
        {"Refund", "Refund", 23500, 1900, true},
    };
    addSectionTitle(*sub, QStringLiteral("Documents"), columns);
    ReportStrip *line = sub->detail()->addStrip(Line);
    // Each column with a field prints that field; the single column without one, Payment Type,
    // prints the payment text built from PaymentType and CheckNo.
    for (const ActivityColumn &column : columns) {
        const QRect rect(column.left, 0, column.width, Line);
        if (column.field)
            AddField(*line, QStringLiteral("dbtDoc") + QLatin1String(column.field), rect, QLatin1String(column.field),
                     column.amount ? Qt::AlignRight : Qt::AlignLeft);
        else
            addPaymentText(*line, QStringLiteral("lblDocPayment"), rect, pipeline, QStringLiteral("PaymentType"),
                           QStringLiteral("CheckNo"));
    }
    // A third summary row after the count and money received holds the refund total, which is
    // shown but not taken out of the money received.
    ReportStrip *refunds = sub->summary()->addStrip(Line);
    ReportLabel *refunded =
        AddLabel(*refunds, QStringLiteral("lblDocumentsRefunded"), QRect(0, 0, 10000, Line), QString(), true);
    totals << [&pipeline, refunded] {
        refunded->setCaption(QStringLiteral("Money Refunded: ")
                             + MoneyText(MoneyMask, MoneySum(pipeline, QStringLiteral("Refund"))));
    };
}

void addExecutions(ReportBand &detail, TfrmTamorReports &reports, QList<std::function<void()>> &totals)
{
    ReportPipeline &pipeline = *reports.pipeTamor3;
    SubReport *sub =
        addActivitySection(detail, pipeline, {"Executions", "Number of Executions: ", "CertificationFee"}, totals);
    static const QList<ActivityColumn> columns{
        {"Date", "ReceiveDate", 0, 2000, false},          {"Execution Number", "ReceiptNo", 2100, 4600, false},
        {"Agency Number", "AgencyNo", 6800, 3300, false}, {"Certification", "CertificationFee", 10200, 2200, true},
        {"Payment Type", nullptr, 12500, 4300, false},    {"Receipt #", "FeeReceipt", 16900, 2600, false},
    };
    addSectionTitle(*sub, QStringLiteral("Executions"), columns);
    ReportStrip *line = sub->detail()->addStrip(Line);
    for (const ActivityColumn &column : columns) {
        const QRect rect(column.left, 0, column.width, Line);
        if (column.field)
            AddField(*line, QStringLiteral("dbtExec") + QLatin1String(column.field), rect, QLatin1String(column.field),
                     column.amount ? Qt::AlignRight : Qt::AlignLeft);
        else
            addPaymentText(*line, QStringLiteral("lblExecPayment"), rect, pipeline, QStringLiteral("FeePmtType"),
                           QStringLiteral("FeeCheckNo"));
    }
}

void addLevyMoney(ReportBand &detail, TfrmTamorReports &reports, QList<std::function<void()>> &totals)
{
    ReportPipeline &deposits = *reports.pipeTamor4;
    SubReport *costDeposits =
        addActivitySection(detail, deposits, {"CostDeposits", "Number of Cost Deposits: ", "DepositAmount"}, totals);
    // The three levy sections all share the name Levies. Only this first one prints the name in
    // its title; the next two pass false and show headings alone.
    addSectionTitle(*costDeposits, QStringLiteral("Levies"), levyColumns());
    addLevyLine(*costDeposits, deposits, QStringLiteral("dbtCostDep"), QStringLiteral("Cost Deposit"),
                QStringLiteral("DepositDate"), QStringLiteral("DepositAmount"), QStringLiteral("DepositType"),
                QStringLiteral("DepositCheckNo"), QStringLiteral("DepositReceipt"));

    ReportPipeline &additional = *reports.pipeTamor5;
    SubReport *addl =
        addActivitySection(detail, additional, {"AddlDeposits", "Number of Add'l Deposits: ", "Amount"}, totals);
    addSectionTitle(*addl, QStringLiteral("Levies"), levyColumns(), false);
    // Additional deposits pass an empty typeField, so their payment column shows only the check
    // number.
    addLevyLine(*addl, additional, QStringLiteral("dbtAddlDep"), QStringLiteral("Add'l Deposit"),
                QStringLiteral("DepDate"), QStringLiteral("Amount"), QString(), QStringLiteral("CheckNo"),
                QStringLiteral("DepReceipt"));

    ReportPipeline &payments = *reports.pipeQuery6;
    SubReport *paid =
        addActivitySection(detail, payments, {"Payments", "Number of Debtor Payments: ", "Amount"}, totals);
    addSectionTitle(*paid, QStringLiteral("Levies"), levyColumns(), false);
    addLevyLine(*paid, payments, QStringLiteral("dbtPayment"), QStringLiteral("Debtor Payment"),
                QStringLiteral("PayDate"), QStringLiteral("Amount"), QString(), QStringLiteral("CheckNo"),
                QStringLiteral("PayReceipt"));
}

} // namespace

std::unique_ptr<Report> BuildActivityReport(TfrmTamorReports &reports)
{
    // The detail prints once for pipeTamor's row, and all five sections are sub-reports inside it.
    auto report = std::make_unique<Report>(QStringLiteral("rptLedger"));
    report->setDocumentName(QStringLiteral("Activity Report"));
    report->setOrientation(QPageLayout::Landscape);
    // One detail: the caller's qryTamor is a single constant row.
    report->setPipeline(reports.pipeTamor.get());
    ReportStrip *heading =
        AddHeading(*report, reports, LandscapeWidth, ActivityTitleLabel, reports.Caption(ActivityTitleLabel), 3000);
    // The date line sits under the title at 2250, centered in a span that leaves 2500 on each
    // side; its text is the caption the caller set on the reports form.
    auto *date = heading->add<ReportLabel>(ActivityDateLabel, QRect(2500, 2250, LandscapeWidth - 5000, Line),
                                           reports.Caption(ActivityDateLabel));
    date->setFont(Font(10, true));
    date->setAlignment(Qt::AlignHCenter);

    // Filled by the section builders; each closure sets one section's summary captions.
    QList<std::function<void()>> totals;
    ReportBand &detail = *report->detail();
    addDocuments(detail, reports, totals);
    addExecutions(detail, reports, totals);
    addLevyMoney(detail, reports, totals);

    ReportStrip *footer = report->pageFooter()->addStrip(Line);
    TamorReportLayout::AddPrintedBy(*footer, QRect(0, 0, 8000, Line), QStringLiteral("Printed By:  "),
                                    reports.context())
        ->setFont(Font(8));
    // The page set description is centered between 9000 and LandscapeWidth - 9000, between the
    // printed-by text on the left and the date and time on the right.
    AddVariable(*footer, QStringLiteral("sysPageSet"), QRect(9000, 0, LandscapeWidth - 18000, Line),
                ReportSystemVariable::Kind::PageSetDesc, Qt::AlignHCenter);
    AddVariable(*footer, QStringLiteral("sysPrintedAt"), QRect(LandscapeWidth - 6000, 0, 6000, Line),
                ReportSystemVariable::Kind::DateTime, Qt::AlignRight);

    // Final summary: a full-width rule at 200 and the grand total caption at 350, within a strip
    // Line + 400 high.
    ReportStrip *summary = report->summary()->addStrip(Line + 400);
    AddRule(*summary, QStringLiteral("lnTotal"), QRect(0, 200, LandscapeWidth, 100));
    ReportLabel *grandTotal =
        AddLabel(*summary, QStringLiteral("lblTotalReceived"), QRect(0, 350, 12000, Line), QString(), true);

    // The hook takes its own copy of the closure list and runs before the first page.
    report->setBeforePrint([&reports, totals, grandTotal] {
        for (const auto &total : totals)
            total();
        // Refunds are shown, not subtracted.
        const Currency received = MoneySum(*reports.pipeTamor2, QStringLiteral("DepositAmount"))
                                  + MoneySum(*reports.pipeTamor3, QStringLiteral("CertificationFee"))
                                  + MoneySum(*reports.pipeTamor4, QStringLiteral("DepositAmount"))
                                  + MoneySum(*reports.pipeTamor5, QStringLiteral("Amount"))
                                  + MoneySum(*reports.pipeQuery6, QStringLiteral("Amount"));
        grandTotal->setCaption(QStringLiteral("Total Money Received: ") + MoneyText(MoneyMask, received));
    });
    return report;
}
