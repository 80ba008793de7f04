/*
 * Turns paper, levy and subject rows into the wording the printed papers carry. MergeTemplate
 * walks a template text and replaces each bracketed token through the token table, whose resolvers
 * read fields of the current row or values of the WordingContext. The footer, return-of-service
 * and sworn-text builders take their templates from the context's template row or service types
 * and merge them the same way. Smaller helpers shape names, addresses, ordinals and blank lines,
 * and RtfText and RichTextWording turn merged text into a rich-text document. Everything reads the
 * row that is current when it is called, so it must run while the band printing that row is
 * generated.
 */
#include "courtprocess/reports/TamorReportWording.h"

#include "courtprocess/reports/ReportRecord.h"
#include "courtprocess/reports/TamorReportLayout.h"
#include "framework/util/_stdlib.h"
#include "platform/dataset/DisplayFormat.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Lines inside the wording are separated by a carriage return alone, and paragraphs by two.
const QChar CR = QLatin1Char('\r');
const QString TwoCR = QStringLiteral("\r\r");
const QString Unknown = QStringLiteral("UNKNOWN");
const QString TimeMask = QStringLiteral("h:nn AM/PM");
const QString MoneyMask = QStringLiteral("$###,##0.00");
// The papers put two blanks between the state and the zip.
const QString ZipGap = QStringLiteral("  ");
// A birth date on or before this day counts as none in isJuvenile, and a date-time on this day
// prints as its time alone.
const QDate DateZero(1899, 12, 30);

using Resolver = std::function<QString(const ReportRecord &paper, const WordingContext &context)>;

// An invalid date, which is how a null field reads, prints as empty text.
QString shortDate(const WordingContext &context, const QDate &date)
{
    return date.isValid() ? DisplayFormat::formatDate(context.shortDateFormat, date) : QString();
}

// " at 9:05 AM", or nothing without a time.
QString timeOf(const ReportRecord &paper, const QString &field)
{
    const QTime time = paper.time(field);
    return time.isValid() ? QStringLiteral(" at ") + DisplayFormat::formatTime(TimeMask, time) : QString();
}

// The date, and its time of day when it has one.
QString dateTimeText(const ReportRecord &paper, const WordingContext &context, const QString &field)
{
    // A null field gives empty text. A value at midnight prints only its date, and one dated
    // DateZero prints only its time, so 2:30 PM on DateZero gives "2:30 PM".
    if (paper.value(field).isNull())
        return QString();
    const QDate date = paper.date(field);
    const QTime time = paper.time(field);
    const QString dateText = shortDate(context, date);
    if (!time.isValid() || time == QTime(0, 0))
        return dateText;
    const QString timeText = DisplayFormat::formatTime(TimeMask, time);
    return date == DateZero ? timeText : dateText + QLatin1Char(' ') + timeText;
}

// The field is tested after trimming, so an alias of blanks only adds nothing rather than a bare "
// AKA ".
QString prefixedWhenPresent(const QString &prefix, const ReportRecord &paper, const QString &field)
{
    return paper.isBlank(field) ? QString() : prefix + paper.trimmed(field);
}

QString blankedWhenEmpty(const ReportRecord &paper, const QString &field)
{
    // An empty or blanks-only book or page number prints as six underscores.
    return TextOrBlankLine(paper.text(field), 6);
}

// "5th Day of March 2015"; 25 underscores without a date.
QString longWritDate(const ReportRecord &paper)
{
    // For example, day 22 prints "22nd Day of " followed by the month name and the year.
    const QDate date = paper.date(QStringLiteral("WritDate"));
    if (!date.isValid())
        return QString(25, QLatin1Char('_'));
    const QString day = QString::number(date.day());
    return day + OrdinalSuffix(day) + QStringLiteral(" Day of ")
           + DisplayFormat::formatDate(QStringLiteral("mmmm yyyy"), date);
}

QString levyType(const ReportRecord &paper, const WordingContext &context)
{
    // Without a lookup the description is empty and the levy type prints as 20 underscores; an
    // empty lookup result does the same.
    const QString description =
        context.choiceDescription ? context.choiceDescription(paper.trimmed(QStringLiteral("LevyType"))) : QString();
    return TextOrBlankLine(description, 20);
}

QString paperLocation(const ReportRecord &paper)
{
    // A non-blank state number wins; otherwise the book and page numbers print even when they are
    // blank.
    if (!paper.isBlank(QStringLiteral("StateNo")))
        return QStringLiteral("State No: ") + paper.trimmed(QStringLiteral("StateNo"));
    return QStringLiteral("Book No: ") + paper.trimmed(QStringLiteral("BookNo")) + QStringLiteral(" Page No: ")
           + paper.trimmed(QStringLiteral("PageNo"));
}

Resolver trimmedField(const char *field)
{
    // The lambda keeps the char pointer, so the text it points at must live as long as the table.
    // The calls here, and those of dateField and timeField, pass literals.
    return [field](const ReportRecord &paper, const WordingContext &) { return paper.trimmed(QLatin1String(field)); };
}

Resolver dateField(const char *field)
{
    return [field](const ReportRecord &paper, const WordingContext &context) {
        return shortDate(context, paper.date(QLatin1String(field)));
    };
}

Resolver timeField(const char *field)
{
    return [field](const ReportRecord &paper, const WordingContext &) { return timeOf(paper, QLatin1String(field)); };
}

const QHash<QString, Resolver> &tokenTable()
{
    // Tokens are matched with their brackets and letter case exactly as written, so "[subject]"
    // resolves to UNKNOWN. The table is built once, on first use.
    static const QHash<QString, Resolver> table{
        {QStringLiteral("[AKA]"),
         [](const ReportRecord &p, const WordingContext &) {
             return prefixedWhenPresent(QStringLiteral(" AKA "), p, QStringLiteral("Alias"));
         }},
        {QStringLiteral("[BOOK]"),
         [](const ReportRecord &p, const WordingContext &) { return blankedWhenEmpty(p, QStringLiteral("BookNo")); }},
        {QStringLiteral("[CASENO]"), trimmedField("CaseNo")},
        {QStringLiteral("[CHILDRENTO]"), trimmedField("ChildrenTo")},
        {QStringLiteral("[COUNTY]"), [](const ReportRecord &, const WordingContext &c) { return c.county.trimmed(); }},
        {QStringLiteral("[COURTNAME]"), trimmedField("CourtName")},
        {QStringLiteral("[DBA]"),
         [](const ReportRecord &p, const WordingContext &) {
             return prefixedWhenPresent(QStringLiteral(" DBA "), p, QStringLiteral("DBA"));
         }},
        {QStringLiteral("[DEFENDANT]"), trimmedField("Defendant")},
        {QStringLiteral("[FIREARMSTO]"), trimmedField("FirearmsTo")},
        {QStringLiteral("[LEVYDATE]"), dateField("LevyDate")},
        {QStringLiteral("[LEVYNO]"), trimmedField("LevyNo")},
        {QStringLiteral("[LEVYSTATUS]"),
         [](const ReportRecord &p, const WordingContext &) { return p.text(QStringLiteral("LevyStatus")); }},
        {QStringLiteral("[LEVYTIME]"), timeField("LevyTime")},
        {QStringLiteral("[LEVYTYPE]"), levyType},
        {QStringLiteral("[OFFICERDATE]"), dateField("OfficerDate")},
        {QStringLiteral("[OFFICERTIME]"), timeField("OfficerTime")},
        {QStringLiteral("[PAGE]"),
         [](const ReportRecord &p, const WordingContext &) { return blankedWhenEmpty(p, QStringLiteral("PageNo")); }},
        {QStringLiteral("[PAPERCOUNTY]"), trimmedField("County")},
        {QStringLiteral("[PAPERLOCATION]"),
         [](const ReportRecord &p, const WordingContext &) { return paperLocation(p); }},
        {QStringLiteral("[PAPERNO]"), trimmedField("ReceiptNo")},
        {QStringLiteral("[PLAINTIFF]"), trimmedField("Plaintiff")},
        {QStringLiteral("[PROPERTY]"), trimmedField("Instructions")},
        {QStringLiteral("[RECEIVEDATE]"), dateField("ReceiveDate")},
        {QStringLiteral("[RECEIVETIME]"), timeField("ReceiveTime")},
        {QStringLiteral("[SALEDATE]"), dateField("SaleDate")},
        {QStringLiteral("[SALELOCATION]"), trimmedField("SaleLocation")},
        {QStringLiteral("[SALETIME]"), timeField("SaleTime")},
        {QStringLiteral("[SERVEDBY]"), [](const ReportRecord &p, const WordingContext &) { return ServedByText(p); }},
        {QStringLiteral("[SERVEDTO]"), trimmedField("SvcInfo1")},
        {QStringLiteral("[SERVICEDATE]"),
         [](const ReportRecord &p, const WordingContext &c) { return dateTimeText(p, c, QStringLiteral("SvcDate")); }},
        {QStringLiteral("[SERVICELOCATION]"),
         [](const ReportRecord &p, const WordingContext &) {
             // The service location prints only when the paper's PrintSvcLocation flag is set.
             return p.flag(QStringLiteral("PrintSvcLocation")) ? p.trimmed(QStringLiteral("SvcLocation")) : QString();
         }},
        {QStringLiteral("[SERVICETIME]"), timeField("SvcTime")},
        {QStringLiteral("[SERVICETYPE]"), trimmedField("SvcType")},
        {QStringLiteral("[SHERIFF]"),
         [](const ReportRecord &, const WordingContext &c) { return TemplateSheriffName(c).trimmed(); }},
        {QStringLiteral("[SUBJECT]"), trimmedField("Name")},
        {QStringLiteral("[TITLE]"), trimmedField("SvcInfo2")},
        {QStringLiteral("[TYPEPROCESS]"), trimmedField("TypeWrit")},
        {QStringLiteral("[WRITDATE]"), dateField("WritDate")},
        {QStringLiteral("[WRITDATE_LONG]"),
         [](const ReportRecord &p, const WordingContext &) { return longWritDate(p); }},
    };
    return table;
}

// "Juvenile" for whole years 1 to 17 since a birth date after date zero.
bool isJuvenile(const ReportRecord &subject, const QDate &today)
{
    // A subject one day short of their 18th birthday counts as juvenile, but not on that birthday,
    // and a baby under one year does not count either.
    const QDate born = subject.date(QStringLiteral("DOB"));
    if (!born.isValid() || born <= DateZero)
        return false;
    const int years = YearsBetween(born, today);
    return years >= 1 && years <= 17;
}

QString dviFooter(const ReportRecord &paper, const WordingContext &context)
{
    // The template row supplies the fixed texts. The standard text always comes first, and every
    // part ends with two carriage returns.
    const ReportRecord &templates = context.templates;
    QString text = templates.text(QStringLiteral("DVIStandard")) + TwoCR;
    // These two options append their template text unmerged, while FireSurr and Custody below are
    // first merged with the paper's tokens.
    for (const char *option : {"Exclusive", "FireUse"}) {
        if (paper.flag(QLatin1String(option)))
            text += templates.text(QLatin1String(option)) + TwoCR;
    }
    for (const char *option : {"FireSurr", "Custody"}) {
        if (paper.flag(QLatin1String(option)))
            text += MergeTemplate(templates.text(QLatin1String(option)), paper, context) + TwoCR;
    }
    return text;
}

QString cldFooter(const ReportRecord &paper, const WordingContext &context)
{
    // Only SvcCounty "I" selects the in-county text; any other value, blank included, selects the
    // out-of-county one.
    const bool inCounty = paper.text(QStringLiteral("SvcCounty")) == QLatin1String("I");
    QString text = context.templates.text(inCounty ? QStringLiteral("CLDInCounty") : QStringLiteral("CLDOutCounty"))
                   + TwoCR + QStringLiteral("CHILD SUPPORT FINES:") + CR;
    // Each fine gets one line: its type, a tab and the amount in dollars. The total-due caption
    // closes the text with no return after it.
    for (const ReportFine &fine : context.fines)
        text += fine.type + QLatin1Char('\t') + DisplayFormat::formatCurrency(MoneyMask, fine.amount) + CR;
    return text + QStringLiteral("TOTAL FEES:\t") + context.totalDueCaption;
}

QString enfFooter(const ReportRecord &paper, const WordingContext &context)
{
    static const QHash<QString, QString> columns{{QStringLiteral("CUS"), QStringLiteral("ChildCustody")},
                                                 {QStringLiteral("POS"), QStringLiteral("Possession")},
                                                 {QStringLiteral("MRG"), QStringLiteral("Mortgage")},
                                                 {QStringLiteral("REP"), QStringLiteral("Replevin")}};
    // An option outside the four codes maps to an empty column name and gives no footer.
    const QString column = columns.value(paper.text(QStringLiteral("WkShtOption")));
    return column.isEmpty() ? QString() : context.templates.text(column);
}

QString dueDiligence(const WordingContext &context, const QString &switchColumn)
{
    // The template row's switch column decides whether the due-diligence text is added at all.
    return context.templates.flag(switchColumn) ? context.templates.text(QStringLiteral("DueDiligence")) : QString();
}

struct ReturnSelection
{
    QString category;
    QString type;
    QString supplementaryField;
};

// The child-support returns by report type: the service type and the supplementary field.
const QHash<QString, std::pair<QString, QString>> &childSupportReturns()
{
    // Each report type maps to the CHILD SUPPORT service type it looks up and to the paper field
    // its supplementary text comes from.
    static const QHash<QString, std::pair<QString, QString>> returns{
        {QStringLiteral("Purge"), {QStringLiteral("PURGE"), QStringLiteral("Purge")}},
        {QStringLiteral("Confinement"), {QStringLiteral("CONFINEMENT"), QStringLiteral("Confine")}},
        {QStringLiteral("Enforceable"), {QStringLiteral("ENFORCEABLE"), QStringLiteral("Enforceable")}},
        {QStringLiteral("FeesEarned"), {QStringLiteral("FEES EARNED"), QStringLiteral("FeesEarned")}},
        {QStringLiteral("Other"), {QStringLiteral("OTHER"), QStringLiteral("OTHER")}},
    };
    return returns;
}

// Empty for a report type that is no return.
ReturnSelection selectReturn(const QString &reportType, const ReportRecord &paper)
{
    // "None" uses the paper's own category and type, and a child-support report type uses category
    // "CHILD SUPPORT". Any other type returns an empty selection, which ReturnOfServiceWording
    // takes as no return.
    if (reportType == QLatin1String("None"))
        return {paper.text(QStringLiteral("SvcCategory")), paper.text(QStringLiteral("SvcType")),
                QStringLiteral("SuppInfo")};
    const auto found = childSupportReturns().constFind(reportType);
    if (found == childSupportReturns().constEnd())
        return {};
    return {QStringLiteral("CHILD SUPPORT"), found->first, found->second};
}

const ServiceTypeRow *findServiceType(const WordingContext &context, const QString &category, const QString &type)
{
    // The first row matching both category and type wins. The pointer points into
    // context.serviceTypes, so it is valid only while that list is unchanged.
    for (const ServiceTypeRow &row : context.serviceTypes) {
        if (row.category == category && row.type == type)
            return &row;
    }
    return nullptr;
}

QString swornText(const ReportRecord &levy, const QDate &today, const QString &opening, const QString &dayOf,
                  const QString &by)
{
    const QString day = QString::number(today.day());
    // With day 3, the text reads "...THIS 3rd DAY OF " followed by the month, a comma and the
    // year; then comes the signer from SoldBy, or 40 underscores, and a full stop.
    return opening + day + OrdinalSuffix(day) + dayOf + DisplayFormat::formatDate(QStringLiteral("mmmm, yyyy"), today)
           + QStringLiteral(",\n\r") + by + TextOrBlankLine(levy.text(QStringLiteral("SoldBy")), 40) + QLatin1Char('.');
}

} // namespace

QString MergeTemplate(const QString &text, const ReportRecord &paper, const WordingContext &context,
                      const TokenEscape &escape)
{
    // Copies text up to each "[" and replaces the span through the next "]". Once no "]" follows a
    // "[", the rest is copied as it is. The escape applies only to resolved values, never to the
    // template's own text, so "Served [SUBJECT] [X]" gives "Served ", the subject name, " " and
    // "UNKNOWN".
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), at);
        // A "[" inside a span belongs to that token, so "[A[SUBJECT]" is looked up whole and
        // resolves to UNKNOWN.
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
        if (close < 0) {
            result += QStringView(text).mid(at);
            break;
        }
        result += QStringView(text).mid(at, open - at);
        const QString value = ResolveTemplateToken(text.mid(open, close - open + 1), paper, context);
        result += escape ? escape(value) : value;
        // Scanning resumes after the "]", so a resolved value is never searched again for tokens.
        at = close + 1;
    }
    return result;
}

QString ResolveTemplateToken(const QString &token, const ReportRecord &paper, const WordingContext &context)
{
    // A token not in the table gives an empty resolver, which is tested before it is called.
    const Resolver resolver = tokenTable().value(token);
    return resolver ? resolver(paper, context) : Unknown;
}

QString OrdinalSuffix(const QString &day)
{
    if (day.isEmpty())
        return QString();
    // Only the last two digits decide, so "11", "12", "13" and "111" take "th" while "21" takes
    // "st".
    const QString lastTwo = day.right(2);
    if (lastTwo == QLatin1String("11") || lastTwo == QLatin1String("12") || lastTwo == QLatin1String("13"))
        return QStringLiteral("th");
    switch (day.back().unicode()) {
    case u'1':
        return QStringLiteral("st");
    case u'2':
        return QStringLiteral("nd");
    case u'3':
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QString TextOrBlankLine(const QString &text, int count)
{
    const QString trimmed = text.trimmed();
    // A negative count gives no underscores.
    return trimmed.isEmpty() ? QString(qMax(0, count), QLatin1Char('_')) : trimmed;
}

QString InitialName(const QString &first, const QString &rest)
{
    // A first name and a surname give the first initial, a period, a space and the surname. A
    // first name alone gives its initial and a period, and a surname alone gives just the surname.
    const QString initial = first.trimmed().left(1);
    const QString name = rest.trimmed();
    if (initial.isEmpty())
        return name;
    return name.isEmpty() ? initial + QLatin1Char('.') : initial + QStringLiteral(". ") + name;
}

QString JoinPresent(const QStringList &parts, const QString &separator)
{
    QStringList present;
    // Parts are trimmed before joining and blank parts are dropped, so no separator is doubled; if
    // every part is blank the result is empty.
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            present << part.trimmed();
    }
    return present.join(separator);
}

QString AddressLine(const QStringList &streetParts, const QString &city, const QString &state, const QString &zip,
                    const QString &zipGap)
{
    // Street parts join with spaces, state and zip join with the gap, and the three pieces join
    // with ", ". A blank piece drops out together with its comma.
    return JoinPresent({JoinPresent(streetParts, QStringLiteral(" ")), city, JoinPresent({state, zip}, zipGap)},
                       QStringLiteral(", "));
}

QString ServedByText(const ReportRecord &paper)
{
    // Only an in-county ("I") paper builds the name from FName and LName plus the title; any other
    // paper returns its ServedBy text untrimmed.
    if (paper.text(QStringLiteral("SvcCounty")) != QLatin1String("I"))
        return paper.text(QStringLiteral("ServedBy"));
    return JoinPresent({InitialName(paper.text(QStringLiteral("FName")), paper.text(QStringLiteral("LName"))),
                        paper.text(QStringLiteral("Title"))},
                       QStringLiteral(", "));
}

QString CourtInAndForText(const QString &courtName)
{
    static const QRegularExpression endsWithCourt(QStringLiteral("\\bCOURT$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // A blank court name becomes ten underscores. " COURT" is added only when the name does not
    // already end in the word COURT, so "CIRCUIT" and "CIRCUIT COURT" both give "CIRCUIT COURT IN
    // AND FOR".
    const QString court = TextOrBlankLine(courtName, 10);
    const QString courtWord = endsWithCourt.match(court).hasMatch() ? QString() : QStringLiteral(" COURT");
    return court + courtWord + QStringLiteral(" IN AND FOR");
}

QString PaymentTypeText(const QString &code)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("C"), QStringLiteral("Cash ")},
        {QStringLiteral("K"), QStringLiteral("Check No. ")},
        {QStringLiteral("M"), QStringLiteral("Money Order ")},
        {QStringLiteral("S"), QStringLiteral("Cashier's Check No. ")},
        {QStringLiteral("T"), QStringLiteral("Traveler's Check No. ")},
        {QStringLiteral("O"), QString()},
    };
    // Every text except the one for "O" ends with a blank before whatever follows it. An unlisted
    // code, blank included, reads "Other ".
    return texts.value(code, QStringLiteral("Other "));
}

QString TemplateSheriffName(const WordingContext &context)
{
    return context.templates.text(QStringLiteral("Sheriff"));
}

QString TemplateCountyName(const WordingContext &context)
{
    // Builds the same county line as the report headings, from the context's county and state.
    return TamorReportLayout::CountyLine(context.county, context.state);
}

QString SubjectAddressBlock(const ReportRecord &subject, const QStringList &geographyCaptions)
{
    const auto text = [&subject](const char *field) { return subject.text(QLatin1String(field)); };
    const auto trimmed = [&subject](const char *field) { return subject.trimmed(QLatin1String(field)); };
    // The name always starts the block; the AKA and DBA lines appear only when their fields are
    // not blank.
    QString block = text("Name") + CR;
    if (!subject.isBlank(QStringLiteral("Alias")))
        block += QStringLiteral("AKA: ") + text("Alias") + CR;
    if (!subject.isBlank(QStringLiteral("DBA")))
        block += QStringLiteral("DBA: ") + text("DBA") + CR;
    // The street line is always added; when every address field is blank it is a lone return.
    block += AddressLine({text("StreetNu"), text("Dir"), text("Street"), text("Appt")}, text("City"), text("State"),
                         text("Zip"), ZipGap)
             + CR;
    // The geography line lists only the non-blank levels, each behind its caption from
    // geographyCaptions; a missing caption leaves ": " before the value.
    if (!subject.isBlank(QStringLiteral("GeoArea"))) {
        QStringList levels;
        const char *fields[] = {"GeoArea", "GeoSub1", "GeoSub2", "GeoSub3"};
        for (int level = 0; level < 4; ++level) {
            if (!subject.isBlank(QLatin1String(fields[level])))
                levels << geographyCaptions.value(level).trimmed() + QStringLiteral(": ") + trimmed(fields[level]);
        }
        block += levels.join(QStringLiteral(", ")) + CR;
    }
    if (!subject.isBlank(QStringLiteral("AltStreet")))
        block += QStringLiteral("OR: ")
                 + AddressLine({text("AltStreet")}, text("AltCity"), text("AltState"), text("AltZip"), ZipGap) + CR;
    // The phone line comes last and has no return after it.
    if (!subject.isBlank(QStringLiteral("Phone")))
        block += (QStringLiteral("Phone: ") + text("Phone")).trimmed();
    return block;
}

QString AgentAddressBlock(const ReportRecord &paper)
{
    const auto text = [&paper](const char *field) { return paper.text(QLatin1String(field)); };
    QString block;
    if (!paper.isBlank(QStringLiteral("FirmName")))
        block += text("FirmName") + CR;
    // The name line and the title line are always written, so the street and city lines keep their
    // places even without a title.
    block += text("AttFMName") + QLatin1Char(' ') + text("AttLName") + CR;
    if (!paper.isBlank(QStringLiteral("AttTitle")))
        block += text("AttTitle");
    block += CR;
    if (!paper.isBlank(QStringLiteral("AttStreet")))
        block += text("AttStreet") + CR;
    // The city line is added only when there is a city, and it has no return after it.
    if (!paper.isBlank(QStringLiteral("AttCity")))
        block += AddressLine({}, text("AttCity"), text("AttState"), text("AttZip"), ZipGap);
    return block;
}

QString OfficerSafetyFlags(const ReportRecord &subject, const QDate &today)
{
    QStringList flags;
    const auto add = [&](const char *field, const char *text) {
        if (subject.flag(QLatin1String(field)))
            flags << QLatin1String(text);
    };
    // The flags print in this fixed order, with Juvenile between FI Request and Universal
    // Precautions; with no flags the text is "none".
    add("Jailbook", "Active Inmate");
    add("WarAct", "Active Warrants");
    add("FI_Request", "FI Request");
    if (isJuvenile(subject, today))
        flags << QStringLiteral("Juvenile");
    add("I_UnivPre", "Universal Precautions");
    add("I_Violent", "Violent");
    return flags.isEmpty() ? QStringLiteral("none") : flags.join(QStringLiteral(", "));
}

QString WorksheetFooterText(const ReportRecord &paper, const WordingContext &context)
{
    // Any category other than these five gives no footer.
    const QString category = paper.text(QStringLiteral("Category"));
    if (category == QLatin1String("DVI"))
        return dviFooter(paper, context);
    if (category == QLatin1String("CLD"))
        return cldFooter(paper, context);
    if (category == QLatin1String("ENF"))
        return enfFooter(paper, context);
    if (category == QLatin1String("NON"))
        return dueDiligence(context, QStringLiteral("NONDueDiligence"));
    if (category == QLatin1String("CRI"))
        return dueDiligence(context, QStringLiteral("CRIDueDiligence"));
    return QString();
}

ReturnWording ReturnOfServiceWording(const QString &reportType, const ReportRecord &paper,
                                     const WordingContext &context)
{
    const ReturnSelection selection = selectReturn(reportType, paper);
    ReturnWording wording;
    // An empty supplementary field marks a report type with no return, and the wording stays
    // empty.
    if (selection.supplementaryField.isEmpty())
        return wording;
    // Without a matching service-type row the label and description stay empty, but the
    // supplementary text can still be filled.
    if (const ServiceTypeRow *row = findServiceType(context, selection.category, selection.type)) {
        if (row->printCategory)
            wording.label = row->category;
        // With both print switches set, the label reads "<category> - <type>"; with only one set,
        // it is that part alone.
        if (row->printType)
            wording.label += (wording.label.isEmpty() ? QString() : QStringLiteral(" - ")) + row->type;
        wording.description = MergeTemplate(row->rtnSvcWording, paper, context);
    }
    // The supplementary text is read, untrimmed, from the field the selection names, and only when
    // PrintSuppInfo is set.
    if (paper.flag(QStringLiteral("PrintSuppInfo")))
        wording.supplementary = paper.text(selection.supplementaryField);
    return wording;
}

QString ChildSupportReturnType(const QString &reportType)
{
    // An unknown report type gives the default empty pair, and so an empty type.
    return childSupportReturns().value(reportType).first;
}

QString NoticeOfLevySwornText(const ReportRecord &levy, const QDate &today)
{
    return swornText(levy, today, QStringLiteral("     SWORN TO AND SUBSCRIBED BEFORE ME THIS "),
                     QStringLiteral(" DAY OF "), QStringLiteral("BY "));
}

QString ReleaseOfLevySwornText(const ReportRecord &levy, const QDate &today)
{
    return swornText(levy, today, QStringLiteral("     Sworn to and subscribed before me this "),
                     QStringLiteral(" day of "), QStringLiteral("by "));
}

QString ReleaseOfLevySignedText(const QDate &today)
{
    const QString day = QString::number(today.day());
    // Day 1 reads "Signed this 1st day of " followed by the month, a comma and the year.
    return QStringLiteral("Signed this ") + day + OrdinalSuffix(day) + QStringLiteral(" day of ")
           + DisplayFormat::formatDate(QStringLiteral("mmmm, yyyy"), today);
}

QString RtfText(const QString &text)
{
    QString rtf;
    rtf.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Backslash and braces are RTF's syntax characters, so each is escaped with a backslash.
        if (c == u'\\' || c == u'{' || c == u'}') {
            rtf += QLatin1Char('\\') + c;
        } else if (c == u'\r' || c == u'\n') {
            // A CR LF pair makes one line break, not two, and a lone CR or LF also makes one.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            rtf += QStringLiteral("\\line ");
        } else if (c == u'\t') {
            rtf += QStringLiteral("\\tab ");
        } else if (c.unicode() > 0x7F) {
            rtf += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            rtf += c; // other control characters print nothing
        }
    }
    return rtf;
}

QString RichTextWording(const QString &mergedWording)
{
    // The merged wording goes in unchanged, so literal braces or backslashes in it must already
    // have gone through RtfText. The text prints in font 0, Arial, at 12 points, since fs24 counts
    // half-points.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                          "{\\f1\\fnil Tahoma;}}\\viewkind4\\uc1\\pard\\f0\\fs24 ")
           + mergedWording + QStringLiteral("\\f1\\par}");
}
