#pragma once

#include <QString>
#include <memory>

class Report;
class ReportPipeline;
class TdtmTamor;
class TfrmTamorReports;

// The three money reports: the levy account activity ledger (rptAccountLedger), the activity
// report of the money taken in over a range of days (rptLedger) and the execution financial
// history with open balances (rptExecutionFinancialHistory). The builders make the layouts over
// the reports form's pipelines; the prints fill the data module's scratch queries (or open the
// financial-history procedure), set the captions and print through the reports form.
namespace TamorLedgers {

// The captions the callers set on the reports form (TfrmTamorReports::SetCaption).
inline const QString ActivityTitleLabel = QStringLiteral("pplblDailyTitle");
inline const QString ActivityDateLabel = QStringLiteral("pplblDailyDate");
inline const QString HistoryDateRangeLabel = QStringLiteral("lblExecutionDateRange");

// Registers the three builders on the reports form under their report names.
void RegisterLedgerReports(TfrmTamorReports &reports);

// rptAccountLedger over pipeTamor (the levy), pipeQuery6 (debtors), pipeTamor2 (costs),
// pipeTamor4 (payments) and pipeTamor3 (additional deposits); the interest comes from the levy
// form through the reports form's context.
std::unique_ptr<Report> BuildAccountLedger(TfrmTamorReports &reports);
// rptLedger: one detail (pipeTamor's single row) holding the documents (pipeTamor2), executions
// (pipeTamor3), levy cost deposits (pipeTamor4), additional deposits (pipeTamor5) and debtor
// payments (pipeQuery6), landscape, "Page n of m".
std::unique_ptr<Report> BuildActivityReport(TfrmTamorReports &reports);
// rptExecutionFinancialHistory over pipeGetExecutionFinancialHistory, grouped by levy; or over
// other rows of the procedure's columns.
std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports);
std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports, ReportPipeline &rows);

// The report-option dialog's date texts ("MM/dd/yyyy", as ShowReportOptions gives them) are
// read as whole days; a text that is no date raises EConvertError naming it.

// Fills qryTamor to qryTamor6 with the money taken in on the days from `from` to `to`, titles
// the report "ACTIVITY REPORT" with "Date: " + from (one day) or "Date Range: " + from + " - " +
// to, and prints rptLedger to the device ("Screen" or "Printer").
void PrintActivityReport(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &from, const QString &to,
                         const QString &device = QStringLiteral("Screen"));

// Opens spGetExecutionFinancialHistory over every levy for the days from `from` to `to`,
// captions "Date Range: " + from + " - " + to and prints rptExecutionFinancialHistory. The
// procedure is closed again when anything fails, and the error raised.
void PrintExecutionFinancialHistory(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &from,
                                    const QString &to, const QString &device = QStringLiteral("Screen"));

// Fills the ledger's queries for one levy of an execution and prints rptAccountLedger. The
// levy form posts its pending rows first (PostBeforePrint) and calls this with its levy and
// execution numbers.
void PrintAccountLedger(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &levyNo,
                        const QString &executionNo, const QString &device);

} // namespace TamorLedgers
