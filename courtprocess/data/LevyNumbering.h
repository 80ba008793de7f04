#pragma once

#include <QString>

// The numbering of a writ's levies, which the data module applies as it adds a levy.
namespace LevyNumbering {

// A levy's number: the two characters of the execution number that start 14 characters before
// its end, "-", the six that start 9 before its end, "-", the sequence without leading zeros.
// "ABC15TMR000123EXEC" and 3 give "15-000123-3". Raises EDBEditError for an execution number
// shorter than MinExecutionNoLength characters, and for a sequence above MaxLevySequence ("No
// further levy number is available for this writ."), whose number would not fit LEVY.LevyNo.
constexpr int MinExecutionNoLength = 15;
constexpr int MaxLevySequence = 99;
QString LevyNumber(const QString &executionNo, int sequence);

} // namespace LevyNumbering
