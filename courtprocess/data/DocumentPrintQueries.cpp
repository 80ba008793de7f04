/*
 * Opens the rows that a document's printed papers read, each into one of the data module's scratch
 * queries. Every public function builds a SELECT from fixed text and the shared attorney column
 * list, then hands it to openStatement, which closes the query, swaps in the statement, binds the
 * named values and reopens it. The two worksheet statements end with an ORDER BY that subjectOrder
 * picks from the TEMPLATES row, opening and positioning tblTemplates as it does so. Four functions
 * share qryTamor, so opening one replaces whatever rows another left there; only the service
 * categories go to qryTamor2.
 */
#include "courtprocess/data/DocumentPrintQueries.h"

#include "courtprocess/data/dmTamor.h"
#include "framework/data/KvMSAccess.h"

namespace {

const QString AgentColumns = QStringLiteral(
    "A.LName AS AttLName, A.FMName AS AttFMName, A.Title AS AttTitle, A.FirmName, A.Street AS AttStreet, "
    "A.City AS AttCity, A.State AS AttState, A.Zip AS AttZip");

// Closes the query before its SQL changes, then binds each name and value pair against the new
// statement; an empty list binds nothing, as for the service categories.
void openStatement(Dataset &query, const QString &sql, const QList<std::pair<QString, QString>> &values)
{
    query.close();
    query.setSql(sql);
    for (const auto &[name, value] : values)
        query.parameter(name).setValue(value);
    query.open();
}

// "ORDER BY S.Name" when the module lists subjects alphabetically, else the order entered; the
// subject's key last, so equal names or times print in one order.
QString subjectOrder(TdtmTamor &tamor)
{
    // Opens tblTemplates when it is closed, so the flag can be read even when nothing else has
    // opened it yet.
    Dataset &templates = *tamor.tblTemplates;
    if (!templates.isActive())
        templates.open();
    // Moves to the first row only when no edit is under way, so an edit in progress keeps its row
    // and the flag is read from that row.
    if (!templates.isEditing())
        templates.first();
    const bool alphabetical = tamor.TemplatesFlag(QStringLiteral("SubjectOrder"));
    // NULLS FIRST puts subjects without a name or entry time ahead of the rest; UniqueKey breaks
    // ties, so two subjects both named SMITH print in key order.
    return alphabetical ? QStringLiteral("ORDER BY S.Name NULLS FIRST, S.UniqueKey")
                        : QStringLiteral("ORDER BY S.Entered NULLS FIRST, S.UniqueKey");
}

} // namespace

namespace DocumentPrintQueries {

// Left joins keep the receipt's row when its process type, attorney or clerk is missing; those
// columns then come back null.
void OpenReceipt(TdtmTamor &tamor, const QString &receiptNo)
{
    openStatement(
        *tamor.qryTamor,
        QStringLiteral(
            "SELECT R.ReceiptNo, R.AgencyNo, R.ReceiveDate, R.ReceiveTime, E.Name AS ClerkName, R.Category, "
            "R.TypeWrit, R.Plaintiff, R.Defendant, R.ThirdParty, R.CaseNo, R.CourtName, R.County, R.CourtDate, ")
            + AgentColumns
            + QStringLiteral(
                ", R.ServiceCost, R.OtherFees, R.FeeType, R.DepositAmount, R.PaymentType, R.CheckNo, R.DepositReceipt, "
                "R.Refund, R.RefundCheckNo, R.RefundReceipt, R.RefundDate, R.Comments, R.PrintComments, "
                "C.ProcessDescription, R.Clerk "
                "FROM Receipts R LEFT JOIN TamorProcessTypes C ON (R.ProcessTypeFKey = C.UniqueKey) "
                "LEFT OUTER JOIN Attorneys A ON R.AttorneyID = A.AttorneyID "
                "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = R.Clerk "
                "WHERE R.ReceiptNo = :ReceiptNo"),
        {{QStringLiteral("ReceiptNo"), receiptNo}});
}

// The S.Role = 'R' test in WHERE drops the outer join's null-subject row, so a receipt with no
// subject of that role yields no rows at all. The index join also requires a non-empty MniNo, so a
// subject with a blank MniNo matches no index row.
void OpenWorksheet(TdtmTamor &tamor, const QString &receiptNo)
{
    openStatement(
        *tamor.qryTamor,
        QStringLiteral(
            "SELECT R.ReceiptNo, R.AgencyNo, R.Category, R.TypeWrit, R.Clerk, R.ServiceCost, R.Plaintiff, "
            "R.Defendant, R.ThirdParty, E.LName AS AssignLName, E.FName AS AssignFName, R.ServeBy, R.CaseNo, "
            "R.CourtName, R.AppearBefore, R.CourtDate, S.CourtTime, S.WitnessFee, ")
            + AgentColumns
            + QStringLiteral(
                ", S.AssignType, S.AssignedTo, S.Entered, S.MniNo, S.Name, S.Alias, S.DBA, S.StreetNu, S.Dir, S.Street, "
                "S.Appt, S.City, S.State, S.Zip, S.GeoArea, S.GeoSub1, S.GeoSub2, S.GeoSub3, S.AltStreet, S.AltCity, "
                "S.AltState, S.AltZip, S.Phone, S.AltPhone, R.ReceiveDate, R.ReceiveTime, S.SubjectType, S.Profile, "
                "MNI.DOB, MNI.Jailbook, MNI.FI_Request, MNI.I_UnivPre, MNI.I_Violent, MNI.WarAct, S.PrintComments, "
                "S.Comments, WkShtOption, Exclusive, FireUse, FireSurr, FirearmsTo, Custody, ChildrenTo, S.SvcCounty "
                "FROM Receipts R LEFT OUTER JOIN Subjects S ON S.ReceiptNo = R.ReceiptNo "
                "LEFT OUTER JOIN Attorneys A ON R.AttorneyID = A.AttorneyID "
                "LEFT OUTER JOIN mni.MNI MNI ON S.MniNo = MNI.MniNo AND MNI.MniNo <> '' "
                "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = S.AssignedTo "
                "WHERE R.ReceiptNo = :ReceiptNo AND S.Role = 'R' ")
            + subjectOrder(tamor),
        {{QStringLiteral("ReceiptNo"), receiptNo}});
}

// Both parameters must match the same subject: a key that belongs to another receipt yields no
// row, since WHERE tests the subject's own ReceiptNo. The employee join follows ServedBy, not the
// assignee as in the worksheet.
void OpenReturnOfService(TdtmTamor &tamor, const QString &receiptNo, const QString &subjectKey)
{
    openStatement(
        *tamor.qryTamor,
        QStringLiteral("SELECT R.ReceiptNo, R.AgencyNo, Clerk, ReceiveDate, ReceiveTime, R.Category, R.TypeWrit, "
                       "R.Plaintiff, R.Defendant, R.ThirdParty, R.ClerkOfCourt, S.MniNo, S.Name, S.Alias, S.DBA, "
                       "S.StreetNu, S.Dir, S.Street, S.Appt, S.City, S.State, S.Zip, CaseNo, CourtName, County, ")
            + AgentColumns
            + QStringLiteral(
                ", S.OfficerDate, S.OfficerTime, S.SvcCounty, S.ServedBy, S.SvcDate, S.SvcTime, V.Category AS SvcCategory, "
                "V.PrintCategory, V.Type AS SvcType, V.PrintType, S.SvcInfo1, S.SvcInfo2, S.SvcLocation, "
                "S.PrintSvcLocation, S.SuppInfo, S.Purge, S.Confine, S.Enforceable, S.FeesEarned, S.Other, "
                "S.PrintSuppInfo, ServiceCost, OtherFees, FeeType, DepositReceipt, Refund, RefundReceipt, Exclusive, "
                "FireUse, FireSurr, FirearmsTo, Custody, ChildrenTo, E.FName, E.LName, S.Title "
                "FROM Receipts R LEFT OUTER JOIN Subjects S ON R.ReceiptNo = S.ReceiptNo "
                "LEFT OUTER JOIN Attorneys A ON R.AttorneyID = A.AttorneyID "
                "LEFT OUTER JOIN SvcTypes V ON V.Code = S.SvcType "
                "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = S.ServedBy "
                "WHERE S.ReceiptNo = :ReceiptNo AND S.UniqueKey = :SubjectKey"),
        {{QStringLiteral("ReceiptNo"), receiptNo}, {QStringLiteral("SubjectKey"), subjectKey}});
}

// Filters and orders like OpenWorksheet, so the combined paper lists subjects in the same sequence
// as the worksheet alone.
void OpenWorksheetReturn(TdtmTamor &tamor, const QString &receiptNo)
{
    openStatement(
        *tamor.qryTamor,
        QStringLiteral(
            "SELECT R.ReceiptNo, R.AgencyNo, R.Category, R.TypeWrit, R.Clerk, R.Plaintiff, R.Defendant, R.ThirdParty, "
            "R.CaseNo, R.CourtName, R.ReceiveDate, R.ReceiveTime, S.Phone, S.AltPhone, R.AppearBefore, R.CourtDate, "
            "S.CourtTime, S.WitnessFee, R.ServiceCost, R.DepositAmount, WkShtOption, Exclusive, FireUse, FireSurr, "
            "FirearmsTo, Custody, ChildrenTo, S.Entered, S.MniNo, S.SubjectType, S.Name, S.Alias, S.DBA, S.Profile, "
            "S.StreetNu, S.Dir, S.Street, S.Appt, S.City, S.State, S.Zip, S.GeoArea, S.GeoSub1, S.GeoSub2, S.GeoSub3, "
            "S.AltStreet, S.AltCity, S.AltState, S.AltZip, S.SvcCounty, S.Comments, S.PrintComments, MNI.DOB, "
            "MNI.Jailbook, MNI.FI_Request, MNI.I_UnivPre, MNI.I_Violent, MNI.WarAct, ")
            + AgentColumns
            + QStringLiteral(", S.PrintSvcLocation, S.SvcDate, S.SvcTime, S.SvcLocation "
                             "FROM Receipts R LEFT OUTER JOIN Subjects S ON R.ReceiptNo = S.ReceiptNo "
                             "LEFT OUTER JOIN Attorneys A ON R.AttorneyID = A.AttorneyID "
                             "LEFT OUTER JOIN empmast.EmpMast E ON E.PerNo = S.ServedBy "
                             "LEFT OUTER JOIN mni.MNI MNI ON S.MniNo = MNI.MniNo AND MNI.MniNo <> '' "
                             "WHERE R.ReceiptNo = :ReceiptNo AND S.Role = 'R' ")
            + subjectOrder(tamor),
        {{QStringLiteral("ReceiptNo"), receiptNo}});
}

// Runs on qryTamor2 with no parameters, so it can stay open beside a document query in qryTamor.
void OpenServiceCategories(TdtmTamor &tamor)
{
    openStatement(*tamor.qryTamor2, QStringLiteral("SELECT DISTINCT Category FROM SvcTypes ORDER BY Category"), {});
}

} // namespace DocumentPrintQueries
