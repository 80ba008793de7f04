#pragma once

#include <QString>
#include <memory>

class Report;
class ReportPipeline;
class TfrmTamorReports;

// The date-range caption its caller sets on the reports form (TfrmTamorReports::SetCaption).
inline const QString HistoryDateRangeLabel = QStringLiteral("lblExecutionDateRange");

// "rptExecutionFinancialHistory", the execution financial history with open balances: the rows
// of spkv_GetExecutionFinancialHistory (pipeGetExecutionFinancialHistory, or other rows of its
// columns) grouped by levy under the execution number; a receipt shows on a type-1 line, a
// disbursement on a type-2 line, while the levy's and the report's sums take every row.
std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports);
std::unique_ptr<Report> BuildExecutionFinancialHistory(TfrmTamorReports &reports, ReportPipeline &rows);
