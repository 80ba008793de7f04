/*
 * Draws stored page items with a QPainter. Item coordinates are hundredths of a millimetre; the
 * helpers multiply them by Scale into a 1200-dpi space, and draw scales the painter from that
 * space to the device's logical dpi, so text lands where FontMeasurer measured it. Both forms of
 * drawRange go through drawPages, which sets each page's layout, opens one painter for the range
 * and starts a new device page between pages.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/FontMeasurer.h"
#include "platform/report/GeneratedPages.h"
#include "platform/report/RenderedReport.h"
#include "platform/system/Exceptions.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// Pixels of the 1200-dpi drawing space per hundredth of a millimetre.
constexpr double Scale = FontMeasurer::Resolution / 2540.0;

QPointF scaled(const QPoint &point)
{
    // Scale is 1200 / 2540: 2540 hundredths of a millimetre, one inch, become 1200 pixels.
    return QPointF(point) * Scale;
}

QRectF scaled(const QRect &rect)
{
    return QRectF(rect.x() * Scale, rect.y() * Scale, rect.width() * Scale, rect.height() * Scale);
}

QPen pen(int width, const QColor &colour)
{
    // FlatCap stops a line exactly at its end points instead of extending past them.
    QPen result(colour, width * Scale);
    result.setCapStyle(Qt::FlatCap);
    return result;
}

void drawText(QPainter &painter, const PageItem &item, const PageText &text)
{
    // save and restore keep this item's clip and fonts from affecting later items.
    painter.save();
    // IntersectClip keeps any clip that is already set.
    if (text.clip)
        painter.setClipRect(scaled(item.rect), Qt::IntersectClip);
    painter.setPen(text.colour);
    for (const TextLine &line : text.lines) {
        for (const TextRun &run : line.runs) {
            painter.setFont(FontMeasurer::qtFont(run.font));
            // QPainter::drawText at a point places the text's baseline there, so each run sits at
            // line.baseline below the item's top and run.x from its left.
            painter.drawText(scaled(item.rect.topLeft() + QPoint(run.x, line.baseline)), run.text);
        }
    }
    painter.restore();
}

void drawCheckBox(QPainter &painter, const PageItem &item, const PageCheckBox &box)
{
    // The box is a square on the shorter side of the rect, anchored at its top left.
    const int side = qMin(item.rect.width(), item.rect.height());
    const QRectF square = scaled(QRect(item.rect.topLeft(), QSize(side, side)));
    painter.setPen(pen(26, Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square);
    if (!box.checked)
        return;
    // The cross fills the square inset by 20% on each side.
    const QRectF inner =
        square.adjusted(square.width() * 0.2, square.height() * 0.2, -square.width() * 0.2, -square.height() * 0.2);
    painter.setPen(pen(40, Qt::black));
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.bottomLeft(), inner.topRight());
}

void drawItem(QPainter &painter, const PageItem &item)
{
    if (const auto *text = std::get_if<PageText>(&item.content)) {
        drawText(painter, item, *text);
    } else if (const auto *line = std::get_if<PageLine>(&item.content)) {
        painter.setPen(pen(line->penWidth, Qt::black));
        painter.drawLine(scaled(line->from), scaled(line->to));
    } else if (const auto *shape = std::get_if<PageRect>(&item.content)) {
        // A pen width of zero or less draws only the fill, with no outline.
        painter.setPen(shape->penWidth > 0 ? pen(shape->penWidth, shape->penColour) : QPen(Qt::NoPen));
        painter.setBrush(shape->fill);
        painter.drawRect(scaled(item.rect));
    } else if (const auto *image = std::get_if<PageImage>(&item.content)) {
        painter.drawImage(scaled(image->target), image->picture);
    } else if (const auto *box = std::get_if<PageCheckBox>(&item.content)) {
        drawCheckBox(painter, item, *box);
    }
}

QPageLayout layoutOf(const Page &page)
{
    // paperSize is in hundredths of a millimetre, so dividing by 100 gives millimetres; FuzzyMatch
    // lets a size close to a standard one be taken as that size.
    const QPageSize paper(QSizeF(page.paperSize) / 100.0, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    QPageLayout layout(paper, page.orientation, QMarginsF(), QPageLayout::Millimeter);
    // FullPageMode puts the origin at the paper's corner and ignores margins.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

PagePainter::PagePainter(QPainter &painter)
    : m_painter(painter)
{
}

void PagePainter::draw(const Page &page)
{
    const QPaintDevice *device = m_painter.device();
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    // On a 300-dpi device the factor is 300 / 1200 = 0.25, so 1200 pixels of the drawing space
    // become 300 device pixels.
    m_painter.scale(device->logicalDpiX() / double(FontMeasurer::Resolution),
                    device->logicalDpiY() / double(FontMeasurer::Resolution));
    for (const PageItem &item : page.items)
        drawItem(m_painter, item);
    m_painter.restore();
}

namespace {

// Draws the pages first to last, each read through pageAt only when its turn comes.
void drawPages(QPagedPaintDevice &device, const QString &reportName, qsizetype first, qsizetype last,
               const std::function<Page(qsizetype)> &pageAt)
{
    // An empty range returns before the device is opened, so nothing is written.
    if (first > last)
        return;
    Page page = pageAt(first);
    // The first page's layout has to be set before QPainter::begin.
    device.setPageLayout(layoutOf(page));
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(
            QStringLiteral("Report '%1' cannot be printed: the output device could not be opened.").arg(reportName));
    PagePainter pagePainter(painter);
    for (qsizetype i = first; i <= last; ++i) {
        if (i > first) {
            page = pageAt(i);
            // A printer cannot change its layout while printing; a PDF writer can.
            const QPageLayout layout = layoutOf(page);
            if (!layout.isEquivalentTo(device.pageLayout()))
                device.setPageLayout(layout);
            device.newPage();
        }
        pagePainter.draw(page);
    }
    painter.end();
}

} // namespace

void PagePainter::drawAll(QPagedPaintDevice &device, const RenderedReport &report)
{
    // With no pages, last is -1 and drawPages draws nothing.
    drawRange(device, report, 0, report.pages.size() - 1);
}

void PagePainter::drawRange(QPagedPaintDevice &device, const RenderedReport &report, qsizetype first, qsizetype last)
{
    // The range is clamped to the existing pages; a range entirely outside them draws nothing.
    drawPages(device, report.name, std::max<qsizetype>(first, 0), std::min(last, report.pages.size() - 1),
              [&report](qsizetype index) { return report.pages.at(index); });
}

void PagePainter::drawRange(QPagedPaintDevice &device, const GeneratedPages &pages, int first, int last,
                            const std::function<void()> &beforeEach)
{
    drawPages(device, pages.name(), std::max(first, 0), std::min(last, pages.count() - 1),
              [&pages, &beforeEach](qsizetype index) {
                  // This runs before every page is read, the first one included.
                  if (beforeEach)
                      beforeEach();
                  return pages.page(int(index));
              });
}
