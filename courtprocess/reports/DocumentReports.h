#pragma once

class TfrmTamorReports;

// The document's printed papers on the reports form: "rptDocReceipt", "rptDocWkSht",
// "rptDocRtnSvc" and "rptDocCombo", each a builder of a fresh layout over pipeTamor.
void RegisterDocumentReports(TfrmTamorReports &reports);
