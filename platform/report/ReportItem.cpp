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
