/*
 * Builds a report definition with its seven fixed bands, each named after its type, and derives
 * the detail column width from Letter paper.
 */
#include "platform/report/Report.h"

Report::Report(const QString &name)
    : m_name(name)
    , m_title(ReportBand::Type::Title, QStringLiteral("Title"))
    , m_pageHeader(ReportBand::Type::PageHeader, QStringLiteral("PageHeader"))
    , m_columnHeader(ReportBand::Type::ColumnHeader, QStringLiteral("ColumnHeader"))
    , m_detail(ReportBand::Type::Detail, QStringLiteral("Detail"))
    , m_columnFooter(ReportBand::Type::ColumnFooter, QStringLiteral("ColumnFooter"))
    , m_pageFooter(ReportBand::Type::PageFooter, QStringLiteral("PageFooter"))
    , m_summary(ReportBand::Type::Summary, QStringLiteral("Summary"))
{
}

Report::~Report() = default;

int Report::columnWidth() const
{
    // Always Letter: portrait 21590 wide, less two 1270 margins, gives 19050, so two columns are
    // 9525 each; landscape uses the 27940 side. setColumns keeps the divisor at least one.
    const QSize paper = m_orientation == QPageLayout::Landscape ? LetterSize.transposed() : LetterSize;
    return (paper.width() - m_margins.left() - m_margins.right()) / m_columns;
}

ReportGroup *Report::addGroup(const QString &breakField)
{
    // The name is taken from the count before the push, so the third group is Group2.
    m_groups.push_back(std::make_unique<ReportGroup>(breakField, QStringLiteral("Group%1").arg(m_groups.size())));
    return m_groups.back().get();
}

void Report::runBeforePrint()
{
    if (m_beforePrint)
        m_beforePrint();
}

QDateTime Report::now() const
{
    // A set clock lets a print use a fixed time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}
