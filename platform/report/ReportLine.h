#pragma once

#include "platform/report/ReportItem.h"

// A rule along one edge of its rect.
class ReportLine : public ReportItem
{
public:
    enum class Edge { Top, Bottom, Left, Right };

    ReportLine(const QString &name, const QRect &rect, Edge edge = Edge::Top);

    Edge edge() const { return m_edge; }
    // In hundredths of a millimetre; 26 (0.75 point) unless set.
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width) { m_penWidth = width; }

    ItemOutput layOut(const ItemContext &context) const override;

private:
    Edge m_edge;
    int m_penWidth = 26;
};
