#pragma once

#include <QString>
#include <QVariant>

// The rows a report or sub-report walks. Before each band instance is generated its row becomes
// the current one, so handlers that read "the current row" see the row being printed.
class ReportPipeline
{
public:
    virtual ~ReportPipeline();

    virtual int rowCount() const = 0;
    // Raises an error naming the field when the pipeline has no such field.
    virtual QVariant value(int row, const QString &field) const = 0;

    int currentRow() const { return m_currentRow; }
    void moveTo(int row);
    QVariant current(const QString &field) const { return value(m_currentRow, field); }

protected:
    // Called when the current row changes (a dataset pipeline moves its dataset).
    virtual void currentRowChanged(int row);

private:
    int m_currentRow = -1;
};
