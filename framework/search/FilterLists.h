#pragma once

#include "framework/search/KvFilters.h"

#include <QStringList>
#include <memory>
#include <vector>

class Dataset;

// The filters of one search bar, owned: joins their expressions into one condition bracketed by
// group, gives the bar's summary and state string and applies a state string.
class TBaseFilterList
{
public:
    TBaseFilterList();
    virtual ~TBaseFilterList();
    TBaseFilterList(const TBaseFilterList &) = delete;
    TBaseFilterList &operator=(const TBaseFilterList &) = delete;

    int Count() const { return int(FItems.size()); }
    TFilter *Items(int index) const { return GetItem(index); }

    QString FilterStr(const SqlDialect &dialect) const { return GetFilterStr(dialect); }
    // Whether some enabled filter gives a condition.
    bool HasCondition() const;
    QString StateStr() const { return GetStateStr(); }
    void SetStateStr(const QString &value) { SetStateStrValue(value); }
    QString Summary() const { return GetSummary(); }
    bool Modified() const { return GetModified(); }
    bool Enabled() const { return GetEnabled(); }
    int MaxFieldTitleWidth() const;
    bool UpdatingControls() const { return FUpdatingControls; }
    bool UpdatingFromControls() const { return FUpdatingFromControls; }

    virtual TFilter *GetItem(int index) const;
    virtual void SetItem(int index, std::unique_ptr<TFilter> filter);
    virtual QString GetFilterStr(const SqlDialect &dialect) const;
    virtual QString GetStateStr() const;
    virtual void SetStateStrValue(const QString &value);
    virtual QString GetSummary() const;
    virtual bool GetModified() const;
    virtual void SetModified(bool value);
    virtual bool GetEnabled() const;
    virtual void SetEnabled(bool value);
    // Takes ownership; returns the filter's index. The typed overload hands the filter back.
    virtual int Add(std::unique_ptr<TFilter> filter);
    template<typename Filter>
    Filter *Add(std::unique_ptr<Filter> filter)
    {
        Filter *added = filter.get();
        Add(std::unique_ptr<TFilter>(std::move(filter)));
        return added;
    }
    virtual int IndexOf(const TFilter *filter) const;
    virtual void Insert(int index, std::unique_ptr<TFilter> filter);
    // Frees the filter.
    virtual void Remove(TFilter *filter);
    virtual TFilter *FindByFieldName(const QString &name) const;
    virtual bool IsFiltered(const TKvFilterTypes &types) const;
    virtual void ResetAllValues(const TKvFilterTypes &types);
    virtual void UndoAllChanges();
    virtual void UpdateAllFromControls();
    virtual void UpdateAllControls();
    virtual bool GetGroupsEnabled(const QList<int> &groupIndexes) const;
    virtual void SetGroupsEnabled(const QList<int> &groupIndexes, bool value);
    virtual void SetGroupsEnabledToDefault(const QList<int> &groupIndexes);
    virtual void ResetGroupsValues(const QList<int> &groupIndexes);

    void SetAllEnabledToDefault();
    void SetAllEnabledCheckBoxToDefault(bool useDefault);
    // The first enabled filter whose controls hold text that is no value; null when none.
    TFilter *FilterWithInputError() const;

private:
    std::vector<std::unique_ptr<TFilter>> FItems;
    bool FUpdatingControls = false;
    bool FUpdatingFromControls = false;
};

// The list bound to the grid's query: puts the condition on the line after "WHERE", sets the
// row limit and opens it (every row is read on open). The dataset needs its connection.
class TFilterList : public TBaseFilterList
{
public:
    TFilterList();

    Dataset *DataSet() const { return FDataSet; }
    void SetDataSet(Dataset *dataSet) { FDataSet = dataSet; }
    QString EntireDataSetCondition() const { return FEntireDataSetCondition; }
    void SetEntireDataSetCondition(const QString &value) { FEntireDataSetCondition = value; }
    QString EmptyDataSetCondition() const { return FEmptyDataSetCondition; }
    void SetEmptyDataSetCondition(const QString &value) { FEmptyDataSetCondition = value; }
    int ResultsLimit() const { return FResultsLimit; }
    void SetResultsLimit(int value) { FResultsLimit = value; }

    QString GetFilterStr(const SqlDialect &dialect) const override;

    // Raises the database's error when the query cannot open; the SQL keeps the new lines.
    void ApplyFilter();
    void OpenEmptyDataSet();

private:
    // Ranges holding more than this many times the rows a search shows count as wide.
    static constexpr int WideRangeFactor = 10;

    void SetConditionLine(const QString &condition);
    // The condition to search a prefix range of a column with: written off the column's index
    // when the range is wide and the dialect has such a form, else the one given.
    QString WideRangeCondition(const QString &column, const QString &prefix, const QString &condition) const;

    Dataset *FDataSet = nullptr;
    QString FEntireDataSetCondition;
    QString FEmptyDataSetCondition;
    int FResultsLimit = 1000;
};

// The filters of a sub-query; the SQL holds "&Where" where their condition goes.
class TSubQueryFilterList : public TBaseFilterList
{
public:
    QStringList &SQL() { return FSQL; }
    const QStringList &SQL() const { return FSQL; }
    // The SQL on one line with the condition in place, trimmed; empty when no filter gives a
    // condition.
    QString FinalSQL(const SqlDialect &dialect) const;

private:
    QStringList FSQL;
};

// A column tested against a sub-query built from filters of its own:
// "(column IN (SELECT ... WHERE condition))".
class TSubQueryFilter : public TFilter
{
public:
    explicit TSubQueryFilter(const QString &fieldName);
    ~TSubQueryFilter() override;

    TSubQueryFilterList *SubQueryFilterList() const { return FSubQueryFilterList.get(); }

    bool HasCondition() const override;
    bool GetModified() const override;
    void SetModified(bool value) override;
    bool GetEnabled() const override;
    void SetEnabled(bool value) override;
    QString GetFilterStr(const SqlDialect &dialect) const override;
    QString GetStateStr() const override;
    QString GetSummary() const override;
    bool ApplyStateItem(const QString &name, const QString &value) override;
    void UndoChanges() override;
    void ResetValue() override;
    void UpdateFromControls() override;
    void UpdateControls() override;
    QString InputError() const override;
    void FocusInputError() override;
    void SetGroupsEnabledToDefault(const QList<int> &groupIndexes) override;
    void SetEnabledCheckBoxToDefault(bool useDefault) override;

private:
    std::unique_ptr<TSubQueryFilterList> FSubQueryFilterList;
};

// Splits a list's state string into its entries (each "name" + char 31 + filter state),
// counting nesting depth so inner lists stay whole.
QStringList SplitStateEntries(const QString &state);
