/*
 * Places the pieces the management reports share on a Report: a title band with two square logos,
 * the agency and county lines and a centred title, and a page footer with a printed-by caption and
 * the page-set counter. Horizontal positions come from the page width of the report's orientation,
 * so the orientation has to be set before these helpers run. The printed-by caption is filled in
 * each time the footer band generates, from the context's user and the report's clock, not when
 * the footer is built. The rest read row values: a writ's other number, whether a service date
 * prints, and a distinct count over a pipeline field.
 */
#include "courtprocess/reports/ManagementReportLayout.h"

#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportPipeline.h"
#include "platform/report/ReportStrip.h"
#include "platform/report/ReportSystemVariable.h"

#include <QSet>

namespace ManagementReportLayout {

using TamorReportLayout::Font;

namespace {

// The side of each logo, and the margin that AcrossHeading keeps clear of it; TitleTop is where
// the title starts, below the agency line (100 to 750) and the county line (750 to 1300).
constexpr int LogoSize = 2200;
constexpr int TitleTop = 1400;

// Any orientation other than landscape gets the portrait width.
int pageWidth(const Report &report)
{
    return report.orientation() == QPageLayout::Landscape ? LandscapeWidth : PortraitWidth;
}

} // namespace

ReportFont captionFont(double points)
{
    return Font(points, true);
}

ReportLabel *AddLabel(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption,
                      const ReportFont &font)
{
    auto *label = strip.add<ReportLabel>(name, rect, caption);
    label->setFont(font);
    return label;
}

DBText *AddField(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field)
{
    auto *text = strip.add<DBText>(name, rect, field);
    text->setWordWrap(true);
    text->setStretches(true);
    return text;
}

// Keeps LogoSize + 300 clear on each side: on a page W wide the rect starts at x 2500 and is W -
// 5000 wide, so centred text never runs under either logo.
QRect AcrossHeading(const Report &report, int y, int height)
{
    return QRect(LogoSize + 300, y, pageWidth(report) - 2 * (LogoSize + 300), height);
}

// 1400 + 2 * 450 + 300 = 2600, which leaves room for the title line and the BelowTitle caption
// (1950 to 2400) inside the strip.
int HeadingHeight()
{
    return TitleTop + 2 * Line + 300;
}

QRect BelowTitle(const Report &report)
{
    // y = 1400 + 450 + 100 = 1950, one Line below the title's top plus a gap.
    return AcrossHeading(report, TitleTop + Line + 100, Line);
}

ReportStrip *AddHeading(Report &report, const ManagementReportSources &sources, const QString &titleName,
                        const QString &title, bool withCountyLine)
{
    // The strip height comes from HeadingHeight so that a caption placed at BelowTitle fits inside
    // it.
    ReportStrip *strip = report.title()->addStrip(HeadingHeight());
    const int width = pageWidth(report);
    TamorReportLayout::AddLogos(*strip, *sources.logo, QRect(0, 0, LogoSize, LogoSize),
                                QRect(width - LogoSize, 0, LogoSize, LogoSize));
    const TamorReportLayout::Heading heading = TamorReportLayout::AddHeading(
        *strip, *sources.context, AcrossHeading(report, 100, 650), AcrossHeading(report, 750, 550));
    heading.agencyName->setFont(Font(14, true));
    heading.countyLine->setFont(Font(11, true));
    // The county line is still created when it is hidden, so its label exists whatever the caller
    // passes.
    heading.countyLine->setVisible(withCountyLine);
    for (ReportLabel *label : {heading.agencyName, heading.countyLine})
        label->setAlignment(Qt::AlignHCenter);
    ReportLabel *titleLabel =
        AddLabel(*strip, titleName, AcrossHeading(report, TitleTop, Line + 50), title, Font(12, true));
    titleLabel->setAlignment(Qt::AlignHCenter);
    // A blank title leaves the document name as it was, so a report that prints its title some
    // other way keeps the name NewReport gave it.
    if (!title.trimmed().isEmpty())
        report.setDocumentName(title.trimmed());
    return strip;
}

QString PrintedByText(const QString &prefix, const QString &user, const QDateTime &now)
{
    return prefix + user + QStringLiteral(" on ") + DisplayFormat::formatDate(QStringLiteral("ddddd"), now.date())
           + QStringLiteral(", ") + DisplayFormat::formatTime(ReportDisplay::TimeMask, now.time());
}

ReportLabel *AddPageFooter(Report &report, const ManagementReportSources &sources, const QString &prefix)
{
    const int width = pageWidth(report);
    // The strip is one Line plus 100 tall because both items sit at y 100.
    ReportStrip *strip = report.pageFooter()->addStrip(Line + 100);
    ReportLabel *printedBy =
        AddLabel(*strip, QStringLiteral("lblPrintedBy"), QRect(0, 100, width / 2, Line), QString(), Font(8));
    // The page counter is 5000 wide and flush against the right edge of the page; the printed-by
    // label fills the left half.
    auto *pages =
        strip->add<ReportSystemVariable>(QStringLiteral("lblPageSetDesc"), QRect(width - 5000, 100, 5000, Line),
                                         ReportSystemVariable::Kind::PageSetDesc);
    pages->setFont(Font(8));
    pages->setAlignment(Qt::AlignRight);
    const TamorReportContext *context = sources.context;
    // The caption is built only as the footer generates, so the time is the report's clock at
    // print. The callback holds the report by reference, and the label and context by pointer, so
    // all three have to live as long as the footer does.
    report.pageFooter()->setBeforeGenerate([&report, printedBy, prefix, context](ReportBand &, int) {
        printedBy->setCaption(PrintedByText(prefix, context->userName(), report.now()));
    });
    return printedBy;
}

// The state number wins when both are set. Blankness is tested on the trimmed text, but the
// untrimmed text is returned. For example, book "12" and page 34 give "Book Number:" and "12, Page
// 34".
OtherNumber OtherNumberOf(const QString &stateNo, const QString &bookNo, const QVariant &pageNo)
{
    if (!stateNo.trimmed().isEmpty())
        return {QStringLiteral("State Number:"), stateNo};
    if (!bookNo.trimmed().isEmpty())
        return {QStringLiteral("Book Number:"), bookNo + QStringLiteral(", Page ") + pageNo.toString()};
    return {};
}

bool HasServiceDate(const QVariant &svcDate)
{
    // A null or invalid variant prints nothing, and so does any value that does not convert to a
    // valid date-time.
    if (svcDate.isNull() || !svcDate.isValid())
        return false;
    const QDateTime stamp = svcDate.toDateTime();
    // The zero date of the system the data came from.
    return stamp.isValid() && stamp != QDateTime(QDate(1899, 12, 30), QTime(0, 0))
           && stamp != QDateTime(QDate(1899, 12, 31), QTime(0, 0));
}

// Values are compared after trimming and upper-casing, so " ab" and "AB" count once. Rows are read
// by index over the whole pipeline each time the function is called.
int DistinctCount(const ReportPipeline &pipeline, const QString &field)
{
    pipeline.checkField(field);
    QSet<QString> seen;
    for (int row = 0; row < pipeline.rowCount(); ++row) {
        const QVariant value = pipeline.value(row, field);
        if (!value.isNull())
            seen.insert(value.toString().trimmed().toUpper());
    }
    return int(seen.size());
}

} // namespace ManagementReportLayout
