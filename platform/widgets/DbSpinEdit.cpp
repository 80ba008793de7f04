/*
 * Keeps a spin box and its field in step. valueChanged writes each new value, except while refresh
 * is loading the field's value, which m_refreshing marks.
 */
#include "platform/widgets/DbSpinEdit.h"

#include <QKeyEvent>

DbSpinEdit::DbSpinEdit(QWidget *parent)
    : QSpinBox(parent)
    , DataControl(this)
{
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            m_link.write(value);
    });
}

void DbSpinEdit::refresh()
{
    if (!m_link.isBound())
        return;
    m_refreshing = true;
    // A null field value reads as 0 through toInt.
    setValue(m_link.value().toInt());
    setReadOnly(m_link.isReadOnly());
    m_refreshing = false;
}

void DbSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEditingKey(event) && !isReadOnly() && !m_link.ensureEditing()) {
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

// The arrow keys, the wheel and the step buttons all arrive here, so a value steps only once the
// link agrees to edit.
void DbSpinEdit::stepBy(int steps)
{
    if (m_link.ensureEditing())
        QSpinBox::stepBy(steps);
}

void DbSpinEdit::changeEvent(QEvent *event)
{
    QSpinBox::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        showReadOnlyLook(this, isReadOnly());
}
