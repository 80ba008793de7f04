/*
 * Opens the rows that a writ's and a levy's printed papers read, into the data module's scratch
 * queries qryTamor, qryTamor2 and qryTamor3. Each public function builds its SELECT from fixed
 * text plus shared pieces: the attorney columns, the levy wording columns or employeeName's name
 * expression. It passes the result to openStatement, which closes the query, replaces its SQL,
 * binds the one named value and reopens it. Writ papers bind ReceiptNo; levy papers go through
 * openForLevy, which binds LevyNo. The levy return and the levy receipt fill several queries in
 * one call.
 */
#include "courtprocess/data/ExecutionPrintQueries.h"

#include "courtprocess/data/dmTamor.h"
#include "framework/data/KvMSAccess.h"

namespace {

// The attorney's columns under Att-prefixed aliases, for statements that join Attorneys as A; the
// prefixes keep them distinct from the subject's and the employee's columns of the same name.
const QString AgentColumns = QStringLiteral(
    "A.LName AS AttLName, A.FMName AS AttFMName, A.Title AS AttTitle, A.FirmName, A.Street AS AttStreet, "
    "A.City AS AttCity, A.State AS AttState, A.Zip AS AttZip");

// The columns the levy wording's tokens read besides the parties, the court and the property;
// the notice and the release print that wording.
const QString LevyWordingColumns =
    QStringLiteral("l.LevyNo, d.ReceiptNo, l.LevyDate, l.LevyTime, l.SaleDate, l.SaleTime, l.SaleLocation");

// An employee's first and last name, either of them possibly missing.
QString employeeName(const QString &alias)
{
    // COALESCE turns each missing part into empty text so the concatenation is not null as a
    // whole, and TRIM drops the space left over: a null FName with LName DOE gives DOE, and an
    // employee join that finds nobody gives empty text rather than null.
    return QStringLiteral("TRIM(COALESCE(%1.FName, '') || ' ' || COALESCE(%1.LName, ''))").arg(alias);
}

// Closes before replacing the SQL, then binds exactly one parameter against the new statement
// before opening it.
void openStatement(Dataset &query, const QString &sql, const QString &name, const QString &value)
{
    query.close();
    query.setSql(sql);
    query.parameter(name).setValue(value);
    query.open();
}

// Every levy statement names its parameter :LevyNo, so this helper only fixes that name.
void openForLevy(Dataset &query, const QString &sql, const QString &levyNo)
{
    openStatement(query, sql, QStringLiteral("LevyNo"), levyNo);
}

} // namespace

namespace ExecutionPrintQueries {

// Left joins keep the docket's row when its attorney or clerk is missing; their columns then come
// back null. This row carries the writ date and judgement date but not the judgement text or the
// comments.
void OpenExecutionReceipt(TdtmTamor &tamor, const QString &receiptNo)
{
    openStatement(*tamor.qryTamor,
                  QStringLiteral("SELECT D.ReceiptNo, D.AgencyNo, D.StateNo, D.ReceiveDate, D.ReceiveTime, D.Clerk, "
                                 "D.TypeOfProcess, E.Name AS ClerkName, D.BookNo, D.PageNo, D.Plaintiff, D.Defendant, "
                                 "D.ThirdParty, D.CaseNo, D.CourtName, D.County, D.WritDate, D.JudgementDate, ")
                      + AgentColumns
                      + QStringLiteral(", D.DocketFee, D.CertificationFee, D.FeeReceipt "
                                       "FROM Dockets D LEFT OUTER JOIN Attorneys A ON D.AttorneyID = A.AttorneyID "
                                       "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = D.Clerk "
                                       "WHERE D.ReceiptNo = :ReceiptNo"),
                  QStringLiteral("ReceiptNo"), receiptNo);
}

// Same joins and key as the execution receipt; the extra columns are D.Judgement, the comments and
// their print flags.
void OpenExecutionReturn(TdtmTamor &tamor, const QString &receiptNo)
{
    openStatement(*tamor.qryTamor,
                  QStringLiteral("SELECT D.ReceiptNo, D.AgencyNo, D.StateNo, D.BookNo, D.PageNo, D.Clerk, "
                                 "E.Name AS ClerkName, D.TypeOfProcess, D.Plaintiff, D.Defendant, D.ThirdParty, "
                                 "D.CaseNo, D.CourtName, D.County, D.JudgementDate, D.WritDate, D.Judgement, ")
                      + AgentColumns
                      + QStringLiteral(", D.ReceiveDate, D.ReceiveTime, D.Comments, D.PrintComments, D.DocketFee, "
                                       "D.CertificationFee, D.FeeReceipt "
                                       "FROM Dockets D LEFT OUTER JOIN Attorneys A ON D.AttorneyID = A.AttorneyID "
                                       "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = D.Clerk "
                                       "WHERE D.ReceiptNo = :ReceiptNo"),
                  QStringLiteral("ReceiptNo"), receiptNo);
}

// With no condition on the subject in WHERE, a levy without debtors still yields one row, with its
// subject and index columns null. The attorney columns are written out here with the same aliases
// AgentColumns uses. The assignee comes from the levy's AssignedTo, and rows are ordered by debtor
// name with UniqueKey breaking ties.
void OpenLevyWorksheet(TdtmTamor &tamor, const QString &levyNo)
{
    openForLevy(
        *tamor.qryTamor,
        QStringLiteral(
            "SELECT D.ReceiptNo, L.LevyNo, L.LevyType, D.CourtName, D.AgencyNo, S.MniNo, D.TypeOfProcess, D.Plaintiff, "
            "D.Defendant, D.ThirdParty, S.SubjectType, S.Name, S.StreetNu, S.Dir, S.Street, S.Appt, S.City, S.State, "
            "S.Zip, S.GeoArea, S.GeoSub1, S.GeoSub2, S.GeoSub3, S.AltStreet, S.AltCity, S.AltState, S.AltZip, S.Alias, "
            "S.DBA, S.Profile, L.Instructions, E.Name AS AssignedToName, A.LName AS AttLName, A.FMName AS AttFMName, "
            "A.FirmName, A.Title AS AttTitle, A.Street AS AttStreet, A.City AS AttCity, A.State AS AttState, "
            "A.Zip AS AttZip, L.JudgementAmount, L.PreInterest, D.CertificationFee, D.DocketFee, "
            "L.Status AS LEVYSTATUS, L.LevyFee, L.RecordFee, L.ReleaseFee, L.Satisfaction, L.LiquidationAmount, "
            "L.AnnualInt, S.Phone, S.AltPhone, L.AdvertisementFee, L.BillOfSaleFee, L.HoldingSaleFee, MNI.Jailbook, "
            "MNI.FI_Request, MNI.I_UnivPre, MNI.I_Violent, MNI.DOB, MNI.WarAct "
            "FROM Levy L LEFT OUTER JOIN Dockets D ON L.ReceiptNo = D.ReceiptNo "
            "LEFT OUTER JOIN Attorneys A ON A.AttorneyID = D.AttorneyID "
            "LEFT OUTER JOIN Subjects S ON L.LevyNo = S.LevyNo "
            "LEFT OUTER JOIN mni.MNI MNI ON S.MniNo = MNI.MniNo AND MNI.MniNo <> '' "
            "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = L.AssignedTo "
            "WHERE L.LevyNo = :LevyNo ORDER BY S.Name NULLS FIRST, S.UniqueKey"),
        levyNo);
}

// EmpMast is joined twice, as E on SoldBy and as V on LeviedBy, so the seller and the levying
// deputy can both appear in one row.
void OpenLevyReturn(TdtmTamor &tamor, const QString &levyNo)
{
    openForLevy(
        *tamor.qryTamor,
        QStringLiteral("SELECT L.LevyNo, L.LevyType, D.ReceiptNo, D.AgencyNo, L.ReceiveDate, L.ReceiveTime, "
                       "D.TypeOfProcess, D.BookNo, D.PageNo, D.StateNo, D.CaseNo, D.CourtName, D.County, D.WritDate, "
                       "D.JudgementDate, D.Judgement, D.Plaintiff, D.Defendant, D.ThirdParty, ")
            + AgentColumns
            + QStringLiteral(
                ", E.LName, E.FName, V.LName AS LevLName, V.FName AS LevFName, L.Instructions, L.LevyDate, L.LevyTime, "
                "L.Comments1, L.Comments2, L.PrintComments1, L.PrintComments2, D.DocketFee, D.CertificationFee, "
                "L.LeviedBy, L.Title, L.LevyFee, L.RecordFee, L.ReleaseFee, L.Satisfaction, L.LiquidationAmount, "
                "L.DepositAmount, L.DepositDate, L.DepositReceipt, L.Status AS LEVYSTATUS, L.SaleDate, L.SaleTime, "
                "L.SaleLocation, L.PlainReturn, L.PlainCheckNo, L.PlainReturnTo, L.AdvertisementFee, L.BillOfSaleFee, "
                "L.HoldingSaleFee, L.DefendReturn, L.DefendCheckNo, L.DefendReturnTo "
                "FROM Levy L LEFT OUTER JOIN Dockets D ON L.ReceiptNo = D.ReceiptNo "
                "LEFT OUTER JOIN Attorneys A ON D.AttorneyID = A.AttorneyID "
                "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = L.SoldBy "
                "LEFT OUTER JOIN empmast.EmpMast V ON V.PerNo = L.LeviedBy "
                "WHERE L.LevyNo = :LevyNo"),
        levyNo);
    // Costs go to qryTamor2 sorted by type, then date, then key, so costs of one type print
    // together; untyped or undated ones come first.
    openForLevy(*tamor.qryTamor2,
                QStringLiteral("SELECT CheckNo AS ExpCheckNo, PayableTo, Type, Amount AS ExpAmount FROM LevyExp "
                               "WHERE LevyNo = :LevyNo ORDER BY Type NULLS FIRST, ExpDate NULLS FIRST, UniqueKey"),
                levyNo);
    // Deposits go to qryTamor3 in date order with the key as tie-break; a levy with no deposits
    // leaves this query empty while qryTamor still holds the levy.
    openForLevy(*tamor.qryTamor3,
                QStringLiteral("SELECT ReceiptNo AS DepReceiptNo, Amount AS DepAmount, DepDate AS DepDate FROM LevyDep "
                               "WHERE LevyNo = :LevyNo ORDER BY DepDate NULLS FIRST, UniqueKey"),
                levyNo);
}

// The only levy paper here with no attorney or employee join: it reads the levy and its docket
// alone.
void OpenSaleNotice(TdtmTamor &tamor, const QString &levyNo)
{
    openForLevy(
        *tamor.qryTamor,
        QStringLiteral("SELECT L.LevyNo, L.LevyType, D.CourtName, D.ReceiptNo, D.ReceiveDate, D.ReceiveTime, "
                       "D.CaseNo, D.Plaintiff, D.Defendant, D.StateNo, D.BookNo, D.PageNo, D.County, D.WritDate, "
                       "L.Instructions, L.AdvertisementFee, L.BillOfSaleFee, L.HoldingSaleFee, "
                       "L.Status AS LEVYSTATUS, L.LevyDate, L.LevyTime, L.SaleDate, L.SaleTime, L.SaleLocation "
                       "FROM Levy L LEFT OUTER JOIN Dockets D ON L.ReceiptNo = D.ReceiptNo "
                       "WHERE L.LevyNo = :LevyNo"),
        levyNo);
}

// Uses the lower-case aliases l and d because LevyWordingColumns is written against them; any
// statement that appends those columns needs the same aliases. The names come from employeeName,
// so a missing employee prints as empty text.
void OpenNoticeOfLevy(TdtmTamor &tamor, const QString &levyNo)
{
    openForLevy(
        *tamor.qryTamor,
        QStringLiteral("SELECT ") + employeeName(QStringLiteral("e")) + QStringLiteral(" AS PreparedBy, ")
            + employeeName(QStringLiteral("e1")) + QStringLiteral(" AS LeviedBy, ") + employeeName(QStringLiteral("e1"))
            + QStringLiteral(" AS SoldBy, d.CaseNo, d.Plaintiff, d.Defendant, l.LevyType, l.AdvertisementFee, "
                             "l.BillOfSaleFee, l.HoldingSaleFee, l.Status AS LEVYSTATUS, d.CourtName, d.County, "
                             "l.Instructions, d.WritDate, d.BookNo, d.PageNo, ")
            + LevyWordingColumns
            + QStringLiteral(" FROM Levy l LEFT OUTER JOIN Dockets d ON l.ReceiptNo = d.ReceiptNo "
                             "LEFT OUTER JOIN empmast.EmpMast e ON l.Clerk = e.PerNo "
                             "LEFT OUTER JOIN empmast.EmpMast e1 ON l.LeviedBy = e1.PerNo "
                             "WHERE l.LevyNo = :LevyNo"),
        levyNo);
}

// Here e1 follows the levy's SoldBy rather than LeviedBy, and only PreparedBy and SoldBy are
// built; the same l and d aliases serve LevyWordingColumns.
void OpenReleaseOfLevy(TdtmTamor &tamor, const QString &levyNo)
{
    openForLevy(*tamor.qryTamor,
                QStringLiteral("SELECT ") + employeeName(QStringLiteral("e")) + QStringLiteral(" AS PreparedBy, ")
                    + employeeName(QStringLiteral("e1"))
                    + QStringLiteral(" AS SoldBy, d.CaseNo, d.BookNo, d.PageNo, d.Plaintiff, d.Defendant, l.LevyType, "
                                     "l.AdvertisementFee, l.BillOfSaleFee, l.HoldingSaleFee, l.Status AS LEVYSTATUS, "
                                     "d.CourtName, d.County, l.Instructions, d.WritDate, ")
                    + LevyWordingColumns
                    + QStringLiteral(" FROM Levy l LEFT OUTER JOIN Dockets d ON l.ReceiptNo = d.ReceiptNo "
                                     "LEFT OUTER JOIN empmast.EmpMast e ON l.Clerk = e.PerNo "
                                     "LEFT OUTER JOIN empmast.EmpMast e1 ON l.SoldBy = e1.PerNo "
                                     "WHERE l.LevyNo = :LevyNo"),
                levyNo);
}

// Fills two queries in turn: the levy's row in qryTamor, then the debtor names in qryTamor2, both
// bound to the same levy number.
void OpenLevyReceipt(TdtmTamor &tamor, const QString &levyNo)
{
    openForLevy(*tamor.qryTamor,
                QStringLiteral("SELECT L.LevyNo, D.ReceiptNo, D.AgencyNo, E.Name AS ClerkName, L.ReceiveDate, L.Clerk, "
                               "D.JudgementDate, D.CourtName, D.County, D.CaseNo, D.Plaintiff, D.Defendant, "
                               "D.ThirdParty, ")
                    + AgentColumns
                    + QStringLiteral(", L.AdvertisementFee, L.BillOfSaleFee, L.HoldingSaleFee, L.Status AS LEVYSTATUS "
                                     "FROM Levy L LEFT OUTER JOIN Dockets D ON L.ReceiptNo = D.ReceiptNo "
                                     "LEFT OUTER JOIN Attorneys A ON A.AttorneyID = D.AttorneyID "
                                     "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = L.Clerk "
                                     "WHERE L.LevyNo = :LevyNo"),
                levyNo);
    // Debtors come straight from Subjects by LevyNo, ordered by name with the key as tie-break; a
    // levy with no debtors leaves qryTamor2 empty.
    openForLevy(*tamor.qryTamor2,
                QStringLiteral("SELECT Name AS Debtor FROM Subjects WHERE LevyNo = :LevyNo "
                               "ORDER BY Name NULLS FIRST, UniqueKey"),
                levyNo);
}

} // namespace ExecutionPrintQueries
