/*
 * A memo prints its stored text, set at construction to wrap words and to stretch.
 */
#include "platform/report/ReportMemo.h"

ReportMemo::ReportMemo(const QString &name, const QRect &rect, const QString &text)
    : ReportTextItem(name, rect)
    , m_text(text)
{
    setWordWrap(true);
    setStretches(true);
}

QString ReportMemo::text(const ItemContext &) const
{
    return m_text;
}
