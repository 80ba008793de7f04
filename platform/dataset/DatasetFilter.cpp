// The dataset's client-side filter: the filter text, whether it applies, and the test of a row;
// with the other changes of the rows held that leave the details on the row they follow.
#include "platform/dataset/Dataset.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/system/Exceptions.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

void Dataset::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    auto expression = std::make_shared<const FilterExpression>(text); // raises on a malformed text
    m_filterText = text;
    if (m_filtered) {
        const bool narrowing = !m_filterExpression;
        m_filterExpression = expression->isEmpty() ? nullptr : std::move(expression);
        applyFilterChange(narrowing);
    }
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    std::shared_ptr<const FilterExpression> expression;
    if (filtered && !m_filterText.trimmed().isEmpty())
        expression = std::make_shared<const FilterExpression>(m_filterText);
    const bool narrowing = !m_filterExpression;
    m_filtered = filtered;
    m_filterExpression = std::move(expression);
    applyFilterChange(narrowing);
}

// A filter put on rows read without one only drops rows: nothing the server must answer has
// changed. Any other change may let in rows not held.
void Dataset::applyFilterChange(bool narrowing)
{
    if (!isActive())
        return;
    if (narrowing && m_filterExpression && state() == State::Browse)
        keepAcceptedRows();
    else
        refresh();
    if (!isEmpty())
        first();
}

void Dataset::keepAcceptedRows()
{
    std::vector<bool> accepted(size_t(m_rows.size()));
    // A filter that fails on a row (a field it names is missing) leaves the rows as they were.
    auto stayOnCurrent = qScopeGuard([this, current = m_current] { m_current = current; });
    for (int row = 0; row < m_rows.size(); ++row) {
        m_current = row;
        accepted[size_t(row)] = acceptsRow();
    }
    stayOnCurrent.dismiss();
    if (!controlsDisabled())
        emit aboutToReset();
    m_rows.keep(accepted);
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    const QScopedValueRollback keepingDetails(m_resetRenewsDetails, false);
    if (!controlsDisabled())
        emit reset();
}

bool Dataset::acceptsRow() const
{
    if (m_recordFilter && !m_recordFilter(*this))
        return false;
    if (!m_filterExpression)
        return true;
    return m_filterExpression->matches([this](const QString &name) { return fieldByName(name).value(); });
}

void Dataset::refreshInAnotherOrder()
{
    const QScopedValueRollback keepingDetails(m_resetRenewsDetails, false);
    refresh();
}
