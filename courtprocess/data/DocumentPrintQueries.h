#pragma once

#include <QString>

class TdtmTamor;

// The rows of a document's printed papers, opened into the module data module's scratch queries:
// the statement replaces the query's SQL and the document number and subject key are bound.
// Database errors propagate to the caller.
namespace DocumentPrintQueries {

// qryTamor: the document's one row with its process type, agent and clerk.
void OpenReceipt(TdtmTamor &tamor, const QString &receiptNo);
// qryTamor: one row per subject to serve (role "R") with the agent, the assignee and the name
// index's officer-safety columns (empty for a subject without an index number); ordered by
// name when TEMPLATES.SubjectOrder is set, else in the order entered.
void OpenWorksheet(TdtmTamor &tamor, const QString &receiptNo);
// qryTamor: the row of one subject with its service type and the deputy who served; no row
// for an empty key.
void OpenReturnOfService(TdtmTamor &tamor, const QString &receiptNo, const QString &subjectKey);
// qryTamor: one row per subject to serve for the combined worksheet and return, ordered as the
// worksheet.
void OpenWorksheetReturn(TdtmTamor &tamor, const QString &receiptNo);
// qryTamor2: the service categories, each once, in order.
void OpenServiceCategories(TdtmTamor &tamor);

} // namespace DocumentPrintQueries
