/*
 * Builds the executions search bar from its designer form and defines which column each of its
 * controls filters. This includes a levy page whose filters search the LEVY table and match
 * executions by receipt number. The constructor narrows the shared employee table and fills the
 * levied-by, agent, firm and status look-ups. It then calls InitializeSearch last, so
 * BuildFilterList runs on finished widgets. On leaving the number edit, a trailing EXEC is taken
 * off before normalisation and put back afterwards.
 */
#include "courtprocess/main/fraTMRExecsSearch.h"

#include "platform/dataset/TableDataset.h"

namespace {

// Compared case-sensitively, and by its length of four characters, in TmrNumberEditExit.
const QString kExec = QStringLiteral("EXEC");

} // namespace

TfraTMRExecsSearch::TfraTMRExecsSearch(const TTMRSearchSources &sources, QWidget *owner)
    : TfraTMRSearch(sources, owner)
{
    auto *form = new QWidget(this);
    Ui::TfraTMRExecsSearch::setupUi(form);
    TakeSearchPages(pcPages);
    form->hide();

    TableDataset *empMast = Sources().EmpMast;
    // The filter is set on the shared dataset itself, so from here on every other look-up over
    // EmpMast sees only rows with ISAPPARATUS = 0.
    empMast->setFilter(QStringLiteral("ISAPPARATUS = 0"));
    empMast->setFiltered(true);

    SetLookupList(lcbLeviedBy, empMast, QStringLiteral("PERNO"), QStringLiteral("NAME"),
                  {{QStringLiteral("NAME"), QStringLiteral("Name"), 30},
                   {QStringLiteral("CALLNO"), QStringLiteral("Call Number"), 5},
                   {QStringLiteral("RANK"), QStringLiteral("Rank"), 15},
                   {QStringLiteral("PERNO"), QStringLiteral("Personnel No"), 17}});
    SetAgentFirmAndStatusLists(lcbAgent, lcbFirmName, lcbStatus);

    // Last, so BuildFilterList runs after every widget and look-up exists.
    InitializeSearch(edtTmrNumber);
}

TfraTMRExecsSearch::~TfraTMRExecsSearch() = default;

void TfraTMRExecsSearch::BuildFilterList(TFilterList *filterList)
{
    filterList->SetDataSet(DataSet());
    AddTextFilter(filterList, QStringLiteral("S.Name"), QStringLiteral("Subject Name"), edtSubjectName, 1);
    AddTextFilter(filterList, QStringLiteral("D.THIRDPARTY"), QStringLiteral("Third Party"), edtThirdParty, 1);
    AddTextFilter(filterList, QStringLiteral("RTRIM(LTRIM(STREETNU))"), QStringLiteral("Street Number"), edtStreetNo,
                  1);
    AddTextFilter(filterList, QStringLiteral("RTRIM(LTRIM(DIR))"), QStringLiteral("Street Dir"), edtDir, 1);
    AddTextFilter(filterList, QStringLiteral("S.STREET"), QStringLiteral("Street Name"), edtStreet, 1);
    AddTextFilter(filterList, QStringLiteral("S.CITY"), QStringLiteral("City"), edtCity, 1);
    // The SQL comment leaves the expression as D.RECEIPTNO for the database. It also keeps this
    // field string apart from the levy sub-query filter's, which compares the same column.
    FTmrNumberFilter = AddTextFilter(filterList, QStringLiteral("/*DOCKET_RECEIPTNO*/D.RECEIPTNO"),
                                     QStringLiteral("Execution/Levy Number Number"), edtTmrNumber, 0);
    AddTextFilter(filterList, QStringLiteral("AGENCYNO"), QStringLiteral("Agency Number"), edtAgencyNo, 0);
    AddTextFilter(filterList, QStringLiteral("CASENO"), QStringLiteral("Case Number"), edtCaseNo, 0);
    AddTextFilter(filterList, QStringLiteral("STATENO"), QStringLiteral("State Number"), edtStateNo, 0);
    AddTextFilter(filterList, QStringLiteral("FEECHECKNO"), QStringLiteral("Check Number"), edtCheckNo, 0);
    AddLookupFilter(filterList, QStringLiteral("D.ATTORNEYID"), QStringLiteral("Agent"), lcbAgent, 3);
    AddLookupFilter(filterList, QStringLiteral("A.FIRMNAME"), QStringLiteral("Firm Name"), lcbFirmName, 3);
    AddTextFilter(filterList, QStringLiteral("PLAINTIFF"), QStringLiteral("Plaintiff"), edtPlaintiff, 3);
    AddTextFilter(filterList, QStringLiteral("DEFENDANT"), QStringLiteral("Defendant"), edtDefendant, 3);
    AddTextFilter(filterList, QStringLiteral("COURTNAME"), QStringLiteral("Court Name"), edtCourtName, 3);

    // Levy-page filters go into this sub-list, not the main list. Its SQL selects the RECEIPTNO of
    // matching LEVY rows, and the outer filter keeps executions whose D.RECEIPTNO is among them.
    // The sub-query filter and both inner filters carry group 2.
    auto *levies =
        filterList->Add(std::make_unique<TSubQueryFilter>(QStringLiteral("/*DOCKET_RECEIPTNO_SUB*/D.RECEIPTNO")));
    levies->SetGroupIndex(2);
    TSubQueryFilterList *levyFilters = levies->SubQueryFilterList();
    levyFilters->SQL() << QStringLiteral("SELECT RECEIPTNO FROM LEVY WHERE &Where");
    AddLookupFilter(levyFilters, QStringLiteral("LEVIEDBY"), QStringLiteral("Levied By"), lcbLeviedBy, 2);
    AddDateFilter(levyFilters, QStringLiteral("LEVYDATE"), QStringLiteral("Levy Date"), dtpLevyDateFrom, dtpLevyDateTo,
                  2);

    AddLookupFilter(filterList, QStringLiteral("D.STATUS"), QStringLiteral("Status"), lcbStatus, 4);
    AddDateFilter(filterList, QStringLiteral("D.RECEIVEDATE"), QStringLiteral("Receive Date"), dtpReceiveDateFrom,
                  dtpReceiveDateTo, 4);
    AddDateFilter(filterList, QStringLiteral("JUDGEMENTDATE"), QStringLiteral("Judgement Date"), dtpJudgementDateFrom,
                  dtpJudgementDateTo, 4);
    // Outside every page group; InitializeSearch needs it for the empty first search.
    AddNeverMatchingFilter(filterList, QStringLiteral("D.UNIQUEKEY"));
}

void TfraTMRExecsSearch::TmrNumberEditExit(QLineEdit *edit)
{
    const QString text = edit->text();
    // Worked through: '00042EXEC' becomes '00042' before normalisation. A number typed without the
    // suffix still gets EXEC appended afterwards, a lower-case 'exec' is not taken off, and a
    // blank text skips the strip.
    if (!text.trimmed().isEmpty() && text.right(4) == kExec)
        edit->setText(text.left(text.size() - 4));
    ReportNumberEditExit(edit);
    // An edit the normalisation left empty stays empty instead of becoming a bare EXEC.
    if (!edit->text().isEmpty())
        edit->setText(edit->text() + kExec);
}
