#pragma once

#include "framework/forms/utThemeSupport.h"
#include "ui_fmTypeProcess.h"

class Dataset;

// Picks the process type, and with it the category, of a new document from the included
// process types of the categories the user may create. The combo moves the list's current row,
// whose key and category are the answer.
class TfrmTypeProcess : public TNoxThemeForm, public Ui::TfrmTypeProcess
{
    Q_OBJECT

public:
    // Over dtmTamor's qryTamorProcessTypes.
    explicit TfrmTypeProcess(QWidget *parent = nullptr);
    explicit TfrmTypeProcess(Dataset &processTypes, QWidget *parent = nullptr);
    // Closes the list.
    ~TfrmTypeProcess() override;

    // Opens the list and shows its first row.
    void FormCreate() override;

    // The list holds exactly one row.
    bool CheckForSingleProcessType() const;
    // UniqueKey and CategoryCode of the list's current row.
    QString GetProcessTypeFKey() const;
    QString GetCategoryCode() const;
    // Shows the type on the list's current row.
    void ShowCurrentProcessType();

    Dataset &ProcessTypes() const { return m_processTypes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Dataset &m_processTypes;
};

// Asks for the process type of a new document: the first "NON" type is preselected, and a
// single type is taken without asking. True with the type's key and category; false with both
// empty when the user cancels or, after the warning "No process types are available for the
// categories you may create.", when there is none.
bool SelectProcessType(QString &ProcessTypeFKey, QString &CategoryCode);
bool SelectProcessType(Dataset &processTypes, QString &ProcessTypeFKey, QString &CategoryCode);
