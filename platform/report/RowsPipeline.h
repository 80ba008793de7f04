#pragma once

#include "platform/report/ReportPipeline.h"

#include <QList>
#include <QStringList>

// Rows held in memory, fields looked up by name without regard to case.
class RowsPipeline : public ReportPipeline
{
public:
    RowsPipeline(const QString &name, const QStringList &fields, const QList<QVariantList> &rows = {});

    const QString &name() const { return m_name; }
    void addRow(const QVariantList &row);

    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;

private:
    QString m_name;
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
