/*
 * Presents a dataset as a flat Qt table model whose columns are the dataset's visible fields,
 * captured in m_columns, and whose rows are the records the dataset holds. The dataset's signals
 * drive the model's notifications: the reset pair brackets a full model reset that re-reads the
 * columns, and each row insert or remove is bracketed by begin and end calls counted in
 * m_changingRows. Cell data is read back from the dataset by row and field index. Editing a cell
 * moves the dataset to that row, puts it in edit and sets the field.
 */
#include "platform/dataset/DatasetModel.h"

#include "platform/sql/SqlDateTime.h"
#include "platform/system/ErrorHandling.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QSize>

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    // Read before connecting; with a null dataset this yields no columns.
    m_columns = visibleFields();
    connectDataset();
}

void DatasetModel::connectDataset()
{
    // A null dataset leaves the model with no rows, no columns and no connections.
    if (!m_dataset)
        return;
    connect(m_dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_dataset, &Dataset::reset, this, [this] {
        // Columns are re-read only inside the reset pair, so a view never sees the column list
        // change without a reset.
        m_columns = visibleFields();
        endResetModel();
    });
    connect(m_dataset, &Dataset::rowAboutToBeInserted, this, [this](int row) {
        // Raised before beginInsertRows, so anything reacting inside the bracket already sees
        // isChangingRows() as true.
        ++m_changingRows;
        beginInsertRows(QModelIndex(), row, row);
    });
    connect(m_dataset, &Dataset::rowInserted, this, [this] {
        endInsertRows();
        // Lowered only after endInsertRows, whose rowsInserted notification still runs while the
        // change counts as in progress.
        --m_changingRows;
    });
    connect(m_dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) {
        ++m_changingRows;
        beginRemoveRows(QModelIndex(), row, row);
    });
    connect(m_dataset, &Dataset::rowRemoved, this, [this] {
        endRemoveRows();
        --m_changingRows;
    });
    connect(m_dataset, &Dataset::rowChanged, this, [this](int row) {
        // With no columns, index(row, -1) would be invalid, so nothing is emitted.
        if (!m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(m_dataset, &Dataset::scrolled, this, [this] { emit currentRowChanged(currentRow()); });
    // The dataset is going away: a reset that empties the columns drops columnCount to zero, so
    // views stop asking for its cells.
    connect(m_dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        endResetModel();
    });
}

QList<Field *> DatasetModel::visibleFields() const
{
    QList<Field *> fields;
    if (m_dataset) {
        for (Field *field : m_dataset->fields()) {
            if (field->isVisible())
                fields << field;
        }
    }
    return fields;
}

// Wrapped in a reset because the number and order of columns may change.
void DatasetModel::refreshColumns()
{
    beginResetModel();
    m_columns = visibleFields();
    endResetModel();
}

void DatasetModel::setStyler(Styler styler)
{
    m_styler = std::move(styler);
    // Style roles for every cell may differ now, so the whole grid is repainted; an empty grid has
    // no valid range to name.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DatasetModel::setTextFormatter(TextFormatter formatter)
{
    // No dataChanged is emitted, so views show the new text only when they next ask for cell data.
    m_formatter = std::move(formatter);
}

Field *DatasetModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : nullptr;
}

int DatasetModel::columnOf(const Field *field) const
{
    // indexOf takes a non-const pointer; the result is -1 for a field that is not shown as a
    // column.
    return int(m_columns.indexOf(const_cast<Field *>(field)));
}

int DatasetModel::currentRow() const
{
    // recNo is 1-based, so record 1 maps to row 0; an inactive dataset has no current row.
    return m_dataset && m_dataset->isActive() ? m_dataset->recNo() - 1 : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // The rows as held, not the state: an open announces its rows before it turns active, and a
    // close lets go of them before it resets.
    if (parent.isValid() || !m_dataset)
        return 0;
    return m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

namespace {

// The value a cell shows: a date-time still held as its parts is shown from them, without the
// time-zone arithmetic that making it a local date-time costs for every cell.
QVariant shownValue(const QVariant &held)
{
    // Any other held type is shown as it stands.
    if (held.metaType() != QMetaType::fromType<DataValues::DateTimeParts>())
        return held;
    return static_cast<const DataValues::DateTimeParts *>(held.constData())->toWallClock();
}

} // namespace

QString DatasetModel::defaultText(const Field &field, const QVariant &value)
{
    // A null shows as empty text, whatever the field's type.
    if (value.isNull())
        return QString();
    switch (field.dataType()) {
    case DataType::Currency:
        // Currency always shows with two decimals, e.g. 12.5 as "12.50".
        return value.value<Currency>().toString(2);
    case DataType::DateTime:
        return SqlDateTime::toText(value.toDateTime());
    case DataType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Text passes through unchanged; other types are converted to the String data type first.
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return DataValues::coerce(value, DataType::String).toString();
    }
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const Field *field = fieldAt(index.column());
    // While controls are disabled the dataset may hold fewer rows than the view believes.
    if (!field || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // Display uses the held form and the optional formatter; the edit role below hands editors
        // the dataset's row value instead.
        const QVariant value = shownValue(m_dataset->heldValue(index.row(), field->index()));
        return m_formatter ? m_formatter(*field, value) : defaultText(*field, value);
    }
    case Qt::EditRole:
        return m_dataset->rowValue(index.row(), field->index());
    case Qt::TextAlignmentRole:
        // Numeric types are right-aligned; every other type is left-aligned.
        switch (field->dataType()) {
        case DataType::Integer:
        case DataType::Int64:
        case DataType::Float:
        case DataType::Currency:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        if (!m_styler)
            return QVariant();
        // A fresh style per request: each of the three roles calls the styler again for the same
        // cell.
        CellStyle style;
        m_styler(*m_dataset, index.row(), *field, style);
        if (role == Qt::ForegroundRole && style.foreground)
            return *style.foreground;
        if (role == Qt::BackgroundRole && style.background)
            return *style.background;
        if (role == Qt::FontRole && style.font)
            return *style.font;
        return QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Field *field = fieldAt(section);
    if (!field)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_titles.value(field->name().toLower(), field->displayLabel());
    if (role == Qt::SizeHintRole) {
        const QFontMetrics metrics(QGuiApplication::font());
        // E.g. a display width of 10 and an average character width of 7 gives 10 * 7 + 8 = 78
        // pixels.
        return QSize(field->displayWidth() * metrics.averageCharWidth() + 8, metrics.height() + 6);
    }
    return QVariant();
}

bool DatasetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    const Field *field = orientation == Qt::Horizontal ? fieldAt(section) : nullptr;
    // Only horizontal titles can be set, and only through the edit or display role.
    if (!field || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles.insert(field->name().toLower(), value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    const Field *field = fieldAt(index.column());
    if (!field)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Editable only when neither the dataset nor the field is read-only and the field is a data
    // field.
    if (!m_dataset->isReadOnly() && !field->isReadOnly() && field->isData())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Field *field = fieldAt(index.column());
    if (role != Qt::EditRole || !field || index.row() >= rowCount())
        return false;
    // Set only after all three steps have run, so a step that does not finish leaves false.
    bool done = false;
    guarded([&] {
        // Moves only when needed; recNo is 1-based, so row 4 is record 5.
        if (m_dataset->recNo() - 1 != index.row())
            m_dataset->setRecNo(index.row() + 1);
        m_dataset->edit();
        field->setValue(value);
        done = true;
    });
    return done;
}
