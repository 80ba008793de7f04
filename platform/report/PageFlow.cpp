/*
 * Tracks the pages, the vertical cursor and the columns during generation. startPage hands the
 * previous page to the handler and resets the cursor and column marks to the top margin.
 * beginColumns, nextColumn and leaveColumns move the cursor between columns that all start at
 * m_columnsTop. put appends a strip's items to the current page at a position and raises
 * m_columnsBottom.
 */
#include "platform/report/PageFlow.h"

void PageFlow::configure(const QSize &paperSize, QPageLayout::Orientation orientation, const QMargins &margins,
                         int columns, int columnWidth)
{
    m_paperSize = paperSize;
    m_orientation = orientation;
    m_margins = margins;
    m_columns = columns;
    m_columnWidth = columnWidth;
}

int PageFlow::bottom() const
{
    // In landscape the paper's sides swap: 21000 x 29700 paper gives a height of 21000, less the
    // bottom margin.
    const QSize size = m_orientation == QPageLayout::Landscape ? m_paperSize.transposed() : m_paperSize;
    return size.height() - m_margins.bottom();
}

void PageFlow::startPage()
{
    handOverPage();
    Page page;
    // pageCount includes pages already handed over, so numbering continues across handovers.
    page.number = pageCount() + 1;
    page.paperSize = m_paperSize;
    page.orientation = m_orientation;
    m_pages.append(page);
    m_namesOnPage.clear();
    m_y = top();
    m_flowBottom = bottom();
    m_column = 0;
    m_columnsTop = m_y;
    m_columnTop = m_y;
    m_columnsBottom = m_y;
}

void PageFlow::handOverPage()
{
    // Without a handler every page stays in m_pages.
    if (!m_pageHandler || m_pages.isEmpty())
        return;
    Page page = m_pages.takeLast();
    ++m_handedOver;
    m_pageHandler(std::move(page));
}

void PageFlow::beginColumns()
{
    m_columnsTop = m_y;
    m_columnTop = m_y;
    m_columnsBottom = qMax(m_columnsBottom, m_y);
}

bool PageFlow::nextColumn()
{
    if (m_column + 1 >= m_columns)
        return false;
    ++m_column;
    m_y = m_columnsTop;
    m_columnTop = m_y;
    return true;
}

void PageFlow::leaveColumns()
{
    m_y = qMax(m_y, m_columnsBottom);
    m_column = 0;
    m_columns = 1;
}

void PageFlow::put(const PreparedStrip &strip, int x, int y, const QString &band, int row)
{
    Page &page = m_pages.last();
    for (const ItemOutput &output : strip.items) {
        PageItem item = output.item;
        // A repeated value keeps its item and rect on the page but loses its lines after the first
        // item of that name.
        if (output.repeatedValue && m_namesOnPage.contains(item.name)) {
            if (PageText *text = item.text())
                text->lines.clear();
        }
        m_namesOnPage.insert(item.name);
        item.translate(x, y);
        item.band = band;
        item.row = row;
        if (output.pageVariable)
            m_pageVariables.append(PageVariable{pageCount() - 1, int(page.items.size()), output.pageVariable});
        page.items.append(std::move(item));
    }
    m_columnsBottom = qMax(m_columnsBottom, y + strip.height);
}
