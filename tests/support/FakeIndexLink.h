#pragma once

#include "framework/reference/utMNILink.h"

#include <QString>
#include <QStringList>

// The name and business index links as a clerk answers them: each call is noted and answers the
// number the test set.
class FakeIndexLink : public IMasterIndexLink
{
public:
    QString LinkMasterNameIndex(const QString &number, const QString &userName, const QString &caller, bool) override
    {
        calls << QStringLiteral("MNI %1 %2 %3").arg(number, userName, caller);
        return personAnswer;
    }
    QString LinkMasterBusinessIndex(const QString &number, const QString &userName, const QString &caller,
                                    bool) override
    {
        calls << QStringLiteral("MBI %1 %2 %3").arg(number, userName, caller);
        return businessAnswer;
    }

    QString personAnswer;
    QString businessAnswer;
    QStringList calls;
};
