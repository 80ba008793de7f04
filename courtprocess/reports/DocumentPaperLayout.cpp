#include "courtprocess/reports/DocumentPaperLayout.h"

#include "courtprocess/reports/TamorReportContext.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/ReportStrip.h"
#include "platform/system/FormatSettings.h"

namespace DocumentPaperLayout {

QRect LineRect(int x, int line, int width)
{
    return QRect(x, line * Line, width, Line);
}

ReportFont CaptionFont()
{
    ReportFont font;
    font.points = 9;
    font.bold = true;
    return font;
}

ReportFont ValueFont()
{
    ReportFont font;
    font.points = 9;
    return font;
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
    text->setDisplayFormat(mask);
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
    return party(QString(), QStringLiteral("Other"), QStringLiteral("ThirdParty"));
}

QString AgentCaption(const QString &category)
{
    return category == QLatin1String("CRI") ? QStringLiteral("Issued By:") : QStringLiteral("Attorney/Agent:");
}

QString PrintedOn(const TamorReportContext &context)
{
    const QDateTime now = context.now();
    return QStringLiteral(" on ") + DisplayFormat::formatDate(FormatSettings::shortDateFormat(), now.date())
           + QStringLiteral(", ") + DisplayFormat::formatTime(QStringLiteral("h:nn AM/PM"), now.time());
}

} // namespace DocumentPaperLayout
