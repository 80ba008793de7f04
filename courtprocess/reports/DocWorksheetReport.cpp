/*
 * Builds the deputy worksheet: a page header with logos, agency heading and a title naming the
 * process type, then a detail band that ends its page after each record, and a page footer with
 * signature, call number and printed-by line. The add functions append strips to the detail band
 * in call order, and that order is the vertical order of the page. They also record the items that
 * change per record in one WorksheetItems. BuildDocWorksheet copies that struct into the detail
 * band's before-generate callback, which runs fillWorksheet to set captions, texts and visibility
 * for the record being printed.
 */
#include "courtprocess/reports/DocWorksheetReport.h"

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/CheckBox.h"
#include "platform/report/DBCheckBox.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportLine.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/ReportSystemVariable.h"

using namespace DocumentPaperLayout;

namespace {

// All positions are in hundredths of a millimetre. Every strip spans 0 to Width, and the header's
// logos and text are placed symmetrically against it.
constexpr int Width = 19558;
// Left-column captions are 3500 wide and their values start at ValueX, which leaves a 100 gap.
constexpr int CaptionWidth = 3500;
constexpr int ValueX = 3600;
// The right column's captions run from 10000 to 12500 (RightValueX - RightCaptionX - 100), and its
// values run from RightValueX to Width.
constexpr int RightCaptionX = 10000;
constexpr int RightValueX = 12600;
// The CourtTime field and hasCourtTime share this mask, so the caption test sees the same text
// that prints.
const QString CourtTimeMask = QStringLiteral("h:mm AM/PM");

// What the detail rules set on every subject's page.
struct WorksheetItems
{
    // Shown only for AssignType "P" or "O", the two cases in which assigneeOf returns text.
    ReportLabel *assignedToCaption = nullptr;
    ReportLabel *assignee = nullptr;
    ReportLabel *courtTimeCaption = nullptr;
    ReportLabel *serveByCaption = nullptr;
    ReportLabel *appearBeforeCaption = nullptr;
    // Not created by this file's add functions: it is taken from AddParties in BuildDocWorksheet.
    ReportLabel *otherCaption = nullptr;
    ReportLabel *agentCaption = nullptr;
    ReportMemo *subject = nullptr;
    ReportMemo *agent = nullptr;
    ReportMemo *safety = nullptr;
    // Value-initialised, so its pointers stay null until addSubject fills it.
    ProfileAndInstructions notes{};
    // Shown or hidden as one group by showAll.
    QList<ReportItem *> witnessFee; // the box and its caption
    QList<ReportItem *> officerDateTime; // "Date Received:", "Time:" and their rules
    QList<ReportItem *> posted; // "Posted", "Yes", "No" and both boxes
    ReportLabel *serviceFeeCaption = nullptr;
    ReportMemo *footer = nullptr;
};

// Places the logos in 2400 squares at both edges and stacks the boss line, agency name, county
// line and title in the centred column from 2600 to Width - 2600.
void addPageHeader(Report &report, TfrmTamorReports &reports)
{
    ReportStrip &strip = *report.pageHeader()->addStrip(2700);
    TamorReportLayout::AddLogos(strip, *reports.ppCFGLOGO, QRect(0, 0, 2400, 2400), QRect(Width - 2400, 0, 2400, 2400));
    auto *head = strip.add<ReportLabel>(QStringLiteral("lblAgencyHead"), QRect(2600, 0, Width - 5200, 500),
                                        reports.AgencyInfo(QStringLiteral("BOSS")).trimmed());
    head->setFont(CaptionFont());
    const TamorReportLayout::Heading heading = TamorReportLayout::AddHeading(
        strip, reports.context(), QRect(2600, 500, Width - 5200, 700), QRect(2600, 1200, Width - 5200, 500));
    heading.agencyName->setFont(TamorReportLayout::Font(13, true));
    heading.countyLine->setFont(ValueFont());
    // Must come before the title label is added, because the label's caption is read from
    // documentName().
    report.setDocumentName(QStringLiteral("DEPUTY WORKSHEET - ") + reports.context().processTypeText());
    auto *title =
        strip.add<ReportLabel>(QStringLiteral("lblTitle"), QRect(2600, 1800, Width - 5200, 600), report.documentName());
    title->setFont(TamorReportLayout::Font(12, true));
    for (ReportLabel *label : {head, heading.agencyName, heading.countyLine, title})
        label->setAlignment(Qt::AlignHCenter);
}

void addPaper(ReportBand &detail, WorksheetItems &items)
{
    ReportStrip &paper = *detail.addStrip(6 * Line + 100);
    const auto left = [&](int line, const char *name, const char *caption) {
        return AddCaption(paper, QLatin1String(name), LineRect(0, line, CaptionWidth), QLatin1String(caption));
    };
    const auto right = [&](int line, const char *name, const char *caption) {
        return AddCaption(paper, QLatin1String(name), LineRect(RightCaptionX, line, RightValueX - RightCaptionX - 100),
                          QLatin1String(caption));
    };
    // Right-column values run to the page edge: 19558 - 12600 = 6958 wide.
    const int rightWidth = Width - RightValueX;
    left(0, "lblDocumentNumber", "Document Number:");
    AddField(paper, QStringLiteral("dbtReceiptNo"), LineRect(ValueX, 0, 6000), QStringLiteral("ReceiptNo"));
    left(1, "lblReceiveDateTime", "Receive Date/Time:");
    AddField(paper, QStringLiteral("dbtReceiveDate"), LineRect(ValueX, 1, 2000), QStringLiteral("ReceiveDate"),
             QStringLiteral("ddddd"));
    AddField(paper, QStringLiteral("dbtReceiveTime"), LineRect(ValueX + 2000, 1, 2500), QStringLiteral("ReceiveTime"),
             QStringLiteral("h:mm AM/PM"));
    left(2, "lblAgencyNumber", "Agency Number:");
    AddField(paper, QStringLiteral("dbtAgencyNo"), LineRect(ValueX, 2, 6000), QStringLiteral("AgencyNo"));
    left(3, "lblCourt", "Court:");
    AddField(paper, QStringLiteral("dbtCourtName"), LineRect(ValueX, 3, 6300), QStringLiteral("CourtName"));
    left(4, "lblCaseNumber", "Case Number:");
    AddField(paper, QStringLiteral("dbtCaseNo"), LineRect(ValueX, 4, 6000), QStringLiteral("CaseNo"));
    items.appearBeforeCaption = left(5, "lblAppearBefore", "Appear Before:");
    AddField(paper, QStringLiteral("dbtAppearBefore"), LineRect(ValueX, 5, Width - ValueX),
             QStringLiteral("AppearBefore"));

    items.assignedToCaption = right(0, "lblAssignedTo", "Assigned To:");
    items.assignee = AddText(paper, QStringLiteral("lblAssignee"), LineRect(RightValueX, 0, rightWidth));
    right(1, "lblCourtDate", "Court Date:");
    AddField(paper, QStringLiteral("dbtCourtDate"), LineRect(RightValueX, 1, rightWidth), QStringLiteral("CourtDate"));
    items.courtTimeCaption = right(2, "lblCourtTime", "CourtTime:");
    AddField(paper, QStringLiteral("dbtCourtTime"), LineRect(RightValueX, 2, rightWidth), QStringLiteral("CourtTime"),
             CourtTimeMask);
    items.serveByCaption = right(3, "lblServeBy", "Serve By:");
    AddField(paper, QStringLiteral("dbtServeBy"), LineRect(RightValueX, 3, rightWidth), QStringLiteral("ServeBy"));

    // Kept in its own strip below the six-line paper strip, so only what follows it sits under the
    // stretching TypeWrit memo.
    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeWrit"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TypeWrit"));
}

// Adds the Serve line with the subject and agent blocks, the safety flags with today's date, the
// profile and instructions, and the witness-fee line.
void addSubject(ReportBand &detail, WorksheetItems &items)
{
    ReportStrip &serve = *detail.addStrip(Line + 300);
    AddCaption(serve, QStringLiteral("lblServe"), QRect(0, 200, CaptionWidth, Line), QStringLiteral("Serve:"));
    // Ends 200 short of RightCaptionX (6200 wide), so the subject block does not run into the
    // agent caption.
    items.subject =
        AddMemo(serve, QStringLiteral("memSubject"), QRect(ValueX, 200, RightCaptionX - ValueX - 200, Line));
    // Added with AddText and then given the caption font, because its wording is set for each
    // record from AgentCaption.
    items.agentCaption = AddText(serve, QStringLiteral("lblAgent"), QRect(RightCaptionX, 200, 2500, Line));
    items.agentCaption->setFont(CaptionFont());
    items.agent = AddMemo(serve, QStringLiteral("memAgent"), QRect(RightValueX, 200, Width - RightValueX, Line));

    ReportStrip &safety = *detail.addStrip(2 * Line + 300);
    AddCaption(safety, QStringLiteral("lblMNIIntelFlags"), QRect(0, 200, CaptionWidth, Line),
               QStringLiteral("MNI Intel Flags:"));
    AddCaption(safety, QStringLiteral("lblCurrentAsOf"), QRect(ValueX, 200, 2500, Line),
               QStringLiteral("Current as of:"));
    auto *asOf = safety.add<ReportSystemVariable>(
        QStringLiteral("varCurrentAsOf"), QRect(ValueX + 2500, 200, 2500, Line), ReportSystemVariable::Kind::Date);
    asOf->setDisplayFormat(QStringLiteral("ddddd"));
    asOf->setFont(ValueFont());
    // Sits on the strip's second line (200 + Line = 650), under the "Current as of" date.
    items.safety = AddMemo(safety, QStringLiteral("memSafetyFlags"), QRect(ValueX, 200 + Line, Width - ValueX, Line));

    items.notes = AddProfileAndInstructions(detail, CaptionWidth, ValueX, Width - ValueX);

    // The true flag, as in AddParties, lets this strip close up when the witness-fee items are
    // hidden.
    ReportStrip &witness = *detail.addStrip(Line + 100, true);
    items.witnessFee = {
        witness.add<DBCheckBox>(QStringLiteral("dbcWitnessFee"), QRect(0, 50, 350, 350), QStringLiteral("WitnessFee")),
        AddCaption(witness, QStringLiteral("lblWitnessFee"), LineRect(500, 0, 5000),
                   QStringLiteral("Witness Fee Attached"))};
}

// The top of the n-th line of the deputy's part. The lines under the officer's name and under
// "Address Served:" start lower: their captions and boxes stand beneath that line's rule.
int deputyLineTop(int n)
{
    constexpr int Gap = 150;
    // Example: n = 0 gives 300; n = 1 gives 300 + 450 + 150 = 900; n = 8 gives 300 + 3600 + 300 =
    // 4200; n = 17 gives 8250.
    return 300 + n * Line + (n >= 1 ? Gap : 0) + (n >= 8 ? Gap : 0);
}

// The deputy's part, filled in by hand.
void addDeputyPart(ReportBand &detail, WorksheetItems &items)
{
    ReportStrip &part = *detail.addStrip(deputyLineTop(17));
    // A full-width separator at 150 sits above the first line's top at 300.
    part.add<ReportLine>(QStringLiteral("lineDeputyPart"), QRect(0, 150, Width, 0));
    const auto line = [](int x, int n, int width) { return QRect(x, deputyLineTop(n), width, Line); };
    const auto rule = [&](const char *name, int x, int n, int width) {
        return AddRule(part, QLatin1String(name), line(x, n, width));
    };
    AddCaption(part, QStringLiteral("lblOfficerName"), line(0, 0, 3400), QStringLiteral("Officer Name (print):"));
    rule("lineOfficerName", 3500, 0, 7000);
    items.officerDateTime = {
        AddCaption(part, QStringLiteral("lblDateReceived"), line(0, 1, 2600), QStringLiteral("Date Received:")),
        rule("lineDateReceived", 2700, 1, 3500),
        AddCaption(part, QStringLiteral("lblTime"), line(6700, 1, 1000), QStringLiteral("Time:")),
        rule("lineTime", 7700, 1, 2800)};
    const char *kinds[] = {"Individual", "Substitute", "Corporate", "Minor", "Not Found"};
    // Five columns 3200 apart (x = 0, 3200, …, 12800). Spaces are dropped from the names, so "Not
    // Found" gives chkNotFound and lblNotFound.
    for (int i = 0; i < 5; ++i) {
        const int x = i * 3200;
        const QString name = QString::fromLatin1(kinds[i]).remove(QLatin1Char(' '));
        part.add<CheckBox>(QStringLiteral("chk") + name, QRect(x, deputyLineTop(2) + 250, 350, 350));
        AddCaption(part, QStringLiteral("lbl") + name, QRect(x + 500, deputyLineTop(2) + 200, 2600, Line),
                   QLatin1String(kinds[i]));
    }
    const struct
    {
        const char *name;
        const char *caption;
        int n;
    } blanks[] = {{"ServiceDate", "Service Date:", 4},
                  {"NameOfServed", "Name of Served:", 5},
                  {"RelationshipTitle", "Relationship/Title:", 6},
                  {"AddressServed", "Address Served:", 7}};
    for (const auto &blank : blanks) {
        AddCaption(part, QStringLiteral("lbl") + QLatin1String(blank.name), line(0, blank.n, 3400),
                   QLatin1String(blank.caption));
        AddRule(part, QStringLiteral("line") + QLatin1String(blank.name),
                line(3500, blank.n, blank.n == 4 ? 4000 : Width - 3500));
    }
    AddCaption(part, QStringLiteral("lblServiceTime"), line(8000, 4, 2600), QStringLiteral("Service Time:"));
    rule("lineServiceTime", 10600, 4, 3500);
    items.posted = {AddCaption(part, QStringLiteral("lblPosted"), line(0, 8, 1500), QStringLiteral("Posted")),
                    part.add<CheckBox>(QStringLiteral("chkPostedYes"), QRect(1600, deputyLineTop(8) + 50, 350, 350)),
                    AddCaption(part, QStringLiteral("lblPostedYes"), line(2050, 8, 800), QStringLiteral("Yes")),
                    part.add<CheckBox>(QStringLiteral("chkPostedNo"), QRect(3000, deputyLineTop(8) + 50, 350, 350)),
                    AddCaption(part, QStringLiteral("lblPostedNo"), line(3450, 8, 800), QStringLiteral("No"))};
    AddCaption(part, QStringLiteral("lblComments"), line(0, 9, 2500), QStringLiteral("Comments:"));
    for (int i = 0; i < 6; ++i)
        AddRule(part, QStringLiteral("lineComments%1").arg(i + 1), line(2600, 9 + i, Width - 2600));
    items.serviceFeeCaption =
        AddCaption(part, QStringLiteral("lblServiceFee"), line(0, 16, 2500), QStringLiteral("Service Fee:"));
    // This uses the same MoneyMask that fillWorksheet uses to decide whether the Service Fee
    // caption shows.
    AddField(part, QStringLiteral("dbtServiceCost"), line(2600, 16, 3000), QStringLiteral("ServiceCost"),
             ReportDisplay::MoneyMask);
}

// The footer memo is the detail band's last strip and closes up when it is empty. The page footer
// holds the signature and call-number rules and a dated printed-by line.
void addFooter(Report &report, TfrmTamorReports &reports, WorksheetItems &items)
{
    ReportStrip &memo = *report.detail()->addStrip(Line + 200, true);
    items.footer = AddMemo(memo, QStringLiteral("memFooter"), QRect(0, 200, Width, Line));

    ReportStrip &footer = *report.pageFooter()->addStrip(3 * Line + 200);
    AddCaption(footer, QStringLiteral("lblBy"), LineRect(0, 1, 700), QStringLiteral("By:"));
    AddRule(footer, QStringLiteral("lineSignature"), LineRect(700, 1, 7500));
    ReportLabel *signature = AddText(footer, QStringLiteral("lblSignature"), LineRect(700, 2, 7500));
    signature->setCaption(QStringLiteral("Signature"));
    signature->setAlignment(Qt::AlignHCenter);
    AddCaption(footer, QStringLiteral("lblCallNo"), LineRect(9000, 1, 1700), QStringLiteral("Call No."));
    AddRule(footer, QStringLiteral("lineCallNo"), LineRect(10700, 1, 3000));
    AddPrintedByLine(footer, QRect(0, 3 * Line, Width, Line), QStringLiteral("Printed By:  "), reports.context(), true);
}

void showAll(const QList<ReportItem *> &group, bool visible)
{
    for (ReportItem *item : group)
        item->setVisible(visible);
}

// "P" builds the name with InitialName from AssignFName and AssignLName. "O" uses AssignedTo as it
// stands. Any other AssignType, including an empty one, gives an empty string.
QString assigneeOf(const ReportRecord &subject)
{
    const QString type = subject.text(QStringLiteral("AssignType"));
    if (type == QLatin1String("P"))
        return InitialName(subject.text(QStringLiteral("AssignFName")), subject.text(QStringLiteral("AssignLName")));
    if (type == QLatin1String("O"))
        return subject.text(QStringLiteral("AssignedTo"));
    return QString();
}

// The court time as its field prints; midnight counts as no time.
bool hasCourtTime(const ReportRecord &subject)
{
    const QString text = ReportDisplay::text(CourtTimeMask, subject.value(QStringLiteral("CourtTime")));
    // Both midnight spellings are rejected, with and without the space. For example, a value that
    // formats as "12:00 AM" hides the Court Time caption.
    return !text.isEmpty() && text != QLatin1String("12:00AM") && text != QLatin1String("12:00 AM");
}

// Every rule sets what it controls on every subject, so nothing carries over between pages.
void fillWorksheet(const WorksheetItems &items, const ReportRecord &subject, const WordingContext &wording,
                   const QString &documentCategory)
{
    const QString type = subject.text(QStringLiteral("AssignType"));
    items.assignee->setCaption(assigneeOf(subject));
    items.assignedToCaption->setVisible(type == QLatin1String("P") || type == QLatin1String("O"));

    // The fee caption shows only when the money mask prints something for ServiceCost.
    items.serviceFeeCaption->setVisible(
        !ReportDisplay::text(ReportDisplay::MoneyMask, subject.value(QStringLiteral("ServiceCost"))).isEmpty());
    // Only a null ServeBy value hides this caption. The test is isNull on the raw value, not
    // isBlank as used for AppearBefore.
    items.serveByCaption->setVisible(!subject.value(QStringLiteral("ServeBy")).isNull());
    items.appearBeforeCaption->setVisible(!subject.isBlank(QStringLiteral("AppearBefore")));
    items.courtTimeCaption->setVisible(hasCourtTime(subject));

    showAll(items.witnessFee, subject.flag(QStringLiteral("WitnessFee")));
    ShowProfileAndInstructions(items.notes, subject);
    // The officer's date and time blanks depend on the template flag, not on the record.
    showAll(items.officerDateTime, wording.templates.flag(QStringLiteral("OfficerDateTime")));
    const bool criminal = subject.text(QStringLiteral("Category")) == QLatin1String("CRI");
    // Posted shows for every category except "CRI". For "CRI" it shows only when the CRIPosted
    // template flag is set.
    showAll(items.posted, !criminal || wording.templates.flag(QStringLiteral("CRIPosted")));

    // AddParties creates the Other caption empty. It gets text only when ThirdParty is not blank.
    items.otherCaption->setCaption(subject.isBlank(QStringLiteral("ThirdParty")) ? QString()
                                                                                 : QStringLiteral("Other: "));
    items.agentCaption->setCaption(AgentCaption(documentCategory));
    items.agent->setText(AgentAddressBlock(subject));
    items.subject->setText(SubjectAddressBlock(subject, wording.geographyCaptions));
    // Safety flags are printed only for SubjectType "P" and are dated with wording.today. Other
    // subjects get an empty memo.
    items.safety->setText(subject.text(QStringLiteral("SubjectType")) == QLatin1String("P")
                              ? OfficerSafetyFlags(subject, wording.today)
                              : QString());
    items.footer->setText(WorksheetFooterText(subject, wording));
}

} // namespace

std::unique_ptr<Report> BuildDocWorksheet(TfrmTamorReports &reports)
{
    auto report = std::make_unique<Report>(QStringLiteral("rptDocWkSht"));
    // Margins are 10.16 mm on every side, narrower than NewReport's 12.7 mm, and the report sets
    // its own pipeline.
    report->setMargins(QMargins(1016, 1016, 1016, 1016));
    report->setPipeline(reports.pipeTamor.get());
    // Made once per build and held by shared_ptr, so every copy of the callback uses the same
    // wording.
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    addPageHeader(*report, reports);

    WorksheetItems items;
    ReportBand &detail = *report->detail();
    detail.setNewPageAfter(true);
    addPaper(detail, items);
    // Called between addPaper and addSubject, so the parties print between the paper lines and the
    // Serve line.
    items.otherCaption = AddParties(detail, CaptionWidth, ValueX, Width - ValueX).otherCaption;
    addSubject(detail, items);
    addDeputyPart(detail, items);
    addFooter(*report, reports, items);

    const ReportRecord subject(*reports.pipeTamor);
    // Items is copied by value, so every add function must have run before this line or the
    // callback keeps null pointers. Reports is captured by reference and must outlive the report.
    // DocumentCategory is read again on each generate.
    detail.setBeforeGenerate([items, subject, wording, &reports](ReportBand &, int) {
        fillWorksheet(items, subject, *wording, reports.DocumentCategory());
    });
    return report;
}
