#include "courtprocess/TamorixStartup.h"
#include "framework/app/ApplicationForms.h"
#include "framework/errors/TollvikEurekaProcs7.h"
#include "platform/capture/MediaBackend.h"
#include "platform/crash/GuardedApplication.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/LocalTimeZone.h"

int main(int argc, char **argv)
{
    // Started again after a crash or freeze: show and send that report, nothing else.
    if (const int helperExit = TollvikEurekaProcs7::RunCrashHelperIfRequested(argc, argv); helperExit >= 0)
        return helperExit;

    pinLocalTimeZone();
    chooseMediaBackend();
    GuardedApplication app(argc, argv);
    SetTamorixApplicationFacts();

    ProgramModules modules(TamorixProgramModules());
    int exitCode = 1;
    try {
        modules.initializeAll();
        exitCode = RunProgram(applicationForms(), TamorixStartupSteps());
    } catch (...) {
        handleCurrentException();
    }
    applicationForms().destroyAll(); // last created first, before the finalisations
    modules.finalizeAll();
    return exitCode;
}
