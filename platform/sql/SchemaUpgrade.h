#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class SqlConnection;

// How an engine brings the tables of an existing database in line with a changed schema script
// before the script runs again, keeping their rows: the script is first run into an empty scratch
// database or schema, and the existing tables are compared with what it made there. One
// implementation per engine; the dialect hands out its engine's.
class SchemaUpgrade
{
public:
    // Text kept in a column before the column was declared a date-time, read as a date-time;
    // invalid when it is no date.
    using DateTextReader = std::function<QDateTime(const QString &text)>;

    virtual ~SchemaUpgrade() = default;

    // The name of the folder that keeps the engine's schema scripts ("sqlite", "postgres").
    virtual QString scriptFolder() const = 0;
    // What the engine must do outside the transaction that runs the script (none where it does
    // everything inside). Throws EDatabaseError.
    virtual void alignBeforeTransaction(SqlConnection &connection, const QString &script,
                                        const DateTextReader &readDateText) const = 0;
    // What the engine does inside that transaction, so that a failure rolls it back with the
    // script. Throws EDatabaseError.
    virtual void alignInTransaction(SqlConnection &connection, const QString &script) const = 0;
};
