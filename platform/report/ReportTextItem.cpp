/*
 * Lays out text items: the subclass's text passes through the optional provider and is wrapped at
 * the item's width, and the output carries the lines with the item's alignment, colour and
 * clipping.
 */
#include "platform/report/ReportTextItem.h"

TextFormat ReportTextItem::format() const
{
    TextFormat format = m_format;
    // The rect's width always replaces the stored width, so resizing the item rewraps it.
    format.width = rect().width();
    return format;
}

TextBlock ReportTextItem::layOutText(const QString &text, const TextMeasurer &measurer) const
{
    return TextLayout(measurer).layOut(text, format());
}

QString ReportTextItem::providedText(const ItemContext &context) const
{
    QString value = text(context);
    if (m_provider)
        m_provider(value);
    return value;
}

ItemOutput ReportTextItem::layOut(const ItemContext &context) const
{
    const QString value = providedText(context);
    // Blank or whitespace-only text after the provider marks the output empty.
    return textOutput(layOutText(value, context.measurer), value.trimmed().isEmpty());
}

ItemOutput ReportTextItem::textOutput(const TextBlock &block, bool empty) const
{
    ItemOutput output;
    output.item = pageItem();
    output.empty = empty;
    output.stretches = m_stretches;
    if (m_stretches) {
        // The rect height is a minimum: a rect 40 high grows to 100 for 100 of lines but stays 40
        // for 20.
        output.item.rect.setHeight(qMax(rect().height(), block.height()));
        output.splitsByLines = true;
    }
    output.item.content = PageText{block.lines, m_format.alignment, m_colour, m_clips};
    return output;
}
