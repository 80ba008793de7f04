#pragma once

#include "platform/dataset/DatasetModel.h"
#include "platform/widgets/TitleHeader.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>

class GridDelegate;

// A grid over a dataset's item model: title buttons with sort arrows, in-cell check boxes for
// 0/1 columns, memo cells (first line shown, the memo dialog on double click) or word-wrapped
// view-only memo cells, image cells (an index into the grid's image list), widths in
// characters, a row height factor and a colour and font per row. An empty text is drawn over
// the view while the model has no rows. Without edit triggers the grid is read-only: check
// boxes do not toggle and memo dialogs only show.
class DbGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText)

public:
    // WrappedMemo: the whole text, word-wrapped in the cell, never edited (no editor, no memo
    // dialog). Image: the value is an index into the image list; the icon is drawn at its own
    // size, centred, without text.
    enum class ColumnKind { Text, CheckBox, Memo, WrappedMemo, Image };

    struct RowStyle
    {
        std::optional<QColor> background;
        std::optional<QColor> foreground;
        std::optional<QFont> font;
    };
    using RowStyler = std::function<RowStyle(int row)>;
    // The icon at an index; a null icon where there is none.
    using ImageList = std::function<QIcon(int index)>;

    explicit DbGrid(QWidget *parent = nullptr);

    TitleHeader *titleHeader() const { return m_header; }

    // Shows a dataset: values through their fields' display masks, yes/no fields as check
    // boxes, memo fields as memo cells, widths from the fields' display widths.
    void setDatasetModel(DatasetModel *model);

    void setColumnKind(int column, ColumnKind kind);
    // Set explicitly, else from the dataset field's type.
    ColumnKind columnKind(int column) const;

    void setColumnWidthInChars(int column, int chars);

    // The icons of Image columns.
    void setImageList(ImageList images);
    QIcon image(int index) const { return m_images ? m_images(index) : QIcon(); }

    // Rows as high as this share (in percent) of the font's row height; 100 by default.
    void setRowHeightPercent(int percent);
    int rowHeightPercent() const { return m_rowHeightPercent; }

    void setRowStyler(RowStyler styler);
    RowStyle rowStyle(int row) const { return m_styler ? m_styler(row) : RowStyle(); }

    // Opens the memo dialog on a memo cell; writes back when accepted and the cell is editable.
    void editMemo(const QModelIndex &index);

    const QString &emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);

signals:
    void titleClicked(int column);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyRowHeight();
    // Makes the dataset's current row the grid's.
    void showDatasetRow(DatasetModel *model);

    TitleHeader *m_header;
    GridDelegate *m_delegate;
    QHash<int, ColumnKind> m_kinds;
    QPointer<DatasetModel> m_datasetModel;
    RowStyler m_styler;
    ImageList m_images;
    int m_rowHeightPercent = 100;
    QString m_emptyText;
};
