#include "platform/report/BandLayout.h"

#include "platform/report/ReportBand.h"
#include "platform/report/ReportPipeline.h"
#include "platform/report/SubReport.h"

#include <algorithm>
#include <numeric>

namespace {

int bottomOf(const QRect &rect)
{
    return rect.y() + rect.height();
}

// Splits a stretching text item after its last whole line above cut; the second part starts
// where that line ends. Returns false when no line stays above cut.
bool splitText(const ItemOutput &item, int cut, bool mustTakeLine, ItemOutput &first, ItemOutput &second)
{
    const PageText &text = *item.item.text();
    const int top = item.item.rect.y();
    const int lineCount = int(text.lines.size());
    int fit = 0;
    while (fit < lineCount && top + text.lines.at(fit).bottom <= cut)
        ++fit;
    if (fit == 0 && mustTakeLine)
        fit = qMin(lineCount, 1);
    if (fit == 0)
        return false;
    const int taken = text.lines.at(fit - 1).bottom;
    first = item;
    first.item.rect.setHeight(qMax(cut - top, taken));
    first.item.text()->lines = text.lines.mid(0, fit);
    second = item;
    PageText &rest = *second.item.text();
    rest.lines = text.lines.mid(fit);
    for (TextLine &line : rest.lines) {
        line.baseline -= taken;
        line.bottom -= taken;
    }
    second.item.rect =
        QRect(item.item.rect.x(), top + taken, item.item.rect.width(), qMax(0, bottomOf(item.item.rect) - top - taken));
    return true;
}

// Moves the lines of a strip down below text that stretched past its stored height: a line (the
// items that start at one height) moves by the most that any grown item above it, or an item
// that moved, reaches into it, so values below wrapped text never print over it while a column
// beside it keeps its places. Returns how far the lowest moved line went.
int moveBelowGrownText(QList<ItemOutput> &items, const QList<int> &storedBottoms)
{
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return items.at(a).item.rect.y() < items.at(b).item.rect.y(); });
    QList<int> shift(items.size(), 0);
    int deepest = 0;
    for (qsizetype first = 0; first < order.size();) {
        const int top = items.at(order.at(first)).item.rect.y();
        qsizetype end = first;
        while (end < order.size() && items.at(order.at(end)).item.rect.y() == top)
            ++end;
        int lineShift = 0;
        for (qsizetype above = 0; above < first; ++above) {
            const int j = order.at(above);
            const int reach = shift.at(j) + bottomOf(items.at(j).item.rect) - storedBottoms.at(j);
            if (reach <= lineShift || storedBottoms.at(j) > top)
                continue;
            const QRect &grown = items.at(j).item.rect;
            for (qsizetype k = first; k < end; ++k) {
                const QRect &rect = items.at(order.at(k)).item.rect;
                if (rect.x() < grown.x() + grown.width() && grown.x() < rect.x() + rect.width()) {
                    lineShift = reach;
                    break;
                }
            }
        }
        for (qsizetype k = first; k < end; ++k)
            shift[order.at(k)] = lineShift;
        deepest = qMax(deepest, lineShift);
        first = end;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (shift.at(i) > 0)
            items[i].item.translate(0, shift.at(i));
    }
    return deepest;
}

} // namespace

PreparedStrip PreparedStrip::splitAt(int cut, bool mustTakeLine)
{
    PreparedStrip rest;
    QList<ItemOutput> kept;
    // The rest starts at the cut, or higher where text that moves on starts above it; all it
    // holds moves up alike, so its items keep their places to one another.
    int restTop = cut;
    for (ItemOutput &item : items) {
        QRect &rect = item.item.rect;
        if (rect.y() >= cut) {
            rest.items << item;
        } else if (bottomOf(rect) <= cut) {
            kept << item;
        } else if (item.splitsByLines && item.item.text()) {
            ItemOutput first;
            ItemOutput second;
            if (splitText(item, cut, mustTakeLine, first, second)) {
                kept << first;
                if (!second.item.text()->lines.isEmpty()) {
                    restTop = qMin(restTop, second.item.rect.y());
                    rest.items << second;
                }
            } else {
                restTop = qMin(restTop, rect.y());
                rest.items << item;
            }
        } else {
            rect.setHeight(cut - rect.y());
            if (PageText *text = item.item.text())
                text->clip = true;
            kept << item;
        }
    }
    // Blank stored height below the cut is not carried over: the rest ends with its items.
    for (ItemOutput &item : rest.items) {
        item.item.translate(0, -restTop);
        rest.height = qMax(rest.height, bottomOf(item.item.rect));
    }
    height = cut;
    for (const ItemOutput &item : std::as_const(kept))
        height = qMax(height, bottomOf(item.item.rect));
    items = kept;
    return rest;
}

int PreparedBand::height() const
{
    int total = 0;
    for (const PreparedStrip &strip : strips)
        total += strip.height;
    return total;
}

BandLayout::BandLayout(const TextMeasurer &measurer, const QDateTime &printTime)
    : m_measurer(measurer)
    , m_printTime(printTime)
{
}

PreparedBand BandLayout::prepare(ReportBand &band, ReportPipeline *pipeline, int row, bool groupStarts) const
{
    if (pipeline)
        pipeline->moveTo(row);
    band.runBeforeGenerate(row);

    PreparedBand prepared;
    prepared.band = &band;
    prepared.pipeline = pipeline;
    prepared.row = row;
    prepared.visible = band.isVisible();
    prepared.keepTogether = band.keepTogether();
    prepared.newPageAfter = band.newPageAfter();
    if (!prepared.visible)
        return prepared;
    const ItemContext context{m_measurer, pipeline, row, m_printTime, groupStarts};
    for (const auto &strip : band.strips())
        prepared.strips << layOut(*strip, context);
    return prepared;
}

PreparedStrip BandLayout::layOut(const ReportStrip &strip, const ItemContext &context) const
{
    PreparedStrip prepared;
    prepared.height = strip.height();
    if (SubReport *subReport = strip.subReport()) {
        if (subReport->isVisible())
            prepared.subReport = subReport;
        else if (strip.closesUp())
            prepared.height = 0;
        return prepared;
    }
    bool allEmpty = true;
    QList<int> storedBottoms;
    for (const auto &item : strip.items()) {
        if (!item->isVisible())
            continue;
        QList<ItemOutput> outputs = item->layOutAll(context);
        // Text that grew past its stored height moves the lines below it; a grid of outputs (a
        // crosstab) is laid out whole by its item.
        const bool single = outputs.size() == 1;
        for (ItemOutput &output : outputs) {
            if (output.skipped)
                continue;
            allEmpty = allEmpty && output.empty;
            const QRect &rect = output.item.rect;
            const bool grows = single && output.stretches;
            storedBottoms << (grows ? rect.y() + qMin(rect.height(), item->rect().height()) : bottomOf(rect));
            prepared.items << std::move(output);
        }
    }
    if (strip.closesUp() && allEmpty) {
        prepared.height = 0;
        prepared.items.clear();
        return prepared;
    }
    const int shifted = moveBelowGrownText(prepared.items, storedBottoms);
    prepared.height += shifted;
    for (const ItemOutput &output : std::as_const(prepared.items)) {
        if (output.stretches)
            prepared.height = qMax(prepared.height, bottomOf(output.item.rect));
    }
    return prepared;
}
