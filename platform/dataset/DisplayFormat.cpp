/*
 * Turns values into display text through masks. Numbers become decimal text and are rounded and
 * laid out as digit strings, so a mask never sees binary floating-point error. A number mask
 * splits on ';' into sections for positive, negative and zero values; the chosen section is parsed
 * into tokens and placeholder counts, then filled from the rounded digits. Date-time masks are
 * scanned in runs of the same letter, each run picking a field and its width, with English day and
 * month names. formatValue picks the formatter from the value's type.
 */
#include "platform/dataset/DisplayFormat.h"

#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// ---------------------------------------------------------------------------------------------
// Exact decimals

struct ExactDecimal
{
    // Zero is never negative: parseDecimal clears the sign when both digit strings are empty.
    bool negative = false;
    QString integer; // no leading zeros; empty for zero
    QString fraction; // no trailing zeros

    bool isZero() const { return integer.isEmpty() && fraction.isEmpty(); }
};

// Accepts an optional sign, digits and at most one point; e.g. "-0012.3400" gives negative, "12"
// and "34".
ExactDecimal parseDecimal(const QString &text)
{
    ExactDecimal result;
    QString body = text.trimmed();
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        result.negative = body.front() == QLatin1Char('-');
        body.remove(0, 1);
    }
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? body : body.left(point);
    QString fraction = point < 0 ? QString() : body.mid(point + 1);
    const auto allDigits = [](const QString &part) {
        return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isDigit(); });
    };
    // An empty body, a lone point, or any character other than digits around the point throws.
    if ((integer.isEmpty() && fraction.isEmpty()) || !allDigits(integer) || !allDigits(fraction))
        throw EConvertError(QStringLiteral("'%1' is not a valid number.").arg(text));
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    result.integer = integer;
    result.fraction = fraction;
    // "-0.000" becomes plain zero, so a sign is never shown for it.
    if (result.isZero())
        result.negative = false;
    return result;
}

// Adds one unit in the last place of a digit string.
QString incremented(QString digits)
{
    // Carries from the right, e.g. "199" becomes "200"; an all-nines string grows a digit: "99"
    // becomes "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// Rounds half away from zero to `decimals` places; the result's fraction has exactly that length.
ExactDecimal rounded(const ExactDecimal &value, int decimals)
{
    ExactDecimal result = value;
    // Enough digits already: pad with zeros, e.g. fraction "5" at 3 places becomes "500".
    if (result.fraction.size() <= decimals) {
        result.fraction = result.fraction.leftJustified(decimals, QLatin1Char('0'));
        return result;
    }
    // Only the first dropped digit decides: 2.345 at 2 places has digit '5', so "234" rounds to
    // "235", giving 2.35.
    const bool up = result.fraction[decimals] >= QLatin1Char('5');
    QString digits = result.integer + result.fraction.left(decimals);
    // With no integer and no decimals kept, e.g. 0.7 at 0 places, the digits are empty and start
    // from "0", becoming "1".
    if (up)
        digits = incremented(digits.isEmpty() ? QStringLiteral("0") : digits);
    // Makes sure an integer part remains: 0.046 at 2 places gives "04", then "05", padded to
    // "005", so integer "" and fraction "05".
    digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    result.integer = digits.left(digits.size() - decimals);
    result.fraction = digits.right(decimals);
    // Restores the invariant of no leading zeros in the integer part.
    while (result.integer.startsWith(QLatin1Char('0')))
        result.integer.remove(0, 1);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Number masks

struct MaskToken
{
    enum Kind { Digit, Point, Literal };
    Kind kind;
    QChar placeholder; // '0' or '#'
    QString text;
};

// E.g. "#,#00.0#" has four integer placeholders, grouping, minInteger 2, minDecimals 1 and
// maxDecimals 2; the comma produces no token.
struct NumberSection
{
    QList<MaskToken> tokens;
    bool grouping = false;
    int integerPlaceholders = 0;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// A ';' inside quotes stays in its section, and the quotes are kept for parseSection; e.g. "0;(0)"
// splits into "0" and "(0)".
QStringList splitSections(const QString &mask)
{
    QStringList sections(1);
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

NumberSection parseSection(const QString &section)
{
    NumberSection result;
    bool afterPoint = false;
    int firstIntegerZero = -1;
    int decimalPlaceholders = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            result.tokens.append({MaskToken::Digit, c, {}});
            if (afterPoint) {
                ++decimalPlaceholders;
                // minDecimals is the position of the last '0' after the point, so "0.#0" always
                // shows two decimals.
                if (c == QLatin1Char('0'))
                    result.minDecimals = decimalPlaceholders;
            } else {
                if (c == QLatin1Char('0') && firstIntegerZero < 0)
                    firstIntegerZero = result.integerPlaceholders;
                ++result.integerPlaceholders;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            result.tokens.append({MaskToken::Point, {}, {}});
        } else if (c == QLatin1Char(',')) {
            result.grouping = true;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote without its closing partner makes the rest of the section literal.
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            result.tokens.append({MaskToken::Literal, {}, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else {
            result.tokens.append({MaskToken::Literal, {}, QString(c)});
        }
    }
    result.maxDecimals = decimalPlaceholders;
    // Counts integer placeholders from the first '0' on, e.g. "##0" gives 1 and "#00" gives 2.
    result.minInteger = firstIntegerZero < 0 ? 0 : result.integerPlaceholders - firstIntegerZero;
    return result;
}

QString applySection(const NumberSection &section, const ExactDecimal &magnitude)
{
    ExactDecimal value = rounded(magnitude, section.maxDecimals);
    QString fraction = value.fraction;
    // Trailing zeros are optional down to minDecimals; with "0.0#" the value 1.50 shows as "1.5".
    while (fraction.size() > section.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString digits = value.integer.rightJustified(section.minInteger, QLatin1Char('0'));

    // Integer digits line up with the placeholders from the right; surplus leading digits go to
    // the first placeholder.
    const auto integerDigits = [&](qsizetype from, qsizetype to) {
        QString out;
        for (qsizetype k = std::max<qsizetype>(from, 0); k < to; ++k) {
            // A comma goes before digit k when the digits left are a multiple of three: "1234567"
            // becomes "1,234,567".
            if (section.grouping && k > 0 && (digits.size() - k) % 3 == 0)
                out.append(QLatin1Char(','));
            out.append(digits[k]);
        }
        return out;
    };

    QString out;
    int integerIndex = 0;
    int decimalIndex = 0;
    bool afterPoint = false;
    // E.g. digits "12345" against two placeholders gives offset 3: the first placeholder takes
    // "1234", the second "5". With fewer digits than placeholders the offset is negative and the
    // leading '#' slots print nothing.
    const qsizetype offset = digits.size() - section.integerPlaceholders;
    for (const MaskToken &token : section.tokens) {
        switch (token.kind) {
        case MaskToken::Literal:
            out.append(token.text);
            break;
        case MaskToken::Point:
            afterPoint = true;
            // The point shows only if some decimal survives, so "0.##" shows 3 as "3".
            if (!fraction.isEmpty())
                out.append(QLatin1Char('.'));
            break;
        case MaskToken::Digit:
            if (afterPoint) {
                // '#' slots past the kept decimals print nothing.
                if (decimalIndex < fraction.size())
                    out.append(fraction[decimalIndex]);
                ++decimalIndex;
            } else {
                const qsizetype to = offset + integerIndex + 1;
                const qsizetype from = integerIndex == 0 ? 0 : to - 1;
                out.append(integerDigits(from, to));
                ++integerIndex;
            }
            break;
        }
    }
    // E.g. ".00" with 12.5 gives "12.50": all integer digits go in front of what the section
    // produced.
    if (section.integerPlaceholders == 0 && !digits.isEmpty())
        out.prepend(integerDigits(0, digits.size())); // a mask without integer placeholders
    return out;
}

bool roundsToZero(const ExactDecimal &value, const NumberSection &section)
{
    // Zero after rounding at the section's decimals, e.g. -0.004 at 2 places.
    const ExactDecimal r = rounded(value, section.maxDecimals);
    return r.integer.isEmpty()
           && std::all_of(r.fraction.cbegin(), r.fraction.cend(), [](QChar c) { return c == QLatin1Char('0'); });
}

QString formatExact(const QString &mask, const ExactDecimal &value)
{
    const QStringList sections = splitSections(mask);
    const auto sectionAt = [&](int index) {
        // A missing or empty section falls back to the first one.
        return index < sections.size() && !sections[index].isEmpty() ? sections[index] : sections[0];
    };
    ExactDecimal magnitude = value;
    magnitude.negative = false;
    // Sections get the unsigned magnitude and supply their own sign characters: "0;(0)" shows -5
    // as "(5)".
    if (value.isZero() && sections.size() >= 3)
        return applySection(parseSection(sectionAt(2)), magnitude);
    if (value.negative && sections.size() >= 2)
        return applySection(parseSection(sectionAt(1)), magnitude);
    const NumberSection section = parseSection(sections[0]);
    const QString text = applySection(section, magnitude);
    // A negative value that rounds to zero shows no sign.
    return value.negative && !roundsToZero(magnitude, section) ? QLatin1Char('-') + text : text;
}

// ---------------------------------------------------------------------------------------------
// Date-time masks

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Counts the run case-insensitively, so "Dd" is a run of two.
qsizetype runLength(const QString &mask, qsizetype at)
{
    const QChar c = mask[at].toLower();
    qsizetype n = 1;
    while (at + n < mask.size() && mask[at + n].toLower() == c)
        ++n;
    return n;
}

bool hasTwelveHourMarker(const QString &mask)
{
    const QString lower = mask.toLower();
    // Any marker anywhere in the mask makes every hour field 12-hour.
    return lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"));
}

QString formatDateTimeParts(const QString &mask, QDate date, QTime time, int depth)
{
    // Names are always English, whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const bool twelveHour = hasTwelveHourMarker(mask);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            out.append(mask.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const QString marker = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            // The marker's case follows its first letter: "AM/PM" gives "AM", "am/pm" gives "am".
            out.append(c.isUpper() ? marker.toUpper() : marker);
            i += 5;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            const QChar marker = time.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p');
            out.append(c.isUpper() ? marker.toUpper() : marker);
            i += 3;
            continue;
        }
        const qsizetype n = runLength(mask, i);
        bool hour = false;
        if (lower == QLatin1Char('d')) {
            // Five or more 'd's expand to the short date format, one level deep only, so a short
            // date format holding "ddddd" cannot recurse.
            if (n >= 5)
                out.append(depth == 0 ? formatDateTimeParts(FormatSettings::shortDateFormat(), date, time, depth + 1)
                                      : QString());
            else if (n == 4)
                out.append(english.dayName(date.dayOfWeek(), QLocale::LongFormat));
            else if (n == 3)
                out.append(english.dayName(date.dayOfWeek(), QLocale::ShortFormat));
            else
                out.append(n == 2 ? twoDigits(date.day()) : QString::number(date.day()));
        } else if (lower == QLatin1Char('m')) {
            // A run of one or two 'm's right after an hour is minutes (h:mm); otherwise it is the
            // month.
            if (lastWasHour && n <= 2)
                out.append(n == 2 ? twoDigits(time.minute()) : QString::number(time.minute()));
            else if (n >= 4)
                out.append(english.monthName(date.month(), QLocale::LongFormat));
            else if (n == 3)
                out.append(english.monthName(date.month(), QLocale::ShortFormat));
            else
                out.append(n == 2 ? twoDigits(date.month()) : QString::number(date.month()));
        } else if (lower == QLatin1Char('y')) {
            // One or two 'y's give two digits, e.g. 2024 as "24"; longer runs give four digits.
            out.append(n <= 2 ? twoDigits(date.year() % 100)
                              : QString::number(date.year()).rightJustified(4, QLatin1Char('0')));
        } else if (lower == QLatin1Char('h')) {
            int h = time.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out.append(n >= 2 ? twoDigits(h) : QString::number(h));
            hour = true;
        } else if (lower == QLatin1Char('n')) {
            out.append(n >= 2 ? twoDigits(time.minute()) : QString::number(time.minute()));
        } else if (lower == QLatin1Char('s')) {
            out.append(n >= 2 ? twoDigits(time.second()) : QString::number(time.second()));
        } else if (lower == QLatin1Char('z')) {
            // Three or more 'z's pad milliseconds to three digits, e.g. 7 as "007".
            out.append(n >= 3 ? QString::number(time.msec()).rightJustified(3, QLatin1Char('0'))
                              : QString::number(time.msec()));
        } else {
            // Any other run is copied as it stands.
            out.append(mask.mid(i, n));
            i += n;
            continue; // literals keep an hour's claim on a following "m" (h:mm)
        }
        // Every letter field other than an hour clears the claim on a following "m".
        lastWasHour = hour;
        i += n;
    }
    return out;
}

// A number mask: digit placeholders and no date-time letters outside its quoted literals.
bool isNumberMask(const QString &mask)
{
    // E.g. "0.00" and "#,##0 'kg'" are number masks; "yyyy" and an empty mask are not.
    bool placeholder = false;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c.isLetter()) {
            return false;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            placeholder = true;
        }
    }
    return placeholder;
}

// Digits with at most one decimal point and a leading sign ("-1234.5").
bool isDecimalText(const QString &text)
{
    // Accepts "5." and ".5" but no exponent, grouping or surrounding spaces.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return decimal.match(text).hasMatch();
}

} // namespace

namespace DisplayFormat {

QString formatDecimal(const QString &mask, const QString &decimalText)
{
    const ExactDecimal value = parseDecimal(decimalText);
    if (mask.isEmpty()) {
        // No mask gives normalized text: "-007.50" becomes "-7.5" and "0.0" becomes "0".
        QString plain = (value.negative ? QStringLiteral("-") : QString())
                        + (value.integer.isEmpty() ? QStringLiteral("0") : value.integer);
        return value.fraction.isEmpty() ? plain : plain + QLatin1Char('.') + value.fraction;
    }
    return formatExact(mask, value);
}

QString formatNumber(const QString &mask, qint64 value)
{
    return formatDecimal(mask, QString::number(value));
}

QString formatCurrency(const QString &mask, Currency value)
{
    return formatDecimal(mask, value.toString());
}

QString formatNumber(const QString &mask, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Shortest round-trip fixed notation, so 0.1 is formatted from "0.1" rather than its binary
    // expansion; infinities and NaN skip the mask.
    return formatDecimal(mask, QString::number(value, 'f', QLocale::FloatingPointShortest));
}

QString formatDateTime(const QString &mask, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return formatDateTimeParts(mask, value.date(), value.time(), 0);
}

QString formatDate(const QString &mask, QDate value)
{
    if (!value.isValid())
        return QString();
    // A date alone is formatted at midnight.
    return formatDateTimeParts(mask, value, QTime(0, 0), 0);
}

QString formatTime(const QString &mask, QTime value)
{
    if (!value.isValid())
        return QString();
    // A time alone is given a fixed date, so date letters in the mask still have a date to show.
    return formatDateTimeParts(mask, QDate(1899, 12, 30), value, 0);
}

// "true text;false text"; without a mask, or a mask without ";", the value's plain text.
QString formatBoolean(const QString &mask, bool value)
{
    const qsizetype separator = mask.indexOf(QLatin1Char(';'));
    if (separator < 0)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    // E.g. "Yes;No" shows true as "Yes" and false as "No".
    return value ? mask.left(separator) : mask.mid(separator + 1);
}

QString formatValue(const QString &mask, const QVariant &value)
{
    // A null or invalid value shows as empty text.
    if (value.isNull() || !value.isValid())
        return QString();
    // Currency is a custom type, checked before the switch on built-in type ids.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return formatCurrency(mask, value.value<Currency>());
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return formatDateTime(mask.isEmpty() ? QStringLiteral("ddddd h:nn:ss AM/PM") : mask, value.toDateTime());
    case QMetaType::QDate:
        return formatDate(mask.isEmpty() ? QStringLiteral("ddddd") : mask, value.toDate());
    case QMetaType::QTime:
        return formatTime(mask.isEmpty() ? QStringLiteral("h:nn:ss AM/PM") : mask, value.toTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers without a mask keep their plain text.
        return mask.isEmpty() ? value.toString() : formatNumber(mask, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles always go through formatNumber, so an empty mask gives normalized decimal text.
        return formatNumber(mask, value.toDouble());
    case QMetaType::Bool:
        return formatBoolean(mask, value.toBool());
    case QMetaType::QString: {
        // An amount kept as text shows through a number mask; other text as it stands.
        const QString text = value.toString().trimmed();
        // Other masks, or text that is not a plain decimal, leave the string untrimmed as held.
        return isNumberMask(mask) && isDecimalText(text) ? formatDecimal(mask, text) : value.toString();
    }
    default:
        return value.toString();
    }
}

} // namespace DisplayFormat
