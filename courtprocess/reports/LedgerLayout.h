#pragma once

#include "courtprocess/reports/TamorReportLayout.h"
#include "platform/dataset/Currency.h"
#include "platform/report/ReportFont.h"
#include "platform/report/ReportSystemVariable.h"

#include <QRect>
#include <QString>

class DBText;
class Report;
class ReportBand;
class ReportLabel;
class ReportLine;
class ReportPipeline;
class ReportStrip;
class SubReport;
class TfrmTamorReports;

// The pieces the three money reports share: captions, fields and amounts in 10-point Arial on
// lines of one height, rules, the heading with the agency's logos and the report's title, and
// exact sums over whole pipelines. Positions are in hundredths of a millimetre.
namespace LedgerLayout {

// One line of 10-point text.
constexpr int Line = 500;
using TamorReportLayout::LandscapeWidth;
using TamorReportLayout::PortraitWidth;

using TamorReportLayout::Font;
QRect AtTop(const QRect &rect, int top);

ReportLabel *AddLabel(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption,
                      bool bold = false, Qt::Alignment alignment = Qt::AlignLeft);
// A right-aligned amount whose caption the report's before-print handler sets.
ReportLabel *AddAmount(ReportStrip &strip, const QString &name, const QRect &rect, bool bold = false);
// A field of the band's pipeline, clipped to its rect.
DBText *AddField(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field,
                 Qt::Alignment alignment = Qt::AlignLeft, const QString &mask = QString());
// A rule along the top of rect.
ReportLine *AddRule(ReportStrip &strip, const QString &name, const QRect &rect);
// A page number, count or print date in 8 points.
ReportSystemVariable *AddVariable(ReportStrip &strip, const QString &name, const QRect &rect,
                                  ReportSystemVariable::Kind kind, Qt::Alignment alignment);
// A sub-report in a strip of its own, top below the strip before it.
SubReport *AddSubReport(ReportBand &band, const QString &name, ReportPipeline *pipeline, int top, int width);

// The title band's strip of the given height: the two logos, the agency name, the county line and
// the report's title (a label of that name); a report adds its date line below.
ReportStrip *AddHeading(Report &report, TfrmTamorReports &reports, int width, const QString &titleName,
                        const QString &title, int height);

// The money of a field over every row of the pipeline (a missing field raises).
Currency MoneySum(const ReportPipeline &pipeline, const QString &field);
// The money of a field in the pipeline's first row; zero for null or no row.
Currency FirstRowMoney(const ReportPipeline &pipeline, const QString &field);
QString MoneyText(const QString &mask, Currency amount);

} // namespace LedgerLayout
