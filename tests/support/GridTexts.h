#pragma once

#include "platform/widgets/DbGrid.h"

#include <QString>
#include <QStringList>

// The values a grid shows under a title, top to bottom.
inline QStringList columnTexts(const DbGrid *grid, const QString &title)
{
    int column = 0;
    while (column < grid->model()->columnCount() && grid->model()->headerData(column, Qt::Horizontal) != title)
        ++column;
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString().trimmed();
    return texts;
}
