#pragma once

#include "platform/widgets/FieldBinding.h"

#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

// The link between one data-aware control and its (optional) field binding: refreshes the
// control when the field changes behind it, puts the dataset into edit on the first change and
// writes the control's value back. Errors go to the application's error handling.
class ControlLink
{
public:
    ControlLink(QWidget *control, std::function<void()> refresh);

    // Takes ownership of the binding (its parent becomes the control); null unbinds.
    void setBinding(FieldBinding *binding);
    FieldBinding *binding() const { return m_binding; }
    bool isBound() const { return m_binding != nullptr; }

    // Unbound controls are always editable. A bound one asks its dataset into edit; false when
    // that was refused (the error has been shown, once for the keys typed while it showed).
    bool ensureEditing();
    // Writes into the field when bound; does nothing unbound.
    void write(const QVariant &value);
    // The same, returning why the value was refused instead of showing it (empty: written).
    QString tryWrite(const QVariant &value);
    // Run before the dataset posts: writes what the control holds and has not written yet,
    // returning why it cannot (empty when all is written).
    void setPendingWriter(std::function<QString()> writer) { m_writePending = std::move(writer); }
    QVariant value() const;
    // The control's caption: the text of the label it is the buddy of ("Receive Date"), else
    // the field's display label.
    QString caption() const;
    // A refused value's reason named by the caption: "Receive Date: '2/30/2026' is not a valid date."
    QString captioned(const QString &reason) const;
    // Shows why a typed value was refused, named by the caption (once for one action of the user,
    // which may leave the control and press OK at once), and puts the focus back in the control
    // with its text selected, so the user corrects it there.
    void refuse(const QString &reason);
    // Read-only by the binding, or because the control was read-only when it was first bound.
    bool isReadOnly() const;

private:
    QWidget *m_control;
    std::function<void()> m_refresh;
    std::function<QString()> m_writePending;
    QPointer<FieldBinding> m_binding;
    std::optional<bool> m_designedReadOnly; // the control's own read-only state when first bound
    bool m_writing = false;
    bool m_refusalShown = false; // for the user's current action
};

// Keys that change a text control's contents (so the first one puts the dataset into edit).
class QKeyEvent;
bool isEditingKey(const QKeyEvent *event);

// Keeps what is typed, pasted or dropped into a one-line text control as its field holds it, at
// once: valid UTF-16 (an unpaired surrogate becomes U+FFFD), no control characters (tab and line
// breaks become one blank between words) and no more characters than width() (0: no limit),
// counted as the columns count them (a surrogate pair is one). What does not fit is cut from the
// inserted text, the text around it kept, as a line edit's maximum length does (ValidText).
class QLineEdit;
void keepTypedTextFitting(QLineEdit *edit, std::function<int()> width);

// A read-only control's look, as desktop platforms draw read-only fields: the window's colour
// behind the text instead of the editable base (a disabled control keeps its own look). Each
// data-aware control shows it whenever its read-only state changes, in every mode of its form.
void showReadOnlyLook(QWidget *control, bool readOnly);

// Shows a line edit's text from its first character (a value longer than the box shows its start),
// unless the user is in it.
void showTextStart(QLineEdit *edit);

// Whether a focus loss leaves the control: not for its own pop-up (a list, a context menu) nor
// for another window becoming active, after which the focus comes back to it.
class QFocusEvent;
bool leavesControl(const QFocusEvent *event);
