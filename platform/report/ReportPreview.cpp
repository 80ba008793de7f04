/*
 * Shows generated pages one at a time in a dialog while generation may still be running. The
 * caller reports new pages through pagesAdded and the end through generationEnded, and polls
 * stopRequested, which Cancel and closing set. Every navigation goes through showPage, which
 * clamps the index, hands a copy of the page to the inner view and refreshes labels and buttons
 * through updateState. The view converts the page size from hundredths of a millimetre to pixels
 * and scales it to fit, keeping its aspect.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/FontMeasurer.h"
#include "platform/report/GeneratedPages.h"
#include "platform/report/PagePainter.h"
#include "platform/system/ErrorHandling.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

namespace {

// Hundredths of a millimetre in one inch, used to turn the page size into pixels at the view's
// DPI.
constexpr double kHundredthsPerInch = 2540.0;
// Pixels of desk kept clear around the page on each side.
constexpr int kDeskMargin = 12;

} // namespace

// Draws one page scaled to fit the view, its aspect kept.
class ReportPreview::PageView : public QWidget
{
public:
    explicit PageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageView"));
        setMinimumSize(200, 200);
        setAutoFillBackground(true);
        QPalette desk = palette();
        desk.setColor(QPalette::Window, Qt::darkGray);
        setPalette(desk);
    }

    void setPage(Page page)
    {
        m_page = std::move(page);
        m_hasPage = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Until the first page arrives m_page is only default-constructed, so only the grey desk
        // shows.
        if (!m_hasPage)
            return;
        QPainter painter(this);
        const QSizeF paper = m_page.size();
        // Example: a page 21000 wide at 96 DPI is 21000 / 2540 * 96, about 794 pixels.
        const QSizeF inPixels(paper.width() / kHundredthsPerInch * logicalDpiX(),
                              paper.height() / kHundredthsPerInch * logicalDpiY());
        const QSizeF room(width() - 2 * kDeskMargin, height() - 2 * kDeskMargin);
        // The smaller ratio keeps the aspect and makes the whole page fit; the 0.01 floor keeps
        // the scale positive when the view is smaller than its margins.
        const double scale =
            std::max(0.01, std::min(room.width() / inPixels.width(), room.height() / inPixels.height()));
        const QSizeF shown = inPixels * scale;
        const QPointF topLeft((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        // Drawn first and offset by 3 pixels, the black rectangle shows as a shadow along the
        // right and bottom of the white paper.
        painter.fillRect(QRectF(topLeft + QPointF(3, 3), shown), Qt::black);
        painter.fillRect(QRectF(topLeft, shown), Qt::white);
        // Translating before scaling puts the page origin at topLeft in view pixels; the clip is
        // then in unscaled page pixels, so nothing draws past the paper.
        painter.translate(topLeft);
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(QPointF(0, 0), inPixels));
        PagePainter(painter).draw(m_page);
    }

private:
    Page m_page;
    bool m_hasPage = false;
};

ReportPreview::ReportPreview(const GeneratedPages &pages, std::unique_ptr<QPrinter> printer,
                             std::function<void()> print, QWidget *parent)
    : QDialog(parent)
    , m_pages(pages)
    , m_printer(std::move(printer))
    , m_print(std::move(print))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(pages.documentName());
    setWindowState(windowState() | Qt::WindowMaximized);
    setSizeGripEnabled(true);

    auto makeButton = [this](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // Not auto-default, so a focused button does not become the dialog's default for the Enter
        // key.
        button->setAutoDefault(false);
        return button;
    };
    m_first = makeButton(QStringLiteral("btnFirst"), tr("First"));
    m_previous = makeButton(QStringLiteral("btnPrevious"), tr("Previous"));
    m_next = makeButton(QStringLiteral("btnNext"), tr("Next"));
    m_last = makeButton(QStringLiteral("btnLast"), tr("Last"));
    m_printButton = makeButton(QStringLiteral("btnPrint"), tr("Print..."));
    m_cancel = makeButton(QStringLiteral("btnCancel"), tr("Cancel"));
    auto *close = makeButton(QStringLiteral("btnClose"), tr("Close"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_view = new PageView(this);

    auto *bar = new QHBoxLayout;
    for (QWidget *widget :
         {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_pageLabel),
          static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_last), static_cast<QWidget *>(m_status)})
        bar->addWidget(widget);
    bar->addStretch();
    bar->addWidget(m_printButton);
    bar->addWidget(m_cancel);
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_pages.count() - 1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { stopGeneration(); });
    connect(close, &QPushButton::clicked, this, &ReportPreview::reject);
    connect(m_printButton, &QPushButton::clicked, this, [this] { guarded([this] { m_print(); }); });
    // Pages may already exist when the preview opens; this shows the first one, or else sets the
    // labels and buttons.
    pagesAdded();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::pagesAdded()
{
    // Only the first arrival moves the view; later arrivals leave the user's page and refresh the
    // counts.
    if (m_current < 0 && m_pages.count() > 0)
        showPage(0);
    else
        updateState();
}

void ReportPreview::generationEnded()
{
    // Cleared before refreshing, so the status shows the final state: blank, or stopped after n
    // pages.
    m_generating = false;
    // The page numbers now know the count.
    if (m_current >= 0)
        showPage(m_current);
    else
        updateState();
}

void ReportPreview::showPage(int index)
{
    // Requests past either end land on the first or last page: Next on index 4 of 5 pages asks for
    // 5 and shows 4.
    index = std::clamp(index, 0, m_pages.count() - 1);
    if (index < 0)
        return;
    m_current = index;
    guarded([this] { m_view->setPage(m_pages.page(m_current)); });
    updateState();
}

void ReportPreview::reject()
{
    // Closing, by the Close button or Escape, asks a running generation to stop before the dialog
    // closes.
    stopGeneration();
    QDialog::reject();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_PageUp:
        showPage(m_current - 1);
        return;
    case Qt::Key_PageDown:
        showPage(m_current + 1);
        return;
    case Qt::Key_End:
        showPage(m_pages.count() - 1);
        return;
    default:
        // Other keys, Escape among them, keep the dialog's handling.
        QDialog::keyPressEvent(event);
    }
}

void ReportPreview::stopGeneration()
{
    // Only a running generation takes the request; the caller sees it through stopRequested.
    if (m_generating)
        m_stopRequested = true;
    updateState();
}

void ReportPreview::updateState()
{
    const int count = m_pages.count();
    const bool complete = m_pages.isComplete();
    // Example: on index 2 of 5 complete pages the label reads Page 3 of 5; while pages are still
    // incomplete the count shows as ?.
    m_pageLabel->setText(
        tr("Page %1 of %2").arg(m_current + 1).arg(complete ? QString::number(count) : QStringLiteral("?")));
    if (m_generating)
        m_status->setText(m_stopRequested ? tr("Stopping...") : tr("%1 pages so far...").arg(count));
    else
        m_status->setText(complete ? QString() : tr("Stopped after %1 pages.").arg(count));
    m_first->setEnabled(m_current > 0);
    m_previous->setEnabled(m_current > 0);
    // Next and Last need a page after the current one: index 2 of 5 pages enables them because 3 <
    // 5.
    m_next->setEnabled(m_current + 1 < count);
    m_last->setEnabled(m_current + 1 < count);
    // Cancel is disabled once a stop has been asked, so the request is not repeated.
    m_cancel->setEnabled(m_generating && !m_stopRequested);
    // Print needs the pages to be complete and at least one of them to exist.
    m_printButton->setEnabled(complete && count > 0);
}
