/*
 * Renders a grid's title row and counts image pixels per column to check that the handler set on
 * TitleHeader picks each title's image. Which image a title shows comes from the handler's index
 * into the list given to setTitleImages. Indexes outside that list, and a title row with no
 * handler, show nothing.
 */
#include "platform/widgets/DbGrid.h"

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Pixels of the colour in the title row, per column.
QList<int> colouredPixels(const QHeaderView &header, const QImage &image, QColor colour)
{
    // Keeps one counter per header section. Each matching pixel is charged to the section under
    // its x, so a 16 × 16 image drawn whole inside one title adds 256 there.
    QList<int> counts(header.count(), 0);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour)
                ++counts[header.logicalIndexAt(x)];
    return counts;
}

TEST(TitleImages, TheHandlerNamesEachTitlesImage)
{
    QStandardItemModel rows(1, 3);
    rows.setHorizontalHeaderLabels({"Name", "Date", "Notes"});
    DbGrid grid;
    grid.setModel(&rows);
    grid.resize(500, 120);
    grid.show();
    TitleHeader *titles = grid.titleHeader();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    titles->setTitleImages({red, blue});
    EXPECT_EQ(titles->titleImage(0), -1); // no handler yet

    // Column 0 gets index 1 (blue) and column 2 gets index 0 (red). Column 1 gets 7, which lies
    // past the two-image list, so it shows nothing.
    titles->setTitleImageHandler([](int column) { return column == 0 ? 1 : column == 2 ? 0 : 7; });
    EXPECT_EQ(titles->titleImage(0), 1);
    EXPECT_EQ(titles->titleImage(1), -1); // an index outside the list shows nothing
    QImage image = titles->grab().toImage();
    // Each image is drawn whole, at 16 × 16 = 256 pixels, in its own column and no other.
    EXPECT_EQ(colouredPixels(*titles, image, Qt::blue), QList<int>({256, 0, 0}));
    EXPECT_EQ(colouredPixels(*titles, image, Qt::red), QList<int>({0, 0, 256}));
    // At the right end of its title.
    for (int x = titles->sectionViewportPosition(0);
         x < titles->sectionViewportPosition(0) + titles->sectionSize(0) - 20; ++x)
        for (int y = 0; y < image.height(); ++y)
            ASSERT_NE(image.pixelColor(x, y), QColor(Qt::blue)) << x << "," << y;

    // An empty handler puts every title back to showing no image, so every column counts zero for
    // both colours.
    titles->setTitleImageHandler({});
    image = titles->grab().toImage();
    EXPECT_EQ(colouredPixels(*titles, image, Qt::blue), QList<int>({0, 0, 0}));
    EXPECT_EQ(colouredPixels(*titles, image, Qt::red), QList<int>({0, 0, 0}));
}

} // namespace
