#pragma once

#include <QHashFunctions>
#include <QString>

// A font as a report names it: family, size in points and style. Fonts are resolved to installed
// families only when measured or drawn (FontMeasurer), so the page model stays plain.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const ReportFont &, const ReportFont &) = default;
};

inline size_t qHash(const ReportFont &font, size_t seed = 0)
{
    return qHashMulti(seed, font.family, font.points, font.bold, font.italic, font.underline);
}
