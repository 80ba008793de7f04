/*
 * Builds the SELECT text for a one-table dataset from its table name, link fields, range fields
 * and order fields. Before each open or refresh it binds the link and range values as named
 * parameters. setMasterSource pairs the field names, creates a MasterDetailLink whose callback is
 * followMaster, and registers the table with its master. prepareStatement reads the master's
 * current values through the link and reports them back with followed(). Setters that change the
 * conditions of an open table check browse mode and re-read it.
 */
#include "platform/dataset/TableDataset.h"

#include "platform/dataset/MasterDetailLink.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"

#include <QRegularExpression>

namespace {

// Splits on either separator, trims each part and drops blanks: "A; B,, ,C" gives A, B, C.
QStringList splitFieldList(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList names;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    }
    return names;
}

// Names are 1-based: index 0 gives "MasterLink1", matching ":MasterLink1" in selectText().
QString linkParameter(int index)
{
    return QStringLiteral("MasterLink%1").arg(index + 1);
}

QString rangeParameter(int index)
{
    return QStringLiteral("Range%1").arg(index + 1);
}

} // namespace

TableDataset::TableDataset(QObject *parent)
    : Dataset(parent)
{
}

TableDataset::~TableDataset()
{
    // Undoes the addDetail made in setMasterSource.
    if (Dataset *master = masterSource())
        master->removeDetail(this);
}

void TableDataset::setTableName(const QString &table)
{
    // Throws rather than closing the open table.
    if (isActive())
        throw EDatabaseError(QStringLiteral("Cannot change the table of the open dataset '%1'.").arg(objectName()));
    m_tableName = table.trimmed();
}

void TableDataset::setOrderFields(const QString &fields)
{
    // Only an identical string is a no-op; "a, b" after "a,b" still re-reads the table.
    if (fields == m_orderFields)
        return;
    m_orderFields = fields;
    if (isActive())
        refreshInAnotherOrder();
}

void TableDataset::setMasterSource(Dataset *master, const QString &masterFields, const QString &detailFields)
{
    // The old link and fields are dropped before validation, so a pairing error below leaves the
    // table with no link at all.
    if (Dataset *previous = masterSource())
        previous->removeDetail(this);
    m_link.reset();
    m_masterFields.clear();
    m_detailFields.clear();
    if (master) {
        const QStringList masters = splitFieldList(masterFields);
        const QStringList details = splitFieldList(detailFields);
        // "A;B" with "X" throws, and so does an empty master field list.
        if (masters.isEmpty() || masters.size() != details.size())
            throw EDatabaseError(
                QStringLiteral("Dataset '%1': the master fields '%2' and detail fields '%3' do not pair up.")
                    .arg(objectName(), masterFields, detailFields));
        m_masterFields = masters;
        m_detailFields = details;
        m_link = std::make_unique<MasterDetailLink>(master, masters, [this] { followMaster(); });
        master->addDetail(this);
    }
    // Ending the link on an open table also re-reads it, this time without the link conditions.
    if (isActive())
        followMaster();
}

Dataset *TableDataset::masterSource() const
{
    return m_link ? m_link->master() : nullptr;
}

QString TableDataset::selectText() const
{
    if (m_tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("Dataset '%1' has no table name.").arg(objectName()));
    if (!connection())
        throw EDatabaseError(QStringLiteral("Dataset '%1' has no connection.").arg(objectName()));
    const SqlDialect &dialect = connection()->dialect();
    // Example: table RECEIPTS, detail DocId, range Kind and order "Date DESC; Id" give SELECT *,
    // FROM RECEIPTS, WHERE, "  DocId = :MasterLink1 AND Kind = :Range1", ORDER BY, "  Date DESC,
    // Id", with each name quoted by the dialect.
    QStringList lines{QStringLiteral("SELECT *"), QStringLiteral("FROM ") + dialect.quoteIdentifier(m_tableName)};
    QStringList conditions;
    for (int i = 0; i < m_detailFields.size(); ++i)
        conditions << dialect.quoteIdentifier(m_detailFields[i]) + QStringLiteral(" = :") + linkParameter(i);
    for (int i = 0; i < m_rangeFields.size(); ++i)
        conditions << dialect.quoteIdentifier(m_rangeFields[i]) + QStringLiteral(" = :") + rangeParameter(i);
    if (!conditions.isEmpty())
        lines << QStringLiteral("WHERE") << QStringLiteral("  ") + conditions.join(QStringLiteral(" AND "));
    QStringList order;
    for (const QString &item : splitFieldList(m_orderFields)) {
        // Only the first word names the column, and DESC counts only as the last word, in any
        // letter case: "Date ASC" sorts ascending.
        const QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString column = dialect.quoteIdentifier(words.first());
        if (words.size() > 1 && words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            column += QStringLiteral(" DESC");
        order << column;
    }
    if (!order.isEmpty())
        lines << QStringLiteral("ORDER BY") << QStringLiteral("  ") + order.join(QStringLiteral(", "));
    return lines.join(QLatin1Char('\n'));
}

void TableDataset::prepareStatement()
{
    // Not setSql(): that closes an open dataset, and a refresh keeps it open.
    sql().setText(selectText());
    // Reset on every build; a single NULL value among the bound values sets it.
    m_comparesWithNull = false;
    const auto bind = [this](const QString &name, const QVariant &value) {
        Parameter &parameter = this->parameter(name);
        parameter.setDataType(DataType::Unknown);
        parameter.setValue(value);
        m_comparesWithNull = m_comparesWithNull || value.isNull();
    };
    for (int i = 0; i < m_rangeValues.size(); ++i)
        bind(rangeParameter(i), m_rangeValues[i]);
    if (!m_link)
        return;
    const QVariantList values = m_link->masterValues();
    for (int i = 0; i < values.size(); ++i)
        bind(linkParameter(i), values[i]);
    // Called after binding, with the same values the new statement uses.
    m_link->followed(values);
}

void TableDataset::setRange(const QString &fields, const QVariantList &values)
{
    const QStringList names = splitFieldList(fields);
    // Validated before any change, so a mismatch throws and leaves the old range in force.
    if (names.isEmpty() || names.size() != values.size())
        throw EDatabaseError(QStringLiteral("Dataset '%1': the range fields '%2' and their %3 values do not pair up.")
                                 .arg(objectName(), fields)
                                 .arg(values.size()));
    if (isActive())
        checkBrowseMode();
    m_rangeFields = names;
    m_rangeValues = values;
    if (isActive())
        refresh();
}

void TableDataset::cancelRange()
{
    // With no range set, this does nothing and does not re-read the table.
    if (m_rangeFields.isEmpty())
        return;
    if (isActive())
        checkBrowseMode();
    m_rangeFields.clear();
    m_rangeValues.clear();
    if (isActive())
        refresh();
}

void TableDataset::internalOpen()
{
    // Rebuilt before every open and refresh, so the master's values are read at that moment.
    prepareStatement();
    Dataset::internalOpen();
}

void TableDataset::internalRefresh()
{
    prepareStatement();
    Dataset::internalRefresh();
}

void TableDataset::followMaster()
{
    // A closed table ignores the master; opening it later reads the master's values then.
    if (!isActive())
        return;
    checkBrowseMode();
    refresh();
    if (!isEmpty() && recNo() != 1)
        first();
}

void TableDataset::internalInsert(bool append)
{
    Dataset::internalInsert(append);
    if (!m_link)
        return;
    // The new row belongs to the master's current row.
    setState(State::Insert);
    const QVariantList values = m_link->masterValues();
    // Each detail field takes the master value at the same index: master Id paired with detail
    // DocId sets the new row's DocId. Range values are not copied.
    for (int i = 0; i < m_detailFields.size(); ++i)
        fieldByName(m_detailFields[i]).setValue(values[i]);
}
