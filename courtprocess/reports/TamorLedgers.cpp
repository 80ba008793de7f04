/*
 * Registers the three money reports and prints them. Each print first loads the data module's
 * scratch queries, or the financial-history procedure, with SQL and bound parameters, then sets
 * the reports form's captions, and then asks the form to print the named report, whose builder
 * lays the report out over those datasets. The datasets must be filled before Print, because the
 * builders read whatever the pipelines hold. Dates arrive as the dialog's texts and are parsed by
 * dayOf.
 */
#include "courtprocess/reports/TamorLedgers.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/reports/AccountLedgerReport.h"
#include "courtprocess/reports/ActivityReport.h"
#include "courtprocess/reports/FinancialHistoryReport.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvMSAccess.h"
#include "platform/report/Report.h"
#include "platform/system/Exceptions.h"

#include <QDate>

namespace TamorLedgers {

namespace {

// The padded form is tried before the unpadded one, and the error quotes the text as it was
// passed, untrimmed.
QDate dayOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate day = QDate::fromString(trimmed, QStringLiteral("MM/dd/yyyy"));
    if (!day.isValid())
        day = QDate::fromString(trimmed, QStringLiteral("M/d/yyyy"));
    if (!day.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date.").arg(text));
    return day;
}

// Replaces the query's text (which closes it), binds the values by name and opens it.
void fill(TKvMSQuery &query, const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    // Values are bound after the new text is set and before the open, so the query runs with them.
    query.close();
    query.setSql(sql);
    for (const auto &[name, value] : values)
        query.parameter(name).setValue(value);
    OpenDataSet(query);
}

} // namespace

void RegisterLedgerReports(TfrmTamorReports &reports)
{
    reports.RegisterReport(QStringLiteral("rptAccountLedger"), BuildAccountLedger);
    reports.RegisterReport(QStringLiteral("rptLedger"), BuildActivityReport);
    // The lambda picks the one-argument overload, because the overloaded name alone does not
    // convert to a single builder type.
    reports.RegisterReport(QStringLiteral("rptExecutionFinancialHistory"),
                           [](TfrmTamorReports &form) { return BuildExecutionFinancialHistory(form); });
}

void PrintActivityReport(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &from, const QString &to,
                         const QString &device)
{
    // A bad text throws EConvertError here, before any query is refilled.
    const QDate first = dayOf(from);
    // The whole last day, whatever time of day a row carries.
    const QDate after = dayOf(to).addDays(1);
    // Both bounds are bound as dates and the SQL compares ">= :DateFrom AND < :DayAfter", so a
    // one-day range takes rows from that day's midnight up to, but not including, the next
    // midnight.
    const QList<QPair<QString, QVariant>> range{{QStringLiteral("DateFrom"), first},
                                                {QStringLiteral("DayAfter"), after}};
    // This single dummy row is the report's one detail, and the five sub-lists print inside it.
    fill(*tamor.qryTamor, QStringLiteral("SELECT 1 AS ReportRow"), {});
    // Documents with a deposit received in the range, in receipt-number order.
    fill(*tamor.qryTamor2,
         QStringLiteral("SELECT ReceiveDate, ReceiptNo, AgencyNo, ServiceCost, OtherFees, DepositAmount, PaymentType, "
                        "CheckNo, DepositReceipt, Refund FROM Receipts R WHERE DepositAmount > 0 AND ReceiveDate >= "
                        ":DateFrom AND ReceiveDate < :DayAfter ORDER BY ReceiptNo"),
         range);
    // Dockets with a certification fee received in the range.
    fill(*tamor.qryTamor3,
         QStringLiteral("SELECT ReceiveDate, ReceiptNo, AgencyNo, DocketFee, CertificationFee, FeePmtType, FeeCheckNo, "
                        "FeeReceipt FROM Dockets D WHERE CertificationFee > 0 AND ReceiveDate >= :DateFrom AND "
                        "ReceiveDate < :DayAfter ORDER BY ReceiptNo"),
         range);
    fill(*tamor.qryTamor4,
         QStringLiteral("SELECT DepositDate, ReceiptNo, LevyNo, DepositAmount, DepositType, DepositCheckNo, "
                        "DepositReceipt FROM Levy L WHERE DepositAmount > 0 AND DepositDate >= :DateFrom AND "
                        "DepositDate < :DayAfter ORDER BY DepositDate, LevyNo"),
         range);
    // The left join keeps a deposit whose levy row is missing; its ReceiptNo then reads null. The
    // payments query below joins the same way.
    fill(*tamor.qryTamor5,
         QStringLiteral("SELECT D.DepDate, L.ReceiptNo, D.LevyNo, D.Amount, D.CheckNo, D.ReceiptNo AS DepReceipt "
                        "FROM LevyDep D LEFT OUTER JOIN Levy L ON L.LevyNo = D.LevyNo WHERE D.DepDate >= :DateFrom "
                        "AND D.DepDate < :DayAfter ORDER BY L.ReceiptNo, D.LevyNo, D.DepDate, D.UniqueKey"),
         range);
    fill(*tamor.qryTamor6,
         QStringLiteral("SELECT P.PayDate, L.ReceiptNo, P.LevyNo, P.Amount, P.CheckNo, P.ReceiptNo AS PayReceipt "
                        "FROM LevyPay P LEFT OUTER JOIN Levy L ON L.LevyNo = P.LevyNo WHERE P.PayDate >= :DateFrom "
                        "AND P.PayDate < :DayAfter ORDER BY L.ReceiptNo, P.LevyNo, P.PayDate, P.UniqueKey"),
         range);
    reports.SetCaption(ActivityTitleLabel, QStringLiteral("ACTIVITY REPORT"));
    // The caption compares the texts as typed, so the same day typed two different ways is
    // captioned as a range.
    reports.SetCaption(ActivityDateLabel, from == to
                                              ? QStringLiteral("Date: ") + from
                                              : QStringLiteral("Date Range: ") + from + QStringLiteral(" - ") + to);
    reports.Print(QStringLiteral("rptLedger"), device);
}

void PrintExecutionFinancialHistory(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &from, const QString &to,
                                    const QString &device)
{
    TKvMSStoredProc &history = *tamor.spGetExecutionFinancialHistory;
    // On any failure, whether a bad date, the open or the print, the procedure is closed and the
    // error passes on unchanged.
    try {
        history.close();
        history.parameter(QStringLiteral("BeginDate")).setValue(dayOf(from).startOfDay());
        history.parameter(QStringLiteral("EndDate")).setValue(dayOf(to).startOfDay());
        history.parameter(QStringLiteral("LevyNo")).setValue(QVariant());
        OpenDataSet(history);
        reports.SetCaption(HistoryDateRangeLabel, QStringLiteral("Date Range: ") + from + QStringLiteral(" - ") + to);
        reports.Print(QStringLiteral("rptExecutionFinancialHistory"), device);
    } catch (...) {
        history.close();
        throw;
    }
}

void PrintAccountLedger(TdtmTamor &tamor, TfrmTamorReports &reports, const QString &levyNo, const QString &executionNo,
                        const QString &device)
{
    // One binding is shared by all five queries, so every query reads the same levy.
    const QPair<QString, QVariant> levy{QStringLiteral("LevyNo"), levyNo};
    fill(
        *tamor.qryTamor,
        QStringLiteral("SELECT L.ReceiptNo, L.LevyNo, L.LevyType, W.CourtName, L.ReceiveDate, L.ReceiveTime, L.Status, "
                       "L.StatusDate, W.DocketFee, W.CertificationFee, L.JudgementAmount, L.PreInterest, L.LevyFee, "
                       "L.Status AS LEVYSTATUS, L.RecordFee, L.ReleaseFee, L.LiquidationAmount, L.Satisfaction, "
                       "L.DepositAmount, L.AdvertisementFee, L.BillOfSaleFee, L.HoldingSaleFee, L.DepositCheckNo, "
                       "L.DepositReceipt, L.DepositDate FROM Levy L LEFT OUTER JOIN Dockets W ON W.ReceiptNo = "
                       "L.ReceiptNo WHERE L.LevyNo = :LevyNo"),
        {levy});
    // Debtors must match both the execution's receipt number and the levy. NULLS FIRST with
    // UniqueKey keeps the order fixed when names tie or are missing.
    fill(*tamor.qryTamor6,
         QStringLiteral("SELECT Name AS DebtorName FROM SUBJECTS WHERE ReceiptNo = :ReceiptNo AND LevyNo = :LevyNo "
                        "ORDER BY Name NULLS FIRST, UniqueKey"),
         {{QStringLiteral("ReceiptNo"), executionNo}, levy});
    // The cost, deposit and payment lists each sort undated rows first and break ties on
    // UniqueKey.
    fill(*tamor.qryTamor2,
         QStringLiteral("SELECT ExpDate, CheckNo AS ExpCheckNo, PayableTo, Type, Amount AS ExpAmount FROM LevyExp "
                        "WHERE LevyNo = :LevyNo ORDER BY ExpDate NULLS FIRST, UniqueKey"),
         {levy});
    fill(*tamor.qryTamor3,
         QStringLiteral("SELECT DepDate, CheckNo AS DepCheckNo, ReceiptNo AS DepReceiptNo, Amount AS DepAmount FROM "
                        "LevyDep WHERE LevyNo = :LevyNo ORDER BY DepDate NULLS FIRST, UniqueKey"),
         {levy});
    fill(*tamor.qryTamor4,
         QStringLiteral("SELECT PayDate, CheckNo AS PayCheckNo, ReceiptNo AS PayReceiptNo, Amount AS PayAmount FROM "
                        "LevyPay WHERE LevyNo = :LevyNo ORDER BY PayDate NULLS FIRST, UniqueKey"),
         {levy});
    // All five queries are filled before Print, since the ledger's bands read them through the
    // form's pipelines.
    reports.Print(QStringLiteral("rptAccountLedger"), device);
}

} // namespace TamorLedgers
