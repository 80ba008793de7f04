#pragma once

#include "framework/search/FilterControls.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class SqlDialect;

enum TKvFilterType { ftGroup, ftFilter, ftSearch };
using TKvFilterTypes = QList<TKvFilterType>;

enum TKvFilterNullOptions { fnoIgnoreNulls, fnoIsNull_Only, fnoIsNotNull_Only, fnoIsNull_Or, fnoIsNotNull_Or };

enum TKvFilterConjuction { fcAnd, fcOr };

// A null date-time stands for "no date" (day 0, 30 December 1899).
struct TDateRange
{
    QDateTime FromDate;
    QDateTime ToDate;
    bool operator==(const TDateRange &other) const;
};

TDateRange MakeDateRange(const QDateTime &fromDate, const QDateTime &toDate);
TDateRange YearDateRange(int year);
TDateRange CurrentYearDateRange();
// Keeps a from date after the to date from surviving: the date the user changed wins.
TDateRange OrderDateRange(const TDateRange &current, const TDateRange &range);
// "Before 1/5/2015", "After 1/5/2015", "1/5/2015", "1/5/2015 to 2/1/2015" or empty.
QString DateRangeText(const TDateRange &range);

// Helpers for dates as text in the short date format setting; a date the text does not hold
// raises EConvertError. Day 0 reads back as a null date-time.
QString FilterDateText(const QDateTime &value);
QDateTime FilterTextToDate(const QString &text);

// "1" or "0"; the reverse raises EConvertError for any other text.
QString BoolToStateFlag(bool value);
bool StateFlagToBool(const QString &text);

// The longest title ever given to a filter through SetFieldTitle, process-wide.
extern int LongestFieldTitle;

// The longest text searched for in a field that declares no width, and in a list of values:
// longer text would pass the engines' limits (SQLite refuses long LIKE patterns).
extern const int LongestSearchValue;
extern const int LongestSearchValueList;

// One condition of a search bar, bound to its control(s): reads and writes them, gives its WHERE
// expression, its summary line and its state string, and applies a state string.
class TFilter
{
public:
    using TNotifyEvent = std::function<void(TFilter *)>;

    explicit TFilter(const QString &fieldName);
    virtual ~TFilter();
    TFilter(const TFilter &) = delete;
    TFilter &operator=(const TFilter &) = delete;

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &value);
    QString FieldTitle() const { return FFieldTitle; }
    void SetFieldTitle(const QString &value);
    bool Enabled() const { return GetEnabled(); }
    bool DefaultEnabled() const { return FDefaultEnabled; }
    void SetDefaultEnabled(bool value) { FDefaultEnabled = value; }
    FilterCheckBox *EnabledCheckBox() const { return FEnabledCheckBox.get(); }
    void SetEnabledCheckBox(std::unique_ptr<FilterCheckBox> box) { FEnabledCheckBox = std::move(box); }
    TKvFilterNullOptions NullOption() const { return FNullOption; }
    void SetNullOption(TKvFilterNullOptions value) { FNullOption = value; }
    TKvFilterType FilterType() const { return FFilterType; }
    void SetFilterType(TKvFilterType value) { FFilterType = value; }
    bool Mask() const { return FMask; }
    void SetMask(bool value) { FMask = value; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value) { FGroupIndex = value; }
    TKvFilterConjuction Conjunction() const { return FConjunction; }
    void SetConjunction(TKvFilterConjuction value) { FConjunction = value; }
    QString FilterStrPrefix() const { return FFilterStrPrefix; }
    void SetFilterStrPrefix(const QString &value) { FFilterStrPrefix = value; }
    QString FilterStrSuffix() const { return FFilterStrSuffix; }
    void SetFilterStrSuffix(const QString &value) { FFilterStrSuffix = value; }
    bool FilterInUse() const { return FFilterInUse; }
    void SetFilterInUse(bool value) { FFilterInUse = value; }
    bool LoadingState() const { return FLoadingState; }
    bool Modified() const { return GetModified(); }

    // The WHERE expression; empty means no condition. Values are quoted by the dialect.
    QString FilterStr(const SqlDialect &dialect) const { return GetFilterStr(dialect); }
    // Whether FilterStr gives a condition, on any engine.
    virtual bool HasCondition() const = 0;
    QString StateStr() const { return GetStateStr(); }
    // Applies a state string; raises EConvertError for a value that cannot be read.
    void SetStateStr(const QString &value);
    QString Summary() const { return GetSummary(); }
    QString DisplayText() const { return GetDisplayText(); }

    // The condition a typed prefix of a column is searched with, given the one the column's index
    // answers: that one, or, for a range holding so many of the searched rows that walking the
    // index of the search's order finds its first rows sooner, the range written off the column's
    // index. The filter list sets it while it writes its search (without it every range counts as
    // narrow).
    using TWideRangeProbe =
        std::function<QString(const QString &column, const QString &prefix, const QString &condition)>;
    void SetWideRangeProbe(TWideRangeProbe probe) { FWideRangeProbe = std::move(probe); }

    TNotifyEvent OnUpdateControls;
    TNotifyEvent OnUpdateFromControls;

    virtual bool GetModified() const;
    virtual void SetModified(bool value);
    virtual bool GetEnabled() const;
    virtual void SetEnabled(bool value);
    virtual QString GetFilterStr(const SqlDialect &dialect) const = 0;
    virtual QString GetStateStr() const;
    virtual QString GetSummary() const = 0;
    virtual bool ApplyStateItem(const QString &name, const QString &value);
    virtual QString GetDisplayText() const;
    virtual void UndoChanges();
    virtual void ResetValue() = 0;
    virtual void UpdateFromControls();
    virtual void UpdateControls();
    // What the controls hold that could not be read as a value, naming the field ("Receive
    // Date: '2/30/24' is not a valid date"); empty when everything was read.
    virtual QString InputError() const { return {}; }
    // Puts the focus on the control whose text could not be read.
    virtual void FocusInputError() { }
    virtual void SetEnabledToDefault();
    virtual void SetGroupsEnabledToDefault(const QList<int> &groupIndexes);
    virtual void SetEnabledCheckBoxToDefault(bool useDefault);

    static void SetCheckedSilently(FilterCheckBox *box, bool state);

protected:
    QString ApplyNullOption(const QString &expression) const;
    QString FormatSummaryLine(const QString &text) const;
    // "(" + prefix + expression + suffix + ")".
    QString Bracketed(const QString &expression) const;
    const TWideRangeProbe &WideRangeProbe() const { return FWideRangeProbe; }

private:
    bool FOldEnabled = false;
    bool FEnabled = false;
    QString FFieldName;
    std::unique_ptr<FilterCheckBox> FEnabledCheckBox;
    bool FModified = false;
    TKvFilterNullOptions FNullOption = fnoIgnoreNulls;
    TKvFilterType FFilterType = ftFilter;
    bool FMask = false;
    int FGroupIndex = 0;
    TKvFilterConjuction FConjunction = fcAnd;
    QString FFieldTitle;
    QString FFilterStrSuffix;
    QString FFilterStrPrefix;
    bool FDefaultEnabled = true;
    bool FFilterInUse = false;
    bool FLoadingState = false;
    TWideRangeProbe FWideRangeProbe;
};

// A text condition: prefix match with LIKE, exact match, soundex, a list of values or a mask.
class TStringFilter : public TFilter
{
public:
    TStringFilter(const QString &fieldName, const QString &defaultString);

    QString FieldString() const { return FFieldString; }
    void SetFieldString(const QString &value);
    QString DefaultString() const { return FDefaultString; }
    void SetDefaultString(const QString &value) { FDefaultString = value; }
    bool ExactMatch() const { return FExactMatch; }
    void SetExactMatch(bool value) { FExactMatch = value; }
    bool MultipleValues() const { return FMultipleValues; }
    void SetMultipleValues(bool value) { FMultipleValues = value; }
    bool UseQuotes() const { return FUseQuotes; }
    void SetUseQuotes(bool value) { FUseQuotes = value; }
    bool UseLookupValue() const { return FUseLookupValue; }
    void SetUseLookupValue(bool value) { FUseLookupValue = value; }
    QString DisplayValue() const { return FDisplayValue; }
    void SetDisplayValue(const QString &value) { FDisplayValue = value; }
    bool UseSoundex() const;
    void SetUseSoundex(bool value);
    bool DefaultUseSoundex() const { return FDefaultUseSoundex; }
    void SetDefaultUseSoundex(bool value) { FDefaultUseSoundex = value; }
    FilterCheckBox *SoundexCheckBox() const { return FSoundexCheckBox.get(); }
    void SetSoundexCheckBox(std::unique_ptr<FilterCheckBox> box) { FSoundexCheckBox = std::move(box); }
    QString FormatMask() const { return FFormatMask; }
    void SetFormatMask(const QString &value) { FFormatMask = value; }
    FilterEdit *CustomEdit() const { return FCustomEdit.get(); }
    void SetCustomEdit(std::unique_ptr<FilterEdit> edit);
    bool CanSetControlProperties() const { return FCanSetControlProperties; }
    void SetCanSetControlProperties(bool value) { FCanSetControlProperties = value; }
    bool ExcludeIfEmpty() const { return FExcludeIfEmpty; }
    void SetExcludeIfEmpty(bool value) { FExcludeIfEmpty = value; }
    // The longest value searched for: the field's width set here, else the custom edit's own
    // maximum length, else LongestSearchValue. The custom edit cuts typed text to it; a longer
    // value (from a saved state) is an input error naming the field.
    int MaxLength() const;
    void SetMaxLength(int value);
    QString InputError() const override;

    bool HasCondition() const override;
    void SetModified(bool value) override;
    void SetEnabled(bool value) override;
    QString GetFilterStr(const SqlDialect &dialect) const override;
    QString GetStateStr() const override;
    QString GetSummary() const override;
    bool ApplyStateItem(const QString &name, const QString &value) override;
    QString GetDisplayText() const override;
    void UndoChanges() override;
    void ResetValue() override;
    void UpdateFromControls() override;
    void UpdateControls() override;

private:
    QString PlainExpression(const SqlDialect &dialect) const;
    QString Literal(const SqlDialect &dialect, const QString &value) const;

    QString FOldString;
    QString FFieldString;
    QString FDefaultString;
    bool FExactMatch = true;
    bool FUseLookupValue = false;
    bool FUseQuotes = true;
    bool FUseSoundex = false;
    std::unique_ptr<FilterEdit> FCustomEdit;
    bool FMultipleValues = false;
    QString FFormatMask;
    std::unique_ptr<FilterCheckBox> FSoundexCheckBox;
    bool FCanSetControlProperties = true;
    bool FDefaultUseSoundex = false;
    bool FExcludeIfEmpty = true;
    QString FDisplayValue;
    int FMaxLength = 0;
};

// A date range condition: from the start of the from day to before the start of the day after the
// to day (">= first AND < day after last"); an open last day gives no upper bound.
class TBaseDateRangeFilter : public TFilter
{
public:
    TBaseDateRangeFilter(const QString &fieldName, const TDateRange &defaultRange);
    explicit TBaseDateRangeFilter(const QString &fieldName);

    TDateRange FieldDateRange() const { return GetFieldDateRange(); }
    TDateRange DefaultDateRange() const { return GetDefaultDateRange(); }

    bool HasCondition() const override;
    void SetModified(bool value) override;
    QString GetFilterStr(const SqlDialect &dialect) const override;
    QString GetStateStr() const override;
    QString GetSummary() const override;
    bool ApplyStateItem(const QString &name, const QString &value) override;
    QString GetDisplayText() const override;
    void UndoChanges() override;
    void ResetValue() override;

    virtual TDateRange GetDefaultDateRange() const;
    virtual void SetDefaultDateRange(const TDateRange &value);
    virtual TDateRange GetFieldDateRange() const;
    virtual void SetFieldDateRange(const TDateRange &value);

private:
    TDateRange FOldDateRange;
    TDateRange FFieldDateRange;
    TDateRange FDefaultDateRange;
};

// The date range bound to two date pickers.
class TDateRangeFilter : public TBaseDateRangeFilter
{
public:
    using TBaseDateRangeFilter::TBaseDateRangeFilter;

    FilterDatePicker *FromDatePicker() const { return FFromDatePicker.get(); }
    void SetFromDatePicker(std::unique_ptr<FilterDatePicker> picker);
    FilterDatePicker *ToDatePicker() const { return FToDatePicker.get(); }
    void SetToDatePicker(std::unique_ptr<FilterDatePicker> picker);

    void SetEnabled(bool value) override;
    void ResetValue() override;
    // A picker whose text is no date leaves the range in force; its text stays as typed.
    void UpdateFromControls() override;
    void UpdateControls() override;
    QString InputError() const override { return FInputError; }
    void FocusInputError() override;

private:
    bool ReadPicker(FilterDatePicker *picker, QDateTime &date);

    std::unique_ptr<FilterDatePicker> FFromDatePicker;
    std::unique_ptr<FilterDatePicker> FToDatePicker;
    QString FInputError;
    FilterDatePicker *FUnreadPicker = nullptr;
};

// Splits a filter's state string into its Name=Value items (control character 31 between
// them at depth 0; characters 2 and 3 nest whole list states inside a value).
QStringList SplitStateItems(const QString &state);
