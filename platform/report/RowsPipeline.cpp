/*
 * Serves rows held in memory to the pipeline base, where each row must hold exactly one value per
 * field and fields are found by name ignoring case.
 */
#include "platform/report/RowsPipeline.h"

RowsPipeline::RowsPipeline(const QString &name, const QStringList &fields, const QList<QVariantList> &rows)
    : ReportPipeline(name)
    , m_fields(fields)
{
    // Each row goes through the same check, so a bad row throws from the constructor.
    for (const QVariantList &row : rows)
        addRow(row);
}

void RowsPipeline::addRow(const QVariantList &row)
{
    if (row.size() != m_fields.size())
        throw Exception(QStringLiteral("Pipeline '%1': a row has %2 values for %3 fields.")
                            .arg(name())
                            .arg(row.size())
                            .arg(m_fields.size()));
    m_rows.append(row);
}

int RowsPipeline::rowCount() const
{
    return int(m_rows.size());
}

int RowsPipeline::fieldIndex(const QString &field) const
{
    for (qsizetype column = 0; column < m_fields.size(); ++column) {
        // The first case-insensitive match wins, so 'name' finds 'NAME'; -1 means no such field.
        if (m_fields.at(column).compare(field, Qt::CaseInsensitive) == 0)
            return int(column);
    }
    return -1;
}

QVariant RowsPipeline::rowValue(int row, int field) const
{
    // Both indexes must be in range, since at does not check them in release builds.
    return m_rows.at(row).at(field);
}
