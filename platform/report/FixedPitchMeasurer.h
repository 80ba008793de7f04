#pragma once

#include "platform/report/TextMeasurer.h"

// Every character alike: at 10 points a character is 2 mm wide, a line 5 mm high with its
// baseline 4 mm down; other sizes scale. For tests and benchmarks that need exact positions.
class FixedPitchMeasurer : public TextMeasurer
{
public:
    static constexpr double CharWidth = 200;
    static constexpr double LineHeight = 500;
    static constexpr double Ascent = 400;

    double width(const QString &text, const ReportFont &font) const override;
    double lineHeight(const ReportFont &font) const override;
    double ascent(const ReportFont &font) const override;
};
