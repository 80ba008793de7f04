#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// What a data-aware control needs from the field it shows. A control without a binding works
// unbound; the dataset layer's data-source binding implements this for a field of a dataset.
class FieldBinding : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Text, Memo, Boolean, Integer, Float, Money, Date, Time, DateTime };

    using QObject::QObject;

    virtual QVariant value() const = 0;
    // Writes the control's value into the field; the dataset must be in edit or insert.
    virtual void setValue(const QVariant &value) = 0;
    // Whether the dataset is in edit or insert.
    virtual bool isEditing() const = 0;
    // Puts the dataset into edit (taking its lock); throws when that is refused.
    virtual void edit() = 0;

    virtual QString fieldName() const = 0;
    virtual QString displayLabel() const { return fieldName(); }
    virtual Kind kind() const { return Kind::Text; }
    virtual QString displayMask() const { return QString(); }
    // The longest text the field holds, 0 for no limit.
    virtual int size() const { return 0; }
    virtual bool isReadOnly() const { return false; }
    virtual bool isRequired() const { return false; }

    // Makes the control read-only whatever the field allows (a dialog's read-only entry); the
    // control shows the change at once.
    void setControlReadOnly(bool readOnly)
    {
        if (readOnly == m_controlReadOnly)
            return;
        m_controlReadOnly = readOnly;
        emit valueChanged();
    }
    bool isControlReadOnly() const { return m_controlReadOnly || isReadOnly(); }

signals:
    // The shown value changed behind the control (a scroll, a cancel, a refresh, another control).
    void valueChanged();
    // The dataset is about to post: the control writes what the user typed and it has not
    // written yet; when it cannot, it sets *refusal to why.
    void updatingRecord(QString *refusal);

private:
    bool m_controlReadOnly = false;
};
