#pragma once

#include "framework/app/ApplicationForms.h"

#include <QString>
#include <chrono>
#include <functional>
#include <vector>

// One step of the program's start-up: the splash shows its name, then create() makes the
// step's forms and data modules through the application's creation call. A step whose objects
// do not exist yet has no create().
struct StartupStep
{
    QString name;
    std::function<void(ApplicationForms &forms)> create;
};

struct StartupOptions
{
    // How long the splash stays after the last step when no step created a main window.
    std::chrono::milliseconds splashHoldWithoutMainWindow{5000};
};

// The main program: shows the splash, sets the application title to "Tamorix", takes the
// steps, frees the splash (also when a step fails), then shows the main window and runs the
// event loop. An error that escapes a step or the main window's first show goes to the error
// handling's standard notification and ends start-up with exit code 1. An error inside a
// creation handler is shown and start-up goes on. Without a main window the program ends
// after the splash with 0. The caller destroys the forms and runs the finalisations.
// (Keeping the main form on the task bar needs no setting here: every parentless window has
// a task-bar entry of its own.)
int RunProgram(ApplicationForms &forms, const std::vector<StartupStep> &steps, const StartupOptions &options = {});
