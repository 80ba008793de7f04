#include "platform/widgets/TypedValueEdit.h"

#include "platform/widgets/FieldBinding.h"

#include <QKeyEvent>

TypedValueEdit::TypedValueEdit(QWidget *parent)
    : QLineEdit(parent)
    , DataControl(this)
{
    connect(this, &QLineEdit::returnPressed, this, &TypedValueEdit::commitText);
    m_link.setPendingWriter([this] {
        if (isModified() || hasInvalidText())
            commitText();
        return hasInvalidText() ? m_link.captioned(m_invalidReason) : QString();
    });
}

void TypedValueEdit::refresh()
{
    if (!m_link.isBound())
        return;
    const QVariant value = m_link.value();
    // While editing, an unchanged value leaves what the user is typing alone (entering edit
    // re-reads the row, another field may change); after a post or cancel the field's value shows.
    const bool typed = hasInvalidText() || isModified();
    if (!holdsValue(value) || (typed && !m_link.binding()->isEditing())) {
        showValue(value);
        showTextStart(this);
    }
    setReadOnly(m_link.isReadOnly());
}

bool TypedValueEdit::acceptText()
{
    if (commitText())
        return true;
    m_link.refuse(m_invalidReason);
    return false;
}

bool TypedValueEdit::acceptOnLeaving()
{
    // Unbound (a search bar, an option dialog) the owner reports invalid text when it reads it.
    return m_link.isBound() ? acceptText() : commitText();
}

void TypedValueEdit::setInvalidReason(const QString &reason)
{
    if (reason == m_invalidReason)
        return;
    if (m_invalidReason.isEmpty())
        m_validPalette = palette();
    m_invalidReason = reason;
    setToolTip(reason);
    if (reason.isEmpty()) {
        setPalette(m_validPalette); // the normal colours of every state, disabled too
        return;
    }
    QPalette colours = m_validPalette;
    colours.setColor(QPalette::Text, Qt::red);
    setPalette(colours);
}

void TypedValueEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEditingKey(event) && !isReadOnly() && !m_link.ensureEditing()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TypedValueEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnlyLook(this, isReadOnly());
}
