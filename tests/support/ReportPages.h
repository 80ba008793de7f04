#pragma once

#include "platform/report/RenderedReport.h"

#include <QString>
#include <QStringList>

// Reading generated pages in tests.

// The first item of that name on the page, or null.
const PageItem *findItem(const Page &page, const QString &name);
// The text of the first item of that name on the page (lines joined by "\n"); a null string
// when the page has no such item.
QString textOf(const Page &page, const QString &name);
// The texts of every item of that name, page by page.
QStringList allTexts(const RenderedReport &report, const QString &name);
// Every item of the page, one a line, for failure messages.
QString dump(const Page &page);
QString dump(const RenderedReport &report);
