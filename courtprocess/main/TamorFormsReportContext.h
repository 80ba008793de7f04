#pragma once

#include "courtprocess/reports/TamorReportContext.h"

// The program's: the main window's, the document form's and the levy form's public fields; the
// total interest is the levy form's recomputation of the levy it shows.
class TamorFormsReportContext : public TamorReportContext
{
public:
    QString agencyName() const override;
    QString userName() const override;
    QString county() const override;
    QString state() const override;
    QStringList geographyCaptions() const override;
    QString processTypeText() const override;
    QString documentReportType() const override;
    QString totalDueCaption() const override;
    QString levyReportType() const override;
    Currency totalInterest() override;
    QDateTime now() const override;
};
