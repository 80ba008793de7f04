#pragma once

#include <QHash>
#include <QHeaderView>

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

signals:
    void titleClicked(int column);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QHash<int, Arrow> m_arrows;
};
