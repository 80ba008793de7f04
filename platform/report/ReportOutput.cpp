/*
 * By default generates every page at once and hands them to output.
 */
#include "platform/report/ReportOutput.h"

#include "platform/report/ReportEngine.h"

void ReportOutput::print(ReportEngine &engine)
{
    output(engine.generate());
}
