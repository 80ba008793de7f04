#pragma once

// Makes the suite's server routines reachable on SQLite: registers the functions on every new
// SQLite connection and the procedures with the stored-procedure layer. Call once at start-up,
// before the first connection is opened; later calls do nothing.
void installSuiteRoutines();
