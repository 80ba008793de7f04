/*
 * Each metric is its constant scaled by points / 10, so five characters at 12 points are 5 * 200 *
 * 1.2 = 1200 wide.
 */
#include "platform/report/FixedPitchMeasurer.h"

namespace {

double scale(const ReportFont &font)
{
    return font.points / 10.0;
}

} // namespace

double FixedPitchMeasurer::width(const QString &text, const ReportFont &font) const
{
    return double(text.size()) * CharWidth * scale(font);
}

double FixedPitchMeasurer::lineHeight(const ReportFont &font) const
{
    return LineHeight * scale(font);
}

double FixedPitchMeasurer::ascent(const ReportFont &font) const
{
    return Ascent * scale(font);
}
