/*
 * Builds a levy number from slices of the execution number and the sequence, refusing numbers too
 * short to slice and sequences past the limit.
 */
#include "courtprocess/data/LevyNumbering.h"

#include "platform/system/Exceptions.h"

namespace LevyNumbering {

QString LevyNumber(const QString &executionNo, int sequence)
{
    const qsizetype length = executionNo.size();
    if (length < MinExecutionNoLength)
        throw EDBEditError(
            QStringLiteral("The execution number '%1' is too short to number its levies.").arg(executionNo));
    if (sequence > MaxLevySequence)
        throw EDBEditError(QStringLiteral("No further levy number is available for this writ."));
    // At the minimum length of 15, the slices are characters 0–1 and 5–10.
    return executionNo.mid(length - 15, 2) + QLatin1Char('-') + executionNo.mid(length - 10, 6) + QLatin1Char('-')
           + QString::number(sequence);
}

} // namespace LevyNumbering
