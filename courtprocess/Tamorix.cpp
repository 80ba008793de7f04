#include "courtprocess/data/dmTamor.h"
#include "courtprocess/main/fmTamorMain.h"
#include "framework/access/dmAccess.h"
#include "framework/app/ApplicationForms.h"
#include "framework/app/ProgramModules.h"
#include "framework/app/ProgramStartup.h"
#include "framework/app/utDisableProcessWindowsGhosting.h"
#include "framework/errors/TollvikEurekaProcs7.h"
#include "framework/forms/KvApplicationInfo.h"
#include "framework/forms/KvHtmlHelp.h"
#include "framework/reference/KvAccessUserInfo.h"
#include "framework/reference/dmEMPMAST.h"
#include "framework/reference/dmMNI.h"
#include "framework/reference/dmMastCfg.h"
#include "framework/search/KvSearchLib.h"
#include "framework/search/KvSoundex.h"
#include "platform/crash/ErrorHandling.h"
#include "platform/crash/GuardedApplication.h"
#include "platform/system/LocalTimeZone.h"
#include "suite/routines/SuiteRoutines.h"

namespace {

// The modules' initialisations, in their order; finalisations run in reverse.
std::vector<ProgramModule> programModules()
{
    return {
        {QStringLiteral("TollvikEurekaProcs7"), [] { TollvikEurekaProcs7::Initialize(); },
         TollvikEurekaProcs7::Finalize},
        {QStringLiteral("SuiteRoutines"), installSuiteRoutines, {}},
        {QStringLiteral("KvSoundex"), RegisterSqliteSoundex, {}},
        {QStringLiteral("dmAccess"), dmAccessInitialization, {}},
        {QStringLiteral("KvApplicationInfo"), KvApplicationInfoInitialization, KvApplicationInfoFinalization},
        {QStringLiteral("KvHtmlHelp"), [] { KvHtmlHelpInitialization(); }, KvHtmlHelpFinalization},
        {QStringLiteral("utDisableProcessWindowsGhosting"), utDisableProcessWindowsGhostingInitialization, {}},
        {QStringLiteral("KvAccessUserInfo"), KvAccessUserInfoInitialization, KvAccessUserInfoFinalization},
        {QStringLiteral("dmMastCfg"), {}, dmMastCfgFinalization},
        // Report-number prefixes take the agency abbreviation from the master configuration.
        {QStringLiteral("KvSearchLib"),
         [] { SetAgencyAbbreviationSource([] { return GetAgencyInfo(QStringLiteral("ABBREV")); }); }, {}},
    };
}

// The eight creation steps; a step without a create function shows its name and creates nothing.
std::vector<StartupStep> startupSteps()
{
    return {
        {QStringLiteral("Server Access Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmAccess); }},
        {QStringLiteral("Configuration Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmMastCfg); }},
        {QStringLiteral("Employee Master Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmEMPMAST); }},
        {QStringLiteral("MNI Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmMNI); }},
        {QStringLiteral("Tamor Tables"), [](ApplicationForms &forms) { forms.CreateForm(dtmTamor); }},
        {QStringLiteral("User Interface"), [](ApplicationForms &forms) { forms.CreateForm(frmTamorMain); }},
        {QStringLiteral("User Interface"), {}},
        {QStringLiteral("User Interface"), {}},
    };
}

} // namespace

int main(int argc, char **argv)
{
    // Started again after a crash or freeze: show and send that report, nothing else.
    if (const int helperExit = TollvikEurekaProcs7::RunCrashHelperIfRequested(argc, argv); helperExit >= 0)
        return helperExit;

    pinLocalTimeZone();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamorix"));

    ProgramModules modules(programModules());
    int exitCode = 1;
    try {
        modules.initializeAll();
        exitCode = RunProgram(applicationForms(), startupSteps());
    } catch (...) {
        handleCurrentException();
    }
    applicationForms().destroyAll(); // last created first, before the finalisations
    modules.finalizeAll();
    return exitCode;
}
