/*
 * Supplies the program's application facts, its module list and its start-up steps, which the
 * program's main and the start-up bench both consume. Main sets the facts once the application
 * object exists, builds ProgramModules from the list and initialises them, then passes the steps
 * to RunProgram. The steps create the data modules first, access before configuration, employees,
 * MNI and court-process tables, and then the user interface.
 */
#include "courtprocess/TamorixStartup.h"

#include "courtprocess/data/dmTamor.h"
#include "courtprocess/main/fmTamorMain.h"
#include "courtprocess/records/fmLevyInfo.h"
#include "courtprocess/records/fmReceiptInfo.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "framework/access/dmAccess.h"
#include "framework/app/utDisableProcessWindowsGhosting.h"
#include "framework/forms/KvApplicationInfo.h"
#include "framework/forms/KvHtmlHelp.h"
#include "framework/reference/KvAccessUserInfo.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/reference/dmMNI.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/search/KvSearchLib.h"
#include "platform/system/VersionInfo.h"
#include "suite/routines/SuiteRoutines.h"

#include <QCoreApplication>

// Called by both main and the bench right after the application object is made.
void SetTamorixApplicationFacts()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamorix"));
    QCoreApplication::setApplicationVersion(VersionInfo::program().fileVersion());
}

// The list's order is the order of initialisation; an empty function means that module has no such
// phase, as dmMastCfg has nothing to initialise and several have nothing to finalise.
std::vector<ProgramModule> TamorixProgramModules(std::function<TollvikEurekaProcs7::Setup()> crashReportSetup)
{
    return {
        {QStringLiteral("TollvikEurekaProcs7"),
         [crashReportSetup] {
             // With no crashReportSetup, or an empty one, the crash reporter gets a default Setup;
             // the function runs only when the module is initialised.
             TollvikEurekaProcs7::Initialize(crashReportSetup ? crashReportSetup() : TollvikEurekaProcs7::Setup());
         },
         TollvikEurekaProcs7::Finalize},
        {QStringLiteral("SuiteRoutines"), installSuiteRoutines, {}},
        {QStringLiteral("dmAccess"), dmAccessInitialization, {}},
        {QStringLiteral("KvApplicationInfo"), KvApplicationInfoInitialization, KvApplicationInfoFinalization},
        {QStringLiteral("KvHtmlHelp"), [] { KvHtmlHelpInitialization(); }, KvHtmlHelpFinalization},
        {QStringLiteral("utDisableProcessWindowsGhosting"), utDisableProcessWindowsGhostingInitialization, {}},
        {QStringLiteral("KvAccessUserInfo"), KvAccessUserInfoInitialization, KvAccessUserInfoFinalization},
        {QStringLiteral("dmMastCfg"), {}, dmMastCfgFinalization},
        // Report-number prefixes take the agency abbreviation from the master configuration.
        {QStringLiteral("KvSearchLib"),
         [] { SetAgencyAbbreviationSource([] { return GetAgencyInfo(QStringLiteral("ABBREV")); }); },
         {}},
    };
}

// The start-up bench wraps the first step's create to set dtmAccess->LoginDialog after it runs, so
// the access tables must stay first.
std::vector<StartupStep> TamorixStartupSteps()
{
    return {
        {QStringLiteral("Server Access Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmAccess); }},
        {QStringLiteral("Configuration Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmMastCfg); }},
        {QStringLiteral("Employee Master Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmEMPMAST); }},
        {QStringLiteral("MNI Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmMNI); }},
        {QStringLiteral("Tamor Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmTamor); }},
        // The reports form and the record forms are made when first used (their globals stay
        // null until then): building them before the login was most of the start-up's work.
        {QStringLiteral("User Interface"),
         [](ApplicationForms &forms) {
             // Only the main form is built eagerly; the bench waits for it to become visible
             // before searching.
             forms.CreateForm(frmTamorMain);
             forms.CreateOnFirstUse(frmTamorReports);
         }},
        {QStringLiteral("User Interface"), [](ApplicationForms &forms) { forms.CreateOnFirstUse(frmReceiptInfo); }},
        {QStringLiteral("User Interface"), [](ApplicationForms &forms) { forms.CreateOnFirstUse(frmLevyInfo); }},
    };
}
