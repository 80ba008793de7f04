#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Free helpers on texts, dates and report numbers. None keeps state.

// Text helpers; each returns a new text.
QString TrimBoth(const QString &text); // blanks and control characters off both ends
QString UpperText(const QString &text);
QString LeftChars(const QString &text, int count);
QString RightChars(const QString &text, int count);
QString Spaces(int count); // at least one blank
QString Replicate(const QString &text, int count);
QString LeftJustify(const QString &text, int width);
QString RightJustify(const QString &text, int width);
int PosText(const QString &sub, const QString &text); // 1-based, letter case ignored; 0 when absent
QString ProperCase(const QString &text);
QString RemoveChars(const QString &text, const QString &chars);

// The digits of the text read as one number, negative when the trimmed text starts with "-"
// ("$1,234" is 1234, "12.5" is 125, "abc" is 0). Raises EConvertError beyond 32 bits.
int DigitsToInt(const QString &text);

// Whole years from the first date to the second (an age); 0 when the second is earlier.
int YearsBetween(QDate first, QDate second);
// The same on texts in the program's short date format; raises EConvertError on a non-date.
int YearsBetween(const QString &first, const QString &second);

// Clears the list and fills it with the pieces of the text between any of the delimiter
// characters; caseMode 1 upper-cases, 2 lower-cases. Returns the number of pieces.
int SplitDelimited(const QString &text, const QString &delimiters, QStringList &list, bool trim, int caseMode);
// The separator goes before an item only when the text built so far is not empty.
QString JoinStrings(const QStringList &list, const QString &separator);

// Report numbers: agency (1 to 4 non-digits), two-digit year, three-letter type, number.
QString ReportNumberAgency(const QString &text);
// -1 for no report number, 0 for one without a number part, else the number's 1-based position.
int ReportNumberNumberPos(const QString &text);
bool IsReportNumber(const QString &text);
QString ReportNumberSerial(const QString &text);
// False, outputs untouched, when the text is no report number.
bool SplitReportNumber(const QString &text, QString &agency, QString &year, QString &number, QString &type);
// Zeros inserted after the leading capitals until the text is width long; an empty text
// becomes width zeros.
void ZeroPadNumber(QString &text, int width);
// Upper case with the number part padded to six; any other text unchanged.
QString NormalizeReportNumber(const QString &text);

// True, after an error box listing the forbidden characters, when the name holds a character
// that file names cannot contain.
bool CheckFileNameChars(const QString &name, QWidget *parent = nullptr);
extern const QString FileNameCharsMessage;

// Shows a small stay-on-top window with the text for the given seconds, then closes it. The window
// is painted meanwhile; the user's input waits until it closes. The wait is replaceable so tests
// need not wait; the window is on screen while it runs. An empty function restores the real wait.
using TimedMessageWait = std::function<void(int milliseconds)>;
void SetTimedMessageWait(TimedMessageWait wait);
void ShowTimedMessage(const QString &caption, const QString &text, int seconds);
