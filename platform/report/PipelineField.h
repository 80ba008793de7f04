#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class ReportPipeline;
struct ItemContext;

// What a data-aware item prints from: a field of a pipeline, its own or else its band's. A
// field the pipeline lacks raises EReportFieldError even when there is no row to read.
class PipelineField
{
public:
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    // Not owned; null reads the band's pipeline.
    const ReportPipeline *pipeline() const { return m_pipeline; }
    void setPipeline(const ReportPipeline *pipeline) { m_pipeline = pipeline; }

protected:
    PipelineField(const QString &field, const ReportPipeline *pipeline);
    ~PipelineField();

    // The pipeline the item reads in this band instance; raises Exception naming the item when
    // neither it nor its band has one.
    const ReportPipeline &source(const ItemContext &context, const QString &item) const;
    // The current row's value; nothing when the pipeline has no current row.
    std::optional<QVariant> currentValue(const ItemContext &context, const QString &item) const;

private:
    QString m_field;
    const ReportPipeline *m_pipeline;
};
