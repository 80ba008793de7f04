/*
 * Adds the shared layout pieces to a strip. Each helper adds labels or images under fixed
 * component names and returns their pointers, so the caller can place or restyle them. Text comes
 * from the context at the moment of the call.
 */
#include "courtprocess/reports/TamorReportLayout.h"

#include "courtprocess/reports/TamorReportContext.h"
#include "platform/report/DBImage.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportStrip.h"

namespace TamorReportLayout {

ReportFont Font(double points, bool bold)
{
    ReportFont font;
    font.points = points;
    font.bold = bold;
    return font;
}

QString CountyLine(const QString &county, const QString &state)
{
    return county + QStringLiteral(" COUNTY, ") + state;
}

Heading AddHeading(ReportStrip &strip, const TamorReportContext &context, const QRect &agencyRect,
                   const QRect &countyRect)
{
    // The agency name and county line are read once, when the heading is added, so a later change
    // on the main window shows only in the next build.
    return {strip.add<ReportLabel>(QStringLiteral("lblAgencyName"), agencyRect, context.agencyName()),
            strip.add<ReportLabel>(QStringLiteral("lblCountyLine"), countyRect,
                                   CountyLine(context.county(), context.state()))};
}

Logos AddLogos(ReportStrip &strip, const ReportPipeline &logo, const QRect &leftRect, const QRect &rightRect,
               bool visible)
{
    // Both logos read the same AGENCYLOGO field of one pipeline; only their rects differ.
    const Logos logos{
        strip.add<DBImage>(QStringLiteral("imgLogoLeft"), leftRect, QStringLiteral("AGENCYLOGO"), &logo),
        strip.add<DBImage>(QStringLiteral("imgLogoRight"), rightRect, QStringLiteral("AGENCYLOGO"), &logo)};
    // Hidden logos are still added to the strip under their names; visible only decides whether
    // they show.
    logos.left->setVisible(visible);
    logos.right->setVisible(visible);
    return logos;
}

ReportLabel *AddPrintedBy(ReportStrip &strip, const QRect &rect, const QString &prefix,
                          const TamorReportContext &context)
{
    // The prefix is used as given, so its trailing blanks set the gap before the user's name.
    return strip.add<ReportLabel>(QStringLiteral("lblPrintedBy"), rect, prefix + context.userName());
}

} // namespace TamorReportLayout
