/*
 * Builds the two writ of execution papers, the receipt and the return of service, and registers
 * them together with the six levy papers. Each builder makes the report and its heading, then lays
 * out the detail band with the shared grid helpers. Along the way it gathers every control whose
 * text depends on the row into a WritTexts. Last, it installs a before-generate callback that
 * fills those controls from a ReportRecord over reports.pipeTamor through fillWrit. The callback
 * dereferences the state-or-book labels, the agent memo and the total label, so each builder must
 * have set all four before the report runs.
 */
#include "courtprocess/reports/ExecutionReports.h"

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "courtprocess/reports/ExecutionPaperLayout.h"
#include "courtprocess/reports/LevyNoticeReports.h"
#include "courtprocess/reports/LevyReports.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportLayout.h"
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
using namespace ExecutionPaperLayout;

namespace {

// What the detail rule sets on every row.
struct WritTexts
{
    // Both state-or-book labels are plain texts because their caption and value depend on which
    // number the row has.
    ReportLabel *stateOrBookCaption = nullptr;
    ReportLabel *stateOrBook = nullptr;
    // Each label is paired with the field name that decides whether it shows on a row.
    QList<std::pair<ReportLabel *, QString>> optional; // captions shown only with their field
    ReportMemo *agent = nullptr;
    ReportLabel *total = nullptr;
    // Only the return of service sets description and comments, and fillWrit never touches them;
    // on the receipt they stay null.
    ReportMemo *description = nullptr;
    ReportMemo *comments = nullptr;
};

// Converts the literal names with QLatin1String, so every name passed here must be Latin-1.
void addFact(ReportStrip &strip, int line, bool right, const char *name, const char *caption, const char *field,
             const QString &mask = QString())
{
    AddFact(strip, line, right, QLatin1String(name), QLatin1String(caption), QLatin1String(field), mask);
}

// Uses the same column positions as AddFact. The caption is a fixed 3100 wide in either column,
// which is the right column's caption width.
void addStateOrBook(ReportStrip &strip, int line, bool right, WritTexts &texts)
{
    const int captionX = right ? RightCaptionX : 0;
    const int valueX = right ? RightValueX : ValueX;
    texts.stateOrBookCaption = AddText(strip, QStringLiteral("lblStateOrBook"), LineRect(captionX, line, 3100));
    // The caption is added as text so it can change per row, so it is given the caption font to
    // print like the fixed captions.
    texts.stateOrBookCaption->setFont(CaptionFont());
    texts.stateOrBook = AddText(strip, QStringLiteral("lblStateOrBookValue"),
                                LineRect(valueX, line, right ? Width - valueX : RightCaptionX - valueX - 100));
}

// A caption and its field memo in a strip that closes up; with optional set, both print only
// when the field is not blank.
void addPartyLine(ReportBand &band, const char *name, const char *caption, const char *field, bool optional,
                  WritTexts &texts)
{
    ReportLabel *label = AddPartyLine(band, QLatin1String(name), QLatin1String(caption), QLatin1String(field));
    // A non-optional line is not recorded, so its caption always prints.
    if (optional)
        texts.optional << std::pair{label, QString::fromLatin1(field)};
}

// "Deposit & Fees:" with the two fees, their total and the fee receipt.
void addFees(ReportBand &band, const QString &totalCaption, WritTexts &texts)
{
    // The block is five lines tall. The heading sits at 200, and the lambda puts row n at 200 + n
    // * Line, so row 1 is the docket fee, row 2 the certification fee and row 3 the total.
    ReportStrip &fees = *band.addStrip(5 * Line);
    ReportFont heading = CaptionFont();
    heading.underline = true;
    AddCaption(fees, QStringLiteral("lblDepositAndFees"), QRect(0, 200, 6000, Line), QStringLiteral("Deposit & Fees:"))
        ->setFont(heading);
    const auto line = [](int x, int n, int width) { return QRect(x, 200 + n * Line, width, Line); };
    constexpr int AmountX = 4100;
    constexpr int AmountWidth = 2400;
    AddCaption(fees, QStringLiteral("lblDocketFee"), line(500, 1, 3500), QStringLiteral("Record & Index Fee"));
    AddField(fees, QStringLiteral("dbtDocketFee"), line(AmountX, 1, AmountWidth), QStringLiteral("DocketFee"),
             ReportDisplay::MoneyMask)
        ->setAlignment(Qt::AlignRight);
    AddCaption(fees, QStringLiteral("lblPlus"), line(100, 2, 400), QStringLiteral("+"));
    AddCaption(fees, QStringLiteral("lblCertificationFee"), line(500, 2, 3500), QStringLiteral("Certification Fee"));
    AddField(fees, QStringLiteral("dbtCertificationFee"), line(AmountX, 2, AmountWidth),
             QStringLiteral("CertificationFee"), ReportDisplay::MoneyMask)
        ->setAlignment(Qt::AlignRight);
    // The rule takes row 2's rect and draws along its top edge.
    AddRule(fees, QStringLiteral("lineTotal"), line(AmountX, 2, AmountWidth));
    // The total row is moved 80 down; its caption is passed in by the builder.
    AddCaption(fees, QStringLiteral("lblTotalCaption"), line(500, 3, 3500).translated(0, 80), totalCaption);
    // The total is a plain text, not a field: fillWrit adds the two fees itself on each row.
    texts.total = AddText(fees, QStringLiteral("lblTotal"), line(AmountX, 3, AmountWidth).translated(0, 80));
    texts.total->setAlignment(Qt::AlignRight);
    // The fee receipt number goes in the right column, on the docket fee's row.
    AddCaption(fees, QStringLiteral("lblFeeReceipt"), line(RightCaptionX, 1, 3100), QStringLiteral("Receipt No."));
    AddField(fees, QStringLiteral("dbtFeeReceipt"), line(RightValueX, 1, Width - RightValueX),
             QStringLiteral("FeeReceipt"));
}

// Runs once per detail row and sets every row-dependent control that both papers share. Each
// optional caption is shown or hidden again here, so a caption hidden on one row reappears on the
// next row if its field is filled.
void fillWrit(const WritTexts &texts, const ReportRecord &paper)
{
    const ExecutionPaperLayout::StateOrBook stateOrBook = ExecutionPaperLayout::StateOrBookLine(paper);
    texts.stateOrBookCaption->setCaption(stateOrBook.caption);
    texts.stateOrBook->setCaption(stateOrBook.value);
    for (const auto &[label, field] : texts.optional)
        label->setVisible(!paper.isBlank(field));
    texts.agent->setText(AgentAddressBlock(paper));
    // The total is DocketFee plus CertificationFee from the record, formatted with the same money
    // mask as the two fee fields.
    texts.total->setCaption(
        DisplayFormat::formatCurrency(ReportDisplay::MoneyMask, paper.money(QStringLiteral("DocketFee"))
                                                                    + paper.money(QStringLiteral("CertificationFee"))));
}

// Row 1 splits the receive date (2100 wide) and time (2500 wide, 100 further right) under one
// caption. The state-or-book line then takes the left column of row 2.
void addReceiptFacts(ReportBand &detail, WritTexts &texts)
{
    ReportStrip &facts = *detail.addStrip(3 * Line + 100);
    addFact(facts, 0, false, "ExecutionNumber", "Execution Number:", "ReceiptNo");
    AddCaption(facts, QStringLiteral("lblReceived"), LineRect(0, 1, CaptionWidth), QStringLiteral("Received:"));
    AddField(facts, QStringLiteral("dbtReceiveDate"), LineRect(ValueX, 1, 2100), QStringLiteral("ReceiveDate"));
    AddField(facts, QStringLiteral("dbtReceiveTime"), LineRect(ValueX + 2200, 1, 2500), QStringLiteral("ReceiveTime"),
             ReportDisplay::TimeMask);
    addFact(facts, 0, true, "AgencyNumber", "Agency Number:", "AgencyNo");
    addFact(facts, 1, true, "ClerkID", "Clerk ID:", "Clerk");
    addStateOrBook(facts, 2, false, texts);
    // The process type gets its own strip, so its memo can take the full width to the right of the
    // caption.
    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type Of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeOfProcess"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TypeOfProcess"));
}

// Five facts on three rows; the right column of row 2 is left empty.
void addReceiptCourt(ReportBand &detail)
{
    ReportStrip &court = *detail.addStrip(3 * Line + 100);
    addFact(court, 0, false, "CourtName", "Court Name:", "CourtName");
    addFact(court, 0, true, "County", "County:", "County");
    addFact(court, 1, false, "CaseNumber", "Case Number:", "CaseNo");
    addFact(court, 1, true, "JudgementDate", "Judgement Date:", "JudgementDate");
    addFact(court, 2, false, "WritDate", "Writ Date:", "WritDate");
}

// With wording, the footer is three lines: sheriff, printed by, then county. Without wording, it
// holds only the printed-by line. The line counter keeps "printed by" under the sheriff when there
// is one.
void addFooterTexts(Report &report, TfrmTamorReports &reports, const WordingContext *wording)
{
    ReportStrip &footer = *report.pageFooter()->addStrip((wording ? 3 : 1) * Line);
    int line = 0;
    if (wording) {
        AddCaption(footer, QStringLiteral("lblSheriff"), LineRect(0, line++, Width / 2), TemplateSheriffName(*wording));
    }
    TamorReportLayout::AddPrintedBy(footer, LineRect(0, line++, Width), QStringLiteral("Printed By: "),
                                    reports.context())
        ->setFont(ValueFont());
    if (wording) {
        AddText(footer, QStringLiteral("lblTemplateCounty"), LineRect(0, line, Width / 2))
            ->setCaption(TemplateCountyName(*wording));
    }
}

} // namespace

std::unique_ptr<Report> BuildExecReceipt(TfrmTamorReports &reports)
{
    auto report = DocumentPaperLayout::NewReport(reports, QStringLiteral("rptExecReceipt"),
                                                 QStringLiteral("Writ of Execution Receipt"));
    // The wording is held in a shared pointer so the return of service's callback can keep it
    // alive after the builder returns; the receipt uses it only while building.
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    // Both papers decide whether to print logos from the same template flag, RtnSvcLogos.
    DocumentPaperLayout::AddHeading(*report, reports, wording->templates.flag(QStringLiteral("RtnSvcLogos")),
                                    QStringLiteral("WRIT OF EXECUTION RECEIPT"));
    WritTexts texts;
    ReportBand &detail = *report->detail();
    addReceiptFacts(detail, texts);
    addPartyLine(detail, "Plaintiff", "Plaintiff(s):", "Plaintiff", false, texts);
    addPartyLine(detail, "Defendant", "Defendant(s):", "Defendant", false, texts);
    addPartyLine(detail, "ThirdParty", "Third Party:", "ThirdParty", true, texts);
    addReceiptCourt(detail);
    // The agent memo must be stored before the callback runs, because fillWrit sets its text on
    // every row.
    texts.agent = AddAgent(detail);
    addFees(detail, QStringLiteral("Total"), texts);
    AddSignature(detail, RightCaptionX, Width, QStringLiteral("lblSigner"), QStringLiteral("Received By"));
    // The receipt prints the sheriff and county in its footer, unlike the return of service.
    addFooterTexts(*report, reports, wording.get());

    const ReportRecord paper(*reports.pipeTamor);
    // The lambda captures the WritTexts pointers and the record by value and ignores the row
    // index.
    detail.setBeforeGenerate([texts, paper](ReportBand &, int) { fillWrit(texts, paper); });
    return report;
}

std::unique_ptr<Report> BuildExecReturnOfService(TfrmTamorReports &reports)
{
    auto report = DocumentPaperLayout::NewReport(reports, QStringLiteral("rptExecRtnSvc"),
                                                 QStringLiteral("Writ of Execution Return of Service"));
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    DocumentPaperLayout::AddHeading(*report, reports, wording->templates.flag(QStringLiteral("RtnSvcLogos")),
                                    QStringLiteral("WRIT OF EXECUTION RETURN OF SERVICE"));
    WritTexts texts;
    ReportBand &detail = *report->detail();
    // Four rows of facts, with the execution and agency numbers on the right and the state-or-book
    // line on row 3.
    ReportStrip &facts = *detail.addStrip(4 * Line + 100);
    addFact(facts, 0, false, "CourtName", "Court Name:", "CourtName");
    addFact(facts, 0, true, "ExecutionNumber", "Execution Number:", "ReceiptNo");
    addFact(facts, 1, false, "County", "County:", "County");
    addFact(facts, 1, true, "AgencyNumber", "Agency Number:", "AgencyNo");
    addFact(facts, 2, false, "CaseNumber", "Case Number:", "CaseNo");
    addFact(facts, 2, true, "JudgementDate", "Judgement Date:", "JudgementDate");
    addStateOrBook(facts, 3, false, texts);
    ReportStrip &process = *detail.addStrip(Line + 100);
    AddCaption(process, QStringLiteral("lblTypeOfProcess"), LineRect(0, 0, CaptionWidth),
               QStringLiteral("Type of Process:"));
    AddFieldMemo(process, QStringLiteral("dbmTypeOfProcess"), LineRect(ValueX, 0, Width - ValueX),
                 QStringLiteral("TypeOfProcess"));
    addPartyLine(detail, "Plaintiff", "Plaintiff:", "Plaintiff", false, texts);
    addPartyLine(detail, "Defendant", "Defendant:", "Defendant", false, texts);
    // Here the optional third party is captioned "Other:"; Judgement is also optional.
    addPartyLine(detail, "Other", "Other:", "ThirdParty", true, texts);
    addPartyLine(detail, "Judgement", "Judgement:", "Judgement", true, texts);
    // The agent's block stretches; the wording below keeps its distance.
    texts.agent = AddAgent(detail);

    const ReturnMemos memos = AddReturnMemos(detail);
    texts.description = memos.description;
    texts.comments = memos.comments;

    // Row 0 of this strip is left blank as space. The sheriff and county print on rows 1 and 2 in
    // the right column, above the signature.
    ReportStrip &sheriff = *detail.addStrip(3 * Line);
    AddCaption(sheriff, QStringLiteral("lblSheriff"), LineRect(RightCaptionX, 1, Width - RightCaptionX),
               TemplateSheriffName(*wording));
    AddText(sheriff, QStringLiteral("lblTemplateCounty"), LineRect(RightCaptionX, 2, Width - RightCaptionX))
        ->setCaption(TemplateCountyName(*wording));
    // The signer's caption starts empty and is set per row to ClerkName.
    ReportLabel *clerk = AddSignature(detail, RightCaptionX, Width, QStringLiteral("lblSigner"), QString());
    addFees(detail, QStringLiteral("Total Deposit"), texts);
    // Passing nullptr keeps the sheriff and county out of the footer, since they already print in
    // the detail.
    addFooterTexts(*report, reports, nullptr);

    const ReportRecord paper(*reports.pipeTamor);
    detail.setBeforeGenerate([texts, paper, wording, clerk](ReportBand &, int) {
        fillWrit(texts, paper);
        // The description is the ExecRtnDescription template merged with the record's values and
        // the wording.
        texts.description->setText(
            MergeTemplate(wording->templates.text(QStringLiteral("ExecRtnDescription")), paper, *wording));
        // Comments are cleared rather than skipped when PrintComments is off, so one row's
        // comments never carry into the next.
        texts.comments->setText(paper.flag(QStringLiteral("PrintComments")) ? paper.text(QStringLiteral("Comments"))
                                                                            : QString());
        clerk->setCaption(paper.text(QStringLiteral("ClerkName")));
    });
    return report;
}

// Maps each report name to its builder. Six of the builders are the levy papers, built in the levy
// report sources.
void RegisterExecutionReports(TfrmTamorReports &reports)
{
    reports.RegisterReport(QStringLiteral("rptExecReceipt"), BuildExecReceipt);
    reports.RegisterReport(QStringLiteral("rptExecRtnSvc"), BuildExecReturnOfService);
    reports.RegisterReport(QStringLiteral("rptLevyReceipt"), BuildLevyReceipt);
    reports.RegisterReport(QStringLiteral("rptLevyWkSht"), BuildLevyWorksheet);
    reports.RegisterReport(QStringLiteral("rptSaleRtnSvc"), BuildSaleReturnOfService);
    reports.RegisterReport(QStringLiteral("rptSaleNotice"), BuildSaleNotice);
    reports.RegisterReport(QStringLiteral("rptNoticeOfLevy"), BuildNoticeOfLevy);
    reports.RegisterReport(QStringLiteral("rptReleaseOfLevy"), BuildReleaseOfLevy);
}
