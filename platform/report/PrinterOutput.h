#pragma once

#include "platform/report/ReportOutput.h"

#include <QPointer>
#include <QPrinter>
#include <QWidget>

// The printer: the report's copies, uncollated, optionally after a print dialog preset with
// them (Cancel prints nothing). Callers may choose the printer or a file through printer().
class PrinterOutput : public ReportOutput
{
public:
    explicit PrinterOutput(QWidget *dialogParent = nullptr, bool askFirst = false);

    Device device() const override { return Device::Printer; }
    void output(const RenderedReport &report) override;

    QPrinter &printer() { return m_printer; }

private:
    QPointer<QWidget> m_dialogParent;
    bool m_askFirst;
    QPrinter m_printer;
};
