#pragma once

#include "platform/system/Exceptions.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Dataset;
class QObject;
class TableDataset;
class TKvSQLDatabase;

// Free functions with which forms and data modules change what their datasets show without
// rebuilding them. None keeps state between calls.

using TArrayOfTCustomDADataSet = QList<Dataset *>;

// An object passed where a dataset is required is none.
class EInvalidCast : public Exception
{
public:
    using Exception::Exception;
};

// Closes each dataset, sets the parameter(s) and opens it again, under the hourglass. Names are
// separated by ";", "," or blanks; with one name the whole text is the parameter's name and
// value its value, with several value is a list holding one value per name. An error gains the
// line "DataSet: " and the failing dataset's name; that dataset stays closed and the ones after
// it are not touched.
void SetParamsAndReopen(const TArrayOfTCustomDADataSet &dataSets, const QString &paramNames, const QVariant &value);
void SetParamsAndReopenQueries(const TArrayOfTCustomDADataSet &queries, const QString &paramNames,
                               const QVariant &value);
void SetParamsAndReopenQuery(Dataset &query, const QString &paramNames, const QVariant &value);

// Puts the order into each dataset's ORDER BY and reopens the ones that were open; an order
// equal to the current one (blanks and letter case aside) changes nothing.
void SetOrderByOnDataSets(const TArrayOfTCustomDADataSet &dataSets, const QString &orderBy);
// Raises EInvalidCast when an object is no dataset.
void SetOrderByOnQueries(const QList<QObject *> &dataSets, const QString &orderBy);
void SetOrderByOnQuery(Dataset &query, const QString &orderBy);

// The table's order fields; an open table re-reads itself in that order.
void SetTableOrder(TableDataset &table, const QString &fieldList);

// Closes and reopens the dataset (with the new SQL text when one is given) and moves back to
// the row with the same "UniqueKey" (letter case counts); the first row when it is gone. A
// closed dataset takes the new text and stays closed.
void RequeryKeepingKey(Dataset &dataSet, const QString &newSql = QString());

// The line after the first line that is exactly "WHERE"; replacing it requeries on the same
// row unless it equals the current one with blanks at the ends and letter case aside.
void ReplaceWhereLine(Dataset &query, const QString &newLine);
QString GetWhereLine(const Dataset &query);

// The first column of the first row of a read-only query on the connection, parameters set by
// position from values; a null QVariant for NULL, no row or no column.
void ExecScalar(TKvSQLDatabase &connection, const QString &sql, const QVariantList &values, QVariant &result);

// ORDER BY texts. Items are split at the commas outside parentheses and quotes, trimmed and
// upper-cased.
QString NormalizeOrderBy(const QString &orderBy);
QStringList OrderByItems(const QString &orderBy);
QString ToggleSortDirection(const QString &item);
QString ToggleOrderBy(const QString &orderBy);
QString StripSortDirection(const QString &item);
// The order followed by those items of the further order whose columns it does not name yet.
QString MergeOrderBy(const QString &orderBy, const QString &furtherOrderBy);
