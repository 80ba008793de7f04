/*
 * Builds a sub-report with four bands of its own, each named after the sub-report plus a suffix
 * such as '.Detail'. As an item it yields an output with no content that is marked empty.
 */
#include "platform/report/SubReport.h"

SubReport::SubReport(const QString &name, const QRect &rect, ReportPipeline *pipeline)
    : ReportItem(name, rect)
    , m_pipeline(pipeline)
    , m_title(ReportBand::Type::Title, name + QStringLiteral(".Title"))
    , m_detail(ReportBand::Type::Detail, name + QStringLiteral(".Detail"))
    , m_summary(ReportBand::Type::Summary, name + QStringLiteral(".Summary"))
    , m_continuationHeader(ReportBand::Type::ColumnHeader, name + QStringLiteral(".ContinuationHeader"))
{
}

SubReport::~SubReport() = default;

ItemOutput SubReport::layOut(const ItemContext &) const
{
    ItemOutput output;
    output.item = pageItem();
    output.empty = true;
    return output;
}
