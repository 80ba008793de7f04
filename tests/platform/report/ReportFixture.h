#pragma once

#include "platform/report/FixedPitchMeasurer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/RowsPipeline.h"
#include "tests/support/ReportPages.h"

#include <memory>

// Reports laid out with FixedPitchMeasurer: Letter paper with 12.7 mm margins, so pages run
// from y 1270 to 26670; a 10-point line is 500 high.
namespace ReportFixture {

constexpr int Top = 1270;
constexpr int Bottom = 26670;
constexpr int Line = 500;

// Rows "Name" = "row 0", "row 1", ...
inline std::unique_ptr<RowsPipeline> numberedRows(int count)
{
    auto pipeline = std::make_unique<RowsPipeline>(QStringLiteral("pipeTest"), QStringList{"Name"});
    for (int i = 0; i < count; ++i)
        pipeline->addRow({QStringLiteral("row %1").arg(i)});
    return pipeline;
}

// A strip with a label captioned with its name.
inline ReportLabel *label(ReportBand *band, const QString &name, int height = Line)
{
    return band->addStrip(height)->add<ReportLabel>(name, QRect(0, 0, 8000, Line), name);
}

// A strip with a label that prints the pipeline's current "Name".
inline ReportLabel *rowLabel(ReportBand *band, const QString &name, const ReportPipeline &pipeline, int height = Line)
{
    ReportLabel *added = label(band, name, height);
    added->setTextProvider([&pipeline](QString &text) { text = pipeline.current(QStringLiteral("Name")).toString(); });
    return added;
}

inline RenderedReport generate(Report &report)
{
    const FixedPitchMeasurer measurer;
    return ReportEngine(report, measurer).generate();
}

// Every item of that name as "page:y".
inline QStringList placements(const RenderedReport &rendered, const QString &name)
{
    QStringList result;
    for (const Page &page : rendered.pages) {
        for (const PageItem &item : page.items) {
            if (item.name == name)
                result << QStringLiteral("%1:%2").arg(page.number).arg(item.rect.y());
        }
    }
    return result;
}

} // namespace ReportFixture
