/*
 * Builds three court papers on the document-paper layout: the notice of sheriff's sale, the notice
 * of levy and the release of sheriff's levy. Each builder first lays out the detail band as fixed
 * strips of captions, rules and empty labels or memos, and keeps pointers to the pieces whose text
 * depends on the levy. A before-generate handler on the detail band then fills those pieces from
 * the levy record of pipeTamor, merging the wording context's templates with the record's fields.
 * The wording context is held by a shared pointer, so the handler can still use it after the
 * builder has returned.
 */
#include "courtprocess/reports/LevyNoticeReports.h"

#include "courtprocess/reports/DocumentPaperLayout.h"
#include "courtprocess/reports/ExecutionPaperLayout.h"
#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportContext.h"
#include "courtprocess/reports/TamorReportWording.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/DBMemo.h"
#include "platform/report/DBText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportMemo.h"
#include "platform/report/RichText.h"

using namespace DocumentPaperLayout;
using ExecutionPaperLayout::Width;

namespace {

// Half the paper's width. The signature blocks and the notary block use the right half from this
// x, and the state, county and party lines use the left half up to it.
constexpr int Half = Width / 2;

// The agency's state and county as every paper prints them.
struct AgencyPlace
{
    QString state;
    QString county;
};

// Both values are trimmed, so stray spaces in the context do not print after "STATE OF " or
// "COUNTY OF ", or at the end of the notice of levy's court county line.
AgencyPlace agencyPlace(TfrmTamorReports &reports)
{
    return {reports.context().state().trimmed(), reports.context().county().trimmed()};
}

// An empty text label with an optional caption. It serves lines whose caption is fixed at build
// time, and lines whose caption a before-generate handler sets later through the returned pointer.
ReportLabel *addLine(ReportStrip &strip, const QString &name, const QRect &rect, const QString &caption = QString())
{
    ReportLabel *label = AddText(strip, name, rect);
    label->setCaption(caption);
    return label;
}

// The merged levy wording as the rich text the paper prints.
RichText *addWording(ReportBand &band)
{
    // The strip is 300 taller than its one line of wording, so the wording starts 300 below the
    // strip before it. The RichText stays empty until a handler gives it content.
    ReportStrip &strip = *band.addStrip(Line + 300);
    auto *wording = strip.add<RichText>(QStringLiteral("rtWording"), QRect(0, 300, Width, Line));
    wording->setFont(ValueFont());
    return wording;
}

// Looks up the template text in the given column ("LevyNotice" or "LevyRelease" here) and merges
// it with the levy's fields in RTF mode. RichTextWording then turns the result into the form the
// RichText control takes.
QString richWording(const QString &column, const ReportRecord &levy, const WordingContext &wording)
{
    return RichTextWording(MergeTemplate(wording.templates.text(column), levy, wording, RtfText));
}

// "BY:" or "By:" over a rule with the signer's name on it.
ReportLabel *addSignedBy(ReportStrip &strip, int line, const QString &by)
{
    // The caption takes 800 at Half and the rule takes the rest of the half from Half + 800. The
    // returned label starts 100 further in, at Half + 900 on the same line, so the name a handler
    // sets prints on the rule. Callers pass "BY:" or "By:" to match the capitals of their paper.
    AddCaption(strip, QStringLiteral("lblBy"), LineRect(Half, line, 800), by);
    AddRule(strip, QStringLiteral("lineBy"), LineRect(Half + 800, line, Half - 800));
    return addLine(strip, QStringLiteral("lblSignedBy"), LineRect(Half + 900, line, Half - 900));
}

void addStateAndCounty(ReportStrip &strip, int line, const AgencyPlace &place)
{
    addLine(strip, QStringLiteral("lblStateOf"), LineRect(0, line, Half), QStringLiteral("STATE OF ") + place.state);
    addLine(strip, QStringLiteral("lblCountyOf"), LineRect(0, line + 1, Half),
            QStringLiteral("COUNTY OF ") + place.county);
}

ReportMemo *addSworn(ReportBand &band)
{
    // Three Lines of sworn text, starting 300 below the strip before it. The memo is returned
    // empty for the handler to fill.
    ReportStrip &strip = *band.addStrip(3 * Line + 300);
    return AddMemo(strip, QStringLiteral("memSworn"), QRect(0, 300, Width, 3 * Line));
}

void addNotary(ReportBand &band, const QStringList &captions)
{
    ReportStrip &strip = *band.addStrip(9 * Line);
    AddRule(strip, QStringLiteral("lineNotary"), LineRect(Half, 1, Half));
    addLine(strip, QStringLiteral("lblNotaryName"), LineRect(Half, 2, Half), captions.at(0));
    AddRule(strip, QStringLiteral("lineNotarySignature"), LineRect(Half, 3, Half));
    addLine(strip, QStringLiteral("lblNotarySignature"), LineRect(Half, 4, Half), captions.at(1));
    for (int i = 2; i < captions.size(); ++i)
        addLine(strip, QStringLiteral("lblIdentification%1").arg(i - 1), LineRect(0, 4 + i, Width), captions.at(i));
}

} // namespace

std::unique_ptr<Report> BuildSaleNotice(TfrmTamorReports &reports)
{
    // Of the three papers, only the sale notice gets the agency heading, with the RtnSvcLogos
    // template flag passed to AddHeading. Its whole body is one memo merged from the SaleNotice
    // template.
    auto report = DocumentPaperLayout::NewReport(reports, QStringLiteral("rptSaleNotice"),
                                                 QStringLiteral("Notice of Sheriff's Sale"));
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    DocumentPaperLayout::AddHeading(*report, reports, wording->templates.flag(QStringLiteral("RtnSvcLogos")),
                                    QStringLiteral("NOTICE OF SHERIFF'S SALE"));
    ReportBand &detail = *report->detail();
    ReportStrip &notice = *detail.addStrip(Line + 300);
    ReportMemo *memo = AddMemo(notice, QStringLiteral("memSaleNotice"), QRect(0, 300, Width, Line));
    ReportStrip &signature = *detail.addStrip(8 * Line);
    AddRule(signature, QStringLiteral("lineSheriff"), LineRect(Half, 1, Half));
    AddCaption(signature, QStringLiteral("lblSheriff"), LineRect(Half, 2, Half), TemplateSheriffName(*wording));
    addLine(signature, QStringLiteral("lblTemplateCounty"), LineRect(Half, 3, Half), TemplateCountyName(*wording));
    AddCaption(signature, QStringLiteral("lblBy"), LineRect(Half, 5, 800), QStringLiteral("By:"));
    AddRule(signature, QStringLiteral("lineBy"), LineRect(Half + 800, 5, Half - 800));
    addLine(signature, QStringLiteral("lblDeputySheriff"), LineRect(Half + 800, 6, Half - 800),
            QStringLiteral("Deputy Sheriff"));
    AddCaption(signature, QStringLiteral("lblPublished"), LineRect(0, 7, 2000), QStringLiteral("Published:"));
    AddRule(signature, QStringLiteral("linePublished"), LineRect(2000, 7, 6000));

    const ReportRecord levy(*reports.pipeTamor);
    // Runs before each generation of the detail band. The lambda copies the memo pointer and the
    // record, and shares the wording through its pointer.
    detail.setBeforeGenerate([memo, levy, wording](ReportBand &, int) {
        memo->setText(MergeTemplate(wording->templates.text(QStringLiteral("SaleNotice")), levy, *wording));
    });
    return report;
}

std::unique_ptr<Report> BuildNoticeOfLevy(TfrmTamorReports &reports)
{
    auto report =
        DocumentPaperLayout::NewReport(reports, QStringLiteral("rptNoticeOfLevy"), QStringLiteral("Notice of Levy"));
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    const AgencyPlace place = agencyPlace(reports);
    ReportBand &detail = *report->detail();

    ReportStrip &court = *detail.addStrip(5 * Line);
    AddCaption(court, QStringLiteral("lblPreparedByCaption"), LineRect(0, 0, 6000),
               QStringLiteral("THIS INSTRUMENT PREPARED BY"));
    AddField(court, QStringLiteral("dbtPreparedBy"), LineRect(6100, 0, Width - 6100), QStringLiteral("PreparedBy"));
    ReportLabel *courtName = addLine(court, QStringLiteral("lblCourt"), LineRect(0, 2, Width));
    ReportLabel *courtCounty = addLine(court, QStringLiteral("lblCourtCounty"), LineRect(0, 3, Width));
    AddCaption(court, QStringLiteral("lblCaseNumberCaption"), LineRect(Half, 4, 2800), QStringLiteral("CASE NUMBER"));
    ReportLabel *caseNumber = addLine(court, QStringLiteral("lblCaseNumber"), LineRect(Half + 2900, 4, Half - 2900));

    // The plaintiff field memo sits 200 below the court strip, with its caption on the next line.
    // The defendant below "VS." follows the same two-line pattern without the gap.
    ReportStrip &plaintiff = *detail.addStrip(2 * Line + 200);
    AddFieldMemo(plaintiff, QStringLiteral("dbmPlaintiff"), QRect(0, 200, Half, Line), QStringLiteral("Plaintiff"));
    AddCaption(plaintiff, QStringLiteral("lblPlaintiff"), QRect(0, 200 + Line, Half, Line),
               QStringLiteral("PLAINTIFF"));
    ReportStrip &versus = *detail.addStrip(Line);
    AddCaption(versus, QStringLiteral("lblVersus"), LineRect(0, 0, 1500), QStringLiteral("VS."));
    ReportStrip &defendant = *detail.addStrip(2 * Line);
    AddFieldMemo(defendant, QStringLiteral("dbmDefendant"), LineRect(0, 0, Half), QStringLiteral("Defendant"));
    AddCaption(defendant, QStringLiteral("lblDefendant"), LineRect(0, 1, Half), QStringLiteral("DEFENDANT"));

    ReportStrip &title = *detail.addStrip(Line + 300);
    // A copy of the caption font raised to 12 points, so only the title changes size.
    ReportFont titleFont = CaptionFont();
    titleFont.points = 12;
    AddCaption(title, QStringLiteral("lblNoticeOfLevy"), QRect(0, 300, Width, Line), QStringLiteral("NOTICE OF LEVY"))
        ->setFont(titleFont);
    RichText *rich = addWording(detail);
    ReportStrip &property = *detail.addStrip(Line + 200);
    ReportMemo *propertyMemo = AddMemo(property, QStringLiteral("memProperty"), QRect(0, 200, Width, Line));

    ReportStrip &closing = *detail.addStrip(9 * Line);
    addLine(closing, QStringLiteral("lblGivenNotice"), LineRect(0, 1, Width),
            QStringLiteral("AND ALL PERSONS ARE HEREBY GIVEN NOTICE THEREOF."));
    AddCaption(closing, QStringLiteral("lblSheriff"), LineRect(Half, 3, Half), TemplateSheriffName(*wording).toUpper());
    addLine(closing, QStringLiteral("lblTemplateCounty"), LineRect(Half, 4, Half),
            TemplateCountyName(*wording).toUpper());
    ReportLabel *leviedBy = addSignedBy(closing, 6, QStringLiteral("BY:"));
    addStateAndCounty(closing, 7, place);
    ReportMemo *sworn = addSworn(detail);
    addNotary(detail, {QStringLiteral("PRINT, TYPE OR STAMP NAME OF NOTARY"), QStringLiteral("SIGNATURE"),
                       QStringLiteral("PERSONALLY KNOWN_____________________________________"),
                       QStringLiteral("OR PRODUCED IDENTIFICATION_____________________________"),
                       QStringLiteral("TYPE OF IDENTIFICATION PRODUCED________________________")});

    const ReportRecord levy(*reports.pipeTamor);
    // Captures by value every label pointer, the record, the place and the wording's shared
    // pointer. The court county line joins the trimmed County field and " COUNTY, " with the
    // agency's state, for example "ADAMS COUNTY, " followed by the state. The sworn text is
    // upper-cased to match the paper.
    detail.setBeforeGenerate([=](ReportBand &, int) {
        courtName->setCaption(CourtInAndForText(levy.text(QStringLiteral("CourtName"))));
        courtCounty->setCaption(levy.trimmed(QStringLiteral("County")) + QStringLiteral(" COUNTY, ") + place.state);
        caseNumber->setCaption(TextOrBlankLine(levy.text(QStringLiteral("CaseNo")), 15));
        rich->setRichText(richWording(QStringLiteral("LevyNotice"), levy, *wording));
        propertyMemo->setText(TextOrBlankLine(levy.text(QStringLiteral("Instructions")), 50));
        leviedBy->setCaption(levy.text(QStringLiteral("LeviedBy")));
        sworn->setText(NoticeOfLevySwornText(levy, wording->today).toUpper());
    });
    return report;
}

std::unique_ptr<Report> BuildReleaseOfLevy(TfrmTamorReports &reports)
{
    auto report = DocumentPaperLayout::NewReport(reports, QStringLiteral("rptReleaseOfLevy"),
                                                 QStringLiteral("Release of Sheriff's Levy"));
    auto wording = std::make_shared<WordingContext>(reports.CreateWordingContext());
    const AgencyPlace place = agencyPlace(reports);
    ReportBand &detail = *report->detail();

    ReportStrip &heading = *detail.addStrip(5 * Line);
    ReportFont agencyFont = CaptionFont();
    agencyFont.points = 12;
    AddCaption(heading, QStringLiteral("lblAgencyName"), LineRect(0, 0, Width), reports.context().agencyName())
        ->setFont(agencyFont);
    AddCaption(heading, QStringLiteral("lblPreparedByCaption"), LineRect(0, 1, 6000),
               QStringLiteral("THIS INSTRUMENT PREPARED BY"));
    AddField(heading, QStringLiteral("dbtPreparedBy"), LineRect(6100, 1, Width - 6100), QStringLiteral("PreparedBy"));
    AddCaption(heading, QStringLiteral("lblCaseNumberCaption"), LineRect(Half, 2, 2800), QStringLiteral("CASE NUMBER"));
    ReportLabel *caseNumber = addLine(heading, QStringLiteral("lblCaseNumber"), LineRect(Half + 2900, 2, Half - 2900));
    ReportLabel *title = AddCaption(heading, QStringLiteral("lblReleaseOfLevy"), LineRect(0, 4, Width),
                                    QStringLiteral("RELEASE OF SHERIFF'S LEVY"));
    title->setAlignment(Qt::AlignHCenter);
    RichText *rich = addWording(detail);
    ReportStrip &parties = *detail.addStrip(Line + 200);
    ReportMemo *partiesMemo = AddMemo(parties, QStringLiteral("memParties"), QRect(0, 200, Width, Line));

    ReportStrip &closing = *detail.addStrip(9 * Line);
    // The signed line's text comes from wording->today at build time, not from the record.
    addLine(closing, QStringLiteral("lblSigned"), LineRect(0, 1, Width), ReleaseOfLevySignedText(wording->today));
    AddCaption(closing, QStringLiteral("lblSheriff"), LineRect(Half, 3, Half), TemplateSheriffName(*wording).toUpper());
    addLine(closing, QStringLiteral("lblTemplateCounty"), LineRect(Half, 4, Half),
            TemplateCountyName(*wording).toUpper());
    ReportLabel *soldBy = addSignedBy(closing, 6, QStringLiteral("By:"));
    addLine(closing, QStringLiteral("lblDeputySheriff"), LineRect(Half + 800, 7, Half - 800),
            QStringLiteral("Deputy Sheriff"));
    addStateAndCounty(closing, 7, place);
    ReportMemo *sworn = addSworn(detail);
    // The empty second caption leaves the notary's signature rule unlabelled, but at(1) still
    // needs the entry.
    addNotary(detail, {QStringLiteral("Print, type or stamp name of notary"), QString(),
                       QStringLiteral("Personally known_____________________________________"),
                       QStringLiteral("Or Produced Identification_______________________________"),
                       QStringLiteral("Type of Identification Produced___________________________")});

    const ReportRecord levy(*reports.pipeTamor);
    // The parties memo joins plaintiff and defendant with " VS. ", each passed through
    // TextOrBlankLine with 20. The signer comes from SoldBy rather than LeviedBy. Unlike the
    // notice, the sworn text keeps its case.
    detail.setBeforeGenerate([=](ReportBand &, int) {
        caseNumber->setCaption(TextOrBlankLine(levy.text(QStringLiteral("CaseNo")), 15));
        rich->setRichText(richWording(QStringLiteral("LevyRelease"), levy, *wording));
        partiesMemo->setText(TextOrBlankLine(levy.text(QStringLiteral("Plaintiff")), 20) + QStringLiteral(" VS. ")
                             + TextOrBlankLine(levy.text(QStringLiteral("Defendant")), 20));
        soldBy->setCaption(levy.text(QStringLiteral("SoldBy")));
        sworn->setText(ReleaseOfLevySwornText(levy, wording->today));
    });
    return report;
}
