/*
 * Presents an active dataset's records as pipeline rows, each read by row index from the dataset.
 * A missing or inactive dataset gives no rows, and an unknown field gives index -1.
 */
#include "platform/report/DatasetPipeline.h"

#include "platform/dataset/Dataset.h"

DatasetPipeline::DatasetPipeline(const QString &name, Dataset *dataset)
    : ReportPipeline(name)
    , m_dataset(dataset)
{
}

int DatasetPipeline::rowCount() const
{
    return m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
}

int DatasetPipeline::fieldIndex(const QString &field) const
{
    const Field *found = m_dataset ? m_dataset->findField(field) : nullptr;
    return found ? found->index() : -1;
}

QVariant DatasetPipeline::rowValue(int row, int field) const
{
    return m_dataset->rowValue(row, field);
}
