/*
 * Records each output call with this output's device and the report's copies and pages.
 */
#include "platform/report/RecordingOutput.h"

RecordingOutput::RecordingOutput(Device device)
    : m_device(device)
{
}

void RecordingOutput::output(const RenderedReport &report)
{
    m_prints.append(Print{m_device, report.copies, report});
}
