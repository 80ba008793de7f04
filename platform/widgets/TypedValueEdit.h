#pragma once

#include "platform/widgets/ControlLink.h"

#include <QLineEdit>
#include <QVariant>

// The base of the one-line edits that read their text into a typed value (DbDateEdit,
// DbTimeEdit). Text that is no value is kept as typed and marked invalid (red, with the reason
// as tool tip) instead of being lost; before the dataset posts, typed text not read yet is read,
// and invalid text stops the post.
class TypedValueEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool invalid READ hasInvalidText)

public:
    void setBinding(FieldBinding *binding) { m_link.setBinding(binding); }
    FieldBinding *binding() const { return m_link.binding(); }

    // Text that could not be read as a value, and why.
    bool hasInvalidText() const { return !m_invalidReason.isEmpty(); }
    QString invalidReason() const { return m_invalidReason; }

    // Reads the edit's text now (as leaving it does); true when it is empty or a value.
    virtual bool commitText() = 0;

signals:
    // Leaving the control, after its value is in the field (whether or not it changed).
    void exited();

protected:
    explicit TypedValueEdit(QWidget *parent);

    // Whether the edit holds the field's value already, and showing it.
    virtual bool holdsValue(const QVariant &fieldValue) const = 0;
    virtual void showValue(const QVariant &fieldValue) = 0;

    void setInvalidReason(const QString &reason);
    // A key that edits asks the dataset into edit first; refused, the key is dropped.
    void keyPressEvent(QKeyEvent *event) override;

    ControlLink m_link;

private:
    void refresh();

    QString m_invalidReason;
};
