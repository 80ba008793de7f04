/*
 * Checks and repairs UTF-16 text by stepping through it one code point at a time with
 * codePointLength, strips control characters under a chosen layout rule, and measures and cuts
 * text in code points rather than UTF-16 units.
 */
#include "platform/system/ValidText.h"

#include <algorithm>

namespace ValidText {

namespace {

// The length of a valid code point at i (1 or 2 units), or 0 for an unpaired surrogate.
qsizetype codePointLength(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (!c.isSurrogate())
        return 1;
    // A high surrogate followed by a low one is a pair; a low one on its own, or a high one at the
    // end or before a non-low unit, is unpaired.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return 2;
    return 0;
}

} // namespace

bool isValid(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = codePointLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString repaired(const QString &text)
{
    if (isValid(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = codePointLength(text, i);
        result += length == 0 ? QString(QChar::ReplacementCharacter) : text.mid(i, length);
        // Each unpaired unit is replaced one for one: "a", a lone high surrogate, then "b" gives
        // "a", U+FFFD, "b".
        i += length == 0 ? 1 : length;
    }
    return result;
}

bool isControl(QChar c)
{
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

namespace {

bool isLayout(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

QString withoutControls(const QString &text, Layout layout)
{
    const auto removed = [layout](QChar c) { return isControl(c) && !(layout == Layout::Kept && isLayout(c)); };
    if (!std::any_of(text.cbegin(), text.cend(), removed))
        return text;
    QString result;
    result.reserve(text.size());
    bool blankDue = false; // a run of layout characters between words
    for (const QChar c : text) {
        if (layout == Layout::OneLine && isLayout(c)) {
            // A blank is owed only once something has been written, so leading layout is dropped,
            // and it is spent only before a later character, so trailing layout is dropped too:
            // "a\r\nb" gives "a b".
            blankDue = !result.isEmpty();
            continue;
        }
        if (removed(c))
            continue;
        // A blank already in the text settles the owed one: "a\n b" gives "a b", not two blanks.
        if (blankDue && c != u' ')
            result += u' ';
        blankDue = false;
        result += c;
    }
    return result;
}

qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate is counted only when it does not close a pair: a letter followed by a
        // pair is 3 units but 2 characters.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

QString leftCharacters(const QString &text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype characters = 0; units < text.size() && characters < count; ++characters)
        units += codePointLength(text, units) == 2 ? 2 : 1;
    return text.left(units);
}

} // namespace ValidText
