#pragma once

#include <QtGlobal>
#include <functional>

class GeneratedPages;
class QPagedPaintDevice;
class QPainter;
struct Page;
struct RenderedReport;

// Draws generated pages. It measures nothing: text runs print where generation put them, in
// the fonts the measurer measured (FontMeasurer::qtFont) and in the same 1200-dpi space.
class PagePainter
{
public:
    explicit PagePainter(QPainter &painter);

    // Draws the page with its top left at the painter's origin, scaled to the device's resolution.
    void draw(const Page &page);

    // Every page on a printer or PDF writer, each page in its own orientation, the device's
    // origin at the paper's corner. Raises an error when the device cannot be painted on.
    static void drawAll(QPagedPaintDevice &device, const RenderedReport &report);
    // The pages first to last (0-based, both included) only.
    static void drawRange(QPagedPaintDevice &device, const RenderedReport &report, qsizetype first, qsizetype last);
    // The same from generated pages, read one at a time; beforeEach runs before each page is read.
    static void drawRange(QPagedPaintDevice &device, const GeneratedPages &pages, int first, int last,
                          const std::function<void()> &beforeEach = {});

private:
    QPainter &m_painter;
};
