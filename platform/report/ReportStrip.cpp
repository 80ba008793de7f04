/*
 * Owns a strip's items and keeps a sub-report alone in its strip. Adding a sub-report to a strip
 * that already holds anything throws, and so does adding anything to a strip whose single item is
 * a sub-report.
 */
#include "platform/report/ReportStrip.h"

#include "platform/report/SubReport.h"
#include "platform/system/Exceptions.h"

ReportStrip::ReportStrip(int height, bool closesUp)
    : m_height(height)
    , m_closesUp(closesUp)
{
}

ReportStrip::~ReportStrip() = default;

SubReport *ReportStrip::subReport() const
{
    // A sub-report counts only as the sole item, and adopt keeps it sole.
    return m_items.size() == 1 ? dynamic_cast<SubReport *>(m_items.front().get()) : nullptr;
}

void ReportStrip::adopt(std::unique_ptr<ReportItem> item)
{
    const bool isSubReport = dynamic_cast<SubReport *>(item.get()) != nullptr;
    // On a throw, the rejected item is destroyed with the parameter, so add never returns its
    // pointer.
    if ((isSubReport && !m_items.empty()) || subReport())
        throw Exception(QStringLiteral("Sub-report '%1' needs a strip of its own.")
                            .arg(isSubReport ? item->name() : m_items.front()->name()));
    m_items.push_back(std::move(item));
}
