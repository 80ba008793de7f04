#pragma once

#include "platform/report/PageItem.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>

class ReportPipeline;
class ReportSystemVariable;
class TextMeasurer;

// What an item may read while its band instance is generated.
struct ItemContext
{
    const TextMeasurer &measurer;
    const ReportPipeline *pipeline = nullptr; // the band's pipeline, if any
    int row = -1; // the band instance's row of that pipeline
    QDateTime printTime; // taken once per print
    bool groupStarts = false; // the row starts a group (a value suppressed as repeated prints again)
};

// What one item prints in one band instance. The page item's geometry is relative to the top
// of its strip and the left of its band.
struct ItemOutput
{
    PageItem item;
    bool skipped = false; // puts no page item at all (and counts as empty)
    bool empty = false; // prints nothing, so a close-up strip may close
    bool stretches = false; // its height counts for the strip's height
    bool splitsByLines = false; // text that may be split between pages after any line
    // Its text equals the previous row's: it shows only as the first item of its name on a page.
    bool repeatedValue = false;
    // A page number or count, filled in when the pages are known.
    const ReportSystemVariable *pageVariable = nullptr;
};

// A positioned component of a band strip; its rect is in hundredths of a millimetre from the
// strip's top and the band's left. Layout code and hooks change items between band instances.
class ReportItem
{
public:
    ReportItem(const QString &name, const QRect &rect);
    virtual ~ReportItem();
    ReportItem(const ReportItem &) = delete;
    ReportItem &operator=(const ReportItem &) = delete;

    const QString &name() const { return m_name; }
    const QRect &rect() const { return m_rect; }
    void setRect(const QRect &rect) { m_rect = rect; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    virtual ItemOutput layOut(const ItemContext &context) const = 0;
    // Everything the item prints in the instance: one output, or a grid of them.
    virtual QList<ItemOutput> layOutAll(const ItemContext &context) const;

protected:
    PageItem pageItem() const;
    // An output that puts nothing on the page.
    ItemOutput nothing() const;

private:
    QString m_name;
    QRect m_rect;
    bool m_visible = true;
};
