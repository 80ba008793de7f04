/*
 * Finds the pipeline a data-aware item reads and the value of its field in the current row.
 */
#include "platform/report/PipelineField.h"

#include "platform/report/ReportItem.h"
#include "platform/report/ReportPipeline.h"

PipelineField::PipelineField(const QString &field, const ReportPipeline *pipeline)
    : m_field(field)
    , m_pipeline(pipeline)
{
}

PipelineField::~PipelineField() = default;

const ReportPipeline &PipelineField::source(const ItemContext &context, const QString &item) const
{
    // The item's own pipeline comes first; otherwise the band instance's pipeline from the context
    // is used.
    const ReportPipeline *pipeline = m_pipeline ? m_pipeline : context.pipeline;
    if (!pipeline)
        throw Exception(QStringLiteral("Report item '%1' has no pipeline to read field '%2' from.").arg(item, m_field));
    return *pipeline;
}

std::optional<QVariant> PipelineField::currentValue(const ItemContext &context, const QString &item) const
{
    const ReportPipeline &pipeline = source(context, item);
    // The field is read before the row check so that a field the pipeline lacks raises even when
    // there is no row.
    const QVariant value = pipeline.current(m_field);
    if (!pipeline.hasCurrentRow())
        return std::nullopt;
    return value;
}
