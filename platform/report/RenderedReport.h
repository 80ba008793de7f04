#pragma once

#include "platform/report/PageItem.h"

#include <QList>
#include <QPageLayout>
#include <QSize>
#include <QString>

// One generated page: its paper (portrait width and height in hundredths of a millimetre), its
// orientation and its items in drawing order.
struct Page
{
    int number = 0;
    QSize paperSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<PageItem> items;

    // The paper as the page is read: width and height swapped for landscape.
    QSize size() const;
};

// What one print produced: the pages every output draws, and how many copies to print.
struct RenderedReport
{
    QString name;
    int copies = 1;
    QList<Page> pages;
    // The preview's window title, the print job's and the PDF's name.
    QString documentName;
};
