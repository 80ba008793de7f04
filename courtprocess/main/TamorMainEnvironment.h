#pragma once

#include "courtprocess/data/TamorMainRights.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/main/TamorReportMenu.h"
#include "courtprocess/main/fraSavedSearches.h"

#include <QString>
#include <QStringList>
#include <functional>

class Dataset;
class QWidget;
class TfraDAVSearch;

// What the main window asks of the data modules and the configuration when it is first shown.
// The program's own implementation reaches the start-up data modules; tests pass a fake.
class TamorMainEnvironment : public AccessLevelSource
{
public:
    // Opens the agency's units and logo for the forms and reports that show them.
    virtual void openAgencyTables() = 0;
    // The suite INI file's help path, as the configuration holds it.
    virtual QString helpPath() const = 0;
    // A mobile installation keeps no saved searches.
    virtual bool isMobile() const = 0;
    // The sign-on or the login dialog; empty when the user cancels.
    virtual QString login() = 0;
    virtual QString loginPerNo(const QString &user) = 0;
    // An attribute of the primary agency ("NAME", "ORGSTATE", "ORGCOUNTY").
    virtual QString agencyInfo(const QString &attribute) = 0;
    // The four geography captions: area and its three sub-areas.
    virtual QStringList geographyCaptions() = 0;
    virtual QString programVersion() const = 0;
    // The data module's list of categories the user may work with.
    virtual void setAvailableCategories(const QStringList &categories) = 0;
    // The grid datasets (documents and writs of execution), FILTERS macro included.
    virtual Dataset *documents() = 0;
    virtual Dataset *executions() = 0;
    // The search bars over the grid datasets, created with the window under parent (which owns
    // them); null leaves the search group box empty.
    virtual TfraDAVSearch *createDocumentsSearch(QWidget *parent) = 0;
    virtual TfraDAVSearch *createExecutionsSearch(QWidget *parent) = 0;
    // The saved-search lists' database and login events.
    virtual TSavedSearchesSetup savedSearchesSetup() = 0;
    // The first TEMPLATES row.
    virtual bool showExecPastDueReport() = 0;
    virtual bool useAllUnits() = 0;
    // The agency's unit names, in table order.
    virtual QStringList unitNames() = 0;
    // Replaces the officer list's statement and opens it.
    virtual void openOfficerList(const OfficerListQuery &query) = 0;
    // The reports form reads its copy counts.
    virtual void setupReportCopies() = 0;
    // Runs an entry of the Reports menu (TamorReportMenu) on the module and the reports form;
    // the geography entry's title takes the area and first sub-area captions.
    virtual void printReport(TamorReportMenu::Entry entry, const QString &geoAreaCaption,
                             const QString &geoSub1Caption) = 0;
    // The module configuration form, shown modally over owner and freed when it closes;
    // showPastDue shows or hides the window's "Executions Past Due" entry meanwhile.
    virtual void showConfiguration(QWidget *owner, const std::function<void(bool visible)> &showPastDue) = 0;

    // Add and Delete of records.
    // The process-type dialog (SelectProcessType): false when the user cancels or may create
    // no type.
    virtual bool selectProcessType(QString &processTypeFKey, QString &categoryCode) = 0;
    // The next number of type "TMR" from the master configuration; "ERRORERRORERROR" when none
    // could be had.
    virtual QString nextDocumentNumber() = 0;
    // Appends and posts the new document with its defaults, then opens the document datasets on it.
    virtual void createDocument(const TamorNewDocument &document) = 0;
    // Opens the document datasets on an existing document, for Open.
    virtual void openDocument(const QString &receiptNo) = 0;
    // The document form (frmReceiptInfo), shown modally on the document datasets as they are open.
    virtual void showReceiptInfo() = 0;
    // Appends and posts the new writ with its defaults, then opens tblExecView on it.
    virtual void createExecution(const TamorNewExecution &execution) = 0;
    // Opens tblExecView on an existing writ, for Open.
    virtual void openExecution(const QString &receiptNo) = 0;
    // The execution form (ShowExecutionInfo), created for one showing on tblExecView as it is open.
    virtual void showExecutionInfo() = 0;
    // Delete the current record of the documents or the executions grid dataset with its
    // details, all or nothing; a lock held elsewhere raises EKvDBLockError naming its holder.
    virtual void deleteDocument() = 0;
    virtual void deleteExecution() = 0;
};
