#pragma once

#include "courtprocess/reports/ManagementReportLayout.h"

#include <memory>

class Report;
class TdtmTamor;
class TfrmTamorReports;

// The list and count reports of the main window's report menu. Each builder makes a fresh
// layout over the sources; the caller has written and opened the scratch queries and set the
// captions (titles and date ranges) first.
namespace ManagementReports {

// "PROCESS TYPE COUNTS": the open papers by status and category and the open writs by status,
// landscape.
std::unique_ptr<Report> BuildProcessCounts(const ManagementReportSources &sources);
// The unserved papers with their subjects, portrait.
std::unique_ptr<Report> BuildUnserved(const ManagementReportSources &sources);
// "AGENTS", in two columns.
std::unique_ptr<Report> BuildAgents(const ManagementReportSources &sources);
// The document lists by category and paper; with layout option "freebie" the summary of served,
// unserved and total freebie papers in place of the paper count.
std::unique_ptr<Report> BuildDocumentDesc(const ManagementReportSources &sources);
std::unique_ptr<Report> BuildExecutionDesc(const ManagementReportSources &sources);
// The levy lists by writ and levy.
std::unique_ptr<Report> BuildLevyDesc(const ManagementReportSources &sources);
// The child-support service billing by category, with its group totals.
std::unique_ptr<Report> BuildDOR(const ManagementReportSources &sources);
// The open papers by geography area and sub-area.
std::unique_ptr<Report> BuildGeoArea(const ManagementReportSources &sources);

inline const QString FreebieOption = QStringLiteral("freebie");

// The served ("SERVED"), unserved ("NOT SERVED") and total papers without deposit received in
// the range, each paper once, the last day whole.
ManagementReportSources::FreebieCounts CountFreebieDocuments(TdtmTamor &tamor, const QDateTime &start,
                                                             const QDateTime &dayAfterEnd);

// The sources of the reports form: its pipelines, context and captions, the module's look-ups,
// the freebie counts of its StartDate and EndDate.
ManagementReportSources SourcesOf(TfrmTamorReports &reports);
// Registers the eight builders with the reports form.
void RegisterManagementReports(TfrmTamorReports &reports);

} // namespace ManagementReports
