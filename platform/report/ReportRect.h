#pragma once

#include "platform/report/ReportItem.h"

#include <QColor>

// A rectangle: its outline (pen width in hundredths of a millimetre, 0 for none) and its fill.
class ReportRect : public ReportItem
{
public:
    using ReportItem::ReportItem;

    int penWidth() const { return m_shape.penWidth; }
    void setPenWidth(int width) { m_shape.penWidth = width; }
    const QColor &penColour() const { return m_shape.penColour; }
    void setPenColour(const QColor &colour) { m_shape.penColour = colour; }
    const QColor &fill() const { return m_shape.fill; }
    void setFill(const QColor &fill) { m_shape.fill = fill; }

    ItemOutput layOut(const ItemContext &context) const override;

private:
    PageRect m_shape{26, Qt::black, Qt::transparent};
};
