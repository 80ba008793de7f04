/*
 * Keeps the module list and a count of modules whose initialisation finished. Initialisation
 * resumes forward from that count, and finalisation walks it back down to zero.
 */
#include "framework/app/ProgramModules.h"

#include "platform/system/ErrorHandling.h"

ProgramModules::ProgramModules(std::vector<ProgramModule> modules)
    : m_modules(std::move(modules))
{
}

ProgramModules::~ProgramModules()
{
    finalizeAll();
}

void ProgramModules::initializeAll()
{
    while (m_initialized < m_modules.size()) {
        const ProgramModule &module = m_modules[m_initialized];
        if (module.initialization)
            module.initialization();
        // The count moves only after initialization returns, so a module whose initialisation
        // throws is never finalised.
        ++m_initialized;
    }
}

void ProgramModules::finalizeAll()
{
    while (m_initialized > 0) {
        // Pre-decrementing visits the modules in reverse order, from index count-1 down to 0.
        const ProgramModule &module = m_modules[--m_initialized];
        if (module.finalization)
            guarded(module.finalization); // one failing finalisation must not skip the others
    }
}
