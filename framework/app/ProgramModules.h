#pragma once

#include <QString>
#include <functional>
#include <vector>

// A module of the program with a start-up and a shut-down step.
struct ProgramModule
{
    QString name;
    std::function<void()> initialization;
    std::function<void()> finalization;
};

// Runs the modules' initialisations once, in the listed order, and their finalisations in the
// reverse order, only for those whose initialisation ran to its end.
class ProgramModules
{
public:
    explicit ProgramModules(std::vector<ProgramModule> modules);
    ~ProgramModules();
    ProgramModules(const ProgramModules &) = delete;
    ProgramModules &operator=(const ProgramModules &) = delete;

    // An error stops the list and propagates; the modules initialised so far stay so.
    void initializeAll();
    void finalizeAll();

private:
    std::vector<ProgramModule> m_modules;
    size_t m_initialized = 0;
};
