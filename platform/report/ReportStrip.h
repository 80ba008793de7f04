#pragma once

#include "platform/report/ReportItem.h"

#include <memory>
#include <vector>

class SubReport;

// A horizontal slice of a band holding positioned items. It is as tall as its stored height or
// its tallest stretching item; a strip that closes up takes no height when all its items are
// hidden or empty. A sub-report has a strip of its own.
class ReportStrip
{
public:
    explicit ReportStrip(int height, bool closesUp = false);
    ~ReportStrip();

    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    bool closesUp() const { return m_closesUp; }
    void setClosesUp(bool closesUp) { m_closesUp = closesUp; }

    // Adds an item the strip owns: add<ReportLabel>("lblName", QRect(...), "Name:").
    template<class Item, class... Args>
    Item *add(Args &&...args)
    {
        auto item = std::make_unique<Item>(std::forward<Args>(args)...);
        Item *added = item.get();
        adopt(std::move(item));
        return added;
    }

    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }
    // The strip's sub-report, or null.
    SubReport *subReport() const;

private:
    void adopt(std::unique_ptr<ReportItem> item);

    int m_height;
    bool m_closesUp;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};
