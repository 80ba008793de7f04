#pragma once

#include "platform/widgets/DataControl.h"

#include <QLineEdit>
#include <QPalette>
#include <QVariant>

// The base of the one-line edits that read their text into a typed value (DbDateEdit,
// DbTimeEdit). Text that is no value is kept as typed and marked invalid (red, with the reason
// as tool tip) instead of being lost; leaving a bound edit with such text shows why, named by
// its caption, and keeps the focus in it; before the dataset posts, typed text not read yet is
// read, and invalid text stops the post.
class TypedValueEdit : public QLineEdit, public DataControl
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(bool invalid READ hasInvalidText)

public:
    // Text that could not be read as a value, and why.
    bool hasInvalidText() const { return !m_invalidReason.isEmpty(); }
    QString invalidReason() const { return m_invalidReason; }

    // Reads the edit's text now (as leaving it does); true when it is empty or a value.
    virtual bool commitText() = 0;
    // The same; when the text is no value, shows why (named by the caption) and puts the focus
    // back in the edit.
    bool acceptText();

signals:
    // Leaving the control, after its value is in the field (whether or not it changed).
    void exited();

protected:
    explicit TypedValueEdit(QWidget *parent);

    // Whether the edit holds the field's value already, and showing it.
    virtual bool holdsValue(const QVariant &fieldValue) const = 0;
    virtual void showValue(const QVariant &fieldValue) = 0;

    void setInvalidReason(const QString &reason);
    // On leaving the edit: reads its text; false when a bound edit refused it (the focus is back).
    bool acceptOnLeaving();
    // A key that edits asks the dataset into edit first; refused, the key is dropped.
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh() override;

    QString m_invalidReason;
    QPalette m_validPalette; // the colours before the text was marked invalid
};
