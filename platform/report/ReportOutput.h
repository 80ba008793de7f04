#pragma once

class ReportEngine;
struct RenderedReport;

// Where generated pages go: the screen preview, the printer, a PDF file, or a recording.
class ReportOutput
{
public:
    enum class Device { Screen, Printer, PdfFile };

    virtual ~ReportOutput() = default;

    virtual Device device() const = 0;
    virtual void output(const RenderedReport &report) = 0;
    // Runs the engine's generation and takes its pages; by default all at once through output().
    // The screen, the printer and PDF files take them as they come, in bounded memory.
    virtual void print(ReportEngine &engine);
};
