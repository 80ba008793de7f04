/*
 * Builds the execution financial history report over a pipeline of transaction rows. The page
 * header carries the column headings. The rows are grouped by LevyNo under the execution number,
 * and each detail line shows its amount in the receipts or disbursements column according to
 * TransactionType. The group footer holds per-levy subtotals that reset for each levy, and the
 * summary holds the grand totals over all rows. The one-argument overload uses
 * pipeGetExecutionFinancialHistory; the other takes any pipeline with the same columns.
 */
#include "courtprocess/reports/FinancialHistoryReport.h"

#include "courtprocess/reports/LedgerLayout.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "framework/util/_stdlib.h"
#include "platform/report/DBCalc.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportPipeline.h"

using namespace LedgerLayout;

namespace {

constexpr int HistoryMargin = 630; // 6.3 mm
// Letter width (21590) less both margins gives 20330, the width every column and rule spans.
constexpr int HistoryWidth = 21590 - 2 * HistoryMargin;
// The mask puts the minus before the dollar sign for negative amounts.
const QString MoneyMask = QStringLiteral("$#,0.00;-$#,0.00");

// The columns leave 100 between each other. Disbursements runs from 16600 to the printable edge,
// 3730 wide. All rects start at y 0, and AtTop moves them down.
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
    calc->setFont(Font(10, true));
    calc->setAlignment(Qt::AlignRight);
    calc->setDisplayFormat(MoneyMask);
    return calc;
}

// The sums of receipts and disbursements, and the balance below, in a group footer or the summary.
QList<DBCalc *> addHistoryTotals(ReportStrip &strip, const QString &prefix, const QString &caption, int top)
{
    const HistoryColumns c;
    AddLabel(strip, prefix + QStringLiteral("Caption"), AtTop(c.description, top), caption, true, Qt::AlignRight);
    AddLabel(strip, prefix + QStringLiteral("BalanceCaption"), AtTop(c.description, top + Line),
             QStringLiteral("Balance:"), true, Qt::AlignRight);
    return {addSum(strip, prefix + QStringLiteral("Receipts"), AtTop(c.receipts, top), QStringLiteral("DepositAmount")),
            addSum(strip, prefix + QStringLiteral("Disbursements"), AtTop(c.disbursements, top),
                   QStringLiteral("DisbursementAmount")),
            addSum(strip, prefix + QStringLiteral("Balance"), AtTop(c.disbursements, top + Line),
                   QStringLiteral("TransactionAmount"))};
}

void addHistoryLines(Report &report)
{
    const HistoryColumns c;
    // The heading strip is one line plus 150, leaving room for the 100-high rule at Line + 50.
    ReportStrip *header = report.pageHeader()->addStrip(Line + 150);
    AddLabel(*header, QStringLiteral("lblLevyNumberHeading"), c.levy, QStringLiteral("Levy Number"), true);
    AddLabel(*header, QStringLiteral("lblDateHeading"), c.date, QStringLiteral("Date"), true);
    AddLabel(*header, QStringLiteral("lblDescriptionHeading"), c.description, QStringLiteral("Item Description"), true);
    AddLabel(*header, QStringLiteral("lblReceiptsHeading"), c.receipts, QStringLiteral("Receipts"), true,
             Qt::AlignRight);
    AddLabel(*header, QStringLiteral("lblDisbursementsHeading"), c.disbursements, QStringLiteral("Disbursements"), true,
             Qt::AlignRight);
    AddRule(*header, QStringLiteral("lnHeading"), QRect(0, Line + 50, HistoryWidth, 100));

    ReportGroup *group = report.addGroup(QStringLiteral("LevyNo"));
    // Repeating the group header on each page keeps the execution number visible when a levy spans
    // pages.
    group->setRepeatsOnEachPage(true);
    ReportStrip *groupHeader = group->header()->addStrip(Line + 100);
    AddField(*groupHeader, QStringLiteral("dbtExecutionNumber"), QRect(0, 100, 8000, Line),
             QStringLiteral("ExecutionNumber"))
        ->setFont(Font(10, true));

    ReportStrip *line = report.detail()->addStrip(Line);
    // Only the first row of each run of one levy prints its number.
    AddField(*line, QStringLiteral("dbtLevyNo"), c.levy, QStringLiteral("LevyNo"))->setSuppressRepeatedValues(true);
    AddField(*line, QStringLiteral("dbtTransactionDate"), c.date, QStringLiteral("TransactionDateTimeStamp"))
        ->setBlankText(QStringLiteral("Unknown"));
    // A long description (a payee's name) wraps, and its line grows to hold it.
    DBText *description = AddField(*line, QStringLiteral("dbtTransactionDescription"), c.description,
                                   QStringLiteral("TransactionDescription"));
    // The description is proper-cased before printing.
    description->setTextProvider([](QString &text) { text = ProperCase(text); });
    description->setWordWrap(true);
    description->setStretches(true);
    DBText *receipt = AddField(*line, QStringLiteral("dbtDepositAmount"), c.receipts, QStringLiteral("DepositAmount"),
                               Qt::AlignRight, MoneyMask);
    DBText *disbursement = AddField(*line, QStringLiteral("dbtDisbursementAmount"), c.disbursements,
                                    QStringLiteral("DisbursementAmount"), Qt::AlignRight, MoneyMask);
    const ReportPipeline *rows = report.pipeline();
    // The callback reads TransactionType for the row being generated. Type 1 shows only the
    // receipt and type 2 only the disbursement; any other type shows neither. Hidden amounts are
    // still counted by the sums.
    report.detail()->setBeforeGenerate([rows, receipt, disbursement](ReportBand &, int row) {
        const int type = rows->value(row, QStringLiteral("TransactionType")).toInt();
        receipt->setVisible(type == 1);
        disbursement->setVisible(type == 2);
    });

    ReportStrip *footer = group->footer()->addStrip(3 * Line);
    // The subtotal rule runs from the receipts column to the right edge at y 50, just above the
    // subtotals that start at 100.
    AddRule(*footer, QStringLiteral("lnSubtotals"),
            QRect(c.receipts.left(), 50, HistoryWidth - c.receipts.left(), 100));
    for (DBCalc *calc : addHistoryTotals(*footer, QStringLiteral("calcLevy"), QStringLiteral("Subtotals:"), 100))
        calc->setResetGroup(report, *group);
    // The end rule sits 100 below the two total lines (100 + 2 * Line) and closes off the levy.
    AddRule(*footer, QStringLiteral("lnLevyEnd"), QRect(0, 100 + 2 * Line + 100, HistoryWidth, 100));

    ReportStrip *summary = report.summary()->addStrip(2 * Line + 200);
    addHistoryTotals(*summary, QStringLiteral("calcReport"), QStringLiteral("Totals :"), 200);
}

} // namespace

std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports)
{
    return BuildExecutionFinancialHistory(reports, *reports.pipeGetExecutionFinancialHistory);
}

std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports, ReportPipeline &rows)
{
    auto report = std::make_unique<Report>(QStringLiteral("rptExecutionFinancialHistory"));
    report->setDocumentName(QStringLiteral("Execution Financial History"));
    report->setMargins(QMargins(HistoryMargin, HistoryMargin, HistoryMargin, HistoryMargin));
    report->setPipeline(&rows);
    ReportStrip *heading = AddHeading(*report, reports, HistoryWidth, QStringLiteral("lblTitle"),
                                      QStringLiteral("Execution Financial History Open Balance Report"), 2900);
    // The range text is read from the form's caption when the report is built, so the caller must
    // set it before building.
    auto *range = heading->add<ReportLabel>(HistoryDateRangeLabel, QRect(2500, 2250, HistoryWidth - 5000, Line),
                                            reports.Caption(HistoryDateRangeLabel));
    range->setFont(Font(10, true));
    range->setAlignment(Qt::AlignHCenter);

    addHistoryLines(*report);

    // Footer, from left to right: printed by (0 to 7000), the page-set text centred from 7000 to
    // 13000, and "Printed On:" with the date right-aligned against the edge.
    ReportStrip *footer = report->pageFooter()->addStrip(Line);
    TamorReportLayout::AddPrintedBy(*footer, QRect(0, 0, 7000, Line), QStringLiteral("Printed By: "), reports.context())
        ->setFont(Font(8));
    AddVariable(*footer, QStringLiteral("sysPageSet"), QRect(7000, 0, 6000, Line),
                ReportSystemVariable::Kind::PageSetDesc, Qt::AlignHCenter);
    AddLabel(*footer, QStringLiteral("lblPrintedOn"), QRect(HistoryWidth - 5500, 0, 2300, Line),
             QStringLiteral("Printed On:"))
        ->setFont(Font(8));
    AddVariable(*footer, QStringLiteral("sysPrintedOn"), QRect(HistoryWidth - 3200, 0, 3200, Line),
                ReportSystemVariable::Kind::Date, Qt::AlignRight);
    return report;
}
