#pragma once

#include "framework/data/KvRecordLock.h"

#include <QStringList>

// A lock provider that records every call ("lock NAME", "unlock NAME") and refuses the names
// it is told to; it never touches a database or a file.
class RecordingLockProvider : public RecordLockProvider
{
public:
    explicit RecordingLockProvider(QStringList *log)
        : m_log(log)
    {
    }

    QStringList refused;
    std::optional<RecordLockDetails> refusedBy;

    bool tryLock(const QString &name, const RecordLockDetails &, std::optional<RecordLockDetails> *holder) override
    {
        *m_log << QStringLiteral("lock ") + name;
        if (refused.contains(name)) {
            *holder = refusedBy;
            return false;
        }
        return true;
    }
    void unlock(const QString &name) override { *m_log << QStringLiteral("unlock ") + name; }

private:
    QStringList *m_log;
};
