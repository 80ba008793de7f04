/*
 * Binds a field to a key picked from a list in a table pop-up: the combo shows the list text of
 * the row whose key matches the field, and choosing a row writes that row's key. setLookupModel
 * and setLookupDataset fix the key and display columns, and setLookupDataset also reads keys
 * straight from the list dataset's rows. showKey keeps m_key, the combo's row and its edit text in
 * step. In list-only mode typed keys search the list through m_typedSearch; otherwise typed text
 * is matched to a row, or taken as a key, on Enter, on leaving and before a post.
 */
#include "platform/widgets/DbLookupCombo.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ValidText.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace {

QString withoutTrailingBlanks(QString text)
{
    // Only spaces are taken off, and only at the end; tabs and leading blanks stay.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Keys compare as the database compares codes: without regard to trailing blanks and, when no
// key matches exactly (row keys are case-sensitive), without regard to case.
bool sameKey(const QVariant &a, const QVariant &b, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive)
{
    // Two nulls are the same key; a null and a non-null never are.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // "AB  " and "ab" are the same key case-insensitively, not case-sensitively.
    return withoutTrailingBlanks(a.toString()).compare(withoutTrailingBlanks(b.toString()), sensitivity) == 0;
}

} // namespace

DbLookupCombo::DbLookupCombo(QWidget *parent)
    : QComboBox(parent)
    , DataControl(this)
    , m_view(new QTableView(this))
{
    m_view->setObjectName(QStringLiteral("lookupList"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->setShowGrid(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view is this combo's child, so it goes with the combo.
    m_view->setWordWrap(false); // a value shows on one line, its column as wide as it needs
    // Always editable: list-only mode makes the line edit read-only instead (setListOnly).
    setEditable(true);
    keepTypedTextFitting(lineEdit(), [this] {
        const FieldBinding *binding = m_link.binding();
        // Typed text is cut to the field's size only where it is itself the key and typing is
        // allowed; 0 means no limit.
        return binding && !m_listOnly && m_typedTextIsKey ? binding->size() : 0;
    });
    setInsertPolicy(QComboBox::NoInsert);
    setView(m_view);
    // Keys pressed while the list has the focus go through eventFilter.
    m_view->installEventFilter(this);
    setListOnly(true);
    // activated comes only from the user's choice, so programmatic row changes write nothing.
    connect(this, &QComboBox::activated, this, &DbLookupCombo::userChose);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DbLookupCombo::typedInCapitals);
    // Text typed into a combo that allows typing is taken before a post.
    m_link.setPendingWriter([this] {
        // Always reports no refusal: typed text that matches no row is taken as the key itself.
        commitTypedText();
        return QString();
    });
}

void DbLookupCombo::setLookupModel(QAbstractItemModel *model, int keyColumn, int displayColumn)
{
    // Blocks the combo's signals while the model and column change underneath it.
    const QSignalBlocker blocker(this);
    m_keyColumn = keyColumn;
    m_typedTextIsKey = keyColumn == displayColumn;
    // Cleared so a plain model reads keys from its key column; only setLookupDataset sets them
    // again.
    m_keyReader = nullptr;
    m_moveListCursor = nullptr;
    setModel(model);
    setModelColumn(displayColumn);
    // UniqueConnection: setting the same model again does not connect twice.
    connect(model, &QAbstractItemModel::modelReset, this, &DbLookupCombo::listReset, Qt::UniqueConnection);
    applyColumns();
    // The kept key is looked up again in the new list.
    showKey(m_key);
}

void DbLookupCombo::setLookupDataset(DatasetModel *model, const QString &keyField, const QString &displayField,
                                     const QList<FieldColumn> &columns)
{
    Dataset *dataset = model->dataset();
    const auto columnOf = [&](const QString &name) {
        const int column = model->columnOf(&dataset->fieldByName(name));
        // A field the list model does not show is reported with the combo's object name.
        if (column < 0)
            throw EDatabaseError(
                QStringLiteral("Field '%1' is not shown by the list of '%2'.").arg(name, objectName()));
        return column;
    };
    const int displayColumn = columnOf(displayField);
    const Field &key = dataset->fieldByName(keyField);
    const int keyColumn = model->columnOf(&key);
    QList<Column> shown;
    for (const FieldColumn &column : columns)
        shown.append({columnOf(column.fieldName), column.title, column.widthInChars});
    // A key field the model does not show falls back to the display column; keys then come through
    // m_keyReader instead.
    setLookupModel(model, keyColumn < 0 ? displayColumn : keyColumn, displayColumn);
    // Replaces the column test made in setLookupModel, which the fallback key column would make
    // true.
    m_typedTextIsKey = keyField.compare(displayField, Qt::CaseInsensitive) == 0;
    m_keyReader = [model, keyField](int row) {
        const Dataset *list = model->dataset();
        const Field *field = list ? list->findField(keyField) : nullptr;
        // Null when the list dataset is gone, lacks the field or has fewer records than the row.
        return field && row < list->recordCount() ? list->rowValue(row, field->index()) : QVariant();
    };
    m_moveListCursor = [model](int row) {
        Dataset *list = model->dataset();
        // Moves the list dataset to the chosen row (recNo counts from 1), only when active and not
        // already there.
        if (list && list->isActive() && row < list->recordCount() && list->recNo() != row + 1)
            list->setRecNo(row + 1);
    };
    setColumns(shown);
    showKey(m_key);
}

void DbLookupCombo::userChose(int row)
{
    // When the field cannot be edited, the old key is shown again, undoing the row the combo moved
    // to.
    if (!m_link.ensureEditing()) {
        showKey(m_key);
        return;
    }
    if (m_moveListCursor && row >= 0)
        guarded([&] { m_moveListCursor(row); });
    chooseKey(keyAt(row));
}

// A reset list view forgets its hidden, moved and sized columns.
void DbLookupCombo::listReset()
{
    // Only a reset of the current list counts; an earlier model's signal may still arrive.
    if (sender() != model())
        return;
    applyColumns();
    showKey(m_key);
}

void DbLookupCombo::showListRow(int row)
{
    if (row < 0)
        return;
    const QModelIndex index = model()->index(row, modelColumn());
    m_view->setCurrentIndex(index);
    m_view->selectRow(row);
    m_view->scrollTo(index);
}

void DbLookupCombo::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    applyColumns();
}

void DbLookupCombo::applyColumns()
{
    QAbstractItemModel *list = model();
    if (!list)
        return;
    const int averageChar = fontMetrics().averageCharWidth();
    // The header shows only when at least one given column has a title.
    const bool titles =
        std::any_of(m_columns.cbegin(), m_columns.cend(), [](const Column &c) { return !c.title.isEmpty(); });
    m_view->horizontalHeader()->setVisible(titles);
    int totalWidth = 0;
    for (int column = 0; column < list->columnCount(); ++column) {
        const auto listed =
            std::find_if(m_columns.cbegin(), m_columns.cend(), [&](const Column &c) { return c.column == column; });
        // With no columns given, only the display column shows.
        const bool shown = m_columns.isEmpty() ? column == modelColumn() : listed != m_columns.cend();
        m_view->setColumnHidden(column, !shown);
        if (shown && listed != m_columns.cend()) {
            if (!listed->title.isEmpty())
                list->setHeaderData(column, Qt::Horizontal, listed->title);
            // A given width plus one average character each side: 12 characters at 7 px give 98
            // px.
            const int width = listed->widthInChars * averageChar + 2 * averageChar;
            m_view->setColumnWidth(column, width);
            totalWidth += width;
        }
    }
    // Columns in the order given.
    for (int i = 0; i < m_columns.size(); ++i) {
        QHeaderView *header = m_view->horizontalHeader();
        // Each given column is moved to its place in the list's order.
        header->moveSection(header->visualIndex(m_columns[i].column), i);
    }
    if (totalWidth > 0)
        m_view->setMinimumWidth(totalWidth + m_view->verticalScrollBar()->sizeHint().width());
}

// The widths given in characters are too narrow for a value in capitals or in a wider font: each
// shown column grows to its longest value and its title.
void DbLookupCombo::fitColumnsToValues()
{
    QAbstractItemModel *list = model();
    if (!list)
        return;
    // Every row is fetched first so the widths count all values, not the first batch only.
    while (list->canFetchMore(QModelIndex()))
        list->fetchMore(QModelIndex());
    const QFontMetrics values = m_view->fontMetrics();
    const QHeaderView *header = m_view->horizontalHeader();
    const int margin = 2 * values.averageCharWidth();
    int totalWidth = 0;
    for (int column = 0; column < list->columnCount(); ++column) {
        if (m_view->isColumnHidden(column))
            continue;
        int width = m_view->columnWidth(column);
        // Titles count only when the header shows; widths only grow from the ones given.
        if (header->isVisible())
            width = qMax(width, header->sectionSizeHint(column));
        for (int row = 0; row < list->rowCount(); ++row)
            width = qMax(width, values.horizontalAdvance(list->index(row, column).data().toString()) + margin);
        m_view->setColumnWidth(column, width);
        totalWidth += width;
    }
    m_view->setMinimumWidth(totalWidth + m_view->verticalScrollBar()->sizeHint().width());
}

void DbLookupCombo::setListOnly(bool listOnly)
{
    m_listOnly = listOnly;
    lineEdit()->setReadOnly(listOnly);
}

QVariant DbLookupCombo::keyAt(int row) const
{
    const QAbstractItemModel *list = model();
    // Null for no list or a row out of range.
    if (!list || row < 0 || row >= list->rowCount())
        return QVariant();
    if (m_keyReader)
        return m_keyReader(row);
    return list->index(row, m_keyColumn).data(Qt::EditRole);
}

int DbLookupCombo::rowOfKey(const QVariant &key) const
{
    QAbstractItemModel *list = model();
    if (!list || key.isNull())
        return -1;
    while (list->canFetchMore(QModelIndex()))
        list->fetchMore(QModelIndex());
    // Two passes: a case-exact match anywhere beats an earlier one that differs only in case, so
    // "AB" finds row 1 in "ab", "AB".
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int row = 0; row < list->rowCount(); ++row) {
            if (sameKey(keyAt(row), key, sensitivity))
                return row;
        }
    }
    return -1;
}

void DbLookupCombo::setKey(const QVariant &key)
{
    showKey(key);
    m_link.write(key);
}

void DbLookupCombo::refresh()
{
    if (!m_link.isBound())
        return;
    showKey(m_link.value());
    showReadOnlyLook(this, m_link.isReadOnly());
}

void DbLookupCombo::showKey(const QVariant &key)
{
    // A null key and an empty string both become null.
    const QVariant normalised = key.isNull() || key.toString().isEmpty() ? QVariant() : key;
    // Also true when only case or trailing blanks differ: "ab" after "AB" is the same key but
    // another text.
    const bool changed = !sameKey(normalised, m_key) || normalised.toString() != m_key.toString();
    m_key = normalised;
    const QSignalBlocker blocker(this);
    const int row = rowOfKey(m_key);
    // A key not in the list shows its own text.
    const QString text = row >= 0 ? itemText(row) : m_key.toString();
    // Shown again after every search: what already shows stays as it is.
    if (currentIndex() != row)
        setCurrentIndex(row);
    if (currentText() != text) {
        setEditText(text);
        showTextStart(lineEdit());
    }
    if (changed)
        emit keyChanged(m_key);
}

void DbLookupCombo::chooseKey(const QVariant &key)
{
    // The same key, text for text, is only shown again; nothing is written.
    if (sameKey(key, m_key) && key.toString() == m_key.toString()) {
        showKey(m_key);
        return;
    }
    setKey(key);
}

void DbLookupCombo::commitTypedText()
{
    // In list-only mode nothing is typed, so there is nothing to take.
    if (m_listOnly)
        return;
    const QString typed = currentText().trimmed();
    const QString shown = m_key.isNull() ? QString() : itemText(rowOfKey(m_key));
    // Text unchanged from what the key shows writes nothing.
    if (typed == (shown.isEmpty() ? m_key.toString() : shown))
        return;
    // Emptied text clears the key.
    if (typed.isEmpty()) {
        chooseKey(QVariant());
        return;
    }
    // MatchFixedString: the whole text, case-insensitive, in the display column.
    const int row = findText(typed, Qt::MatchFixedString);
    if (row >= 0) {
        chooseKey(keyAt(row));
        return;
    }
    // Typed to fit the field where the shown text is the key (keepTypedTextFitting); where a
    // listed text stands for a shorter key, free text is cut to the field.
    const FieldBinding *field = m_link.binding();
    chooseKey(field && field->size() > 0 ? ValidText::leftCharacters(typed, field->size()) : typed);
}

void DbLookupCombo::typedInCapitals()
{
    // Typed keys arrive in capitals already (keyPressEvent); this catches pasted text.
    QLineEdit *edit = lineEdit();
    const QString text = edit->text(); // as fitted
    // Nothing is changed when the text is already in capitals, so the cursor does not move.
    if (!m_upperCase || text == text.toUpper())
        return;
    const int position = edit->cursorPosition();
    edit->setText(text.toUpper());
    edit->setCursorPosition(position);
}

void DbLookupCombo::keyPressEvent(QKeyEvent *event)
{
    // An open list takes its keys first (openListKey).
    if (m_view->isVisible() && openListKey(event)) {
        event->accept();
        return;
    }
    const bool clearKey = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (m_listOnly && !clearKey && closedListKey(event)) {
        event->accept();
        return;
    }
    // Delete and Backspace clear the key only when clearing is allowed, a key is set and editing
    // can start; they are consumed in any case.
    if (m_listOnly && clearKey) {
        if (m_allowClearKey && !m_key.isNull() && m_link.ensureEditing())
            chooseKey(QVariant());
        event->accept();
        return;
    }
    const bool moves = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp
                       || event->key() == Qt::Key_PageDown;
    // Arrow and page keys change the row, so they need editing too, like typing in a free-text
    // combo.
    if ((moves || (!m_listOnly && isEditingKey(event))) && !m_link.ensureEditing()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter takes typed text, then belongs to the window (a dialog's default button).
        commitTypedText();
        event->ignore();
        return;
    }
    if (m_upperCase && !m_listOnly && event->text() != event->text().toUpper()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->text().toUpper(), event->isAutoRepeat(),
                        ushort(event->count()));
        QComboBox::keyPressEvent(&upper);
        return;
    }
    QComboBox::keyPressEvent(event);
    // After QComboBox moves its row, that row is chosen as if clicked, writing its key.
    if (moves && currentIndex() >= 0)
        userChose(currentIndex());
}

bool DbLookupCombo::closedListKey(QKeyEvent *event)
{
    const bool typing = TypedSearch::isTyping(event);
    if (m_dropDownOnTyping && typing) {
        // A read-only combo swallows typing without opening the list.
        if (m_link.isReadOnly())
            return true;
        m_typedSearch.clear();
        showPopup();
        // The search starts afresh, and the key that opened the list is its first letter.
        return typedIntoOpenList(event);
    }
    const std::optional<int> row = m_typedSearch.rowForKey(*this, event);
    if (!row)
        return false;
    // A key the search takes but matches to no row (negative) is still consumed.
    if (*row >= 0 && !m_link.isReadOnly())
        userChose(*row);
    return true;
}

bool DbLookupCombo::openListKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter chooses the view's current row, if any, after closing the list.
        const int row = m_view->currentIndex().row();
        hidePopup();
        if (row >= 0)
            userChose(row);
        return true;
    }
    case Qt::Key_Escape:
        hidePopup();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Alt with an arrow is left to the combo itself.
        if (event->modifiers() & Qt::AltModifier)
            return false;
        // Other arrow and page keys move the open view's current row.
        QApplication::sendEvent(m_view, event);
        return true;
    default:
        return typedIntoOpenList(event);
    }
}

bool DbLookupCombo::typedIntoOpenList(const QKeyEvent *event)
{
    const std::optional<int> row = m_typedSearch.rowForKey(*this, event);
    if (!row)
        return false;
    showListRow(*row);
    return true;
}

// Keys that reach the open list itself: its own search would look in whichever column is
// current (a hidden key, a code), not in the shown text.
bool DbLookupCombo::eventFilter(QObject *watched, QEvent *event)
{
    // Keys the typed search takes stop here; others reach the view as usual.
    if (watched == m_view && event->type() == QEvent::KeyPress && typedIntoOpenList(static_cast<QKeyEvent *>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void DbLookupCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Focus going to a context menu or another window keeps the typed text for the user's return.
    if (!leavesControl(event))
        return;
    commitTypedText();
    showTextStart(lineEdit());
    emit exited();
}

void DbLookupCombo::showPopup()
{
    // A read-only combo never opens its list.
    if (m_link.isReadOnly())
        return;
    fitColumnsToValues();
    QComboBox::showPopup();
    // After the list opens, the row of the kept key is selected in the view.
    const int row = rowOfKey(m_key);
    if (row >= 0)
        m_view->selectRow(row);
}
