#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DatasetModel;
class DbGrid;

// A grid's own column list: which fields it shows, in which order, how wide (in characters)
// and under which title, whatever else the query returns. Applied again whenever the dataset
// is read anew. Owned by the form, beside the grid and the model.
class GridColumns : public QObject
{
    Q_OBJECT

public:
    struct Column
    {
        QString fieldName;
        int width;
        QString title;
    };

    GridColumns(DbGrid *grid, DatasetModel *model, QList<Column> columns);

    const QList<Column> &columns() const { return m_columns; }
    // Shows another list (the same columns in another order, say) at once.
    void setColumns(QList<Column> columns);
    // The grid column showing a field; -1 when the grid does not show it.
    int columnOf(const QString &fieldName) const;
    void apply();

private:
    DbGrid *m_grid;
    DatasetModel *m_model;
    QList<Column> m_columns;
};
