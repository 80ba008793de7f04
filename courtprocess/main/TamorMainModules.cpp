/*
 * Implements the main window's environment by passing each request on to the global data modules
 * and the application's forms. The only state it keeps is m_user: login stores it and accessLevel
 * passes it to dtmAccess, so access levels refer to the user last logged in through this object.
 * Forms come from applicationForms().Use and are shown modally; a form that cannot be had either
 * raises or is skipped.
 */
#include "courtprocess/main/TamorMainModules.h"

#include "courtprocess/config/fmTamorConfig.h"
#include "courtprocess/data/dmTamor.h"
#include "courtprocess/main/fraTMRDocsSearch.h"
#include "courtprocess/main/fraTMRExecsSearch.h"
#include "courtprocess/records/fmExecutionInfo.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "courtprocess/records/fmTypeProcess.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/access/dmAccess.h"
#include "framework/app/ApplicationForms.h"
#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvMSAccess.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/reference/dmMastCfg.h"
#include "platform/system/Exceptions.h"
#include "platform/system/VersionInfo.h"

namespace {

// Reads a yes/no column of the first TEMPLATES row, opening tblTemplates when it is closed; a
// missing column reads false, and any nonzero integer reads true.
bool templatesFlag(const char *column)
{
    TKvMSTable *templates = dtmTamor->tblTemplates;
    if (!templates->isActive())
        templates->open();
    templates->first();
    const Field *field = templates->findField(QLatin1String(column));
    return field && field->asInteger() != 0;
}

} // namespace

QString TamorMainModules::accessLevel(const QString &suite, const QString &module, const QString &section) const
{
    return dtmAccess->GetAccessLevel(m_user, suite, module, section);
}

void TamorMainModules::openAgencyTables()
{
    for (Dataset *table :
         {static_cast<Dataset *>(dtmMastCfg->tblCFGUNIT), static_cast<Dataset *>(dtmMastCfg->tblCFGLOGO)}) {
        // Only closed tables are opened, so a second call leaves tables that are already open as
        // they are.
        if (!table->isActive())
            table->open();
    }
}

QString TamorMainModules::helpPath() const
{
    return dtmTamor->KvConfigInfo->HelpFilePath();
}

bool TamorMainModules::isMobile() const
{
    return dtmTamor->KvConfigInfo->IsMobile();
}

QString TamorMainModules::login()
{
    // Kept for accessLevel; empty when the user cancels.
    m_user = dtmAccess->Login(QStringLiteral("Tamor Process"), true);
    return m_user;
}

QString TamorMainModules::loginPerNo(const QString &user)
{
    return dtmAccess->GetLoginPERNO(user);
}

QString TamorMainModules::agencyInfo(const QString &attribute)
{
    return dtmMastCfg->GetAgencyInfo(attribute);
}

QStringList TamorMainModules::geographyCaptions()
{
    // Area first, then its three sub-areas: the order in which the forms' geography captions are
    // read.
    return {GeoPrimaryAreaName, GeoLawSub1Name, GeoLawSub2Name, GeoLawSub3Name};
}

QString TamorMainModules::programVersion() const
{
    return VersionInfo::program().fileVersion();
}

void TamorMainModules::setAvailableCategories(const QStringList &categories)
{
    dtmTamor->SetAvailableCategories(categories);
}

Dataset *TamorMainModules::documents()
{
    return dtmTamor->tblDocMain;
}

Dataset *TamorMainModules::executions()
{
    return dtmTamor->tblExecMain;
}

TfraDAVSearch *TamorMainModules::createDocumentsSearch(QWidget *parent)
{
    // The frame's search sources come from this module and the EMPMAST employee table; parent owns
    // the frame.
    return new TfraTMRDocsSearch(TTMRSearchSources::Documents(*dtmTamor, dtmEMPMAST->tblEmpMast), parent);
}

TfraDAVSearch *TamorMainModules::createExecutionsSearch(QWidget *parent)
{
    return new TfraTMRExecsSearch(TTMRSearchSources::Executions(*dtmTamor, dtmEMPMAST->tblEmpMast), parent);
}

TSavedSearchesSetup TamorMainModules::savedSearchesSetup()
{
    // isMobile is passed on so that a mobile installation gets no saved searches.
    return TSavedSearchesSetup::FromAccess(*dtmAccess, isMobile());
}

bool TamorMainModules::showExecPastDueReport()
{
    return templatesFlag("ShowExecPastDueRpt");
}

bool TamorMainModules::useAllUnits()
{
    return templatesFlag("UseAllUnits");
}

QStringList TamorMainModules::unitNames()
{
    return dtmTamor->UnitNames();
}

void TamorMainModules::openOfficerList(const OfficerListQuery &query)
{
    query.open(*dtmTamor->qryEmpMastLookup);
}

void TamorMainModules::setupReportCopies()
{
    // Without a reports form nothing is set up and no error is raised.
    if (TfrmTamorReports *reports = applicationForms().Use(frmTamorReports))
        reports->SetupReportCopies();
}

void TamorMainModules::printReport(TamorReportMenu::Entry entry, const QString &geoAreaCaption,
                                   const QString &geoSub1Caption)
{
    TfrmTamorReports *reports = applicationForms().Use(frmTamorReports);
    // Raises when either the data module or the reports form is missing, before any menu is built.
    if (!dtmTamor || !reports)
        throw Exception(QStringLiteral("The reports need the module's data module and the reports form."));
    TamorReportMenu menu(*dtmTamor, *reports);
    // The captions are set before Run because the geography entry's title is built from them.
    menu.geoAreaCaption = geoAreaCaption;
    menu.geoSub1Caption = geoSub1Caption;
    menu.Run(entry);
}

void TamorMainModules::showConfiguration(QWidget *owner, const std::function<void(bool visible)> &showPastDue)
{
    // The unique_ptr frees the form when exec returns or raises; showPastDue lets the form show or
    // hide the main window's past-due entry while it is open.
    const std::unique_ptr<TfrmTamorConfig> form =
        constructForm<TfrmTamorConfig>(*dtmTamor, dtmMastCfg->tblCFGUNIT, owner);
    form->setPastDueEntry(showPastDue);
    form->exec();
}

bool TamorMainModules::selectProcessType(QString &processTypeFKey, QString &categoryCode)
{
    return SelectProcessType(processTypeFKey, categoryCode);
}

QString TamorMainModules::nextDocumentNumber()
{
    // Draws from the master configuration's TMR counter, not from this module's NEXTNO table.
    return dtmMastCfg->GetNextNumber(QStringLiteral("TMR"), QString());
}

void TamorMainModules::createDocument(const TamorNewDocument &document)
{
    dtmTamor->AppendNewDocument(document);
}

void TamorMainModules::openDocument(const QString &receiptNo)
{
    dtmTamor->OpenDocument(receiptNo);
}

// Start-up registered the document form, which is made on the first Open or Add.
void TamorMainModules::showReceiptInfo()
{
    // Use gives null when the registered form cannot be made; in that case this raises rather than
    // showing nothing.
    TfrmReceiptInfo *form = applicationForms().Use(frmReceiptInfo);
    if (!form)
        throw Exception(QStringLiteral("The document form is not available."));
    form->exec();
}

void TamorMainModules::createExecution(const TamorNewExecution &execution)
{
    dtmTamor->AppendNewExecution(execution);
}

void TamorMainModules::openExecution(const QString &receiptNo)
{
    dtmTamor->OpenExecution(receiptNo);
}

void TamorMainModules::showExecutionInfo()
{
    ShowExecutionInfo();
}

void TamorMainModules::deleteDocument()
{
    // Acts on the current row of tblDocMain, the dataset that documents() hands to the grid.
    dtmTamor->DeleteCurrentDocument();
}

void TamorMainModules::deleteExecution()
{
    // Likewise acts on the current row of tblExecMain.
    dtmTamor->DeleteCurrentExecution();
}
