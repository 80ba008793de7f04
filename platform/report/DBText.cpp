/*
 * Formats the bound field's current value through the display mask and uses the blank text when
 * the result is empty. When suppression is on and the previous row prints the same text, it flags
 * the output as a repeated value.
 */
#include "platform/report/DBText.h"

#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportPipeline.h"

DBText::DBText(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline)
    : ReportTextItem(name, rect)
    , PipelineField(field, pipeline)
{
}

ItemOutput DBText::layOut(const ItemContext &context) const
{
    if (!currentValue(context, name()))
        return nothing();
    ItemOutput output = ReportTextItem::layOut(context);
    output.repeatedValue = m_suppressRepeated && repeatsPreviousRow(context);
    return output;
}

QString DBText::text(const ItemContext &context) const
{
    return valueText(currentValue(context, name()).value_or(QVariant()));
}

QString DBText::valueText(const QVariant &value) const
{
    const QString text = ReportDisplay::text(m_displayFormat, value);
    return text.isEmpty() ? m_blankText : text;
}

bool DBText::repeatsPreviousRow(const ItemContext &context) const
{
    // The first row of a group is never flagged as repeated.
    if (context.groupStarts)
        return false;
    const ReportPipeline &pipeline = source(context, name());
    const int row = pipeline.currentRow();
    // Compares formatted texts, so values that print alike count as repeats; row 0 has no previous
    // row to compare with.
    return row > 0 && valueText(pipeline.value(row - 1, field())) == valueText(pipeline.value(row, field()));
}
