#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

class QSqlQuery;
class SqlConnection;

// One column of a result as its engine declares it.
struct ResultColumn
{
    QString name;
    // The kind of value the declaration means (int, qlonglong, double, bool, QString,
    // QDateTime, QByteArray); unknown where there is none.
    QMetaType type;
    // A decimal with four places: money.
    bool money = false;
    // The declared width of a text column; 0 for other columns and where none is declared.
    int size = 0;
    // The table and column the values are read from; empty for computed columns.
    QString table;
    QString column;
};

// Describes the columns of an executed query, one implementation per engine; the dialect hands
// out its engine's.
class ResultDescriber
{
public:
    virtual ~ResultDescriber() = default;

    virtual QList<ResultColumn> describe(const QSqlQuery &query, SqlConnection &connection) const = 0;
    // What describe() learns of the query's columns from the result, as bytes cheaper to make and
    // compare than the query's record, where the engine's result gives them so: two results with
    // the same bytes are described alike. Empty where it does not; compare the records then.
    virtual QByteArray columnsKey(const QSqlQuery &) const { return {}; }
};
