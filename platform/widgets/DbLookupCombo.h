#pragma once

#include "platform/widgets/DataControl.h"
#include "platform/widgets/TypedSearch.h"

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
// A key that is not in the list is kept and shown as it is. Over a dataset, the user's choice
// also moves the dataset's cursor to the chosen row. Where the list shows its keys, free text
// takes no more characters than the bound field holds as it is typed or pasted
// (keepTypedTextFitting); where a listed text stands for a shorter key, that text may be typed
// and free text is cut to the field. An upper-case combo turns typed and pasted text into
// capitals. A text longer than the box shows its start. A list-only combo takes keys as desktop
// lists do (typed text goes to the first entry that starts with it, Home and End to the first
// and last); while its list is open the list takes the keys, whichever control they reach.
// Enter on the closed list goes on to the window (a dialog's default button).
// The list's columns stay as set whenever its model is reset (a dataset reopened or refreshed);
// the open list's columns are at least as wide as their longest value, which shows on one line.
class DbLookupCombo : public QComboBox, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(bool listOnly READ listOnly WRITE setListOnly)
    Q_PROPERTY(bool allowClearKey READ allowClearKey WRITE setAllowClearKey)
    Q_PROPERTY(bool dropDownOnTyping READ dropDownOnTyping WRITE setDropDownOnTyping)
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)

public:
    struct Column
    {
        int column;
        QString title;
        int widthInChars;
    };

    explicit DbLookupCombo(QWidget *parent = nullptr);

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

    // A list-only combo opens its list at the first typed letter (instead of choosing the entry
    // at once) and goes to the first entry that starts with what was typed.
    bool dropDownOnTyping() const { return m_dropDownOnTyping; }
    void setDropDownOnTyping(bool dropDown) { m_dropDownOnTyping = dropDown; }

    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool upperCase) { m_upperCase = upperCase; }

    QVariant key() const { return m_key; }
    void setKey(const QVariant &key);
    // The row of the list that holds the key; -1 when it is not listed.
    int rowOfKey(const QVariant &key) const;

    void showPopup() override;

signals:
    void keyChanged(const QVariant &key);
    // Leaving the control, after its value is in the field (whether or not it changed).
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listReset();
    // A key while the list is open: Enter takes the list's row, Esc closes it, typed text and
    // Home and End go to an entry, the moving keys move in the list. False for other keys.
    bool openListKey(QKeyEvent *event);
    bool typedIntoOpenList(const QKeyEvent *event);
    // A key in the closed list of a list-only combo: typed text, Home or End.
    bool closedListKey(QKeyEvent *event);
    void refresh() override;
    void showKey(const QVariant &key);
    void chooseKey(const QVariant &key);
    void commitTypedText();
    void typedInCapitals();
    void applyColumns();
    void fitColumnsToValues();
    void userChose(int row);
    void showListRow(int row);
    QVariant keyAt(int row) const;

    QTableView *m_view;
    int m_keyColumn = 0;
    std::function<QVariant(int row)> m_keyReader; // keys not shown as a column
    QList<Column> m_columns;
    QVariant m_key;
    bool m_listOnly = true;
    bool m_allowClearKey = false;
    bool m_dropDownOnTyping = false;
    bool m_upperCase = false;
    bool m_typedTextIsKey = true; // the list shows its keys: free text typed is stored as it is
    TypedSearch m_typedSearch;
    std::function<void(int row)> m_moveListCursor; // a dataset list follows the user's choice
};
