#pragma once

#include <memory>

class Report;
class TfrmTamorReports;

// "rptDocWkSht": the deputy worksheet, one page per subject to serve.
std::unique_ptr<Report> BuildDocWorksheet(TfrmTamorReports &reports);
