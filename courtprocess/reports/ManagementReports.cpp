/*
 * Builds the eight management reports (process counts, unserved papers, agents, the document,
 * execution and levy lists, the child-support billing, and papers by geographic area) and
 * registers each one with the reports form under its report name. Each builder lays out bands on a
 * new Report from a ManagementReportSources, which SourcesOf fills from the form. Values that
 * depend on the rows or on the moment of printing (counts, other numbers, category text, footer
 * captions) are set by callbacks that the report runs as it generates, so the pipelines, context
 * and functions in the sources have to stay valid until printing ends. Captions, by contrast, are
 * read once, when a report is built.
 */
#include "courtprocess/reports/ManagementReports.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/reports/ReportDateRange.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/report/Crosstab.h"
#include "platform/report/DBCalc.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/ReportPipeline.h"
#include "platform/report/ReportSystemVariable.h"

namespace ManagementReports {

using namespace ManagementReportLayout;

namespace {

const QString PrintedBy = QStringLiteral("Printed by: ");

// "<caption>" at x and its field right of it, on one line of the strip.
struct Pair
{
    ReportLabel *caption;
    DBText *value;
};
// The caption's frame ends where the value's frame begins, at x + captionWidth. For example, x
// 9200 with a caption 3400 wide puts the value at 12600. Both names come from the field: "lbl" +
// field and "dbt" + field.
Pair AddPair(ReportStrip &strip, int x, int y, const QString &caption, int captionWidth, const QString &field,
             int fieldWidth)
{
    return {AddLabel(strip, QStringLiteral("lbl") + field, QRect(x, y, captionWidth, Line), caption),
            AddField(strip, QStringLiteral("dbt") + field, QRect(x + captionWidth, y, fieldWidth, Line), field)};
}

// A group of the list whose header repeats at the top of each page the group continues on, so
// every page says which group it shows.
ReportGroup *AddRepeatingGroup(Report &report, const QString &breakField)
{
    ReportGroup *group = report.addGroup(breakField);
    group->setRepeatsOnEachPage(true);
    return group;
}

void AddRule(ReportStrip &strip, const QString &name, int y, int width)
{
    // A strip item 50 tall, drawn along its top edge at y, from x 0 across the given width.
    strip.add<ReportLine>(name, QRect(0, y, width, 50), ReportLine::Edge::Top);
}

// The document name is the preview's title and the print job's name; a printed title the caller
// sets takes its place (AddHeading).
std::unique_ptr<Report> NewReport(const QString &name, const QString &documentName,
                                  QPageLayout::Orientation orientation, ReportPipeline *pipeline)
{
    // The pipeline may be null: BuildProcessCounts passes none, because its crosstabs each read
    // their own pipeline.
    auto report = std::make_unique<Report>(name);
    report->setDocumentName(documentName);
    report->setOrientation(orientation);
    report->setPipeline(pipeline);
    return report;
}

int Width(const Report &report)
{
    return report.orientation() == QPageLayout::Landscape ? LandscapeWidth : PortraitWidth;
}

// The date-range caption under the title.
ReportLabel *AddDateRange(ReportStrip &heading, const Report &report, const QString &name,
                          const ManagementReportSources &sources)
{
    // The caption is read through sources.caption when the report is built, so the form's caption
    // has to be set before then; setting it later does not change this report.
    ReportLabel *range = AddLabel(heading, name, BelowTitle(report), sources.caption(name));
    range->setAlignment(Qt::AlignHCenter);
    return range;
}

// The heading with the title the caller set, and its date range under the title.
void AddHeadingWithDateRange(Report &report, const ManagementReportSources &sources, const QString &titleName,
                             const QString &dateRangeName)
{
    ReportStrip *heading = AddHeading(report, sources, titleName, sources.caption(titleName));
    AddDateRange(*heading, report, dateRangeName, sources);
}

// The report's count in the summary: "<caption><count>", counted when the summary generates.
ReportLabel *AddSummaryCount(Report &report, const QString &name, const QString &caption, std::function<qint64()> count)
{
    // The label starts with only the caption. The number is appended in the summary's
    // before-generate callback, so it counts the rows as they are at print time, not at build
    // time.
    ReportStrip *strip = report.summary()->addStrip(Line + 200, true);
    ReportLabel *label = AddLabel(*strip, name, QRect(0, 200, 10000, Line), caption);
    report.summary()->setBeforeGenerate([label, caption, count = std::move(count)](ReportBand &, int) {
        label->setCaption(caption + QString::number(count()));
    });
    return label;
}

// The document header of the document lists and the geography report.
void AddDocumentHeader(Report &report, ReportBand &header)
{
    const int width = Width(report);
    // Three rows at y 100, 100 + Line and 100 + 2 * Line, plus room above and below them.
    ReportStrip *strip = header.addStrip(3 * Line + 200);
    AddPair(*strip, 0, 100, QStringLiteral("Document Number:"), 3700, QStringLiteral("ReceiptNo"), 5400);
    AddPair(*strip, 9200, 100, QStringLiteral("Agency Number:"), 3400, QStringLiteral("AgencyNo"), 4700);
    AddPair(*strip, 17400, 100, QStringLiteral("Date Received:"), 3300, QStringLiteral("ReceiveDate"), 4700);
    AddPair(*strip, 0, 100 + Line, QStringLiteral("Status:"), 3700, QStringLiteral("Status"), 5400);
    AddPair(*strip, 9200, 100 + Line, QStringLiteral("Status Date:"), 3400, QStringLiteral("StatusDate"), 4700);
    // A long process type wraps under itself.
    DBText *type = AddPair(*strip, 17400, 100 + Line, QStringLiteral("Type of Process:"), 3300,
                           QStringLiteral("TypeWrit"), width - 20700)
                       .value;
    type->setWordWrap(true);
    type->setStretches(true);
    AddPair(*strip, 0, 100 + 2 * Line, QStringLiteral("Court Date:"), 3700, QStringLiteral("CourtDate"), 5400);
    AddPair(*strip, 9200, 100 + 2 * Line, QStringLiteral("Serve By:"), 3400, QStringLiteral("ServeBy"), 4700);
}

// The process type's description of the group's first row.
ReportLabel *AddCategoryDescription(ReportStrip &strip, const QRect &rect, const ManagementReportSources &sources)
{
    // The text is computed each time the label prints. It reads the current record of pipeTamor,
    // trims its ProcessTypeFKey, and passes that key to the sources' look-up.
    ReportLabel *label = AddLabel(strip, QStringLiteral("lblCategoryDescription"), rect, QString(), captionFont(11));
    const ReportPipeline *rows = sources.pipeTamor;
    const auto describe = sources.processTypeDescription;
    label->setTextProvider([rows, describe](QString &text) {
        text = describe(ReportRecord(*rows).trimmed(QStringLiteral("ProcessTypeFKey")));
    });
    return label;
}

// Sets the other-number label and value from the band's row; a writ without state or book
// number shows emptyCaption.
void ShowOtherNumber(const ReportPipeline &rows, int row, ReportLabel *caption, ReportLabel *value,
                     const QString &emptyCaption)
{
    // Reads by the row index the band passes in, not by the pipeline's current record. A blank
    // state number falls through to the book number.
    const OtherNumber number =
        OtherNumberOf(rows.value(row, QStringLiteral("StateNo")).toString(),
                      rows.value(row, QStringLiteral("BookNo")).toString(), rows.value(row, QStringLiteral("PageNo")));
    // A writ with neither number keeps a caption (emptyCaption) and shows an empty value.
    caption->setCaption(number.caption.isEmpty() ? emptyCaption : number.caption);
    value->setCaption(number.value);
}

// Only captions that exactly match a key are replaced; every other caption is left as the crosstab
// made it.
void SetCrosstabCaptions(Crosstab &crosstab, const QHash<QString, QString> &captions)
{
    crosstab.setCaptionProvider([captions](QString &caption) {
        const auto replaced = captions.constFind(caption);
        if (replaced != captions.constEnd())
            caption = *replaced;
    });
}

// A text column of the one TEMPLATES row; empty without a row.
QString TemplatesText(TdtmTamor &tamor, const QString &field)
{
    TKvMSTable &templates = *tamor.tblTemplates;
    // Opens the table if it is closed, then always reads its first row, whatever row the cursor
    // was on before.
    if (!templates.isActive())
        templates.open();
    templates.first();
    return templates.isEmpty() ? QString() : templates.fieldByName(field).asString();
}

} // namespace

// The report has no pipeline of its own. Everything it prints is in the summary band: two
// crosstabs, a note and the paper count, followed by the standard page footer.
std::unique_ptr<Report> BuildProcessCounts(const ManagementReportSources &sources)
{
    auto report = NewReport(QStringLiteral("rptProcessCounts"), QStringLiteral("Process Type Counts"),
                            QPageLayout::Landscape, nullptr);
    AddHeading(*report, sources, QStringLiteral("pplblCountsTitle"),
               sources.caption(QStringLiteral("pplblCountsTitle")));
    ReportBand &summary = *report->summary();
    AddLabel(*summary.addStrip(Line + 200), QStringLiteral("lblDocuments"), QRect(0, 200, 10000, Line),
             QStringLiteral("Documents"), captionFont(11));
    auto *documents = summary.addStrip(Line)->add<Crosstab>(QStringLiteral("xtbDocuments"),
                                                            QRect(0, 0, LandscapeWidth, Line), sources.pipeTamor);
    documents->setColumnField(QStringLiteral("Status"));
    documents->setRowField(QStringLiteral("Category"));
    documents->setValueField(QStringLiteral("RecCount"));
    // Replaces the sum column's heading with 15 spaces, renames "Grand Total" to "Total", and
    // renames the "Status" column heading.
    SetCrosstabCaptions(*documents, {{QStringLiteral("Sum of RecCount"), QString(15, u' ')},
                                     {QStringLiteral("Grand Total"), QStringLiteral("Total")},
                                     {QStringLiteral("Status"), QStringLiteral("Paper Status")}});
    AddLabel(*summary.addStrip(Line + 400), QStringLiteral("lblWrits"), QRect(0, 400, 10000, Line),
             QStringLiteral("Writs of Execution"), captionFont(11));
    auto *writs = summary.addStrip(Line)->add<Crosstab>(QStringLiteral("xtbExecutions"),
                                                        QRect(0, 0, LandscapeWidth, Line), sources.pipeTamor3);
    writs->setColumnField(QStringLiteral("Status"));
    writs->setValueField(QStringLiteral("ExecCount"));
    SetCrosstabCaptions(*writs, {{QStringLiteral("Sum of ExecCount"), QString(16, u' ')},
                                 {QStringLiteral("Status"), QStringLiteral("Execution Status")}});
    AddLabel(*summary.addStrip(Line + 400), QStringLiteral("lblCountsNote"), QRect(0, 400, LandscapeWidth, Line),
             QStringLiteral("* These counts do not reflect SERVED or EXPIRED receipts, or SATISFIED or EXPIRED "
                            "Writs of Execution *"),
             ReportFont());
    // The count is the rows of pipeTamor2 plus the rows of pipeTamor4, taken when the summary
    // generates.
    const ReportPipeline *papers = sources.pipeTamor2;
    const ReportPipeline *writRows = sources.pipeTamor4;
    AddSummaryCount(*report, QStringLiteral("lblNumberOfPapers"), QStringLiteral("Number of Papers: "),
                    [papers, writRows] { return qint64(papers->rowCount()) + writRows->rowCount(); });
    AddPageFooter(*report, sources, PrintedBy);
    return report;
}

// Groups the subject rows by paper. Each paper's header lays out its receipt details, and the
// detail band prints one "Subject To Serve" line per row.
std::unique_ptr<Report> BuildUnserved(const ManagementReportSources &sources)
{
    auto report = NewReport(QStringLiteral("rptUnserved"), QStringLiteral("Unserved Papers"), QPageLayout::Portrait,
                            sources.pipeTamor);
    AddHeading(*report, sources, QStringLiteral("pplblUnservedTitle"),
               sources.caption(QStringLiteral("pplblUnservedTitle")));
    // Unlike the lists built with AddHeadingWithDateRange, this date range goes in the page header
    // rather than in the title strip.
    ReportLabel *range =
        AddLabel(*report->pageHeader()->addStrip(Line + 200), QStringLiteral("pplblUnservedDateRange"),
                 QRect(0, 0, PortraitWidth, Line), sources.caption(QStringLiteral("pplblUnservedDateRange")));
    range->setAlignment(Qt::AlignHCenter);

    // The paper header has five rows at y 100 + n * Line, for n from 0 to 4, in a strip 5 * Line +
    // 200 tall.
    ReportGroup *paper = AddRepeatingGroup(*report, QStringLiteral("ReceiptNo"));
    ReportStrip *header = paper->header()->addStrip(5 * Line + 200);
    AddPair(*header, 0, 100, QStringLiteral("Document Number:"), 3700, QStringLiteral("ReceiptNo"), 5900);
    AddPair(*header, 9800, 100, QStringLiteral("Agency Number:"), 3100, QStringLiteral("AgencyNo"), 6150);
    AddPair(*header, 0, 100 + Line, QStringLiteral("Date:"), 3700, QStringLiteral("ReceiveDate"), 5900);
    Pair time = AddPair(*header, 9800, 100 + Line, QStringLiteral("Time:"), 3100, QStringLiteral("ReceiveTime"), 6150);
    time.value->setDisplayFormat(QStringLiteral("h:nn AM/PM"));
    AddPair(*header, 0, 100 + 2 * Line, QStringLiteral("Type of Process:"), 3700, QStringLiteral("TypeWrit"), 15350);
    AddPair(*header, 0, 100 + 3 * Line, QStringLiteral("Status:"), 3700, QStringLiteral("Status"), 5900);
    AddPair(*header, 9800, 100 + 3 * Line, QStringLiteral("Status Date:"), 3100, QStringLiteral("StatusDate"), 6150);
    AddPair(*header, 0, 100 + 4 * Line, QStringLiteral("Assigned To:"), 3700, QStringLiteral("AssignName"), 5900);
    // The stored layout hides the court date's value: its heading prints alone.
    Pair court =
        AddPair(*header, 9800, 100 + 4 * Line, QStringLiteral("Court Date:"), 2400, QStringLiteral("CourtDate"), 1000);
    court.value->setVisible(false);
    AddPair(*header, 13200, 100 + 4 * Line, QStringLiteral("Serve By:"), 2000, QStringLiteral("ServeBy"), 3850);
    AddRule(*paper->footer()->addStrip(200), QStringLiteral("linPaper"), 100, PortraitWidth);

    ReportStrip *subject = report->detail()->addStrip(Line);
    AddPair(*subject, 600, 0, QStringLiteral("Subject To Serve:"), 3700, QStringLiteral("Name"), 14000);

    const ReportPipeline *rows = sources.pipeTamor;
    // The rows are one per subject, so the count is the distinct ReceiptNo values rather than the
    // row count.
    AddSummaryCount(*report, QStringLiteral("lblNumberOfPapers"), QStringLiteral("Number of Papers: "),
                    [rows] { return qint64(DistinctCount(*rows, QStringLiteral("ReceiptNo"))); });
    // This footer uses the prefix "Printed By: " instead of the shared PrintedBy constant.
    AddPageFooter(*report, sources, QStringLiteral("Printed By: "));
    return report;
}

std::unique_ptr<Report> BuildAgents(const ManagementReportSources &sources)
{
    auto report =
        NewReport(QStringLiteral("rptAgents"), QStringLiteral("Agents"), QPageLayout::Portrait, sources.pipeTamor);
    // Each agent block takes the width of one column minus a 300 gap.
    report->setColumns(2);
    AddHeading(*report, sources, QStringLiteral("lblAgentsTitle"), QStringLiteral("AGENTS"));

    const ReportPipeline *rows = sources.pipeTamor;
    const int width = report->columnWidth() - 300;
    ReportBand &detail = *report->detail();
    // Keeps each agent's block in one piece rather than splitting it across columns or pages.
    detail.setKeepTogether(true);
    ReportStrip *block = detail.addStrip(6 * Line + 250);
    ReportLabel *name = AddLabel(*block, QStringLiteral("lblAgentName"), QRect(0, 100, width, Line), QString());
    // Prints "LName, FMName" from the current record each time the label prints.
    name->setTextProvider([rows](QString &text) {
        const ReportRecord agent(*rows);
        text = agent.text(QStringLiteral("LName")) + QStringLiteral(", ") + agent.text(QStringLiteral("FMName"));
    });
    // The three fields stack from y 550 to 1900. The place line then sits at 1900, the phone at
    // 2350, and the rule at 1900 + 900 + 100 = 2900, inside the 2950-tall strip.
    int y = 100 + Line;
    for (const char *field : {"Title", "FirmName", "Street"}) {
        AddField(*block, QStringLiteral("dbt") + QLatin1String(field), QRect(0, y, width, Line), QLatin1String(field));
        y += Line;
    }
    ReportLabel *place =
        AddLabel(*block, QStringLiteral("lblAgentPlace"), QRect(0, y, width, Line), QString(), ReportFont());
    // Builds the city, state and zip line with no street parts, joined by a two-space separator.
    place->setTextProvider([rows](QString &text) {
        const ReportRecord agent(*rows);
        text = AddressLine({}, agent.text(QStringLiteral("City")), agent.text(QStringLiteral("State")),
                           agent.text(QStringLiteral("Zip")), QStringLiteral("  "));
    });
    AddField(*block, QStringLiteral("dbtPhone"), QRect(0, y + Line, width, Line), QStringLiteral("Phone"));
    AddRule(*block, QStringLiteral("linAgent"), y + 2 * Line + 100, width);

    AddSummaryCount(*report, QStringLiteral("lblNumberOfAgents"), QStringLiteral("Number of Agents: "),
                    [rows] { return qint64(rows->rowCount()); });
    AddPageFooter(*report, sources, PrintedBy);
    return report;
}

// Groups are added category first, then paper, and the detail band prints one serve line per
// subject row.
std::unique_ptr<Report> BuildDocumentDesc(const ManagementReportSources &sources)
{
    auto report = NewReport(QStringLiteral("rptDocumentDesc"), QStringLiteral("Document List"), QPageLayout::Landscape,
                            sources.pipeTamor);
    AddHeadingWithDateRange(*report, sources, QStringLiteral("pplblRecDescTitle"),
                            QStringLiteral("pplblRecDescDateRange"));

    // The group breaks on the category; its header names the first row's process type.
    ReportGroup *category = AddRepeatingGroup(*report, QStringLiteral("Category"));
    AddCategoryDescription(*category->header()->addStrip(Line + 300), QRect(0, 200, LandscapeWidth, Line + 100),
                           sources);
    AddRule(*category->footer()->addStrip(300), QStringLiteral("linCategory"), 100, LandscapeWidth);
    ReportGroup *paper = AddRepeatingGroup(*report, QStringLiteral("ReceiptNo"));
    AddDocumentHeader(*report, *paper->header());
    AddRule(*paper->footer()->addStrip(200), QStringLiteral("linPaper"), 100, LandscapeWidth);

    ReportStrip *subject = report->detail()->addStrip(Line);
    AddPair(*subject, 600, 0, QStringLiteral("Serve:"), 1500, QStringLiteral("Name"), 7100);
    AddPair(*subject, 9200, 0, QStringLiteral("Service Date:"), 2800, QStringLiteral("SvcDate"), 5000);
    AddPair(*subject, 17400, 0, QStringLiteral("Service Type:"), 2800, QStringLiteral("Type"), 5200);

    // The "freebie" layout hides the paper count and shows the served, unserved and total counts
    // in its place. Both sets of labels are always built; only their visibility differs.
    const bool freebie = sources.layoutOption == FreebieOption;
    const ReportPipeline *papers = sources.pipeTamor2;
    ReportLabel *number =
        AddSummaryCount(*report, QStringLiteral("pplblRecDescNumber"), QStringLiteral("Number of Papers: "),
                        [papers] { return qint64(papers->rowCount()); });
    number->setVisible(!freebie);

    // The freebie summary: three captions with their counts below.
    ReportStrip *totals = report->summary()->addStrip(2 * Line + 300, true);
    const QString captions[] = {QStringLiteral("Total Papers Served:"), QStringLiteral("Total Papers Unserved:"),
                                QStringLiteral("Total Papers:")};
    const QString names[] = {QStringLiteral("lblFreebieServed"), QStringLiteral("lblFreebieUnserved"),
                             QStringLiteral("lblFreebieTotal")};
    QList<ReportLabel *> counts;
    for (int i = 0; i < 3; ++i) {
        // The three captions sit side by side at x 0, 6000 and 12000, each with its count one Line
        // below it.
        const int x = i * 6000;
        AddLabel(*totals, names[i] + QStringLiteral("Caption"), QRect(x, 200, 5500, Line), captions[i])
            ->setVisible(freebie);
        ReportLabel *count = AddLabel(*totals, names[i], QRect(x, 200 + Line, 5500, Line), QString(), ReportFont());
        count->setVisible(freebie);
        counts << count;
    }
    // The freebie counts come from database queries (sources.freebieCounts), not from the
    // pipelines. They run once before the report prints, and only in the freebie layout.
    if (freebie) {
        const auto freebieCounts = sources.freebieCounts;
        report->setBeforePrint([freebieCounts, counts] {
            const ManagementReportSources::FreebieCounts found = freebieCounts();
            counts.at(0)->setCaption(QString::number(found.served));
            counts.at(1)->setCaption(QString::number(found.unserved));
            counts.at(2)->setCaption(QString::number(found.total));
        });
    }
    AddPageFooter(*report, sources, PrintedBy);
    return report;
}

std::unique_ptr<Report> BuildExecutionDesc(const ManagementReportSources &sources)
{
    // Has no groups. Each writ is a single detail block that is kept together, with a rule under
    // its four rows of details.
    auto report = NewReport(QStringLiteral("rptExecutionDesc"), QStringLiteral("Execution List"),
                            QPageLayout::Landscape, sources.pipeTamor);
    AddHeadingWithDateRange(*report, sources, QStringLiteral("pplblExecDescTitle"),
                            QStringLiteral("pplblExecDescDateRange"));

    ReportBand &detail = *report->detail();
    detail.setKeepTogether(true);
    ReportStrip *block = detail.addStrip(4 * Line + 300);
    AddPair(*block, 0, 100, QStringLiteral("Execution Number:"), 3700, QStringLiteral("ReceiptNo"), 5400);
    AddPair(*block, 9200, 100, QStringLiteral("Agency Number:"), 3400, QStringLiteral("AgencyNo"), 4700);
    AddPair(*block, 17400, 100, QStringLiteral("Received:"), 3300, QStringLiteral("ReceiveDate"), 4700);
    // Plain labels rather than fields, because what they show depends on which of the row's
    // numbers is set; they are filled in for each row before the detail generates.
    ReportLabel *otherCaption = AddLabel(*block, QStringLiteral("lblOtherNumber"), QRect(0, 100 + Line, 3700, Line),
                                         QStringLiteral("State Number:"));
    ReportLabel *otherValue = AddLabel(*block, QStringLiteral("dbtOtherNumber"), QRect(3700, 100 + Line, 5400, Line),
                                       QString(), ReportFont());
    Pair served = AddPair(*block, 9200, 100 + Line, QStringLiteral("Served:"), 3400, QStringLiteral("SvcDate"), 4700);
    AddPair(*block, 17400, 100 + Line, QStringLiteral("Case Number:"), 3300, QStringLiteral("CaseNo"), 4700);
    AddPair(*block, 0, 100 + 2 * Line, QStringLiteral("Court:"), 3700, QStringLiteral("CourtName"), 5400);
    AddPair(*block, 9200, 100 + 2 * Line, QStringLiteral("Writ Date:"), 3400, QStringLiteral("WritDate"), 4700);
    AddPair(*block, 17400, 100 + 2 * Line, QStringLiteral("Judgement Date:"), 3300, QStringLiteral("JudgementDate"),
            4700);
    AddPair(*block, 0, 100 + 3 * Line, QStringLiteral("Status:"), 3700, QStringLiteral("Status"), 3000);
    AddLabel(*block, QStringLiteral("lblStatusAsOf"), QRect(6800, 100 + 3 * Line, 1000, Line), QStringLiteral("as of"));
    AddField(*block, QStringLiteral("dbtStatusDate"), QRect(7800, 100 + 3 * Line, 4000, Line),
             QStringLiteral("StatusDate"));
    AddRule(*block, QStringLiteral("linExecution"), 4 * Line + 200, LandscapeWidth);

    const ReportPipeline *rows = sources.pipeTamor;
    // For each detail row, sets the other number and shows the "Served:" pair only when
    // HasServiceDate accepts the row's SvcDate, so an unset or zero date leaves that space blank.
    detail.setBeforeGenerate([rows, otherCaption, otherValue, served](ReportBand &, int row) {
        ShowOtherNumber(*rows, row, otherCaption, otherValue, QStringLiteral("State Number:"));
        const bool hasServiceDate = HasServiceDate(rows->value(row, QStringLiteral("SvcDate")));
        served.caption->setVisible(hasServiceDate);
        served.value->setVisible(hasServiceDate);
    });
    AddSummaryCount(*report, QStringLiteral("lblNumberOfWrits"), QStringLiteral("Number of Writs: "),
                    [rows] { return qint64(rows->rowCount()); });
    AddPageFooter(*report, sources, PrintedBy);
    return report;
}

std::unique_ptr<Report> BuildLevyDesc(const ManagementReportSources &sources)
{
    auto report = NewReport(QStringLiteral("rptLevyDesc"), QStringLiteral("Levy List"), QPageLayout::Landscape,
                            sources.pipeTamor);
    AddHeadingWithDateRange(*report, sources, QStringLiteral("pplblLevyDescTitle"),
                            QStringLiteral("pplblLevyDescDateRange"));

    // Writ groups on ReceiptNo, with levy groups on LevyNo inside them. There is no detail strip,
    // so each levy prints only as its group header.
    ReportGroup *writ = AddRepeatingGroup(*report, QStringLiteral("ReceiptNo"));
    ReportStrip *writHeader = writ->header()->addStrip(3 * Line + 300);
    AddPair(*writHeader, 0, 200, QStringLiteral("Execution Number:"), 3700, QStringLiteral("ReceiptNo"), 5400);
    AddPair(*writHeader, 9200, 200, QStringLiteral("Agency Number:"), 3400, QStringLiteral("AgencyNo"), 4700);
    AddPair(*writHeader, 17400, 200, QStringLiteral("Date Received:"), 3300, QStringLiteral("ReceiveDate"), 4700);
    ReportLabel *otherCaption = AddLabel(*writHeader, QStringLiteral("lblOtherNumber"),
                                         QRect(0, 200 + Line, 3700, Line), QStringLiteral("Other Number:"));
    ReportLabel *otherValue = AddLabel(*writHeader, QStringLiteral("dbtOtherNumber"),
                                       QRect(3700, 200 + Line, 5400, Line), QString(), ReportFont());
    AddPair(*writHeader, 9200, 200 + Line, QStringLiteral("Case Number:"), 3400, QStringLiteral("CaseNo"), 4700);
    AddPair(*writHeader, 17400, 200 + Line, QStringLiteral("Court:"), 3300, QStringLiteral("CourtName"), 4700);
    AddPair(*writHeader, 0, 200 + 2 * Line, QStringLiteral("Writ Date:"), 3700, QStringLiteral("WritDate"), 5400);
    AddPair(*writHeader, 9200, 200 + 2 * Line, QStringLiteral("Execution Status:"), 3400, QStringLiteral("Status"),
            2900);
    AddLabel(*writHeader, QStringLiteral("lblStatusAsOf"), QRect(15500, 200 + 2 * Line, 1000, Line),
             QStringLiteral("as of "));
    AddField(*writHeader, QStringLiteral("dbtStatusDate"), QRect(16500, 200 + 2 * Line, 4000, Line),
             QStringLiteral("StatusDate"));
    const ReportPipeline *rows = sources.pipeTamor;
    writ->header()->setBeforeGenerate([rows, otherCaption, otherValue](ReportBand &, int row) {
        // Set on every writ: a writ without numbers must not show the previous writ's caption.
        ShowOtherNumber(*rows, row, otherCaption, otherValue, QStringLiteral("Other Number:"));
    });
    AddRule(*writ->footer()->addStrip(200), QStringLiteral("linWrit"), 100, LandscapeWidth);

    ReportGroup *levy = AddRepeatingGroup(*report, QStringLiteral("LevyNo"));
    ReportStrip *levyHeader = levy->header()->addStrip(2 * Line + 100);
    AddPair(*levyHeader, 600, 50, QStringLiteral("Levy Number:"), 3100, QStringLiteral("LevyNo"), 4800);
    AddPair(*levyHeader, 9200, 50, QStringLiteral("Start Date:"), 3400, QStringLiteral("StartDate"), 4700);
    AddPair(*levyHeader, 17400, 50, QStringLiteral("Levy Date:"), 3300, QStringLiteral("LevyDate"), 4700);
    AddPair(*levyHeader, 600, 50 + Line, QStringLiteral("Status:"), 3100, QStringLiteral("LevyStatus"), 2900);
    AddLabel(*levyHeader, QStringLiteral("lblLevyStatusAsOf"), QRect(6700, 50 + Line, 1000, Line),
             QStringLiteral("as of"));
    AddField(*levyHeader, QStringLiteral("dbtLevyStatusDate"), QRect(7700, 50 + Line, 4000, Line),
             QStringLiteral("LevyStatusDate"));
    AddPair(*levyHeader, 17400, 50 + Line, QStringLiteral("Sale Date:"), 3300, QStringLiteral("SaleDate"), 4700);

    // Counts distinct LevyNo values, so several rows for one levy count once, even though the
    // caption says papers.
    AddSummaryCount(*report, QStringLiteral("lblNumberOfPapers"), QStringLiteral("Number of Papers: "),
                    [rows] { return qint64(DistinctCount(*rows, QStringLiteral("LevyNo"))); });
    AddPageFooter(*report, sources, PrintedBy);
    return report;
}

std::unique_ptr<Report> BuildDOR(const ManagementReportSources &sources)
{
    // The title is both the document name and the text of the memo. The heading's own title label
    // is left blank and the county line is hidden, so the memo takes their place.
    const QString title = QStringLiteral("DOR BILLING FOR SERVICE OF PROCESS OF THE CHILD SUPPORT ENFORCEMENT");
    auto report = NewReport(QStringLiteral("rptDOR"), title, QPageLayout::Landscape, sources.pipeTamor);
    ReportStrip *heading = AddHeading(*report, sources, QStringLiteral("lblDorTitle"), QString(), false);
    // The memo is two Lines tall so the long title can wrap under the agency line.
    auto *memo = heading->add<ReportMemo>(QStringLiteral("mmoDorTitle"), AcrossHeading(*report, 750, 2 * Line), title);
    memo->setFont(captionFont(12));
    memo->setAlignment(Qt::AlignHCenter);
    AddDateRange(*heading, *report, QStringLiteral("pplblDorDateRange"), sources);

    ReportGroup *category = AddRepeatingGroup(*report, QStringLiteral("Category"));
    ReportBand &header = *category->header();
    AddCategoryDescription(*header.addStrip(Line + 300), QRect(0, 200, LandscapeWidth, Line + 100), sources);
    ReportStrip *columns = header.addStrip(Line + 150);
    const QList<std::pair<QString, int>> headings{
        {QStringLiteral("Document Number"), 0},     {QStringLiteral("FL DOR Case Number"), 4500},
        {QStringLiteral("Custodial Parent"), 9000}, {QStringLiteral("Non-Custodial Parent"), 14200},
        {QStringLiteral("Service Date"), 19400},    {QStringLiteral("Service Fee"), 22600},
    };
    // Each heading's width runs to the next heading's x, and the last one runs to the page edge.
    // For example, "Document Number" spans 0 to 4500, and "Service Fee" spans 22600 to
    // LandscapeWidth.
    for (int i = 0; i < headings.size(); ++i) {
        const int next = i + 1 < headings.size() ? headings.at(i + 1).second : LandscapeWidth;
        AddLabel(*columns, QStringLiteral("lblColumn%1").arg(i),
                 QRect(headings.at(i).second, 0, next - headings.at(i).second, Line), headings.at(i).first);
    }
    AddRule(*columns, QStringLiteral("linColumns"), Line + 50, LandscapeWidth);

    ReportStrip *line = report->detail()->addStrip(Line + 100);
    const QList<std::pair<QString, int>> fields{
        {QStringLiteral("ReceiptNo"), 0}, {QStringLiteral("DORCaseNo"), 4500}, {QStringLiteral("Plaintiff"), 9000},
        {QStringLiteral("Name"), 14200},  {QStringLiteral("SvcDate"), 19400},  {QStringLiteral("ServiceCost"), 22600},
    };
    for (int i = 0; i < fields.size(); ++i) {
        const int next = i + 1 < fields.size() ? fields.at(i + 1).second : LandscapeWidth;
        // The fields line up under the headings but stop 100 short of the next column, so adjacent
        // values do not touch.
        AddField(*line, QStringLiteral("dbt") + fields.at(i).first,
                 QRect(fields.at(i).second, 0, next - fields.at(i).second - 100, Line), fields.at(i).first);
    }
    AddRule(*line, QStringLiteral("linBilling"), Line + 50, LandscapeWidth);

    ReportStrip *totals = category->footer()->addStrip(2 * Line + 300);
    AddLabel(*totals, QStringLiteral("lblTotalRecords"), QRect(14200, 100, 5000, Line),
             QStringLiteral("Total Records:"));
    auto *records = totals->add<DBCalc>(QStringLiteral("dbcTotalRecords"), QRect(19400, 100, 3000, Line),
                                        DBCalc::Kind::Count, QString());
    // The record count and revenue sum both reset at each category, so the category footer shows
    // that category's totals only.
    records->setResetGroup(*report, *category);
    AddLabel(*totals, QStringLiteral("lblTotalRevenue"), QRect(14200, 100 + Line, 5000, Line),
             QStringLiteral("Total Revenue:"));
    auto *revenue = totals->add<DBCalc>(QStringLiteral("dbcTotalRevenue"), QRect(19400, 100 + Line, 3000, Line),
                                        DBCalc::Kind::Sum, QStringLiteral("ServiceCost"));
    // Money as money: "$3,160.00", "$0.00" for nothing billed.
    revenue->setDisplayFormat(QStringLiteral("$#,##0.00"));
    revenue->setResetGroup(*report, *category);

    // The footer: the sheriff, the page, the county and the printed-by line, set each time it
    // generates.
    ReportStrip *footer = report->pageFooter()->addStrip(2 * Line + 200);
    ReportLabel *sheriff = AddLabel(*footer, QStringLiteral("lblSheriffName"), QRect(0, 100, 10000, Line), QString());
    auto *pages = footer->add<ReportSystemVariable>(QStringLiteral("lblPageSetDesc"),
                                                    QRect(LandscapeWidth / 2 - 2500, 100, 5000, Line),
                                                    ReportSystemVariable::Kind::PageSetDesc);
    pages->setAlignment(Qt::AlignHCenter);
    ReportLabel *county =
        AddLabel(*footer, QStringLiteral("lblCountyName"), QRect(0, 100 + Line, 10000, Line), QString());
    ReportLabel *printedBy = AddLabel(*footer, QStringLiteral("lblPrintedBy"),
                                      QRect(LandscapeWidth - 12000, 100 + Line, 12000, Line), QString(), ReportFont());
    printedBy->setAlignment(Qt::AlignRight);
    const Report *billing = report.get();
    // The sources are captured by value, a copy of the struct with its functions. The sheriff is
    // read from TEMPLATES, and the county and user are read, each time the footer generates.
    report->pageFooter()->setBeforeGenerate([billing, sources, sheriff, county, printedBy](ReportBand &, int) {
        sheriff->setCaption(sources.sheriffName());
        county->setCaption(sources.countyName());
        printedBy->setCaption(PrintedByText(PrintedBy, sources.context->userName(), billing->now()));
    });
    return report;
}

std::unique_ptr<Report> BuildGeoArea(const ManagementReportSources &sources)
{
    auto report = NewReport(QStringLiteral("rptGeoArea"), QStringLiteral("Papers by Geographic Area"),
                            QPageLayout::Landscape, sources.pipeTamor);
    AddHeading(*report, sources, QStringLiteral("pplblGeoTitle"), sources.caption(QStringLiteral("pplblGeoTitle")));

    // QStringList::value gives an empty string for a missing index, so a context with fewer than
    // two captions prints a header with an empty level name.
    const QStringList captions = sources.context->geographyCaptions();
    const ReportPipeline *rows = sources.pipeTamor;
    // The lambda captures by reference and runs only while the report is being built. Each level's
    // group header prints "<caption>: <value>" from the current record, with the sub-level
    // indented 600.
    const auto levelHeader = [&](const QString &field, const QString &name, const QString &levelCaption, int indent) {
        ReportGroup *group = AddRepeatingGroup(*report, field);
        ReportLabel *label =
            AddLabel(*group->header()->addStrip(Line + 250), name,
                     QRect(indent, 150, LandscapeWidth - indent, Line + 50), QString(), captionFont(11));
        label->setTextProvider([rows, field, levelCaption](QString &text) {
            text = levelCaption + QStringLiteral(": ") + ReportRecord(*rows).text(field);
        });
    };
    levelHeader(QStringLiteral("GeoArea"), QStringLiteral("lblGeoArea"), captions.value(0), 0);
    levelHeader(QStringLiteral("GeoSub1"), QStringLiteral("lblGeoSub1"), captions.value(1), 600);
    ReportGroup *paper = AddRepeatingGroup(*report, QStringLiteral("ReceiptNo"));
    AddDocumentHeader(*report, *paper->header());
    AddRule(*paper->footer()->addStrip(200), QStringLiteral("linPaper"), 100, LandscapeWidth);

    ReportStrip *subject = report->detail()->addStrip(Line);
    AddPair(*subject, 600, 0, QStringLiteral("Serve:"), 1500, QStringLiteral("Name"), 7100);
    AddLabel(*subject, QStringLiteral("lblAddress"), QRect(9200, 0, 1800, Line), QStringLiteral("Address:"));
    ReportLabel *address = AddLabel(*subject, QStringLiteral("lblSubjectAddress"),
                                    QRect(11000, 0, LandscapeWidth - 11000, Line), QString(), ReportFont());
    // Joins the street number, direction, street and apartment with single spaces before the city,
    // state and zip, reading the current record each time the label prints.
    address->setTextProvider([rows](QString &text) {
        const ReportRecord subject(*rows);
        const auto field = [&subject](const char *name) { return subject.text(QLatin1String(name)); };
        text = AddressLine({field("StreetNu"), field("Dir"), field("Street"), field("Appt")}, field("City"),
                           field("State"), field("Zip"), QStringLiteral(" "));
    });
    // The rows are one per subject, so this counts every row, including several subjects on one
    // paper.
    AddSummaryCount(*report, QStringLiteral("lblNumberOfSubjects"), QStringLiteral("Number of Subjects: "),
                    [rows] { return qint64(rows->rowCount()); });
    AddPageFooter(*report, sources, PrintedBy);
    return report;
}

// Runs the one query three times: status "SERVED", "NOT SERVED", and "%". A LIKE "%" matches any
// status that is not null. The start bound is inclusive and the day after the end is exclusive. A
// null scalar result reads as 0 through toLongLong.
ManagementReportSources::FreebieCounts CountFreebieDocuments(TdtmTamor &tamor, const QDateTime &start,
                                                             const QDateTime &dayAfterEnd)
{
    // Each paper once, whatever its subjects; the same bounds as the lists.
    static const QString sql = QStringLiteral(
        "SELECT COUNT(DISTINCT R.ReceiptNo) FROM Receipts R LEFT OUTER JOIN Subjects S ON S.ReceiptNo = R.ReceiptNo "
        "WHERE R.Status LIKE :Status AND R.ReceiveDate >= :StartDate AND R.ReceiveDate < :DayAfterEnd "
        "AND (R.DepositAmount <= 0 OR R.DepositAmount IS NULL)");
    const auto count = [&](const QString &status) {
        QVariant result;
        // The values are given in the order their parameters appear in the SQL: status, start, day
        // after the end.
        ExecScalar(*tamor.dbTamor, sql, {status, start, dayAfterEnd}, result);
        return result.toLongLong();
    };
    return {count(QStringLiteral("SERVED")), count(QStringLiteral("NOT SERVED")), count(QStringLiteral("%"))};
}

// The pipelines and logo are borrowed from the form, and the functions hold a pointer to it, so
// the form has to outlive any report built from these sources. The layout option is read now,
// while the freebie date range is parsed from the form's StartDate and EndDate only when the
// counts are asked for.
ManagementReportSources SourcesOf(TfrmTamorReports &reports)
{
    ManagementReportSources sources;
    sources.pipeTamor = reports.pipeTamor.get();
    sources.pipeTamor2 = reports.pipeTamor2.get();
    sources.pipeTamor3 = reports.pipeTamor3.get();
    sources.pipeTamor4 = reports.pipeTamor4.get();
    sources.logo = reports.ppCFGLOGO.get();
    sources.context = &reports.context();
    TfrmTamorReports *form = &reports;
    sources.caption = [form](const QString &label) { return form->Caption(label); };
    sources.layoutOption = reports.LayoutOption();
    sources.processTypeDescription = [form](const QString &key) {
        return form->tamor().GetDescriptionFromProcessTypeFKey(key);
    };
    sources.freebieCounts = [form] {
        const ReportDateRange range = ReportDateRange::fromTexts(form->StartDate, form->EndDate);
        return CountFreebieDocuments(form->tamor(), range.start(), range.dayAfterEnd());
    };
    sources.sheriffName = [form] { return TemplatesText(form->tamor(), QStringLiteral("Sheriff")); };
    sources.countyName = [form] {
        return TamorReportLayout::CountyLine(form->context().county(), form->context().state());
    };
    return sources;
}

void RegisterManagementReports(TfrmTamorReports &reports)
{
    // Pairs each report name with its builder; each name is registered once.
    const std::pair<const char *, std::unique_ptr<Report> (*)(const ManagementReportSources &)> builders[] = {
        {"rptProcessCounts", BuildProcessCounts},
        {"rptUnserved", BuildUnserved},
        {"rptAgents", BuildAgents},
        {"rptDocumentDesc", BuildDocumentDesc},
        {"rptExecutionDesc", BuildExecutionDesc},
        {"rptLevyDesc", BuildLevyDesc},
        {"rptDOR", BuildDOR},
        {"rptGeoArea", BuildGeoArea},
    };
    for (const auto &[name, build] : builders) {
        const auto builder = build;
        // Each registration calls SourcesOf with the form it is given, so every build reads that
        // form's current pipelines, captions and layout option.
        reports.RegisterReport(QLatin1String(name),
                               [builder](TfrmTamorReports &form) { return builder(SourcesOf(form)); });
    }
}

} // namespace ManagementReports
