#pragma once

#include "platform/report/ReportOutput.h"

#include <QString>

class GeneratedPages;

// A PDF file at 1200 dpi, each page in its own orientation.
class PdfOutput : public ReportOutput
{
public:
    explicit PdfOutput(const QString &fileName);

    Device device() const override { return Device::PdfFile; }
    // Raises an error naming the file when it cannot be written.
    void output(const RenderedReport &report) override;
    // Generates every page first (their count is printed on them), then writes them one at a time.
    void print(ReportEngine &engine) override;

private:
    void write(const GeneratedPages &pages) const;

    QString m_fileName;
};
