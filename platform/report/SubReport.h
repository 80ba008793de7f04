#pragma once

#include "platform/report/ReportBand.h"
#include "platform/report/ReportItem.h"

class ReportPipeline;

// A report inside a band: its own pipeline with a title, a detail band per row and a summary.
// Its rows flow across pages like the main report's (the main report's page and column headers
// and footers repeat, and so does its continuation header above its rows on each further page or
// column), and the strips below it continue where it ended. It has a strip of its
// own; its rect's left and top place it in that strip.
class SubReport : public ReportItem
{
public:
    SubReport(const QString &name, const QRect &rect, ReportPipeline *pipeline = nullptr);
    ~SubReport() override;

    // Not owned; without a pipeline the detail band prints once.
    ReportPipeline *pipeline() const { return m_pipeline; }
    void setPipeline(ReportPipeline *pipeline) { m_pipeline = pipeline; }
    ReportBand *title() { return &m_title; }
    ReportBand *detail() { return &m_detail; }
    ReportBand *summary() { return &m_summary; }
    // Printed at the top of each further page or column its rows continue on (column headings).
    ReportBand *continuationHeader() { return &m_continuationHeader; }

    // The engine flows the sub-report's bands itself; as an item it prints nothing.
    ItemOutput layOut(const ItemContext &context) const override;

private:
    ReportPipeline *m_pipeline;
    ReportBand m_title;
    ReportBand m_detail;
    ReportBand m_summary;
    ReportBand m_continuationHeader;
};
