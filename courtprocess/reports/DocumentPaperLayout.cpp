/*
 * Holds the layout pieces shared by the document papers: report setup, the centred heading, and
 * adders that fix each item's font, wrapping and stretching on a grid of Line-high rows. It also
 * adds composite strips for the parties, the agent, the profile and instructions, and the
 * signature, plus the texts for the agent caption and printed-by line. Each strip-adding function
 * appends to its band, so call order sets the vertical order. The functions return the items that
 * a band rule later sets or shows per row, as ShowProfileAndInstructions does.
 */
#include "courtprocess/reports/DocumentPaperLayout.h"

#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/ReportStrip.h"
#include "platform/system/FormatSettings.h"

namespace DocumentPaperLayout {

std::unique_ptr<Report> NewReport(TfrmTamorReports &reports, const QString &name, const QString &documentName)
{
    auto report = std::make_unique<Report>(name);
    report->setDocumentName(documentName);
    report->setMargins(QMargins(1270, 1270, 1270, 1270));
    report->setPipeline(reports.pipeTamor.get());
    return report;
}

ReportLabel *AddHeading(Report &report, TfrmTamorReports &reports, bool logos, const QString &title, bool onEveryPage,
                        int logoSize, int height)
{
    // With onEveryPage the heading repeats in the page header; otherwise it goes in the title
    // band.
    ReportBand &band = onEveryPage ? *report.pageHeader() : *report.title();
    ReportStrip &strip = *band.addStrip(height);
    TamorReportLayout::AddLogos(strip, *reports.ppCFGLOGO, QRect(0, 0, logoSize, logoSize),
                                QRect(PortraitWidth - logoSize, 0, logoSize, logoSize), logos);
    // The text column starts 200 past the left logo and mirrors that on the right. With the
    // default logoSize of 2400, textX is 2600 and the width is PortraitWidth - 5200.
    const int textX = logoSize + 200;
    const int textWidth = PortraitWidth - 2 * textX;
    const TamorReportLayout::Heading heading = TamorReportLayout::AddHeading(
        strip, reports.context(), QRect(textX, 100, textWidth, 700), QRect(textX, 850, textWidth, 500));
    heading.agencyName->setFont(TamorReportLayout::Font(14, true));
    heading.countyLine->setFont(ValueFont());
    auto *label = strip.add<ReportLabel>(QStringLiteral("lblTitle"), QRect(textX, 1600, textWidth, 700), title);
    label->setFont(TamorReportLayout::Font(12, true));
    // A long title (a process type with the kind of its return) takes a second line.
    label->setWordWrap(true);
    label->setStretches(true);
    for (ReportLabel *centred : {heading.agencyName, heading.countyLine, label})
        centred->setAlignment(Qt::AlignHCenter);
    return label;
}

QRect LineRect(int x, int line, int width)
{
    return QRect(x, line * Line, width, Line);
}

ReportFont CaptionFont()
{
    return TamorReportLayout::Font(9, true);
}

ReportFont ValueFont()
{
    return TamorReportLayout::Font(9);
}

ReportLabel *AddCaption(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption)
{
    auto *label = strip.add<ReportLabel>(name, rect, caption);
    label->setFont(CaptionFont());
    return label;
}

ReportLabel *AddText(ReportStrip &strip, const QString &name, const QRect &rect)
{
    auto *label = strip.add<ReportLabel>(name, rect);
    label->setFont(ValueFont());
    return label;
}

DBText *AddField(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field, const QString &mask)
{
    auto *text = strip.add<DBText>(name, rect, field);
    text->setFont(ValueFont());
    // Called even when mask is left at its default, an empty QString.
    text->setDisplayFormat(mask);
    text->setWordWrap(true);
    text->setStretches(true);
    return text;
}

DBMemo *AddFieldMemo(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field)
{
    auto *memo = strip.add<DBMemo>(name, rect, field);
    memo->setFont(ValueFont());
    return memo;
}

ReportMemo *AddMemo(ReportStrip &strip, const QString &name, const QRect &rect)
{
    auto *memo = strip.add<ReportMemo>(name, rect);
    memo->setFont(ValueFont());
    return memo;
}

ReportLine *AddRule(ReportStrip &strip, const QString &name, const QRect &rect)
{
    return strip.add<ReportLine>(name, rect, ReportLine::Edge::Bottom);
}

// Each party is a close-up strip of one line plus 100. Items are named "lbl"/"dbm" plus the name,
// for example lblPlaintiff and dbmPlaintiff.
Parties AddParties(ReportBand &band, int captionWidth, int valueX, int valueWidth)
{
    const auto party = [&](const QString &caption, const QString &name, const QString &field) {
        ReportStrip &strip = *band.addStrip(Line + 100, true);
        ReportLabel *label = AddCaption(strip, QStringLiteral("lbl") + name, LineRect(0, 0, captionWidth), caption);
        DBMemo *memo = AddFieldMemo(strip, QStringLiteral("dbm") + name, LineRect(valueX, 0, valueWidth), field);
        return Parties{label, memo};
    };
    party(QStringLiteral("Plaintiff:"), QStringLiteral("Plaintiff"), QStringLiteral("Plaintiff"));
    party(QStringLiteral("Defendant:"), QStringLiteral("Defendant"), QStringLiteral("Defendant"));
    // Only this third call's result is returned. The Other caption starts empty and its field is
    // ThirdParty.
    return party(QString(), QStringLiteral("Other"), QStringLiteral("ThirdParty"));
}

AgentLine AddAgentLine(ReportBand &band, int captionWidth, int valueX, int valueWidth)
{
    // Unlike the parties' strips, this strip is not added with the close-up flag, so it keeps its
    // height.
    ReportStrip &strip = *band.addStrip(Line + 200);
    ReportLabel *caption = AddText(strip, QStringLiteral("lblAgent"), LineRect(0, 0, captionWidth));
    caption->setFont(CaptionFont());
    return {caption, AddMemo(strip, QStringLiteral("memAgent"), LineRect(valueX, 0, valueWidth))};
}

ProfileAndInstructions AddProfileAndInstructions(ReportBand &band, int captionWidth, int valueX, int valueWidth)
{
    ReportStrip &profile = *band.addStrip(Line + 100, true);
    ReportLabel *profileCaption =
        AddCaption(profile, QStringLiteral("lblProfile"), LineRect(0, 0, captionWidth), QStringLiteral("Profile:"));
    // The profile memo is not returned, so a caller can toggle only its caption.
    AddFieldMemo(profile, QStringLiteral("dbmProfile"), LineRect(valueX, 0, valueWidth), QStringLiteral("Profile"));

    ReportStrip &instructions = *band.addStrip(Line + 100, true);
    ReportLabel *instructionsCaption = AddCaption(instructions, QStringLiteral("lblInstructions"),
                                                  LineRect(0, 0, captionWidth), QStringLiteral("Instructions:"));
    // The instructions memo is returned with its caption so both can be hidden together.
    return {profileCaption, instructionsCaption,
            AddFieldMemo(instructions, QStringLiteral("dbmInstructions"), LineRect(valueX, 0, valueWidth),
                         QStringLiteral("Comments"))};
}

void ShowProfileAndInstructions(const ProfileAndInstructions &items, const ReportRecord &row)
{
    items.profileCaption->setVisible(!row.isBlank(QStringLiteral("Profile")));
    // Profile visibility follows whether the field is blank. Instructions follow the PrintComments
    // flag, not whether Comments has text.
    const bool instructions = row.flag(QStringLiteral("PrintComments"));
    items.instructionsCaption->setVisible(instructions);
    items.instructions->setVisible(instructions);
}

ReportLabel *AddSignature(ReportBand &band, int x, int right, const QString &name, const QString &caption)
{
    ReportStrip &signature = *band.addStrip(4 * Line);
    AddCaption(signature, QStringLiteral("lblBy"), LineRect(x, 2, 800), QStringLiteral("By:"));
    AddRule(signature, QStringLiteral("lineSignature"), LineRect(x + 800, 2, right - x - 800));
    ReportLabel *label = AddText(signature, name, LineRect(x + 800, 3, right - x - 800));
    label->setCaption(caption);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QString AgentCaption(const QString &category)
{
    return category == QLatin1String("CRI") ? QStringLiteral("Issued By:") : QStringLiteral("Attorney/Agent:");
}

ReportLabel *AddPrintedByLine(ReportStrip &strip, const QRect &rect, const QString &prefix,
                              const TamorReportContext &context, bool onDate)
{
    ReportLabel *printedBy = TamorReportLayout::AddPrintedBy(strip, rect, prefix, context);
    // PrintedOn is appended after the prefix and user that AddPrintedBy set.
    if (onDate)
        printedBy->setCaption(printedBy->caption() + PrintedOn(context));
    printedBy->setFont(TamorReportLayout::Font(7));
    return printedBy;
}

QString PrintedOn(const TamorReportContext &context)
{
    // now() is read once, so the date and time come from the same moment.
    const QDateTime now = context.now();
    return QStringLiteral(" on ") + DisplayFormat::formatDate(FormatSettings::shortDateFormat(), now.date())
           + QStringLiteral(", ") + DisplayFormat::formatTime(QStringLiteral("h:nn AM/PM"), now.time());
}

} // namespace DocumentPaperLayout
