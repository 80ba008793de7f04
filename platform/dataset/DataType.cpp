/*
 * Converts loosely typed QVariant values, as drivers and controls hand them over, into one
 * canonical form per DataType, and back into what a statement binds. coerce dispatches on the type
 * to private converters, which accept integral, floating, currency and text inputs and throw
 * EConvertError through notValid when a value does not fit. Blank text becomes null for every
 * non-text type. toSql coerces first and then narrows the result to a bindable form. A
 * fixed-position date reader serves both parseDateTime and canonicalDateTimeParts ahead of the
 * slower format parsing, for UTF-16 and UTF-8 text alike.
 */
#include "platform/dataset/DataType.h"

#include "platform/dataset/Currency.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/system/Exceptions.h"

#include <cmath>

namespace DataValues {

namespace {

// Never returns, so each converter can end a failed case here without producing a value.
[[noreturn]] void notValid(const QVariant &value, DataType type)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2 value.").arg(value.toString(), typeName(type)));
}

// Bool is not among these types; each caller handles it separately.
bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Tries each source kind in turn: integers as they are, bools as 0 or 1, whole finite doubles,
// whole Currency amounts, and trimmed text last. Example: 42.0 gives 42, while 42.5 throws with
// the type's name in the message.
qlonglong toLongLong(const QVariant &value, DataType type)
{
    if (isIntegral(value))
        return value.toLongLong();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // The magnitude bound keeps the cast to qlonglong within range, and the trunc comparison
        // rejects any fraction.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return qlonglong(d);
        notValid(value, type);
    }
    if (value.canConvert<Currency>() && value.typeId() == QMetaType::fromType<Currency>().id()) {
        const Currency c = value.value<Currency>();
        // A raw value divisible by Scale is a whole amount, and dividing by Scale gives its units.
        if (c.raw() % Currency::Scale == 0)
            return c.raw() / Currency::Scale;
        notValid(value, type);
    }
    bool ok = false;
    // Text is trimmed first, so " 17 " reads as 17.
    const qlonglong result = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        notValid(value, type);
    return result;
}

bool toBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Integers and doubles are true when nonzero, so 2 and -0.5 both read as true.
    if (isIntegral(value) || value.typeId() == QMetaType::Double)
        return value.toDouble() != 0;
    // Matches fixed words case-insensitively after trimming; anything else, such as "2" or
    // "maybe", throws.
    const QString text = value.toString().trimmed().toLower();
    if (text == u"1" || text == u"true" || text == u"t" || text == u"y" || text == u"yes")
        return true;
    if (text == u"0" || text == u"false" || text == u"f" || text == u"n" || text == u"no")
        return false;
    notValid(value, DataType::Boolean);
}

Currency toCurrency(const QVariant &value)
{
    if (value.typeId() == QMetaType::fromType<Currency>().id())
        return value.value<Currency>();
    // Integers become whole units; any other type is parsed from its text by Currency::fromString.
    if (isIntegral(value))
        return Currency::fromUnits(value.toLongLong());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return Currency::fromDouble(value.toDouble());
    return Currency::fromString(value.toString());
}

double toDouble(const QVariant &value)
{
    if (value.typeId() == QMetaType::fromType<Currency>().id())
        return value.value<Currency>().toDouble();
    bool ok = false;
    // Only strings are trimmed; other variants use QVariant's own conversion, whose ok flag
    // rejects non-numeric values.
    const double result =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok)
        notValid(value, DataType::Float);
    return result;
}

QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QDateTime result = parseDateTime(value.toString());
    if (!result.isValid())
        notValid(value, DataType::DateTime);
    return result;
}

// Only a QString made of whitespace counts as blank.
bool isBlankText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

} // namespace

QVariant coerce(const QVariant &value, DataType type)
{
    // Null or invalid input returns an invalid QVariant at once, so every case below sees a real
    // value.
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
    case DataType::Unknown:
        return value;
    case DataType::String:
    case DataType::Memo:
        if (value.typeId() == QMetaType::QString)
            return value;
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        // Date-times become SqlDateTime's text form, not QVariant's default text.
        if (value.typeId() == QMetaType::QDateTime)
            return SqlDateTime::toText(value.toDateTime());
        if (value.typeId() == QMetaType::fromType<Currency>().id())
            return value.value<Currency>().toString();
        return value.toString();
    case DataType::Integer: {
        // Blank text counts as null for every non-text type, so a field cleared to spaces yields
        // null rather than an error.
        if (isBlankText(value))
            return QVariant();
        const qlonglong v = toLongLong(value, type);
        // Reads 64 bits first, so out-of-range values throw instead of wrapping: 3000000000 fails
        // for Integer but passes for Int64.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            notValid(value, type);
        return int(v);
    }
    case DataType::Int64:
        if (isBlankText(value))
            return QVariant();
        return toLongLong(value, type);
    case DataType::Boolean:
        if (isBlankText(value))
            return QVariant();
        return toBool(value);
    case DataType::Float:
        if (isBlankText(value))
            return QVariant();
        return toDouble(value);
    case DataType::Currency:
        if (isBlankText(value))
            return QVariant();
        return QVariant::fromValue(toCurrency(value));
    case DataType::DateTime:
        if (isBlankText(value))
            return QVariant();
        return toDateTime(value);
    case DataType::Bytes:
        // Text is stored as its UTF-8 bytes.
        if (value.typeId() == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    }
    return value;
}

QVariant toSql(const QVariant &value, DataType type)
{
    // Coerces first, so every accepted input form binds the same way and conversion errors surface
    // before the statement runs.
    const QVariant canonical = coerce(value, type);
    if (canonical.isNull())
        return QVariant();
    switch (type) {
    case DataType::Boolean:
        return canonical.toBool() ? 1 : 0;
    case DataType::Currency:
        return canonical.value<Currency>().toString();
    case DataType::DateTime:
        return canonical.toDateTime();
    case DataType::String:
        return trimRight(canonical.toString());
    case DataType::Unknown:
        // With no declared type, the value's own type picks the same narrowing as the typed cases;
        // a QDate becomes its start of day.
        if (canonical.typeId() == QMetaType::Bool)
            return canonical.toBool() ? 1 : 0;
        if (canonical.typeId() == QMetaType::fromType<Currency>().id())
            return canonical.value<Currency>().toString();
        if (canonical.typeId() == QMetaType::QDate)
            return canonical.toDate().startOfDay();
        if (canonical.typeId() == QMetaType::QString)
            return trimRight(canonical.toString());
        return canonical;
    default:
        return canonical;
    }
}

DataType typeOf(QMetaType metaType)
{
    // Narrower integers map to Integer and 64-bit ones to Int64; unlisted types such as Long map
    // to Unknown.
    switch (metaType.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return DataType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return DataType::Int64;
    case QMetaType::Bool:
        return DataType::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return DataType::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return DataType::DateTime;
    case QMetaType::QByteArray:
        return DataType::Bytes;
    case QMetaType::QString:
        return DataType::String;
    default:
        return DataType::Unknown;
    }
}

namespace {

char16_t charAt(QStringView s, qsizetype i)
{
    return s.at(i).unicode();
}

char16_t charAt(QByteArrayView s, qsizetype i)
{
    // Each byte is taken as a code unit by value, which suffices because partsOf compares only
    // ASCII digits and separators.
    return char16_t(uchar(s.at(i)));
}

// Digits at [from, from + count), or -1.
template<typename Text>
int digitsAt(Text s, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = charAt(s, i);
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Read without the cost of a format parser: "yyyy-MM-dd" and SqlDateTime::TextFormat (or with
// "T").
template<typename Text>
std::optional<DateTimeParts> partsOf(Text s)
{
    // Length alone picks the shape: 10 characters means a date, 19 a date with a time, and
    // positions 4 and 7 must hold dashes.
    if ((s.size() != 10 && s.size() != 19) || charAt(s, 4) != u'-' || charAt(s, 7) != u'-')
        return std::nullopt;
    const int year = digitsAt(s, 0, 4);
    const int month = digitsAt(s, 5, 2);
    const int day = digitsAt(s, 8, 2);
    // A non-digit gives -1 for month or day, which QDate::isValid rejects; the year gets its own
    // sign test because negative years are valid dates.
    if (year < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    DateTimeParts parts;
    parts.year = qint16(year);
    parts.month = quint8(month);
    parts.day = quint8(day);
    parts.dateOnly = s.size() == 10;
    if (parts.dateOnly)
        return parts;
    // Position 10 may hold a space or T, and positions 13 and 16 must hold colons.
    if ((charAt(s, 10) != u' ' && charAt(s, 10) != u'T') || charAt(s, 13) != u':' || charAt(s, 16) != u':')
        return std::nullopt;
    const int hour = digitsAt(s, 11, 2);
    const int minute = digitsAt(s, 14, 2);
    const int second = digitsAt(s, 17, 2);
    // A -1 from bad digits fails QTime::isValid.
    if (!QTime::isValid(hour, minute, second))
        return std::nullopt;
    parts.hour = quint8(hour);
    parts.minute = quint8(minute);
    parts.second = quint8(second);
    return parts;
}

QDateTime parseCanonical(const QString &s)
{
    const std::optional<DateTimeParts> parts = canonicalDateTimeParts(s);
    return parts ? parts->toLocalDateTime() : QDateTime();
}

} // namespace

QDateTime parseDateTime(const QString &text)
{
    const QString s = text.trimmed();
    // The fixed-position reader goes first; the format list runs only for text it refuses, such as
    // fractional seconds or a time without seconds.
    if (const QDateTime canonical = parseCanonical(s); canonical.isValid())
        return canonical;
    // Built on the first call; the formats are tried in order and the first valid result wins.
    static const QStringList formats = {
        SqlDateTime::TextFormat,
        QStringLiteral("yyyy-MM-dd HH:mm:ss.z"),
        QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss.z"),
    };
    for (const QString &format : formats) {
        const QDateTime result = QDateTime::fromString(s, format);
        if (result.isValid())
            return result;
    }
    const QDate date = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date.startOfDay();
    return QDateTime();
}

QDateTime DateTimeParts::toLocalDateTime() const
{
    const QDate date(year, month, day);
    // A date alone becomes the local start of day, which QDate::startOfDay finds even on a day
    // whose midnight the clock skipped.
    return dateOnly ? date.startOfDay() : QDateTime(date, QTime(hour, minute, second));
}

QDateTime DateTimeParts::toWallClock() const
{
    // Built in UTC, so no local time-zone lookup happens.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

std::optional<DateTimeParts> canonicalDateTimeParts(const QString &text)
{
    return partsOf(QStringView(text));
}

std::optional<DateTimeParts> canonicalDateTimeParts(QByteArrayView utf8)
{
    return partsOf(utf8);
}

QString trimRight(const QString &text)
{
    qsizetype end = text.size();
    // Only spaces are cut, not tabs or other whitespace; the text is returned as it is when
    // nothing is cut.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

QString typeName(DataType type)
{
    // Feeds notValid's message, as in "'abc' is not a valid integer value."
    switch (type) {
    case DataType::Unknown:
        return QStringLiteral("unknown");
    case DataType::String:
        return QStringLiteral("string");
    case DataType::Memo:
        return QStringLiteral("memo");
    case DataType::Integer:
        return QStringLiteral("integer");
    case DataType::Int64:
        return QStringLiteral("large integer");
    case DataType::Boolean:
        return QStringLiteral("boolean");
    case DataType::Float:
        return QStringLiteral("floating point");
    case DataType::Currency:
        return QStringLiteral("currency");
    case DataType::DateTime:
        return QStringLiteral("date and time");
    case DataType::Bytes:
        return QStringLiteral("binary");
    }
    return QString();
}

} // namespace DataValues
