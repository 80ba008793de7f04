#pragma once

#include "ui_fmTamorAttorneyRecord.h"

#include <QDialog>

class DataSource;
class Dataset;
class QStandardItemModel;

// One agent's record (ATTORNEYS), shown for one call and saved as it closes: there is no OK or
// Cancel, whatever was typed is posted. The query takes no record lock; of two users editing
// one agent, the later post wins (only the columns each changed are written). Text is typed in
// capitals, but for the e-mail address.
class TfrmTamorAttorneyRecord : public QDialog, public Ui::TfrmTamorAttorneyRecord
{
    Q_OBJECT

public:
    explicit TfrmTamorAttorneyRecord(QWidget *AOwner = nullptr);
    ~TfrmTamorAttorneyRecord() override;

    // Shows the agent with that id, editable when bEdit, and posts what was typed when the
    // dialog closes. Shows nothing for an id without a row. Errors of the post propagate.
    static void _Execute(QWidget *oAOwner, const QString &sAttorneyID, bool bEdit);

    // Posts a pending edit and closes the record; with bOpen, opens it on the id. True when
    // the record is open on a row.
    bool OpenAgentRecord(bool bOpen, const QString &sAttorneyID = QString());

    Dataset *qryRecord;
    DataSource *dsRecord;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BindControls();

    QStandardItemModel *FStatusCodes;
};

// The dialog while _Execute runs; null otherwise.
extern TfrmTamorAttorneyRecord *frmTamorAttorneyRecord;
