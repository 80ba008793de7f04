#pragma once

#include <memory>

class Report;
class TfrmTamorReports;

// "rptDocReceipt": the receipt given when a paper and its deposit are taken in (one row of qryTamor).
std::unique_ptr<Report> BuildDocReceipt(TfrmTamorReports &reports);
