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
// whose judgement text states their first levy's judgement amount, with levies, debtors, costs,
// deposits, payments and interest periods (their interest as the levy form computes it); then
// moves the module's counters past the numbers used. Employee numbers come from EMPMAST, which
// must hold the demo employees (fillDemoEmployees). One transaction; a TAMOR database that
// already holds documents is left as it is. Throws Exception.
void fillDemoTamor(DemoSuite &suite, const DemoTamorVolume &volume);

// What bringing a demo suite's court-process records to the program's rules changed.
struct DemoTamorUpgrade
{
    int interestAmounts = 0; // interest rows given the amount the levy form computes
    int judgementTexts = 0; // writs whose judgement text now states their levy's judgement amount
};

// Brings the court-process records of a demo suite made by an older generator to the program's
// rules: each interest row's amount as the levy form computes and stores it when it shows the
// levy, and the generator's judgement text of each writ stating the judgement amount of its
// first levy (a text of other wording is kept). Writes only the rows that differ, in one
// transaction, so a second run changes nothing; adds a summary line when it changed rows.
// Throws Exception.
DemoTamorUpgrade upgradeDemoTamor(DemoSuite &suite);
