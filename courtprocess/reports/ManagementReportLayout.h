#pragma once

#include "courtprocess/reports/TamorReportLayout.h"
#include "platform/report/ReportFont.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>

class DBText;
class Report;
class ReportLabel;
class ReportPipeline;
class ReportStrip;
class TamorReportContext;

// What the management reports read when a print starts: the pipelines over the scratch queries,
// the agency logo, the forms' context, the captions the caller set, the layout's variant and
// the module's look-ups. The program's come from the reports form; tests give their own.
struct ManagementReportSources
{
    // The served, unserved and total freebie papers of the caller's date range.
    struct FreebieCounts
    {
        qint64 served = 0;
        qint64 unserved = 0;
        qint64 total = 0;
    };

    ReportPipeline *pipeTamor = nullptr;
    const ReportPipeline *pipeTamor2 = nullptr;
    const ReportPipeline *pipeTamor3 = nullptr;
    const ReportPipeline *pipeTamor4 = nullptr;
    const ReportPipeline *logo = nullptr;
    const TamorReportContext *context = nullptr;
    // A title or date-range caption the caller set, by label name.
    std::function<QString(const QString &label)> caption;
    // "freebie": the document list's summary of freebie papers in place of its paper count.
    QString layoutOption;
    // The description of a process type by its key (GetDescriptionFromProcessTypeFKey).
    std::function<QString(const QString &processTypeFKey)> processTypeDescription;
    std::function<FreebieCounts()> freebieCounts;
    // The TEMPLATES row's Sheriff and the agency's county line as the headings print it, read
    // when the billing footer generates.
    std::function<QString()> sheriffName;
    std::function<QString()> countyName;
};

// The layout pieces and rules the management reports share.
namespace ManagementReportLayout {

using TamorReportLayout::LandscapeWidth;
using TamorReportLayout::PortraitWidth;
inline constexpr int Line = 450;

ReportFont captionFont(double points = 10);

// A caption, and a field of the band's pipeline: a value wider than its frame wraps, and the
// lines below it move down.
ReportLabel *AddLabel(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption,
                      const ReportFont &font = captionFont());
DBText *AddField(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field);

// The title band: the two logos, the agency name, the county line (unless without) and the
// title label named titleName, whose title, when not empty, names the document (the preview's
// title and the print job); the strip, for a date-range caption below the title.
ReportStrip *AddHeading(Report &report, const ManagementReportSources &sources, const QString &titleName,
                        const QString &title, bool withCountyLine = true);
// The rect of a caption under the heading's title (a date range).
QRect BelowTitle(const Report &report);
int HeadingHeight();
// The centred rect across the page between the logos, at y.
QRect AcrossHeading(const Report &report, int y, int height);

// "<prefix><user> on <date>, <time>".
QString PrintedByText(const QString &prefix, const QString &user, const QDateTime &now);
// The page footer: "lblPrintedBy" (filled in when the print starts) and "lblPageSetDesc"
// (Page n of m); the printed-by label.
ReportLabel *AddPageFooter(Report &report, const ManagementReportSources &sources, const QString &prefix);

// The other number of a writ: its state number, else its book and page.
struct OtherNumber
{
    QString caption; // "State Number:", "Book Number:", or empty when the writ has neither
    QString value;
};
OtherNumber OtherNumberOf(const QString &stateNo, const QString &bookNo, const QVariant &pageNo);

// A service date prints when it is set and not the zero date.
bool HasServiceDate(const QVariant &svcDate);

// The number of distinct texts of a field over the pipeline's rows (a paper with several
// subjects counts once); nulls are not counted.
int DistinctCount(const ReportPipeline &pipeline, const QString &field);

} // namespace ManagementReportLayout
