/*
 * Gives the text of date, time and page variables. Date and time kinds take the ordinary text
 * path, formatting the context's print time through the display mask. Page kinds lay out as an
 * empty block tagged with this item, so their text can come later from pageText once the pages are
 * counted.
 */
#include "platform/report/ReportSystemVariable.h"

#include "platform/dataset/DisplayFormat.h"

ReportSystemVariable::ReportSystemVariable(const QString &name, const QRect &rect, Kind kind)
    : ReportTextItem(name, rect)
    , m_kind(kind)
{
}

bool ReportSystemVariable::dependsOnPages() const
{
    // Only the three page kinds wait for the page count; the others are known when the item is
    // laid out.
    return m_kind == Kind::PageNumber || m_kind == Kind::PageCount || m_kind == Kind::PageSetDesc;
}

QString ReportSystemVariable::pageText(int number, int count) const
{
    switch (m_kind) {
    case Kind::PageNumber:
        return DisplayFormat::formatValue(m_displayFormat, number);
    case Kind::PageCount:
        // A negative count means not known yet: -1 gives '?', while 5 gives 5 formatted by the
        // mask.
        return count < 0 ? QStringLiteral("?") : DisplayFormat::formatValue(m_displayFormat, count);
    case Kind::PageSetDesc:
        // Number 2 with count 3 gives 'Page 2 of 3'; this kind ignores the display mask.
        return count < 0 ? QStringLiteral("Page %1 of ?").arg(number)
                         : QStringLiteral("Page %1 of %2").arg(number).arg(count);
    default:
        return QString();
    }
}

ItemOutput ReportSystemVariable::layOut(const ItemContext &context) const
{
    if (!dependsOnPages())
        return ReportTextItem::layOut(context);
    // Empty until the pages are counted; it will print, so its strip does not close up.
    ItemOutput output = textOutput(TextBlock{}, false);
    // Tags the output so the caller can find this item and ask pageText for its text later.
    output.pageVariable = this;
    return output;
}

QString ReportSystemVariable::text(const ItemContext &context) const
{
    switch (m_kind) {
    case Kind::Date:
        return DisplayFormat::formatValue(m_displayFormat, context.printTime.date());
    case Kind::Time:
        return DisplayFormat::formatValue(m_displayFormat, context.printTime.time());
    case Kind::DateTime:
        return DisplayFormat::formatValue(m_displayFormat, context.printTime);
    // Page kinds never get here, because layOut does not take the text path for them.
    default:
        return QString();
    }
}
