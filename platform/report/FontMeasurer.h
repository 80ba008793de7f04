#pragma once

#include "platform/report/TextMeasurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

// Measures with the installed fonts at 1200 dots per inch with hinting off. The painter draws
// with the same fonts (qtFont) in the same 1200-dpi space, so where a line breaks does not
// depend on the screen or printer.
class FontMeasurer : public TextMeasurer
{
public:
    // Dots per inch of the space fonts are measured and drawn in.
    static constexpr int Resolution = 1200;

    double width(const QString &text, const ReportFont &font) const override;
    double lineHeight(const ReportFont &font) const override;
    double ascent(const ReportFont &font) const override;

    // The Qt font for a report font, sized in pixels of the 1200-dpi space. "Arial" is drawn as
    // Liberation Sans and "Tahoma" as DejaVu Sans, the metric stand-ins installed with the program.
    static QFont qtFont(const ReportFont &font);
    static QString installedFamily(const QString &family);

private:
    const QFontMetricsF &metrics(const ReportFont &font) const;

    mutable QHash<ReportFont, QFontMetricsF> m_metrics;
};
