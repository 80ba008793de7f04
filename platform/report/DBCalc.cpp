/*
 * Computes a running sum or count by rereading the pipeline from the start of the current group up
 * to the current row, each time the text is asked for. setResetGroup fixes which break fields
 * define that group.
 */
#include "platform/report/DBCalc.h"

#include "platform/report/PipelineTotals.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportPipeline.h"

DBCalc::DBCalc(const QString &name, const QRect &rect, Kind kind, const QString &field, const ReportPipeline *pipeline)
    : ReportTextItem(name, rect)
    , PipelineField(field, pipeline)
    , m_kind(kind)
{
}

void DBCalc::setResetGroup(const Report &report, const ReportGroup &group)
{
    // Gathers the break fields of the report's groups in order, up to and including the given
    // group, so a break in any enclosing group also restarts the total.
    QStringList fields;
    for (const auto &candidate : report.groups()) {
        fields << candidate->breakField();
        if (candidate.get() == &group) {
            m_breakFields = fields;
            return;
        }
    }
    throw Exception(
        QStringLiteral("Report '%1': the group of '%2' is not one of its groups.").arg(report.name(), name()));
}

QString DBCalc::text(const ItemContext &context) const
{
    return ReportDisplay::text(m_displayFormat, total(source(context, name())));
}

QVariant DBCalc::total(const ReportPipeline &pipeline) const
{
    // A count with no field counts rows and needs no field check.
    if (m_kind == Kind::Sum || !field().isEmpty())
        pipeline.checkField(field());
    for (const QString &breakField : m_breakFields)
        pipeline.checkField(breakField);
    if (!pipeline.hasCurrentRow())
        return m_kind == Kind::Sum ? ExactSum().result() : QVariant(0);
    const int last = pipeline.currentRow();
    ExactSum sum;
    int count = 0;
    for (int row = firstRowOfGroup(pipeline, last); row <= last; ++row) {
        if (m_kind == Kind::Count) {
            count += field().isEmpty() || !pipeline.value(row, field()).isNull() ? 1 : 0;
            continue;
        }
        sum.add(pipeline.value(row, field()));
    }
    return m_kind == Kind::Sum ? sum.result() : QVariant(count);
}

// Rows belong to one group while the break fields keep their text, as the engine breaks them.
int DBCalc::firstRowOfGroup(const ReportPipeline &pipeline, int row) const
{
    // With no break fields, the total runs from the report's first row.
    if (m_breakFields.isEmpty())
        return 0;
    const auto sameGroup = [&](int a, int b) {
        for (const QString &breakField : m_breakFields) {
            // Values are compared by their text, so equal texts of different types stay in one
            // group.
            if (pipeline.value(a, breakField).toString() != pipeline.value(b, breakField).toString())
                return false;
        }
        return true;
    };
    // Example: break-field values A, A, B, B, B on rows 0 to 4, with row 4 current, step back to
    // row 2, so the total covers rows 2 to 4.
    int first = row;
    while (first > 0 && sameGroup(first - 1, first))
        --first;
    return first;
}
