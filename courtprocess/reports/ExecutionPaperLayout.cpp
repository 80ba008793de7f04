/*
 * Lays out the pieces that the writ and levy papers share on one two-column grid, and works out
 * the text and amounts those papers print. The layout helpers only add captions, fields and memos
 * to a strip or band. They return the controls whose content changes per row, and the caller fills
 * those before each row prints. The interest helpers chain together: FutureInterestBase picks the
 * base, DailyInterest turns the annual rate and that base into whole cents, and FutureInterestLine
 * formats the rate, the amount and the start date into one sentence.
 */
#include "courtprocess/reports/ExecutionPaperLayout.h"

#include "courtprocess/reports/ReportRecord.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportStrip.h"

using namespace DocumentPaperLayout;

namespace ExecutionPaperLayout {

DBText *AddFact(ReportStrip &strip, int line, bool right, const QString &name, const QString &caption,
                const QString &field, const QString &mask)
{
    // Left column: the caption sits at 0 and the value at 3600, 6100 wide (9800 - 3600 - 100), so
    // it stops 100 short of the right caption. Right column: the caption sits at 9800 and the
    // value at 13000, running to the page edge.
    const int captionX = right ? RightCaptionX : 0;
    const int valueX = right ? RightValueX : ValueX;
    const int valueWidth = right ? Width - RightValueX : RightCaptionX - ValueX - 100;
    // The caption width is the gap to the value less 100: 3500 on the left and 3100 on the right.
    // The caption's name comes from name, while the field's name below comes from field.
    AddCaption(strip, QStringLiteral("lbl") + name, LineRect(captionX, line, valueX - captionX - 100), caption);
    return AddField(strip, QStringLiteral("dbt") + field, LineRect(valueX, line, valueWidth), field, mask);
}

ReportLabel *AddPartyLine(ReportBand &band, const QString &name, const QString &caption, const QString &field)
{
    // Each party gets its own strip of one line plus 100, so a long memo can grow without
    // overlapping the next line.
    ReportStrip &strip = *band.addStrip(Line + 100, true);
    // Only the label is returned; the caller decides whether to hide it when the field is blank.
    ReportLabel *label = AddCaption(strip, QStringLiteral("lbl") + name, LineRect(0, 0, CaptionWidth), caption);
    AddFieldMemo(strip, QStringLiteral("dbm") + name, LineRect(ValueX, 0, Width - ValueX), field);
    return label;
}

ReportMemo *AddAgent(ReportBand &band)
{
    // The caption's default text is replaced here; the caller keeps only the agent memo and fills
    // it per row.
    const AgentLine agent = AddAgentLine(band, CaptionWidth, ValueX, Width - ValueX);
    agent.caption->setCaption(QStringLiteral("Attorney/Agent:"));
    return agent.agent;
}

ReturnMemos AddReturnMemos(ReportBand &band)
{
    // Each strip is taller than a line by exactly the memo's top offset (300 and 200), so the memo
    // sits at the strip's bottom with that gap above it.
    ReportStrip &description = *band.addStrip(Line + 300, true);
    ReportMemo *descriptionMemo = AddMemo(description, QStringLiteral("memDescription"), QRect(0, 300, Width, Line));
    ReportStrip &comments = *band.addStrip(Line + 200, true);
    return {descriptionMemo, AddMemo(comments, QStringLiteral("memComments"), QRect(0, 200, Width, Line))};
}

// StateNo wins over BookNo. A book of 12 with a blank PageNo still gives "12, Page No: ", because
// PageNo is not checked.
StateOrBook StateOrBookLine(const ReportRecord &paper)
{
    if (!paper.isBlank(QStringLiteral("StateNo")))
        return {QStringLiteral("State Number:"), paper.trimmed(QStringLiteral("StateNo"))};
    if (!paper.isBlank(QStringLiteral("BookNo"))) {
        return {QStringLiteral("Book Number:"), paper.trimmed(QStringLiteral("BookNo")) + QStringLiteral(", Page No: ")
                                                    + paper.trimmed(QStringLiteral("PageNo"))};
    }
    return {QStringLiteral("State Number:"), QString()};
}

// For first " John ", last "Doe" and title "DEP", this gives "J. Doe, DEP" with no case change.
// With no first name it gives "Doe, DEP". With both names blank the title is dropped and the
// result is empty.
QString SignerLabel(const QString &first, const QString &last, const QString &title)
{
    const QString firstName = first.trimmed();
    const QString lastName = last.trimmed();
    if (firstName.isEmpty() && lastName.isEmpty())
        return QString();
    QString label = firstName.isEmpty() ? lastName : firstName.left(1) + QStringLiteral(". ") + lastName;
    if (!title.trimmed().isEmpty())
        label += QStringLiteral(", ") + title.trimmed();
    return label;
}

// The option is matched exactly and is case-sensitive, so "j", "" or any unknown code falls
// through to totalDue.
Currency FutureInterestBase(const QString &option, Currency judgement, Currency preInterest, Currency totalDue)
{
    if (option == QLatin1String("J"))
        return judgement;
    if (option == QLatin1String("P"))
        return preInterest;
    if (option == QLatin1String("B"))
        return judgement + preInterest;
    return totalDue;
}

Currency DailyInterest(Currency annualRate, Currency base)
{
    // rate/100 * base/365 in cents: rawRate * rawBase / (Scale * Scale * 365), rounded half away from zero.
    const __int128 numerator = static_cast<__int128>(annualRate.raw()) * base.raw();
    // Multiplying two raw amounts can overflow 64 bits, so the product and the divisor are both
    // held in 128 bits.
    const __int128 denominator = static_cast<__int128>(Currency::Scale) * Currency::Scale * 365;
    const __int128 half = denominator / 2;
    // Rounding adds half the divisor to the magnitude and then truncates. Negative values are
    // mirrored, so 7.5% on 1000.00 gives 0.20547 and rounds to 0.21, and the same base negated
    // gives -0.21.
    const __int128 cents = numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
    // Whole cents are turned back into raw units at Scale / 100 per cent.
    return Currency::fromRaw(static_cast<std::int64_t>(cents) * (Currency::Scale / 100));
}

QString FutureInterestLine(Currency annualRate, Currency base, const QDate &lastPeriodEnd, const QString &dateFormat)
{
    // The rate shown is the daily percent, in double arithmetic with up to three decimals; 7.3% a
    // year shows as "0.02". The amount beside it comes from the exact DailyInterest.
    const QString rate = DisplayFormat::formatNumber(QStringLiteral("#0.###"), annualRate.toDouble() / 365);
    const QString daily = DisplayFormat::formatCurrency(QStringLiteral("$##,##0.00"), DailyInterest(annualRate, base));
    // An invalid date, meaning there are no interest periods, leaves the sentence ending in
    // "beginning ".
    const QString start =
        lastPeriodEnd.isValid() ? DisplayFormat::formatDate(dateFormat, lastPeriodEnd.addDays(1)) : QString();
    return QStringLiteral("Interest will accrue daily at a rate of ") + rate + QStringLiteral("% - ") + daily
           + QStringLiteral(" per day beginning ") + start;
}

} // namespace ExecutionPaperLayout
