#pragma once

#include <memory>

class Report;
class TfrmTamorReports;

// "rptAccountLedger", the levy account activity ledger: the levy (pipeTamor), its debtors
// (pipeQuery6), the sheriff's fees, costs (pipeTamor2), debtor payments (pipeTamor4), the balance,
// the cost deposit and the additional deposits (pipeTamor3). The totals come from the whole
// queries before the first page; the interest is the levy form's, through the reports form's
// context. Deposits do not enter the balance.
std::unique_ptr<Report> BuildAccountLedger(TfrmTamorReports &reports);
