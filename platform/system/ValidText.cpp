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
        i += length == 0 ? 1 : length;
    }
    return result;
}

QString withoutControls(const QString &text)
{
    const auto control = [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n'; };
    if (!std::any_of(text.cbegin(), text.cend(), control))
        return text;
    QString result = text;
    result.removeIf(control);
    return result;
}

} // namespace ValidText
