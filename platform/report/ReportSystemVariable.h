#pragma once

#include "platform/report/ReportTextItem.h"

// The print's date or time, or the page number and count. Date and time are taken once per
// print and formatted through the display mask (DisplayFormat; empty: the short date format and
// "h:nn:ss AM/PM"). Page numbers are filled in once all pages are known; their text provider is
// not called.
class ReportSystemVariable : public ReportTextItem
{
public:
    enum class Kind { Date, Time, DateTime, PageNumber, PageCount, PageSetDesc };

    ReportSystemVariable(const QString &name, const QRect &rect, Kind kind);

    Kind kind() const { return m_kind; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask) { m_displayFormat = mask; }

    bool dependsOnPages() const;
    // The text on page number of count pages ("Page 2 of 3" for the page-set description); a
    // count not known yet (below zero) reads "?".
    QString pageText(int number, int count) const;

    ItemOutput layOut(const ItemContext &context) const override;

protected:
    QString text(const ItemContext &context) const override;

private:
    Kind m_kind;
    QString m_displayFormat;
};
