/*
 * Prints a report's pages to the held QPrinter. Both output paths end in printPages, which applies
 * the report's name and copies. It then optionally asks through the print dialog, or through the
 * replacement set on it, and draws the chosen range.
 */
#include "platform/report/PrinterOutput.h"

#include "platform/report/EventLoopSlices.h"
#include "platform/report/GeneratedPages.h"
#include "platform/report/PagePainter.h"
#include "platform/report/RenderedReport.h"

#include <QPrintDialog>

namespace {

bool askUser(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    // The limits are the 1 to page count that printPages sets just before the call.
    dialog.setMinMax(printer.fromPage(), printer.toPage());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PrinterOutput::PrinterOutput(QWidget *dialogParent, bool askFirst)
    : m_dialogParent(dialogParent)
    , m_askFirst(askFirst)
    , m_printer(QPrinter::HighResolution)
{
}

void PrinterOutput::output(const RenderedReport &report)
{
    printPages(GeneratedPages(report));
}

void PrinterOutput::print(ReportEngine &engine)
{
    printPages(*GeneratedPages::generate(engine));
}

void PrinterOutput::printPages(const GeneratedPages &pages)
{
    m_printer.setDocName(pages.documentName());
    m_printer.setFullPage(true);
    m_printer.setCopyCount(pages.copies());
    m_printer.setCollateCopies(false);
    const int pageCount = pages.count();
    // An empty report prints nothing and shows no dialog.
    if (pageCount == 0)
        return;
    // The dialog offers the report's pages; a range chosen there is what gets printed.
    m_printer.setPrintRange(QPrinter::AllPages);
    m_printer.setFromTo(1, pageCount);
    // With askFirst off, the full range prints without a dialog.
    if (m_askFirst && !(m_dialog ? m_dialog(m_printer, m_dialogParent) : askUser(m_printer, m_dialogParent)))
        return;
    int first = 0;
    int last = pageCount - 1;
    // A range of 2 to 4 draws indexes 1 to 3; a to-page of 0 runs to the last page.
    if (m_printer.printRange() == QPrinter::PageRange && m_printer.fromPage() > 0) {
        first = m_printer.fromPage() - 1;
        last = (m_printer.toPage() > 0 ? m_printer.toPage() : pageCount) - 1;
    }
    EventLoopSlices slices(QEventLoop::ExcludeUserInputEvents);
    PagePainter::drawRange(m_printer, pages, first, last, [&slices] { slices.turn(); });
}
