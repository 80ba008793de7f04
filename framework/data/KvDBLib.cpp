/*
 * Helpers that change a dataset's parameters, ORDER BY, WHERE line or SQL and then close and
 * reopen it, plus text routines for ORDER BY clauses and a single-value query. The reopening
 * helpers show an hourglass through HourglassCursor while they run. Every ORDER BY routine except
 * NormalizeOrderBy goes through orderItems, which splits only at commas outside parentheses and
 * quotes and upper-cases each item. Toggling, stripping and merging therefore work item by item,
 * and the results are joined with bare commas.
 */
#include "framework/data/KvDBLib.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/util/_stdlib.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/TableDataset.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>

#include <memory>

namespace {

// The hourglass for the lifetime of the object, the previous cursor back afterwards. A program
// without a graphical application object (the demo-suite generator) has no cursor.
class HourglassCursor
{
public:
    // m_shown is fixed once, so the destructor restores only an override cursor this object
    // pushed, and pushes and pops stay balanced.
    HourglassCursor()
        : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HourglassCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;

private:
    bool m_shown;
};

// Example: "A; B ,C" becomes "A, B ,C", then ["A", "B", "C"]. A blank text gives an empty list.
QStringList parameterNameList(const QString &paramNames)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QString names = paramNames;
    names.replace(u';', u',');
    return names.split(separators, Qt::SkipEmptyParts);
}

void setParameters(Dataset &dataSet, const QString &paramNames, const QStringList &names, const QVariant &value)
{
    // With no names at all (blank text) the list branch runs with zero names and sets nothing.
    if (names.size() == 1) {
        dataSet.parameter(paramNames).setValue(value);
        return;
    }
    const QVariantList values = value.toList();
    // Values beyond the names are ignored; too few raise an error, e.g. two values for "A;B;C"
    // give "2 values given for the 3 parameters 'A;B;C'."
    if (values.size() < names.size())
        throw EConvertError(QStringLiteral("%1 values given for the %2 parameters '%3'.")
                                .arg(values.size())
                                .arg(names.size())
                                .arg(paramNames));
    for (qsizetype i = 0; i < names.size(); ++i)
        dataSet.parameter(names.at(i)).setValue(values.at(i));
}

// The items of an ORDER BY text, trimmed and upper-cased. Commas inside parentheses or
// quotes belong to the item ("COALESCE(A, B) DESC" is one item), so reversing an order never
// tears a function call apart.
QStringList orderItems(const QString &orderBy)
{
    // Example: "a, COALESCE(b, 'x,y') desc" gives ["A", "COALESCE(B, 'X,Y') DESC"]. Parentheses
    // inside quotes do not change the depth, and an unmatched ")" keeps the depth at zero. A
    // trailing comma adds no item, but ",," adds an empty one.
    QStringList items;
    QString item;
    int depth = 0;
    QChar quote;
    bool separatorLast = false;
    const auto addItem = [&] {
        items.append(TrimBoth(item).toUpper());
        item.clear();
    };
    for (const QChar c : orderBy) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            depth = qMax(depth - 1, 0);
        } else if (c == u',' && depth == 0) {
            addItem();
            separatorLast = true;
            continue;
        }
        item.append(c);
        separatorLast = false;
    }
    if (!orderBy.isEmpty() && !separatorLast)
        addItem();
    return items;
}

// Replaces the first occurrence of `what` (letter case aside).
QString replaceFirst(const QString &text, const QString &what, const QString &with)
{
    // The search ignores letter case, e.g. replacing " DESC" in "x Desc" with " ASC" gives "x
    // ASC".
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    return text.left(at) + with + text.mid(at + what.size());
}

} // namespace

void SetParamsAndReopen(const TArrayOfTCustomDADataSet &dataSets, const QString &paramNames, const QVariant &value)
{
    // The hourglass stays up across every dataset and is restored even when one of them throws.
    const HourglassCursor hourglass;
    const QStringList names = parameterNameList(paramNames);
    for (Dataset *dataSet : dataSets) {
        try {
            dataSet->close();
            setParameters(*dataSet, paramNames, names, value);
            dataSet->open();
        } catch (Exception &error) {
            // The caught exception is changed in place and rethrown, so the caller sees its
            // original type with the dataset's name added.
            error.setMessage(error.message() + QStringLiteral("\r\nDataSet: ") + dataSet->objectName());
            throw;
        }
    }
}

void SetParamsAndReopenQueries(const TArrayOfTCustomDADataSet &queries, const QString &paramNames,
                               const QVariant &value)
{
    SetParamsAndReopen(queries, paramNames, value);
}

void SetParamsAndReopenQuery(Dataset &query, const QString &paramNames, const QVariant &value)
{
    SetParamsAndReopen({&query}, paramNames, value);
}

void SetOrderByOnDataSets(const TArrayOfTCustomDADataSet &dataSets, const QString &orderBy)
{
    for (Dataset *dataSet : dataSets) {
        const bool wasOpen = dataSet->isActive();
        // Both sides are compared without spaces and upper-cased, so "a, b desc" equals "A,B
        // DESC". A closed dataset with an equal order is skipped as well.
        if (NormalizeOrderBy(dataSet->sql().orderBy()) == NormalizeOrderBy(orderBy))
            continue;
        dataSet->close();
        dataSet->sql().setOrderBy(orderBy);
        if (wasOpen)
            dataSet->open();
    }
}

void SetOrderByOnQueries(const QList<QObject *> &dataSets, const QString &orderBy)
{
    TArrayOfTCustomDADataSet list;
    for (QObject *object : dataSets) {
        auto *dataSet = qobject_cast<Dataset *>(object);
        // A null entry also throws, named "nil". All entries are checked before any dataset is
        // changed.
        if (!dataSet)
            throw EInvalidCast(QStringLiteral("Invalid class typecast: '%1' is no dataset.")
                                   .arg(object ? object->objectName() : QStringLiteral("nil")));
        list.append(dataSet);
    }
    SetOrderByOnDataSets(list, orderBy);
}

void SetOrderByOnQuery(Dataset &query, const QString &orderBy)
{
    SetOrderByOnDataSets({&query}, orderBy);
}

void SetTableOrder(TableDataset &table, const QString &fieldList)
{
    table.setOrderFields(fieldList);
}

void RequeryKeepingKey(Dataset &dataSet, const QString &newSql)
{
    const HourglassCursor hourglass;
    QString key;
    // The key is read only from an open dataset that has a UniqueKey field, as text.
    if (dataSet.isActive()) {
        if (const Field *keyField = dataSet.findField(QStringLiteral("UniqueKey")))
            key = keyField->asString();
    }
    const bool wasOpen = dataSet.isActive();
    dataSet.close();
    // An empty text keeps the current SQL.
    if (!newSql.isEmpty())
        dataSet.setSql(newSql);
    if (!wasOpen)
        return;
    dataSet.open();
    // No key (closed before, no UniqueKey field or an empty value) means no locate, and the
    // dataset stays where open put it.
    if (!key.isEmpty())
        dataSet.locate(QStringLiteral("UniqueKey"), key);
}

void ReplaceWhereLine(Dataset &query, const QString &newLine)
{
    // The query is requeried with the statement's text only when replaceWhereLine reports that the
    // line changed.
    SqlStatement statement = query.sql();
    if (statement.replaceWhereLine(newLine))
        RequeryKeepingKey(query, statement.text());
}

QString GetWhereLine(const Dataset &query)
{
    return query.sql().whereLine();
}

void ExecScalar(TKvSQLDatabase &connection, const QString &sql, const QVariantList &values, QVariant &result)
{
    // Owned here, so the query is destroyed on return or when a step throws.
    const std::unique_ptr<Dataset> query(connection.CreateDataSet(nullptr));
    query->setReadOnly(true);
    query->setSql(sql);
    // Only as many parameters as there are both parameters and values are set, by position; extra
    // values are ignored and missing ones leave parameters unset.
    const qsizetype count = qMin(query->sql().parameters().size(), values.size());
    for (qsizetype i = 0; i < count; ++i)
        query->sql().parameter(int(i)).setValue(values.at(i));
    query->open();
    // A typed null value is turned into an invalid QVariant, so every "nothing" case reads the
    // same to the caller.
    result = query->isEmpty() || query->fieldCount() == 0 ? QVariant() : query->field(0).value();
    if (result.isNull())
        result = QVariant();
    query->close();
}

QStringList OrderByItems(const QString &orderBy)
{
    return orderItems(orderBy);
}

QString NormalizeOrderBy(const QString &orderBy)
{
    QString normalized = orderBy;
    // Only spaces are removed (tabs and line breaks stay), then letter case is unified.
    normalized.remove(u' ');
    return normalized.toUpper().trimmed();
}

QString ToggleSortDirection(const QString &item)
{
    // endsWith counts letter case, so it matches the upper-cased items from orderItems: "NAME
    // DESC" gives "NAME ASC", and "NAME" gives "NAME DESC".
    if (item.endsWith(QLatin1String(" DESC")))
        return replaceFirst(item, QStringLiteral(" DESC"), QStringLiteral(" ASC"));
    if (item.endsWith(QLatin1String(" ASC")))
        return replaceFirst(item, QStringLiteral(" ASC"), QStringLiteral(" DESC"));
    return item + QStringLiteral(" DESC");
}

QString ToggleOrderBy(const QString &orderBy)
{
    QStringList items = orderItems(orderBy);
    for (QString &item : items)
        item = ToggleSortDirection(item);
    // Example: "a, b desc" gives "A DESC,B ASC".
    return JoinStrings(items, QStringLiteral(","));
}

QString StripSortDirection(const QString &item)
{
    // " ASC" is removed first and then " DESC", each only once, e.g. "NAME DESC" gives "NAME".
    return replaceFirst(replaceFirst(item, QStringLiteral(" ASC"), QString()), QStringLiteral(" DESC"), QString());
}

QString MergeOrderBy(const QString &orderBy, const QString &furtherOrderBy)
{
    // Example: "name desc" with "id, name" gives columns ["NAME"], then adds "ID" and skips
    // "NAME", giving "NAME DESC,ID". Repeats inside the further order are skipped too, but repeats
    // in the first order stay.
    QStringList items = orderItems(orderBy);
    QStringList columns;
    for (const QString &item : items)
        columns.append(StripSortDirection(item).trimmed());
    for (const QString &item : orderItems(furtherOrderBy)) {
        const QString column = StripSortDirection(item).trimmed();
        if (columns.contains(column))
            continue;
        items.append(item);
        columns.append(column);
    }
    return JoinStrings(items, QStringLiteral(","));
}
