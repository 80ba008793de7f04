#pragma once

#include "framework/app/ProgramModules.h"
#include "framework/app/ProgramStartup.h"

#include <vector>

// The program's module initialisations, in their order (finalisations run in reverse).
std::vector<ProgramModule> TamorixProgramModules();
// The eight creation steps of start-up; a step without a create function shows its name and
// creates nothing.
std::vector<StartupStep> TamorixStartupSteps();
