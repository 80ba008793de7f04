/*
 * Builds and tidies report number text in a line edit, using an agency abbreviation supplied
 * through a process-wide callback that must be set before prefixes include the agency.
 */
#include "framework/search/KvSearchLib.h"

#include "framework/util/_stdlib.h"

#include <QDate>
#include <QLineEdit>

namespace {

std::function<QString()> &agencySource()
{
    static std::function<QString()> source;
    return source;
}

} // namespace

void SetAgencyAbbreviationSource(std::function<QString()> source)
{
    agencySource() = std::move(source);
}

QString DefaultReportNumberPrefix(const QString &reportType)
{
    // With no source set the agency is empty, so type "tmr" in 2015 gives "15TMR".
    const QString agency = agencySource() ? agencySource()().trimmed() : QString();
    return (agency + QDate::currentDate().toString(QStringLiteral("yy")) + reportType).toUpper().trimmed();
}

void PrepareReportNumberEdit(QLineEdit *edit, const QString &reportType)
{
    if (edit->text().isEmpty())
        edit->setText(DefaultReportNumberPrefix(reportType));
    const int position = ReportNumberNumberPos(edit->text());
    // A positive position is read as one-based: position 6 selects indexes 5 to 10.
    if (position > 0)
        edit->setSelection(position - 1, 6);
    else
        edit->setCursorPosition(int(edit->text().size()));
}

void NormalizeReportNumberEdit(QLineEdit *edit)
{
    if (edit->text().isEmpty())
        return;
    const QString normalized = NormalizeReportNumber(edit->text());
    bool isNumber = false;
    // Only a serial that parses as zero clears the edit; a non-numeric serial keeps the normalised
    // text.
    const int serial = ReportNumberSerial(normalized).toInt(&isNumber);
    edit->setText(isNumber && serial == 0 ? QString() : normalized);
}
