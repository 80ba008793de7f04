/*
 * Builds the documents search bar from its designer form and defines which column each of its
 * controls filters. The constructor moves the form's pages into the bar and fills the employee,
 * agent, firm, status and process-type look-ups. It calls InitializeSearch last, and that call
 * runs this class's BuildFilterList. On leaving the number edit, NormalizeDocumentNumber keeps a
 * trailing category code out of the base normalisation, using CategoryCodes to decide whether the
 * last three characters are one.
 */
#include "courtprocess/main/fraTMRDocsSearch.h"

#include "framework/search/KvSearchLib.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/TableDataset.h"
#include "platform/sql/SqlConnection.h"

#include <QSqlQuery>

TfraTMRDocsSearch::TfraTMRDocsSearch(const TTMRSearchSources &sources, QWidget *owner)
    : TfraTMRSearch(sources, owner)
{
    // The designer form builds its widgets on a child widget; TakeSearchPages then moves its tab
    // pages into the bar, and the emptied form stays hidden.
    auto *form = new QWidget(this);
    Ui::TfraTMRDocsSearch::setupUi(form);
    TakeSearchPages(pcPages);
    form->hide();

    // One column list serves both employee combos; both key on PERNO and show NAME.
    const QList<DbLookupCombo::FieldColumn> employees{{QStringLiteral("NAME"), QStringLiteral("Name"), 30},
                                                      {QStringLiteral("CALLNO"), QStringLiteral("Call Number"), 5},
                                                      {QStringLiteral("UNIT"), QStringLiteral("Unit"), 40},
                                                      {QStringLiteral("PERNO"), QStringLiteral("Personnel No"), 20}};
    SetLookupList(lcbServedBy, Sources().EmpMast, QStringLiteral("PERNO"), QStringLiteral("NAME"), employees);
    SetLookupList(lcbAssignedTo, Sources().EmpMast, QStringLiteral("PERNO"), QStringLiteral("NAME"), employees);
    SetAgentFirmAndStatusLists(lcbAgent, lcbFirmName, lcbStatus);
    // Process types are keyed by UniqueKey, the value the R.ProcessTypeFKey filter compares, while
    // the combo shows the category code beside the description.
    SetLookupList(
        lcbProcessType, Sources().ProcessTypes, QStringLiteral("UniqueKey"), QStringLiteral("CategoryCode"),
        {{QStringLiteral("CategoryCode"), QString(), 5}, {QStringLiteral("ProcessDescription"), QString(), 50}});

    // Must come last: it calls BuildFilterList, which needs every widget and look-up set up above,
    // and from this constructor the call reaches this class's override.
    InitializeSearch(edtTmrNumber);
}

TfraTMRDocsSearch::~TfraTMRDocsSearch() = default;

void TfraTMRDocsSearch::BuildFilterList(TFilterList *filterList)
{
    filterList->SetDataSet(DataSet());
    AddTextFilter(filterList, QStringLiteral("S.NAME"), QStringLiteral("Subject Name"), edtSubjectName, 1);
    AddTextFilter(filterList, QStringLiteral("RTRIM(LTRIM(STREETNU))"), QStringLiteral("Street Number"), edtStreetNo,
                  1);
    AddTextFilter(filterList, QStringLiteral("DIR"), QStringLiteral("Street Dir"), edtDir, 1);
    AddTextFilter(filterList, QStringLiteral("S.STREET"), QStringLiteral("Street Name"), edtStreet, 1);
    AddTextFilter(filterList, QStringLiteral("S.CITY"), QStringLiteral("City"), edtCity, 1);
    // Kept so SearchForTMRNumber can write a number straight into this filter; group 0 is the
    // numbers page.
    FTmrNumberFilter =
        AddTextFilter(filterList, QStringLiteral("R.RECEIPTNO"), QStringLiteral("Document Number"), edtTmrNumber, 0);
    AddTextFilter(filterList, QStringLiteral("AGENCYNO"), QStringLiteral("Agency Number"), edtAgencyNo, 0);
    AddTextFilter(filterList, QStringLiteral("CASENO"), QStringLiteral("Case Number"), edtCaseNo, 0);
    AddTextFilter(filterList, QStringLiteral("CHECKNO"), QStringLiteral("Check Number"), edtCheckNo, 0);
    AddLookupFilter(filterList, QStringLiteral("R.ATTORNEYID"), QStringLiteral("Agent"), lcbAgent, 3);
    AddLookupFilter(filterList, QStringLiteral("A.FIRMNAME"), QStringLiteral("Firm Name"), lcbFirmName, 3);
    AddTextFilter(filterList, QStringLiteral("PLAINTIFF"), QStringLiteral("Plaintiff"), edtPlaintiff, 3);
    AddTextFilter(filterList, QStringLiteral("DEFENDANT"), QStringLiteral("Defendant"), edtDefendant, 3);
    AddTextFilter(filterList, QStringLiteral("COURTNAME"), QStringLiteral("Court Name"), edtCourtName, 3);
    AddLookupFilter(filterList, QStringLiteral("SERVEDBY"), QStringLiteral("Served By"), lcbServedBy, 2);
    AddDateFilter(filterList, QStringLiteral("SVCDATE"), QStringLiteral("Service Date"), dtpSvcDateFrom, dtpSvcDateTo,
                  2);
    AddLookupFilter(filterList, QStringLiteral("ASSIGNEDTO"), QStringLiteral("Assigned To"), lcbAssignedTo, 2);
    AddLookupFilter(filterList, QStringLiteral("R.STATUS"), QStringLiteral("Status"), lcbStatus, 4);
    AddLookupFilter(filterList, QStringLiteral("R.ProcessTypeFKey"), QStringLiteral("Process Type"), lcbProcessType, 4);
    AddDateFilter(filterList, QStringLiteral("RECEIVEDATE"), QStringLiteral("Receive Date"), dtpReceiveDateFrom,
                  dtpReceiveDateTo, 4);
    AddDateFilter(filterList, QStringLiteral("ISSUEDATE"), QStringLiteral("Issue Date"), dtpIssueDateFrom,
                  dtpIssueDateTo, 4);
    AddDateFilter(filterList, QStringLiteral("ServeBy"), QStringLiteral("Serve By Date"), dtpServeByFrom, dtpServeByTo,
                  4);
    // Added last and outside every page group; it sets the filter InitializeSearch uses to open
    // the list empty.
    AddNeverMatchingFilter(filterList, QStringLiteral("R.UNIQUEKEY"));
}

QStringList TfraTMRDocsSearch::CategoryCodes() const
{
    Dataset *procTypes = Sources().ProcTypes;
    // Only a missing ProcTypes dataset falls back to the table query; an empty one yields no
    // codes, so no suffix is ever split off.
    if (!procTypes)
        return CategoryCodesOfProcessTypeTable();
    QStringList codes;
    if (!procTypes->isActive())
        procTypes->open();
    const Field &code = procTypes->fieldByName(QStringLiteral("CategoryCode"));
    // Codes are taken as stored here, unlike the table path, which trims and upper-cases them.
    for (int row = 0; row < procTypes->recordCount(); ++row)
        codes << procTypes->rowValue(row, code.index()).toString();
    return codes;
}

// Every category code of the process-type table, included or not; the five document categories
// when the bar has no connection or the table is empty.
QStringList TfraTMRDocsSearch::CategoryCodesOfProcessTypeTable() const
{
    QStringList codes;
    // The query goes through the grid query's connection and runs on each call, so every exit from
    // the number edit reads the table again while ProcTypes is unset.
    if (SqlConnection *connection = Sources().GridQuery ? Sources().GridQuery->connection() : nullptr) {
        QSqlQuery query =
            Dataset::run(*connection, {QStringLiteral("SELECT DISTINCT CategoryCode FROM TamorProcessTypes"), {}});
        // Trimmed and upper-cased, so a stored ' cri' still matches a typed 'CRI'.
        while (query.next())
            codes << query.value(0).toString().trimmed().toUpper();
    }
    if (codes.isEmpty())
        codes = {QStringLiteral("CLD"), QStringLiteral("CRI"), QStringLiteral("DVI"), QStringLiteral("ENF"),
                 QStringLiteral("NON")};
    return codes;
}

void TfraTMRDocsSearch::NormalizeDocumentNumber(QLineEdit *edit)
{
    QString text = edit->text();
    QString suffix;
    // Worked through: '1234CRI' gives the suffix 'CRI', '1234' is normalised and 'CRI' is appended
    // again. The match is case-sensitive, so '1234cri' is normalised whole. A text of three
    // characters or fewer is compared whole, because right(3) returns all of it.
    if (CategoryCodes().contains(text.right(3), Qt::CaseSensitive)) {
        suffix = text.right(3);
        text.chop(3);
    }
    edit->setText(text);
    NormalizeReportNumberEdit(edit);
    // The suffix is appended to whatever the normalisation left, even an empty text.
    edit->setText(edit->text() + suffix);
}
