#pragma once

#include "platform/widgets/GridColumns.h"
#include "ui_fmTamorSelectAgent.h"

#include <QDialog>
#include <memory>

class Dataset;
class DatasetModel;
class QKeyEvent;
class QLineEdit;
class SqlDialect;

// Finds an agent (ATTORNEYS) in a filtered list and answers its record id: find pages by name,
// firm and id that also set the list's order, filters by status and enabled flag, a read-only
// grid. "Assign Agent" is enabled exactly while the list has a current row; a find text that
// begins no agent's column leaves the grid without one, so Enter never assigns an agent found
// by an earlier text.
class TfrmTamorSelectAgent : public QDialog, public Ui::TfrmTamorSelectAgent
{
    Q_OBJECT

public:
    // The items of the two filters, in their order.
    enum StatusFilter { StatusPermanent, StatusTemporary, StatusAll };
    enum EnabledFilter { EnabledOnly, DisabledOnly, EnabledAll };

    explicit TfrmTamorSelectAgent(QWidget *AOwner = nullptr);
    ~TfrmTamorSelectAgent() override;

    // Starts on the agent sAttorneyID (any case; the first row when the list lacks it). True
    // with the chosen agent's id in sAttorneyID; false, with sAttorneyID emptied, on cancel.
    static bool _Execute(QWidget *oAOwner, QString &sAttorneyID);

    // The list's condition for the two filters; a missing status counts as temporary, a
    // missing flag as disabled.
    static QString AgentsWhere(const SqlDialect &dialect, StatusFilter status, EnabledFilter enabled);

    // Reads the list again under the filters, staying on the same agent when it is still listed.
    void RequeryAgents();
    // Orders the list (and its first columns) for a find page, staying on the same agent.
    void SetAgentOrder(int page);
    // Goes to the first agent whose column of the active find page begins with its edit's text;
    // when none does, the grid shows no current row until a text finds one or a row is chosen.
    void Find();
    void Assign();

    StatusFilter statusFilter() const;
    EnabledFilter enabledFilter() const;

    Dataset *qryAgents;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupGrid();
    void ConnectHandlers();
    // Enter, Page Up, Page Down, Up or Down released in a find edit.
    void ListKeyReleased(const QKeyEvent *event);
    void MoveToRow(int recNo);
    bool HasCurrentRow() const;
    // A current row that the grid shows (none after a find text that found nobody).
    bool HasChosenRow() const;
    void ShowFindMissed(bool missed);
    void UpdateAssignEnabled();
    // Reopens the list, then goes back to the agent with that row key (else the first row).
    void ReopenAt(const QVariant &uniqueKey);
    QVariant CurrentKey() const;
    // Sets sAttorneyID from the dialog's answer, closes the list; the answer.
    bool TakeAnswer(QString &sAttorneyID);

    std::unique_ptr<DatasetModel> FAgentsModel;
    std::unique_ptr<GridColumns> FColumns;
    QList<QLineEdit *> FFindEdits;
    bool FAssigned = false;
    bool FFindMissed = false;
    int FListKeyPressed = 0; // a list key pressed in a find edit, acted on when let go there
};

// The dialog while _Execute runs; null otherwise.
extern TfrmTamorSelectAgent *frmTamorSelectAgent;
