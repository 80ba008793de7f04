#pragma once

#include "framework/search/FilterLists.h"
#include "ui_fraDAVSearch.h"

#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class QLineEdit;

using TKvSaveSearchEvent = std::function<void(const QString &ASearchState, const QString &ASearchSummary)>;

// The search bar above a record list: pages of search fields (the concrete frame's), the hidden
// advanced page with the search summary, Search (F8), Save Search (F9), Clear (F10), the result
// count and "Adv Search". Owns the filter list that turns the fields into the grid query's
// condition; produces and consumes the search state string of saved searches.
class TfraDAVSearch : public QWidget, public Ui::TfraDAVSearch
{
    Q_OBJECT

public:
    explicit TfraDAVSearch(QWidget *owner = nullptr);
    ~TfraDAVSearch() override;

    Dataset *DataSet() const { return FFilterList->DataSet(); }
    // The list the bar searches; the count follows its rows whatever changes them.
    void SetDataSet(Dataset *dataSet);
    TFilterList *FilterList() const { return FFilterList.get(); }
    QString SearchString();
    void SetSearchString(const QString &value);
    bool AdvancedSearchEnabled() const { return FAdvancedSearchEnabled; }

    TKvSaveSearchEvent OnSaveSearch;
    std::function<void(TfraDAVSearch *)> OnSearchComplete;

    // A page of search fields, placed before the advanced page; returns its index.
    int AddSearchPage(QWidget *page, const QString &caption);
    // The pages of the concrete frame (the advanced page not counted).
    int SearchPageCount() const;
    // Search (F8), Save Search (F9) and Clear (F10) also work while the focus is anywhere
    // inside area (the window's tab that holds the bar), not only inside the bar.
    void SetShortcutArea(QWidget *area);

    virtual void ExecuteSearch();
    virtual void BuildFilterList(TFilterList *filterList) = 0;
    virtual void PrepareSearch() { }
    virtual void DoSearchComplete();
    virtual void SetAdvancedSearchEnabled(bool value);
    virtual void InitializeDataset(Dataset *dataSet);
    virtual void ClearSearchResults();

    void ClearAll();
    void UpdateResultCountDisplay(bool showWarning);
    void FocusFirstSearchField();
    void ShowSearchSummary();

public slots:
    void actApplyExecute();
    void actSaveExecute();
    void actClearAllExecute();
    // Handlers for the concrete frames' controls.
    void DatePickerCloseUp();
    void EditExit();
    void LookupComboCloseup();
    void CheckBoxClick();
    void ReportNumberEditExit(QLineEdit *edit);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pcSearchChange();
    void ckAdvancedSearchEnabledClick();
    // Changes the page without running the page-change handler.
    void SetActivePage(int index);
    void ApplySearchString(const QString &value);
    bool SearchInputReadable();
    QString SearchHeading() const;

    std::unique_ptr<TFilterList> FFilterList;
    QString sSearchSummary;
    bool FAdvancedSearchEnabled = false;
    bool FChangingPage = false;
    bool FHandlingPageKey = false;
    bool FSearching = false;
};
