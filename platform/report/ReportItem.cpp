/*
 * Base item behaviour: a page item that carries the item's name and rect, an output that puts
 * nothing on the page, and a default layout of exactly one output.
 */
#include "platform/report/ReportItem.h"

ReportItem::ReportItem(const QString &name, const QRect &rect)
    : m_name(name)
    , m_rect(rect)
{
}

ReportItem::~ReportItem() = default;

PageItem ReportItem::pageItem() const
{
    PageItem item;
    item.name = m_name;
    item.rect = m_rect;
    return item;
}

ItemOutput ReportItem::nothing() const
{
    ItemOutput output;
    output.item = pageItem();
    // Skipped also counts as empty.
    output.skipped = true;
    output.empty = true;
    return output;
}

QList<ItemOutput> ReportItem::layOutAll(const ItemContext &context) const
{
    return {layOut(context)};
}
