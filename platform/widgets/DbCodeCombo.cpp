/*
 * Shows a stored code as its entry's text and writes the code of each choice the user makes.
 * showCode keeps m_code, the current index and the edit text in step, with signals blocked, and
 * emits codeChanged only on a real change. Choices from the list, typed search or arrow keys first
 * ask the link for edit.
 */
#include "platform/widgets/DbCodeCombo.h"

#include <QKeyEvent>
#include <QLineEdit>

DbCodeCombo::DbCodeCombo(QWidget *parent)
    : QComboBox(parent)
    , DataControl(this)
{
    // Editable with a read-only line so that an unlisted code can still be shown.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &DbCodeCombo::onActivated);
}

void DbCodeCombo::addCode(const QString &shownText, const QString &code)
{
    const QSignalBlocker blocker(this);
    addItem(shownText, code);
    // Reshown after each added entry, so a code held before its entry existed now shows that
    // entry.
    showCode(m_code);
}

void DbCodeCombo::clearCodes()
{
    const QSignalBlocker blocker(this);
    clear();
    showCode(m_code);
}

void DbCodeCombo::setCode(const QString &code)
{
    showCode(code);
    // An empty code is written as null.
    m_link.write(code.isEmpty() ? QVariant() : QVariant(code));
}

void DbCodeCombo::refresh()
{
    if (!m_link.isBound())
        return;
    showCode(m_link.value().toString());
    showReadOnlyLook(this, m_link.isReadOnly());
}

void DbCodeCombo::showCode(const QString &code)
{
    const bool changed = code != m_code;
    m_code = code;
    const QSignalBlocker blocker(this);
    // An empty code shows the entry that stores it ("None"), where the list has one.
    const int index = findData(code, Qt::UserRole, Qt::MatchFixedString);
    setCurrentIndex(index);
    setEditText(index >= 0 ? itemText(index) : code);
    showTextStart(lineEdit());
    if (changed)
        emit codeChanged(m_code);
}

void DbCodeCombo::onActivated(int index)
{
    const QString code = itemData(index).toString();
    // Choosing the code already held, or a refused edit, puts the held code back in the box.
    if (code == m_code || !m_link.ensureEditing()) {
        showCode(m_code);
        return;
    }
    setCode(code);
}

void DbCodeCombo::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the window (a dialog's default button), not to the closed list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    // A value means the typed search took the key; -1 means no entry matched.
    if (const std::optional<int> row = m_typedSearch.rowForKey(*this, event)) {
        event->accept();
        if (*row >= 0 && !m_link.isReadOnly())
            onActivated(*row);
        return;
    }
    const bool changes = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp
                         || event->key() == Qt::Key_PageDown;
    if (changes && !m_link.ensureEditing())
        return;
    QComboBox::keyPressEvent(event);
    // After the base class moves the index, the new entry's code is written when it differs from
    // the held one.
    if (changes && currentIndex() >= 0 && itemData(currentIndex()).toString() != m_code)
        setCode(itemData(currentIndex()).toString());
}

void DbCodeCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    showTextStart(lineEdit());
    emit exited(); // a choice is written when it is made
}

void DbCodeCombo::showPopup()
{
    // A read-only control never opens its list.
    if (!m_link.isReadOnly())
        QComboBox::showPopup();
}
