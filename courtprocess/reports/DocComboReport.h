#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Report;
class ReportRecord;
class TfrmTamorReports;
struct ServiceTypeRow;
struct WordingContext;

// "rptDocCombo": "Deputy Worksheet / Return of Service" on one sheet, one page per subject to
// serve, with the wording of the service categories the document form chose; a list of wordings
// longer than the rest of a page goes on to the next page between two wordings.
std::unique_ptr<Report> BuildDocCombo(TfrmTamorReports &reports);

// For each category in order, its service types in "Type" order that print their category or
// type. Categories compare as the database does (letter case aside), so any category prints,
// quotes included.
QList<ServiceTypeRow> ComboServiceTypes(const QStringList &categories, const WordingContext &context);
// One service type's wording on the combined sheet: the line "___ " with the category and/or
// " - " and the type, the merged combined-sheet wording, and an empty line.
QString ComboServiceWording(const ServiceTypeRow &row, const ReportRecord &paper, const WordingContext &context);
