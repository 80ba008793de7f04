/*
 * Shows and changes the agent of the record behind a host form's data source. ShowAssignedAgent
 * reads AttorneyID from that record, opens the frame's own one-row ATTORNEYS query on it and
 * switches the block and the buttons. Every button handler that changes something ends by calling
 * it again. Changes go through setAttorneyId, which edits and posts the host record at once. Setup
 * must come before any of these, since record() needs the data source and the query needs its
 * database.
 */
#include "courtprocess/records/faAssignedAgent.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/records/RecordFormKeys.h"
#include "courtprocess/records/fmTamorAttorneyRecord.h"
#include "courtprocess/records/fmTamorSelectAgent.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/widgets/DataSourceBinding.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QTabWidget>

namespace {

const QString AttorneyIdField = QStringLiteral("AttorneyID");

} // namespace

TfraAssignedAgent::TfraAssignedAgent(QWidget *AOwner)
    : QWidget(AOwner)
    , qryAgentDisplay(new Dataset(this))
    , dsAgentDisplay(new DataSource(qryAgentDisplay, this))
{
    setupUi(this);
    qryAgentDisplay->setObjectName(QStringLiteral("qryAgentDisplay"));
    dsAgentDisplay->setObjectName(QStringLiteral("dsAgentDisplay"));
    qryAgentDisplay->setSql(QStringLiteral("SELECT *\nFROM ATTORNEYS\nWHERE (AttorneyID = :AttorneyID)"));
    // At most one row is fetched for the id.
    qryAgentDisplay->sql().setRowLimit(1);
    qryAgentDisplay->parameter(AttorneyIdField).setDataType(DataType::String);
    bindDataControls(this, {dsAgentDisplay});
    pnlAgentDisplay->hide();

    // Each click runs inside guarded, so an exception from a handler, such as the one
    // setAttorneyId throws, does not leave the slot.
    const auto on = [this](QPushButton *button, void (TfraAssignedAgent::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnAgentAssign, &TfraAssignedAgent::btnAgentAssignClick);
    on(btnAgentView, &TfraAssignedAgent::btnAgentViewClick);
    on(btnAgentClear, &TfraAssignedAgent::btnAgentClearClick);
    on(btnAgentAddNew, &TfraAssignedAgent::btnAgentAddNewClick);
    on(btnAgentAddNewTemp, &TfraAssignedAgent::btnAgentAddNewTempClick);
}

TfraAssignedAgent::~TfraAssignedAgent() = default;

void TfraAssignedAgent::Setup(DataSource *ARecordSource, QTabWidget *ACaseStylePages, QWidget *APlaintiffsPage)
{
    m_recordSource = ARecordSource;
    m_caseStylePages = ACaseStylePages;
    m_plaintiffsPage = APlaintiffsPage;
    // The query gets its database only here, so it cannot be opened before Setup.
    LinkDataSet(*qryAgentDisplay, *dtmTamor->dbTamor);
    ConnectDataSet(*qryAgentDisplay);
}

void TfraAssignedAgent::ShowAssignedAgent()
{
    // The query is closed first, so a skipped lookup never leaves the previous record's agent on
    // show.
    qryAgentDisplay->close();
    bool shown = false;
    const QString id = attorneyId();
    // The block shows only when the id is set, the attorney exists and the query returns its row.
    // An id naming a missing attorney shows Assign and the two New buttons instead.
    if (!id.isEmpty() && dtmTamor->DoesAttorneyExist(id)) {
        qryAgentDisplay->parameter(AttorneyIdField).setValue(id);
        qryAgentDisplay->open();
        shown = !qryAgentDisplay->isEmpty();
    }
    pnlAgentDisplay->setVisible(shown);
    btnAgentClear->setVisible(shown);
    btnAgentView->setVisible(shown);
    btnAgentAssign->setVisible(!shown);
    btnAgentAddNew->setVisible(!shown);
    btnAgentAddNewTemp->setVisible(!shown);
}

void TfraAssignedAgent::btnAgentAssignClick()
{
    QString id = attorneyId();
    // The dialog gets the current id by reference and returns the chosen one in it. False means it
    // was cancelled, and the record is left as it is.
    if (!TfrmTamorSelectAgent::_Execute(window(), id))
        return;
    setAttorneyId(id);
    ShowAssignedAgent();
    // Both pages are optional: without them the agent is still assigned and the focus stays where
    // it is.
    if (m_caseStylePages && m_plaintiffsPage) {
        m_caseStylePages->setCurrentWidget(m_plaintiffsPage);
        FocusFirstControl(m_plaintiffsPage);
    }
}

void TfraAssignedAgent::btnAgentViewClick()
{
    const QString id = attorneyId();
    if (id.isEmpty() || !AgentShown())
        return;
    // The block is shown again afterwards, since the record form may have changed the agent.
    TfrmTamorAttorneyRecord::_Execute(window(), id, true);
    ShowAssignedAgent();
}

void TfraAssignedAgent::btnAgentClearClick()
{
    if (!MessageBoxes::question(this, QStringLiteral("Confirm"), QStringLiteral("Clear Assigned Agent?")))
        return;
    setAttorneyId(QString());
    ShowAssignedAgent();
}

void TfraAssignedAgent::AddNewAgent(const QString &sStatus)
{
    const QString number = dtmTamor->GetNextTamorNo(QStringLiteral("ATTORNEY")).trimmed();
    // "ERROR" and an empty number both mean no number could be taken; no attorney row is made
    // then.
    if (number.isEmpty() || number == QLatin1String("ERROR")) {
        MessageBoxes::warning(
            this, QApplication::applicationName(),
            QStringLiteral("Error Adding New Attorney. System could not assign a Next Attorney Number."));
        return;
    }
    if (!dtmTamor->InsertNewAttorney(number, sStatus))
        return;
    // The first ShowAssignedAgent shows the new agent behind the record form; the second rereads
    // what was entered there.
    setAttorneyId(number);
    ShowAssignedAgent();
    TfrmTamorAttorneyRecord::_Execute(window(), number, true);
    ShowAssignedAgent();
}

Dataset &TfraAssignedAgent::record() const
{
    Q_ASSERT(m_recordSource && m_recordSource->dataset());
    return *m_recordSource->dataset();
}

QString TfraAssignedAgent::attorneyId() const
{
    const Dataset &owner = record();
    // Without a current row there is no agent, so the id is empty, as for a cleared field.
    if (!owner.isActive() || owner.isEmpty())
        return {};
    return owner.fieldByName(AttorneyIdField).asString().trimmed();
}

void TfraAssignedAgent::setAttorneyId(const QString &id)
{
    Dataset &owner = record();
    // An edit of no row would insert one.
    if (!owner.isActive() || owner.isEmpty())
        throw EDBEditError(QStringLiteral("The record to assign the agent to no longer exists."));
    // Edit is entered only when the record is not already editing, so the host's pending changes
    // are kept and posted together with this one.
    if (!owner.isEditing())
        owner.edit();
    Field &attorney = owner.fieldByName(AttorneyIdField);
    // An empty id clears the field to null rather than storing an empty string.
    if (id.isEmpty())
        attorney.clear();
    else
        attorney.setAsString(id);
    // The change is posted at once, so the assignment is saved without the host's own save.
    owner.post();
}
