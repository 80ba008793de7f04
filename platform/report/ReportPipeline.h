#pragma once

#include "platform/system/Exceptions.h"

#include <QString>
#include <QVariant>

// A field a report asks of a pipeline that does not have it; names field and pipeline.
class EReportFieldError : public EDatabaseError
{
public:
    EReportFieldError(const QString &pipeline, const QString &field);
};

// The rows a report or sub-report walks. Before each band instance is generated its row becomes
// the current one, so handlers that read "the current row" see the row being printed (and its
// index within the report or sub-report). Fields are found by name without regard to case; a
// field the pipeline lacks raises EReportFieldError. A row outside the rows, as the current row
// of an empty pipeline, reads as null.
class ReportPipeline
{
public:
    explicit ReportPipeline(const QString &name);
    virtual ~ReportPipeline();

    const QString &name() const { return m_name; }
    virtual int rowCount() const = 0;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    // Raises EReportFieldError when the pipeline has no such field.
    void checkField(const QString &field) const;
    QVariant value(int row, const QString &field) const;

    // -1 before the first row is printed.
    int currentRow() const { return m_currentRow; }
    bool hasCurrentRow() const { return m_currentRow >= 0 && m_currentRow < rowCount(); }
    void moveTo(int row);
    QVariant current(const QString &field) const { return value(m_currentRow, field); }

protected:
    // The field's position, or -1.
    virtual int fieldIndex(const QString &field) const = 0;
    // A value of an existing row and field.
    virtual QVariant rowValue(int row, int field) const = 0;

private:
    QString m_name;
    int m_currentRow = -1;
};
