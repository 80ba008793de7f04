/*
 * Writes a report as a PDF through a QPdfWriter set to the same 1200-dpi space as the measurer and
 * painter. Both entry points go through GeneratedPages and share write, which reads and draws the
 * pages one at a time.
 */
#include "platform/report/PdfOutput.h"

#include "platform/report/EventLoopSlices.h"
#include "platform/report/FontMeasurer.h"
#include "platform/report/GeneratedPages.h"
#include "platform/report/PagePainter.h"
#include "platform/report/RenderedReport.h"
#include "platform/system/Exceptions.h"

#include <QFile>
#include <QPdfWriter>

PdfOutput::PdfOutput(const QString &fileName)
    : m_fileName(fileName)
{
}

void PdfOutput::output(const RenderedReport &report)
{
    // The finished pages are copied into a temporary file and read back page by page.
    write(GeneratedPages(report));
}

void PdfOutput::print(ReportEngine &engine)
{
    // Generation finishes before writing starts, so the page count is known on every page.
    write(*GeneratedPages::generate(engine));
}

void PdfOutput::write(const GeneratedPages &pages) const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("PDF file '%1' cannot be written: %2").arg(m_fileName, file.errorString()));
    QPdfWriter writer(&file);
    writer.setResolution(FontMeasurer::Resolution);
    writer.setTitle(pages.documentName());
    EventLoopSlices slices(QEventLoop::ExcludeUserInputEvents);
    // The event loop turns before each page is read, with user input excluded.
    PagePainter::drawRange(writer, pages, 0, pages.count() - 1, [&slices] { slices.turn(); });
    // The file is closed before its error is checked, so a failure in the final flush is still
    // reported.
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("PDF file '%1' cannot be written: %2").arg(m_fileName, file.errorString()));
}
