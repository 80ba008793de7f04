#pragma once

#include "platform/report/ReportOutput.h"

#include <QString>

// A PDF file at 1200 dpi, each page in its own orientation.
class PdfOutput : public ReportOutput
{
public:
    explicit PdfOutput(const QString &fileName);

    Device device() const override { return Device::PdfFile; }
    // Raises an error naming the file when it cannot be written.
    void output(const RenderedReport &report) override;

private:
    QString m_fileName;
};
