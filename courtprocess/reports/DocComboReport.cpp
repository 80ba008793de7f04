/*
 * Builds the combined deputy worksheet and return of service, printing one page per record of
 * pipeTamor. BuildDocCombo first computes the service-type list with ComboServiceTypes. It then
 * lays out the page header, the detail strips and the page footer. The detail builders store the
 * labels and memos whose content changes per record in a ComboItems. The before-generate callback
 * passes those pointers, a ReportRecord over pipeTamor, the shared WordingContext and the same
 * service-type list to fillCombo before each detail row prints. The list has to exist before
 * addWording runs, because addWording makes one memo per entry and fillCombo pairs memo i with
 * entry i.
 */
#include "courtprocess/reports/DocComboReport.h"

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/DBCheckBox.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/ReportSystemVariable.h"

using namespace DocumentPaperLayout;

namespace {

// Width is the printable width used by the header, every detail strip and the footer. The other
// constants place a left and a right caption/value column. For example, a right-hand value starts
// at 12700 and is Width - RightValueX = 6858 wide.
constexpr int Width = 19558;
constexpr int CaptionWidth = 3300;
constexpr int ValueX = 3400;
constexpr int RightCaptionX = 10000;
constexpr int RightValueX = 12700;
// Line break placed between the parts of each service wording in ComboServiceWording.
const QChar CR = QLatin1Char('\r');

// What the detail rules set on every subject's page.
struct ComboItems
{
    // Each pointer starts null and is set while the layout is built: by addPaper, addSubject or
    // addWording. fillCombo dereferences all of them without a check, so every builder must run
    // before the report generates.
    ReportLabel *otherCaption = nullptr;
    ReportLabel *agentCaption = nullptr;
    ReportMemo *agent = nullptr;
    ReportLabel *appearBeforeCaption = nullptr;
    // Holds both the checkbox and its caption so that fillCombo shows or hides them together.
    QList<ReportItem *> witnessFee;
    ReportMemo *subject = nullptr;
    ReportMemo *safety = nullptr;
    // Value returned by AddProfileAndInstructions and handed back to ShowProfileAndInstructions
    // for each subject.
    ProfileAndInstructions notes{};
    ReportMemo *header = nullptr;
    QList<ReportMemo *> serviceWordings; // one per service type of ComboServiceTypes
    ReportMemo *footers = nullptr;
};

// Two centred bold lines in a 1500-high strip. The agency name is 700 high at the top, and the
// fixed title is 600 high starting at 750, so together they end at 1350.
void addPageHeader(Report &report, TfrmTamorReports &reports)
{
    ReportStrip &strip = *report.pageHeader()->addStrip(1500);
    // No logos and no county line on the combined sheet.
    auto *agencyName = strip.add<ReportLabel>(QStringLiteral("lblAgencyName"), QRect(0, 0, Width, 700),
                                              reports.context().agencyName());
    agencyName->setFont(TamorReportLayout::Font(13, true));
    auto *title = strip.add<ReportLabel>(QStringLiteral("lblTitle"), QRect(0, 750, Width, 600),
                                         QStringLiteral("Deputy Worksheet / Return of Service"));
    title->setFont(TamorReportLayout::Font(12, true));
    agencyName->setAlignment(Qt::AlignHCenter);
    title->setAlignment(Qt::AlignHCenter);
}

// Lays out the numbers row, the parties block, the type of process and a five-line court block. It
// keeps in items only what fillCombo changes per subject. The "Other:" caption is set once here,
// so fillCombo only toggles its visibility.
void addPaper(ReportBand &detail, ComboItems &items)
{
    ReportStrip &numbers = *detail.addStrip(Line + 100);
    AddCaption(numbers, QStringLiteral("lblDocumentNumber"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Document #:"));
    AddField(numbers, QStringLiteral("dbtReceiptNo"), LineRect(ValueX, 0, 6000), QStringLiteral("ReceiptNo"));
    AddCaption(numbers, QStringLiteral("lblAgencyNumber"), LineRect(RightCaptionX, 0, 2600),
               QStringLiteral("Agency #:"));
    AddField(numbers, QStringLiteral("dbtAgencyNo"), LineRect(RightValueX, 0, Width - RightValueX),
             QStringLiteral("AgencyNo"));

    const Parties parties = AddParties(detail, CaptionWidth, ValueX, Width - ValueX);
    items.otherCaption = parties.otherCaption;
    items.otherCaption->setCaption(QStringLiteral("Other:"));

    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeWrit"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TYPEWRIT"));

    ReportStrip &court = *detail.addStrip(5 * Line + 200);
    items.agentCaption = AddText(court, QStringLiteral("lblAgent"), QRect(0, 200, CaptionWidth, Line));
    items.agentCaption->setFont(CaptionFont());
    items.agent = AddMemo(court, QStringLiteral("memAgent"), QRect(ValueX, 200, RightCaptionX - ValueX - 200, Line));
    const auto right = [&](int line, const char *name, const char *caption, const char *field) {
        const QRect captionRect(RightCaptionX, 200 + line * Line, RightValueX - RightCaptionX - 100, Line);
        ReportLabel *label = AddCaption(court, QLatin1String(name), captionRect, QLatin1String(caption));
        AddField(court, QStringLiteral("dbt") + QLatin1String(field),
                 QRect(RightValueX, 200 + line * Line, Width - RightValueX, Line), QLatin1String(field));
        return label;
    };
    right(0, "lblCaseNumber", "Case Number:", "CaseNo");
    right(1, "lblCourt", "Court:", "CourtName");
    items.appearBeforeCaption = right(2, "lblAppearBefore", "Appear Before:", "AppearBefore");
    right(3, "lblCourtDate", "Court Date:", "CourtDate");
    items.witnessFee = {
        court.add<DBCheckBox>(QStringLiteral("dbcWitnessFee"), QRect(RightCaptionX, 200 + 4 * Line + 50, 350, 350),
                              QStringLiteral("WitnessFee")),
        AddCaption(court, QStringLiteral("lblWitnessFee"), QRect(RightCaptionX + 500, 200 + 4 * Line, 5000, Line),
                   QStringLiteral("Witness Fee Attached"))};
}

// Builds the Serve row: the subject memo on the left, and on the right a date system variable
// beside the intel-flags caption with the safety memo one line below. The profile and instructions
// block follows.
void addSubject(ReportBand &detail, ComboItems &items)
{
    ReportStrip &serve = *detail.addStrip(2 * Line + 300);
    AddCaption(serve, QStringLiteral("lblServe"), QRect(0, 200, CaptionWidth, Line), QStringLiteral("Serve:"));
    items.subject =
        AddMemo(serve, QStringLiteral("memSubject"), QRect(ValueX, 200, RightCaptionX - ValueX - 200, Line));
    AddCaption(serve, QStringLiteral("lblMNIIntelFlags"), QRect(RightCaptionX, 200, 4000, Line),
               QStringLiteral("MNI Intel Flags as of:"));
    auto *asOf = serve.add<ReportSystemVariable>(QStringLiteral("varCurrentAsOf"),
                                                 QRect(RightCaptionX + 4000, 200, Width - RightCaptionX - 4000, Line),
                                                 ReportSystemVariable::Kind::Date);
    asOf->setDisplayFormat(QStringLiteral("ddddd"));
    asOf->setFont(ValueFont());
    items.safety =
        AddMemo(serve, QStringLiteral("memSafetyFlags"), QRect(RightCaptionX, 200 + Line, Width - RightCaptionX, Line));
    // fillCombo rewrites this text for every subject, setting "none" again whenever the subject is
    // not of type "P".
    items.safety->setText(QStringLiteral("none"));

    items.notes = AddProfileAndInstructions(detail, CaptionWidth, ValueX, Width - ValueX);
}

// Each service type's wording in a strip of its own, so that a page ends between two wordings.
void addWording(ReportBand &detail, ComboItems &items, int serviceTypes)
{
    // Each call makes a new strip of height Line + top, with the memo placed at y = top. With
    // three service types the strips are memHeader (gap 250), memServiceWording1 (250),
    // memServiceWording2 (0), memServiceWording3 (0) and memFooters (250).
    const auto memo = [&](const QString &name, int top) {
        ReportStrip &strip = *detail.addStrip(Line + top, true);
        return AddMemo(strip, name, QRect(0, top, Width, Line));
    };
    items.header = memo(QStringLiteral("memHeader"), 250);
    for (int i = 0; i < serviceTypes; ++i)
        items.serviceWordings << memo(QStringLiteral("memServiceWording%1").arg(i + 1), i == 0 ? 250 : 0);
    items.footers = memo(QStringLiteral("memFooters"), 250);
}

void addPageFooter(Report &report, TfrmTamorReports &reports, const WordingContext &wording)
{
    ReportStrip &footer = *report.pageFooter()->addStrip(5 * Line);
    const ReportPipeline *rows = reports.pipeTamor.get();
    AddCaption(footer, QStringLiteral("lblServiceCost"), LineRect(0, 0, 2500), QStringLiteral("Service Cost:"));
    AddField(footer, QStringLiteral("dbtServiceCost"), LineRect(2600, 0, 3000), QStringLiteral("ServiceCost"),
             ReportDisplay::MoneyMask)
        ->setPipeline(rows);
    AddCaption(footer, QStringLiteral("lblDeposit"), LineRect(0, 1, 2500), QStringLiteral("Deposit:"));
    AddField(footer, QStringLiteral("dbtDepositAmount"), LineRect(2600, 1, 3000), QStringLiteral("DepositAmount"),
             ReportDisplay::MoneyMask)
        ->setPipeline(rows);
    const int blockWidth = Width - RightCaptionX;
    AddCaption(footer, QStringLiteral("lblSheriff"), LineRect(RightCaptionX, 0, blockWidth),
               TemplateSheriffName(wording));
    AddText(footer, QStringLiteral("lblTemplateCounty"), LineRect(RightCaptionX, 1, blockWidth))
        ->setCaption(TemplateCountyName(wording));
    AddCaption(footer, QStringLiteral("lblBy"), LineRect(RightCaptionX, 3, 700), QStringLiteral("By:"));
    AddRule(footer, QStringLiteral("lineSignature"), LineRect(RightCaptionX + 700, 3, blockWidth - 700));
    ReportLabel *deputy =
        AddText(footer, QStringLiteral("lblDeputySheriff"), LineRect(RightCaptionX + 700, 4, blockWidth - 700));
    deputy->setCaption(QStringLiteral("Deputy Sheriff"));
    deputy->setAlignment(Qt::AlignHCenter);
}

// Every rule sets what it controls on every subject, so nothing carries over between pages.
void fillCombo(const ComboItems &items, const ReportRecord &subject, const WordingContext &wording,
               const QList<ServiceTypeRow> &serviceTypes)
{
    // A blank ThirdParty hides the "Other:" caption instead of clearing its text.
    items.otherCaption->setVisible(!subject.isBlank(QStringLiteral("ThirdParty")));
    items.appearBeforeCaption->setVisible(!subject.isBlank(QStringLiteral("AppearBefore")));
    for (ReportItem *item : items.witnessFee)
        item->setVisible(subject.flag(QStringLiteral("WitnessFee")));
    ShowProfileAndInstructions(items.notes, subject);

    // The header is the "ComboWording" template merged with the current subject.
    items.header->setText(MergeTemplate(wording.templates.text(QStringLiteral("ComboWording")), subject, wording));
    // serviceTypes.at(i) stays in range because both lists come from the one serviceTypes value
    // that was captured when the layout was built.
    for (int i = 0; i < items.serviceWordings.size(); ++i)
        items.serviceWordings.at(i)->setText(ComboServiceWording(serviceTypes.at(i), subject, wording));
    items.footers->setText(WorksheetFooterText(subject, wording));

    // The agent caption follows this record's own Category field.
    items.agentCaption->setCaption(AgentCaption(subject.text(QStringLiteral("Category"))));
    items.agent->setText(AgentAddressBlock(subject));
    items.subject->setText(SubjectAddressBlock(subject, wording.geographyCaptions));
    // Only subjects of type "P" get officer safety flags. Any other type, blank included, prints
    // "none".
    items.safety->setText(subject.text(QStringLiteral("SubjectType")) == QLatin1String("P")
                              ? OfficerSafetyFlags(subject, wording.today)
                              : QStringLiteral("none"));
}

} // namespace

// The outer loop runs over categories, so the output groups rows by the order of the categories
// list; inside each group rows keep their order in context.serviceTypes. Both sides are trimmed
// and compared without regard to case. A row that prints neither its category nor its type is
// dropped. A category listed twice yields its rows twice. An empty list leaves only the header and
// footer strips.
QList<ServiceTypeRow> ComboServiceTypes(const QStringList &categories, const WordingContext &context)
{
    QList<ServiceTypeRow> rows;
    for (const QString &category : categories) {
        for (const ServiceTypeRow &row : context.serviceTypes) {
            if (row.category.trimmed().compare(category.trimmed(), Qt::CaseInsensitive) == 0
                && (row.printCategory || row.printType))
                rows << row;
        }
    }
    return rows;
}

QString ComboServiceWording(const ServiceTypeRow &row, const ReportRecord &paper, const WordingContext &context)
{
    // "___ " is 4 characters long, so line.size() > 4 means the category was appended and " - " is
    // needed. For example, category "Summons" and type "Personal" with both flags set give "___
    // Summons - Personal"; with only the type flag set the result is "___ Personal".
    QString line = QStringLiteral("___ ");
    if (row.printCategory)
        line += row.category;
    if (row.printType)
        line += (line.size() > 4 ? QStringLiteral(" - ") : QString()) + row.type;
    // Heading, line break, merged wording, then two breaks so that an empty line follows each
    // wording.
    return line + CR + MergeTemplate(row.comboWording, paper, context) + CR + CR;
}

std::unique_ptr<Report> BuildDocCombo(TfrmTamorReports &reports)
{
    // Margins of 1016 on every side; the report iterates pipeTamor.
    auto report = std::make_unique<Report>(QStringLiteral("rptDocCombo"));
    report->setDocumentName(QStringLiteral("Deputy Worksheet / Return of Service"));
    report->setMargins(QMargins(1016, 1016, 1016, 1016));
    report->setPipeline(reports.pipeTamor.get());
    // Held in a shared_ptr because the before-generate lambda keeps its own copy after this
    // function returns.
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    addPageHeader(*report, reports);

    ComboItems items;
    ReportBand &detail = *report->detail();
    // Every subject starts its own page.
    detail.setNewPageAfter(true);
    const QList<ServiceTypeRow> serviceTypes = ComboServiceTypes(reports.Categories(), *wording);
    addPaper(detail, items);
    addSubject(detail, items);
    addWording(detail, items, int(serviceTypes.size()));
    addPageFooter(*report, reports, *wording);

    // Built once and captured by value together with items, wording and serviceTypes. fillCombo
    // then runs with them before every detail row.
    const ReportRecord subject(*reports.pipeTamor);
    detail.setBeforeGenerate([items, subject, wording, serviceTypes](ReportBand &, int) {
        fillCombo(items, subject, *wording, serviceTypes);
    });
    return report;
}
