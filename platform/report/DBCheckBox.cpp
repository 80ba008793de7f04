/*
 * Reads the bound field's current value and ticks the box only when that value is non-null and
 * converts to true; with no current value at all, it prints nothing.
 */
#include "platform/report/DBCheckBox.h"

DBCheckBox::DBCheckBox(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline)
    : CheckBox(name, rect)
    , PipelineField(field, pipeline)
{
}

ItemOutput DBCheckBox::layOut(const ItemContext &context) const
{
    const std::optional<QVariant> value = currentValue(context, name());
    if (!value)
        return nothing();
    return box(!value->isNull() && value->toBool());
}
