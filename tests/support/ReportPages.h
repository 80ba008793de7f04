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
// The lines of the first item of that name on the page; "<no item>" when the page has none.
QStringList linesOf(const Page &page, const QString &name);
// The texts of every item of that name, page by page.
QStringList allTexts(const RenderedReport &report, const QString &name);
// A crosstab's cells on the page as rows of texts ("" for a cell without item), by the
// "<name>.<row>.<column>" names of its items.
QList<QStringList> crosstabCells(const Page &page, const QString &name);
// Every item of the page, one a line, for failure messages.
QString dump(const Page &page);
QString dump(const RenderedReport &report);
