#pragma once

#include "attachments/frame/AttachmentRights.h"
#include "courtprocess/records/RecordFormEvents.h"
#include "courtprocess/records/RecordFormViewer.h"
#include "framework/forms/utThemeSupport.h"
#include "platform/widgets/GridColumns.h"
#include "ui_fmExecutionInfo.h"

#include <QDate>
#include <functional>
#include <memory>

class DataSource;
class DatasetModel;
class QStandardItemModel;
class TKvMSQuery;
class TdtmTamor;

// One writ of execution, shown modally over the module data module's tblExecView, which the
// caller has opened on the writ: its description, fee and fee receipt, court data with the
// judgement alert, comments and service information, the case style, the writ's levies with
// the details of the current one, and its attachments. It opens read-only; Edit and F1 to F3
// unlock the pages for a user with full access to executions. Leaving a page, adding or viewing
// a levy, printing and closing post the writ.
class TfrmExecutionInfo : public TNoxThemeForm, public Ui::TfrmExecutionInfo
{
    Q_OBJECT

public:
    // The levy form, shown modally on the levy tblLevy stands on; editAllowed sets its Edit
    // button and page menu items. The program's is frmLevyInfo.
    using LevyForm = std::function<void(bool editAllowed)>;
    // Prints one of the writ's reports ("rptExecReceipt", "rptExecRtnSvc") from qryTamor to a
    // device ("Screen" or "Printer"); the program's is the reports form.
    using ReportPrinter = std::function<void(const QString &report, const QString &device)>;

    explicit TfrmExecutionInfo(QWidget *parent = nullptr);
    ~TfrmExecutionInfo() override;

    void setViewerSource(RecordFormViewerSource source) { m_viewerSource = std::move(source); }
    void setLevyForm(LevyForm form);
    void setReportPrinter(ReportPrinter printer);

    // Sets the attachments frame up on the module's attachments table.
    void FormCreate() override;
    void FormShow();

    void SetDescriptionEditable(bool Editable);
    void SetCaseStyleEditable(bool Editable);
    void SetLeviesEditable(bool Editable);
    // Shows the amount edit of the chosen fee and renumbers the fee panel's tab order.
    void UpdateFeeEditors();
    void ShowJudgementDateAlert();
    // The agent frame of Case Style shows the writ's agent.
    void ShowAssignedAgent();
    // Reads the writ's levies (one row per levy and debtor) into the levies list.
    void OpenLeviesList();
    // Posts a pending change of the writ.
    void PostExecution();
    // Post, read the writ again and put the report's SQL into qryTamor, then print.
    void PrintExecutionReceipt(const QString &device);
    void PrintReturnOfServiceRecorded(const QString &device);

    // Today's date for the judgement alert and the new levies (the system's unless replaced).
    std::function<QDateTime()> Now;

    // The writ shown.
    QString xsReceiptNo;
    bool editAccess() const { return m_editAccess; }
    const AttachmentRights &attachmentRights() const { return m_attachmentRights; }
    TKvMSQuery *qryPreviewLevies;
    DataSource *dsPreviewLevies;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    // Tab and Shift+Tab step through the case-style pages first.
    bool focusNextPrevChild(bool next) override;

private:
    void setupActions();
    void setupLists();
    void bindControls();
    void setupLookupLists();
    void connectHandlers();
    void showAttachmentRights();

    void bbEditClick();
    void MainPageChanged(int index);
    void CaseStylePageChanged(int index);
    void miDescriptionClick();
    void miCaseStyleClick();
    void miLeviesClick();
    void miAttachmentsClick();
    void dbcbFeeTypeCloseUp(int index);
    // The fee receipt for the fee column left.
    void AssignFeeReceipt(const char *feeColumn);
    void bbAddLevyClick();
    void bbViewLevyClick();
    void bbDeleteLevyClick();
    // Runs a levy action, then reads the levies list again (after a failure too) and goes to the
    // levy the action names.
    void ReadLeviesAfter(const std::function<QString()> &action);
    // Opens a report's rows in the data module's scratch queries for the writ.
    using OpenReportRows = std::function<void(TdtmTamor &tamor, const QString &receiptNo)>;
    void PrintReport(const QString &report, const OpenReportRows &open, const QString &device);

    bool mainPageIs(const QWidget *page) const;
    bool leviesListed() const;
    QString currentLevyNo() const;
    void showLevy(const QString &levyNo);

    RecordFormViewerSource m_viewerSource;
    RecordFormViewer m_viewer;
    LevyForm m_levyForm;
    ReportPrinter m_reportPrinter;
    AttachmentRights m_attachmentRights;
    bool m_editAccess = false;
    int m_mainPage = 0;
    bool m_showing = false;
    RecordFormSize m_size;
    bool m_listsReady = false;

    std::unique_ptr<DatasetModel> m_leviesModel;
    std::unique_ptr<GridColumns> m_levyColumns;
    QStandardItemModel *m_processTypes;
};

// Creates the execution form, shows it modally on the writ tblExecView is open on, and frees it
// however the showing ends.
void ShowExecutionInfo();
