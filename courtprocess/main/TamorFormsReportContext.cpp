/*
 * Answers the reports' questions from the live forms: each reader looks up the form's global at
 * call time and returns an empty value, or a default Currency, while that form does not exist. The
 * main window's text fields all go through one helper that takes a pointer to member, so their
 * null check lives in one place. totalInterest alone is non-const, because it has the levy form
 * recompute before reading.
 */
#include "courtprocess/main/TamorFormsReportContext.h"

#include "courtprocess/main/fmTamorMain.h"
#include "courtprocess/records/fmLevyInfo.h"
#include "courtprocess/records/fmReceiptInfo.h"

namespace {

// A field of the main window; empty while there is none.
QString mainWindowText(QString TfrmTamorMain::*field)
{
    return frmTamorMain ? frmTamorMain->*field : QString();
}

} // namespace

QString TamorFormsReportContext::agencyName() const
{
    return mainWindowText(&TfrmTamorMain::xsAgency);
}

QString TamorFormsReportContext::userName() const
{
    return mainWindowText(&TfrmTamorMain::xsUser);
}

QString TamorFormsReportContext::county() const
{
    return mainWindowText(&TfrmTamorMain::xsOrgCounty);
}

QString TamorFormsReportContext::state() const
{
    return mainWindowText(&TfrmTamorMain::xsOrgState);
}

QStringList TamorFormsReportContext::geographyCaptions() const
{
    // Always four entries, in the order area, sub-area 1, 2, 3; each one is empty while there is
    // no main window.
    return {mainWindowText(&TfrmTamorMain::xsGeoAreaName), mainWindowText(&TfrmTamorMain::xsGeoSub1Name),
            mainWindowText(&TfrmTamorMain::xsGeoSub2Name), mainWindowText(&TfrmTamorMain::xsGeoSub3Name)};
}

QString TamorFormsReportContext::processTypeText() const
{
    return frmReceiptInfo ? frmReceiptInfo->dblcProcessType->currentText() : QString();
}

QString TamorFormsReportContext::documentReportType() const
{
    return frmReceiptInfo ? frmReceiptInfo->xsReportType : QString();
}

QString TamorFormsReportContext::totalDueCaption() const
{
    return frmReceiptInfo ? frmReceiptInfo->totalDueText() : QString();
}

QString TamorFormsReportContext::levyReportType() const
{
    return frmLevyInfo ? frmLevyInfo->xsReportType : QString();
}

Currency TamorFormsReportContext::totalInterest()
{
    if (!frmLevyInfo)
        return Currency();
    // Recomputed on every call, so the figure is for the levy the form shows now.
    frmLevyInfo->CalculateTotalInterest();
    return frmLevyInfo->xdTotalInterest;
}

QDateTime TamorFormsReportContext::now() const
{
    return QDateTime::currentDateTime();
}
