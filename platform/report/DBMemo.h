#pragma once

#include "platform/report/PipelineField.h"
#include "platform/report/ReportTextItem.h"

// A field's text of many lines, wrapped and stretching like a memo; the text provider (the
// get-memo handler) may replace it. Without a current row it prints nothing.
class DBMemo : public ReportTextItem, public PipelineField
{
public:
    DBMemo(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline = nullptr);

    ItemOutput layOut(const ItemContext &context) const override;

protected:
    QString text(const ItemContext &context) const override;
};
