/*
 * Measures text with Qt font metrics in a 1200-dpi pixel space and converts the results to
 * hundredths of a millimetre. Each ReportFont becomes a QFont through qtFont, and its
 * QFontMetricsF is built on first use and kept in m_metrics.
 */
#include "platform/report/FontMeasurer.h"

namespace {

// Hundredths of a millimetre per pixel of the 1200-dpi space.
constexpr double UnitsPerPixel = 2540.0 / FontMeasurer::Resolution;

} // namespace

QString FontMeasurer::installedFamily(const QString &family)
{
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return family;
}

QFont FontMeasurer::qtFont(const ReportFont &font)
{
    QFont result(installedFamily(font.family));
    // Points to pixels at 1200 dpi: 10 pt gives 10 * 1200 / 72 = 166.67, rounded to 167; qMax
    // keeps a zero or tiny size at one pixel.
    result.setPixelSize(qMax(1, qRound(font.points * Resolution / 72.0)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    return result;
}

const QFontMetricsF &FontMeasurer::metrics(const ReportFont &font) const
{
    // m_metrics is mutable so these const measuring methods can fill the cache.
    auto found = m_metrics.constFind(font);
    if (found == m_metrics.constEnd())
        found = m_metrics.insert(font, QFontMetricsF(qtFont(font)));
    return *found;
}

double FontMeasurer::width(const QString &text, const ReportFont &font) const
{
    // Pixels to hundredths of a millimetre: an advance of 120 px is 120 * 2540 / 1200 = 254.
    return metrics(font).horizontalAdvance(text) * UnitsPerPixel;
}

double FontMeasurer::lineHeight(const ReportFont &font) const
{
    return metrics(font).lineSpacing() * UnitsPerPixel;
}

double FontMeasurer::ascent(const ReportFont &font) const
{
    return metrics(font).ascent() * UnitsPerPixel;
}
