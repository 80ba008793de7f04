#pragma once

struct RenderedReport;

// Where generated pages go: the screen preview, the printer, a PDF file, or a recording.
class ReportOutput
{
public:
    enum class Device { Screen, Printer, PdfFile };

    virtual ~ReportOutput() = default;

    virtual Device device() const = 0;
    virtual void output(const RenderedReport &report) = 0;
};
