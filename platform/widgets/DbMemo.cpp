/*
 * Binds a plain-text editor to a field. Each text change is written to the field at once, and
 * refresh copies the field's value back into the editor. m_refreshing is set around that copy so
 * textChanged does not write it back as typed text. Keys that would change the text first ask the
 * link to start editing and are swallowed when it refuses.
 */
#include "platform/widgets/DbMemo.h"

#include "platform/system/ValidText.h"

#include <QKeyEvent>

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , DataControl(this)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // An emptied editor writes a null value rather than an empty string.
        if (!m_refreshing)
            m_link.write(toPlainText().isEmpty() ? QVariant() : QVariant(ValidText::repaired(toPlainText())));
    });
}

void DbMemo::refresh()
{
    if (!m_link.isBound())
        return;
    m_refreshing = true;
    const QString text = m_link.value().toString();
    if (text != toPlainText())
        setPlainText(text); // an unchanged text keeps the cursor
    setReadOnly(m_link.isReadOnly());
    m_refreshing = false;
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (leavesControl(event))
        emit exited(); // text is written as it is typed
}

void DbMemo::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter count as changes because they insert a line break here.
    const bool changes = isEditingKey(event) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (changes && !isReadOnly() && !m_link.ensureEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnlyLook(this, isReadOnly());
}
