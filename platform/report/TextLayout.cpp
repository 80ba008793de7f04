/*
 * Turns text into positioned lines. Plain text is split into paragraphs at CR, LF or CRLF in the
 * format's font, while rich paragraphs keep their runs' fonts. LineBuilder gathers words as font
 * fragments and holds blanks pending; a word joins the line with its blanks if it fits, otherwise
 * it starts the next line or is broken by characters. Each finished line is aligned or justified
 * and gets its baseline from the tallest font placed on it.
 */
#include "platform/report/TextLayout.h"

#include "platform/report/TextMeasurer.h"

#include <cmath>

namespace {

constexpr QChar LineBreak(0x2028);

// Only the space counts as a blank; other whitespace belongs to words.
bool isBlank(QChar c)
{
    return c == u' ';
}

// Text in one font: a word or blanks may span several. Its width is measured once.
struct Fragment
{
    QString text;
    ReportFont font;
    // Stays below zero until measured; any change to the text must reset it.
    double width = -1;
};
using Fragments = QList<Fragment>;

// Builds the lines of one text, paragraph by paragraph.
class LineBuilder
{
public:
    // Holds references, so it must not outlive the measurer and format it is given.
    LineBuilder(const TextMeasurer &measurer, const TextFormat &format)
        : m_measurer(measurer)
        , m_format(format)
    {
    }

    void addParagraph(const RichParagraph &paragraph)
    {
        m_alignment = paragraph.alignment;
        // The paragraph's font gives the height of a line left without text, such as an empty
        // paragraph.
        m_currentFont = paragraph.font;
        Fragments word;
        for (const RichRun &run : paragraph.runs) {
            m_currentFont = run.font;
            const QString &text = run.text;
            qsizetype i = 0;
            while (i < text.size()) {
                const QChar c = text.at(i);
                if (c == u'\t' || c == LineBreak) {
                    addWord(word);
                    c == u'\t' ? tab() : endLine(false);
                    ++i;
                    continue;
                }
                const bool blanks = isBlank(c);
                qsizetype end = i;
                // Scans a stretch of only blanks or only non-blanks, stopping at a tab or line
                // break: 'ab  c' gives 'ab', '  ' and 'c'.
                while (end < text.size() && isBlank(text.at(end)) == blanks && text.at(end) != u'\t'
                       && text.at(end) != LineBreak)
                    ++end;
                if (blanks) {
                    addWord(word);
                    // Blanks only wait; they print only if the next word joins them on the same
                    // line.
                    m_pendingBlanks << Fragment{text.mid(i, end - i), run.font};
                } else {
                    word << Fragment{text.mid(i, end - i), run.font};
                }
                i = end;
            }
        }
        // Every paragraph, even an empty one, ends at least one line.
        addWord(word);
        endLine(false);
    }

    QList<TextLine> takeLines() { return std::move(m_lines); }

private:
    double width(const QString &text, const ReportFont &font) const { return m_measurer.width(text, font); }
    double width(Fragments &fragments) const
    {
        double total = 0;
        for (Fragment &fragment : fragments) {
            if (fragment.width < 0)
                fragment.width = width(fragment.text, fragment.font);
            total += fragment.width;
        }
        return total;
    }
    double contentEnd() const { return m_runX + m_runWidth; }
    bool lineHasContent() const { return !m_runs.isEmpty() || !m_run.isEmpty(); }
    // Without word wrap everything fits, so lines end only at line breaks and paragraph ends.
    bool fits(double end) const { return !m_format.wordWrap || end <= m_format.width; }

    // Places the word (and the blanks before it); clears it.
    void addWord(Fragments &word)
    {
        if (word.isEmpty())
            return;
        const double wordWidth = width(word);
        const double blanksWidth = width(m_pendingBlanks);
        // At width 100, content ending at 60 with blanks of 5 and a word of 30 reaches 95 and
        // joins the line; a word of 40 would reach 105, so the blanks are dropped and the word
        // starts the next line.
        if (fits(contentEnd() + blanksWidth + wordWidth)) {
            append(m_pendingBlanks);
            append(word);
        } else {
            m_pendingBlanks.clear();
            // A line with no content is not ended, so a too-wide first word leaves no empty line
            // above it.
            if (lineHasContent())
                endLine(true);
            if (fits(contentEnd() + wordWidth))
                append(word);
            else
                breakWord(word);
        }
        m_pendingBlanks.clear();
        word.clear();
    }

    // A word wider than the line: as many characters as fit on each line, at least one.
    void breakWord(Fragments rest)
    {
        while (!rest.isEmpty()) {
            Fragments taken;
            int count = 0;
            while (!rest.isEmpty()) {
                Fragment &first = rest.first();
                // A surrogate pair counts as one character, so it is never split.
                const qsizetype n = first.text.at(0).isHighSurrogate() && first.text.size() > 1 ? 2 : 1;
                Fragments candidate = taken;
                if (!candidate.isEmpty() && candidate.last().font == first.font) {
                    candidate.last().text += first.text.left(n);
                    candidate.last().width = -1;
                } else {
                    candidate << Fragment{first.text.left(n), first.font};
                }
                // The first character is always taken, even when too wide alone, so every pass
                // makes progress.
                if (count > 0 && !fits(contentEnd() + width(candidate)))
                    break;
                taken = std::move(candidate);
                ++count;
                first.text.remove(0, n);
                first.width = -1;
                if (first.text.isEmpty())
                    rest.removeFirst();
            }
            append(taken);
            if (!rest.isEmpty())
                endLine(true);
        }
    }

    void append(const Fragments &fragments)
    {
        for (const Fragment &fragment : fragments) {
            if (fragment.text.isEmpty())
                continue;
            if (!m_run.isEmpty() && fragment.font != m_runFont)
                flushRun();
            m_runFont = fragment.font;
            m_run += fragment.text;
            m_runWidth += fragment.width < 0 ? width(fragment.text, fragment.font) : fragment.width;
            noteFont(fragment.font);
        }
    }

    void noteFont(const ReportFont &font)
    {
        // A line's ascent and depth below the baseline are the largest among its fonts; repeating
        // the last noted font skips measuring.
        if (m_lineHasFont && font == m_lineFont)
            return;
        m_lineFont = font;
        const int ascent = qRound(m_measurer.ascent(font));
        m_lineAscent = qMax(m_lineAscent, ascent);
        m_lineBelow = qMax(m_lineBelow, qRound(m_measurer.lineHeight(font)) - ascent);
        m_lineHasFont = true;
    }

    void tab()
    {
        // Blanks before a tab are dropped; the next run starts at the stop.
        m_pendingBlanks.clear();
        const double stop = nextTabStop(contentEnd());
        flushRun();
        // With wrapping on, a stop at or past the width ends the line, and the text after the tab
        // starts the next line at x 0.
        if (m_format.wordWrap && stop >= m_format.width && lineHasContent()) {
            endLine(false);
            return;
        }
        m_runX = stop;
        m_lineHasTab = true;
    }

    double nextTabStop(double x) const
    {
        for (const int stop : m_format.tabStops) {
            if (stop > x)
                return stop;
        }
        // Past the last stop, default stops fall every DefaultTabWidth from x 0: with stops 100
        // and 250, x 120 goes to 250, and x 300 goes to the next multiple above 300.
        const double from = std::max(x, m_format.tabStops.isEmpty() ? 0.0 : double(m_format.tabStops.last()));
        return (std::floor(from / TextLayout::DefaultTabWidth) + 1) * TextLayout::DefaultTabWidth;
    }

    void flushRun()
    {
        if (!m_run.isEmpty())
            m_runs.append(TextRun{m_run, m_runFont, qRound(m_runX)});
        // Only a run with text moves the line's end, so a trailing tab does not widen the line for
        // alignment.
        m_lineEnd = m_run.isEmpty() ? m_lineEnd : contentEnd();
        m_runX = contentEnd();
        m_run.clear();
        m_runWidth = 0;
    }

    // wrapped: the line ends because the next word did not fit (a justified line spreads).
    void endLine(bool wrapped)
    {
        flushRun();
        // Only wrapped lines are justified, so a paragraph's last line and lines ended by a line
        // break stay left, and a line with a tab is never justified.
        if (wrapped && (m_alignment & Qt::AlignJustify) && !m_lineHasTab) {
            justify();
        } else {
            const int shift = alignmentShift();
            for (TextRun &run : m_runs)
                run.x += shift;
        }
        if (!m_lineHasFont)
            noteFont(m_currentFont);
        // A line at top 0 with ascent 12 and depth 4 gets baseline 12, and the next line's top is
        // 16.
        const int baseline = m_top + m_lineAscent;
        m_top = baseline + m_lineBelow;
        m_lines.append(TextLine{std::move(m_runs), baseline, m_top});
        m_runs.clear();
        m_pendingBlanks.clear();
        m_runX = 0;
        m_lineEnd = 0;
        m_lineHasTab = false;
        m_lineHasFont = false;
        m_lineAscent = 0;
        m_lineBelow = 0;
    }

    int alignmentShift() const
    {
        // Width 500 with a line ending at 300 shifts right-aligned runs by 200 and centred runs by
        // 100.
        if (m_alignment & Qt::AlignRight)
            return qRound(m_format.width - m_lineEnd);
        if (m_alignment & Qt::AlignHCenter)
            return qRound((m_format.width - m_lineEnd) / 2);
        return 0;
    }

    // Spreads the room left on the line over its blanks (not those it starts with): each word
    // becomes a run of its own.
    void justify()
    {
        // Leading blanks are not counted: with 30 left over and 3 blanks each gets 10, so a word
        // after two blanks moves right by 20.
        const double extra = m_format.width - m_lineEnd;
        int blanks = 0;
        bool started = false;
        for (const TextRun &run : std::as_const(m_runs)) {
            for (const QChar c : run.text) {
                started = started || !isBlank(c);
                blanks += started && isBlank(c) ? 1 : 0;
            }
        }
        if (blanks == 0 || extra <= 0)
            return;
        const double each = extra / blanks;
        int seen = 0;
        started = false;
        QList<TextRun> spread;
        for (const TextRun &run : std::as_const(m_runs)) {
            qsizetype i = 0;
            while (i < run.text.size()) {
                const bool blank = isBlank(run.text.at(i));
                qsizetype end = i;
                while (end < run.text.size() && isBlank(run.text.at(end)) == blank)
                    ++end;
                if (blank) {
                    seen += started ? int(end - i) : 0;
                } else {
                    started = true;
                    // Each word keeps its measured offset within its run, plus the extra of every
                    // counted blank before it.
                    const double x = run.x + width(run.text.left(i), run.font) + each * seen;
                    spread << TextRun{run.text.mid(i, end - i), run.font, qRound(x)};
                }
                i = end;
            }
        }
        m_runs = std::move(spread);
    }

    const TextMeasurer &m_measurer;
    const TextFormat &m_format;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    ReportFont m_currentFont; // gives a line without text its height
    QList<TextLine> m_lines;
    QList<TextRun> m_runs; // finished runs of the current line
    QString m_run; // the run being filled
    ReportFont m_runFont;
    double m_runX = 0;
    double m_runWidth = 0;
    double m_lineEnd = 0; // where the current line's finished runs end
    Fragments m_pendingBlanks;
    bool m_lineHasTab = false;
    bool m_lineHasFont = false;
    ReportFont m_lineFont; // the last font noted on the line
    int m_lineAscent = 0;
    int m_lineBelow = 0;
    int m_top = 0; // the current line's top
};

} // namespace

TextLayout::TextLayout(const TextMeasurer &measurer)
    : m_measurer(measurer)
{
}

QStringList TextLayout::paragraphs(const QString &text)
{
    QStringList result;
    QString current;
    bool endedWithBreak = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result << current;
            current.clear();
            endedWithBreak = true;
        } else {
            current += c;
            endedWithBreak = false;
        }
    }
    // Only text that ends without a break adds a last paragraph: 'a\r\nb' gives 'a' and 'b', 'a\n'
    // only 'a', 'a\n\n' 'a' and an empty one, and empty text none.
    if (!text.isEmpty() && !endedWithBreak)
        result << current;
    return result;
}

TextBlock TextLayout::layOut(const QString &text, const TextFormat &format) const
{
    QList<RichParagraph> plain;
    for (const QString &paragraph : paragraphs(text))
        plain << RichParagraph{{RichRun{paragraph, format.font}}, format.alignment, format.font};
    return layOut(plain, format);
}

TextBlock TextLayout::layOut(const QList<RichParagraph> &paragraphs, const TextFormat &format) const
{
    LineBuilder builder(m_measurer, format);
    for (const RichParagraph &paragraph : paragraphs)
        builder.addParagraph(paragraph);
    TextBlock block;
    // The block's line height comes from the format's font, whatever fonts the lines use.
    block.lineHeight = qRound(m_measurer.lineHeight(format.font));
    block.lines = builder.takeLines();
    return block;
}
