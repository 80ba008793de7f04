#pragma once

#include "platform/report/ReportItem.h"
#include "platform/report/TextLayout.h"

#include <QColor>
#include <functional>

// An item that prints text: a font, alignment, colour, word wrap and tab stops. A stretching
// item grows downward to hold its lines (and may be split between pages after any line); a
// clipped one prints only what fits its rect. The text provider, when set, sees the text
// before it is laid out and may change it.
class ReportTextItem : public ReportItem
{
public:
    using TextProvider = std::function<void(QString &text)>;

    using ReportItem::ReportItem;

    const ReportFont &font() const { return m_format.font; }
    void setFont(const ReportFont &font) { m_format.font = font; }
    Qt::Alignment alignment() const { return m_format.alignment; }
    void setAlignment(Qt::Alignment alignment) { m_format.alignment = alignment; }
    bool wordWrap() const { return m_format.wordWrap; }
    void setWordWrap(bool wrap) { m_format.wordWrap = wrap; }
    const QList<int> &tabStops() const { return m_format.tabStops; }
    void setTabStops(const QList<int> &stops) { m_format.tabStops = stops; }
    const QColor &colour() const { return m_colour; }
    void setColour(const QColor &colour) { m_colour = colour; }
    bool stretches() const { return m_stretches; }
    void setStretches(bool stretches) { m_stretches = stretches; }
    bool clips() const { return m_clips; }
    void setClips(bool clips) { m_clips = clips; }
    void setTextProvider(TextProvider provider) { m_provider = std::move(provider); }

    ItemOutput layOut(const ItemContext &context) const override;
    // The lines of the given text in this item's format.
    TextBlock layOutText(const QString &text, const TextMeasurer &measurer) const;

protected:
    // The text before the provider sees it.
    virtual QString text(const ItemContext &context) const = 0;
    // The text as the provider leaves it.
    QString providedText(const ItemContext &context) const;
    // The item's format at its width.
    TextFormat format() const;
    ItemOutput textOutput(const TextBlock &block, bool empty) const;

private:
    TextFormat m_format;
    QColor m_colour = Qt::black;
    bool m_stretches = false;
    bool m_clips = true;
    TextProvider m_provider;
};
