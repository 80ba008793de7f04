/*
 * Provides the small building blocks that the ledger-style reports use. They place labels,
 * amounts, data fields, rules, system variables and sub-reports on strips with uniform fonts and
 * alignment. They also build a title strip with logos and the agency heading, and read money
 * totals from a pipeline. The column rects are defined at y 0, and AtTop moves them to a strip's
 * line, so one column layout serves the header, detail and footers.
 */
#include "courtprocess/reports/LedgerLayout.h"

#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DataType.h"
#include "platform/report/DBText.h"
#include "platform/report/PipelineTotals.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/SubReport.h"

namespace LedgerLayout {

QRect AtTop(const QRect &rect, int top)
{
    return rect.translated(0, top);
}

ReportLabel *AddLabel(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption, bool bold,
                      Qt::Alignment alignment)
{
    auto *label = strip.add<ReportLabel>(name, rect, caption);
    label->setFont(Font(10, bold));
    label->setAlignment(alignment);
    return label;
}

// An empty right-aligned label whose amount the caller sets later.
ReportLabel *AddAmount(ReportStrip &strip, const QString &name, const QRect &rect, bool bold)
{
    return AddLabel(strip, name, rect, QString(), bold, Qt::AlignRight);
}

DBText *AddField(ReportStrip &strip, const QString &name, const QRect &rect, const QString &field,
                 Qt::Alignment alignment, const QString &mask)
{
    auto *text = strip.add<DBText>(name, rect, field);
    text->setFont(Font(10));
    text->setAlignment(alignment);
    text->setDisplayFormat(mask);
    // Clipping keeps a long value inside its column instead of running into the next one.
    text->setClips(true);
    return text;
}

ReportLine *AddRule(ReportStrip &strip, const QString &name, const QRect &rect)
{
    // Only the rect's top edge is drawn, so a rect's y sets where the rule falls.
    return strip.add<ReportLine>(name, rect, ReportLine::Edge::Top);
}

ReportSystemVariable *AddVariable(ReportStrip &strip, const QString &name, const QRect &rect,
                                  ReportSystemVariable::Kind kind, Qt::Alignment alignment)
{
    auto *variable = strip.add<ReportSystemVariable>(name, rect, kind);
    variable->setFont(Font(8));
    variable->setAlignment(alignment);
    return variable;
}

SubReport *AddSubReport(ReportBand &band, const QString &name, ReportPipeline *pipeline, int top, int width)
{
    // The strip and the sub-report both start at zero height; top only offsets the sub-report
    // within the strip.
    return band.addStrip(0)->add<SubReport>(name, QRect(0, top, width, 0), pipeline);
}

ReportStrip *AddHeading(Report &report, TfrmTamorReports &reports, int width, const QString &titleName,
                        const QString &title, int height)
{
    ReportStrip *strip = report.title()->addStrip(height);
    // The logos are 2300 square in both top corners. The text runs between them with 200 clear on
    // each side; on a 20330 width that leaves 15330.
    constexpr int logo = 2300;
    TamorReportLayout::AddLogos(*strip, *reports.ppCFGLOGO, QRect(0, 0, logo, logo),
                                QRect(width - logo, 0, logo, logo));
    const int textWidth = width - 2 * (logo + 200);
    const TamorReportLayout::Heading heading = TamorReportLayout::AddHeading(
        *strip, reports.context(), QRect(logo + 200, 100, textWidth, 700), QRect(logo + 200, 850, textWidth, 600));
    // Agency name at 100 to 800, county line at 850 to 1450, and title at 1600 to 2200. A caller's
    // height must leave room below for anything it adds, such as the financial history's date
    // range at 2250 in a 2900 strip.
    heading.agencyName->setFont(Font(14, true));
    heading.agencyName->setAlignment(Qt::AlignHCenter);
    heading.countyLine->setFont(Font(12, true));
    heading.countyLine->setAlignment(Qt::AlignHCenter);
    auto *titleLabel = strip->add<ReportLabel>(titleName, QRect(logo + 200, 1600, textWidth, 600), title);
    titleLabel->setFont(Font(12, true));
    titleLabel->setAlignment(Qt::AlignHCenter);
    return strip;
}

Currency MoneySum(const ReportPipeline &pipeline, const QString &field)
{
    // The field is checked before it is read. The pipeline's sum is then coerced to Currency, so
    // the field may hold any numeric type.
    pipeline.checkField(field);
    return DataValues::coerce(sumOf(pipeline, field), DataType::Currency).value<Currency>();
}

Currency FirstRowMoney(const ReportPipeline &pipeline, const QString &field)
{
    pipeline.checkField(field);
    // Reads only row 0, for pipelines whose amount is the same on every row or that return one
    // row.
    return DataValues::coerce(pipeline.value(0, field), DataType::Currency).value<Currency>();
}

QString MoneyText(const QString &mask, Currency amount)
{
    return ReportDisplay::text(mask, QVariant::fromValue(amount));
}

} // namespace LedgerLayout
