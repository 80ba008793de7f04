/*
 * Keeps the program-wide maker of report contexts in a function-local static, which stays empty
 * until main sets it; each programReportContext call builds a fresh context from it.
 */
#include "courtprocess/reports/TamorReportContext.h"

#include "platform/system/Exceptions.h"

namespace {

TamorReportContextMaker &programMaker()
{
    static TamorReportContextMaker make;
    return make;
}

} // namespace

void setProgramReportContext(TamorReportContextMaker make)
{
    programMaker() = std::move(make);
}

std::unique_ptr<TamorReportContext> programReportContext()
{
    // An empty maker means setProgramReportContext has not run yet.
    if (!programMaker())
        throw Exception(QStringLiteral("The reports have no program context: the main window has not been made."));
    return programMaker()();
}
