/*
 * Lays out the check box as a page item that carries its stored or given checked state.
 */
#include "platform/report/CheckBox.h"

ItemOutput CheckBox::layOut(const ItemContext &) const
{
    return box(m_checked);
}

ItemOutput CheckBox::box(bool checked) const
{
    ItemOutput output;
    output.item = pageItem();
    output.item.content = PageCheckBox{checked};
    return output;
}
