/*
 * Text, date and report-number helpers, plus a file-name check that shows an error box and a timed
 * message window. The report-number functions build on each other: ReportNumberAgency finds the
 * prefix before the first digit, ReportNumberNumberPos checks the year and type after it and
 * locates the serial, and the rest use that position. DigitsToInt and both YearsBetween overloads
 * raise EConvertError on input they cannot read. The only shared state is FileNameCharsMessage and
 * the process-wide wait function that SetTimedMessageWait replaces and ShowTimedMessage calls.
 */
#include "framework/util/_stdlib.h"

#include "platform/system/DateText.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <limits>
#include <memory>

namespace {

bool isBlankOrControl(QChar c)
{
    // Code points up to the blank count, so all C0 control characters do, but non-ASCII spaces
    // such as U+00A0 do not.
    return c.unicode() <= u' ';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

qsizetype firstDigitIndex(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isAsciiDigit(text.at(i)))
            return i;
    }
    return -1;
}

QString convertErrorText(const QString &text, const char *what)
{
    return QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what));
}

const QString forbiddenFileNameChars = QStringLiteral("\\/:*?\"<>|");

QString fileNameCharsMessage()
{
    QString message = QStringLiteral("A filename cannot contain any of the following characters: \n\r\t");
    for (const QChar c : forbiddenFileNameChars)
        message += c + QLatin1Char(' ');
    return message;
}

TimedMessageWait &timedMessageWait()
{
    static TimedMessageWait wait;
    return wait;
}

// Waits while the window system maps and paints windows; what the user types or clicks meanwhile
// stays queued until the wait is over.
void WaitPaintingOnly(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Initialized at start-up from forbiddenFileNameChars. Within one file, definitions initialize in
// order, so this must stay below that definition.
const QString FileNameCharsMessage = fileNameCharsMessage();

QString TrimBoth(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Both ends move inward. An all-blank text leaves begin equal to end and yields an empty text.
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString UpperText(const QString &text)
{
    return text.toUpper();
}

QString LeftChars(const QString &text, int count)
{
    // QString::left returns the whole text for a negative count, so zero and negatives become an
    // empty text here. RightChars does the same.
    return count <= 0 ? QString() : text.left(count);
}

QString RightChars(const QString &text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

QString Spaces(int count)
{
    return QString(qMax(count, 1), u' ');
}

QString Replicate(const QString &text, int count)
{
    return count <= 0 ? QString() : text.repeated(count);
}

QString LeftJustify(const QString &text, int width)
{
    if (width <= 0)
        return {};
    return TrimBoth(text).left(width).leftJustified(width, u' ');
}

QString RightJustify(const QString &text, int width)
{
    if (width <= 0)
        return {};
    return TrimBoth(text).right(width).rightJustified(width, u' ');
}

int PosText(const QString &sub, const QString &text)
{
    if (sub.isEmpty())
        return 0;
    // indexOf gives -1 when absent, so adding 1 yields 0 then. "lo" in "HELLO" is at index 3,
    // giving 4.
    return int(text.indexOf(sub, 0, Qt::CaseInsensitive) + 1);
}

QString ProperCase(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool afterLetter = false;
    // Only ASCII letters count as letters. Any other character, accented letters included, is
    // copied and makes the next ASCII letter upper case, so "o'neil mcDONALD" becomes "O'Neil
    // Mcdonald".
    for (const QChar c : text) {
        if (isAsciiLetter(c)) {
            result.append(afterLetter ? c.toLower() : c.toUpper());
            afterLetter = true;
        } else {
            result.append(c);
            afterLetter = false;
        }
    }
    return result;
}

QString RemoveChars(const QString &text, const QString &chars)
{
    QString result = text;
    for (const QChar c : chars)
        result.remove(c, Qt::CaseInsensitive);
    return result;
}

int DigitsToInt(const QString &text)
{
    const QString trimmed = TrimBoth(text);
    // Only a minus at the very start of the trimmed text counts. One elsewhere is dropped like any
    // non-digit, so "5-3" reads 53.
    const bool negative = trimmed.startsWith(u'-');
    QString digits;
    for (const QChar c : trimmed) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    if (digits.isEmpty())
        return 0;
    // Leading zeros go so that the length check counts significant digits. One zero is kept, so
    // "000" stays "0".
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    const QString signedDigits = negative ? QLatin1Char('-') + digits : digits;
    // Ten digits at most, so the 64-bit read cannot overflow before the range check.
    bool ok = digits.size() <= 10;
    const qint64 value = ok ? signedDigits.toLongLong(&ok) : 0;
    // Ten digits can still exceed int: "2147483648" parses and throws here, while "-2147483648"
    // passes.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EConvertError(convertErrorText(signedDigits, "integer value"));
    return int(value);
}

int YearsBetween(QDate first, QDate second)
{
    if (!first.isValid() || !second.isValid())
        throw EConvertError(QStringLiteral("An invalid date cannot be compared."));
    if (second < first)
        return 0;
    int years = second.year() - first.year();
    // Month and day as one number (March 15 is 315) tell whether the anniversary has come. From
    // 2000-03-15 to 2010-03-14, 314 < 315, so 10 years become 9; from February 29 the year counts
    // from March 1.
    if (second.month() * 100 + second.day() < first.month() * 100 + first.day())
        --years;
    return years;
}

int YearsBetween(const QString &first, const QString &second)
{
    const auto toDate = [](const QString &text) {
        const QDateTime value = DateText::parseDateTime(text);
        if (!value.isValid())
            throw EConvertError(convertErrorText(text, "date"));
        return value.date();
    };
    return YearsBetween(toDate(first), toDate(second));
}

int SplitDelimited(const QString &text, const QString &delimiters, QStringList &list, bool trim, int caseMode)
{
    list.clear();
    if (text.isEmpty())
        return 0;
    QString piece;
    const auto addPiece = [&] {
        QString item = trim ? TrimBoth(piece) : piece;
        if (caseMode == 1)
            item = item.toUpper();
        else if (caseMode == 2)
            item = item.toLower();
        list.append(item);
        piece.clear();
    };
    for (const QChar c : text) {
        if (delimiters.contains(c))
            addPiece();
        else
            piece.append(c);
    }
    // A final delimiter adds no empty piece: "a,,b," with "," gives "a", "", "b" and returns 3.
    if (!delimiters.contains(text.back()))
        addPiece();
    return int(list.size());
}

QString JoinStrings(const QStringList &list, const QString &separator)
{
    QString result;
    for (const QString &item : list) {
        // Because the test is on the result, leading empty items add nothing: "", "a", "", "b"
        // joined by "," give "a,,b".
        if (!result.isEmpty())
            result += separator;
        result += item;
    }
    return result;
}

QString ReportNumberAgency(const QString &text)
{
    const qsizetype digit = firstDigitIndex(text);
    // A digit at index 0, no digit, or more than four characters before it means no agency.
    // "AB23XYZ0001" gives "AB".
    return digit >= 1 && digit <= 4 ? text.left(digit) : QString();
}

int ReportNumberNumberPos(const QString &text)
{
    const QString agency = ReportNumberAgency(text);
    if (agency.isEmpty())
        return -1;
    const QString rest = text.mid(agency.size());
    if (rest.size() <= 4)
        return -1;
    if (!isAsciiDigit(rest.at(0)) || !isAsciiDigit(rest.at(1)))
        return -1;
    for (int i = 2; i < 5; ++i) {
        if (!rest.at(i).isLetter())
            return -1;
    }
    // Exactly five characters leave no serial. Otherwise the serial starts after agency, year and
    // type, 1-based: "AB23XYZ0001" gives 2 + 6 = 8, the first 0.
    return rest.size() == 5 ? 0 : int(agency.size()) + 6;
}

bool IsReportNumber(const QString &text)
{
    return ReportNumberNumberPos(text) >= 0;
}

QString ReportNumberSerial(const QString &text)
{
    const int position = ReportNumberNumberPos(text);
    // Below 1 covers both no report number and no serial. mid takes the 0-based index, so
    // "AB23XYZ0001" gives "0001".
    return position < 1 ? QString() : text.mid(position - 1);
}

bool SplitReportNumber(const QString &text, QString &agency, QString &year, QString &number, QString &type)
{
    if (!IsReportNumber(text))
        return false;
    agency = ReportNumberAgency(text);
    year = text.mid(agency.size(), 2);
    type = text.mid(agency.size() + 2, 3);
    number = ReportNumberSerial(text);
    return true;
}

void ZeroPadNumber(QString &text, int width)
{
    if (text.isEmpty()) {
        text = QString(qMax(width, 0), u'0');
        return;
    }
    qsizetype letters = 0;
    // Only ASCII capitals count as the prefix, which is why NormalizeReportNumber upper-cases
    // first; with lower-case letters the zeros would go in front.
    while (letters < text.size() && text.at(letters) >= u'A' && text.at(letters) <= u'Z')
        ++letters;
    // "A12" at width 6 is three short and becomes "A00012". A text already width long or longer is
    // left alone.
    const qsizetype shortfall = width - text.size();
    if (shortfall > 0)
        text.insert(letters, QString(shortfall, u'0'));
}

QString NormalizeReportNumber(const QString &text)
{
    QString agency;
    QString year;
    QString number;
    QString type;
    if (!SplitReportNumber(text, agency, year, number, type))
        return text;
    number = number.toUpper();
    // A report number without a serial gets "000000": "AB23XYZ" becomes "AB23XYZ000000".
    ZeroPadNumber(number, 6);
    return (agency + year + type + number).toUpper();
}

bool CheckFileNameChars(const QString &name, QWidget *parent)
{
    for (const QChar c : forbiddenFileNameChars) {
        if (name.contains(c)) {
            MessageBoxes::error(parent, QStringLiteral("Error"), FileNameCharsMessage);
            return true;
        }
    }
    return false;
}

void SetTimedMessageWait(TimedMessageWait wait)
{
    timedMessageWait() = std::move(wait);
}

void ShowTimedMessage(const QString &caption, const QString &text, int seconds)
{
    constexpr int formWidth = 450;
    auto form = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                       | Qt::WindowStaysOnTopHint);
    form->setObjectName(QStringLiteral("TimedMessage"));
    form->setWindowTitle(caption);

    const QFontMetrics metrics(form->font());
    const int lineHeight = metrics.height();
    const int clientWidth = formWidth;
    const int textWidth = metrics.horizontalAdvance(text);
    int labelHeight = 3 * lineHeight;
    // The label height is an estimate: three lines when the text fits in 450 pixels, else three
    // plus one per whole 450 pixels of text. 1000 pixels of text gives (2 + 3) lines.
    if (textWidth > clientWidth)
        labelHeight = (textWidth / clientWidth + 3) * lineHeight;
    form->setFixedSize(formWidth, labelHeight + 4 * lineHeight + 22);

    auto *label = new QLabel(text, form.get());
    label->setObjectName(QStringLiteral("lblMessage"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(10, 10, clientWidth - 20, labelHeight);

    if (const QScreen *screen = form->screen()) {
        QRect frame = form->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form->move(frame.topLeft());
    }
    form->show();

    const int milliseconds = qMax(seconds, 0) * 1000;
    if (timedMessageWait())
        timedMessageWait()(milliseconds);
    else
        WaitPaintingOnly(milliseconds);
    // Closed here and deleted by the unique_ptr on return, which also deletes the label, its
    // child.
    form->close();
}
