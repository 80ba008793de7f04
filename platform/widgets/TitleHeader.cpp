#include "platform/widgets/TitleHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

TitleHeader::TitleHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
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

void TitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const Arrow shown = arrow(logicalIndex);
    if (shown == Arrow::None)
        return;
    QStyleOptionHeader option;
    option.initFrom(this);
    const int size = qMin(rect.height() / 2, 10);
    option.rect = QRect(rect.right() - size - 4, rect.center().y() - size / 2, size, size);
    // The style's "sort down" arrow points up, as header arrows conventionally do for ascending.
    option.sortIndicator = shown == Arrow::Ascending ? QStyleOptionHeader::SortDown
                                                     : QStyleOptionHeader::SortUp;
    painter->save();
    style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, painter, this);
    painter->restore();
}

QSize TitleHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    size.rwidth() += 14; // room for an arrow
    return size;
}
