#pragma once

#include "platform/report/PageItem.h"
#include "platform/report/ReportFont.h"

#include <QList>
#include <QString>
#include <QStringList>

class TextMeasurer;

// How a text item lays its text out, in hundredths of a millimetre from the item's left.
struct TextFormat
{
    ReportFont font;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false;
    // Tab stops in ascending order; past the last one, every 12.7 mm from the item's left.
    QList<int> tabStops;
};

// Laid-out text: its lines and the height each line takes.
struct TextBlock
{
    QList<TextLine> lines;
    int lineHeight = 0;

    int height() const { return int(lines.size()) * lineHeight; }
};

// Turns text into positioned lines: CR, LF and CRLF each end a line (LF followed by CR ends
// two), a final line end adds no empty line; with word wrap, lines break at blanks and a word
// longer than the width breaks anywhere; tabs move to the next tab stop and start a new run;
// alignment shifts each line's runs.
class TextLayout
{
public:
    static constexpr int DefaultTabWidth = 1270;

    explicit TextLayout(const TextMeasurer &measurer);

    TextBlock layOut(const QString &text, const TextFormat &format) const;
    static QStringList paragraphs(const QString &text);

private:
    const TextMeasurer &m_measurer;
};
