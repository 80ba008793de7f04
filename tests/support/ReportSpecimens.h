#pragma once

#include "platform/report/PdfOutput.h"
#include "platform/report/RenderedReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// Writes a print as PDF and PNG pages (build/tests/specimens/<report>-<engine>*) for a look, the
// pages up to lastPage when one is given; fails the test when pdftoppm (poppler-utils) does not
// turn it into pages.
inline void writeSpecimen(const RenderedReport &printed, const QString &engine, int lastPage = 0)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/specimens");
    QDir().mkpath(folder);
    const QString base = folder + QStringLiteral("/%1-%2").arg(printed.name, engine);
    PdfOutput(base + QStringLiteral(".pdf")).output(printed);
    QStringList arguments{QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80")};
    if (lastPage > 0)
        arguments << QStringLiteral("-l") << QString::number(lastPage);
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), arguments << base + ".pdf" << base);
    ASSERT_TRUE(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0)
        << "pdftoppm (poppler-utils) failed: " << pdftoppm.readAllStandardError().toStdString();
}
