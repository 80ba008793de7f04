#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QPixmap>
#include <functional>

// A grid's title row: every title is a button; a click is reported and the owner decides which
// columns show a sort arrow (several may, for an ORDER BY over several columns).
class TitleHeader : public QHeaderView
{
    Q_OBJECT

public:
    enum class Arrow { None, Ascending, Descending };

    explicit TitleHeader(QWidget *parent = nullptr);

    void setArrow(int column, Arrow arrow);
    Arrow arrow(int column) const { return m_arrows.value(column, Arrow::None); }
    void clearArrows();

    // Title images: a list of images and one handler that names, for a column, the index of
    // the image its title shows (-1 for none). Asked whenever a title is painted; the image
    // goes at the right end of the title. Setting a handler replaces the previous one.
    using TitleImageHandler = std::function<int(int column)>;
    void setTitleImages(const QList<QPixmap> &images);
    const QList<QPixmap> &titleImages() const { return m_titleImages; }
    void setTitleImageHandler(TitleImageHandler handler);
    // The image index the handler names for the column; -1 without a handler or image.
    int titleImage(int column) const;

signals:
    void titleClicked(int column);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void paintArrow(QPainter *painter, const QRect &rect, Arrow arrow) const;

    QHash<int, Arrow> m_arrows;
    QList<QPixmap> m_titleImages;
    TitleImageHandler m_titleImageHandler;
};
