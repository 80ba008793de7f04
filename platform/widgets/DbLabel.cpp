/*
 * Shows its bound field's value as formatted text, through the label's own mask when one is set
 * and the field's display mask otherwise.
 */
#include "platform/widgets/DbLabel.h"

#include "platform/dataset/DisplayFormat.h"

DbLabel::DbLabel(QWidget *parent)
    : QLabel(parent)
    , DataControl(this)
{
}

void DbLabel::setDisplayMask(const QString &mask)
{
    m_mask = mask;
    refresh();
}

void DbLabel::refresh()
{
    if (!m_link.isBound())
        return;
    const QString mask = m_mask.isEmpty() ? m_link.binding()->displayMask() : m_mask;
    setText(DisplayFormat::formatValue(mask, m_link.value()));
}
