#include "courtprocess/reports/TamorLedgers.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvMSAccess.h"
#include "framework/util/_stdlib.h"
#include "platform/dataset/DataType.h"
#include "platform/report/DBCalc.h"
#include "platform/report/DBText.h"
#include "platform/report/PipelineTotals.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/report/SubReport.h"
#include "platform/system/Exceptions.h"

#include <QDate>

namespace TamorLedgers {

namespace {

constexpr int Line = 500; // one line of 10-point text
constexpr int PortraitWidth = 19050; // Letter less 12.7 mm margins
constexpr int LandscapeWidth = 25400;
constexpr int HistoryMargin = 630; // 6.3 mm
constexpr int HistoryWidth = 21590 - 2 * HistoryMargin;

const QString LedgerMoneyMask = QStringLiteral("$###,##0.00");
const QString FeeTotalMask = QStringLiteral("###,##0.00");
const QString ActivityMoneyMask = QStringLiteral("$#,###,##0.00");
const QString HistoryMoneyMask = QStringLiteral("$#,0.00;-$#,0.00");

ReportFont font(double points, bool bold = false)
{
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

ReportLabel *addLabel(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption,
                      bool bold = false, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = strip.add<ReportLabel>(name, rect, caption);
    label->setFont(font(10, bold));
    label->setAlignment(alignment);
    return label;
}

// A right-aligned amount label whose caption the before-print handler sets.
ReportLabel *addAmount(ReportStrip &strip, const QString &name, const QRect &rect, bool bold = false)
{
    return addLabel(strip, name, rect, QString(), bold, Qt::AlignRight);
}

DBText *addField(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field,
                 Qt::Alignment alignment = Qt::AlignLeft, const QString &mask = QString())
{
    auto *text = strip.add<DBText>(name, rect, field);
    text->setFont(font(10));
    text->setAlignment(alignment);
    text->setDisplayFormat(mask);
    text->setClips(true);
    return text;
}

ReportLine *addRule(ReportStrip &strip, const QString &name, const QRect &rect)
{
    return strip.add<ReportLine>(name, rect, ReportLine::Edge::Top);
}

// The heading every ledger starts with: the two logos, the agency name, the county line and the
// report's title; returns the strip so a report can add its date line below.
ReportStrip *addHeading(Report &report, TfrmTamorReports &reports, int width, const QString &titleName,
                        const QString &title, int height)
{
    ReportStrip *strip = report.title()->addStrip(height);
    constexpr int logo = 2300;
    TamorReportLayout::AddLogos(*strip, *reports.ppCFGLOGO, QRect(0, 0, logo, logo),
                                QRect(width - logo, 0, logo, logo));
    const int textWidth = width - 2 * (logo + 200);
    const TamorReportLayout::Heading heading = TamorReportLayout::AddHeading(
        *strip, reports.context(), QRect(logo + 200, 100, textWidth, 700), QRect(logo + 200, 850, textWidth, 600));
    heading.agencyName->setFont(font(14, true));
    heading.agencyName->setAlignment(Qt::AlignHCenter);
    heading.countyLine->setFont(font(12, true));
    heading.countyLine->setAlignment(Qt::AlignHCenter);
    auto *titleLabel = strip->add<ReportLabel>(titleName, QRect(logo + 200, 1600, textWidth, 600), title);
    titleLabel->setFont(font(12, true));
    titleLabel->setAlignment(Qt::AlignHCenter);
    return strip;
}

ReportSystemVariable *addVariable(ReportStrip &strip, const QString &name, const QRect &rect,
                                  ReportSystemVariable::Kind kind, Qt::Alignment alignment)
{
    auto *variable = strip.add<ReportSystemVariable>(name, rect, kind);
    variable->setFont(font(8));
    variable->setAlignment(alignment);
    return variable;
}

// The money of a field over every row of the pipeline (a missing field raises).
Currency moneySum(const ReportPipeline &pipeline, const QString &field)
{
    pipeline.checkField(field);
    return DataValues::coerce(sumOf(pipeline, field), DataType::Currency).value<Currency>();
}

// The money of a field in the pipeline's first row; zero for null or no row.
Currency firstRowMoney(const ReportPipeline &pipeline, const QString &field)
{
    pipeline.checkField(field);
    return DataValues::coerce(pipeline.value(0, field), DataType::Currency).value<Currency>();
}

QString money(const QString &mask, Currency amount)
{
    return ReportDisplay::text(mask, QVariant::fromValue(amount));
}

SubReport *addSubReport(ReportBand &band, const QString &name, ReportPipeline *pipeline, int top, int width)
{
    return band.addStrip(0)->add<SubReport>(name, QRect(0, top, width, 0), pipeline);
}

// ---- the levy account ledger --------------------------------------------------------------

// Amounts stand in one column at the right.
constexpr int AmountLeft = PortraitWidth - 3500;
const QRect AmountColumn(AmountLeft, 0, 3500, Line);
// What a total's caption stands in, left of the amounts.
const QRect TotalCaption(AmountLeft - 5100, 0, 5000, Line);

QRect atTop(const QRect &rect, int top)
{
    return rect.translated(0, top);
}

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
    SubReport *sub = addSubReport(detail, QStringLiteral("sub") + name, pipeline, 200, PortraitWidth);
    ReportStrip *title = sub->title()->addStrip(2 * Line);
    addLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("Title"), QRect(0, 0, 8000, Line),
             QLatin1String(section.title), true);
    addLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("DateHeading"), QRect(500, Line, 2400, Line),
             QStringLiteral("Date"), true);
    addLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("CheckHeading"), QRect(3000, Line, 2400, Line),
             QLatin1String(section.checkHeading), true);
    addLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("ReceiptHeading"), QRect(5500, Line, 5000, Line),
             QLatin1String(section.receiptHeading), true);
    addLabel(*title, QStringLiteral("lbl") + name + QStringLiteral("AmountHeading"), atTop(AmountColumn, Line),
             QStringLiteral("Amount"), true, Qt::AlignRight);
    ReportStrip *summary = sub->summary()->addStrip(Line);
    addLabel(*summary, QStringLiteral("lbl") + name + QStringLiteral("TotalCaption"), TotalCaption, totalCaption, true,
             Qt::AlignRight);
    *total = addAmount(*summary, QStringLiteral("lblTotal") + name, AmountColumn, true);
    return sub;
}

// The detail line of a ledger section: date, check number, receipt number and amount fields.
void addLedgerLine(SubReport &sub, const QString &date, const QString &check, const QString &receipt,
                   const QString &amount)
{
    ReportStrip *line = sub.detail()->addStrip(Line);
    addField(*line, QStringLiteral("dbt") + date, QRect(500, 0, 2400, Line), date);
    addField(*line, QStringLiteral("dbt") + check, QRect(3000, 0, 2400, Line), check);
    addField(*line, QStringLiteral("dbt") + receipt, QRect(5500, 0, 5000, Line), receipt);
    addField(*line, QStringLiteral("dbt") + amount, AmountColumn, amount, Qt::AlignRight);
}

void addLevyFacts(ReportBand &detail, ReportPipeline &debtors)
{
    ReportStrip *facts = detail.addStrip(3 * Line);
    const auto fact = [&](int row, int column, const char *caption, const char *field) {
        const int left = column == 0 ? 0 : 9800;
        addLabel(*facts, QStringLiteral("lbl") + QLatin1String(field), QRect(left, row * Line, 3300, Line),
                 QLatin1String(caption), true);
        return addField(*facts, QStringLiteral("dbt") + QLatin1String(field),
                        QRect(left + 3400, row * Line, 5500, Line), QLatin1String(field));
    };
    fact(0, 0, "Execution Number:", "ReceiptNo");
    fact(0, 1, "Levy Status:", "Status");
    fact(1, 0, "Levy Number:", "LevyNo");
    fact(1, 1, "Status Date:", "StatusDate");
    fact(2, 0, "Levy Start Date:", "ReceiveDate")->setRect(QRect(3400, 2 * Line, 2400, Line));
    addField(*facts, QStringLiteral("dbtReceiveTime"), QRect(5900, 2 * Line, 2500, Line), QStringLiteral("ReceiveTime"),
             Qt::AlignLeft, ReportDisplay::TimeMask);

    // "Debtor(s):" beside the first debtor, or alone when there is none.
    SubReport *sub = addSubReport(detail, QStringLiteral("subDebtors"), &debtors, 0, PortraitWidth);
    ReportStrip *line = sub->detail()->addStrip(Line);
    ReportLabel *caption = addLabel(*line, QStringLiteral("lblDebtors"), QRect(0, 0, 3300, Line), QString(), true);
    addField(*line, QStringLiteral("dbtDebtorName"), QRect(3400, 0, 15000, Line), QStringLiteral("DebtorName"));
    sub->detail()->setBeforeGenerate([caption](ReportBand &, int row) {
        caption->setCaption(row == 0 ? QStringLiteral("Debtor(s):") : QString());
    });
    ReportStrip *none = sub->summary()->addStrip(Line, true);
    ReportLabel *alone =
        addLabel(*none, QStringLiteral("lblDebtorsNone"), QRect(0, 0, 3300, Line), QStringLiteral("Debtor(s):"), true);
    sub->summary()->setBeforeGenerate([alone, &debtors](ReportBand &, int) { alone->setVisible(debtors.rowCount() == 0); });
}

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
    ReportStrip *strip = detail.addStrip(Line + 200);
    addLabel(*strip, QStringLiteral("lblTotalJudgementCaption"), QRect(0, 200, 5000, Line),
             QStringLiteral("Total Judgement:"), true);
    return addAmount(*strip, QStringLiteral("lblTotalJudgement"), atTop(AmountColumn, 200), true);
}

ReportLabel *addSheriffsFees(ReportBand &detail)
{
    struct Fee
    {
        const char *caption;
        const char *field;
    };
    static const Fee fees[] = {
        {"Record & Index Fee", "DOCKETFEE"},   {"Certification Fee", "CERTIFICATIONFEE"},
        {"Levy Fee", "LevyFee"},               {"Record Fee", "RecordFee"},
        {"Release Fee", "ReleaseFee"},         {"Satisfaction Fee", "Satisfaction"},
        {"Advertisement Fee", "AdvertisementFee"}, {"Bill of Sale Fee", "BillOfSaleFee"},
        {"Holding Sale Fee", "HoldingSaleFee"},
    };
    const int count = int(std::size(fees));
    ReportStrip *strip = detail.addStrip(200 + (count + 2) * Line + 200);
    addLabel(*strip, QStringLiteral("lblSheriffsFees"), QRect(0, 200, 8000, Line), QStringLiteral("SHERIFF'S FEES"), true);
    int top = 200 + Line;
    for (const Fee &fee : fees) {
        const QString field = QLatin1String(fee.field);
        addLabel(*strip, QStringLiteral("lbl") + field, QRect(500, top, 6000, Line), QLatin1String(fee.caption));
        addField(*strip, QStringLiteral("dbt") + field, atTop(AmountColumn, top), field, Qt::AlignRight);
        top += Line;
    }
    addRule(*strip, QStringLiteral("lnFees"), QRect(AmountLeft, top + 100, AmountColumn.width(), 100));
    addLabel(*strip, QStringLiteral("lblTotalFeesCaption"), atTop(TotalCaption, top + 200), QStringLiteral("Total Fees:"),
             true, Qt::AlignRight);
    return addAmount(*strip, QStringLiteral("lblTotalFees"), atTop(AmountColumn, top + 200), true);
}

void addLiquidation(ReportBand &detail)
{
    ReportStrip *strip = detail.addStrip(Line + 200);
    addLabel(*strip, QStringLiteral("lblLiquidation"), QRect(0, 200, 8000, Line), QStringLiteral("LIQUIDATED EXPENSES"),
             true);
    addField(*strip, QStringLiteral("dbtLiquidationAmount"), atTop(AmountColumn, 200), QStringLiteral("LiquidationAmount"),
             Qt::AlignRight);
}

ReportLabel *addBalance(ReportBand &detail)
{
    ReportStrip *strip = detail.addStrip(Line + 400);
    addRule(*strip, QStringLiteral("lnBalance"), QRect(0, 200, PortraitWidth, 100));
    addLabel(*strip, QStringLiteral("lblBalanceCaption"), atTop(TotalCaption, 350), QStringLiteral("BALANCE:"), true,
             Qt::AlignRight);
    return addAmount(*strip, QStringLiteral("lblBalance"), atTop(AmountColumn, 350), true);
}

void addCostDeposit(ReportBand &detail)
{
    ReportStrip *strip = detail.addStrip(200 + 3 * Line);
    addLabel(*strip, QStringLiteral("lblCostDeposit"), QRect(0, 200, 8000, Line), QStringLiteral("COST DEPOSIT"), true);
    const int headings = 200 + Line;
    addLabel(*strip, QStringLiteral("lblCostDepositDate"), QRect(500, headings, 2400, Line), QStringLiteral("Date"), true);
    addLabel(*strip, QStringLiteral("lblCostDepositCheck"), QRect(3000, headings, 2400, Line), QStringLiteral("Check No"),
             true);
    addLabel(*strip, QStringLiteral("lblCostDepositReceipt"), QRect(5500, headings, 5000, Line),
             QStringLiteral("Receipt No"), true);
    addLabel(*strip, QStringLiteral("lblCostDepositAmount"), atTop(AmountColumn, headings), QStringLiteral("Amount"), true,
             Qt::AlignRight);
    const int values = headings + Line;
    addField(*strip, QStringLiteral("dbtDepositDate"), QRect(500, values, 2400, Line), QStringLiteral("DepositDate"));
    addField(*strip, QStringLiteral("dbtDepositCheckNo"), QRect(3000, values, 2400, Line), QStringLiteral("DepositCheckNo"));
    addField(*strip, QStringLiteral("dbtDepositReceipt"), QRect(5500, values, 5000, Line), QStringLiteral("DepositReceipt"));
    addField(*strip, QStringLiteral("dbtDepositAmount"), atTop(AmountColumn, values), QStringLiteral("DepositAmount"),
             Qt::AlignRight);
}

// The totals from whole pipelines, before the first page: the same whatever order the labels
// print in.
void fillLedgerTotals(TfrmTamorReports &reports, const LedgerTotals &totals)
{
    const ReportPipeline &levy = *reports.pipeTamor;
    const Currency interest = reports.context().totalInterest();
    const Currency judgement =
        firstRowMoney(levy, QStringLiteral("JudgementAmount")) + firstRowMoney(levy, QStringLiteral("PreInterest")) + interest;
    Currency fees;
    for (const char *fee : {"DocketFee", "CertificationFee", "RecordFee", "ReleaseFee", "LevyFee", "AdvertisementFee",
                            "BillOfSaleFee", "HoldingSaleFee", "Satisfaction"})
        fees += firstRowMoney(levy, QLatin1String(fee));
    const Currency costs = moneySum(*reports.pipeTamor2, QStringLiteral("ExpAmount"));
    const Currency payments = moneySum(*reports.pipeTamor4, QStringLiteral("PayAmount"));
    const Currency deposits = moneySum(*reports.pipeTamor3, QStringLiteral("DepAmount"));
    // Deposits do not enter the balance.
    const Currency balance = firstRowMoney(levy, QStringLiteral("LiquidationAmount")) + fees + costs + judgement - payments;

    totals.judgement->setCaption(money(LedgerMoneyMask, judgement));
    totals.fees->setCaption(money(FeeTotalMask, fees));
    totals.costs->setCaption(money(LedgerMoneyMask, costs));
    totals.payments->setCaption(money(LedgerMoneyMask, payments));
    totals.balance->setCaption(money(LedgerMoneyMask, balance));
    totals.deposits->setCaption(money(LedgerMoneyMask, deposits));
}

void addLedgerFooter(Report &report, TfrmTamorReports &reports, int width, const QString &printedBy)
{
    ReportStrip *footer = report.pageFooter()->addStrip(Line);
    TamorReportLayout::AddPrintedBy(*footer, QRect(0, 0, 8000, Line), printedBy, reports.context())->setFont(font(8));
    addVariable(*footer, QStringLiteral("sysPrintedAt"), QRect(width - 6000, 0, 6000, Line),
                ReportSystemVariable::Kind::DateTime, Qt::AlignRight);
}

// ---- the activity report ------------------------------------------------------------------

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
    ReportLabel *label = addLabel(strip, name, rect, QString());
    label->setClips(true);
    label->setTextProvider([&pipeline, typeField, checkField](QString &text) {
        const QString type = typeField.isEmpty() ? QString() : PaymentTypeText(pipeline.current(typeField).toString().trimmed());
        text = type + pipeline.current(checkField).toString().trimmed();
    });
}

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
    SubReport *sub = addSubReport(detail, QStringLiteral("sub") + name, &pipeline, 300, LandscapeWidth);
    ReportStrip *summary = sub->summary()->addStrip(2 * Line + 100);
    ReportLabel *count = addLabel(*summary, QStringLiteral("lbl") + name + QStringLiteral("Count"),
                                  QRect(0, 100, 10000, Line), QString(), true);
    ReportLabel *received = addLabel(*summary, QStringLiteral("lbl") + name + QStringLiteral("Received"),
                                     QRect(0, 100 + Line, 10000, Line), QString(), true);
    const QString countCaption = QLatin1String(section.countCaption);
    const QString amountField = QLatin1String(section.amountField);
    totals << [&pipeline, count, received, countCaption, amountField] {
        count->setCaption(countCaption + QString::number(pipeline.rowCount()));
        received->setCaption(QStringLiteral("Money Received: ") + money(ActivityMoneyMask, moneySum(pipeline, amountField)));
    };
    return sub;
}

void addHeadings(ReportStrip &strip, const QString &prefix, const QList<ActivityColumn> &columns, int top)
{
    for (const ActivityColumn &column : columns) {
        addLabel(strip, prefix + QString::number(column.left), QRect(column.left, top, column.width, Line),
                 QLatin1String(column.heading), true, column.amount ? Qt::AlignRight : Qt::AlignLeft);
    }
}

const QList<ActivityColumn> &levyColumns()
{
    static const QList<ActivityColumn> columns{
        {"Date", nullptr, 0, 2200, false},           {"Execution Number", nullptr, 2300, 3400, false},
        {"Levy Number", nullptr, 5800, 2800, false}, {"Type Payment", nullptr, 8700, 3000, false},
        {"Amount", nullptr, 11800, 2300, true},      {"Payment Type", nullptr, 14300, 3600, false},
        {"Receipt #", nullptr, 18000, 3000, false},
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
    const auto rect = [&](int i) { return QRect(c[i].left, 0, c[i].width, Line); };
    addField(*line, prefix + QStringLiteral("Date"), rect(0), dateField);
    addField(*line, prefix + QStringLiteral("ReceiptNo"), rect(1), QStringLiteral("ReceiptNo"));
    addField(*line, prefix + QStringLiteral("LevyNo"), rect(2), QStringLiteral("LevyNo"));
    addLabel(*line, prefix + QStringLiteral("Kind"), rect(3), kind);
    addField(*line, prefix + QStringLiteral("Amount"), rect(4), amountField, Qt::AlignRight);
    addPaymentText(*line, prefix + QStringLiteral("Payment"), rect(5), pipeline, typeField, checkField);
    addField(*line, prefix + QStringLiteral("Receipt"), rect(6), receiptField);
}

void addDocuments(ReportBand &detail, TfrmTamorReports &reports, QList<std::function<void()>> &totals)
{
    ReportPipeline &pipeline = *reports.pipeTamor2;
    SubReport *sub = addActivitySection(detail, pipeline, {"Documents", "Number of Documents: ", "DepositAmount"}, totals);
    static const QList<ActivityColumn> columns{
        {"Date", "ReceiveDate", 0, 2200, false},          {"Document Number", "ReceiptNo", 2300, 3400, false},
        {"Agency Number", "AgencyNo", 5800, 2800, false}, {"Service Cost", "ServiceCost", 8700, 2300, true},
        {"Other Fees", "OtherFees", 11100, 2300, true},   {"Deposit", "DepositAmount", 13500, 2300, true},
        {"Payment Type", nullptr, 16000, 3600, false},    {"Receipt #", "DepositReceipt", 19700, 3000, false},
        {"Refund", "Refund", 22800, 2600, true},
    };
    ReportStrip *title = sub->title()->addStrip(2 * Line);
    addLabel(*title, QStringLiteral("lblDocumentsTitle"), QRect(0, 0, 8000, Line), QStringLiteral("Documents"), true);
    addHeadings(*title, QStringLiteral("lblDocumentsHeading"), columns, Line);
    ReportStrip *line = sub->detail()->addStrip(Line);
    for (const ActivityColumn &column : columns) {
        const QRect rect(column.left, 0, column.width, Line);
        if (column.field)
            addField(*line, QStringLiteral("dbtDoc") + QLatin1String(column.field), rect, QLatin1String(column.field),
                     column.amount ? Qt::AlignRight : Qt::AlignLeft);
        else
            addPaymentText(*line, QStringLiteral("lblDocPayment"), rect, pipeline, QStringLiteral("PaymentType"),
                           QStringLiteral("CheckNo"));
    }
    ReportStrip *refunds = sub->summary()->addStrip(Line);
    ReportLabel *refunded =
        addLabel(*refunds, QStringLiteral("lblDocumentsRefunded"), QRect(0, 0, 10000, Line), QString(), true);
    totals << [&pipeline, refunded] {
        refunded->setCaption(QStringLiteral("Money Refunded: ")
                             + money(ActivityMoneyMask, moneySum(pipeline, QStringLiteral("Refund"))));
    };
}

void addExecutions(ReportBand &detail, TfrmTamorReports &reports, QList<std::function<void()>> &totals)
{
    ReportPipeline &pipeline = *reports.pipeTamor3;
    SubReport *sub =
        addActivitySection(detail, pipeline, {"Executions", "Number of Executions: ", "CertificationFee"}, totals);
    static const QList<ActivityColumn> columns{
        {"Date", "ReceiveDate", 0, 2200, false},           {"Execution Number", "ReceiptNo", 2300, 3400, false},
        {"Agency Number", "AgencyNo", 5800, 2800, false},  {"Certification", "CertificationFee", 8700, 2300, true},
        {"Payment Type", nullptr, 11200, 3600, false},     {"Receipt #", "FeeReceipt", 14900, 3000, false},
    };
    ReportStrip *title = sub->title()->addStrip(2 * Line);
    addLabel(*title, QStringLiteral("lblExecutionsTitle"), QRect(0, 0, 8000, Line), QStringLiteral("Executions"), true);
    addHeadings(*title, QStringLiteral("lblExecutionsHeading"), columns, Line);
    ReportStrip *line = sub->detail()->addStrip(Line);
    for (const ActivityColumn &column : columns) {
        const QRect rect(column.left, 0, column.width, Line);
        if (column.field)
            addField(*line, QStringLiteral("dbtExec") + QLatin1String(column.field), rect, QLatin1String(column.field),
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
    ReportStrip *title = costDeposits->title()->addStrip(2 * Line);
    addLabel(*title, QStringLiteral("lblLeviesTitle"), QRect(0, 0, 8000, Line), QStringLiteral("Levies"), true);
    addHeadings(*title, QStringLiteral("lblLeviesHeading"), levyColumns(), Line);
    addLevyLine(*costDeposits, deposits, QStringLiteral("dbtCostDep"), QStringLiteral("Cost Deposit"),
                QStringLiteral("DepositDate"), QStringLiteral("DepositAmount"), QStringLiteral("DepositType"),
                QStringLiteral("DepositCheckNo"), QStringLiteral("DepositReceipt"));

    ReportPipeline &additional = *reports.pipeTamor5;
    SubReport *addl =
        addActivitySection(detail, additional, {"AddlDeposits", "Number of Add'l Deposits: ", "Amount"}, totals);
    addLevyLine(*addl, additional, QStringLiteral("dbtAddlDep"), QStringLiteral("Add'l Deposit"), QStringLiteral("DepDate"),
                QStringLiteral("Amount"), QString(), QStringLiteral("CheckNo"), QStringLiteral("DepReceipt"));

    ReportPipeline &payments = *reports.pipeQuery6;
    SubReport *paid =
        addActivitySection(detail, payments, {"Payments", "Number of Debtor Payments: ", "Amount"}, totals);
    addLevyLine(*paid, payments, QStringLiteral("dbtPayment"), QStringLiteral("Debtor Payment"), QStringLiteral("PayDate"),
                QStringLiteral("Amount"), QString(), QStringLiteral("CheckNo"), QStringLiteral("PayReceipt"));
}

// ---- the financial history ----------------------------------------------------------------

struct HistoryColumns
{
    QRect levy{0, 0, 2400, Line};
    QRect date{2500, 0, 3300, Line};
    QRect description{5900, 0, 7000, Line};
    QRect receipts{13000, 0, 3500, Line};
    QRect disbursements{16600, 0, HistoryWidth - 16600, Line};
};

DBCalc *addSum(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field)
{
    auto *calc = strip.add<DBCalc>(name, rect, DBCalc::Kind::Sum, field);
    calc->setFont(font(10, true));
    calc->setAlignment(Qt::AlignRight);
    calc->setDisplayFormat(HistoryMoneyMask);
    return calc;
}

// The sums of receipts and disbursements, and the balance below, in a group footer or the summary.
QList<DBCalc *> addHistoryTotals(ReportStrip &strip, const QString &prefix, const QString &caption, int top)
{
    const HistoryColumns c;
    addLabel(strip, prefix + QStringLiteral("Caption"), atTop(c.description, top), caption, true, Qt::AlignRight);
    addLabel(strip, prefix + QStringLiteral("BalanceCaption"), atTop(c.description, top + Line), QStringLiteral("Balance:"),
             true, Qt::AlignRight);
    return {addSum(strip, prefix + QStringLiteral("Receipts"), atTop(c.receipts, top), QStringLiteral("DepositAmount")),
            addSum(strip, prefix + QStringLiteral("Disbursements"), atTop(c.disbursements, top),
                   QStringLiteral("DisbursementAmount")),
            addSum(strip, prefix + QStringLiteral("Balance"), atTop(c.disbursements, top + Line),
                   QStringLiteral("TransactionAmount"))};
}

void addHistoryLines(Report &report)
{
    const HistoryColumns c;
    ReportStrip *header = report.pageHeader()->addStrip(Line + 150);
    addLabel(*header, QStringLiteral("lblLevyNumberHeading"), c.levy, QStringLiteral("Levy Number"), true);
    addLabel(*header, QStringLiteral("lblDateHeading"), c.date, QStringLiteral("Date"), true);
    addLabel(*header, QStringLiteral("lblDescriptionHeading"), c.description, QStringLiteral("Item Description"), true);
    addLabel(*header, QStringLiteral("lblReceiptsHeading"), c.receipts, QStringLiteral("Receipts"), true, Qt::AlignRight);
    addLabel(*header, QStringLiteral("lblDisbursementsHeading"), c.disbursements, QStringLiteral("Disbursements"), true,
             Qt::AlignRight);
    addRule(*header, QStringLiteral("lnHeading"), QRect(0, Line + 50, HistoryWidth, 100));

    ReportGroup *group = report.addGroup(QStringLiteral("LevyNo"));
    ReportStrip *groupHeader = group->header()->addStrip(Line + 100);
    addField(*groupHeader, QStringLiteral("dbtExecutionNumber"), QRect(0, 100, 8000, Line),
             QStringLiteral("ExecutionNumber"))
        ->setFont(font(10, true));

    ReportStrip *line = report.detail()->addStrip(Line);
    addField(*line, QStringLiteral("dbtLevyNo"), c.levy, QStringLiteral("LevyNo"))->setSuppressRepeatedValues(true);
    addField(*line, QStringLiteral("dbtTransactionDate"), c.date, QStringLiteral("TransactionDateTimeStamp"))
        ->setBlankText(QStringLiteral("Unknown"));
    addField(*line, QStringLiteral("dbtTransactionDescription"), c.description, QStringLiteral("TransactionDescription"))
        ->setTextProvider([](QString &text) { text = ProperCase(text); });
    DBText *receipt = addField(*line, QStringLiteral("dbtDepositAmount"), c.receipts, QStringLiteral("DepositAmount"),
                               Qt::AlignRight, HistoryMoneyMask);
    DBText *disbursement = addField(*line, QStringLiteral("dbtDisbursementAmount"), c.disbursements,
                                    QStringLiteral("DisbursementAmount"), Qt::AlignRight, HistoryMoneyMask);
    const ReportPipeline *rows = report.pipeline();
    report.detail()->setBeforeGenerate([rows, receipt, disbursement](ReportBand &, int row) {
        const int type = rows->value(row, QStringLiteral("TransactionType")).toInt();
        receipt->setVisible(type == 1);
        disbursement->setVisible(type == 2);
    });

    ReportStrip *footer = group->footer()->addStrip(3 * Line);
    addRule(*footer, QStringLiteral("lnSubtotals"), QRect(c.receipts.left(), 50, HistoryWidth - c.receipts.left(), 100));
    for (DBCalc *calc : addHistoryTotals(*footer, QStringLiteral("calcLevy"), QStringLiteral("Subtotals:"), 100))
        calc->setResetGroup(report, *group);
    addRule(*footer, QStringLiteral("lnLevyEnd"), QRect(0, 100 + 2 * Line + 100, HistoryWidth, 100));

    ReportStrip *summary = report.summary()->addStrip(2 * Line + 200);
    addHistoryTotals(*summary, QStringLiteral("calcReport"), QStringLiteral("Totals :"), 200);
}

// ---- printing -------------------------------------------------------------------------------

QDate dayOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate day = QDate::fromString(trimmed, QStringLiteral("MM/dd/yyyy"));
    if (!day.isValid())
        day = QDate::fromString(trimmed, QStringLiteral("M/d/yyyy"));
    if (!day.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date.").arg(text));
    return day;
}

// Replaces the query's text (which closes it), binds the values by name and opens it.
void fill(TKvMSQuery &query, const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    query.close();
    query.setSql(sql);
    for (const auto &[name, value] : values)
        query.parameter(name).setValue(value);
    OpenDataSet(query);
}

} // namespace

void RegisterLedgerReports(TfrmTamorReports &reports)
{
    reports.RegisterReport(QStringLiteral("rptAccountLedger"), BuildAccountLedger);
    reports.RegisterReport(QStringLiteral("rptLedger"), BuildActivityReport);
    reports.RegisterReport(QStringLiteral("rptExecutionFinancialHistory"),
                           [](TfrmTamorReports &form) { return BuildExecutionFinancialHistory(form); });
}

std::unique_ptr<Report> BuildAccountLedger(TfrmTamorReports &reports)
{
    auto report = std::make_unique<Report>(QStringLiteral("rptAccountLedger"));
    report->setPipeline(reports.pipeTamor.get());
    addHeading(*report, reports, PortraitWidth, QStringLiteral("lblTitle"), QStringLiteral("LEVY ACCOUNT ACTIVITY LEDGER"),
               2500);

    ReportBand &detail = *report->detail();
    LedgerTotals totals;
    addLevyFacts(detail, *reports.pipeQuery6);
    totals.judgement = addJudgement(detail);
    totals.fees = addSheriffsFees(detail);
    SubReport *costs = addLedgerSection(detail, reports.pipeTamor2.get(), {"Costs", "VARIOUS COSTS", "Check No", "Payable To / For"},
                                        QStringLiteral("Total Costs:"), &totals.costs);
    ReportStrip *cost = costs->detail()->addStrip(Line);
    addField(*cost, QStringLiteral("dbtExpDate"), QRect(500, 0, 2400, Line), QStringLiteral("ExpDate"));
    addField(*cost, QStringLiteral("dbtExpCheckNo"), QRect(3000, 0, 2400, Line), QStringLiteral("ExpCheckNo"));
    addField(*cost, QStringLiteral("dbtPayableTo"), QRect(5500, 0, 5000, Line), QStringLiteral("PayableTo"));
    addField(*cost, QStringLiteral("dbtType"), QRect(10600, 0, AmountLeft - 10700, Line), QStringLiteral("Type"));
    addField(*cost, QStringLiteral("dbtExpAmount"), AmountColumn, QStringLiteral("ExpAmount"), Qt::AlignRight);
    addLiquidation(detail);
    SubReport *payments = addLedgerSection(detail, reports.pipeTamor4.get(),
                                           {"Payments", "DEBTOR PAYMENTS", "Check No.", "Receipt No."},
                                           QStringLiteral("Total Payments:"), &totals.payments);
    addLedgerLine(*payments, QStringLiteral("PayDate"), QStringLiteral("PayCheckNo"), QStringLiteral("PayReceiptNo"),
                  QStringLiteral("PayAmount"));
    totals.balance = addBalance(detail);
    addCostDeposit(detail);
    SubReport *deposits = addLedgerSection(detail, reports.pipeTamor3.get(), {"Deposits", "DEPOSITS", "Check No", "Receipt No"},
                                           QStringLiteral("Additional Deposits:"), &totals.deposits);
    addLedgerLine(*deposits, QStringLiteral("DepDate"), QStringLiteral("DepCheckNo"), QStringLiteral("DepReceiptNo"),
                  QStringLiteral("DepAmount"));

    addLedgerFooter(*report, reports, PortraitWidth, QStringLiteral("Printed By: "));
    report->setBeforePrint([&reports, totals] { fillLedgerTotals(reports, totals); });
    return report;
}

std::unique_ptr<Report> BuildActivityReport(TfrmTamorReports &reports)
{
    auto report = std::make_unique<Report>(QStringLiteral("rptLedger"));
    report->setOrientation(QPageLayout::Landscape);
    // One detail: the caller's qryTamor is a single constant row.
    report->setPipeline(reports.pipeTamor.get());
    ReportStrip *heading =
        addHeading(*report, reports, LandscapeWidth, ActivityTitleLabel, reports.Caption(ActivityTitleLabel), 3000);
    auto *date = heading->add<ReportLabel>(ActivityDateLabel, QRect(2500, 2250, LandscapeWidth - 5000, Line),
                                           reports.Caption(ActivityDateLabel));
    date->setFont(font(10, true));
    date->setAlignment(Qt::AlignHCenter);

    QList<std::function<void()>> totals;
    ReportBand &detail = *report->detail();
    addDocuments(detail, reports, totals);
    addExecutions(detail, reports, totals);
    addLevyMoney(detail, reports, totals);

    ReportStrip *footer = report->pageFooter()->addStrip(Line);
    TamorReportLayout::AddPrintedBy(*footer, QRect(0, 0, 8000, Line), QStringLiteral("Printed By:  "), reports.context())
        ->setFont(font(8));
    addVariable(*footer, QStringLiteral("sysPageSet"), QRect(9000, 0, LandscapeWidth - 18000, Line),
                ReportSystemVariable::Kind::PageSetDesc, Qt::AlignHCenter);
    addVariable(*footer, QStringLiteral("sysPrintedAt"), QRect(LandscapeWidth - 6000, 0, 6000, Line),
                ReportSystemVariable::Kind::DateTime, Qt::AlignRight);

    ReportStrip *summary = report->summary()->addStrip(Line + 400);
    addRule(*summary, QStringLiteral("lnTotal"), QRect(0, 200, LandscapeWidth, 100));
    ReportLabel *grandTotal =
        addLabel(*summary, QStringLiteral("lblTotalReceived"), QRect(0, 350, 12000, Line), QString(), true);

    report->setBeforePrint([&reports, totals, grandTotal] {
        for (const auto &total : totals)
            total();
        // Refunds are shown, not subtracted.
        const Currency received = moneySum(*reports.pipeTamor2, QStringLiteral("DepositAmount"))
                                  + moneySum(*reports.pipeTamor3, QStringLiteral("CertificationFee"))
                                  + moneySum(*reports.pipeTamor4, QStringLiteral("DepositAmount"))
                                  + moneySum(*reports.pipeTamor5, QStringLiteral("Amount"))
                                  + moneySum(*reports.pipeQuery6, QStringLiteral("Amount"));
        grandTotal->setCaption(QStringLiteral("Total Money Received: ") + money(ActivityMoneyMask, received));
    });
    return report;
}

std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports)
{
    return BuildExecutionFinancialHistory(reports, *reports.pipeGetExecutionFinancialHistory);
}

std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports, ReportPipeline &rows)
{
    auto report = std::make_unique<Report>(QStringLiteral("rptExecutionFinancialHistory"));
    report->setMargins(QMargins(HistoryMargin, HistoryMargin, HistoryMargin, HistoryMargin));
    report->setPipeline(&rows);
    ReportStrip *heading = addHeading(*report, reports, HistoryWidth, QStringLiteral("lblTitle"),
                                      QStringLiteral("Execution Financial History Open Balance Report"), 2900);
    auto *range = heading->add<ReportLabel>(HistoryDateRangeLabel, QRect(2500, 2250, HistoryWidth - 5000, Line),
                                            reports.Caption(HistoryDateRangeLabel));
    range->setFont(font(10, true));
    range->setAlignment(Qt::AlignHCenter);

    addHistoryLines(*report);

    ReportStrip *footer = report->pageFooter()->addStrip(Line);
    TamorReportLayout::AddPrintedBy(*footer, QRect(0, 0, 7000, Line), QStringLiteral("Printed By: "), reports.context())
        ->setFont(font(8));
    addVariable(*footer, QStringLiteral("sysPageSet"), QRect(7000, 0, 6000, Line), ReportSystemVariable::Kind::PageSetDesc,
                Qt::AlignHCenter);
    addLabel(*footer, QStringLiteral("lblPrintedOn"), QRect(HistoryWidth - 5500, 0, 2300, Line),
             QStringLiteral("Printed On:"))
        ->setFont(font(8));
    addVariable(*footer, QStringLiteral("sysPrintedOn"), QRect(HistoryWidth - 3200, 0, 3200, Line),
                ReportSystemVariable::Kind::Date, Qt::AlignRight);
    return report;
}

void PrintActivityReport(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &from, const QString &to,
                         const QString &device)
{
    const QDate first = dayOf(from);
    // The whole last day, whatever time of day a row carries.
    const QDate after = dayOf(to).addDays(1);
    const QList<QPair<QString, QVariant>> range{{QStringLiteral("DateFrom"), first}, {QStringLiteral("DayAfter"), after}};
    fill(*tamor.qryTamor, QStringLiteral("SELECT 1 AS ReportRow"), {});
    fill(*tamor.qryTamor2,
         QStringLiteral("SELECT ReceiveDate, ReceiptNo, AgencyNo, ServiceCost, OtherFees, DepositAmount, PaymentType, "
                        "CheckNo, DepositReceipt, Refund FROM Receipts R WHERE DepositAmount > 0 AND ReceiveDate >= "
                        ":DateFrom AND ReceiveDate < :DayAfter ORDER BY ReceiptNo"),
         range);
    fill(*tamor.qryTamor3,
         QStringLiteral("SELECT ReceiveDate, ReceiptNo, AgencyNo, DocketFee, CertificationFee, FeePmtType, FeeCheckNo, "
                        "FeeReceipt FROM Dockets D WHERE CertificationFee > 0 AND ReceiveDate >= :DateFrom AND "
                        "ReceiveDate < :DayAfter ORDER BY ReceiptNo"),
         range);
    fill(*tamor.qryTamor4,
         QStringLiteral("SELECT DepositDate, ReceiptNo, LevyNo, DepositAmount, DepositType, DepositCheckNo, "
                        "DepositReceipt FROM Levy L WHERE DepositAmount > 0 AND DepositDate >= :DateFrom AND "
                        "DepositDate < :DayAfter ORDER BY DepositDate, LevyNo"),
         range);
    fill(*tamor.qryTamor5,
         QStringLiteral("SELECT D.DepDate, L.ReceiptNo, D.LevyNo, D.Amount, D.CheckNo, D.ReceiptNo AS DepReceipt "
                        "FROM LevyDep D LEFT OUTER JOIN Levy L ON L.LevyNo = D.LevyNo WHERE D.DepDate >= :DateFrom "
                        "AND D.DepDate < :DayAfter ORDER BY L.ReceiptNo, D.LevyNo, D.DepDate"),
         range);
    fill(*tamor.qryTamor6,
         QStringLiteral("SELECT P.PayDate, L.ReceiptNo, P.LevyNo, P.Amount, P.CheckNo, P.ReceiptNo AS PayReceipt "
                        "FROM LevyPay P LEFT OUTER JOIN Levy L ON L.LevyNo = P.LevyNo WHERE P.PayDate >= :DateFrom "
                        "AND P.PayDate < :DayAfter ORDER BY L.ReceiptNo, P.LevyNo, P.PayDate"),
         range);
    reports.SetCaption(ActivityTitleLabel, QStringLiteral("ACTIVITY REPORT"));
    reports.SetCaption(ActivityDateLabel, from == to ? QStringLiteral("Date: ") + from
                                                     : QStringLiteral("Date Range: ") + from + QStringLiteral(" - ") + to);
    reports.Print(QStringLiteral("rptLedger"), device);
}

void PrintExecutionFinancialHistory(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &from,
                                    const QString &to, const QString &device)
{
    TKvMSStoredProc &history = *tamor.spGetExecutionFinancialHistory;
    try {
        history.close();
        history.parameter(QStringLiteral("BeginDate")).setValue(dayOf(from).startOfDay());
        history.parameter(QStringLiteral("EndDate")).setValue(dayOf(to).startOfDay());
        history.parameter(QStringLiteral("LevyNo")).setValue(QVariant());
        OpenDataSet(history);
        reports.SetCaption(HistoryDateRangeLabel, QStringLiteral("Date Range: ") + from + QStringLiteral(" - ") + to);
        reports.Print(QStringLiteral("rptExecutionFinancialHistory"), device);
    } catch (...) {
        history.close();
        throw;
    }
}

void PrintAccountLedger(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &levyNo,
                        const QString &executionNo, const QString &device)
{
    const QPair<QString, QVariant> levy{QStringLiteral("LevyNo"), levyNo};
    fill(*tamor.qryTamor,
         QStringLiteral("SELECT L.ReceiptNo, L.LevyNo, L.LevyType, W.CourtName, L.ReceiveDate, L.ReceiveTime, L.Status, "
                        "L.StatusDate, W.DocketFee, W.CertificationFee, L.JudgementAmount, L.PreInterest, L.LevyFee, "
                        "L.Status AS LEVYSTATUS, L.RecordFee, L.ReleaseFee, L.LiquidationAmount, L.Satisfaction, "
                        "L.DepositAmount, L.AdvertisementFee, L.BillOfSaleFee, L.HoldingSaleFee, L.DepositCheckNo, "
                        "L.DepositReceipt, L.DepositDate FROM Levy L LEFT OUTER JOIN Dockets W ON W.ReceiptNo = "
                        "L.ReceiptNo WHERE L.LevyNo = :LevyNo"),
         {levy});
    fill(*tamor.qryTamor6,
         QStringLiteral("SELECT Name AS DebtorName FROM SUBJECTS WHERE ReceiptNo = :ReceiptNo AND LevyNo = :LevyNo"),
         {{QStringLiteral("ReceiptNo"), executionNo}, levy});
    fill(*tamor.qryTamor2,
         QStringLiteral("SELECT ExpDate, CheckNo AS ExpCheckNo, PayableTo, Type, Amount AS ExpAmount FROM LevyExp "
                        "WHERE LevyNo = :LevyNo ORDER BY ExpDate"),
         {levy});
    fill(*tamor.qryTamor3,
         QStringLiteral("SELECT DepDate, CheckNo AS DepCheckNo, ReceiptNo AS DepReceiptNo, Amount AS DepAmount FROM "
                        "LevyDep WHERE LevyNo = :LevyNo ORDER BY DepDate"),
         {levy});
    fill(*tamor.qryTamor4,
         QStringLiteral("SELECT PayDate, CheckNo AS PayCheckNo, ReceiptNo AS PayReceiptNo, Amount AS PayAmount FROM "
                        "LevyPay WHERE LevyNo = :LevyNo ORDER BY PayDate"),
         {levy});
    reports.Print(QStringLiteral("rptAccountLedger"), device);
}

} // namespace TamorLedgers
