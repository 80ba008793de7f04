/*
 * Base pipeline logic: looking fields up by name throws on an unknown field, and rows outside the
 * range read as null.
 */
#include "platform/report/ReportPipeline.h"

EReportFieldError::EReportFieldError(const QString &pipeline, const QString &field)
    : EDatabaseError(QStringLiteral("Field '%1' not found in pipeline '%2'.").arg(field, pipeline))
{
}

ReportPipeline::ReportPipeline(const QString &name)
    : m_name(name)
{
}

ReportPipeline::~ReportPipeline() = default;

void ReportPipeline::checkField(const QString &field) const
{
    if (fieldIndex(field) < 0)
        throw EReportFieldError(m_name, field);
}

QVariant ReportPipeline::value(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    // The field is checked before the row, so an unknown field throws even on an empty pipeline or
    // an out-of-range row.
    if (index < 0)
        throw EReportFieldError(m_name, field);
    if (row < 0 || row >= rowCount())
        return QVariant();
    return rowValue(row, index);
}

void ReportPipeline::moveTo(int row)
{
    m_currentRow = row;
}
