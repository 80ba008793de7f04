#pragma once

#include "framework/app/ProgramModules.h"
#include "framework/app/ProgramStartup.h"
#include "framework/errors/TollvikEurekaProcs7.h"

#include <functional>
#include <vector>

// The program's own start-up list, which main() runs and the tests run as it is.

// The application's name and version, which the splash, the login and every crash report show.
void SetTamorixApplicationFacts();

// The modules' initialisations, in their order; finalisations run in reverse. The crash-report
// set-up is the real one unless crashReportSetup gives another (tests record the dialog).
std::vector<ProgramModule> TamorixProgramModules(std::function<TollvikEurekaProcs7::Setup()> crashReportSetup = {});

// The eight creation steps; a step without a create function shows its name and creates nothing.
std::vector<StartupStep> TamorixStartupSteps();
