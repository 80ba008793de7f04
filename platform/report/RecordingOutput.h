#pragma once

#include "platform/report/RenderedReport.h"
#include "platform/report/ReportOutput.h"

#include <QList>

// Keeps what would have been printed, for tests: the device it stands for, the copies and the
// pages of every print.
class RecordingOutput : public ReportOutput
{
public:
    struct Print
    {
        Device device;
        int copies;
        RenderedReport report;
    };

    explicit RecordingOutput(Device device = Device::Screen);

    Device device() const override { return m_device; }
    void output(const RenderedReport &report) override;

    const QList<Print> &prints() const { return m_prints; }

private:
    Device m_device;
    QList<Print> m_prints;
};
