#pragma once

#include "platform/widgets/ControlLink.h"

#include <QLineEdit>

// A one-line edit, bound to a field or unbound. Upper-case edits turn what is typed into
// capitals; the maximum length follows the field's size unless set. A field with a display mask
// shows its plain editing text while the edit has the focus and the masked text otherwise; a
// number or date typed is written when the edit is left (or before a post), a date in the short
// date format or as "yyyy-MM-dd". exited() follows every leaving, after the value is written.
class DbEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)

public:
    explicit DbEdit(QWidget *parent = nullptr);

    void setBinding(FieldBinding *binding);
    void setMaxLength(int length);
    FieldBinding *binding() const { return m_link.binding(); }

    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool upperCase);

    // Writes a typed number or date into its field now (as leaving the edit does).
    void commitText();

signals:
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void onTextEdited(const QString &text);
    bool writesAsTyped() const;
    QVariant pendingValue() const;

    ControlLink m_link;
    bool m_upperCase = false;
    bool m_pending = false; // typed text not yet written
    bool m_maxLengthSet = false; // set by the form, not from the field's size
};
