#pragma once

#include <memory>

class Report;
class TfrmTamorReports;

// "rptSaleNotice": the notice of sheriff's sale, worded by TEMPLATES.SaleNotice.
std::unique_ptr<Report> BuildSaleNotice(TfrmTamorReports &reports);
// "rptNoticeOfLevy": the notice of levy with its rich-text wording (TEMPLATES.LevyNotice), the
// sworn declaration and the notary block.
std::unique_ptr<Report> BuildNoticeOfLevy(TfrmTamorReports &reports);
// "rptReleaseOfLevy": the release of sheriff's levy (TEMPLATES.LevyRelease), signed and sworn.
std::unique_ptr<Report> BuildReleaseOfLevy(TfrmTamorReports &reports);
