#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class Report;
class ReportRecord;
class TfrmTamorReports;
struct WordingContext;

// "rptDocCombo": "Deputy Worksheet / Return of Service" on one sheet, one page per subject to
// serve, with the wording of the service categories the document form chose.
std::unique_ptr<Report> BuildDocCombo(TfrmTamorReports &reports);

// For each category in order, its service types in "Type" order that print their category or
// type: the line "___ " with the category and/or " - " and the type, the merged combined-sheet
// wording, and an empty line. Categories compare as the database does (letter case aside), so
// any category prints, quotes included.
QString ComboServiceWording(const QStringList &categories, const ReportRecord &paper, const WordingContext &context);
