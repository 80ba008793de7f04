#pragma once

class DemoSuite;

// How much court-process data the demo suite gets.
struct DemoTamorVolume
{
    int documents = 3000;
    int executions = 300;
    int agents = 60;

    // The ordinary demo suite.
    static DemoTamorVolume standard() { return {}; }
    // A large suite for benchmarks: 100,000 documents.
    static DemoTamorVolume large() { return {100000, 10000, 400}; }
};

// Fills the TAMOR database of the suite with deterministic sample data: code lists (courts,
// counties, fine and expense types, the units whose employees serve papers), agents, documents
// of the five categories with one to three subjects each (served ones with service types,
// dates and deputies), fees, deposits, refunds and child-support fines, and writs of execution
// with levies, debtors, costs, deposits, payments and interest periods; then moves the
// module's counters past the numbers used. Employee numbers come from EMPMAST, which must hold
// the demo employees (fillDemoEmployees). One transaction; a TAMOR database that already holds
// documents is left as it is. Throws Exception.
void fillDemoTamor(DemoSuite &suite, const DemoTamorVolume &volume);
