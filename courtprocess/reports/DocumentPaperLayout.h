#pragma once

#include "platform/report/ReportFont.h"

#include <QRect>
#include <QString>

class DBMemo;
class DBText;
class ReportBand;
class ReportLabel;
class ReportLine;
class ReportMemo;
class ReportStrip;
class TamorReportContext;

// The pieces the document's printed papers share: captions, fields and memos in the papers'
// fonts on a grid of lines, the plaintiff, defendant and other-party strips, the agent label
// and the printed-by texts. Positions are in hundredths of a millimetre.
namespace DocumentPaperLayout {

// The height of one printed line.
constexpr int Line = 450;

// A rect on the line-th line of its strip.
QRect LineRect(int x, int line, int width);

ReportFont CaptionFont();
ReportFont ValueFont();

ReportLabel *AddCaption(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption);
// A label whose text a band rule sets.
ReportLabel *AddText(ReportStrip &strip, const QString &name, const QRect &rect);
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

// "Issued By:" for a criminal paper, else "Attorney/Agent:".
QString AgentCaption(const QString &category);
// " on <today's short date>, <time>" behind a printed-by line.
QString PrintedOn(const TamorReportContext &context);

} // namespace DocumentPaperLayout
