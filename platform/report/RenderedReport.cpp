/*
 * Gives a page's size as it is read, swapping width and height for landscape.
 */
#include "platform/report/RenderedReport.h"

QSize Page::size() const
{
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}
