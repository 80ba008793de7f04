#pragma once

#include "courtprocess/reports/WordingContext.h"

#include <QDate>
#include <QString>
#include <functional>

class ReportRecord;

// The wording of the module's printed papers: the template tokens of TEMPLATES and SVCTYPES,
// the address, agent and officer-safety blocks, the worksheet footers, the return-of-service
// wording and the dated declarations. The paper's fields are read from its record (the current
// row of the report's main pipeline); a field the caller's SQL does not provide raises
// EReportFieldError, which ends the print. Lines inside the blocks end with a lone CR.

// Gives a token's value the form its destination needs (RtfText for rich text).
using TokenEscape = std::function<QString(const QString &value)>;

// The template with every bracketed token replaced by its value, passed through the escape when
// one is given. Text outside brackets is copied unchanged; a value is not scanned again. A "["
// without a closing "]" copies the rest of the template unchanged.
QString MergeTemplate(const QString &text, const ReportRecord &paper, const WordingContext &context,
                      const TokenEscape &escape = {});
// The value of one token, brackets included ("[PLAINTIFF]"); letter case counts. A token
// outside the table gives "UNKNOWN".
QString ResolveTemplateToken(const QString &token, const ReportRecord &paper, const WordingContext &context);

// "st", "nd", "rd" or "th" for a day number given as text; 11 to 13 (and 111 to 113) take "th".
// Empty for an empty text.
QString OrdinalSuffix(const QString &day);
// The trimmed text, or count underscores when that is empty.
QString TextOrBlankLine(const QString &text, int count);
// The first letter of the first name, ". " and the rest ("J. DOE"); a part that is empty is
// left out with its separator ("DOE", "J.", "").
QString InitialName(const QString &first, const QString &rest);
// The parts that are not blank, trimmed and joined by separator.
QString JoinPresent(const QStringList &parts, const QString &separator);
// An address on one line: the street parts (number, direction, street, apartment) joined by a
// blank, then the city, the state and the zip behind zipGap, these three parted by ", "; every
// part trimmed, a blank one left out with its separator ("12 MAIN ST, LAKELAND, FL  33801",
// "LAKELAND, FL", "" for an empty address).
QString AddressLine(const QStringList &streetParts, const QString &city, const QString &state, const QString &zip,
                    const QString &zipGap);
// Who served the paper: for a service in the county the deputy's initial name and title
// ("J. DOE, DEPUTY"), else the ServedBy text as stored; empty when nobody served it.
QString ServedByText(const ReportRecord &paper);
// "<court> COURT IN AND FOR", the court a blank line when empty; a court name that already ends
// with the word COURT does not get it twice.
QString CourtInAndForText(const QString &courtName);
// The printed wording of a payment type, which the check number follows directly.
QString PaymentTypeText(const QString &code);

// The signature's two lines: the TEMPLATES column Sheriff, and the agency's county line as the
// headings print it ("<county> COUNTY, <state>"), so every paper shows one county text.
QString TemplateSheriffName(const WordingContext &context);
QString TemplateCountyName(const WordingContext &context);

// The subject's name, aliases, address (always a line, empty without an address), the geography
// levels that have a value, second address and phone ("Phone: " last, without CR).
QString SubjectAddressBlock(const ReportRecord &subject, const QStringList &geographyCaptions);
// The paper's attorney or agent: firm, name, title, street and city lines.
QString AgentAddressBlock(const ReportRecord &paper);
// The subject's officer-safety flags in their fixed order, joined by ", "; "none" without any.
QString OfficerSafetyFlags(const ReportRecord &subject, const QDate &today);
// The closing wording of a deputy worksheet by the paper's category.
QString WorksheetFooterText(const ReportRecord &paper, const WordingContext &context);

// The return of service of one report type ("None" for the plain return, "Purge",
// "Confinement", "Enforceable", "FeesEarned", "Other").
struct ReturnWording
{
    QString label; // category and type, as the service type's print flags say
    QString description; // the merged return-of-service wording
    QString supplementary; // printed only when the paper's PrintSuppInfo is set
};
// Selects the service category, type and supplementary field by the report type, then the
// service type with exactly that "Category;Type". A subject that matches no service type gets
// an empty label and description: a sworn return must not state another kind of service.
ReturnWording ReturnOfServiceWording(const QString &reportType, const ReportRecord &paper,
                                     const WordingContext &context);

// The service type a child-support return states ("CONFINEMENT", "FEES EARNED"); empty for
// the plain return and any other report type.
QString ChildSupportReturnType(const QString &reportType);

// The sworn declarations of the notice and the release of levy: the dated line, an empty line
// and the line naming SoldBy (a blank line of 40 when none).
QString NoticeOfLevySwornText(const ReportRecord &levy, const QDate &today);
QString ReleaseOfLevySwornText(const ReportRecord &levy, const QDate &today);
// "Signed this 5th day of March, 2015".
QString ReleaseOfLevySignedText(const QDate &today);

// Plain text as RTF text: backslashes and braces escaped, other than ASCII as \uN, tabs and line
// breaks as \tab and \line.
QString RtfText(const QString &text);
// The merged levy wording (tokens escaped with RtfText) as the rich text the notice and the
// release print: Arial at 12 points. The size word ends with its delimiting blank, so wording
// that begins with a digit prints at 12 points rather than extending the size.
QString RichTextWording(const QString &mergedWording);
