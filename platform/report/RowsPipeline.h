/*
 * Declares a pipeline whose rows live in memory and are checked against a fixed list of field
 * names.
 */
#pragma once

#include "platform/report/ReportPipeline.h"

#include <QList>
#include <QStringList>

// Rows held in memory.
class RowsPipeline : public ReportPipeline
{
public:
    RowsPipeline(const QString &name, const QStringList &fields, const QList<QVariantList> &rows = {});

    // Throws when the row's value count differs from the field count.
    void addRow(const QVariantList &row);

    int rowCount() const override;

protected:
    int fieldIndex(const QString &field) const override;
    QVariant rowValue(int row, int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
