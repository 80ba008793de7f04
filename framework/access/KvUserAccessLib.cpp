/*
 * Turns a two-letter code into its level by the code's position in AccessLevelCodes, so the enum's
 * order and the array's order must stay aligned.
 */
#include "framework/access/KvUserAccessLib.h"

#include "platform/system/Exceptions.h"

const std::array<QString, 3> AccessLevelCodes = {QStringLiteral("XX"), QStringLiteral("LA"), QStringLiteral("FA")};

TKvAccessLevel AccessLevelFromCode(const QString &code)
{
    // The stored codes are upper-case, so "la" and "La" both match "LA".
    const QString upper = code.toUpper();
    for (std::size_t level = 0; level < AccessLevelCodes.size(); ++level) {
        if (AccessLevelCodes[level] == upper)
            return static_cast<TKvAccessLevel>(level);
    }
    QString quoted = code;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    throw EConvertError(QStringLiteral("Invalid access level '") + quoted + QLatin1Char('\''));
}
