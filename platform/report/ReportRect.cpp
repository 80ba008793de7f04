/*
 * Lays out a rectangle as a page item carrying its pen and fill.
 */
#include "platform/report/ReportRect.h"

ItemOutput ReportRect::layOut(const ItemContext &) const
{
    ItemOutput output;
    output.item = pageItem();
    output.item.content = m_shape;
    return output;
}
