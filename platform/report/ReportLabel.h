#pragma once

#include "platform/report/ReportTextItem.h"

// A caption. By default one line per line end, neither wrapped nor clipped, and no stretching.
class ReportLabel : public ReportTextItem
{
public:
    ReportLabel(const QString &name, const QRect &rect, const QString &caption = QString());

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

protected:
    QString text(const ItemContext &context) const override;

private:
    QString m_caption;
};
