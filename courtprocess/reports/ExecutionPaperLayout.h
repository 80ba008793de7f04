#pragma once

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "platform/dataset/Currency.h"

#include <QDate>
#include <QString>

class DBText;
class ReportBand;
class ReportLabel;
class ReportMemo;
class ReportRecord;
class ReportStrip;

// What the printed papers of a writ and its levies share, besides the document papers' pieces
// (DocumentPaperLayout): the grid, the fact, party and agent lines, the return's memos, the
// state-or-book line, the signer's label and the future interest of the levy worksheet.
// Positions are in hundredths of a millimetre.
namespace ExecutionPaperLayout {

// The portrait Letter width and the grid of captions and values the papers share.
constexpr int Width = TamorReportLayout::PortraitWidth;
constexpr int CaptionWidth = 3500;
constexpr int ValueX = 3600;
constexpr int RightCaptionX = 9800;
constexpr int RightValueX = 13000;

// A caption ("lbl<name>") and its field ("dbt<field>") on a line, in the left or the right column.
DBText *AddFact(ReportStrip &strip, int line, bool right, const QString &name, const QString &caption,
                const QString &field, const QString &mask = QString());
// A caption ("lbl<name>") with its field memo ("dbm<name>") in a strip that closes up; the
// caption, so a rule can hide it with its field.
ReportLabel *AddPartyLine(ReportBand &band, const QString &name, const QString &caption, const QString &field);
// "Attorney/Agent:" with the memo ("memAgent") a rule fills.
ReportMemo *AddAgent(ReportBand &band);

// A return's description ("memDescription") and comments ("memComments") across the page, each
// in a strip that closes up.
struct ReturnMemos
{
    ReportMemo *description;
    ReportMemo *comments;
};
ReturnMemos AddReturnMemos(ReportBand &band);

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
