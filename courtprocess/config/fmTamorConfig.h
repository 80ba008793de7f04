#pragma once

#include "framework/forms/utThemeSupport.h"
#include "platform/widgets/GridColumns.h"
#include "ui_fmTamorConfig.h"

#include <QList>
#include <functional>
#include <memory>
#include <vector>

class DataSource;
class Dataset;
class DatasetModel;
class QShowEvent;
class TKvMSTable;
class TdtmTamor;
struct RecordViewField;

// The module's configuration ("Configuration"): the agents with their merge; the TEMPLATES row's
// wording, fees, receipt, report and execution options; the code lists (courts, counties, fine
// and expense types, personnel units), the service types and the status codes. Leaving a page
// posts what it edits. Closing, however it is done, posts what is pending (a failed post keeps
// the form open) and, when the personnel units were touched, reads the officer list again.
class TfrmTamorConfig : public TNoxThemeForm, public Ui::TfrmTamorConfig
{
    Q_OBJECT

public:
    // Over the module's data module and the agency's units (the master configuration's
    // tblCFGUNIT, column ORG_UNIT).
    TfrmTamorConfig(TdtmTamor &module, Dataset *agencyUnits, QWidget *parent = nullptr);
    ~TfrmTamorConfig() override;

    // Shows or hides the main window's "Executions Past Due" entry.
    using PastDueEntry = std::function<void(bool visible)>;
    // A field a list's dialog does not post empty, and the warning it gives instead.
    struct Required
    {
        const char *field;
        const char *message;
    };
    void setPastDueEntry(PastDueEntry entry) { m_pastDueEntry = std::move(entry); }

    void FormCreate() override;
    void FormShow();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetupGrids();
    void ConnectHandlers();
    void ConnectButton(QAbstractButton *button, void (TfrmTamorConfig::*handler)());

    // Pages.
    void pcTabsChange(int index);
    QList<Dataset *> PageDatasets(int page) const;
    void FormClose();
    void RebuildOfficerList();

    // Agents.
    void UpdateEnableCaption();
    void SortAgents(QAction *entry);
    void btnEditAgentClick();
    void btnAddAgentClick();
    void btnEnableAgentClick();
    void btnDeleteAgentClick();
    void btnAgentMergeClick();

    // Code lists.
    // Runs a list's record-view dialog on its current row; true when it was accepted.
    bool RunRecordView(DataSource *source, const QString &caption, const QList<RecordViewField> &fields,
                       const Required &required);
    void AddCodeRow(TKvMSTable &list, const QString &code);
    void EditCodeRow(DataSource *source, const QString &caption, const QList<RecordViewField> &fields);
    void DeleteAfterQuestion(TKvMSTable &list, const QString &question);
    // The warning when the row added repeats the other row of the list (rows numbered from 0);
    // empty when it does not.
    using RepeatTest = std::function<QString(const Dataset &list, int added, int other)>;
    // Deletes the row with the key newKey, after the warning, when another row repeats it; the
    // other row stays as it is. Reads the list again; true when the row was deleted.
    bool RemoveRepeat(TKvMSTable &list, const QString &newKey, const RepeatTest &repeats);
    void btnEditFineTypeClick();
    void btnAddFineTypeClick();
    void btnDeleteFineTypeClick();
    void btnEditExpenseTypeClick();
    void btnAddExpenseTypeClick();
    void btnDeleteExpenseTypeClick();
    void btnEditCourtClick();
    void btnAddCourtClick();
    void btnDeleteCourtClick();
    void btnEditCountyClick();
    void btnAddCountyClick();
    void btnDeleteCountyClick();

    // Personnel units.
    void chkUseAllUnitsClick();
    void btnAddUnitClick();
    void btnRemoveUnitClick();

    // Service types.
    void btnEditSvcTypeClick();
    void btnAddSvcTypeClick();
    void btnDeleteSvcTypeClick();

    // Status codes.
    void btnAddDocStatusClick();
    void btnEditDocStatusClick();
    void btnDeleteDocStatusClick();
    void KeepOneDefaultStatus();
    void btnAddExecStatusClick();
    void btnEditExecStatusClick();
    void btnDeleteExecStatusClick();
    void DeleteStatus(TKvMSTable &statuses, const QStringList &fixed, const QString &kind);

    void chkShowExecPastDueRptExit();

    TdtmTamor &m_module;
    Dataset *m_agencyUnits;
    PastDueEntry m_pastDueEntry;
    bool FChangedUnits = false;
    int m_page = 0;
    bool m_returningToPage = false;
    std::vector<std::unique_ptr<DatasetModel>> m_models;
    std::vector<std::unique_ptr<GridColumns>> m_columns;
};
