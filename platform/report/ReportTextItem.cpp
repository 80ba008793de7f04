#include "platform/report/ReportTextItem.h"

TextBlock ReportTextItem::layOutText(const QString &text, const TextMeasurer &measurer) const
{
    TextFormat format = m_format;
    format.width = rect().width();
    return TextLayout(measurer).layOut(text, format);
}

ItemOutput ReportTextItem::layOut(const ItemContext &context) const
{
    QString value = text(context);
    if (m_provider)
        m_provider(value);
    return textOutput(layOutText(value, context.measurer), value.trimmed().isEmpty());
}

ItemOutput ReportTextItem::textOutput(const TextBlock &block, bool empty) const
{
    ItemOutput output;
    output.item = pageItem();
    output.empty = empty;
    output.stretches = m_stretches;
    if (m_stretches) {
        output.item.rect.setHeight(qMax(rect().height(), block.height()));
        output.splitLineHeight = block.lineHeight;
    }
    output.item.content = PageText{block.lines, m_format.alignment, m_colour, m_clips};
    return output;
}
