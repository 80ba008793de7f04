/*
 * Turns a report menu entry into an options dialog, one or more scratch queries on the TdtmTamor
 * data module, some captions, and a print call on TfrmTamorReports. Run sends each Entry to its
 * handler. The list handlers first ask dialogMode which dialog to show, then AskOptions fills
 * m_from, m_to and m_option. RangeValues turns those texts into the From and DayAfterTo
 * parameters, and OpenScratch reopens a shared query with new SQL and the matching values. Because
 * qryTamor to qryTamor4 serve every report, each handler reopens them before printing. Range and
 * the captions are only meaningful after AskOptions. Lookup rows read through CurrentText must
 * already be positioned by the dialog.
 */
#include "courtprocess/main/TamorReportMenu.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/reports/ManagementReports.h"
#include "courtprocess/reports/ReportDateRange.h"
#include "courtprocess/reports/TamorLedgers.h"
#include "courtprocess/reports/fmReportOptions.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/KvMSAccess.h"
#include "platform/system/Exceptions.h"

namespace {

// Output target for every Print and ledger call in this file, so each report here goes to the
// screen.
const QString Screen = QStringLiteral("Screen");

// The heads of the lists; each entry appends its condition and order.
const QString DocumentHead = QStringLiteral(
    "SELECT R.ReceiptNo, R.AgencyNo, R.ReceiveDate, R.Category, R.ProcessTypeFKey, R.TypeWrit, R.Status, "
    "R.StatusDate, R.CourtDate, R.ServeBy, S.Name, S.SvcDate, T.Type "
    "FROM Receipts R LEFT OUTER JOIN Subjects S ON S.ReceiptNo = R.ReceiptNo "
    "LEFT OUTER JOIN SvcTypes T ON T.Code = S.SvcType WHERE ");
// Starts from Subjects and left-joins Receipts, giving one row per subject with the officer
// columns that the Assigned To and Served By lists need.
const QString OfficerHead = QStringLiteral(
    "SELECT R.ReceiptNo, R.AgencyNo, R.ReceiveDate, R.Category, R.ProcessTypeFKey, R.Status, R.StatusDate, "
    "R.CourtDate, R.ServeBy, S.Name, S.AssignedTo, S.OfficerDate, S.OfficerTime, R.TypeWrit, S.ServedBy, "
    "S.SvcDate, S.SvcTime, T.Type "
    "FROM Subjects S LEFT OUTER JOIN Receipts R ON S.ReceiptNo = R.ReceiptNo "
    "LEFT OUTER JOIN SvcTypes T ON T.Code = S.SvcType WHERE ");
// Single-table select on Dockets, used by each execution list and by the past-due report. The
// caller appends both the condition and the ORDER BY.
const QString ExecutionHead = QStringLiteral(
    "SELECT ReceiptNo, AgencyNo, ReceiveDate, CaseNo, StateNo, BookNo, PageNo, Status, StatusDate, SvcDate, "
    "CourtName, WritDate, JudgementDate FROM Dockets WHERE ");
// Shared FROM clause of both levy heads: each levy joins its docket by receipt number and its
// subjects by levy number, so a levy with several subjects gives several rows.
const QString LevyFrom = QStringLiteral(" FROM Levy L LEFT OUTER JOIN Dockets D ON L.ReceiptNo = D.ReceiptNo "
                                        "LEFT OUTER JOIN Subjects S ON S.LevyNo = L.LevyNo WHERE ");
// Column order used by the clerk and status lists. LevyByDateHead selects the same columns but
// moves D.WritDate and L.LevyDate ahead of the status columns.
const QString LevyHead =
    QStringLiteral(
        "SELECT D.ReceiptNo, D.AgencyNo, D.ReceiveDate, D.BookNo, D.PageNo, D.StateNo, L.LevyNo, "
        "L.ReceiveDate AS StartDate, D.Status, D.StatusDate, L.Status AS LevyStatus, L.StatusDate AS LevyStatusDate, "
        "D.CaseNo, D.CourtName, D.WritDate, L.LevyDate, L.SaleDate, S.Name AS DebtorName")
    + LevyFrom;
const QString LevyByDateHead =
    QStringLiteral(
        "SELECT D.ReceiptNo, D.AgencyNo, D.ReceiveDate, D.BookNo, D.PageNo, D.StateNo, L.LevyNo, "
        "L.ReceiveDate AS StartDate, D.WritDate, L.LevyDate, D.Status, D.StatusDate, L.Status AS LevyStatus, "
        "L.StatusDate AS LevyStatusDate, D.CaseNo, D.CourtName, L.SaleDate, S.Name AS DebtorName")
    + LevyFrom;

// "<column> >= :From AND <column> < :DayAfterTo": the last day whole.
QString InRange(const QString &column)
{
    // Both bounds are named parameters, so the caller must bind From and DayAfterTo, as
    // RangeValues does. The strict upper bound keeps a time-stamped row from the last day and
    // drops anything at or after the next day's start.
    return column + QStringLiteral(" >= :From AND ") + column + QStringLiteral(" < :DayAfterTo");
}

// What one document list writes and prints.
struct DocumentListQueries
{
    // Report heading, written to pplblRecDescTitle.
    QString title;
    QString sql; // qryTamor
    QString papers; // qryTamor2: each paper once
    // Third argument to Print for rptDocumentDesc; it is empty except in the freebie list, which
    // passes ManagementReports::FreebieOption.
    QString layoutOption;
};

// The chosen row of the dialog's list: the dialog moves the list's current row.
QString CurrentText(Dataset &list, const QString &field)
{
    // A closed or empty dataset has no current row, so the report stops with an Exception naming
    // the list instead of binding nothing. Otherwise the value comes from whatever row is current.
    if (!list.isActive() || list.isEmpty())
        throw Exception(QStringLiteral("Nothing is chosen in the list %1.").arg(list.objectName()));
    return list.fieldByName(field).asString();
}

} // namespace

// Menu text for each entry. GeoArea has none, and any value outside the enumeration also reaches
// the empty string after the switch.
QString TamorReportMenu::caption(Entry entry)
{
    switch (entry) {
    case Entry::ActivityReport:
        return QStringLiteral("Activity Report");
    case Entry::Agents:
        return QStringLiteral("Agents");
    case Entry::AssignedTo:
        return QStringLiteral("Assigned To");
    case Entry::DocumentsByCategory:
        return QStringLiteral("Documents by Category");
    case Entry::DocumentsByClerk:
        return QStringLiteral("Documents by Clerk");
    case Entry::DocumentsByDateReceived:
        return QStringLiteral("Documents by Date Received");
    case Entry::DocumentsByStatus:
        return QStringLiteral("Documents by Status");
    case Entry::DorBilling:
        return QStringLiteral("DOR Billing");
    case Entry::ExecutionsByClerk:
        return QStringLiteral("Executions by Clerk");
    case Entry::ExecutionsByDateReceived:
        return QStringLiteral("Executions by Date Received");
    case Entry::ExecutionsByServiceDate:
        return QStringLiteral("Executions by Service Date");
    case Entry::ExecutionsByStatus:
        return QStringLiteral("Executions by Status");
    case Entry::ExecutionFinancial:
        return QStringLiteral("Execution Financial");
    case Entry::ExecutionsPastDue:
        return QStringLiteral("Executions Past Due");
    case Entry::FreebieDocuments:
        return QStringLiteral("Freebie Documents");
    case Entry::IndigentFeeStatus:
        return QStringLiteral("Indigent Fee Status");
    case Entry::LeviesByClerk:
        return QStringLiteral("Levies by Clerk");
    case Entry::LeviesByDateReceived:
        return QStringLiteral("Levies by Date Received");
    case Entry::LeviesByStatus:
        return QStringLiteral("Levies by Status");
    case Entry::ProcessTypeCounts:
        return QStringLiteral("Process Type Counts");
    case Entry::ServedBy:
        return QStringLiteral("Served By");
    case Entry::UnservedPapers:
        return QStringLiteral("Unserved Papers");
    case Entry::GeoArea:
        return QString();
    }
    return QString();
}

// Chooses the options dialog: empty for entries whose handlers ask nothing; Officer, Clerk,
// RecStatus or ExecStatus for lists filtered by a chosen lookup row; Date for the rest. For
// example, DocumentsByCategory falls to the default and gets Date.
QString TamorReportMenu::dialogMode(Entry entry)
{
    switch (entry) {
    case Entry::Agents:
    case Entry::ExecutionsPastDue:
    case Entry::ProcessTypeCounts:
    case Entry::GeoArea:
        return QString();
    case Entry::AssignedTo:
    case Entry::ServedBy:
        return QStringLiteral("Officer");
    case Entry::DocumentsByClerk:
    case Entry::ExecutionsByClerk:
    case Entry::LeviesByClerk:
        return QStringLiteral("Clerk");
    case Entry::DocumentsByStatus:
        return QStringLiteral("RecStatus");
    case Entry::ExecutionsByStatus:
    case Entry::LeviesByStatus:
        return QStringLiteral("ExecStatus");
    default:
        return QStringLiteral("Date");
    }
}

// The default dialog forwards to ShowReportOptions with option lists built from the data module.
// The lambda refers to tamor, so the data module must outlive this menu.
TamorReportMenu::TamorReportMenu(TdtmTamor &tamor, TfrmTamorReports &reports)
    : TamorReportMenu(tamor, reports, [&tamor](const QString &mode, QString &from, QString &to, QString &option) {
        return ShowReportOptions(TReportOptionLists::of(tamor), mode, from, to, option);
    })
{
}

// Accepts any dialog callable so the options step can be swapped out. Today defaults to the system
// date and, in this file, is read only by ExecutionsPastDue.
TamorReportMenu::TamorReportMenu(TdtmTamor &tamor, TfrmTamorReports &reports, OptionDialog dialog)
    : Today([] { return QDate::currentDate(); })
    , m_tamor(tamor)
    , m_reports(reports)
    , m_dialog(std::move(dialog))
{
}

// Upper-cases and then trims each caption; for example, " Zone " and "Beat" give "BY ZONE, BEAT".
QString TamorReportMenu::GeoAreaTitle(const QString &areaCaption, const QString &subAreaCaption)
{
    return QStringLiteral("BY ") + areaCaption.toUpper().trimmed() + QStringLiteral(", ")
           + subAreaCaption.toUpper().trimmed();
}

// The document, execution and levy lists receive the entry so they can pick their query; the other
// handlers need only their own fixed SQL.
void TamorReportMenu::Run(Entry entry)
{
    switch (entry) {
    case Entry::ActivityReport:
        ActivityReport();
        return;
    case Entry::Agents:
        Agents();
        return;
    case Entry::AssignedTo:
    case Entry::DocumentsByCategory:
    case Entry::DocumentsByClerk:
    case Entry::DocumentsByDateReceived:
    case Entry::DocumentsByStatus:
    case Entry::FreebieDocuments:
    case Entry::IndigentFeeStatus:
    case Entry::ServedBy:
        DocumentList(entry);
        return;
    case Entry::DorBilling:
        DorBilling();
        return;
    case Entry::ExecutionsByClerk:
    case Entry::ExecutionsByDateReceived:
    case Entry::ExecutionsByServiceDate:
    case Entry::ExecutionsByStatus:
        ExecutionList(entry);
        return;
    case Entry::ExecutionFinancial:
        ExecutionFinancial();
        return;
    case Entry::ExecutionsPastDue:
        ExecutionsPastDue();
        return;
    case Entry::LeviesByClerk:
    case Entry::LeviesByDateReceived:
    case Entry::LeviesByStatus:
        LevyList(entry);
        return;
    case Entry::ProcessTypeCounts:
        ProcessTypeCounts();
        return;
    case Entry::UnservedPapers:
        UnservedPapers();
        return;
    case Entry::GeoArea:
        GeoArea();
        return;
    }
}

// Clears the three texts first, so a cancelled or partly filled dialog cannot leave a previous
// report's range or option behind. A false result means the caller prints nothing.
bool TamorReportMenu::AskOptions(const QString &mode)
{
    m_from.clear();
    m_to.clear();
    m_option.clear();
    return m_dialog(mode, m_from, m_to, m_option);
}

// Parsed from the texts on each call, so it reflects only the latest AskOptions.
ReportDateRange TamorReportMenu::Range() const
{
    return ReportDateRange::fromTexts(m_from, m_to);
}

// Values for InRange's two parameters. Callers add further keys to the returned hash.
QVariantHash TamorReportMenu::RangeValues() const
{
    const ReportDateRange range = Range();
    return {{QStringLiteral("From"), range.start()}, {QStringLiteral("DayAfterTo"), range.dayAfterEnd()}};
}

void TamorReportMenu::OpenScratch(TKvMSQuery &query, const QString &sql, const QVariantHash &values) const
{
    // Closes first because the same query objects serve every report, and a new SQL text needs a
    // closed query.
    query.close();
    query.setSql(sql);
    for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
        // Skips values the SQL does not name, so one hash can feed several queries. For example,
        // the ProcessTypeCounts hash carries Satisfied, which its Receipts queries never use.
        if (query.sql().findParameter(value.key()))
            query.parameter(value.key()).setValue(value.value());
    }
    query.open();
}

void TamorReportMenu::ActivityReport()
{
    // The ledger printer receives the raw From and To texts, not the parsed range.
    if (!AskOptions(QStringLiteral("Date")))
        return;
    TamorLedgers::PrintActivityReport(m_tamor, m_reports, m_from, m_to, Screen);
}

void TamorReportMenu::Agents()
{
    // No dialog: lists attorneys whose Status is P. NULLS FIRST on each name part, with AttorneyID
    // last, fixes the order when names are empty or equal.
    OpenScratch(*m_tamor.qryTamor,
                QStringLiteral("SELECT * FROM Attorneys WHERE Status = :Status "
                               "ORDER BY LName NULLS FIRST, FMName NULLS FIRST, FirmName NULLS FIRST, AttorneyID"),
                {{QStringLiteral("Status"), QStringLiteral("P")}});
    m_reports.Print(QStringLiteral("rptAgents"), Screen);
}

void TamorReportMenu::DocumentList(Entry entry)
{
    const QString mode = dialogMode(entry);
    if (!AskOptions(mode))
        return;
    // Each paper's rows together (a paper has one date), in one order whatever the engine.
    // NULLS FIRST wherever a key may be empty: the engines would otherwise put empty values at
    // opposite ends.
    const QString order = QStringLiteral(" ORDER BY R.Category NULLS FIRST, R.ReceiptNo, "
                                         "S.Name NULLS FIRST, S.UniqueKey");
    const QString byDate = QStringLiteral(" ORDER BY R.Category NULLS FIRST, R.ReceiveDate, R.ReceiptNo, "
                                          "S.Name NULLS FIRST, S.UniqueKey");
    const QString received = InRange(QStringLiteral("R.ReceiveDate"));
    const QString receipts = QStringLiteral("SELECT ReceiptNo FROM Receipts WHERE ");
    const QString receiptsReceived = InRange(QStringLiteral("ReceiveDate"));
    const QString noDeposit = QStringLiteral("(R.DepositAmount <= 0 OR R.DepositAmount IS NULL)");
    // The lists from the subjects have a row per subject: their papers are counted once.
    const QString subjectPapers = QStringLiteral(
        "SELECT DISTINCT R.ReceiptNo FROM Receipts R LEFT OUTER JOIN Subjects S ON S.ReceiptNo = R.ReceiptNo WHERE ");
    // Starts with From and DayAfterTo. Each case adds its own keys, and the list query and the
    // papers query share the hash.
    QVariantHash values = RangeValues();
    DocumentListQueries list;
    switch (entry) {
    case Entry::AssignedTo: {
        const QString condition = QStringLiteral("S.AssignedTo = :PerNo AND ") + received;
        // The Officer dialog positions the employee lookup, whose current row gives the bound
        // officer number; m_option, filled by the dialog, ends the title.
        values.insert(QStringLiteral("PerNo"), CurrentText(*m_tamor.qryEmpMastLookup, QStringLiteral("PerNo")));
        // The papers query reuses the same condition over the subject join, so the papers it
        // counts are exactly those listed.
        list = {QStringLiteral("PAPERS ASSIGNED TO: ") + m_option, OfficerHead + condition + order,
                subjectPapers + condition, QString()};
        break;
    }
    case Entry::ServedBy: {
        // Filters on the subject's service date, where Assigned To filters on the receive date.
        const QString condition = QStringLiteral("S.ServedBy = :PerNo AND ") + InRange(QStringLiteral("S.SvcDate"));
        values.insert(QStringLiteral("PerNo"), CurrentText(*m_tamor.qryEmpMastLookup, QStringLiteral("PerNo")));
        list = {QStringLiteral("PAPERS SERVED BY: ") + m_option, OfficerHead + condition + order,
                subjectPapers + condition, QString()};
        break;
    }
    case Entry::DocumentsByCategory:
        // The papers query reads Receipts alone, where each receipt occurs once, so no DISTINCT is
        // needed.
        list = {QStringLiteral("DOCUMENTS BY CATEGORY"), DocumentHead + received + order, receipts + receiptsReceived,
                QString()};
        break;
    case Entry::DocumentsByClerk:
        // The clerk lookup is read twice from one current row: PERNO as the bound value and Name
        // for the title.
        values.insert(QStringLiteral("Clerk"), CurrentText(*m_tamor.qryUsers, QStringLiteral("PERNO")));
        list = {QStringLiteral("DOCUMENTS BY CLERK: ") + CurrentText(*m_tamor.qryUsers, QStringLiteral("Name")),
                DocumentHead + QStringLiteral("R.Clerk = :Clerk AND ") + received + order,
                receipts + QStringLiteral("Clerk = :Clerk AND ") + receiptsReceived, QString()};
        break;
    case Entry::DocumentsByDateReceived:
        list = {QStringLiteral("DOCUMENTS BY DATE RECEIVED"), DocumentHead + received + byDate,
                receipts + receiptsReceived, QString()};
        break;
    case Entry::DocumentsByStatus: {
        // The chosen status name is both bound and shown, so the title names exactly the status
        // filtered.
        const QString status = CurrentText(*m_tamor.tblRecStatus, QStringLiteral("Name"));
        values.insert(QStringLiteral("Status"), status);
        list = {QStringLiteral("DOCUMENTS BY STATUS: ") + status,
                DocumentHead + QStringLiteral("R.Status = :Status AND ") + received + byDate,
                receipts + QStringLiteral("Status = :Status AND ") + receiptsReceived, QString()};
        break;
    }
    case Entry::FreebieDocuments:
        // A null DepositAmount counts as no deposit too, since a comparison with NULL alone would
        // drop the row. The papers query repeats the test without the R alias.
        list = {QStringLiteral("FREEBIE DOCUMENTS"),
                DocumentHead + received + QStringLiteral(" AND ") + noDeposit + order,
                receipts + QStringLiteral("(DepositAmount <= 0 OR DepositAmount IS NULL) AND ") + receiptsReceived,
                ManagementReports::FreebieOption};
        break;
    case Entry::IndigentFeeStatus:
        // The marker is bound as a parameter rather than written into the SQL, like the other
        // fixed texts in this file.
        values.insert(QStringLiteral("DepositReceipt"), QStringLiteral("INDIGENT"));
        list = {QStringLiteral("INDIGENT FEE STATUS"),
                DocumentHead + received + QStringLiteral(" AND R.DepositReceipt = :DepositReceipt") + order,
                receipts + QStringLiteral("DepositReceipt = :DepositReceipt AND ") + receiptsReceived, QString()};
        break;
    default:
        // Reached only after the dialog has been shown; Run sends just the eight list entries
        // handled above.
        return;
    }
    // qryTamor carries the rows and qryTamor2 the distinct papers; both are opened before anything
    // is printed.
    OpenScratch(*m_tamor.qryTamor, list.sql, values);
    OpenScratch(*m_tamor.qryTamor2, list.papers, values);
    const ReportDateRange range = Range();
    m_reports.SetCaption(QStringLiteral("pplblRecDescTitle"), list.title);
    m_reports.SetCaption(QStringLiteral("pplblRecDescDateRange"), range.caption());
    // The report form receives the raw texts as well as the formatted range caption.
    m_reports.StartDate = m_from;
    m_reports.EndDate = m_to;
    m_reports.Print(QStringLiteral("rptDocumentDesc"), Screen, list.layoutOption);
}

void TamorReportMenu::DorBilling()
{
    if (!AskOptions(QStringLiteral("Date")))
        return;
    QVariantHash values = RangeValues();
    // Status texts and role R are bound as parameters. Only subjects in role R are listed, and the
    // date filter uses the service date.
    values.insert({{QStringLiteral("Dor"), QStringLiteral("DOR")},
                   {QStringLiteral("Served"), QStringLiteral("SERVED")},
                   {QStringLiteral("NonExecuted"), QStringLiteral("NON-EXECUTED")},
                   {QStringLiteral("Role"), QStringLiteral("R")}});
    OpenScratch(
        *m_tamor.qryTamor,
        QStringLiteral("SELECT R.Category, R.ProcessTypeFKey, R.ReceiptNo, R.AgencyNo, R.DORCaseNo, R.Plaintiff, "
                       "R.ServiceCost, S.Name, S.SvcDate FROM Receipts R "
                       "LEFT OUTER JOIN Subjects S ON S.ReceiptNo = R.ReceiptNo "
                       "WHERE R.DepositReceipt = :Dor AND (R.Status = :Served OR R.Status = :NonExecuted) "
                       "AND S.Role = :Role AND ")
            + InRange(QStringLiteral("S.SvcDate"))
            + QStringLiteral(" ORDER BY R.Category NULLS FIRST, R.ReceiptNo, "
                             "R.DORCaseNo NULLS FIRST, S.SvcDate, S.UniqueKey"),
        values);
    m_reports.SetCaption(QStringLiteral("pplblDorDateRange"), Range().caption());
    m_reports.Print(QStringLiteral("rptDOR"), Screen);
}

void TamorReportMenu::ExecutionList(Entry entry)
{
    const QString mode = dialogMode(entry);
    if (!AskOptions(mode))
        return;
    QVariantHash values = RangeValues();
    const QString received = InRange(QStringLiteral("ReceiveDate"));
    QString title;
    QString condition;
    switch (entry) {
    case Entry::ExecutionsByClerk:
        values.insert(QStringLiteral("Clerk"), CurrentText(*m_tamor.qryUsers, QStringLiteral("PERNO")));
        title = QStringLiteral("EXECUTIONS BY CLERK: ") + CurrentText(*m_tamor.qryUsers, QStringLiteral("Name"));
        // Each condition carries its own ORDER BY, because ExecutionHead ends in WHERE and nothing
        // else is appended after the condition.
        condition = QStringLiteral("Clerk = :Clerk AND ") + received + QStringLiteral(" ORDER BY ReceiptNo");
        break;
    case Entry::ExecutionsByDateReceived:
        title = QStringLiteral("EXECUTIONS BY DATE RECEIVED");
        condition = received + QStringLiteral(" ORDER BY ReceiveDate, ReceiptNo");
        break;
    case Entry::ExecutionsByServiceDate:
        title = QStringLiteral("EXECUTIONS BY SERVICE DATE");
        // The service-date list filters and sorts on SvcDate instead of ReceiveDate.
        condition = InRange(QStringLiteral("SvcDate")) + QStringLiteral(" ORDER BY SvcDate, ReceiptNo");
        break;
    case Entry::ExecutionsByStatus: {
        const QString status = CurrentText(*m_tamor.tblExecStatus, QStringLiteral("Name"));
        values.insert(QStringLiteral("Status"), status);
        title = QStringLiteral("EXECUTIONS BY STATUS: ") + status;
        condition = QStringLiteral("Status = :Status AND ") + received + QStringLiteral(" ORDER BY ReceiptNo");
        break;
    }
    default:
        return;
    }
    OpenScratch(*m_tamor.qryTamor, ExecutionHead + condition, values);
    m_reports.SetCaption(QStringLiteral("pplblExecDescTitle"), title);
    m_reports.SetCaption(QStringLiteral("pplblExecDescDateRange"), Range().caption());
    m_reports.Print(QStringLiteral("rptExecutionDesc"), Screen);
}

void TamorReportMenu::ExecutionsPastDue()
{
    TKvMSTable &templates = *m_tamor.tblTemplates;
    // Opens the templates table only if it is closed, then reads the day count from its first row.
    // An empty table gives 0 days.
    if (!templates.isActive())
        templates.open();
    templates.first();
    const int days = templates.isEmpty() ? 0 : templates.fieldByName(QStringLiteral("JUDGEDATENUMDAYS")).asInteger();
    // A judgement is past due from the day that lies the configured days back, whatever its
    // time of day.
    const QDateTime dayAfterCutoff = Today().addDays(1 - days).startOfDay();
    OpenScratch(*m_tamor.qryTamor,
                ExecutionHead
                    + QStringLiteral("Status = :Status AND JudgementDate IS NOT NULL "
                                     "AND JudgementDate < :DayAfterCutoff ORDER BY ReceiptNo"),
                {{QStringLiteral("Status"), QStringLiteral("NOT SATISFIED")},
                 {QStringLiteral("DayAfterCutoff"), dayAfterCutoff}});
    m_reports.SetCaption(QStringLiteral("pplblExecDescTitle"), QStringLiteral("EXECUTIONS PAST DUE"));
    // Clears a range caption that an earlier execution list may have left on the same report.
    m_reports.SetCaption(QStringLiteral("pplblExecDescDateRange"), QString());
    m_reports.Print(QStringLiteral("rptExecutionDesc"), Screen);
}

void TamorReportMenu::ExecutionFinancial()
{
    TKvMSStoredProc &history = *m_tamor.spGetExecutionFinancialHistory;
    try {
        // The stored procedure is closed before the dialog and again on any failure, so a later
        // run starts from a closed procedure.
        history.close();
        if (!AskOptions(QStringLiteral("Date")))
            return;
        TamorLedgers::PrintExecutionFinancialHistory(m_tamor, m_reports, m_from, m_to, Screen);
    } catch (const EAbort &) {
        // An abort is rethrown unchanged, without the procedure tag added to other exceptions.
        history.close();
        throw;
    } catch (Exception &error) {
        // The error keeps its kind and the text it shows; the procedure goes with its message.
        history.close();
        // error is caught by reference, so the bare throw passes on the same object with its
        // extended message.
        error.setMessage(error.message() + QStringLiteral(" / procedure: TfrmTamorMain.ExecutionFinancial1Click"));
        throw;
    }
}

void TamorReportMenu::LevyList(Entry entry)
{
    const QString mode = dialogMode(entry);
    if (!AskOptions(mode))
        return;
    QVariantHash values = RangeValues();
    // All three levy lists filter on the levy's own receive date, not the docket's.
    const QString received = InRange(QStringLiteral("L.ReceiveDate"));
    QString title;
    QString sql;
    switch (entry) {
    case Entry::LeviesByClerk:
        values.insert(QStringLiteral("Clerk"), CurrentText(*m_tamor.qryUsers, QStringLiteral("PERNO")));
        title = QStringLiteral("LEVIES BY CLERK: ") + CurrentText(*m_tamor.qryUsers, QStringLiteral("Name"));
        sql = LevyHead + QStringLiteral("L.Clerk = :Clerk AND ") + received
              + QStringLiteral(" ORDER BY D.ReceiptNo, L.LevyNo, S.Name NULLS FIRST, S.UniqueKey");
        break;
    case Entry::LeviesByDateReceived:
        title = QStringLiteral("LEVIES BY DATE RECEIVED");
        // Rows sort by receipt and levy number before the levy's receive date.
        sql = LevyByDateHead + received
              + QStringLiteral(" ORDER BY L.ReceiptNo, L.LevyNo, L.ReceiveDate, S.Name NULLS FIRST, S.UniqueKey");
        break;
    case Entry::LeviesByStatus: {
        const QString status = CurrentText(*m_tamor.tblExecStatus, QStringLiteral("Name"));
        values.insert(QStringLiteral("Status"), status);
        title = QStringLiteral("LEVIES BY STATUS: ") + status;
        sql = LevyHead + QStringLiteral("L.Status = :Status AND ") + received
              + QStringLiteral(" ORDER BY D.ReceiptNo, L.LevyNo, S.Name NULLS FIRST, S.UniqueKey");
        break;
    }
    default:
        return;
    }
    OpenScratch(*m_tamor.qryTamor, sql, values);
    m_reports.SetCaption(QStringLiteral("pplblLevyDescTitle"), title);
    m_reports.SetCaption(QStringLiteral("pplblLevyDescDateRange"), Range().caption());
    m_reports.Print(QStringLiteral("rptLevyDesc"), Screen);
}

void TamorReportMenu::ProcessTypeCounts()
{
    // One hash serves all four queries; OpenScratch binds from it only the names each SQL
    // contains.
    const QVariantHash open{{QStringLiteral("Expired"), QStringLiteral("EXPIRED")},
                            {QStringLiteral("Served"), QStringLiteral("SERVED")},
                            {QStringLiteral("Satisfied"), QStringLiteral("SATISFIED")}};
    // Counts receipts per process type, status and category, excluding expired and served ones,
    // and then looks up the description. The left join keeps counts whose type has no
    // TamorProcessTypes row.
    OpenScratch(*m_tamor.qryTamor,
                QStringLiteral("SELECT C.ProcessDescription, R.Status, R.RecCount, R.Category FROM "
                               "(SELECT ProcessTypeFKey, Status, Category, COUNT(ProcessTypeFKey) AS RecCount "
                               "FROM Receipts WHERE Status <> :Expired AND Status <> :Served "
                               "GROUP BY ProcessTypeFKey, Status, Category) R "
                               "LEFT JOIN TamorProcessTypes C ON (R.ProcessTypeFKey = C.UniqueKey)"),
                open);
    // qryTamor2 holds the ungrouped rows of the same receipts. qryTamor3 and qryTamor4 do the same
    // for dockets, excluding satisfied and expired ones.
    OpenScratch(*m_tamor.qryTamor2,
                QStringLiteral("SELECT Category, Status FROM Receipts WHERE Status <> :Expired AND Status <> :Served"),
                open);
    OpenScratch(*m_tamor.qryTamor3,
                QStringLiteral("SELECT Status, COUNT(ReceiptNo) AS ExecCount FROM Dockets "
                               "WHERE Status <> :Satisfied AND Status <> :Expired GROUP BY Status"),
                open);
    OpenScratch(*m_tamor.qryTamor4,
                QStringLiteral("SELECT Status FROM Dockets WHERE Status <> :Satisfied AND Status <> :Expired"), open);
    m_reports.SetCaption(QStringLiteral("pplblCountsTitle"), QStringLiteral("PROCESS TYPE COUNTS"));
    m_reports.Print(QStringLiteral("rptProcessCounts"), Screen);
}

void TamorReportMenu::UnservedPapers()
{
    if (!AskOptions(QStringLiteral("Date")))
        return;
    QVariantHash values = RangeValues();
    values.insert(
        {{QStringLiteral("Served"), QStringLiteral("SERVED")}, {QStringLiteral("Role"), QStringLiteral("R")}});
    // Joins the employee master table to show each subject's assigned officer by name; a subject
    // with no match gets a null AssignName. Only role R subjects of receipts not yet served are
    // listed.
    OpenScratch(*m_tamor.qryTamor,
                QStringLiteral("SELECT R.ReceiptNo, R.AgencyNo, R.ReceiveDate, R.ReceiveTime, R.TypeWrit, R.Status, "
                               "R.StatusDate, S.Name, R.ServeBy, R.CourtDate, E.Name AS AssignName FROM Receipts R "
                               "LEFT OUTER JOIN Subjects S ON S.ReceiptNo = R.ReceiptNo "
                               "LEFT OUTER JOIN empmast.empmast E ON S.AssignedTo = E.PerNo "
                               "WHERE R.Status <> :Served AND S.Role = :Role AND ")
                    + InRange(QStringLiteral("R.ReceiveDate"))
                    + QStringLiteral(" ORDER BY R.ReceiptNo, S.Name NULLS FIRST, S.UniqueKey"),
                values);
    m_reports.SetCaption(QStringLiteral("pplblUnservedTitle"), QStringLiteral("UNSERVED PAPERS"));
    m_reports.SetCaption(QStringLiteral("pplblUnservedDateRange"), Range().caption());
    m_reports.Print(QStringLiteral("rptUnserved"), Screen);
}

void TamorReportMenu::GeoArea()
{
    // No dialog: lists unserved subjects with a non-empty GeoArea, grouped by area and then
    // sub-area.
    OpenScratch(*m_tamor.qryTamor,
                QStringLiteral("SELECT R.ReceiptNo, R.AgencyNo, R.ReceiveDate, R.Category, R.Status, R.StatusDate, "
                               "R.CourtDate, R.ServeBy, R.TypeWrit, S.Name, S.StreetNu, S.Dir, S.Street, S.Appt, "
                               "S.City, S.State, S.Zip, S.GeoArea, S.GeoSub1 FROM Subjects S "
                               "LEFT OUTER JOIN Receipts R ON S.ReceiptNo = R.ReceiptNo "
                               "WHERE S.ReceiptNo = R.ReceiptNo AND R.Status <> :Served AND S.GeoArea <> '' "
                               "ORDER BY S.GeoArea, S.GeoSub1 NULLS FIRST, S.ReceiptNo, "
                               "S.Name NULLS FIRST, S.UniqueKey"),
                {{QStringLiteral("Served"), QStringLiteral("SERVED")}});
    // geoAreaCaption and geoSub1Caption must already hold their captions when this runs.
    m_reports.SetCaption(QStringLiteral("pplblGeoTitle"), GeoAreaTitle(geoAreaCaption, geoSub1Caption));
    m_reports.Print(QStringLiteral("rptGeoArea"), Screen);
}
