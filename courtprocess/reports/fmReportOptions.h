#pragma once

#include "courtprocess/reports/QuickDateRange.h"
#include "framework/forms/utThemeSupport.h"
#include "ui_fmReportOptions.h"

#include <functional>

class Dataset;
class DatasetModel;
class TdtmTamor;

// The lists the report-option dialog offers, by mode: employees ("Officer"), users ("Clerk"),
// document statuses ("RecStatus") and execution statuses ("ExecStatus").
struct TReportOptionLists
{
    Dataset *officers = nullptr;
    Dataset *clerks = nullptr;
    Dataset *documentStatuses = nullptr;
    Dataset *executionStatuses = nullptr;

    // The module data module's qryEmpMastLookup, qryUsers, tblRecStatus and tblExecStatus.
    static TReportOptionLists of(TdtmTamor &dtmTamor);
};

// Asks the date range and, by mode, an officer, a clerk or a status for a report. The option
// list is bound to its dataset, so the user's choice moves that dataset's current row, which
// the caller reads after OK.
class TfrmReportOptions : public TNoxThemeForm, public Ui::TfrmReportOptions
{
    Q_OBJECT

public:
    // Over the lists of dtmTamor.
    explicit TfrmReportOptions(QWidget *parent = nullptr);
    explicit TfrmReportOptions(const TReportOptionLists &lists, QWidget *parent = nullptr);
    ~TfrmReportOptions() override;

    // The mode: "Officer", "Clerk", "Date", "RecStatus" or "ExecStatus".
    QString Report;

    // Shows the message and returns false when the input is incomplete, a date is no date or the
    // From date is after the To date.
    bool ValidateOptions();
    // Puts the range into the two date edits (the time of day is not shown).
    void SetDateRange(const QuickDateRange &range);

    // Today's date for the quick-range buttons (the system's unless replaced by tests).
    std::function<QDate()> Today;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void FormHide();
    void BindOptionList(Dataset *list, const QString &keyField, const QString &shownField, int width);
    void QuickRangeClick(QuickDateRange::Kind kind);

    TReportOptionLists m_lists;
    DatasetModel *m_optionModel = nullptr; // owned by the option list
    bool IsOptionMandatory = true;
    QString OptionErrorMessage;
};

// Shows the dialog in a mode until the user cancels or confirms valid input; the outs are the
// texts of the two date edits ("mm/dd/yyyy") and of the option list as last shown. True when
// the user confirmed.
bool ShowReportOptions(const QString &mode, QString &DateFrom, QString &DateTo, QString &Option);
bool ShowReportOptions(const TReportOptionLists &lists, const QString &mode, QString &DateFrom, QString &DateTo,
                       QString &Option);
