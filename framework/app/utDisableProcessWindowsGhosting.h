#pragma once

// Switches off the system's ghosting of hung windows where the system offers that call.
// No system this program runs on has it, so the initialisation finds nothing and returns.
void utDisableProcessWindowsGhostingInitialization();
