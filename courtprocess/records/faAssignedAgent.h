#pragma once

#include "ui_faAssignedAgent.h"

#include <QString>
#include <QWidget>

class DataSource;
class Dataset;
class QTabWidget;

// The agent (attorney) who requested a paper's service, on the "Case Style" page of the
// document and execution forms: a display-only block of the agent's names, firm, address and
// status, read by the frame's own one-row query (no record lock), and the actions Assign, View,
// Clear, New Agent and New Temp Agent, which write the owning record's AttorneyID (edit, set,
// post, under that record's lock). The block and View and Clear show exactly while the record
// names an agent that exists; Assign and the two New buttons exactly while it does not.
//
// The host form sets it up once with the record's data source and its case-style pages, and
// calls ShowAssignedAgent each time it shows a record. Agents are read and numbered through the
// module data module (dtmTamor).
class TfraAssignedAgent : public QWidget, public Ui::TfraAssignedAgent
{
    Q_OBJECT

public:
    explicit TfraAssignedAgent(QWidget *AOwner = nullptr);
    ~TfraAssignedAgent() override;

    // ARecordSource: the owning record (its dataset has AttorneyID). ACaseStylePages and
    // APlaintiffsPage: where Assign leads the user afterwards.
    void Setup(DataSource *ARecordSource, QTabWidget *ACaseStylePages, QWidget *APlaintiffsPage);

    // Reads the record's agent and shows the block and the buttons that fit.
    void ShowAssignedAgent();
    // Whether the block shows an agent.
    bool AgentShown() const { return !pnlAgentDisplay->isHidden(); }

    // The button handlers.
    void btnAgentAssignClick();
    void btnAgentViewClick();
    void btnAgentClearClick();
    void btnAgentAddNewClick() { AddNewAgent(QStringLiteral("P")); }
    void btnAgentAddNewTempClick() { AddNewAgent(QStringLiteral("T")); }
    // A new agent of the status ("P" permanent, "T" temporary) under the next "ATTORNEY" number,
    // assigned to the record and opened for editing.
    void AddNewAgent(const QString &sStatus);

    Dataset *qryAgentDisplay;
    DataSource *dsAgentDisplay;

private:
    Dataset &record() const;
    QString attorneyId() const;
    // Edit, AttorneyID := the id, post.
    void setAttorneyId(const QString &id);

    DataSource *m_recordSource = nullptr;
    QTabWidget *m_caseStylePages = nullptr;
    QWidget *m_plaintiffsPage = nullptr;
};
