#pragma once

#include <QString>
#include <QVariant>

// A statement prepared once and run many times with positional values, bound as cheaply as the
// engine allows (on SQLite by the engine's own calls: Qt's binding costs more than an insert).
// The dialect prepares it.
class PreparedStatement
{
public:
    virtual ~PreparedStatement() = default;

    // Runs the statement with count values bound to its parameters in order; date-times come as
    // SqlDialect::dateTimeParameter makes them. Throws EDatabaseError with the engine's text.
    virtual void run(const QVariant *values, qsizetype count) = 0;
};
