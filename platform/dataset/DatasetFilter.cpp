// The dataset's client-side filter: the filter text, whether it applies, and the test of a row.
#include "platform/dataset/Dataset.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/system/Exceptions.h"

void Dataset::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    auto expression = std::make_shared<const FilterExpression>(text); // raises on a malformed text
    m_filterText = text;
    if (m_filtered) {
        m_filterExpression = expression->isEmpty() ? nullptr : std::move(expression);
        applyFilterChange();
    }
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    std::shared_ptr<const FilterExpression> expression;
    if (filtered && !m_filterText.trimmed().isEmpty())
        expression = std::make_shared<const FilterExpression>(m_filterText);
    m_filtered = filtered;
    m_filterExpression = std::move(expression);
    applyFilterChange();
}

void Dataset::applyFilterChange()
{
    if (!isActive())
        return;
    refresh();
    if (!isEmpty())
        first();
}

bool Dataset::acceptsRow() const
{
    if (m_recordFilter && !m_recordFilter(*this))
        return false;
    if (!m_filterExpression)
        return true;
    return m_filterExpression->matches([this](const QString &name) { return fieldByName(name).value(); });
}
