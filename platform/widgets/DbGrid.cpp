/*
 * Draws a table view over an item model, showing each column as text, a one-line memo, a wrapped
 * memo, a check box or an icon. GridDelegate asks the grid for a column's kind and a row's style
 * on every paint, toggles check boxes in place and makes editors only for text cells.
 * setDatasetModel ties the view's current row and the dataset's record number together both ways;
 * showDatasetRow pulls the view back to the dataset's row after its moves, resets and state
 * changes. A column's kind comes from the dataset field's type unless setColumnKind set it.
 */
#include "platform/widgets/DbGrid.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/MemoDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

// Keeps no state of its own: each paint asks the grid, so a new column kind, row styler or image
// list shows on the next repaint.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DbGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only this copy of the option is restyled; the view's own palette and font stay
        // untouched.
        QStyleOptionViewItem styled = option;
        initStyleOption(&styled, index);
        const DbGrid::RowStyle row = m_grid->rowStyle(index.row());
        // A row's background is skipped on selected cells, so the selection colour still marks the
        // chosen row.
        if (row.background && !(styled.state & QStyle::State_Selected))
            styled.backgroundBrush = *row.background;
        if (row.foreground)
            styled.palette.setColor(QPalette::Text, *row.foreground);
        if (row.font)
            styled.font = *row.font;

        // Check box and image cells draw themselves and return; the memo kinds only change the
        // text and fall through to the standard item drawing.
        switch (m_grid->columnKind(index.column())) {
        case DbGrid::ColumnKind::CheckBox:
            paintCheckBox(painter, styled, index);
            return;
        case DbGrid::ColumnKind::Image:
            paintImage(painter, styled, index);
            return;
        case DbGrid::ColumnKind::Memo:
            // Only the first line shows: "ab\r\ncd" is cut at '\n' to "ab\r", then loses the '\r'
            // and shows "ab".
            styled.text =
                index.data(Qt::DisplayRole).toString().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
            break;
        case DbGrid::ColumnKind::WrappedMemo:
            // Line breaks become QChar::LineSeparator so the text layout breaks there as well as
            // wrapping at the cell's width; "a\r\nb" shows "a" and "b" on two lines.
            styled.text = index.data(Qt::DisplayRole)
                              .toString()
                              .remove(QLatin1Char('\r'))
                              .replace(QLatin1Char('\n'), QChar::LineSeparator);
            styled.features |= QStyleOptionViewItem::WrapText;
            // Top-aligned so that a text taller than the row still shows its first lines.
            styled.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
            break;
        case DbGrid::ColumnKind::Text:
            break;
        }
        const QWidget *widget = styled.widget;
        // Falls back to the application style when the option names no widget.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &styled, painter, widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (m_grid->columnKind(index.column()) == DbGrid::ColumnKind::CheckBox) {
            // The left button's release or Space toggles; a press alone does nothing.
            const bool click = event->type() == QEvent::MouseButtonRelease
                               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            const bool key =
                event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
            // A grid without edit triggers is read-only, its check boxes too.
            const bool editable =
                (index.flags() & Qt::ItemIsEditable) && m_grid->editTriggers() != QAbstractItemView::NoEditTriggers;
            if ((click || key) && editable) {
                // The new value is the opposite of the stored one as 0/1: any nonzero value
                // becomes 0, zero or null becomes 1.
                const int checked = index.data(Qt::EditRole).toInt() != 0 ? 0 : 1;
                guarded([&] { model->setData(index, checked, Qt::EditRole); });
                // Reported as handled whether or not the model took the value, so the view does
                // nothing more with this event.
                return true;
            }
            // A double click on a check box cell is reported handled so it starts no editing; any
            // other event there goes on unhandled.
            return event->type() == QEvent::MouseButtonDblClick;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Image cells get no editor either.
        if (m_grid->columnKind(index.column()) != DbGrid::ColumnKind::Text)
            return nullptr; // check boxes toggle in place, memos open the memo dialog or stay view-only
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    // The cell's background and selection, without its text.
    static void paintBackground(QPainter *painter, const QStyleOptionViewItem &option)
    {
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Text, icon and the decoration flag are cleared so CE_ItemViewItem draws only the panel
        // and the selection beneath what paintImage or paintCheckBox adds.
        QStyleOptionViewItem background = option;
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~QStyleOptionViewItem::HasDecoration;
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    }

    void paintImage(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        paintBackground(painter, option);
        const QVariant value = index.data(Qt::EditRole);
        // A null value leaves the cell with its background only.
        if (value.isNull())
            return;
        const QIcon icon = m_grid->image(value.toInt());
        if (icon.isNull())
            return;
        const QList<QSize> sizes = icon.availableSizes();
        // An icon that reports no sizes is drawn at the option's decoration size, otherwise at the
        // first size it lists.
        const QSize size = sizes.isEmpty() ? option.decorationSize : sizes.first();
        const QRect target = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
        icon.paint(painter, target);
    }

    void paintCheckBox(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        paintBackground(painter, option);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        QStyleOptionButton check;
        // The box is always drawn enabled whatever the cell's flags; only its on or off state
        // comes from the value, nonzero being on.
        check.state = QStyle::State_Enabled;
        check.state |= index.data(Qt::EditRole).toInt() != 0 ? QStyle::State_On : QStyle::State_Off;
        // Only the size of the style's indicator rect is used (the option has no rect yet); the
        // box is then centred in the cell.
        const QRect box = style->subElementRect(QStyle::SE_CheckBoxIndicator, &check, widget);
        check.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, box.size(), option.rect);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
    }

    DbGrid *m_grid;
};

DbGrid::DbGrid(QWidget *parent)
    : QTableView(parent)
    , m_header(new TitleHeader(this))
    , m_delegate(new GridDelegate(this))
{
    setHorizontalHeader(m_header);
    setItemDelegate(m_delegate);
    // Whole rows are selected, one dataset record per row.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The default row height follows the font from the start; changeEvent keeps it in step later.
    applyRowHeight();
    connect(m_header, &TitleHeader::titleClicked, this, &DbGrid::titleClicked);
    // A double click opens the memo dialog only in Memo columns; WrappedMemo cells have none.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (columnKind(index.column()) == ColumnKind::Memo)
            editMemo(index);
    });
}

namespace {

// Cell text: empty for null, then the field's own display format, then the date-time rule, else
// the model's default text.
QString gridText(const Field &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (!field.displayFormat().isEmpty())
        return DisplayFormat::formatValue(field.displayFormat(), value);
    // A DateTime at exactly midnight shows as its date only ("ddddd"); any other time adds
    // "h:nn:ss AM/PM".
    if (field.dataType() == DataType::DateTime) {
        const QDateTime moment = value.toDateTime();
        return DisplayFormat::formatDateTime(
            moment.time() == QTime(0, 0) ? QStringLiteral("ddddd") : QStringLiteral("ddddd h:nn:ss AM/PM"), moment);
    }
    return DatasetModel::defaultText(field, value);
}

} // namespace

void DbGrid::setDatasetModel(DatasetModel *model)
{
    setModel(model);
    m_datasetModel = model;
    model->setTextFormatter(gridText);
    // Kinds set for an earlier model are dropped, since their column numbers named its fields.
    m_kinds.clear();
    for (int column = 0; column < model->columnCount(); ++column)
        setColumnWidthInChars(column, model->fieldAt(column)->displayWidth());
    // Selecting a row moves the dataset there.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, model](const QModelIndex &current) {
        // While a row comes or goes the view moves its current row by itself; moving the
        // dataset then would post the row being cancelled or deleted.
        Dataset *dataset = model->dataset();
        // recNo counts from 1 and view rows from 0: view row 4 is record 5, and nothing is done
        // when they already agree.
        if (!current.isValid() || !dataset || !dataset->isActive() || model->isChangingRows()
            || dataset->recNo() == current.row() + 1)
            return;
        guarded([&] { dataset->setRecNo(current.row() + 1); });
        // A refused move (a row or a detail row that cannot be posted): the grid goes back
        // to where the dataset stayed, once the view has finished this change.
        if (dataset->recNo() != current.row() + 1)
            QTimer::singleShot(0, this, [this, model] { showDatasetRow(model); });
    });
    // The dataset's own moves are shown in the grid through the model's signal.
    connect(model, &DatasetModel::currentRowChanged, this, [this, model] { showDatasetRow(model); });
    // After an open or a requery the dataset stands on a row the view does not know yet.
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] { showDatasetRow(model); });
    // Each dataset state change brings the grid back to the dataset's row as well.
    if (Dataset *dataset = model->dataset())
        connect(dataset, &Dataset::stateChanged, this, [this, model] { showDatasetRow(model); });
}

void DbGrid::showDatasetRow(DatasetModel *model)
{
    // The dataset's signals still reach a grid given another model since, or none; the model
    // they were connected for may be gone.
    if (!m_datasetModel || m_datasetModel != model || this->model() != model)
        return;
    // No current row (negative) leaves the view as it is; otherwise the current column is kept, or
    // column 0 when there is none.
    const int row = model->currentRow();
    if (row >= 0 && currentIndex().row() != row)
        setCurrentIndex(model->index(row, qMax(currentIndex().column(), 0)));
}

void DbGrid::setColumnKind(int column, ColumnKind kind)
{
    m_kinds.insert(column, kind);
    // The explicit kind overrides the field's type from now on, until another dataset model is
    // set.
    viewport()->update();
}

DbGrid::ColumnKind DbGrid::columnKind(int column) const
{
    if (const auto kind = m_kinds.constFind(column); kind != m_kinds.cend())
        return *kind;
    // Field types count only while the view still shows the dataset model; with any other model
    // every column not set is Text.
    const Field *field = m_datasetModel && model() == m_datasetModel ? m_datasetModel->fieldAt(column) : nullptr;
    if (field && field->dataType() == DataType::Boolean)
        return ColumnKind::CheckBox;
    if (field && field->dataType() == DataType::Memo)
        return ColumnKind::Memo;
    return ColumnKind::Text;
}

void DbGrid::setColumnWidthInChars(int column, int chars)
{
    const int averageChar = fontMetrics().averageCharWidth();
    // One average character of padding on each side: 10 characters at an average width of 7 px
    // give 10 * 7 + 14 = 84 px.
    setColumnWidth(column, chars * averageChar + 2 * averageChar);
}

void DbGrid::setImageList(ImageList images)
{
    m_images = std::move(images);
    viewport()->update();
}

void DbGrid::setRowHeightPercent(int percent)
{
    // Values below 1 become 1.
    m_rowHeightPercent = qMax(percent, 1);
    applyRowHeight();
}

void DbGrid::applyRowHeight()
{
    // Font height plus 6 px, scaled by the percent with integer division: a 16 px font at 150
    // gives (16 + 6) * 150 / 100 = 33 px.
    verticalHeader()->setDefaultSectionSize((fontMetrics().height() + 6) * m_rowHeightPercent / 100);
}

void DbGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

void DbGrid::setRowStyler(RowStyler styler)
{
    m_styler = std::move(styler);
    viewport()->update();
}

void DbGrid::editMemo(const QModelIndex &index)
{
    if (!index.isValid() || !model())
        return;
    // The dialog edits this copy in place; it reaches the model only when the dialog returns true.
    QString text = index.data(Qt::EditRole).toString();
    const QString caption = model()->headerData(index.column(), Qt::Horizontal).toString();
    // The same read-only rule as the check boxes: a cell without the editable flag or a grid
    // without edit triggers.
    const bool readOnly = !(index.flags() & Qt::ItemIsEditable) || editTriggers() == NoEditTriggers;
    if (MemoDialog::edit(this, caption, text, readOnly))
        guarded([&] { model()->setData(index, text, Qt::EditRole); });
}

void DbGrid::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

void DbGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // Drawn only when a text is set and there is no model or no row.
    if (m_emptyText.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    // Painted over what the table drew, in the disabled text colour, half a line in from the
    // viewport's edges.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const int margin = fontMetrics().height() / 2;
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin), Qt::AlignHCenter | Qt::AlignTop,
                     m_emptyText);
}
