#include "platform/report/RtfReader.h"

#include <QSet>
#include <QStringList>

namespace {

constexpr double MinPoints = 4;
constexpr double MaxPoints = 144;
// Caps a parameter while its digits are read, so long digit strings cannot overflow and the value
// fits an int.
constexpr int ParameterLimit = 1000000000;

// Destinations whose content is not text.
const QSet<QString> &skippedDestinations()
{
    // A word listed here sets the current group to skipping until the group closes, since the
    // destination is part of the saved state.
    static const QSet<QString> words{
        QStringLiteral("colortbl"),
        QStringLiteral("stylesheet"),
        QStringLiteral("info"),
        QStringLiteral("pict"),
        QStringLiteral("object"),
        QStringLiteral("header"),
        QStringLiteral("headerl"),
        QStringLiteral("headerr"),
        QStringLiteral("headerf"),
        QStringLiteral("footer"),
        QStringLiteral("footerl"),
        QStringLiteral("footerr"),
        QStringLiteral("footerf"),
        QStringLiteral("footnote"),
        QStringLiteral("fldinst"),
        QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"),
        QStringLiteral("filetbl"),
        QStringLiteral("revtbl"),
        QStringLiteral("rsidtbl"),
        QStringLiteral("generator"),
        QStringLiteral("xmlnstbl"),
        QStringLiteral("themedata"),
        QStringLiteral("datastore"),
    };
    return words;
}

QChar windows1252(uchar byte)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // Only bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of the
    // same value.
    return byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(byte);
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

QList<RichParagraph> RtfReader::read(const QString &rtf, const ReportFont &base)
{
    return RtfReader(rtf, base).read();
}

QString RtfReader::plainText(const QList<RichParagraph> &paragraphs)
{
    // Paragraphs 'ab' and 'c' give 'ab\nc'; no paragraphs give an empty string.
    QStringList lines;
    for (const RichParagraph &paragraph : paragraphs) {
        QString line;
        for (const RichRun &run : paragraph.runs)
            line += run.text;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

RtfReader::RtfReader(const QString &rtf, const ReportFont &base)
    : m_source(rtf)
    , m_base(base)
{
    // Line breaks are dropped before parsing, so they never reach the text.
    m_source.remove(QLatin1Char('\r'));
    m_source.remove(QLatin1Char('\n'));
    // Both start in the base font, so text before any font word, and an empty first paragraph, use
    // it.
    m_state.font = base;
    m_paragraph.font = base;
}

QList<RichParagraph> RtfReader::read()
{
    while (m_at < m_source.size()) {
        const QChar c = m_source.at(m_at);
        if (c == u'\\') {
            readControl();
        } else if (c == u'{') {
            ++m_at;
            openGroup();
        } else if (c == u'}') {
            ++m_at;
            closeGroup();
        } else {
            ++m_at;
            text(c == u'\t' ? QStringLiteral("\t") : QString(c));
        }
    }
    // Input that ends inside the font table still records its last entry, and trailing text
    // without \par becomes a final paragraph; a trailing paragraph without runs is dropped.
    if (m_state.destination == Destination::FontTable)
        endFontTableEntry();
    if (!m_paragraph.runs.isEmpty())
        endParagraph();
    return m_paragraphs;
}

void RtfReader::readControl()
{
    ++m_at; // the backslash
    if (m_at >= m_source.size())
        return;
    const QChar c = m_source.at(m_at);
    if (c == u'\'') {
        ++m_at;
        readHexCharacter();
        return;
    }
    // A control symbol is one non-letter character; \* sets the current group to skip to its end.
    if (!isLetter(c)) {
        ++m_at;
        if (c == u'{' || c == u'}' || c == u'\\')
            text(QString(c));
        else if (c == u'*')
            m_state.destination = Destination::Skip;
        else if (c == u'~')
            text(QString(QChar(0x00A0)));
        else if (c == u'_')
            text(QString(QChar(0x2011)));
        return; // other control symbols (\- and the rest) print nothing
    }
    const qsizetype start = m_at;
    while (m_at < m_source.size() && isLetter(m_source.at(m_at)))
        ++m_at;
    const QString word = m_source.mid(start, m_at - start);
    bool negative = false;
    // A minus is taken only when a digit follows; otherwise it stays in the source as text.
    if (m_at + 1 < m_source.size() && m_source.at(m_at) == u'-' && m_source.at(m_at + 1).isDigit()) {
        negative = true;
        ++m_at;
    }
    bool hasParameter = false;
    qint64 parameter = 0;
    // '\fs24 x' reads word 'fs' with parameter 24; the blank is then consumed as the delimiter, so
    // 'x' is the next text.
    while (m_at < m_source.size() && m_source.at(m_at) >= u'0' && m_source.at(m_at) <= u'9') {
        hasParameter = true;
        parameter = qMin<qint64>(parameter * 10 + (m_source.at(m_at).unicode() - u'0'), ParameterLimit);
        ++m_at;
    }
    if (m_at < m_source.size() && m_source.at(m_at) == u' ')
        ++m_at; // the delimiter
    controlWord(word, hasParameter, int(negative ? -parameter : parameter));
}

void RtfReader::readHexCharacter()
{
    int value = 0;
    int digits = 0;
    // At most two hex digits are read; with fewer, the digits read are still consumed and nothing
    // prints.
    while (digits < 2 && m_at < m_source.size() && hexDigit(m_source.at(m_at)) >= 0) {
        value = value * 16 + hexDigit(m_source.at(m_at));
        ++digits;
        ++m_at;
    }
    if (digits == 2)
        text(QString(windows1252(uchar(value))));
}

void RtfReader::controlWord(const QString &word, bool hasParameter, int parameter)
{
    // In a skipped destination every word, \par included, is ignored.
    if (m_state.destination == Destination::Skip)
        return;
    if (m_state.destination == Destination::FontTable) {
        // In the table only \fN counts: it closes the previous entry and starts entry N, so '{\f0
        // Arial;}' maps 0 to 'Arial'.
        if (word == u"f") {
            endFontTableEntry();
            m_tableFont = parameter;
        }
        return;
    }
    // A toggle is on without a parameter or with a nonzero one: \b and \b1 set bold, \b0 clears
    // it.
    const bool on = !hasParameter || parameter != 0;
    if (skippedDestinations().contains(word)) {
        m_state.destination = Destination::Skip;
    } else if (word == u"fonttbl") {
        m_state.destination = Destination::FontTable;
    } else if (word == u"deff") {
        m_defaultFont = parameter;
    } else if (word == u"f") {
        // An unknown number falls back to the base family; any \f stops the default font from
        // being applied later.
        m_state.font.family = family(parameter);
        m_fontChosen = true;
    } else if (word == u"fs") {
        // Half-points: \fs24 gives 12 points, \fs2 gives 1 and is raised to 4, and a bare \fs
        // gives 12.
        m_state.font.points = qBound(MinPoints, hasParameter ? parameter / 2.0 : 12.0, MaxPoints);
    } else if (word == u"b") {
        m_state.font.bold = on;
    } else if (word == u"i") {
        m_state.font.italic = on;
    } else if (word == u"ul") {
        m_state.font.underline = on;
    } else if (word == u"ulnone") {
        m_state.font.underline = false;
    } else if (word == u"plain") {
        m_state.font = plainFont();
    } else if (word == u"pard") {
        m_state.alignment = Qt::AlignLeft;
    } else if (word == u"ql") {
        m_state.alignment = Qt::AlignLeft;
    } else if (word == u"qc") {
        m_state.alignment = Qt::AlignHCenter;
    } else if (word == u"qr") {
        m_state.alignment = Qt::AlignRight;
    } else if (word == u"qj") {
        m_state.alignment = Qt::AlignJustify;
    } else if (word == u"par") {
        m_skipping = 0;
        endParagraph();
    } else if (word == u"line") {
        text(QString(QChar(0x2028)));
    } else if (word == u"tab") {
        text(QStringLiteral("\t"));
    } else if (word == u"uc") {
        m_state.unicodeSkip = qMax(0, parameter);
    } else if (word == u"u") {
        const int code = parameter < 0 ? parameter + 0x10000 : parameter;
        m_skipping = 0;
        if (code >= 0 && code <= 0xFFFF)
            text(QString(QChar(char16_t(code))));
        m_skipping = m_state.unicodeSkip;
    } else {
        characterWord(word);
    }
}

// Words that stand for a character; others are ignored.
void RtfReader::characterWord(const QString &word)
{
    static const QHash<QString, QChar> characters{
        {QStringLiteral("lquote"), QChar(0x2018)},    {QStringLiteral("rquote"), QChar(0x2019)},
        {QStringLiteral("ldblquote"), QChar(0x201C)}, {QStringLiteral("rdblquote"), QChar(0x201D)},
        {QStringLiteral("bullet"), QChar(0x2022)},    {QStringLiteral("endash"), QChar(0x2013)},
        {QStringLiteral("emdash"), QChar(0x2014)},
    };
    const auto found = characters.constFind(word);
    if (found != characters.constEnd())
        text(QString(*found));
}

void RtfReader::openGroup()
{
    // Saves the state, so formatting set inside the group ends with the group.
    m_skipping = 0;
    m_stack.append(m_state);
}

void RtfReader::closeGroup()
{
    m_skipping = 0;
    if (m_stack.isEmpty())
        return; // a surplus closing brace
    // Worked out before the restore: true only when this brace closes the outermost font table
    // group.
    const bool leavesFontTable =
        m_state.destination == Destination::FontTable && m_stack.last().destination != Destination::FontTable;
    // Closing any group inside the table finishes its entry, even without a semicolon.
    if (m_state.destination == Destination::FontTable)
        endFontTableEntry();
    m_state = m_stack.takeLast();
    // The default font is known once the table is read.
    if (leavesFontTable && !m_fontChosen && m_fonts.contains(m_defaultFont))
        m_state.font.family = m_fonts.value(m_defaultFont);
}

void RtfReader::text(const QString &characters)
{
    if (m_state.destination == Destination::Skip)
        return;
    if (m_state.destination == Destination::FontTable) {
        for (const QChar c : characters)
            fontTableText(c);
        return;
    }
    // Each call here carries a single character, so one call uses up one skip.
    if (m_skipping > 0) {
        --m_skipping;
        return;
    }
    QList<RichRun> &runs = m_paragraph.runs;
    // Text in the same font extends the last run: 'a\b b' gives two runs, while 'a\b0 b' gives
    // one.
    if (!runs.isEmpty() && runs.last().font == m_state.font)
        runs.last().text += characters;
    else
        runs.append(RichRun{characters, m_state.font});
}

void RtfReader::fontTableText(QChar c)
{
    if (c == u';')
        endFontTableEntry();
    else
        m_tableName += c;
}

void RtfReader::endFontTableEntry()
{
    // An entry needs a number and a non-blank name; a repeated number replaces the earlier name.
    if (m_tableFont >= 0 && !m_tableName.trimmed().isEmpty())
        m_fonts.insert(m_tableFont, m_tableName.trimmed());
    m_tableFont = -1;
    m_tableName.clear();
}

void RtfReader::endParagraph()
{
    // The paragraph takes the alignment and font current at \par, not those at its start.
    m_paragraph.alignment = m_state.alignment;
    m_paragraph.font = m_state.font;
    m_paragraphs.append(m_paragraph);
    m_paragraph = RichParagraph();
    // The next paragraph starts in the current font, which sets the height of a line left without
    // text.
    m_paragraph.font = m_state.font;
}

ReportFont RtfReader::plainFont() const
{
    ReportFont font = m_base;
    // \plain keeps the base size and style but takes the \deff family when the table names it.
    font.family = family(m_defaultFont);
    return font;
}

QString RtfReader::family(int number) const
{
    // An unknown number, including -1 when \deff never appeared, gives the base family.
    return m_fonts.value(number, m_base.family);
}
