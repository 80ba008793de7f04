#pragma once

#include <QString>

class TdtmTamor;

// The rows of a writ's and a levy's printed papers, opened into the module data module's scratch
// queries: the statement replaces the query's SQL and the execution or levy number is bound.
// Database errors propagate to the caller.
namespace ExecutionPrintQueries {

// qryTamor: the writ's one row with its agent and clerk, for the execution receipt.
void OpenExecutionReceipt(TdtmTamor &tamor, const QString &receiptNo);
// qryTamor: the writ's one row with its agent and clerk, comments and judgement, for the return
// of service (writ recorded).
void OpenExecutionReturn(TdtmTamor &tamor, const QString &receiptNo);

// qryTamor: one row per debtor of the levy with its writ, agent, assignee and the name index's
// officer-safety columns (empty for a debtor without an index number).
void OpenLevyWorksheet(TdtmTamor &tamor, const QString &levyNo);
// qryTamor: the levy's row with its writ, agent, the seller (FName, LName) and the levying
// deputy (LevFName, LevLName); qryTamor2: its costs by type; qryTamor3: its additional
// deposits by date.
void OpenLevyReturn(TdtmTamor &tamor, const QString &levyNo);
// qryTamor: the levy's row with its writ, for the notice of sale.
void OpenSaleNotice(TdtmTamor &tamor, const QString &levyNo);
// qryTamor: the levy's row with its writ, the clerk who prepared it (PreparedBy) and the
// levying deputy (LeviedBy and SoldBy); with every column the levy wording's tokens read.
void OpenNoticeOfLevy(TdtmTamor &tamor, const QString &levyNo);
// qryTamor: the levy's row with its writ, the clerk (PreparedBy) and the seller (SoldBy); with
// every column the levy wording's tokens read.
void OpenReleaseOfLevy(TdtmTamor &tamor, const QString &levyNo);
// qryTamor: the levy's row with its writ, agent and clerk; qryTamor2: its debtors (Debtor).
void OpenLevyReceipt(TdtmTamor &tamor, const QString &levyNo);

} // namespace ExecutionPrintQueries
