#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

// A typed password for a typed name on SQLite, as kvsp_Login and fnkv_CheckPassword check it.
// Failures are counted per typed name in EMPMAST's loginfailures, whether or not a user of that
// name exists, so a real and an invented name get the same answers at every attempt; after
// the policy's number of failures the name is locked for its minutes. A name's failures are
// forgotten a day after its last one. The users row of an existing name mirrors its count and
// lock (failedloginattempts, lockeduntil).
//
// The bcrypt hash is computed before the write lock is taken (others may log in meanwhile);
// settle() then runs inside the caller's short write transaction and reads the name's lock
// again, so a lock set by a concurrent failure holds.
namespace LoginAttempt {

struct Policy
{
    int maxFailedAttempts = 5;
    int lockoutMinutes = 15;
    int maxPasswordAgeDays = 0;
    int passwordHashCost = 10;
};

// EMPMAST's loginpolicy row (the defaults without one).
Policy readPolicy(sqlite3 *db);

// The current local time in whole seconds, as stamps are stored.
QDateTime now();
QString stampText(const QDateTime &when);
QDateTime stampFromText(const std::optional<QString> &text);

// Refused: this attempt's failure was counted; lockedUntil is set when it locked the name.
// Locked: the name was locked already; nothing was counted.
enum class Verdict { Accepted, Refused, Locked };

struct Outcome
{
    Verdict verdict = Verdict::Refused;
    QDateTime lockedUntil;
};

class Attempt
{
public:
    // Reads the name's lock and checks the password against the stored hash (nullopt or empty:
    // no user or no password); a hash's time is spent in every case.
    Attempt(sqlite3 *db, const QString &userName, const QString &password, const std::optional<QString> &storedHash,
            const Policy &policy, const QDateTime &now);

    // Inside the caller's write transaction: a lock in force refuses; otherwise a wrong password
    // counts one failure (which may lock the name) and the right one clears the count.
    Outcome settle();

private:
    QDateTime lockInForce() const;
    QDateTime countFailure();
    void clearFailures();
    void mirrorIntoUser(int failures, const QDateTime &lockedUntil);

    sqlite3 *m_db;
    QString m_key;
    Policy m_policy;
    QDateTime m_now;
    QDateTime m_lockedBefore;
    bool m_matched = false;
};

} // namespace LoginAttempt
