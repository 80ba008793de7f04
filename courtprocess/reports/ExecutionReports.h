#pragma once

#include <memory>

class Report;
class TfrmTamorReports;

// "rptExecReceipt": the receipt of a writ of execution and its fees (one row of qryTamor).
std::unique_ptr<Report> BuildExecReceipt(TfrmTamorReports &reports);
// "rptExecRtnSvc": the return of service of a recorded writ, worded by TEMPLATES.ExecRtnDescription.
std::unique_ptr<Report> BuildExecReturnOfService(TfrmTamorReports &reports);

// Registers the writ's two papers and the levy's six with the reports form.
void RegisterExecutionReports(TfrmTamorReports &reports);
