/*
 * A text item, set to wrap and stretch from construction, whose text is the bound field's current
 * value formatted with the default mask.
 */
#include "platform/report/DBMemo.h"

#include "platform/report/ReportDisplay.h"

DBMemo::DBMemo(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline)
    : ReportTextItem(name, rect)
    , PipelineField(field, pipeline)
{
    setWordWrap(true);
    setStretches(true);
}

ItemOutput DBMemo::layOut(const ItemContext &context) const
{
    // Without a current value, nothing is laid out at all, not even an empty box.
    if (!currentValue(context, name()))
        return nothing();
    return ReportTextItem::layOut(context);
}

QString DBMemo::text(const ItemContext &context) const
{
    return ReportDisplay::text(QString(), currentValue(context, name()).value_or(QVariant()));
}
