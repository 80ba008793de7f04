#pragma once

#include "platform/report/PipelineField.h"
#include "platform/report/ReportItem.h"

// A picture held in a field (a JPEG), stretched into the item's rect with its aspect ratio kept
// and centred. Empty or undecodable data prints nothing, and the report goes on: a damaged logo
// must not stop a receipt.
class DBImage : public ReportItem, public PipelineField
{
public:
    DBImage(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline = nullptr);

    ItemOutput layOut(const ItemContext &context) const override;
    // Where a picture of that size goes in the rect.
    static QRect fitted(const QSize &picture, const QRect &frame);
};
