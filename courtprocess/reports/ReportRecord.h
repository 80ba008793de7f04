#pragma once

#include "platform/dataset/Currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

class ReportPipeline;

// The row a report's wording reads: the current row of a pipeline, which is the row being
// printed while a band is generated. Fields are found by name without regard to case; a field
// the pipeline lacks raises EReportFieldError naming the field and the pipeline. A pipeline
// without a current row reads every field it has as null.
class ReportRecord
{
public:
    explicit ReportRecord(const ReportPipeline &pipeline);

    const ReportPipeline &pipeline() const { return *m_pipeline; }

    QVariant value(const QString &field) const;
    // The text as stored; null reads as empty.
    QString text(const QString &field) const;
    QString trimmed(const QString &field) const;
    // Empty or blanks only.
    bool isBlank(const QString &field) const { return trimmed(field).isEmpty(); }
    // A yes/no field; null is no.
    bool flag(const QString &field) const;
    // Invalid for null.
    QDate date(const QString &field) const;
    // The time of day of a time or date-time field; invalid for null.
    QTime time(const QString &field) const;
    // Zero for null.
    Currency money(const QString &field) const;

private:
    const ReportPipeline *m_pipeline;
};
