#pragma once

#include <memory>

class Report;
class TfrmTamorReports;

// "rptLevyReceipt": the receipt of a levy's cost deposit, additional deposit or payment, by the
// reports form's xsReportType ("CostDep", "AddlDep", "Payment"); the levy's row in qryTamor,
// its debtors in qryTamor2, the money from the levy form's current rows.
std::unique_ptr<Report> BuildLevyReceipt(TfrmTamorReports &reports);
// "rptLevyWkSht": the levy deputy worksheet, a page per debtor (qryTamor), with the judgement,
// the fees, the total due and the future interest.
std::unique_ptr<Report> BuildLevyWorksheet(TfrmTamorReports &reports);
// "rptSaleRtnSvc": the levy or sale return of service by the levy form's report type; the
// levy's row in qryTamor, its costs in qryTamor2, its additional deposits in qryTamor3.
std::unique_ptr<Report> BuildSaleReturnOfService(TfrmTamorReports &reports);
