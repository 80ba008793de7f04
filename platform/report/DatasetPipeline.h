#pragma once

#include "platform/report/ReportPipeline.h"

#include <QPointer>

class Dataset;

// The rows of a dataset, read where they are held: the report never moves the dataset, so its
// current row (and the forms bound to it) stay where they were. Field names ignore case, as
// PostgreSQL returns unquoted aliases in lower case. A closed dataset has no rows.
class DatasetPipeline : public ReportPipeline
{
public:
    DatasetPipeline(const QString &name, Dataset *dataset);

    Dataset *dataset() const { return m_dataset; }
    int rowCount() const override;

protected:
    int fieldIndex(const QString &field) const override;
    QVariant rowValue(int row, int field) const override;

private:
    QPointer<Dataset> m_dataset;
};
