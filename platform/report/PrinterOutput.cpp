#include "platform/report/PrinterOutput.h"

#include "platform/report/PagePainter.h"
#include "platform/report/RenderedReport.h"

#include <QPrintDialog>

namespace {

bool askUser(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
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
    m_printer.setDocName(report.name);
    m_printer.setFullPage(true);
    m_printer.setCopyCount(report.copies);
    m_printer.setCollateCopies(false);
    if (m_askFirst && !(m_dialog ? m_dialog(m_printer, m_dialogParent) : askUser(m_printer, m_dialogParent)))
        return;
    PagePainter::drawAll(m_printer, report);
}
