/*
 * Builds the return of service, one page per record of pipeTamor. BuildDocReturnOfService reads
 * the report type once from the context. That type names the title through ReturnTitle and picks
 * the service wording for each row in fillReturn. The layout has the paper block with the agent
 * and clerk-of-court lines, the parties, the process type, the service label, description and
 * supplementary wording, a signature block with the money lines, a domestic-violence memo and a
 * printed-by footer. Row-dependent items are collected in a ReturnItems and filled by fillReturn
 * before each detail row.
 */
#include "courtprocess/reports/DocReturnReport.h"

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportMemo.h"

using namespace DocumentPaperLayout;

namespace {

constexpr int Width = PortraitWidth;
constexpr int CaptionWidth = 3500;
constexpr int ValueX = 3600;
constexpr int RightCaptionX = 9800;
constexpr int RightValueX = 12600;
// Line break used by moneyText and domesticViolenceText.
const QChar CR = QLatin1Char('\r');

// What the detail rules set on every row.
struct ReturnItems
{
    // All null until the builders run: addPaper, addService and addSignature set most of them, and
    // BuildDocReturnOfService sets otherCaption. fillReturn dereferences every one of them.
    ReportLabel *agentCaption = nullptr;
    ReportMemo *agent = nullptr;
    ReportLabel *clerkOfCourtCaption = nullptr;
    ReportLabel *otherCaption = nullptr;
    ReportLabel *serviceType = nullptr;
    ReportMemo *description = nullptr;
    ReportMemo *supplementary = nullptr;
    ReportLabel *servedBy = nullptr;
    ReportMemo *money = nullptr;
    ReportMemo *domesticViolence = nullptr;
};

// The first strip holds three lines (numbers, court/county, case number). It is followed by the
// agent line and a separate clerk-of-court strip, whose caption fillReturn hides when ClerkOfCourt
// is blank.
void addPaper(ReportBand &detail, ReturnItems &items)
{
    ReportStrip &paper = *detail.addStrip(3 * Line + 100);
    AddCaption(paper, QStringLiteral("lblDocumentNumber"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Document Number:"));
    AddField(paper, QStringLiteral("dbtReceiptNo"), LineRect(ValueX, 0, 6000), QStringLiteral("ReceiptNo"));
    AddCaption(paper, QStringLiteral("lblAgencyNumber"), LineRect(RightCaptionX, 0, 2700),
               QStringLiteral("Agency Number:"));
    AddField(paper, QStringLiteral("dbtAgencyNo"), LineRect(RightValueX, 0, Width - RightValueX),
             QStringLiteral("AgencyNo"));
    AddCaption(paper, QStringLiteral("lblCourt"), LineRect(0, 1, CaptionWidth), QStringLiteral("Court:"));
    AddField(paper, QStringLiteral("dbtCourtName"), LineRect(ValueX, 1, 6000), QStringLiteral("CourtName"));
    AddCaption(paper, QStringLiteral("lblCounty"), LineRect(RightCaptionX, 1, 2700), QStringLiteral("County:"));
    AddField(paper, QStringLiteral("dbtCounty"), LineRect(RightValueX, 1, Width - RightValueX),
             QStringLiteral("County"));
    AddCaption(paper, QStringLiteral("lblCaseNumber"), LineRect(0, 2, CaptionWidth), QStringLiteral("Case Number:"));
    AddField(paper, QStringLiteral("dbtCaseNo"), LineRect(ValueX, 2, 6000), QStringLiteral("CaseNo"));

    const AgentLine agent = AddAgentLine(detail, CaptionWidth, ValueX, Width - ValueX);
    items.agentCaption = agent.caption;
    items.agent = agent.agent;

    ReportStrip &clerk = *detail.addStrip(Line + 200, true);
    items.clerkOfCourtCaption = AddCaption(clerk, QStringLiteral("lblClerkOfCourt"), LineRect(0, 0, CaptionWidth),
                                           QStringLiteral("Clerk of Court:"));
    AddFieldMemo(clerk, QStringLiteral("dbmClerkOfCourt"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("ClerkOfCourt"));
}

void addService(ReportBand &detail, ReturnItems &items)
{
    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeWrit"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TypeWrit"));

    // A 300 top gap separates the service label from the process type, and the description memo
    // sits on the next line.
    ReportStrip &service = *detail.addStrip(2 * Line + 400);
    items.serviceType = AddText(service, QStringLiteral("lblServiceType"), QRect(0, 300, Width, Line));
    items.serviceType->setFont(CaptionFont());
    items.description = AddMemo(service, QStringLiteral("memServiceDescription"), QRect(0, 300 + Line, Width, Line));

    ReportStrip &supplementary = *detail.addStrip(Line + 200, true);
    items.supplementary = AddMemo(supplementary, QStringLiteral("memSupplementary"), QRect(0, 200, Width, Line));
}

void addSignature(Report &report, TfrmTamorReports &reports, const WordingContext &wording, ReturnItems &items)
{
    ReportBand &detail = *report.detail();
    ReportStrip &signature = *detail.addStrip(7 * Line);
    const int blockWidth = Width - RightCaptionX;
    AddCaption(signature, QStringLiteral("lblSheriff"), LineRect(RightCaptionX, 1, blockWidth),
               TemplateSheriffName(wording));
    AddText(signature, QStringLiteral("lblTemplateCounty"), LineRect(RightCaptionX, 2, blockWidth))
        ->setCaption(TemplateCountyName(wording));
    AddCaption(signature, QStringLiteral("lblBy"), LineRect(RightCaptionX, 4, 700), QStringLiteral("By:"));
    AddRule(signature, QStringLiteral("lineSignature"), LineRect(RightCaptionX + 700, 4, blockWidth - 700));
    items.servedBy =
        AddText(signature, QStringLiteral("lblServedBy"), LineRect(RightCaptionX + 700, 5, blockWidth - 700));
    items.money = AddMemo(signature, QStringLiteral("memMoney"), LineRect(0, 1, RightCaptionX - 500));
    items.money->setTabStops({1300, 3600});

    // The domestic-violence wording gets its own strip below the signature.
    ReportStrip &dvi = *detail.addStrip(Line + 200, true);
    items.domesticViolence = AddMemo(dvi, QStringLiteral("memDomesticViolence"), QRect(0, 200, Width, Line));

    ReportStrip &footer = *report.pageFooter()->addStrip(Line);
    AddPrintedByLine(footer, LineRect(0, 0, Width), QStringLiteral("Printed By:  "), reports.context(), false);
}

// "<process type> RETURN OF SERVICE"; a child-support return names its kind before "RETURN".
QString ReturnTitle(const QString &processType, const QString &reportType)
{
    return JoinPresent({processType, ChildSupportReturnType(reportType), QStringLiteral("RETURN OF SERVICE")},
                       QStringLiteral(" "));
}

// Builds one line per item, each ending in CR: amounts appear only when above zero, and text
// fields only when not blank. The result is empty when nothing applies. For example, ServiceCost
// 30, no other fees, DepositReceipt "R1" and no refund give "Service Fee:\t" plus the masked 30,
// CR, "Receipt No:\tR1", CR.
QString moneyText(const ReportRecord &paper)
{
    QString text;
    const auto amountLine = [&](const QString &caption, const char *field) {
        const Currency amount = paper.money(QLatin1String(field));
        if (amount > Currency())
            text += caption + DisplayFormat::formatCurrency(ReportDisplay::MoneyMask, amount) + CR;
    };
    const auto textLine = [&](const QString &caption, const char *field) {
        if (!paper.isBlank(QLatin1String(field)))
            text += caption + paper.text(QLatin1String(field)) + CR;
    };
    amountLine(QStringLiteral("Service Fee:\t"), "ServiceCost");
    // The other-fees caption is the record's FeeType.
    amountLine(paper.text(QStringLiteral("FeeType")) + QStringLiteral(":\t"), "OtherFees");
    textLine(QStringLiteral("Receipt No:\t"), "DepositReceipt");
    amountLine(QStringLiteral("Refund:\t\t"), "Refund");
    textLine(QStringLiteral("Refund Receipt No:\t"), "RefundReceipt");
    return text;
}

// Applies only when Category is exactly "DVI"; any other category returns an empty string. Each of
// the three flags that is set adds its "Rtn" template, merged and followed by a blank line.
// Custody comes last without trailing breaks. For example, Exclusive and Custody give
// RtnExclusive, CR, CR, then RtnCustody.
QString domesticViolenceText(const ReportRecord &paper, const WordingContext &wording)
{
    if (paper.text(QStringLiteral("Category")) != QLatin1String("DVI"))
        return QString();
    QString text;
    for (const char *option : {"Exclusive", "FireUse", "FireSurr"}) {
        if (paper.flag(QLatin1String(option)))
            text += MergeTemplate(wording.templates.text(QStringLiteral("Rtn") + QLatin1String(option)), paper, wording)
                    + CR + CR;
    }
    if (paper.flag(QStringLiteral("Custody")))
        text += MergeTemplate(wording.templates.text(QStringLiteral("RtnCustody")), paper, wording);
    return text;
}

void fillReturn(const ReturnItems &items, const ReportRecord &paper, const WordingContext &wording,
                const QString &reportType, const QString &documentCategory)
{
    items.clerkOfCourtCaption->setVisible(!paper.isBlank(QStringLiteral("ClerkOfCourt")));
    // Supplies the label, description and supplementary text for this report type and row.
    const ReturnWording service = ReturnOfServiceWording(reportType, paper, wording);
    items.serviceType->setCaption(service.label);
    // A child-support return states its own service; without wording for it the paper says so
    // rather than leaving the sworn statement blank.
    const bool unworded = !ChildSupportReturnType(reportType).isEmpty() && service.description.trimmed().isEmpty();
    items.description->setText(unworded ? QStringLiteral("No wording is configured for this return.")
                                        : service.description);
    items.supplementary->setText(service.supplementary);
    // The served-by text is trimmed before it is shown.
    items.servedBy->setCaption(ServedByText(paper).trimmed());
    items.money->setText(moneyText(paper));
    items.domesticViolence->setText(domesticViolenceText(paper, wording));

    // Unlike the receipt, this caption keeps a trailing space.
    items.otherCaption->setCaption(paper.isBlank(QStringLiteral("ThirdParty")) ? QString() : QStringLiteral("Other: "));
    items.agentCaption->setCaption(AgentCaption(documentCategory));
    items.agent->setText(AgentAddressBlock(paper));
}

} // namespace

std::unique_ptr<Report> BuildDocReturnOfService(TfrmTamorReports &reports)
{
    auto report = NewReport(reports, QStringLiteral("rptDocRtnSvc"), QStringLiteral("Return of Service"));
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    // Read once while building; the same value reaches every row through the lambda capture.
    const QString reportType = reports.context().documentReportType();
    AddHeading(*report, reports, wording->templates.flag(QStringLiteral("RtnSvcLogos")),
               ReturnTitle(reports.context().processTypeText(), reportType), true);

    ReturnItems items;
    ReportBand &detail = *report->detail();
    // Each row prints on its own page.
    detail.setNewPageAfter(true);
    addPaper(detail, items);
    items.otherCaption = AddParties(detail, CaptionWidth, ValueX, Width - ValueX).otherCaption;
    addService(detail, items);
    addSignature(*report, reports, *wording, items);

    const ReportRecord paper(*reports.pipeTamor);
    // The captured shared_ptr keeps the wording alive after this function returns. reports is
    // captured by reference, so the form must outlive generation.
    detail.setBeforeGenerate([items, paper, wording, reportType, &reports](ReportBand &, int) {
        fillReturn(items, paper, *wording, reportType, reports.DocumentCategory());
    });
    return report;
}
