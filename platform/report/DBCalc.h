#pragma once

#include "platform/report/PipelineField.h"
#include "platform/report/ReportTextItem.h"

#include <QStringList>

class Report;
class ReportGroup;

// The sum or count of a field over the rows printed so far: of the whole report, or of the
// current group, starting again where the group breaks. Sums are exact (ExactSum); a count
// counts the rows whose field is not null (every row when no field is named). With no row yet
// the total is 0.
class DBCalc : public ReportTextItem, public PipelineField
{
public:
    enum class Kind { Sum, Count };

    DBCalc(const QString &name, const QRect &rect, Kind kind, const QString &field,
           const ReportPipeline *pipeline = nullptr);

    Kind kind() const { return m_kind; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask) { m_displayFormat = mask; }
    // The total starts again where the group (or one around it) breaks; without, it runs over
    // the report. The report's groups are taken as they stand (the group's outer groups are
    // added before it).
    void setResetGroup(const Report &report, const ReportGroup &group);
    void clearResetGroup() { m_breakFields.clear(); }

    // The total at the pipeline's current row.
    QVariant total(const ReportPipeline &pipeline) const;

protected:
    QString text(const ItemContext &context) const override;

private:
    int firstRowOfGroup(const ReportPipeline &pipeline, int row) const;

    Kind m_kind;
    QString m_displayFormat;
    QStringList m_breakFields;
};
