/*
 * Test helpers that read rendered report pages by item name. Lookups scan a page's items in order
 * and return the first match. allTexts gathers matches across all pages, crosstabCells rebuilds a
 * grid from dotted item names, and dump writes every item as one line for failure messages.
 */
#include "tests/support/ReportPages.h"

namespace {

// A kind outside the switch falls through to an empty name.
QString kindName(PageItem::Kind kind)
{
    switch (kind) {
    case PageItem::Kind::Text:
        return QStringLiteral("Text");
    case PageItem::Kind::Line:
        return QStringLiteral("Line");
    case PageItem::Kind::Rect:
        return QStringLiteral("Rect");
    case PageItem::Kind::Image:
        return QStringLiteral("Image");
    case PageItem::Kind::CheckBox:
        return QStringLiteral("CheckBox");
    }
    return QString();
}

} // namespace

// The pointer refers into page.items and stays valid only while that page is unchanged.
const PageItem *findItem(const Page &page, const QString &name)
{
    for (const PageItem &item : page.items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

QString textOf(const Page &page, const QString &name)
{
    const PageItem *item = findItem(page, name);
    return item ? item->plainText() : QString();
}

QStringList linesOf(const Page &page, const QString &name)
{
    const PageItem *item = findItem(page, name);
    // The "<no item>" placeholder makes a missing item show in a failed comparison, rather than
    // look like an item with empty text.
    return item ? item->plainText().split(QLatin1Char('\n')) : QStringList{QStringLiteral("<no item>")};
}

QStringList allTexts(const RenderedReport &report, const QString &name)
{
    QStringList texts;
    for (const Page &page : report.pages) {
        for (const PageItem &item : page.items) {
            if (item.name == name)
                texts << item.plainText();
        }
    }
    return texts;
}

// Each Text item named "<name>.<row>.<column>" fills one cell: "tab.1.2" with text "5" grows the
// grid to two rows and row 1 to three cells, giving [[], ["", "", "5"]]; other kinds under the
// prefix are skipped.
QList<QStringList> crosstabCells(const Page &page, const QString &name)
{
    QList<QStringList> rows;
    const QString prefix = name + QLatin1Char('.');
    for (const PageItem &item : page.items) {
        if (!item.name.startsWith(prefix) || item.kind() != PageItem::Kind::Text)
            continue;
        const QStringList place = item.name.mid(prefix.size()).split(QLatin1Char('.'));
        const int row = place.at(0).toInt();
        const int column = place.at(1).toInt();
        while (rows.size() <= row)
            rows << QStringList();
        while (rows[row].size() <= column)
            rows[row] << QString();
        rows[row][column] = item.plainText();
    }
    return rows;
}

QString dump(const Page &page)
{
    QString text =
        QStringLiteral("page %1 (%2x%3)\n").arg(page.number).arg(page.size().width()).arg(page.size().height());
    for (const PageItem &item : page.items) {
        text += QStringLiteral("  %1 %2 band=%3 row=%4 rect=(%5,%6 %7x%8)")
                    .arg(kindName(item.kind()), item.name, item.band)
                    .arg(item.row)
                    .arg(item.rect.x())
                    .arg(item.rect.y())
                    .arg(item.rect.width())
                    .arg(item.rect.height());
        // Newlines are escaped so each item stays on one line of the dump.
        if (item.kind() == PageItem::Kind::Text)
            text += QStringLiteral(" \"%1\"").arg(item.plainText().replace(QLatin1Char('\n'), QLatin1String("\\n")));
        text += QLatin1Char('\n');
    }
    return text;
}

QString dump(const RenderedReport &report)
{
    QString text;
    for (const Page &page : report.pages)
        text += dump(page);
    return text;
}
