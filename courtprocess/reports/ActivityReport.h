#pragma once

#include <QString>
#include <memory>

class Report;
class TfrmTamorReports;

// The captions its caller sets on the reports form (TfrmTamorReports::SetCaption).
inline const QString ActivityTitleLabel = QStringLiteral("pplblDailyTitle");
inline const QString ActivityDateLabel = QStringLiteral("pplblDailyDate");

// "rptLedger", the activity report, landscape: one detail (pipeTamor's single row) holding the
// documents (pipeTamor2), executions (pipeTamor3), levy cost deposits (pipeTamor4), additional
// deposits (pipeTamor5) and debtor payments (pipeQuery6), each with its count and money
// received, the money received in all at the end (refunds shown, not subtracted), "Page n of m".
std::unique_ptr<Report> BuildActivityReport(TfrmTamorReports &reports);
