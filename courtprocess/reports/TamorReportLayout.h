#pragma once

#include "platform/report/ReportFont.h"

#include <QRect>
#include <QString>

class DBImage;
class ReportLabel;
class ReportPipeline;
class ReportStrip;
class TamorReportContext;

// The layout pieces the module's reports share: the page widths, the font, the heading with the
// agency's name and county, the two agency logos beside it and the printed-by line. A report is
// built for each print, so the pieces take the context's values as they are when the print starts.
namespace TamorReportLayout {

// The printable width of Letter paper inside 12.7 mm margins, upright and landscape.
inline constexpr int PortraitWidth = 19050;
inline constexpr int LandscapeWidth = 25400;

// The reports' font (Arial) in points, bold or not.
ReportFont Font(double points, bool bold = false);

// "<county> COUNTY, <state>".
QString CountyLine(const QString &county, const QString &state);

struct Heading
{
    ReportLabel *agencyName; // "lblAgencyName"
    ReportLabel *countyLine; // "lblCountyLine"
};
Heading AddHeading(ReportStrip &strip, const TamorReportContext &context, const QRect &agencyRect,
                   const QRect &countyRect);

// The agency logo left and right of a heading ("imgLogoLeft", "imgLogoRight"): the AGENCYLOGO
// field of the logo pipeline, stretched into each rect with its aspect ratio kept.
struct Logos
{
    DBImage *left;
    DBImage *right;
};
Logos AddLogos(ReportStrip &strip, const ReportPipeline &logo, const QRect &leftRect, const QRect &rightRect,
               bool visible = true);

// The user's name behind the report's own prefix ("Printed By: ", "Printed By:  ", "Printed by: ")
// as "lblPrintedBy".
ReportLabel *AddPrintedBy(ReportStrip &strip, const QRect &rect, const QString &prefix,
                          const TamorReportContext &context);

} // namespace TamorReportLayout
