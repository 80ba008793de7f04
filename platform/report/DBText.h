#pragma once

#include "platform/report/PipelineField.h"
#include "platform/report/ReportTextItem.h"

// A field's value as text, through the item's display mask (ReportDisplay). An empty value may
// print a text of its own ("Unknown"). With repeated values suppressed, a value prints when it
// differs from the previous row's, and again as the first on a page and where a group starts.
// Without a current row it prints nothing.
class DBText : public ReportTextItem, public PipelineField
{
public:
    DBText(const QString &name, const QRect &rect, const QString &field, const ReportPipeline *pipeline = nullptr);

    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask) { m_displayFormat = mask; }
    const QString &blankText() const { return m_blankText; }
    void setBlankText(const QString &text) { m_blankText = text; }
    bool suppressesRepeatedValues() const { return m_suppressRepeated; }
    void setSuppressRepeatedValues(bool suppress) { m_suppressRepeated = suppress; }

    ItemOutput layOut(const ItemContext &context) const override;

protected:
    QString text(const ItemContext &context) const override;

private:
    QString valueText(const QVariant &value) const;
    bool repeatsPreviousRow(const ItemContext &context) const;

    QString m_displayFormat;
    QString m_blankText;
    bool m_suppressRepeated = false;
};
