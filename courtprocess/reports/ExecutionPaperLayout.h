#pragma once

#include "platform/dataset/Currency.h"

#include <QDate>
#include <memory>
#include <QRect>
#include <QString>

class Report;
class ReportBand;
class ReportLabel;
class ReportRecord;
class ReportStrip;
class TfrmTamorReports;

// What the printed papers of a writ and its levies share, besides the document papers' pieces
// (DocumentPaperLayout): the heading, the state-or-book line, the signer's label and the future
// interest of the levy worksheet. Positions are in hundredths of a millimetre.
namespace ExecutionPaperLayout {

// The printable width of a portrait Letter page inside 12.7 mm margins.
constexpr int Width = 19050;

// A new report over pipeTamor: portrait Letter, 12.7 mm margins.
std::unique_ptr<Report> NewReport(TfrmTamorReports &reports, const QString &name, const QString &documentName);

// The agency logos (shown when logos is set), the agency name, the county line and the title
// ("lblTitle"), in the title band, or in the page header when onEveryPage.
ReportLabel *AddHeading(Report &report, TfrmTamorReports &reports, bool logos, const QString &title,
                        bool onEveryPage = false);

// "State Number:" with the state number; else "Book Number:" with "<book>, Page No: <page>";
// else "State Number:" with nothing.
struct StateOrBook
{
    QString caption;
    QString value;
};
StateOrBook StateOrBookLine(const ReportRecord &paper);

// "J. DOE, DEP": the first letter of the first name, ". ", the last name, ", " and the title;
// empty when there is no name.
QString SignerLabel(const QString &first, const QString &last, const QString &title);

// The levy worksheet's future interest: the base by the interest option ("J" the judgement,
// "P" the pre-judgement interest, "B" both, any other the total due), the daily rate in percent
// and the daily amount annualRate / 100 * base / 365, computed exactly and rounded once to cents.
Currency FutureInterestBase(const QString &option, Currency judgement, Currency preInterest, Currency totalDue);
Currency DailyInterest(Currency annualRate, Currency base);
// "Interest will accrue daily at a rate of <rate>% - <daily> per day beginning <date>"; the
// date is the day after the last interest period's end, empty without interest periods.
QString FutureInterestLine(Currency annualRate, Currency base, const QDate &lastPeriodEnd, const QString &dateFormat);

} // namespace ExecutionPaperLayout
