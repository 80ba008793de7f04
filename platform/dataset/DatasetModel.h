#pragma once

#include "platform/dataset/Dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <functional>
#include <optional>

// A Qt item model over a dataset for grids and combos: one column per visible field (title =
// display label, width from the display width, read-only where the field or dataset is), one
// row per record. Follows the dataset's scrolls, inserts, deletes and requeries; editing a
// cell puts the dataset into edit on that row.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a form may set to paint a cell.
    struct CellStyle
    {
        std::optional<QColor> foreground;
        std::optional<QColor> background;
        std::optional<QFont> font;
    };
    // row is 0-based; read other columns of it with Dataset::rowValue.
    using Styler = std::function<void(const Dataset &dataset, int row, const Field &field, CellStyle &style)>;
    // The text shown for a value (display masks plug in here).
    using TextFormatter = std::function<QString(const Field &field, const QVariant &value)>;

    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    void setStyler(Styler styler);
    void setTextFormatter(TextFormatter formatter);
    // The field shown in a column; null outside.
    Field *fieldAt(int column) const;
    int columnOf(const Field *field) const;
    // The dataset's current row (0-based), -1 when none.
    int currentRow() const;
    // Re-reads which fields are visible.
    void refreshColumns();
    // The dataset is inserting or removing a row: a view's own moves of its current row meanwhile
    // are no user's choice (the dataset says where it stands once the change is done).
    bool isChangingRows() const { return m_changingRows > 0; }

    static QString defaultText(const Field &field, const QVariant &value);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A column's title is its field's display label, unless this model was given another one.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Gives a column of this model its own title (a list's columns in a lookup), leaving the
    // shared field's display label alone.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);

private:
    void connectDataset();
    QList<Field *> visibleFields() const;

    QPointer<Dataset> m_dataset;
    QList<Field *> m_columns;
    QHash<QString, QString> m_titles; // by field name, in lower case
    int m_changingRows = 0;
    Styler m_styler;
    TextFormatter m_formatter;
};
