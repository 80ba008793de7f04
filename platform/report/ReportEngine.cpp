/*
 * Lays out a Report into pages. generate() runs the before-print hook and sets up the PageFlow. It
 * then walks the main pipeline's rows, printing group headers, detail and footers, then the
 * summary, and hands each finished page to a handler. Prepared bands are placed top to bottom;
 * strips that do not fit move on or split across columns and pages. Page headers and footers are
 * drawn when a page finishes, and page numbers are filled in afterwards once the count is known.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/Report.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPipeline.h"
#include "platform/report/ReportSystemVariable.h"
#include "platform/report/SubReport.h"
#include "platform/system/Exceptions.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// Without a pipeline a band prints once, in row -1.
int rowCountOf(const ReportPipeline *pipeline)
{
    return pipeline ? pipeline->rowCount() : 1;
}

int rowAt(const ReportPipeline *pipeline, int index)
{
    return pipeline ? index : -1;
}

int currentRowOf(const ReportPipeline *pipeline)
{
    return pipeline ? pipeline->currentRow() : -1;
}

int heightOf(const QList<PreparedBand> &bands)
{
    int height = 0;
    for (const PreparedBand &band : bands)
        height += band.visible ? band.height() : 0;
    return height;
}

} // namespace

ReportEngine::ReportEngine(Report &report, const TextMeasurer &measurer)
    : m_report(report)
    , m_measurer(measurer)
    , m_layout(measurer, report.now())
{
}

void ReportEngine::print(Report &report, const TextMeasurer &measurer, ReportOutput &output)
{
    // The engine lives only for this call; the output decides whether pages are collected first or
    // shown as they come.
    ReportEngine engine(report, measurer);
    output.print(engine);
}

RenderedReport ReportEngine::generate()
{
    QList<Page> pages;
    // Pages are held until the count is known, because every page's numbers need the total.
    const int count = generate([&pages](Page &&page) { pages.append(std::move(page)); });
    for (int index = 0; index < pages.size(); ++index)
        fillPageNumbers(pages[index], index, count);
    return RenderedReport{m_report.name(), m_report.copies(), pages, m_report.documentName()};
}

int ReportEngine::generate(const PageHandler &handler)
{
    const int limit = m_report.pageLimit();
    int handedOver = 0;
    // Past the limit, pages are still made so the rows run to the end, but they are dropped: with
    // a limit of 3, the fourth page and later never reach the handler, and 3 is returned.
    m_flow.setPageHandler([&](Page &&page) {
        if (limit > 0 && handedOver >= limit)
            return;
        ++handedOver;
        handler(std::move(page));
    });
    // The handler captures this call's locals, so it is cleared on every exit, including an
    // exception thrown from the page handler.
    const auto dropHandler = qScopeGuard([this] { m_flow.setPageHandler({}); });

    m_report.runBeforePrint();
    m_flow.configure(m_report.paperSize(), m_report.orientation(), m_report.margins(), m_report.columns(),
                     m_report.columnWidth());
    ReportPipeline *pipeline = m_report.pipeline();
    const int rows = rowCountOf(pipeline);
    if (pipeline)
        pipeline->moveTo(rows > 0 ? 0 : -1);

    // Order matters: the first page opens before any row, the summary follows the last group
    // footers, and the last page is handed over only after it is finished.
    startPage();
    printRows(rows);
    printSummary(rows);
    finishPage();
    m_flow.handOverPage();
    return handedOver;
}

void ReportEngine::fillPageNumbers(Page &page, int index, int count) const
{
    const QList<PageFlow::PageVariable> &variables = m_flow.pageVariables();
    // lower_bound needs the variables in page order; the entries for this page then follow in one
    // run.
    auto slot = std::lower_bound(variables.begin(), variables.end(), index,
                                 [](const PageFlow::PageVariable &variable, int page) { return variable.page < page; });
    for (; slot != variables.end() && slot->page == index; ++slot) {
        // An entry that points past the page's items is skipped.
        if (slot->item >= page.items.size())
            continue;
        // Page numbers are one-based: index 0 of a 5-page report gives page 1 of 5.
        const QString text = slot->variable->pageText(index + 1, count);
        page.items[slot->item].text()->lines = slot->variable->layOutText(text, m_measurer).lines;
    }
}

// --- The rows ---

void ReportEngine::printRows(int rows)
{
    ReportPipeline *pipeline = m_report.pipeline();
    const auto &groups = m_report.groups();
    const int groupCount = int(groups.size());
    for (int index = 0; index < rows; ++index) {
        const int row = rowAt(pipeline, index);
        // The first row opens every group. Later, with groups Region then City, a row where only
        // City changes gives 1: City's footer prints, then City's header.
        const int broken = index == 0 ? 0 : firstBrokenGroup(row);
        if (index > 0)
            printGroupFooters(groupCount - 1, broken, row - 1);
        const bool groupStarts = broken < groupCount;
        // For the first row no footers ran, so this drops every open group; on later rows the
        // footers have already brought it down to broken.
        m_openGroups = qMin(m_openGroups, broken);
        m_groupRow = row;
        QList<PreparedBand> bands;
        for (int g = broken; g < groupCount; ++g)
            bands << prepareWithChildren(*groups[g]->header(), pipeline, row, true);
        bands << prepareWithChildren(*m_report.detail(), pipeline, row, groupStarts);
        // The headers are kept with the first detail only when a group starts.
        placeAll(bands, 0, broken < groupCount);
    }
    if (rows > 0)
        printGroupFooters(groupCount - 1, 0, rowAt(pipeline, rows - 1));
    m_openGroups = 0;
}

// The outermost group whose break field changes from the previous row to this one; inner groups
// break with it. The group count when none breaks.
int ReportEngine::firstBrokenGroup(int row) const
{
    const ReportPipeline *pipeline = m_report.pipeline();
    const auto &groups = m_report.groups();
    for (int g = 0; g < int(groups.size()); ++g) {
        const QString &field = groups[g]->breakField();
        // Values are compared as text, so values of different types with the same text do not
        // break a group.
        if (pipeline && pipeline->value(row - 1, field).toString() != pipeline->value(row, field).toString())
            return g;
    }
    return int(groups.size());
}

void ReportEngine::printGroupFooters(int innermost, int outermost, int row)
{
    // A footer that moves on to a new page prints under its group's repeated header.
    m_groupRow = row;
    for (int g = innermost; g >= outermost; --g) {
        // While footer g prints, group g still counts as open, so a break inside the footer
        // repeats g's header but no closed inner one. Afterwards only the groups outside g stay
        // open.
        m_openGroups = qMin(m_openGroups, g + 1);
        placeAll(prepareWithChildren(*m_report.groups()[g]->footer(), m_report.pipeline(), row), 0);
        m_openGroups = g;
    }
}

void ReportEngine::printSummary(int rows)
{
    // The last detail column closes with its footer before the summary leaves the columns.
    closeColumn();
    m_flow.leaveColumns();
    ReportPipeline *pipeline = m_report.pipeline();
    const int row = rows > 0 ? rowAt(pipeline, rows - 1) : -1;
    placeAll(prepareWithChildren(*m_report.summary(), pipeline, row), 0);
}

void ReportEngine::runSubReport(SubReport &subReport, int x)
{
    ReportPipeline *pipeline = subReport.pipeline();
    const int rows = rowCountOf(pipeline);
    // A sub-report's position is relative to the strip's x.
    const int left = x + subReport.rect().x();
    m_flow.moveDown(subReport.rect().y());
    placeAll(prepareWithChildren(*subReport.title(), pipeline, rows > 0 ? rowAt(pipeline, 0) : -1), left);
    // While its detail runs, the sub-report is a continuation, so a break repeats its continuation
    // header on the row being printed; the title and summary print without it.
    m_continuations << Continuation{&subReport, left, -1};
    for (int index = 0; index < rows; ++index) {
        m_continuations.last().row = rowAt(pipeline, index);
        placeAll(prepareWithChildren(*subReport.detail(), pipeline, rowAt(pipeline, index)), left);
    }
    m_continuations.removeLast();
    placeAll(prepareWithChildren(*subReport.summary(), pipeline, rows > 0 ? rowAt(pipeline, rows - 1) : -1), left);
}

// --- Band instances in the flow ---

// The band's instance followed by its children's; a new page after the band comes after them.
QList<PreparedBand> ReportEngine::prepareWithChildren(ReportBand &band, ReportPipeline *pipeline, int row,
                                                      bool groupStarts)
{
    QList<PreparedBand> bands{m_layout.prepare(band, pipeline, row, groupStarts)};
    // The children of a hidden band are not prepared.
    if (!bands.first().visible)
        return bands;
    for (const auto &child : band.children())
        bands << prepareWithChildren(*child, pipeline, row, groupStarts);
    // A band with two children and newPageAfter passes the break to the second child, so the page
    // breaks after all three.
    if (bands.size() > 1 && bands.first().newPageAfter) {
        bands.first().newPageAfter = false;
        bands.last().newPageAfter = true;
    }
    return bands;
}

// With keepTogether the bands move on together when they do not fit (group headers with their
// first row), unless they would not fit a whole column either.
void ReportEngine::placeAll(const QList<PreparedBand> &bands, int x, bool keepTogether)
{
    if (keepTogether)
        moveOnUnlessFits(heightOf(bands));
    for (const PreparedBand &band : bands)
        place(band, x);
}

void ReportEngine::moveOnUnlessFits(int height)
{
    // Nothing to keep together, so no pending break is taken here.
    if (height <= 0)
        return;
    // A pending new page comes first, so the height is measured on the page it will print on.
    applyPendingBreak();
    // Moves on only when the block would fit a fresh column; a taller block stays and splits. With
    // 200 remaining, a 300 block and 900 of column space, the column breaks.
    if (height > m_flow.remaining() && !m_flow.atColumnTop() && height <= m_flow.columnSpace())
        breakColumn();
}

void ReportEngine::place(const PreparedBand &band, int x)
{
    // Only main-pipeline rows count toward the page's last row; sub-report rows do not.
    if (band.pipeline && band.pipeline == m_report.pipeline())
        m_pendingRow = band.row;
    if (band.visible) {
        if (band.keepTogether)
            moveOnUnlessFits(band.height());
        for (const PreparedStrip &strip : band.strips) {
            if (strip.subReport)
                runSubReport(*strip.subReport, x);
            else
                placeStrip(strip, x, band);
        }
        // The break waits for the next strip, so a break after the last band adds no empty page.
        m_breakPending = m_breakPending || band.newPageAfter;
    }
    const auto &groups = m_report.groups();
    // A placed header opens its group for repeated headers, even when it is hidden.
    for (int g = 0; g < int(groups.size()); ++g) {
        if (band.band == groups[g]->header())
            m_openGroups = g + 1;
    }
    // The row is committed even when the band was hidden or empty.
    commitRow();
}

void ReportEngine::placeStrip(PreparedStrip strip, int x, const PreparedBand &band)
{
    // An empty strip takes no space and causes no break.
    if (strip.isEmpty())
        return;
    applyPendingBreak();
    while (strip.height > m_flow.remaining()) {
        const bool atTop = m_flow.atColumnTop();
        // Breaks whole when the strip fits a fresh column or nothing is left here: with 100
        // remaining, a 300 strip and a 900 column, it goes to the next column.
        if (!atTop && (strip.height <= m_flow.columnSpace() || m_flow.remaining() <= 0)) {
            breakColumn();
            continue;
        }
        // At a column top with no room left, breaking would repeat forever, so the loop stops.
        if (m_flow.remaining() <= 0)
            break; // no room even in an empty column: printed as it is
        // Otherwise the strip splits: with 300 remaining, a 400 column and a 500 strip, 300 prints
        // here and 200 prints after the break.
        PreparedStrip rest = strip.splitAt(m_flow.remaining(), atTop);
        putStrip(strip, x, band);
        strip = std::move(rest);
        breakColumn();
    }
    putStrip(strip, x, band);
}

void ReportEngine::putStrip(const PreparedStrip &strip, int x, const PreparedBand &band)
{
    // The row becomes the page's row only when a strip actually lands, after any break above it,
    // so a page ended by that break shows the row before.
    commitRow();
    m_flow.put(strip, m_flow.columnLeft() + x, m_flow.y(), band.band->name(), band.row);
    m_flow.moveDown(strip.height);
}

// The main band instance being placed is on the current page.
void ReportEngine::commitRow()
{
    if (m_pendingRow >= 0)
        m_lastRow = m_pendingRow;
    m_pendingRow = -1;
}

// --- Pages and columns ---

void ReportEngine::startPage()
{
    m_flow.startPage();
    ReportPipeline *pipeline = m_report.pipeline();
    // Space for the page and column footers is reserved from their stored heights before anything
    // flows.
    m_flow.setFlowBottom(m_flow.bottom() - reservedHeight(*m_report.pageFooter())
                         - reservedHeight(*m_report.columnFooter()));
    // The title prints only on the first page.
    if (m_flow.pageCount() == 1) {
        for (const PreparedBand &band : prepareWithChildren(*m_report.title(), pipeline, currentRowOf(pipeline))) {
            putFixed(band, m_report.margins().left(), m_flow.y());
            m_flow.moveDown(band.height());
        }
    }
    // Only the page header's space is kept now; finishPage draws the header at this spot once the
    // page's last row is known.
    m_headerTop = m_flow.y();
    m_flow.moveDown(reservedHeight(*m_report.pageHeader()));
    m_flow.beginColumns();
    startColumn();
}

// The page header and footer see the page's last row; then the pipeline is back where it was.
void ReportEngine::finishPage()
{
    closeColumn();
    ReportPipeline *pipeline = m_report.pipeline();
    const int resume = currentRowOf(pipeline);
    int y = m_headerTop;
    for (const PreparedBand &band : prepareWithChildren(*m_report.pageHeader(), pipeline, m_lastRow)) {
        putFixed(band, m_report.margins().left(), y);
        y += band.height();
    }
    const QList<PreparedBand> footer = prepareWithChildren(*m_report.pageFooter(), pipeline, m_lastRow);
    // The footer is bottom-aligned: with a bottom of 26670 and a 500 footer, it starts at 26170.
    y = m_flow.bottom() - heightOf(footer);
    for (const PreparedBand &band : footer) {
        putFixed(band, m_report.margins().left(), y);
        y += band.height();
    }
    if (pipeline)
        pipeline->moveTo(resume);
}

void ReportEngine::startColumn()
{
    ReportPipeline *pipeline = m_report.pipeline();
    for (const PreparedBand &band : prepareWithChildren(*m_report.columnHeader(), pipeline, currentRowOf(pipeline))) {
        putFixed(band, m_flow.columnLeft(), m_flow.y());
        m_flow.moveDown(band.height());
    }
    // Repeated headers go under the column header, before the column top is marked.
    repeatHeaders();
    m_flow.markColumnTop();
    m_columnOpen = true;
}

void ReportEngine::closeColumn()
{
    // Stops a second column footer, because printSummary closes the column and finishPage closes
    // it again.
    if (!m_columnOpen)
        return;
    m_columnOpen = false;
    ReportPipeline *pipeline = m_report.pipeline();
    for (const PreparedBand &band : prepareWithChildren(*m_report.columnFooter(), pipeline, currentRowOf(pipeline))) {
        putFixed(band, m_flow.columnLeft(), m_flow.y());
        m_flow.moveDown(band.height());
    }
}

void ReportEngine::breakColumn()
{
    closeColumn();
    // Moves to the next column on the same page if there is one, otherwise to a new page.
    if (m_flow.nextColumn()) {
        startColumn();
        return;
    }
    finishPage();
    startPage();
}

void ReportEngine::newPage()
{
    finishPage();
    startPage();
}

void ReportEngine::applyPendingBreak()
{
    if (!m_breakPending)
        return;
    m_breakPending = false;
    newPage();
}

// Bands that do not flow (title, page and column headers and footers) print where they are put.
void ReportEngine::putFixed(const PreparedBand &band, int x, int y)
{
    if (!band.visible)
        return;
    for (const PreparedStrip &strip : band.strips) {
        // Sub-reports flow and split, which a fixed band cannot do, so they are refused here.
        if (strip.subReport)
            throw Exception(QStringLiteral("Report '%1': sub-report '%2' cannot print in band '%3'.")
                                .arg(m_report.name(), strip.subReport->name(), band.band->name()));
        m_flow.put(strip, x, y, band.band->name(), band.row);
        y += strip.height;
    }
}

// The headers of the open groups that repeat, then the continuation headers of the flowing
// sub-reports, each on the row it reads; then the pipelines are back where they were.
void ReportEngine::repeatHeaders()
{
    ReportPipeline *pipeline = m_report.pipeline();
    const int resume = currentRowOf(pipeline);
    const auto &groups = m_report.groups();
    // Repeats only groups that are still open and set to repeat.
    for (int g = 0; g < m_openGroups && g < int(groups.size()); ++g) {
        if (groups[g]->repeatsOnEachPage())
            putAtTop(prepareWithChildren(*groups[g]->header(), pipeline, m_groupRow, true), m_flow.columnLeft());
    }
    if (pipeline)
        pipeline->moveTo(resume);
    for (const Continuation &continuation : std::as_const(m_continuations)) {
        ReportPipeline *rows = continuation.subReport->pipeline();
        const int resumeRow = currentRowOf(rows);
        // The header is placed at the sub-report's x and reads the row that sub-report was
        // printing.
        putAtTop(prepareWithChildren(*continuation.subReport->continuationHeader(), rows, continuation.row),
                 m_flow.columnLeft() + continuation.x);
        if (rows)
            rows->moveTo(resumeRow);
    }
}

void ReportEngine::putAtTop(const QList<PreparedBand> &bands, int x)
{
    for (const PreparedBand &band : bands) {
        putFixed(band, x, m_flow.y());
        m_flow.moveDown(band.visible ? band.height() : 0);
    }
}

int ReportEngine::reservedHeight(const ReportBand &band)
{
    // A hidden band reserves nothing; each child adds its own stored height.
    if (!band.isVisible())
        return 0;
    int height = band.storedHeight();
    for (const auto &child : band.children())
        height += reservedHeight(*child);
    return height;
}
