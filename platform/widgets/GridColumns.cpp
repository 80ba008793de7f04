/*
 * Applies a grid's column list to the model. Every column is hidden first. Then each listed field
 * that is found by name is shown, titled, sized and moved to the next visual position, in list
 * order. The list is applied at construction and again after every model reset.
 */
#include "platform/widgets/GridColumns.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/DbGrid.h"

#include <QFontMetrics>
#include <QHeaderView>

GridColumns::GridColumns(DbGrid *grid, DatasetModel *model, QList<Column> columns)
    : m_grid(grid)
    , m_model(model)
    , m_columns(std::move(columns))
{
    connect(model, &QAbstractItemModel::modelReset, this, &GridColumns::apply);
    apply();
}

void GridColumns::setColumns(QList<Column> columns)
{
    m_columns = std::move(columns);
    apply();
}

int GridColumns::columnOf(const QString &fieldName) const
{
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_model->fieldAt(column)->hasName(fieldName))
            return column;
    }
    return -1;
}

void GridColumns::apply()
{
    QHeaderView *header = m_grid->horizontalHeader();
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_grid->setColumnHidden(column, true);
    int position = 0;
    for (const Column &entry : m_columns) {
        const int column = columnOf(entry.fieldName);
        // A field the query does not return is skipped and takes no position.
        if (column < 0)
            continue;
        m_model->fieldAt(column)->setDisplayLabel(entry.title);
        m_grid->setColumnHidden(column, false);
        // Widths count characters as wide as a digit, so numbers fit; a narrow column still
        // shows its whole title.
        const QFontMetrics metrics = m_grid->fontMetrics();
        // For example, width 4 with the title "Amount" uses 6 digit widths plus one average
        // character as padding.
        const int chars = qMax(entry.width, int(entry.title.size()));
        m_grid->setColumnWidth(column,
                               chars * metrics.horizontalAdvance(QLatin1Char('0')) + metrics.averageCharWidth());
        header->moveSection(header->visualIndex(column), position++);
    }
    // Signals the header to show the new display labels. This is skipped when there are no
    // columns, since the range would run from 0 to -1.
    if (m_model->columnCount() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
}
