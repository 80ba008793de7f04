#pragma once

#include "platform/report/ReportTextItem.h"

// Text of many lines: wrapped at its width and stretching downward to hold them all; taller
// than a page, it continues on the next one.
class ReportMemo : public ReportTextItem
{
public:
    ReportMemo(const QString &name, const QRect &rect, const QString &text = QString());

    const QString &memoText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

protected:
    QString text(const ItemContext &context) const override;

private:
    QString m_text;
};
