#pragma once

#include "platform/dataset/Currency.h"
#include "platform/dataset/DataType.h"

#include <QString>
#include <QVariant>

enum class ParameterDirection { Input, InputOutput, Output, Result };

// A ":Name" parameter of a statement or a stored procedure. Names compare without regard to
// case. A typed parameter holds its value in the type's canonical form.
class Parameter
{
public:
    explicit Parameter(const QString &name = QString(), DataType type = DataType::Unknown,
                       ParameterDirection direction = ParameterDirection::Input);

    const QString &name() const { return m_name; }
    DataType dataType() const { return m_type; }
    void setDataType(DataType type);
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    ParameterDirection direction() const { return m_direction; }
    void setDirection(ParameterDirection direction) { m_direction = direction; }

    const QVariant &value() const { return m_value; }
    // Coerced to the declared type; raises EConvertError.
    void setValue(const QVariant &value);
    bool isNull() const { return m_value.isNull(); }
    void clear() { m_value = QVariant(); }

    QString asString() const;
    int asInteger() const;
    bool asBoolean() const;
    Currency asCurrency() const;
    QDateTime asDateTime() const;

    // The value as bound to SQL (see DataValues::toSql).
    QVariant sqlValue() const;

    bool hasName(const QString &name) const { return m_name.compare(name, Qt::CaseInsensitive) == 0; }

private:
    QString m_name;
    DataType m_type = DataType::Unknown;
    ParameterDirection m_direction = ParameterDirection::Input;
    int m_size = 0;
    QVariant m_value;
};
