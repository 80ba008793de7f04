#pragma once

#include <QString>

class TdtmTamor;
class TfrmTamorReports;

// The three money reports as their callers print them: the levy account activity ledger
// (rptAccountLedger, AccountLedgerReport), the activity report of the money taken in over a range
// of days (rptLedger, ActivityReport) and the execution financial history with open balances
// (rptExecutionFinancialHistory, FinancialHistoryReport). Each print fills the data module's
// scratch queries (or opens the financial-history procedure) with bound values, sets the report's
// captions and prints through the reports form.
namespace TamorLedgers {

// Registers the three builders on the reports form under their report names.
void RegisterLedgerReports(TfrmTamorReports &reports);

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
void PrintExecutionFinancialHistory(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &from, const QString &to,
                                    const QString &device = QStringLiteral("Screen"));

// Fills the ledger's queries for one levy of an execution and prints rptAccountLedger. The
// levy form posts its pending rows first (PostBeforePrint) and calls this with its levy and
// execution numbers.
void PrintAccountLedger(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &levyNo, const QString &executionNo,
                        const QString &device);

} // namespace TamorLedgers
