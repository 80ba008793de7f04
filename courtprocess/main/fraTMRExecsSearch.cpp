#include "courtprocess/main/fraTMRExecsSearch.h"

#include "platform/dataset/TableDataset.h"
#include "ui_fraTMRExecsSearch.h"

namespace {

const QString kExec = QStringLiteral("EXEC");

} // namespace

TfraTMRExecsSearch::TfraTMRExecsSearch(const TTMRSearchSources &sources, QWidget *owner)
    : TfraTMRSearch(sources, owner)
    , pages(std::make_unique<Ui::TfraTMRExecsSearch>())
{
    auto *form = new QWidget(this);
    pages->setupUi(form);
    TakeSearchPages(pages->pcPages);
    form->hide();

    TableDataset *empMast = Sources().EmpMast;
    empMast->setFilter(QStringLiteral("ISAPPARATUS = 0"));
    empMast->setFiltered(true);

    SetLookupList(pages->lcbLeviedBy, empMast, QStringLiteral("PERNO"), QStringLiteral("NAME"),
                  {{QStringLiteral("NAME"), QStringLiteral("Name"), 30},
                   {QStringLiteral("CALLNO"), QStringLiteral("Call Number"), 5},
                   {QStringLiteral("RANK"), QStringLiteral("Rank"), 15},
                   {QStringLiteral("PERNO"), QStringLiteral("Personnel No"), 17}});
    SetAgentFirmAndStatusLists(pages->lcbAgent, pages->lcbFirmName, pages->lcbStatus);

    InitializeSearch(pages->edtTmrNumber);
}

TfraTMRExecsSearch::~TfraTMRExecsSearch() = default;

void TfraTMRExecsSearch::BuildFilterList(TFilterList *filterList)
{
    filterList->SetDataSet(DataSet());
    AddTextFilter(filterList, QStringLiteral("S.Name"), QStringLiteral("Subject Name"), pages->edtSubjectName, 1);
    AddTextFilter(filterList, QStringLiteral("D.THIRDPARTY"), QStringLiteral("Third Party"), pages->edtThirdParty, 1);
    AddTextFilter(filterList, QStringLiteral("RTRIM(LTRIM(STREETNU))"), QStringLiteral("Street Number"),
                  pages->edtStreetNo, 1);
    AddTextFilter(filterList, QStringLiteral("RTRIM(LTRIM(DIR))"), QStringLiteral("Street Dir"), pages->edtDir, 1);
    AddTextFilter(filterList, QStringLiteral("S.STREET"), QStringLiteral("Street Name"), pages->edtStreet, 1);
    AddTextFilter(filterList, QStringLiteral("S.CITY"), QStringLiteral("City"), pages->edtCity, 1);
    FTmrNumberFilter = AddTextFilter(filterList, QStringLiteral("/*DOCKET_RECEIPTNO*/D.RECEIPTNO"),
                                     QStringLiteral("Execution/Levy Number Number"), pages->edtTmrNumber, 0);
    AddTextFilter(filterList, QStringLiteral("AGENCYNO"), QStringLiteral("Agency Number"), pages->edtAgencyNo, 0);
    AddTextFilter(filterList, QStringLiteral("CASENO"), QStringLiteral("Case Number"), pages->edtCaseNo, 0);
    AddTextFilter(filterList, QStringLiteral("STATENO"), QStringLiteral("State Number"), pages->edtStateNo, 0);
    AddTextFilter(filterList, QStringLiteral("FEECHECKNO"), QStringLiteral("Check Number"), pages->edtCheckNo, 0);
    AddLookupFilter(filterList, QStringLiteral("D.ATTORNEYID"), QStringLiteral("Agent"), pages->lcbAgent, 3);
    AddLookupFilter(filterList, QStringLiteral("A.FIRMNAME"), QStringLiteral("Firm Name"), pages->lcbFirmName, 3);
    AddTextFilter(filterList, QStringLiteral("PLAINTIFF"), QStringLiteral("Plaintiff"), pages->edtPlaintiff, 3);
    AddTextFilter(filterList, QStringLiteral("DEFENDANT"), QStringLiteral("Defendant"), pages->edtDefendant, 3);
    AddTextFilter(filterList, QStringLiteral("COURTNAME"), QStringLiteral("Court Name"), pages->edtCourtName, 3);

    auto *levies = filterList->Add(std::make_unique<TSubQueryFilter>(QStringLiteral("/*DOCKET_RECEIPTNO_SUB*/D.RECEIPTNO")));
    levies->SetGroupIndex(2);
    TSubQueryFilterList *levyFilters = levies->SubQueryFilterList();
    levyFilters->SQL() << QStringLiteral("SELECT RECEIPTNO FROM LEVY WHERE &Where");
    AddLookupFilter(levyFilters, QStringLiteral("LEVIEDBY"), QStringLiteral("Levied By"), pages->lcbLeviedBy, 2);
    AddDateFilter(levyFilters, QStringLiteral("LEVYDATE"), QStringLiteral("Levy Date"), pages->dtpLevyDateFrom,
                  pages->dtpLevyDateTo, 2);

    AddLookupFilter(filterList, QStringLiteral("D.STATUS"), QStringLiteral("Status"), pages->lcbStatus, 4);
    AddDateFilter(filterList, QStringLiteral("D.RECEIVEDATE"), QStringLiteral("Receive Date"),
                  pages->dtpReceiveDateFrom, pages->dtpReceiveDateTo, 4);
    AddDateFilter(filterList, QStringLiteral("JUDGEMENTDATE"), QStringLiteral("Judgement Date"),
                  pages->dtpJudgementDateFrom, pages->dtpJudgementDateTo, 4);
    AddNeverMatchingFilter(filterList, QStringLiteral("D.UNIQUEKEY"));
}

void TfraTMRExecsSearch::TmrNumberEditExit(QLineEdit *edit)
{
    const QString text = edit->text();
    if (!text.trimmed().isEmpty() && text.right(4) == kExec)
        edit->setText(text.left(text.size() - 4));
    ReportNumberEditExit(edit);
    if (!edit->text().isEmpty())
        edit->setText(edit->text() + kExec);
}
