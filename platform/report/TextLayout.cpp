#include "platform/report/TextLayout.h"

#include "platform/report/TextMeasurer.h"

#include <cmath>

namespace {

bool isBlank(QChar c)
{
    return c == u' ';
}

// Builds the lines of one text, paragraph by paragraph.
class LineBuilder
{
public:
    LineBuilder(const TextMeasurer &measurer, const TextFormat &format)
        : m_measurer(measurer)
        , m_format(format)
    {
    }

    void addParagraph(const QString &paragraph)
    {
        const QStringList segments = paragraph.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (i > 0)
                tab();
            addSegment(segments.at(i));
        }
        endLine();
    }

    QList<QList<TextRun>> takeLines() { return std::move(m_lines); }

private:
    double width(const QString &text) const { return m_measurer.width(text, m_format.font); }
    double contentEnd() const { return m_runX + m_runWidth; }
    bool lineHasContent() const { return !m_runs.isEmpty() || !m_run.isEmpty(); }
    bool fits(double end) const { return !m_format.wordWrap || end <= m_format.width; }

    void addSegment(const QString &segment)
    {
        qsizetype i = 0;
        while (i < segment.size()) {
            qsizetype end = i;
            const bool blanks = isBlank(segment.at(i));
            while (end < segment.size() && isBlank(segment.at(end)) == blanks)
                ++end;
            const QString piece = segment.mid(i, end - i);
            if (blanks)
                m_pendingBlanks += piece;
            else
                addWord(piece);
            i = end;
        }
    }

    void addWord(const QString &word)
    {
        const double wordWidth = width(word);
        const double blanksWidth = m_pendingBlanks.isEmpty() ? 0 : width(m_pendingBlanks);
        if (fits(contentEnd() + blanksWidth + wordWidth)) {
            append(m_pendingBlanks, blanksWidth);
            append(word, wordWidth);
            m_pendingBlanks.clear();
            return;
        }
        m_pendingBlanks.clear();
        if (lineHasContent())
            endLine();
        if (fits(contentEnd() + wordWidth))
            append(word, wordWidth);
        else
            breakWord(word);
    }

    // A word wider than the line: as many characters as fit on each line, at least one.
    void breakWord(QString word)
    {
        while (!word.isEmpty()) {
            qsizetype take = 0;
            double taken = 0;
            while (take < word.size()) {
                qsizetype next = take + 1;
                if (word.at(take).isHighSurrogate() && next < word.size())
                    ++next;
                const double w = width(word.left(next));
                if (take > 0 && !fits(m_runX + w))
                    break;
                take = next;
                taken = w;
            }
            append(word.left(take), taken);
            word.remove(0, take);
            if (!word.isEmpty())
                endLine();
        }
    }

    void append(const QString &text, double textWidth)
    {
        m_run += text;
        m_runWidth += textWidth;
    }

    void tab()
    {
        m_pendingBlanks.clear();
        const double stop = nextTabStop(contentEnd());
        flushRun();
        if (m_format.wordWrap && stop >= m_format.width && lineHasContent()) {
            endLine();
            return;
        }
        m_runX = stop;
    }

    double nextTabStop(double x) const
    {
        for (const int stop : m_format.tabStops) {
            if (stop > x)
                return stop;
        }
        const double from = std::max(x, m_format.tabStops.isEmpty() ? 0.0 : double(m_format.tabStops.last()));
        return (std::floor(from / TextLayout::DefaultTabWidth) + 1) * TextLayout::DefaultTabWidth;
    }

    void flushRun()
    {
        if (!m_run.isEmpty())
            m_runs.append(TextRun{m_run, m_format.font, qRound(m_runX)});
        m_lineEnd = m_run.isEmpty() ? m_lineEnd : contentEnd();
        m_runX = contentEnd();
        m_run.clear();
        m_runWidth = 0;
    }

    void endLine()
    {
        flushRun();
        const int shift = alignmentShift();
        for (TextRun &run : m_runs)
            run.x += shift;
        m_lines.append(std::move(m_runs));
        m_runs.clear();
        m_pendingBlanks.clear();
        m_runX = 0;
        m_lineEnd = 0;
    }

    int alignmentShift() const
    {
        if (m_format.alignment & Qt::AlignRight)
            return qRound(m_format.width - m_lineEnd);
        if (m_format.alignment & Qt::AlignHCenter)
            return qRound((m_format.width - m_lineEnd) / 2);
        return 0;
    }

    const TextMeasurer &m_measurer;
    const TextFormat &m_format;
    QList<QList<TextRun>> m_lines;
    QList<TextRun> m_runs; // finished runs of the current line
    QString m_run; // the run being filled
    double m_runX = 0;
    double m_runWidth = 0;
    double m_lineEnd = 0; // where the current line's finished runs end
    QString m_pendingBlanks;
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
    if (!text.isEmpty() && !endedWithBreak)
        result << current;
    return result;
}

TextBlock TextLayout::layOut(const QString &text, const TextFormat &format) const
{
    LineBuilder builder(m_measurer, format);
    for (const QString &paragraph : paragraphs(text))
        builder.addParagraph(paragraph);

    TextBlock block;
    block.lineHeight = qRound(m_measurer.lineHeight(format.font));
    const int ascent = qRound(m_measurer.ascent(format.font));
    const QList<QList<TextRun>> lines = builder.takeLines();
    for (qsizetype i = 0; i < lines.size(); ++i)
        block.lines.append(TextLine{lines.at(i), int(i) * block.lineHeight + ascent});
    return block;
}
