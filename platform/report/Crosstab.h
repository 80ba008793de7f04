#pragma once

#include "platform/report/ReportItem.h"

#include <QStringList>
#include <functional>

class ReportPipeline;

// The sums of a value field over every row of a pipeline, by the values of a column field and,
// optionally, of a row field (texts without regard to case); both ascending, with row and column
// grand totals. It prints as a
// grid of texts and rules from its rect's top left, stretching its strip (it belongs in a strip
// of its own): the captions ("Sum of <value field>", the dimensions' field names and
// "Grand Total") pass the caption provider, which may rewrite them; columns past the rect's
// width continue in a block below, the row labels repeated. Cells are named
// "<name>.<row>.<column>" by their place in the whole table (column 0 the row labels), rules
// "<name>.rule".
class Crosstab : public ReportItem
{
public:
    using CaptionProvider = std::function<void(QString &caption)>;

    Crosstab(const QString &name, const QRect &rect, const ReportPipeline *pipeline = nullptr);

    // Not owned; null reads the band's pipeline.
    const ReportPipeline *pipeline() const { return m_pipeline; }
    void setPipeline(const ReportPipeline *pipeline) { m_pipeline = pipeline; }
    const QString &columnField() const { return m_columnField; }
    void setColumnField(const QString &field) { m_columnField = field; }
    // Empty: one line of sums.
    const QString &rowField() const { return m_rowField; }
    void setRowField(const QString &field) { m_rowField = field; }
    const QString &valueField() const { return m_valueField; }
    void setValueField(const QString &field) { m_valueField = field; }
    // The mask of the sums (ReportDisplay's default when empty).
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask) { m_displayFormat = mask; }
    const ReportFont &font() const { return m_font; }
    void setFont(const ReportFont &font) { m_font = font; }
    void setCaptionProvider(CaptionProvider provider) { m_captionProvider = std::move(provider); }

    QList<ItemOutput> layOutAll(const ItemContext &context) const override;
    // The grid is laid out by layOutAll; alone the item prints nothing.
    ItemOutput layOut(const ItemContext &context) const override;

private:
    struct Table;

    Table tabulate(const ReportPipeline &pipeline) const;
    QString caption(const QString &text) const;

    const ReportPipeline *m_pipeline;
    QString m_columnField;
    QString m_rowField;
    QString m_valueField;
    QString m_displayFormat;
    ReportFont m_font;
    CaptionProvider m_captionProvider;
};
