#include "courtprocess/main/fraTMRDocsSearch.h"

#include "framework/search/KvSearchLib.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/TableDataset.h"
#include "platform/sql/SqlConnection.h"
#include "ui_fraTMRDocsSearch.h"

#include <QSqlQuery>

TfraTMRDocsSearch::TfraTMRDocsSearch(const TTMRSearchSources &sources, QWidget *owner)
    : TfraTMRSearch(sources, owner)
    , pages(std::make_unique<Ui::TfraTMRDocsSearch>())
{
    auto *form = new QWidget(this);
    pages->setupUi(form);
    TakeSearchPages(pages->pcPages);
    form->hide();

    const QList<DbLookupCombo::FieldColumn> employees{{QStringLiteral("NAME"), QStringLiteral("Name"), 30},
                                                      {QStringLiteral("CALLNO"), QStringLiteral("Call Number"), 5},
                                                      {QStringLiteral("UNIT"), QStringLiteral("Unit"), 40},
                                                      {QStringLiteral("PERNO"), QStringLiteral("Personnel No"), 20}};
    SetLookupList(pages->lcbServedBy, Sources().EmpMast, QStringLiteral("PERNO"), QStringLiteral("NAME"), employees);
    SetLookupList(pages->lcbAssignedTo, Sources().EmpMast, QStringLiteral("PERNO"), QStringLiteral("NAME"), employees);
    SetAgentFirmAndStatusLists(pages->lcbAgent, pages->lcbFirmName, pages->lcbStatus);
    SetLookupList(pages->lcbProcessType, Sources().ProcessTypes, QStringLiteral("UniqueKey"),
                  QStringLiteral("CategoryCode"),
                  {{QStringLiteral("CategoryCode"), QString(), 5},
                   {QStringLiteral("ProcessDescription"), QString(), 50}});

    InitializeSearch(pages->edtTmrNumber);
}

TfraTMRDocsSearch::~TfraTMRDocsSearch() = default;

void TfraTMRDocsSearch::BuildFilterList(TFilterList *filterList)
{
    filterList->SetDataSet(DataSet());
    AddTextFilter(filterList, QStringLiteral("S.NAME"), QStringLiteral("Subject Name"), pages->edtSubjectName, 1);
    AddTextFilter(filterList, QStringLiteral("RTRIM(LTRIM(STREETNU))"), QStringLiteral("Street Number"),
                  pages->edtStreetNo, 1);
    AddTextFilter(filterList, QStringLiteral("DIR"), QStringLiteral("Street Dir"), pages->edtDir, 1);
    AddTextFilter(filterList, QStringLiteral("S.STREET"), QStringLiteral("Street Name"), pages->edtStreet, 1);
    AddTextFilter(filterList, QStringLiteral("S.CITY"), QStringLiteral("City"), pages->edtCity, 1);
    FTmrNumberFilter = AddTextFilter(filterList, QStringLiteral("R.RECEIPTNO"), QStringLiteral("Document Number"),
                                     pages->edtTmrNumber, 0);
    AddTextFilter(filterList, QStringLiteral("AGENCYNO"), QStringLiteral("Agency Number"), pages->edtAgencyNo, 0);
    AddTextFilter(filterList, QStringLiteral("CASENO"), QStringLiteral("Case Number"), pages->edtCaseNo, 0);
    AddTextFilter(filterList, QStringLiteral("CHECKNO"), QStringLiteral("Check Number"), pages->edtCheckNo, 0);
    AddLookupFilter(filterList, QStringLiteral("R.ATTORNEYID"), QStringLiteral("Agent"), pages->lcbAgent, 3);
    AddLookupFilter(filterList, QStringLiteral("A.FIRMNAME"), QStringLiteral("Firm Name"), pages->lcbFirmName, 3);
    AddTextFilter(filterList, QStringLiteral("PLAINTIFF"), QStringLiteral("Plaintiff"), pages->edtPlaintiff, 3);
    AddTextFilter(filterList, QStringLiteral("DEFENDANT"), QStringLiteral("Defendant"), pages->edtDefendant, 3);
    AddTextFilter(filterList, QStringLiteral("COURTNAME"), QStringLiteral("Court Name"), pages->edtCourtName, 3);
    AddLookupFilter(filterList, QStringLiteral("SERVEDBY"), QStringLiteral("Served By"), pages->lcbServedBy, 2);
    AddDateFilter(filterList, QStringLiteral("SVCDATE"), QStringLiteral("Service Date"), pages->dtpSvcDateFrom,
                  pages->dtpSvcDateTo, 2);
    AddLookupFilter(filterList, QStringLiteral("ASSIGNEDTO"), QStringLiteral("Assigned To"), pages->lcbAssignedTo, 2);
    AddLookupFilter(filterList, QStringLiteral("R.STATUS"), QStringLiteral("Status"), pages->lcbStatus, 4);
    AddLookupFilter(filterList, QStringLiteral("R.ProcessTypeFKey"), QStringLiteral("Process Type"),
                    pages->lcbProcessType, 4);
    AddDateFilter(filterList, QStringLiteral("RECEIVEDATE"), QStringLiteral("Receive Date"), pages->dtpReceiveDateFrom,
                  pages->dtpReceiveDateTo, 4);
    AddDateFilter(filterList, QStringLiteral("ISSUEDATE"), QStringLiteral("Issue Date"), pages->dtpIssueDateFrom,
                  pages->dtpIssueDateTo, 4);
    AddDateFilter(filterList, QStringLiteral("ServeBy"), QStringLiteral("Serve By Date"), pages->dtpServeByFrom,
                  pages->dtpServeByTo, 4);
    AddNeverMatchingFilter(filterList, QStringLiteral("R.UNIQUEKEY"));
}

QStringList TfraTMRDocsSearch::CategoryCodes() const
{
    Dataset *procTypes = Sources().ProcTypes;
    if (!procTypes)
        return CategoryCodesOfProcessTypeTable();
    QStringList codes;
    if (!procTypes->isActive())
        procTypes->open();
    const Field &code = procTypes->fieldByName(QStringLiteral("CategoryCode"));
    for (int row = 0; row < procTypes->recordCount(); ++row)
        codes << procTypes->rowValue(row, code.index()).toString();
    return codes;
}

// Every category code of the process-type table, included or not; the five document categories
// when the bar has no connection or the table is empty.
QStringList TfraTMRDocsSearch::CategoryCodesOfProcessTypeTable() const
{
    QStringList codes;
    if (SqlConnection *connection = Sources().GridQuery ? Sources().GridQuery->connection() : nullptr) {
        QSqlQuery query =
            Dataset::run(*connection, {QStringLiteral("SELECT DISTINCT CategoryCode FROM TamorProcessTypes"), {}});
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
    if (CategoryCodes().contains(text.right(3), Qt::CaseSensitive)) {
        suffix = text.right(3);
        text.chop(3);
    }
    edit->setText(text);
    NormalizeReportNumberEdit(edit);
    edit->setText(edit->text() + suffix);
}
