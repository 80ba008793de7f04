/*
 * A label prints its stored caption unchanged and is built not to clip.
 */
#include "platform/report/ReportLabel.h"

ReportLabel::ReportLabel(const QString &name, const QRect &rect, const QString &caption)
    : ReportTextItem(name, rect)
    , m_caption(caption)
{
    setClips(false);
}

QString ReportLabel::text(const ItemContext &) const
{
    return m_caption;
}
