#pragma once

#include <memory>

class Report;
class TfrmTamorReports;

// "rptDocRtnSvc": the return of service of one subject, worded by the document form's report type.
std::unique_ptr<Report> BuildDocReturnOfService(TfrmTamorReports &reports);
