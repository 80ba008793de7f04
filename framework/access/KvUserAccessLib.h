#pragma once

#include <QString>
#include <array>

// A user's right to a part of the suite.
enum TKvAccessLevel { kalNone, kalLimited, kalFull };

// The two-letter codes of the levels, indexed by level: "XX", "LA", "FA". The only place the
// codes are written.
extern const std::array<QString, 3> AccessLevelCodes;

// The level of a code, compared without regard to letter case. Any other text raises
// EConvertError "Invalid access level '<text as given>'" (embedded quotes doubled).
TKvAccessLevel AccessLevelFromCode(const QString &code);
