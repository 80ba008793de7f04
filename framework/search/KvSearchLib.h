#pragma once

#include <QString>
#include <functional>

class QLineEdit;

// Where the agency abbreviation comes from (the master configuration's agency value "ABBREV").
void SetAgencyAbbreviationSource(std::function<QString()> source);

// Agency abbreviation + two-digit current year + type, upper case: "AB15TMR".
QString DefaultReportNumberPrefix(const QString &reportType);
// On entering a number edit: an empty edit gets the default prefix; the six characters of the
// number part are selected, or the caret goes to the end.
void PrepareReportNumberEdit(QLineEdit *edit, const QString &reportType);
// On leaving a number edit: the text normalised; emptied when its number part is 0.
void NormalizeReportNumberEdit(QLineEdit *edit);
