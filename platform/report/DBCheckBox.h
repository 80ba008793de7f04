#pragma once

#include "platform/report/CheckBox.h"
#include "platform/report/PipelineField.h"

// A check box over a yes/no field: checked when the flag is true (1); false and null leave it
// blank. Without a current row it prints nothing.
class DBCheckBox : public CheckBox, public PipelineField
{
public:
    DBCheckBox(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline = nullptr);

    ItemOutput layOut(const ItemContext &context) const override;
};
