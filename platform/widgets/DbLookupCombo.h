#pragma once

#include "platform/widgets/ControlLink.h"

#include <QComboBox>
#include <QList>
#include <functional>

class DatasetModel;
class QAbstractItemModel;
class QTableView;

// A lookup combo over a list (a dataset's item model): the drop-down shows several columns with
// titles and widths, the edit shows the display column and the control's value is the key
// column. List-only combos take only listed values; otherwise typed text that matches no row is
// kept as the key. The clear key (Delete or Backspace) empties a list-only combo when allowed.
// A key that is not in the list is kept and shown as it is.
class DbLookupCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool listOnly READ listOnly WRITE setListOnly)
    Q_PROPERTY(bool allowClearKey READ allowClearKey WRITE setAllowClearKey)

public:
    struct Column
    {
        int column;
        QString title;
        int widthInChars;
    };

    explicit DbLookupCombo(QWidget *parent = nullptr);

    void setBinding(FieldBinding *binding);
    FieldBinding *binding() const { return m_link.binding(); }

    // The list; the combo does not own the model.
    void setLookupModel(QAbstractItemModel *model, int keyColumn, int displayColumn);
    // A dataset as the list: the key and the shown text are fields (the key field need not be
    // visible); the drop-down columns are given by field name, title and width in characters.
    struct FieldColumn
    {
        QString fieldName;
        QString title;
        int widthInChars;
    };
    void setLookupDataset(DatasetModel *model, const QString &keyField, const QString &displayField,
                          const QList<FieldColumn> &columns = {});
    // The drop-down's columns, in order; without any, the display column alone.
    void setColumns(const QList<Column> &columns);
    QTableView *listView() const { return m_view; }

    bool listOnly() const { return m_listOnly; }
    void setListOnly(bool listOnly);
    bool allowClearKey() const { return m_allowClearKey; }
    void setAllowClearKey(bool allow) { m_allowClearKey = allow; }

    QVariant key() const { return m_key; }
    void setKey(const QVariant &key);
    // The row of the list that holds the key; -1 when it is not listed.
    int rowOfKey(const QVariant &key) const;

    void showPopup() override;

signals:
    void keyChanged(const QVariant &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void showKey(const QVariant &key);
    void chooseKey(const QVariant &key);
    void commitTypedText();
    void applyColumns();
    QVariant keyAt(int row) const;

    ControlLink m_link;
    QTableView *m_view;
    int m_keyColumn = 0;
    std::function<QVariant(int row)> m_keyReader; // keys not shown as a column
    QList<Column> m_columns;
    QVariant m_key;
    bool m_listOnly = true;
    bool m_allowClearKey = false;
};
