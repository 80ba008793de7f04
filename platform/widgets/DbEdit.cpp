#include "platform/widgets/DbEdit.h"

#include "platform/dataset/DataType.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/DateText.h"

#include <QKeyEvent>

#include <cmath>

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent)
    , DataControl(this)
{
    // Fitted first: the edit handles the text as its field holds it.
    keepTypedTextFitting(this, [this] { return characterLimit(); });
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    // Enter writes what is typed; leaving the edit does so in focusOutEvent.
    connect(this, &QLineEdit::returnPressed, this, &DbEdit::commitText);
    m_link.setPendingWriter([this] {
        if (!m_link.isBound() || writesAsTyped() || !m_pending)
            return QString();
        const QString refusal = writePending();
        if (!refusal.isEmpty())
            return m_link.captioned(refusal);
        refresh();
        return QString();
    });
}

QVariant DbEdit::typedValue() const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        return QVariant();
    if (m_moneyText)
        return Currency::fromString(typed, 2).toString(2);
    QString number = typed;
    number.remove(u',');
    bool ok = false;
    switch (m_link.binding()->kind()) {
    case FieldBinding::Kind::Money:
        // Every money editor: what is typed is rounded to the cent once, so what shows is stored.
        return QVariant::fromValue(Currency::fromString(typed, 2));
    case FieldBinding::Kind::Integer: {
        const qlonglong whole = number.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid whole number").arg(typed));
        return whole;
    }
    case FieldBinding::Kind::Float: {
        const double value = number.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(typed));
        return value;
    }
    case FieldBinding::Kind::Date:
    case FieldBinding::Kind::DateTime: {
        // As typed in the short date format, or the stored form.
        QDateTime date = DateText::parseDateTime(typed);
        if (!date.isValid())
            date = DataValues::parseDateTime(typed);
        if (!date.isValid())
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(typed));
        return m_link.binding()->kind() == FieldBinding::Kind::Date ? QVariant(date.date()) : QVariant(date);
    }
    default:
        return text();
    }
}

bool DbEdit::writesAsTyped() const
{
    const FieldBinding *binding = m_link.binding();
    return !m_moneyText
           && (!binding || binding->kind() == FieldBinding::Kind::Text || binding->kind() == FieldBinding::Kind::Memo);
}

bool DbEdit::writeTypedText()
{
    return !m_link.isBound() || writesAsTyped() || !m_pending || writePending().isEmpty();
}

QString DbEdit::writePending()
{
    QVariant value;
    try {
        value = typedValue();
    } catch (const Exception &error) {
        return error.message();
    }
    const QString refusal = m_link.tryWrite(value);
    if (refusal.isEmpty())
        m_pending = false;
    return refusal;
}

bool DbEdit::commitText()
{
    if (!m_link.isBound() || writesAsTyped() || !m_pending)
        return true;
    // Text the field refuses stays as typed, the focus in the edit, until the user mends it.
    const QString refusal = writePending();
    if (!refusal.isEmpty()) {
        m_link.refuse(refusal);
        return false;
    }
    refresh(); // the value as the field holds it
    return true;
}

int DbEdit::characterLimit() const
{
    const FieldBinding *binding = m_link.binding();
    return binding && binding->kind() == FieldBinding::Kind::Text ? binding->size() : 0;
}

void DbEdit::setMoneyText(bool moneyText)
{
    m_moneyText = moneyText;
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
    // What the user typed stays until it is written or the edit ends (another field may change
    // meanwhile, a refused value waits to be mended).
    if (!(m_pending && binding->isEditing())) {
        const QString shown = DisplayFormat::formatValue(hasFocus() ? QString() : binding->displayMask(), value);
        m_pending = false;
        if (shown != text()) {
            setText(shown); // an unchanged text keeps the user's selection and cursor
            showTextStart(this);
        }
    }
    setReadOnly(m_link.isReadOnly());
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEditingKey(event) && !isReadOnly() && !m_link.ensureEditing()) {
        event->accept();
        return;
    }
    if (m_upperCase && !event->text().isEmpty() && event->text() != event->text().toUpper()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->text().toUpper(), event->isAutoRepeat(),
                        ushort(event->count()));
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
    if (!commitText())
        return; // refused: the focus is back in the edit
    refresh();
    showTextStart(this);
    emit exited();
}

void DbEdit::onTextEdited()
{
    // Pasted text in capitals too.
    if (m_upperCase && text() != text().toUpper()) {
        const int position = cursorPosition();
        setText(text().toUpper());
        setCursorPosition(position);
    }
    // Text is written as it is typed; numbers and dates when the edit is left (a half-typed
    // number is no number yet).
    if (writesAsTyped())
        m_link.write(this->text().isEmpty() ? QVariant() : QVariant(this->text()));
    else
        m_pending = true;
}

void DbEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnlyLook(this, isReadOnly());
}
