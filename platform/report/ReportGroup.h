#pragma once

#include "platform/report/ReportBand.h"

// A group of consecutive rows whose break field has the same text. Its header prints before the
// group's first row (kept on one page with that row) and its footer after the last; a header that
// repeats prints again at the top of each page or column the group continues on.
class ReportGroup
{
public:
    ReportGroup(const QString &breakField, const QString &name);

    const QString &breakField() const { return m_breakField; }
    ReportBand *header() { return &m_header; }
    ReportBand *footer() { return &m_footer; }
    bool repeatsOnEachPage() const { return m_repeats; }
    void setRepeatsOnEachPage(bool repeats) { m_repeats = repeats; }

private:
    QString m_breakField;
    bool m_repeats = false;
    ReportBand m_header;
    ReportBand m_footer;
};
