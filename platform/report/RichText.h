#pragma once

#include "platform/report/ReportTextItem.h"

// Formatted text given as RTF (the subset RtfReader reads), wrapped at the item's width and
// stretching; each paragraph keeps its alignment. The item's font is the text's base font. The
// text provider sees the RTF source.
class RichText : public ReportTextItem
{
public:
    RichText(const QString &name, const QRect &rect, const QString &rtf = QString());

    const QString &richText() const { return m_rtf; }
    void setRichText(const QString &rtf) { m_rtf = rtf; }

    ItemOutput layOut(const ItemContext &context) const override;

protected:
    QString text(const ItemContext &context) const override;

private:
    QString m_rtf;
};
