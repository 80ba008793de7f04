#pragma once

#include "platform/report/ReportOutput.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QPrinter;

// The screen preview: a maximized print preview showing whole pages. Printing from it goes to
// a printer preset with the report's copies, uncollated.
class PreviewOutput : public ReportOutput
{
public:
    explicit PreviewOutput(QWidget *parent = nullptr);

    Device device() const override { return Device::Screen; }
    // Shows the preview modally until the user closes it.
    void output(const RenderedReport &report) override;

    // The printer the preview of the report prints to.
    static std::unique_ptr<QPrinter> printerFor(const RenderedReport &report);

private:
    QPointer<QWidget> m_parent;
};
