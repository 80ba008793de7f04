#pragma once

#include "platform/report/ReportPipeline.h"

#include <QPointer>

class Dataset;

// One row: the dataset's current one (the agency's logo, the levy's current deposit). Over an
// empty or closed dataset it has no row, and every field it has reads as null.
class CurrentRowPipeline : public ReportPipeline
{
public:
    CurrentRowPipeline(const QString &name, Dataset *dataset);

    Dataset *dataset() const { return m_dataset; }
    int rowCount() const override;

protected:
    int fieldIndex(const QString &field) const override;
    QVariant rowValue(int row, int field) const override;

private:
    QPointer<Dataset> m_dataset;
};
