#pragma once

#include "platform/report/BandLayout.h"
#include "platform/report/RenderedReport.h"

#include <QMargins>
#include <QSet>
#include <functional>

class ReportSystemVariable;

// The geometry of generation: the pages made so far, the cursor on the current one and the
// columns. It puts laid-out strips where it is told and notes the page numbers still to fill.
// With a page handler, each page is handed over as soon as the next one starts (or at
// handOverPage()) and only the current page is kept.
class PageFlow
{
public:
    // A page-number item placed on a page, filled in when all pages are known.
    struct PageVariable
    {
        int page = 0; // index into the pages
        int item = 0; // index into the page's items
        const ReportSystemVariable *variable = nullptr;
    };

    void configure(const QSize &paperSize, QPageLayout::Orientation orientation, const QMargins &margins, int columns,
                   int columnWidth);

    // Receives each complete page, in order.
    void setPageHandler(std::function<void(Page &&page)> handler) { m_pageHandler = std::move(handler); }
    void startPage();
    // Hands the current page to the page handler (the last page, when generation ends).
    void handOverPage();
    int pageCount() const { return m_handedOver + int(m_pages.size()); }

    int top() const { return m_margins.top(); }
    // The paper's printable bottom.
    int bottom() const;
    int y() const { return m_y; }
    void moveDown(int distance) { m_y += distance; }
    // Where the flowing bands must stop (above the footers).
    void setFlowBottom(int bottom) { m_flowBottom = bottom; }
    int remaining() const { return m_flowBottom - m_y; }

    // Columns start at the cursor: each column of this page starts there.
    void beginColumns();
    // The current column's content starts at the cursor (below its header).
    void markColumnTop() { m_columnTop = m_y; }
    int columnLeft() const { return m_margins.left() + m_column * m_columnWidth; }
    bool atColumnTop() const { return m_y == m_columnTop; }
    // The height a column's content holds on this page.
    int columnSpace() const { return m_flowBottom - m_columnTop; }
    // Moves to the top of the next column of this page; false when this was the last.
    bool nextColumn();
    // Back to the full width, below the lowest column of this page.
    void leaveColumns();

    // Puts a strip's items on the current page at (x, y). A repeated value shows only as the
    // first item of its name on the page.
    void put(const PreparedStrip &strip, int x, int y, const QString &band, int row);

    // In page order.
    const QList<PageVariable> &pageVariables() const { return m_pageVariables; }

private:
    QSize m_paperSize;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMargins m_margins;
    int m_columns = 1;
    int m_columnWidth = 0;
    QList<Page> m_pages;
    int m_handedOver = 0;
    std::function<void(Page &&page)> m_pageHandler;
    QList<PageVariable> m_pageVariables;
    QSet<QString> m_namesOnPage;
    int m_y = 0;
    int m_flowBottom = 0;
    int m_column = 0;
    int m_columnsTop = 0;
    int m_columnTop = 0;
    int m_columnsBottom = 0; // the lowest point any column reached on this page
};
