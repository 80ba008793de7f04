/*
 * Implements a field's default display width and its value access. A width that is set explicitly
 * wins; otherwise a width is picked from the data type. Every read and write goes through the
 * owning dataset at the field's index, so values, old values and modified flags always reflect the
 * dataset's current row. Each typed getter coerces the current value to its type before unwrapping
 * it.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/Dataset.h"

Field::Field(Dataset *dataset, const QString &name, DataType type, FieldKind kind)
    : m_dataset(dataset)
    , m_name(name)
    , m_type(type)
    , m_kind(kind)
{
}

int Field::displayWidth() const
{
    // Zero or a negative width falls back to the type's default. For example, a String of size 60
    // gives 40, and a String of size 0 gives 20.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_type) {
    case DataType::String:
        return m_size > 0 ? qMin(m_size, 40) : 20;
    case DataType::Memo:
        return 30;
    case DataType::Boolean:
        return 5;
    case DataType::Integer:
        return 10;
    case DataType::Int64:
        return 15;
    case DataType::Float:
    case DataType::Currency:
        return 12;
    case DataType::DateTime:
        return 18;
    default:
        return 10;
    }
}

void Field::setOrigin(const QString &table, const QString &column)
{
    m_originTable = table;
    m_originColumn = column;
}

QVariant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

QString Field::asString() const
{
    return DataValues::coerce(value(), DataType::String).toString();
}

int Field::asInteger() const
{
    return DataValues::coerce(value(), DataType::Integer).toInt();
}

qlonglong Field::asInt64() const
{
    return DataValues::coerce(value(), DataType::Int64).toLongLong();
}

double Field::asFloat() const
{
    return DataValues::coerce(value(), DataType::Float).toDouble();
}

Currency Field::asCurrency() const
{
    return DataValues::coerce(value(), DataType::Currency).value<Currency>();
}

bool Field::asBoolean() const
{
    return DataValues::coerce(value(), DataType::Boolean).toBool();
}

QDateTime Field::asDateTime() const
{
    return DataValues::coerce(value(), DataType::DateTime).toDateTime();
}

QByteArray Field::asBytes() const
{
    return DataValues::coerce(value(), DataType::Bytes).toByteArray();
}

void Field::setValue(const QVariant &value)
{
    // The field keeps no value of its own: the dataset stores it in the current row and applies
    // the edit checks.
    m_dataset->setFieldValue(*this, value);
}

QVariant Field::oldValue() const
{
    return m_dataset->oldValue(m_index);
}

bool Field::isModified() const
{
    return m_dataset->isFieldModified(m_index);
}
