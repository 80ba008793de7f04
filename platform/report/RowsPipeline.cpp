#include "platform/report/RowsPipeline.h"

#include "platform/system/Exceptions.h"

RowsPipeline::RowsPipeline(const QString &name, const QStringList &fields, const QList<QVariantList> &rows)
    : m_name(name)
    , m_fields(fields)
{
    for (const QVariantList &row : rows)
        addRow(row);
}

void RowsPipeline::addRow(const QVariantList &row)
{
    if (row.size() != m_fields.size())
        throw Exception(QStringLiteral("Pipeline '%1': a row has %2 values for %3 fields.")
                            .arg(m_name)
                            .arg(row.size())
                            .arg(m_fields.size()));
    m_rows.append(row);
}

int RowsPipeline::rowCount() const
{
    return int(m_rows.size());
}

QVariant RowsPipeline::value(int row, const QString &field) const
{
    qsizetype column = 0;
    while (column < m_fields.size() && m_fields.at(column).compare(field, Qt::CaseInsensitive) != 0)
        ++column;
    if (column == m_fields.size())
        throw EDatabaseError(QStringLiteral("Pipeline '%1': field '%2' not found.").arg(m_name, field));
    if (row < 0 || row >= m_rows.size())
        throw EDatabaseError(QStringLiteral("Pipeline '%1': row %2 does not exist.").arg(m_name).arg(row));
    return m_rows.at(row).at(column);
}
