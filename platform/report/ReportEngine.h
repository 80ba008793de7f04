#pragma once

#include "platform/report/BandLayout.h"
#include "platform/report/PageFlow.h"
#include "platform/report/RenderedReport.h"

#include <functional>

class Report;
class ReportBand;
class ReportOutput;
class ReportPipeline;
class SubReport;
class TextMeasurer;

// Generates the pages of one print of a report (an engine serves one print). Pass one runs the hooks and lays the bands
// out page by page, leaving page numbers and counts empty; pass two fills those in and aligns them. The title prints on
// page 1 above the page header; the page header and footer are laid out when their page is complete (they see its last
// row) in their stored height, the footer at the page's foot. Groups break when a break field's text changes; detail
// columns fill down, then across. A band that does not fit moves on when kept together, else splits between its strips;
// a strip taller than a page splits its stretching text by lines and clips the rest. A hook that throws ends the
// generation: nothing is returned, so nothing reaches an output. Below the column header of a page or column that a
// group continues on, the headers of the open groups that repeat print again, then the continuation header of a
// sub-report whose rows continue.
//
// Pages can be taken one by one as they are completed (generate with a page handler): only the
// page being laid out is held, and the page numbers of a page handed over are filled in by
// fillPageNumbers when it is read, with the count once it is known.
class ReportEngine
{
public:
    // Receives each complete page in order, its page numbers still empty; it may throw to stop.
    using PageHandler = std::function<void(Page &&page)>;

    ReportEngine(Report &report, const TextMeasurer &measurer);

    const Report &report() const { return m_report; }

    // All pages at once, their page numbers filled in.
    RenderedReport generate();
    // The pages one by one, within the report's page limit; returns their count.
    int generate(const PageHandler &handler);
    // Fills in the page numbers and counts of the page at index of count pages (count < 0: not
    // known yet, printed as "?").
    void fillPageNumbers(Page &page, int index, int count) const;

    // Generates the report and hands the pages to the output (ReportOutput::print).
    static void print(Report &report, const TextMeasurer &measurer, ReportOutput &output);

private:
    // The rows
    void printRows(int rows);
    int firstBrokenGroup(int row) const;
    void printGroupFooters(int innermost, int outermost, int row);
    void printSummary(int rows);
    void runSubReport(SubReport &subReport, int x);

    // Band instances in the flow
    QList<PreparedBand> prepareWithChildren(ReportBand &band, ReportPipeline *pipeline, int row,
                                            bool groupStarts = false);
    void placeAll(const QList<PreparedBand> &bands, int x, bool keepTogether = false);
    void moveOnUnlessFits(int height);
    void place(const PreparedBand &band, int x);
    void placeStrip(PreparedStrip strip, int x, const PreparedBand &band);
    void putStrip(const PreparedStrip &strip, int x, const PreparedBand &band);
    void commitRow();

    // Pages and columns
    void startPage();
    void finishPage();
    void startColumn();
    void closeColumn();
    void breakColumn();
    void newPage();
    void applyPendingBreak();
    void putFixed(const PreparedBand &band, int x, int y);
    void repeatHeaders();
    void putAtTop(const QList<PreparedBand> &bands, int x);
    static int reservedHeight(const ReportBand &band);

    Report &m_report;
    const TextMeasurer &m_measurer;
    BandLayout m_layout;
    PageFlow m_flow;
    int m_lastRow = -1; // the main pipeline's last row on the current page
    int m_pendingRow = -1; // the row of the main band instance being placed
    int m_headerTop = 0;
    bool m_columnOpen = false;
    bool m_breakPending = false;
    // The outermost groups whose header has printed and whose footer has not ended; their headers
    // repeat reading m_groupRow.
    int m_openGroups = 0;
    int m_groupRow = -1;
    // A sub-report whose rows are flowing, at its left, on the row being placed.
    struct Continuation
    {
        SubReport *subReport = nullptr;
        int x = 0;
        int row = -1;
    };
    QList<Continuation> m_continuations;
};
