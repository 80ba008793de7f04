#pragma once

#include "framework/search/fraDAVSearch.h"
#include "platform/widgets/DbLookupCombo.h"

#include <QPointer>
#include <QStringList>

class Dataset;
class DatasetModel;
class DbDateEdit;
class QLineEdit;
class QTabWidget;
class TableDataset;
class TdtmTamor;

// The module's datasets a record search bar works on (the data module's grid and look-up
// queries and the employee master's employee table). The bar does not own them.
struct TTMRSearchSources
{
    Dataset *GridQuery = nullptr; // tblDocMain or tblExecMain
    TableDataset *EmpMast = nullptr; // tblEmpMast, shared by every employee look-up
    Dataset *AgentNameSearch = nullptr; // qryAgentNameSearch
    Dataset *FirmNameSearch = nullptr; // qryFirmNameSearch
    Dataset *StatusTypes = nullptr; // qryDocStatusTypes or qryExecStatusTypes
    Dataset *ProcessTypes = nullptr; // qryProcessTypes (documents)
    // Every CategoryCode of the process-type table (documents), e.g. "SELECT CategoryCode FROM
    // TamorProcessTypes"; without it the five document categories are taken.
    Dataset *ProcTypes = nullptr;

    // The module data module's datasets for each bar, with the employee master's tblEmpMast.
    static TTMRSearchSources Documents(TdtmTamor &dtmTamor, TableDataset *tblEmpMast);
    static TTMRSearchSources Executions(TdtmTamor &dtmTamor, TableDataset *tblEmpMast);
};

// What the document and execution search bars share: the pages taken from their own form,
// the filter helpers, the number edit's entry handling, the start-up search that opens the
// list empty, and the one-number search.
class TfraTMRSearch : public TfraDAVSearch
{
    Q_OBJECT

public:
    ~TfraTMRSearch() override;

    const TTMRSearchSources &Sources() const { return FSources; }
    TStringFilter *TmrNumberFilter() const { return FTmrNumberFilter; }

    // Searches for the one record whose number begins with ANumber on the numbers page, whatever
    // page is showing; true when the list then holds a row (the first is current).
    bool SearchForTMRNumber(const QString &ANumber);

protected:
    TfraTMRSearch(const TTMRSearchSources &sources, QWidget *owner);

    // Moves the pages of the frame's own tab widget into the bar, in order.
    void TakeSearchPages(QTabWidget *pages);
    // Runs the creation steps after the base frame exists: employee table order and opening,
    // the filters, the never-matching first search, the numbers page enabled, the look-ups open.
    void InitializeSearch(QLineEdit *numberEdit);
    // Called on leaving the number edit.
    virtual void TmrNumberEditExit(QLineEdit *edit) = 0;
    void TmrNumberEditEnter(QLineEdit *edit);

    TStringFilter *AddTextFilter(TBaseFilterList *list, const QString &fieldName, const QString &title, QLineEdit *edit,
                                 int group);
    // A lookup searched by its key: list-only look-ups of a chosen key match it exactly, typed
    // look-ups (status, process type) as a prefix.
    TStringFilter *AddLookupFilter(TBaseFilterList *list, const QString &fieldName, const QString &title,
                                   DbLookupCombo *combo, int group);
    TDateRangeFilter *AddDateFilter(TBaseFilterList *list, const QString &fieldName, const QString &title,
                                    DbDateEdit *from, DbDateEdit *to, int group);
    // The hidden key filter that matches nothing: the list's first search.
    void AddNeverMatchingFilter(TBaseFilterList *list, const QString &fieldName);

    // Lists a dataset in a look-up combo (opened first when closed: the combo needs its fields).
    void SetAgentFirmAndStatusLists(DbLookupCombo *agent, DbLookupCombo *firm, DbLookupCombo *status);
    void SetLookupList(DbLookupCombo *combo, Dataset *list, const QString &keyField, const QString &displayField,
                       const QList<DbLookupCombo::FieldColumn> &columns);

    TStringFilter *FTmrNumberFilter = nullptr;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    TTMRSearchSources FSources;
    TStringFilter *FNeverMatchFilter = nullptr;
    QPointer<QLineEdit> FNumberEdit;
    bool FNumberEditClicked = false;
    bool FNumberEditHandling = false;
};
