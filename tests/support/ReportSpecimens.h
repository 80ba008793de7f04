#pragma once

#include "platform/report/PdfOutput.h"
#include "platform/report/RenderedReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// Writes a print as PDF and PNG pages (build/tests/specimens/<report>-<engine>*) for a look;
// fails the test when pdftoppm (poppler-utils) does not turn it into pages.
inline void writeSpecimen(const RenderedReport &printed, const QString &engine)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/specimens");
    QDir().mkpath(folder);
    const QString base = folder + QStringLiteral("/%1-%2").arg(printed.name, engine);
    PdfOutput(base + QStringLiteral(".pdf")).output(printed);
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), base + ".pdf", base});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0)
        << "pdftoppm (poppler-utils) failed: " << pdftoppm.readAllStandardError().toStdString();
}
