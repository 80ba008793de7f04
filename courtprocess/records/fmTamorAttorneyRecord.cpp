/*
 * Shows and edits one ATTORNEYS row through a single-row query whose fields are bound to the
 * dialog's controls. _Execute takes the shared dialog through ScopedForm and opens the query on
 * the id with OpenAgentRecord. It runs the dialog only when a row came back. Afterwards
 * OpenAgentRecord(false) posts any pending edit and closes the query, which is how typing gets
 * saved when the dialog closes. showEvent reads the row again and disables the edit panel when the
 * row is gone.
 */
#include "courtprocess/records/fmTamorAttorneyRecord.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/ScopedForm.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/ErrorHandling.h"
#include "platform/widgets/DataSourceBinding.h"

#include <QStandardItemModel>

TfrmTamorAttorneyRecord *frmTamorAttorneyRecord = nullptr;

TfrmTamorAttorneyRecord::TfrmTamorAttorneyRecord(QWidget *AOwner)
    : QDialog(AOwner)
    , qryRecord(new Dataset(this))
    , dsRecord(new DataSource(qryRecord, this))
    , FStatusCodes(new QStandardItemModel(0, 2, this))
{
    setupUi(this);
    qryRecord->setObjectName(QStringLiteral("qryRecord"));
    dsRecord->setObjectName(QStringLiteral("dsRecord"));
    LinkDataSet(*qryRecord, *dtmTamor->dbTamor);
    ConnectDataSet(*qryRecord);
    qryRecord->setSql(QStringLiteral("SELECT *\nFROM ATTORNEYS \nWHERE (AttorneyID = :AttorneyID)"));
    // Only the first row matching the id is read.
    qryRecord->sql().setRowLimit(1);
    qryRecord->parameter(QStringLiteral("AttorneyID")).setDataType(DataType::String);
    // The id column is declared read-only, so the bound controls cannot change the key of the row
    // being edited.
    qryRecord->addField(QStringLiteral("ATTORNEYID"), DataType::String, 20).setReadOnly(true);
    BindControls();
}

TfrmTamorAttorneyRecord::~TfrmTamorAttorneyRecord() = default;

void TfrmTamorAttorneyRecord::BindControls()
{
    // The status combo stores the one-letter code and shows its word: column 0 of the model holds
    // the stored value and column 1 the caption.
    for (const auto &[code, shown] : {std::pair{"P", "PERMANENT"}, std::pair{"T", "TEMPORARY"}})
        FStatusCodes->appendRow(
            {new QStandardItem(QString::fromLatin1(code)), new QStandardItem(QString::fromLatin1(shown))});
    cboStatus->setLookupModel(FStatusCodes, 0, 1);

    bindDataControls(this, {dsRecord});
}

bool TfrmTamorAttorneyRecord::OpenAgentRecord(bool bOpen, const QString &sAttorneyID)
{
    // Posts before closing so an open edit is written, not left pending; this is the dialog's only
    // save path.
    if (qryRecord->isEditing())
        qryRecord->post();
    qryRecord->close();
    if (!bOpen)
        return false;
    qryRecord->parameter(QStringLiteral("AttorneyID")).setValue(sAttorneyID);
    qryRecord->open();
    return !qryRecord->isEmpty();
}

void TfrmTamorAttorneyRecord::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guarded([this] {
        qryRecord->refresh();
        // A row deleted meanwhile: typing would insert a new agent without an id.
        if (qryRecord->isEmpty())
            pnlEdit->setEnabled(false);
    });
    update();
}

void TfrmTamorAttorneyRecord::_Execute(QWidget *oAOwner, const QString &sAttorneyID, bool bEdit)
{
    ScopedForm<TfrmTamorAttorneyRecord> form(frmTamorAttorneyRecord, oAOwner);
    if (form->OpenAgentRecord(true, sAttorneyID)) {
        form->pnlEdit->setEnabled(bEdit);
        form->exec();
    }
    // Runs whether or not a row was found or shown, posting what was typed and closing the query.
    form->OpenAgentRecord(false);
}
