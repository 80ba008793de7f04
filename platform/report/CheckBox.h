#pragma once

#include "platform/report/ReportItem.h"

// A check box in the top left square of its rect, blank unless set checked (a box to tick by
// hand).
class CheckBox : public ReportItem
{
public:
    using ReportItem::ReportItem;

    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

    ItemOutput layOut(const ItemContext &context) const override;

protected:
    ItemOutput box(bool checked) const;

private:
    bool m_checked = false;
};
