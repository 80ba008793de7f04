/*
 * Keeps a parameter's value in its declared type: the setters pass values through
 * DataValues::coerce, while the as* getters coerce a copy to the wanted type and leave the stored
 * value as it is.
 */
#include "platform/dataset/Parameter.h"

Parameter::Parameter(const QString &name, DataType type, ParameterDirection direction)
    : m_name(name)
    , m_type(type)
    , m_direction(direction)
{
}

void Parameter::setDataType(DataType type)
{
    m_type = type;
    // The held value is converted again so it takes the new type's form; this can raise as
    // setValue does.
    m_value = DataValues::coerce(m_value, type);
}

void Parameter::setValue(const QVariant &value)
{
    m_value = DataValues::coerce(value, m_type);
}

QString Parameter::asString() const
{
    return DataValues::coerce(m_value, DataType::String).toString();
}

int Parameter::asInteger() const
{
    return DataValues::coerce(m_value, DataType::Integer).toInt();
}

bool Parameter::asBoolean() const
{
    return DataValues::coerce(m_value, DataType::Boolean).toBool();
}

Currency Parameter::asCurrency() const
{
    return DataValues::coerce(m_value, DataType::Currency).value<Currency>();
}

QDateTime Parameter::asDateTime() const
{
    return DataValues::coerce(m_value, DataType::DateTime).toDateTime();
}

QVariant Parameter::sqlValue() const
{
    // Converted by the declared type, not by the requested one as the as* getters do.
    return DataValues::toSql(m_value, m_type);
}
