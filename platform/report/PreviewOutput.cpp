#include "platform/report/PreviewOutput.h"

#include "platform/crash/ErrorHandling.h"
#include "platform/report/PagePainter.h"
#include "platform/report/RenderedReport.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

PreviewOutput::PreviewOutput(QWidget *parent)
    : m_parent(parent)
{
}

std::unique_ptr<QPrinter> PreviewOutput::printerFor(const RenderedReport &report)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(report.documentName);
    printer->setFullPage(true);
    printer->setCopyCount(report.copies);
    printer->setCollateCopies(false);
    return printer;
}

void PreviewOutput::output(const RenderedReport &report)
{
    const std::unique_ptr<QPrinter> printer = printerFor(report);
    QPrintPreviewDialog dialog(printer.get(), m_parent);
    dialog.setWindowTitle(report.documentName);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->setZoomMode(QPrintPreviewWidget::FitInView);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter *target) { guarded([&] { PagePainter::drawAll(*target, report); }); });
    dialog.exec();
}
