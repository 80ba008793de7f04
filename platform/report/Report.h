#pragma once

#include "platform/report/ReportBand.h"
#include "platform/report/ReportGroup.h"

#include <QDateTime>
#include <QMargins>
#include <QPageLayout>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ReportPipeline;

// A report's definition, built fresh for every print: Letter paper, orientation, margins and
// columns (hundredths of a millimetre), copies, the main pipeline, the bands and groups, a page
// limit and the hooks. Generation (ReportEngine) reads it and runs its hooks; what a hook
// changes stays changed for the rest of the print.
class Report
{
public:
    using BeforePrint = std::function<void()>;
    using Clock = std::function<QDateTime()>;

    static constexpr QSize LetterSize{21590, 27940};

    explicit Report(const QString &name);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const QString &name() const { return m_name; }
    // What the preview's window, the print job and the PDF are called; the name unless set.
    QString documentName() const { return m_documentName.isEmpty() ? m_name : m_documentName; }
    void setDocumentName(const QString &documentName) { m_documentName = documentName; }
    QSize paperSize() const { return LetterSize; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    const QMargins &margins() const { return m_margins; }
    void setMargins(const QMargins &margins) { m_margins = margins; }
    int copies() const { return m_copies; }
    // At least one.
    void setCopies(int copies) { m_copies = qMax(1, copies); }
    // Pages after this many are dropped; 0 keeps all.
    int pageLimit() const { return m_pageLimit; }
    void setPageLimit(int pages) { m_pageLimit = qMax(0, pages); }
    // Detail columns across the printable width; they fill down, then across.
    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = qMax(1, columns); }
    int columnWidth() const;

    // Not owned; without a pipeline the detail band prints once.
    ReportPipeline *pipeline() const { return m_pipeline; }
    void setPipeline(ReportPipeline *pipeline) { m_pipeline = pipeline; }

    // Page 1 only, above the page header.
    ReportBand *title() { return &m_title; }
    ReportBand *pageHeader() { return &m_pageHeader; }
    ReportBand *columnHeader() { return &m_columnHeader; }
    ReportBand *detail() { return &m_detail; }
    ReportBand *columnFooter() { return &m_columnFooter; }
    // At the foot of every page.
    ReportBand *pageFooter() { return &m_pageFooter; }
    // Once, after the last row.
    ReportBand *summary() { return &m_summary; }

    // A group inside those added before it.
    ReportGroup *addGroup(const QString &breakField);
    const std::vector<std::unique_ptr<ReportGroup>> &groups() const { return m_groups; }

    void setBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }
    void runBeforePrint();
    // The date and time the system variables print; the current time unless set.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const;

private:
    QString m_name;
    QString m_documentName;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMargins m_margins{1270, 1270, 1270, 1270};
    int m_copies = 1;
    int m_pageLimit = 0;
    int m_columns = 1;
    ReportPipeline *m_pipeline = nullptr;
    ReportBand m_title;
    ReportBand m_pageHeader;
    ReportBand m_columnHeader;
    ReportBand m_detail;
    ReportBand m_columnFooter;
    ReportBand m_pageFooter;
    ReportBand m_summary;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    BeforePrint m_beforePrint;
    Clock m_clock;
};
