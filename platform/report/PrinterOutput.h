#pragma once

#include "platform/report/ReportOutput.h"

#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <functional>

class GeneratedPages;

// The printer: the report's copies, uncollated, optionally after a print dialog preset with
// them (Cancel prints nothing). Callers may choose the printer or a file through printer().
class PrinterOutput : public ReportOutput
{
public:
    // Shows the print dialog over the printer; false when the user cancels.
    using PrintDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;

    explicit PrinterOutput(QWidget *dialogParent = nullptr, bool askFirst = false);

    Device device() const override { return Device::Printer; }
    void output(const RenderedReport &report) override;
    // Generates every page first (the dialog offers them all), then prints them one at a time.
    void print(ReportEngine &engine) override;

    QPrinter &printer() { return m_printer; }
    // Replaces the print dialog (tests answer it); an empty one restores QPrintDialog.
    void setPrintDialog(PrintDialog dialog) { m_dialog = std::move(dialog); }

private:
    void printPages(const GeneratedPages &pages);

    QPointer<QWidget> m_dialogParent;
    bool m_askFirst;
    QPrinter m_printer;
    PrintDialog m_dialog;
};
