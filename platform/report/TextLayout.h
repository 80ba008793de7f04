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

// Text in one font within a paragraph of rich text; "\t" is a tab and U+2028 a line break.
struct RichRun
{
    QString text;
    ReportFont font;
};

// A paragraph of rich text: its runs and alignment (left, centre, right or justified); its font
// gives an empty paragraph its height.
struct RichParagraph
{
    QList<RichRun> runs;
    Qt::Alignment alignment = Qt::AlignLeft;
    ReportFont font;
};

// Laid-out text: its lines, and the line height of its font.
struct TextBlock
{
    QList<TextLine> lines;
    int lineHeight = 0;

    int height() const { return lines.isEmpty() ? 0 : lines.last().bottom; }
};

// Turns text into positioned lines: CR, LF and CRLF each end a line (LF followed by CR ends
// two), a final line end adds no empty line; with word wrap, lines break at blanks and a word
// longer than the width breaks anywhere; tabs move to the next tab stop and start a new run;
// alignment shifts each line's runs. Rich text starts a run at each change of font; a line is as
// tall as its tallest font, and a justified paragraph spreads the blanks of its wrapped lines.
class TextLayout
{
public:
    static constexpr int DefaultTabWidth = 1270;

    explicit TextLayout(const TextMeasurer &measurer);

    TextBlock layOut(const QString &text, const TextFormat &format) const;
    // The width, wrapping and tab stops of format; fonts and alignment of the paragraphs.
    TextBlock layOut(const QList<RichParagraph> &paragraphs, const TextFormat &format) const;
    static QStringList paragraphs(const QString &text);

private:
    const TextMeasurer &m_measurer;
};
