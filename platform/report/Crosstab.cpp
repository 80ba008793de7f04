/*
 * Builds a cross table from a pipeline in two steps. tabulate reads every row twice: first it
 * gathers the distinct column and row values into sorted axes, then it adds each row's value into
 * its cell and into the row, column and grand totals. layOutAll then sizes each column to its
 * widest text and emits one text item per non-empty cell, plus the rules. Columns that do not fit
 * the rect's width continue in further blocks below. layOut alone returns nothing.
 */
#include "platform/report/Crosstab.h"

#include "platform/report/PipelineTotals.h"
#include "platform/report/ReportDisplay.h"
#include "platform/report/ReportPipeline.h"
#include "platform/report/TextLayout.h"
#include "platform/report/TextMeasurer.h"

#include <QHash>
#include <QtMath>
#include <algorithm>

namespace {

// Padding sits on each side of a cell's text within its column width, and is added once to the
// line height to give each row's height.
constexpr int Padding = 100; // around each cell's text
constexpr int RuleWidth = 26;

// Currency counts as a number alongside the built-in integer and floating-point types, so sums and
// amounts are ordered by value rather than by text.
bool isNumber(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

double numberOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Currency>() ? value.value<Currency>().toDouble() : value.toDouble();
}

// Ascending: blanks first, then numbers by value, date-times in time, texts without regard to
// case.
bool lessThan(const QVariant &a, const QVariant &b)
{
    // Nulls sort before everything else, and two nulls compare equal, which keeps the ordering
    // strict.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumber(a) && isNumber(b))
        return numberOf(a) < numberOf(b);
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime();
    // Texts that are equal without regard to case fall back to a case-sensitive comparison, so
    // their order is still fixed.
    const int blind = a.toString().compare(b.toString(), Qt::CaseInsensitive);
    return blind != 0 ? blind < 0 : a.toString() < b.toString();
}

// The printed text without regard to case, as the database compares texts.
QString keyOf(const QVariant &value)
{
    return ReportDisplay::text(QString(), value).toCaseFolded();
}

// The distinct values of one dimension, ascending; a value is known by its key, and shown as
// its first row has it.
class Axis
{
public:
    // Keeps only the first value seen for each key: collecting "A" and then "a" gives one entry,
    // shown as "A". The position stored here is a placeholder until sort runs.
    void collect(const QVariant &value)
    {
        const QString key = keyOf(value);
        if (m_positions.contains(key))
            return;
        m_positions.insert(key, 0);
        m_values << value;
    }

    // Must run before position() is used. The stable sort leaves values that compare equal in the
    // order they were first collected. Example: collecting "b" and then "A" gives values "A" and
    // "b" at positions 0 and 1.
    void sort()
    {
        std::stable_sort(m_values.begin(), m_values.end(), lessThan);
        for (int i = 0; i < m_values.size(); ++i)
            m_positions.insert(keyOf(m_values.at(i)), i);
    }

    int size() const { return int(m_values.size()); }
    // An unknown key reads as position 0.
    int position(const QVariant &value) const { return m_positions.value(keyOf(value)); }
    QString label(int position) const { return ReportDisplay::text(QString(), m_values.at(position)); }

private:
    QList<QVariant> m_values;
    QHash<QString, int> m_positions;
};

} // namespace

// The texts of the whole table, row by row; column 0 holds the row labels.
struct Crosstab::Table
{
    QList<QStringList> cells;
    // The caption row and the row of column heads.
    int headerRows = 2;
    bool totalRow = false; // the last row holds the column totals

    // cells is never empty after tabulate, because tabulate always adds both header rows.
    int columnCount() const { return int(cells.first().size()); }
    int rowCount() const { return int(cells.size()); }
    // Caption cells print bold: every cell of the two header rows, and the "Grand Total" label of
    // the total row.
    bool isCaption(int row, int column) const
    {
        return row < headerRows || (column == 0 && totalRow && row == rowCount() - 1);
    }
};

Crosstab::Crosstab(const QString &name, const QRect &rect, const ReportPipeline *pipeline)
    : ReportItem(name, rect)
    , m_pipeline(pipeline)
{
}

ItemOutput Crosstab::layOut(const ItemContext &) const
{
    return nothing();
}

// The provider gets a copy that it may rewrite in place; without a provider the text is kept as
// given.
QString Crosstab::caption(const QString &text) const
{
    QString result = text;
    if (m_captionProvider)
        m_captionProvider(result);
    return result;
}

Crosstab::Table Crosstab::tabulate(const ReportPipeline &pipeline) const
{
    const bool byRows = !m_rowField.isEmpty();
    pipeline.checkField(m_columnField);
    pipeline.checkField(m_valueField);
    if (byRows)
        pipeline.checkField(m_rowField);
    // First pass: gather the distinct values of each axis across all rows of the pipeline,
    // whichever row is current.
    const int rows = pipeline.rowCount();
    Axis columns;
    Axis lines;
    for (int row = 0; row < rows; ++row) {
        columns.collect(pipeline.value(row, m_columnField));
        if (byRows)
            lines.collect(pipeline.value(row, m_rowField));
    }
    columns.sort();
    lines.sort();
    // Without a row field there is one line of sums and lines stays empty, so its position is
    // never asked for.
    const int lineCount = byRows ? lines.size() : 1;
    QList<QList<ExactSum>> sums(lineCount, QList<ExactSum>(columns.size()));
    QList<ExactSum> lineTotals(lineCount);
    QList<ExactSum> columnTotals(columns.size());
    ExactSum grandTotal;
    // Second pass: each row's value goes into its cell and into its line total, its column total
    // and the grand total.
    for (int row = 0; row < rows; ++row) {
        const QVariant value = pipeline.value(row, m_valueField);
        const int column = columns.position(pipeline.value(row, m_columnField));
        const int line = byRows ? lines.position(pipeline.value(row, m_rowField)) : 0;
        sums[line][column].add(value);
        lineTotals[line].add(value);
        columnTotals[column].add(value);
        grandTotal.add(value);
    }

    // Inner cells that no row reached stay blank; totals are printed even when nothing was added
    // to them.
    const auto sumText = [this](const ExactSum &sum, bool always) {
        return always || sum.count() > 0 ? ReportDisplay::text(m_displayFormat, sum.result()) : QString();
    };
    const QString grand = caption(QStringLiteral("Grand Total"));
    const QString sumOfValue = caption(QStringLiteral("Sum of ") + m_valueField);
    Table table;
    table.totalRow = byRows;
    // Header row 0 holds the value caption over the row labels (only with a row field) and the
    // column field's caption in column 1. It is padded with blanks to the length of the heads row.
    QStringList top{byRows ? sumOfValue : QString(), caption(m_columnField)};
    QStringList heads{byRows ? caption(m_rowField) : QString()};
    for (int c = 0; c < columns.size(); ++c)
        heads << columns.label(c);
    heads << grand;
    while (top.size() < heads.size())
        top << QString();
    table.cells << top << heads;
    for (int line = 0; line < lineCount; ++line) {
        // Without a row field, the single line of sums is labelled with the value caption.
        QStringList cells{byRows ? lines.label(line) : sumOfValue};
        for (int c = 0; c < columns.size(); ++c)
            cells << sumText(sums[line][c], false);
        cells << sumText(lineTotals[line], true);
        table.cells << cells;
    }
    // The column totals form the last row, labelled with the Grand Total caption, and the grand
    // total fills its last cell.
    if (byRows) {
        QStringList totals{grand};
        for (int c = 0; c < columns.size(); ++c)
            totals << sumText(columnTotals[c], true);
        totals << sumText(grandTotal, true);
        table.cells << totals;
    }
    return table;
}

QList<ItemOutput> Crosstab::layOutAll(const ItemContext &context) const
{
    // The item's own pipeline takes precedence over the context's pipeline; with neither there is
    // nothing to tabulate, so it throws.
    const ReportPipeline *pipeline = m_pipeline ? m_pipeline : context.pipeline;
    if (!pipeline)
        throw Exception(QStringLiteral("Crosstab '%1' has no pipeline.").arg(name()));
    const Table table = tabulate(*pipeline);
    const TextLayout layout(context.measurer);
    ReportFont captionFont = m_font;
    captionFont.bold = true;
    const auto fontOf = [&](int row, int column) { return table.isCaption(row, column) ? captionFont : m_font; };
    const int rowHeight = qRound(context.measurer.lineHeight(m_font)) + Padding;

    // Each column as wide as its widest text; the caption above the columns may run across them.
    QList<int> widths(table.columnCount(), 0);
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            // The column field's caption runs across the columns to its right, so it does not
            // widen column 1.
            if (row == 0 && column == 1)
                continue;
            const double width = context.measurer.width(table.cells[row][column], fontOf(row, column));
            // Example: a text measuring 250.3 gives ceil 251, plus 200 of padding, for a width of
            // 451.
            widths[column] = qMax(widths[column], qCeil(width) + 2 * Padding);
        }
    }

    QList<ItemOutput> outputs;
    const auto cell = [&](int row, int column, int x, int y, int width) {
        const QString &text = table.cells[row][column];
        // Blank cells emit no item.
        if (text.isEmpty())
            return;
        const bool spans = row == 0 && column == 1;
        TextFormat format;
        format.font = fontOf(row, column);
        // The spanning caption gets its own measured width and is left-aligned. Every other cell
        // fills its column less the padding; the label column is left-aligned and the sums are
        // right-aligned.
        format.width = spans ? qCeil(context.measurer.width(text, format.font)) : width - 2 * Padding;
        format.alignment = column == 0 || spans ? Qt::AlignLeft : Qt::AlignRight;
        ItemOutput output;
        output.item = pageItem();
        output.item.name = QStringLiteral("%1.%2.%3").arg(name()).arg(row).arg(column);
        output.item.rect = QRect(x + Padding, y, format.width, rowHeight);
        output.item.content = PageText{layout.layOut(text, format).lines, format.alignment, Qt::black, false};
        // Each cell is marked as stretching and as splittable by lines, so the engine can grow the
        // strip and divide the text between pages.
        output.stretches = true;
        output.splitsByLines = true;
        outputs << output;
    };
    const auto rule = [&](int x, int y, int width) {
        ItemOutput output;
        output.item = pageItem();
        output.item.name = name() + QStringLiteral(".rule");
        // A horizontal rule: a zero-height rect running from x across the given width.
        output.item.rect = QRect(x, y, width, 0);
        output.item.content = PageLine{QPoint(x, y), QPoint(x + width, y), RuleWidth};
        output.stretches = true;
        outputs << output;
    };

    // Blocks of columns side by side while they fit the rect's width, at least one each.
    int y = rect().y();
    // Column 0 holds the row labels and is repeated in every block, so blocks start at column 1.
    int first = 1;
    while (first < table.columnCount()) {
        int last = first;
        int blockWidth = widths[0] + widths[first];
        // Adds columns while the block, labels included, fits the rect's width; a block's first
        // column is taken even if it alone is too wide. Example: widths 500, 400, 400, 600 in a
        // rect 1400 wide give columns 1 and 2 (total 1300), then column 3 in a block of its own.
        while (last + 1 < table.columnCount() && blockWidth + widths[last + 1] <= rect().width())
            blockWidth += widths[++last];
        for (int row = 0; row < table.rowCount(); ++row) {
            const int rowTop = y + row * rowHeight;
            cell(row, 0, rect().x(), rowTop, widths[0]);
            int x = rect().x() + widths[0];
            for (int column = first; column <= last; ++column) {
                cell(row, column, x, rowTop, widths[column]);
                x += widths[column];
            }
        }
        // One rule goes under the two header rows and, when there is a total row, another goes
        // above it.
        rule(rect().x(), y + table.headerRows * rowHeight, blockWidth);
        if (table.totalRow)
            rule(rect().x(), y + (table.rowCount() - 1) * rowHeight, blockWidth);
        // The next block starts one empty row below the last row of this one.
        y += (table.rowCount() + 1) * rowHeight;
        first = last + 1;
    }
    return outputs;
}
