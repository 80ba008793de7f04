#pragma once

#include "courtprocess/reports/TamorReportLayout.h"
#include "platform/report/ReportFont.h"

#include <memory>
#include <QRect>
#include <QString>

class DBMemo;
class DBText;
class Report;
class ReportBand;
class ReportLabel;
class ReportLine;
class ReportMemo;
class ReportRecord;
class ReportStrip;
class TamorReportContext;
class TfrmTamorReports;

// The pieces the printed papers of documents, writs and levies share: the portrait Letter report
// and its heading, captions, fields and memos in the papers' fonts on a grid of lines, the
// plaintiff, defendant and other-party strips, the agent line, the profile and instructions, the
// signature line and the printed-by texts. Positions are in hundredths of a millimetre.
namespace DocumentPaperLayout {

// The height of one printed line.
constexpr int Line = 450;
// The papers' width: portrait Letter.
using TamorReportLayout::PortraitWidth;

// A new report over pipeTamor: portrait Letter, 12.7 mm margins.
std::unique_ptr<Report> NewReport(TfrmTamorReports &reports, const QString &name, const QString &documentName);

// The agency logos (shown when logos is set) in squares of logoSize at either side, and between
// them the agency name, the county line and the title ("lblTitle"), in a strip of height in the
// title band, or in the page header when onEveryPage.
ReportLabel *AddHeading(Report &report, TfrmTamorReports &reports, bool logos, const QString &title,
                        bool onEveryPage = false, int logoSize = 2400, int height = 2700);

// A rect on the line-th line of its strip.
QRect LineRect(int x, int line, int width);

ReportFont CaptionFont();
ReportFont ValueFont();

ReportLabel *AddCaption(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption);
// A label whose text a band rule sets.
ReportLabel *AddText(ReportStrip &strip, const QString &name, const QRect &rect);
// A field: a value wider than its frame wraps, and the lines below it move down.
DBText *AddField(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field,
                 const QString &mask = QString());
// Wrapped field text that stretches downward.
DBMemo *AddFieldMemo(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field);
// Wrapped text a band rule sets, stretching downward.
ReportMemo *AddMemo(ReportStrip &strip, const QString &name, const QRect &rect);
// A rule along the bottom of rect.
ReportLine *AddRule(ReportStrip &strip, const QString &name, const QRect &rect);

// "Plaintiff:", "Defendant:" and the other party, each in a strip of the band that closes up
// when it prints nothing; the other party's caption is set per row ("lblOther").
struct Parties
{
    ReportLabel *otherCaption;
    DBMemo *other;
};
Parties AddParties(ReportBand &band, int captionWidth, int valueX, int valueWidth);

// The agent's caption ("lblAgent", which a band rule sets, see AgentCaption) and address memo
// ("memAgent") in a strip of their own.
struct AgentLine
{
    ReportLabel *caption;
    ReportMemo *agent;
};
AgentLine AddAgentLine(ReportBand &band, int captionWidth, int valueX, int valueWidth);

// "Profile:" and "Instructions:" with their field memos (Profile, Comments), each in a strip that
// closes up; ShowProfileAndInstructions shows them for the row being printed.
struct ProfileAndInstructions
{
    ReportLabel *profileCaption;
    ReportLabel *instructionsCaption;
    DBMemo *instructions;
};
ProfileAndInstructions AddProfileAndInstructions(ReportBand &band, int captionWidth, int valueX, int valueWidth);
// The profile's caption with a profile; the instructions when the row's PrintComments is set.
void ShowProfileAndInstructions(const ProfileAndInstructions &items, const ReportRecord &row);

// "By:" at x over a rule to right, and under the rule the centred label name with caption, in a
// strip of four lines; the label.
ReportLabel *AddSignature(ReportBand &band, int x, int right, const QString &name, const QString &caption);

// "Issued By:" for a criminal paper, else "Attorney/Agent:".
QString AgentCaption(const QString &category);
// " on <today's short date>, <time>" behind a printed-by line.
QString PrintedOn(const TamorReportContext &context);
// The papers' printed-by line in 7 points ("lblPrintedBy"): prefix and user, with onDate set
// followed by PrintedOn.
ReportLabel *AddPrintedByLine(ReportStrip &strip, const QRect &rect, const QString &prefix,
                              const TamorReportContext &context, bool onDate);

} // namespace DocumentPaperLayout
