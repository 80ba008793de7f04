/*
 * Reads the dates typed in the report-option dialog and builds a range that keeps the typed texts
 * for the caption beside the parsed dates.
 */
#include "courtprocess/reports/ReportDateRange.h"

#include "platform/system/Exceptions.h"

QDate ReportOptionDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A text with a one-digit month or day fails the padded format and is tried again without
    // padding; any other shape gives an invalid date.
    for (const char *format : {"MM/dd/yyyy", "M/d/yyyy"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return QDate();
}

ReportDateRange ReportDateRange::fromTexts(const QString &fromText, const QString &toText)
{
    ReportDateRange range{fromText, toText, ReportOptionDate(fromText), ReportOptionDate(toText)};
    // The from text is checked first, so when both texts are bad the error names only the from
    // text.
    for (const auto &[text, date] : {std::pair{fromText, range.from}, std::pair{toText, range.to}}) {
        if (!date.isValid())
            throw Exception(QStringLiteral("'%1' is not a valid date.").arg(text.trimmed()));
    }
    return range;
}

QString ReportDateRange::caption() const
{
    return QStringLiteral("Date Range: ") + fromText + QStringLiteral(" - ") + toText;
}
