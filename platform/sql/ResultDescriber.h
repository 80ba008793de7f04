#pragma once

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
};
