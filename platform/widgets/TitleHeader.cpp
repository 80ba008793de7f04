/*
 * A horizontal header whose titles are clickable: clicks come out as titleClicked, and the owner
 * sets per-column sort arrows or title images, which paintSection draws over the base section. A
 * column with an image shows no arrow, and each setter repaints the viewport.
 */
#include "platform/widgets/TitleHeader.h"

#include <QPainter>
#include <QPolygon>

TitleHeader::TitleHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Clickable so sectionClicked fires; the current section is never drawn highlighted.
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionClicked, this, &TitleHeader::titleClicked);
}

void TitleHeader::setArrow(int column, Arrow arrow)
{
    if (arrow == Arrow::None)
        m_arrows.remove(column);
    else
        m_arrows.insert(column, arrow);
    viewport()->update();
}

void TitleHeader::clearArrows()
{
    m_arrows.clear();
    viewport()->update();
}

void TitleHeader::setTitleImages(const QList<QPixmap> &images)
{
    m_titleImages = images;
    viewport()->update();
}

void TitleHeader::setTitleImageHandler(TitleImageHandler handler)
{
    m_titleImageHandler = std::move(handler);
    viewport()->update();
}

int TitleHeader::titleImage(int column) const
{
    if (!m_titleImageHandler)
        return -1;
    const int index = m_titleImageHandler(column);
    // An index outside the image list counts as none: a handler returning 3 with two images gives
    // -1.
    return index >= 0 && index < m_titleImages.size() ? index : -1;
}

void TitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const int image = titleImage(logicalIndex);
    if (image >= 0) {
        const QPixmap &pixmap = m_titleImages.at(image);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter->save();
        painter->setClipRect(rect, Qt::ReplaceClip); // the base leaves an empty clip behind
        // Right-aligned 2 px inside the section and centred vertically: a 16 by 16 image in a
        // section ending at x 99, centred at y 10, goes at (81, 2).
        painter->drawPixmap(QPoint(rect.right() - size.width() - 2, rect.center().y() - size.height() / 2), pixmap);
        painter->restore();
        return;
    }
    const Arrow shown = arrow(logicalIndex);
    if (shown != Arrow::None)
        paintArrow(painter, rect, shown);
}

void TitleHeader::paintArrow(QPainter *painter, const QRect &rect, Arrow arrow) const
{
    // At most 8 px: a 20 px section gives size 8 and a box 8 wide and 5 high, starting 13 px left
    // of the section's right edge and 2 px above its centre.
    const int size = qMin(rect.height() / 2, 8);
    const QRect box(rect.right() - size - 5, rect.center().y() - size / 4, size, size / 2 + 1);
    QPolygon triangle;
    if (arrow == Arrow::Ascending)
        triangle << box.bottomLeft() << box.bottomRight() << QPoint(box.center().x(), box.top());
    else
        triangle << box.topLeft() << box.topRight() << QPoint(box.center().x(), box.bottom());
    painter->save();
    painter->setClipRect(rect, Qt::ReplaceClip); // the base leaves an empty clip behind
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(triangle);
    painter->restore();
}

QSize TitleHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Every title gets the 18 px, whether it shows an arrow, an image or neither.
    size.rwidth() += 18; // room for an arrow or a title image
    return size;
}
