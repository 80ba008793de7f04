#pragma once

#include "platform/report/ReportFont.h"

#include <QString>

// Measures text for layout, in hundredths of a millimetre. Generation measures through this
// interface only, so tests can lay reports out with a fake and every output gets the same breaks.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;

    virtual double width(const QString &text, const ReportFont &font) const = 0;
    // The distance from one line's baseline to the next.
    virtual double lineHeight(const ReportFont &font) const = 0;
    // The distance from a line's top to its baseline.
    virtual double ascent(const ReportFont &font) const = 0;
};
