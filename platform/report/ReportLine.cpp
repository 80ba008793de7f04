/*
 * Turns a line item into a page line along one chosen edge of its rect, drawn with the item's pen
 * width.
 */
#include "platform/report/ReportLine.h"

ReportLine::ReportLine(const QString &name, const QRect &rect, Edge edge)
    : ReportItem(name, rect)
    , m_edge(edge)
{
}

ItemOutput ReportLine::layOut(const ItemContext &) const
{
    const QRect r = rect();
    // The right and bottom edges are x + width and y + height, not QRect's right() and bottom(),
    // which are one less: x 100 and width 500 give 600, not 599.
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    PageLine line;
    line.penWidth = m_penWidth;
    switch (m_edge) {
    case Edge::Top:
        line.from = r.topLeft();
        line.to = QPoint(right, r.y());
        break;
    case Edge::Bottom:
        line.from = QPoint(r.x(), bottom);
        line.to = QPoint(right, bottom);
        break;
    case Edge::Left:
        line.from = r.topLeft();
        line.to = QPoint(r.x(), bottom);
        break;
    case Edge::Right:
        line.from = QPoint(right, r.y());
        line.to = QPoint(right, bottom);
        break;
    }
    ItemOutput output;
    output.item = pageItem();
    output.item.content = line;
    return output;
}
