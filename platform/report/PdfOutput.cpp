#include "platform/report/PdfOutput.h"

#include "platform/report/FontMeasurer.h"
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
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("PDF file '%1' cannot be written: %2").arg(m_fileName, file.errorString()));
    QPdfWriter writer(&file);
    writer.setResolution(FontMeasurer::Resolution);
    writer.setTitle(report.documentName);
    PagePainter::drawAll(writer, report);
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("PDF file '%1' cannot be written: %2").arg(m_fileName, file.errorString()));
}
