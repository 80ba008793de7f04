/*
 * Maps each document report name to the function that builds its layout, registering all four on
 * the reports form.
 */
#include "courtprocess/reports/DocumentReports.h"

#include "courtprocess/reports/DocComboReport.h"
#include "courtprocess/reports/DocReceiptReport.h"
#include "courtprocess/reports/DocReturnReport.h"
#include "courtprocess/reports/DocWorksheetReport.h"
#include "courtprocess/reports/fmTamorReports.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Report.h"

void RegisterDocumentReports(TfrmTamorReports &reports)
{
    reports.RegisterReport(QStringLiteral("rptDocReceipt"), BuildDocReceipt);
    reports.RegisterReport(QStringLiteral("rptDocWkSht"), BuildDocWorksheet);
    reports.RegisterReport(QStringLiteral("rptDocRtnSvc"), BuildDocReturnOfService);
    reports.RegisterReport(QStringLiteral("rptDocCombo"), BuildDocCombo);
}
