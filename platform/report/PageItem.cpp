/*
 * Reads an item's text as plain text and shifts an item by an offset.
 */
#include "platform/report/PageItem.h"

#include <QStringList>

QString PageItem::plainText() const
{
    const PageText *pageText = text();
    if (!pageText)
        return QString();
    QStringList lines;
    for (const TextLine &line : pageText->lines) {
        QString joined;
        for (const TextRun &run : line.runs)
            joined += run.text;
        lines << joined;
    }
    return lines.join(QLatin1Char('\n'));
}

void PageItem::translate(int dx, int dy)
{
    rect.translate(dx, dy);
    // rect always moves. Line ends and image targets are absolute and move too, while text runs
    // are relative to rect and need nothing.
    if (auto *line = std::get_if<PageLine>(&content)) {
        line->from += QPoint(dx, dy);
        line->to += QPoint(dx, dy);
    } else if (auto *image = std::get_if<PageImage>(&content)) {
        image->target.translate(dx, dy);
    }
}
