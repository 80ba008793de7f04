#include "platform/widgets/ControlLink.h"

#include "platform/crash/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ValidText.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>

ControlLink::ControlLink(QWidget *control, std::function<void()> refresh)
    : m_control(control)
    , m_refresh(std::move(refresh))
{
}

void ControlLink::setBinding(FieldBinding *binding)
{
    if (m_binding == binding)
        return;
    if (m_binding) {
        QObject::disconnect(m_binding, nullptr, m_control, nullptr);
        if (m_binding->parent() == m_control)
            delete m_binding.data();
    }
    m_binding = binding;
    if (m_binding) {
        m_binding->setParent(m_control);
        QObject::connect(m_binding, &FieldBinding::valueChanged, m_control, [this] {
            if (!m_writing)
                m_refresh();
        });
        QObject::connect(m_binding, &FieldBinding::updatingRecord, m_control, [this](QString *refusal) {
            if (m_writePending && refusal->isEmpty())
                *refusal = m_writePending();
        });
    }
    m_refresh();
}

bool ControlLink::ensureEditing()
{
    if (!m_binding)
        return true;
    if (m_binding->isControlReadOnly())
        return false;
    if (m_binding->isEditing())
        return true;
    guardedEditAttempt([this] { m_binding->edit(); });
    const bool editing = m_binding && m_binding->isEditing();
    if (!editing)
        m_refresh(); // show the field's value again, not what the refused key left behind
    return editing;
}

void ControlLink::write(const QVariant &value)
{
    if (!m_binding)
        return;
    m_writing = true;
    guarded([&] {
        if (!m_binding->isEditing())
            m_binding->edit();
        m_binding->setValue(value);
    });
    m_writing = false;
}

QString ControlLink::tryWrite(const QVariant &value)
{
    if (!m_binding)
        return {};
    m_writing = true;
    QString refusal;
    try {
        if (!m_binding->isEditing())
            m_binding->edit();
        m_binding->setValue(value);
    } catch (const Exception &error) {
        refusal = error.message();
    } catch (const std::exception &error) {
        refusal = QString::fromLocal8Bit(error.what());
    }
    m_writing = false;
    return refusal;
}

QVariant ControlLink::value() const
{
    return m_binding ? m_binding->value() : QVariant();
}

bool ControlLink::isReadOnly() const
{
    return m_binding && m_binding->isControlReadOnly();
}

bool leavesControl(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool isEditingKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteStartOfWord))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void keepTypedTextValid(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        if (ValidText::isValid(text))
            return;
        const int position = edit->cursorPosition();
        edit->setText(ValidText::repaired(text));
        edit->setCursorPosition(position);
    });
}
