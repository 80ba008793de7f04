/*
 * Shows reports in a ReportPreview and prints from it. output() previews a finished
 * RenderedReport. print() opens the preview first and feeds it pages as the engine makes them,
 * giving the event loop turns between pages so the preview stays usable and the user can stop.
 * Both use printerFor for the preview's printer and printFromPreview for printing, which asks
 * through a print dialog and then draws the chosen range.
 */
#include "platform/report/PreviewOutput.h"

#include "platform/report/EventLoopSlices.h"
#include "platform/report/GeneratedPages.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

// Thrown through the engine when the user stops the generation; caught where it started.
struct GenerationStopped
{ };

} // namespace

PreviewOutput::PreviewOutput(QWidget *parent)
    : m_parent(parent)
{
}

std::unique_ptr<QPrinter> PreviewOutput::printerFor(const GeneratedPages &pages)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(pages.documentName());
    printer->setFullPage(true);
    printer->setCopyCount(pages.copies());
    printer->setCollateCopies(false);
    return printer;
}

void PreviewOutput::printFromPreview(const GeneratedPages &pages, QPrinter &printer, QWidget *preview)
{
    // The dialog starts on all pages, 1 to the page count, and only those pages can be picked.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, pages.count());
    QPrintDialog dialog(&printer, preview);
    dialog.setMinMax(1, pages.count());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0;
    int last = pages.count() - 1;
    // A chosen range of 2 to 4 draws indexes 1 to 3; a to-page of 0 runs to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = (printer.toPage() > 0 ? printer.toPage() : pages.count()) - 1;
    }
    // Drawing gives the event loop a turn between pages; the slices are built with the flag that
    // leaves out user input.
    EventLoopSlices slices(QEventLoop::ExcludeUserInputEvents);
    PagePainter::drawRange(printer, pages, first, last, [&slices] { slices.turn(); });
}

void PreviewOutput::output(const RenderedReport &report)
{
    const GeneratedPages pages(report);
    ReportPreview preview(
        pages, printerFor(pages), [&] { printFromPreview(pages, *preview.printer(), &preview); }, m_parent);
    // The pages are already complete, so generation is marked ended before the modal run.
    preview.generationEnded();
    preview.exec();
}

void PreviewOutput::print(ReportEngine &engine)
{
    const Report &report = engine.report();
    GeneratedPages pages(report.name(), report.documentName(), report.copies(),
                         [&engine](Page &page, int index, int count) { engine.fillPageNumbers(page, index, count); });
    ReportPreview preview(
        pages, printerFor(pages), [&] { printFromPreview(pages, *preview.printer(), &preview); }, m_parent);
    preview.setWindowModality(Qt::ApplicationModal);
    preview.show();
    // This first turn lets the preview appear before the engine starts.
    EventLoopSlices slices;
    slices.turnNow();
    try {
        if (!preview.stopRequested()) {
            engine.generate([&](Page &&page) {
                pages.append(page);
                preview.pagesAdded();
                // The first page shows at once; later ones between slices.
                if (pages.count() == 1)
                    slices.turnNow();
                else
                    slices.turn();
                // Throwing unwinds out of the engine's generate, so generation ends at this page.
                if (preview.stopRequested())
                    throw GenerationStopped();
            });
            // Reached only when every page was made.
            pages.finish();
        }
    } catch (const GenerationStopped &) {
        // The pages made so far stay in the preview.
    }
    preview.generationEnded();
    // If the user closed the preview during generation, it is not shown again.
    if (preview.isVisible())
        preview.exec();
}
