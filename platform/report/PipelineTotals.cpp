/*
 * Sums and counts a field across every row of a ReportPipeline. ExactSum keeps one running total
 * whose kind only widens, from whole to float or money and from float to money, as add() routes
 * each value to addWhole, addFloat or addMoney. result() then returns the total in its final kind.
 * sumOf and countDistinct check the field name, then read each row by index.
 */
#include "platform/report/PipelineTotals.h"

#include "platform/report/ReportPipeline.h"
#include "platform/system/Exceptions.h"

#include <QSet>

void ExactSum::add(const QVariant &value)
{
    // Nulls are skipped before counting, so count() only sees real values.
    if (value.isNull() || !value.isValid())
        return;
    ++m_count;
    // Currency is tested before the switch because a user type's id is not a fixed constant that
    // can be a case label.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return addMoney(value.value<Currency>());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return addFloat(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return addWhole(value.toLongLong());
    // Text that is only a whole number, such as " 42 ", adds as 42; anything else, such as
    // "12.50", is read as money.
    case QMetaType::QString: {
        bool whole = false;
        const qint64 number = value.toString().trimmed().toLongLong(&whole);
        return whole ? addWhole(number) : addMoney(Currency::fromString(value.toString()));
    }
    default:
        throw EConvertError(QStringLiteral("'%1' cannot be summed.").arg(value.toString()));
    }
}

void ExactSum::addWhole(qint64 value)
{
    switch (m_kind) {
    case Kind::Whole:
        if (__builtin_add_overflow(m_whole, value, &m_whole))
            throw EConvertError(QStringLiteral("The sum is too large."));
        break;
    case Kind::Float:
        m_float += double(value);
        break;
    case Kind::Money:
        m_money += Currency::fromUnits(value);
        break;
    }
}

void ExactSum::addFloat(double value)
{
    switch (m_kind) {
    // Switches the sum to float and carries over what was added: whole 3 then 2.5 gives 5.5.
    case Kind::Whole:
        m_kind = Kind::Float;
        m_float = double(m_whole) + value;
        break;
    case Kind::Float:
        m_float += value;
        break;
    case Kind::Money:
        m_money += Currency::fromDouble(value);
        break;
    }
}

void ExactSum::addMoney(Currency value)
{
    switch (m_kind) {
    // The earlier total is converted into money before adding, so whole 3 then money 1.50 gives
    // money 4.50.
    case Kind::Whole:
        m_money = Currency::fromUnits(m_whole);
        break;
    case Kind::Float:
        m_money = Currency::fromDouble(m_float);
        break;
    case Kind::Money:
        break;
    }
    m_kind = Kind::Money;
    m_money += value;
}

QVariant ExactSum::result() const
{
    switch (m_kind) {
    case Kind::Float:
        return m_float;
    case Kind::Money:
        return QVariant::fromValue(m_money);
    // Also reached when nothing was added, which gives a whole 0.
    case Kind::Whole:
        break;
    }
    return m_whole;
}

QVariant sumOf(const ReportPipeline &pipeline, const QString &field)
{
    ExactSum sum;
    const int rows = pipeline.rowCount();
    pipeline.checkField(field);
    for (int row = 0; row < rows; ++row)
        sum.add(pipeline.value(row, field));
    return sum.result();
}

int countDistinct(const ReportPipeline &pipeline, const QString &field)
{
    QSet<QString> values;
    const int rows = pipeline.rowCount();
    pipeline.checkField(field);
    for (int row = 0; row < rows; ++row) {
        const QVariant value = pipeline.value(row, field);
        if (value.isNull())
            continue;
        // Money is keyed by Currency's own text, so equal amounts count once.
        const bool isMoney = value.metaType() == QMetaType::fromType<Currency>();
        values.insert(isMoney ? value.value<Currency>().toString() : value.toString());
    }
    return int(values.size());
}
