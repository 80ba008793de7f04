#include "platform/widgets/TypedValueEdit.h"

#include "platform/widgets/FieldBinding.h"

#include <QKeyEvent>

TypedValueEdit::TypedValueEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(this, [this] { refresh(); })
{
    connect(this, &QLineEdit::returnPressed, this, &TypedValueEdit::commitText);
    m_link.setPendingWriter([this] {
        if (isModified() || hasInvalidText())
            commitText();
        return m_invalidReason;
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
    if (!holdsValue(value) || (typed && !m_link.binding()->isEditing()))
        showValue(value);
    setReadOnly(m_link.isReadOnly());
}

void TypedValueEdit::setInvalidReason(const QString &reason)
{
    if (reason == m_invalidReason)
        return;
    m_invalidReason = reason;
    setToolTip(reason);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, reason.isEmpty() ? QPalette().color(QPalette::Text) : Qt::red);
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
