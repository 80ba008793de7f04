#pragma once

#include "platform/report/ReportOutput.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class GeneratedPages;
class QPrinter;

// The screen preview (ReportPreview), maximized, a whole page at a time. Generation runs in slices
// on the user-interface thread while the preview is open: the first page shows as soon as it is
// made, the user can page, cancel or close meanwhile, and the pages wait in a temporary file.
// Printing from it asks through a print dialog preset with the report's copies, uncollated.
class PreviewOutput : public ReportOutput
{
public:
    explicit PreviewOutput(QWidget *parent = nullptr);

    Device device() const override { return Device::Screen; }
    // Shows the preview modally until the user closes it.
    void output(const RenderedReport &report) override;
    void print(ReportEngine &engine) override;

    // The printer the preview of the pages prints to.
    static std::unique_ptr<QPrinter> printerFor(const GeneratedPages &pages);

private:
    static void printFromPreview(const GeneratedPages &pages, QPrinter &printer, QWidget *preview);

    QPointer<QWidget> m_parent;
};
