/*
 * Lays out RTF: the provided source is parsed with the item's font as base, laid out at the item's
 * width, and counted empty when its plain text is blank.
 */
#include "platform/report/RichText.h"

#include "platform/report/RtfReader.h"

RichText::RichText(const QString &name, const QRect &rect, const QString &rtf)
    : ReportTextItem(name, rect)
    , m_rtf(rtf)
{
    // Rich text starts out wrapping and stretching; the setters can still change both.
    setWordWrap(true);
    setStretches(true);
}

ItemOutput RichText::layOut(const ItemContext &context) const
{
    const QList<RichParagraph> paragraphs = RtfReader::read(providedText(context), font());
    const TextBlock block = TextLayout(context.measurer).layOut(paragraphs, format());
    return textOutput(block, RtfReader::plainText(paragraphs).trimmed().isEmpty());
}

QString RichText::text(const ItemContext &) const
{
    return m_rtf;
}
