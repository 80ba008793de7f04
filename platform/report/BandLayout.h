#pragma once

#include "platform/report/ReportItem.h"

#include <QDateTime>
#include <QList>

class ReportBand;
class ReportPipeline;
class ReportStrip;
class SubReport;
class TextMeasurer;

// One strip of a band instance, laid out: its height and its items, relative to the strip's
// top and the band's left; or a sub-report whose rows the engine flows in its place.
struct PreparedStrip
{
    int height = 0;
    QList<ItemOutput> items;
    SubReport *subReport = nullptr;

    bool isEmpty() const { return height == 0 && items.isEmpty() && !subReport; }
    // Keeps what fits above cut and returns the rest, moved up to start at 0: stretching text
    // splits after its last whole line above cut (after its first line at least when
    // mustTakeLine) or moves on whole, other items that cross cut are clipped there.
    PreparedStrip splitAt(int cut, bool mustTakeLine);
};

// One band instance, laid out.
struct PreparedBand
{
    const ReportBand *band = nullptr;
    const ReportPipeline *pipeline = nullptr;
    int row = -1;
    bool visible = true;
    bool keepTogether = false;
    bool newPageAfter = false;
    QList<PreparedStrip> strips;

    // Sub-reports count with their strip's stored height.
    int height() const;
};

// Generates band instances: makes the row current, runs the band's hook, then lays out each
// strip with its items' current settings.
class BandLayout
{
public:
    BandLayout(const TextMeasurer &measurer, const QDateTime &printTime);

    // groupStarts: the row starts a group of the report (or is its first).
    PreparedBand prepare(ReportBand &band, ReportPipeline *pipeline, int row, bool groupStarts = false) const;

private:
    PreparedStrip layOut(const ReportStrip &strip, const ItemContext &context) const;

    const TextMeasurer &m_measurer;
    QDateTime m_printTime;
};
