/*
 * Links one editing control to a FieldBinding. Changes to the binding's value call the refresh
 * callback unless the link itself is writing. Writes go through the binding, and a refused write
 * becomes a message led by the control's caption, with focus returned to the control. Free helpers
 * serve line edits: which keys edit, which focus losses leave, fitting typed text to one valid
 * line within a width, and the read-only colours.
 */
#include "platform/widgets/ControlLink.h"

#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ValidText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <memory>

ControlLink::ControlLink(QWidget *control, std::function<void()> refresh)
    : m_control(control)
    , m_refresh(std::move(refresh))
{
    // What is typed next is a new action: its refusal shows again.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { m_refusalShown = false; });
}

void ControlLink::setBinding(FieldBinding *binding)
{
    if (m_binding == binding)
        return;
    if (m_binding) {
        QObject::disconnect(m_binding, nullptr, m_control, nullptr);
        // The old binding is deleted only if the control still parents it; one reparented since
        // then is just released.
        if (m_binding->parent() == m_control)
            delete m_binding.data();
    }
    m_binding = binding;
    if (m_binding) {
        // A control designed read-only (a key number) stays so whatever its field allows.
        if (!m_designedReadOnly)
            m_designedReadOnly = m_control->property("readOnly").toBool();
        // From here on the control owns the binding, which goes away with the control or with the
        // next setBinding.
        m_binding->setParent(m_control);
        QObject::connect(m_binding, &FieldBinding::valueChanged, m_control, [this] {
            // During this link's own writes the refresh waits; write refreshes afterwards only
            // when the stored value differs.
            if (!m_writing)
                m_refresh();
        });
        QObject::connect(m_binding, &FieldBinding::updatingRecord, m_control, [this](QString *refusal) {
            // A refusal already written stands; only an empty one asks m_writePending.
            if (m_writePending && refusal->isEmpty())
                *refusal = m_writePending();
        });
    }
    m_refresh();
}

bool ControlLink::ensureEditing()
{
    // An unbound control is free to edit; a read-only one is refused without an attempt.
    if (!m_binding)
        return true;
    if (isReadOnly())
        return false;
    if (m_binding->isEditing())
        return true;
    guardedEditAttempt([this] { m_binding->edit(); });
    // The outcome is read back from the binding rather than from the attempt, and m_binding is
    // tested again first.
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
    QString refusal;
    // Inside guarded, only conversion and edit refusals are caught here and turned into a message
    // tied to this control; any other error is left to guarded.
    guarded([&] {
        if (!m_binding->isEditing())
            m_binding->edit();
        try {
            m_binding->setValue(value);
        } catch (const EConvertError &error) {
            refusal = error.message();
        } catch (const EDBEditError &error) {
            refusal = error.message();
        }
    });
    m_writing = false;
    if (!refusal.isEmpty()) {
        m_refresh(); // the control shows what the field holds, not the refused text
        refuse(refusal);
    } else if (m_binding && m_binding->value() != value) {
        m_refresh(); // the field took another value (cleaned, or changed by a rule it runs)
    }
}

// Like write, but it shows nothing, moves no focus and refreshes nothing: every Exception or
// std::exception comes back as text for the caller.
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
        refusal = textToShow(error);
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

QString ControlLink::caption() const
{
    const QList<QLabel *> labels = m_control->window()->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // Only a label in the same window whose buddy is this control can name it; the first one
        // that still has text after cleaning wins.
        if (label->buddy() != m_control)
            continue;
        // "&Receive Date:" reads "Receive Date"; "&&" is a shown "&".
        QString text;
        const QString shown = label->text();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown.at(i) == u'&' && i + 1 < shown.size())
                ++i;
            text += shown.at(i);
        }
        while (text.endsWith(u':') || text.endsWith(u' '))
            text.chop(1);
        if (!text.trimmed().isEmpty())
            return text.trimmed();
    }
    return m_binding ? m_binding->displayLabel() : m_control->objectName();
}

QString ControlLink::captioned(const QString &reason) const
{
    const QString name = caption();
    // The field's own name in the reason ("AGENCYNO is limited to 20 characters.") gives way to
    // the caption the user sees.
    const QString label = m_binding ? m_binding->displayLabel() : QString();
    QString message;
    // For example, with caption "Agency No" and label "AGENCYNO", the reason "AGENCYNO is limited
    // to 20 characters." gives "Agency No is limited to 20 characters.", and "Required" gives
    // "Agency No: Required.".
    if (reason.startsWith(name))
        message = reason;
    else if (!label.isEmpty() && reason.startsWith(label + u' '))
        message = name + reason.mid(label.size());
    else
        message = name + QStringLiteral(": ") + reason;
    if (!message.endsWith(u'.'))
        message += u'.';
    return message;
}

void ControlLink::refuse(const QString &reason)
{
    // The captioned message is raised as EDBEditError inside guarded, the same route that write's
    // other errors take.
    if (!m_refusalShown) {
        const QString message = captioned(reason);
        guarded([&message] { throw EDBEditError(message); });
        // Leaving the control and the OK or Enter that left it are one action: one message.
        m_refusalShown = true;
        // The zero-delay timer clears the flag once control returns to the event loop.
        QTimer::singleShot(0, m_control, [this] { m_refusalShown = false; });
    }
    if (m_control->isVisible()) {
        m_control->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(m_control))
            edit->selectAll();
    }
}

bool ControlLink::isReadOnly() const
{
    // An unbound control is not read-only; a bound one is read-only by the flag captured at the
    // first binding or by the field's rule.
    return m_binding && (*m_designedReadOnly || m_binding->isControlReadOnly());
}

bool leavesControl(const QFocusEvent *event)
{
    // Losing focus to a popup such as a menu, or to another window, is not leaving the control.
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool isEditingKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo) || event->matches(QKeySequence::DeleteEndOfWord)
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
    // Printable text counts only without Ctrl, Alt or Meta, so shortcuts do not; Shift is allowed.
    // Enter, Tab and Escape give no printable text.
    return !text.isEmpty() && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

void keepTypedTextFitting(QLineEdit *edit, std::function<int()> width)
{
    // The text before each edit, to tell what the edit inserted (textEdited comes before
    // textChanged, and a fitted text is set inside textEdited).
    auto before = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, before] { *before = edit->text(); });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, before, width = std::move(width)] {
        const QString text = edit->text();
        // Worked example: before "abc", now "abXYc" gives head 2, tail 1, inserted "XY" and kept
        // "abc"; with width 4 only 4 - 3 = 1 character fits, giving "abXc" with the cursor at 3.
        const qsizetype shorter = qMin(text.size(), before->size());
        qsizetype head = 0;
        while (head < shorter && text.at(head) == before->at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head && text.at(text.size() - 1 - tail) == before->at(before->size() - 1 - tail))
            ++tail;
        // Surrogate pairs stay whole on either side of the inserted text.
        if (head > 0 && head < text.size() && text.at(head).isLowSurrogate())
            --head;
        if (tail > 0 && text.at(text.size() - tail).isLowSurrogate())
            --tail;
        const QString kept = text.left(head) + text.right(tail);
        const QString inserted = text.mid(head, text.size() - head - tail);
        QString fitted = ValidText::withoutControls(ValidText::repaired(inserted), ValidText::Layout::OneLine);
        // A width of 0 or less sets no limit; when the kept part already fills the width, nothing
        // inserted gets in.
        if (const int limit = width(); limit > 0)
            fitted = ValidText::leftCharacters(fitted, qMax<qsizetype>(0, limit - ValidText::characterCount(kept)));
        // When nothing needs to change, the edit is left alone; setText does not emit textEdited,
        // so this handler is not re-entered.
        if (fitted == inserted && ValidText::isValid(text))
            return;
        edit->setText(ValidText::repaired(text.left(head) + fitted + text.right(tail)));
        edit->setCursorPosition(int(head + fitted.size()));
    });
}

void showReadOnlyLook(QWidget *control, bool readOnly)
{
    const QWidget *parent = control->parentWidget();
    // The colours come from the parent, or from the application palette for a top-level control,
    // so read-only shows the surrounding window colour.
    const QPalette inherited = parent ? parent->palette() : QApplication::palette(control);
    QPalette colours = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setBrush(group, QPalette::Base, inherited.brush(group, readOnly ? QPalette::Window : QPalette::Base));
    if (colours != control->palette())
        control->setPalette(colours);
}

void showTextStart(QLineEdit *edit)
{
    // A focused edit keeps the user's cursor; an unfocused one shows the start of a long text.
    if (!edit->hasFocus())
        edit->setCursorPosition(0);
}
