#pragma once

#include "platform/system/Exceptions.h"
#include "platform/widgets/FieldBinding.h"

// A field in memory: counts the requests to edit and can refuse them as a held lock would.
class FakeBinding : public FieldBinding
{
public:
    explicit FakeBinding(QVariant value = {}, Kind kind = Kind::Text, QString name = QStringLiteral("Field"))
        : m_value(std::move(value))
        , m_kind(kind)
        , m_name(std::move(name))
    {
    }

    QVariant value() const override { return m_value; }
    void setValue(const QVariant &value) override
    {
        if (!m_editing)
            throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
        m_value = value;
        ++writes;
    }
    bool isEditing() const override { return m_editing; }
    void edit() override
    {
        ++editCalls;
        if (refuseEdit)
            throw EDatabaseError(QStringLiteral("Record locked by another user"));
        m_editing = true;
    }
    QString fieldName() const override { return m_name; }
    Kind kind() const override { return m_kind; }
    int size() const override { return fieldSize; }

    // As the data source does on a scroll or cancel.
    void changeBehind(const QVariant &value, bool editing = false)
    {
        m_value = value;
        m_editing = editing;
        emit valueChanged();
    }

    int editCalls = 0;
    int writes = 0;
    bool refuseEdit = false;
    int fieldSize = 0;

private:
    QVariant m_value;
    bool m_editing = false;
    Kind m_kind;
    QString m_name;
};
