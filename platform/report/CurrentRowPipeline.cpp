/*
 * Exposes a dataset's current record as a pipeline of at most one row, present only while the
 * dataset exists, is active and has a positive record number.
 */
#include "platform/report/CurrentRowPipeline.h"

#include "platform/dataset/Dataset.h"

CurrentRowPipeline::CurrentRowPipeline(const QString &name, Dataset *dataset)
    : ReportPipeline(name)
    , m_dataset(dataset)
{
    moveTo(0);
}

int CurrentRowPipeline::rowCount() const
{
    return m_dataset && m_dataset->isActive() && m_dataset->recNo() > 0 ? 1 : 0;
}

int CurrentRowPipeline::fieldIndex(const QString &field) const
{
    const Field *found = m_dataset ? m_dataset->findField(field) : nullptr;
    return found ? found->index() : -1;
}

// Ignores the row argument and reads from the dataset's current record.
QVariant CurrentRowPipeline::rowValue(int, int field) const
{
    return m_dataset->currentValue(field);
}
