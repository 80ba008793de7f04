#include "platform/report/PrinterOutput.h"

#include "platform/report/PagePainter.h"
#include "platform/report/RenderedReport.h"

#include <QPrintDialog>

PrinterOutput::PrinterOutput(QWidget *dialogParent, bool askFirst)
    : m_dialogParent(dialogParent)
    , m_askFirst(askFirst)
    , m_printer(QPrinter::HighResolution)
{
}

void PrinterOutput::output(const RenderedReport &report)
{
    m_printer.setDocName(report.name);
    m_printer.setFullPage(true);
    m_printer.setCopyCount(report.copies);
    m_printer.setCollateCopies(false);
    if (m_askFirst) {
        QPrintDialog dialog(&m_printer, m_dialogParent);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PagePainter::drawAll(m_printer, report);
}
