/*
 * Reads typed values from a pipeline's current row: every accessor goes through value(), and the
 * typed ones coerce that value with DataValues.
 */
#include "courtprocess/reports/ReportRecord.h"

#include "platform/dataset/DataType.h"
#include "platform/report/ReportPipeline.h"

// Only the pipeline's address is kept, so the pipeline must outlive the record, and each read sees
// whichever row is current at that moment.
ReportRecord::ReportRecord(const ReportPipeline &pipeline)
    : m_pipeline(&pipeline)
{
}

QVariant ReportRecord::value(const QString &field) const
{
    return m_pipeline->current(field);
}

QString ReportRecord::text(const QString &field) const
{
    const QVariant stored = value(field);
    return stored.isNull() ? QString() : stored.toString();
}

QString ReportRecord::trimmed(const QString &field) const
{
    return text(field).trimmed();
}

bool ReportRecord::flag(const QString &field) const
{
    return DataValues::coerce(value(field), DataType::Boolean).toBool();
}

QDate ReportRecord::date(const QString &field) const
{
    return DataValues::coerce(value(field), DataType::DateTime).toDateTime().date();
}

QTime ReportRecord::time(const QString &field) const
{
    const QVariant stored = value(field);
    // A stored time is returned as it is; anything else is read as a date-time, so a date-only
    // value gives midnight.
    if (stored.typeId() == QMetaType::QTime)
        return stored.toTime();
    return DataValues::coerce(stored, DataType::DateTime).toDateTime().time();
}

Currency ReportRecord::money(const QString &field) const
{
    return DataValues::coerce(value(field), DataType::Currency).value<Currency>();
}
