#include "platform/widgets/DbEdit.h"

#include "platform/dataset/DataType.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/crash/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ValidText.h"
#include "platform/system/DateText.h"

#include <QKeyEvent>

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(this, [this] { refresh(); })
{
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &DbEdit::commitText);
    m_link.setPendingWriter([this] {
        if (!m_link.isBound() || writesAsTyped() || !m_pending)
            return QString();
        const QString refusal = m_link.tryWrite(pendingValue());
        if (refusal.isEmpty()) {
            m_pending = false;
            refresh();
        }
        return refusal;
    });
}

QVariant DbEdit::pendingValue() const
{
    if (text().trimmed().isEmpty())
        return QVariant();
    const FieldBinding::Kind kind = m_link.binding()->kind();
    if (kind == FieldBinding::Kind::Date || kind == FieldBinding::Kind::DateTime) {
        // As typed in the short date format, or the stored form; other text is refused by the field.
        QDateTime typed = DateText::parseDateTime(text());
        if (!typed.isValid())
            typed = DataValues::parseDateTime(text());
        if (typed.isValid())
            return kind == FieldBinding::Kind::Date ? QVariant(typed.date()) : QVariant(typed);
    }
    return text();
}

bool DbEdit::writesAsTyped() const
{
    const FieldBinding *binding = m_link.binding();
    return !binding || binding->kind() == FieldBinding::Kind::Text || binding->kind() == FieldBinding::Kind::Memo;
}

void DbEdit::commitText()
{
    if (!m_link.isBound() || writesAsTyped() || !m_pending)
        return;
    m_pending = false;
    // Text the field refuses is a refused edit, shown as such, not a failure of the program.
    const QString refusal = m_link.tryWrite(pendingValue());
    if (!refusal.isEmpty())
        guarded([&refusal] { throw EDBEditError(refusal); });
    refresh(); // the value as the field holds it (or the old one when it was refused)
}

void DbEdit::setBinding(FieldBinding *binding)
{
    m_link.setBinding(binding);
}

void DbEdit::setMaxLength(int length)
{
    m_maxLengthSet = true;
    QLineEdit::setMaxLength(length);
}

void DbEdit::setUpperCase(bool upperCase)
{
    m_upperCase = upperCase;
    if (upperCase && text() != text().toUpper()) {
        const int position = cursorPosition();
        setText(text().toUpper());
        setCursorPosition(position);
    }
}

void DbEdit::refresh()
{
    if (!m_link.isBound())
        return;
    const QVariant value = m_link.value();
    // The edit shows the plain value while it has the focus, the masked one otherwise.
    const FieldBinding *binding = m_link.binding();
    // What the user is typing stays until it is written (another field may change meanwhile).
    if (!(m_pending && hasFocus() && binding->isEditing())) {
        const QString shown = DisplayFormat::formatValue(hasFocus() ? QString() : binding->displayMask(), value);
        m_pending = false;
        if (shown != text())
            setText(shown); // an unchanged text keeps the user's selection and cursor
    }
    setReadOnly(m_link.isReadOnly());
    // Setting the length sets the text again, which would drop the user's selection.
    const int fieldLength = binding->size() > 0 ? binding->size() : 32767;
    if (!m_maxLengthSet && maxLength() != fieldLength)
        QLineEdit::setMaxLength(fieldLength);
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEditingKey(event) && !isReadOnly() && !m_link.ensureEditing()) {
        event->accept();
        return;
    }
    if (m_upperCase && !event->text().isEmpty() && event->text() != event->text().toUpper()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->text().toUpper(),
                        event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&upper);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !m_link.ensureEditing())
        return;
    QLineEdit::inputMethodEvent(event);
}

void DbEdit::focusInEvent(QFocusEvent *event)
{
    // The plain editing text before the first key, so typing over a selection replaces it.
    const QString before = text();
    refresh();
    QLineEdit::focusInEvent(event);
    if (text() != before && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return; // a context menu or another window: the user comes back to the plain text
    commitText();
    refresh();
    emit exited();
}

void DbEdit::onTextEdited(const QString &text)
{
    // Pasted text in capitals too, and unpaired surrogates replaced (ValidText).
    const QString repaired = ValidText::repaired(text);
    const QString wanted = m_upperCase ? repaired.toUpper() : repaired;
    if (wanted != text) {
        const int position = cursorPosition();
        setText(wanted);
        setCursorPosition(position);
    }
    // Text is written as it is typed; numbers and dates when the edit is left (a half-typed
    // number is no number yet).
    if (writesAsTyped())
        m_link.write(this->text().isEmpty() ? QVariant() : QVariant(this->text()));
    else
        m_pending = true;
}
