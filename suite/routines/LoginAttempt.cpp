/*
 * Decides a login attempt in two steps. The constructor reads the name's lock and does the slow
 * bcrypt work. settle(), called inside the caller's write transaction, reads the lock again and
 * then either reports the lock, clears the count or counts a failure. Failures live in
 * loginfailures under the trimmed, cut name, and each change is copied into that name's users row
 * through mirrorIntoUser().
 */
#include "suite/routines/LoginAttempt.h"

#include "platform/sql/SqlDateTime.h"
#include "suite/routines/PasswordHash.h"
#include "suite/routines/SqliteStatements.h"

namespace LoginAttempt {

namespace {

// Longer typed names are counted under their first letters (no user name is this long).
const int kLongestCountedName = 128;
const int kForgetAfterDays = 1;

QVariant nullableStamp(const QDateTime &when)
{
    return when.isValid() ? QVariant(stampText(when)) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

Policy readPolicy(sqlite3 *db)
{
    Policy policy;
    const auto row = SqliteStatements::firstRow(
        db, "SELECT maxfailedattempts, lockoutminutes, maxpasswordagedays, passwordhashcost FROM loginpolicy LIMIT 1");
    // A NULL column reads as a null string and so as 0; a maxfailedattempts of 0 turns locking off
    // in countFailure().
    if (row) {
        policy.maxFailedAttempts = row->at(0).toInt();
        policy.lockoutMinutes = row->at(1).toInt();
        policy.maxPasswordAgeDays = row->at(2).toInt();
        policy.passwordHashCost = row->at(3).toInt();
    }
    return policy;
}

QDateTime now()
{
    // Round-tripping through the stored text format drops the milliseconds, so this time compares
    // cleanly with stamps read back from the database.
    return QDateTime::fromString(QDateTime::currentDateTime().toString(SqlDateTime::TextFormat),
                                 SqlDateTime::TextFormat);
}

QString stampText(const QDateTime &when)
{
    return when.toString(SqlDateTime::TextFormat);
}

QDateTime stampFromText(const std::optional<QString> &text)
{
    // Only the first 19 characters are parsed, so any longer tail of a stored stamp is ignored;
    // nullopt gives an invalid time.
    return text ? QDateTime::fromString(text->left(19), SqlDateTime::TextFormat) : QDateTime();
}

Attempt::Attempt(sqlite3 *db, const QString &userName, const QString &password,
                 const std::optional<QString> &storedHash, const Policy &policy, const QDateTime &now)
    : m_db(db)
    , m_key(userName.trimmed().left(kLongestCountedName))
    , m_policy(policy)
    , m_now(now)
{
    m_lockedBefore = lockInForce();
    // A lock or a missing hash still costs one hash at the policy's cost, and m_matched stays
    // false.
    if (m_lockedBefore.isValid() || !storedHash || storedHash->isEmpty()) {
        PasswordHash::spendOneHash(password, m_policy.passwordHashCost);
        return;
    }
    m_matched = PasswordHash::matches(password, *storedHash);
}

Outcome Attempt::settle()
{
    const QDateTime lock = lockInForce();
    // A name locked at either reading stays Locked even with the right password, and nothing is
    // counted.
    if (lock.isValid() || m_lockedBefore.isValid())
        return {Verdict::Locked, lock.isValid() ? lock : m_lockedBefore};
    if (m_matched) {
        clearFailures();
        return {Verdict::Accepted, {}};
    }
    return {Verdict::Refused, countFailure()};
}

QDateTime Attempt::lockInForce() const
{
    const QDateTime until = stampFromText(
        SqliteStatements::scalar(m_db, "SELECT lockeduntil FROM loginfailures WHERE username = ?", {m_key}));
    return until.isValid() && until > m_now ? until : QDateTime();
}

QDateTime Attempt::countFailure()
{
    // Before counting, rows whose last failure is over a day old and whose lock is not in force
    // are deleted, for every name.
    SqliteStatements::exec(
        m_db, "DELETE FROM loginfailures WHERE lastfailure < ? AND (lockeduntil IS NULL OR lockeduntil <= ?)",
        {stampText(m_now.addDays(-kForgetAfterDays)), stampText(m_now)});
    const auto stored = SqliteStatements::scalar(
        m_db, "SELECT failedattempts FROM loginfailures WHERE username = ? AND lockeduntil IS NULL", {m_key});
    // A lock that has run out starts the count again.
    const int failures = (stored ? stored->toInt() : 0) + 1;
    QDateTime lockedUntil;
    // With the defaults, the fifth failure sets lockedUntil to m_now plus 900 seconds.
    if (m_policy.maxFailedAttempts > 0 && failures >= m_policy.maxFailedAttempts)
        lockedUntil = m_now.addSecs(60LL * m_policy.lockoutMinutes);
    SqliteStatements::exec(m_db,
                           "INSERT INTO loginfailures (username, failedattempts, lastfailure, lockeduntil) "
                           "VALUES (?, ?, ?, ?) ON CONFLICT (username) DO UPDATE SET "
                           "failedattempts = excluded.failedattempts, lastfailure = excluded.lastfailure, "
                           "lockeduntil = excluded.lockeduntil",
                           {m_key, failures, stampText(m_now), nullableStamp(lockedUntil)});
    mirrorIntoUser(failures, lockedUntil);
    // A lockoutMinutes of 0 stores a lock equal to m_now, which is not in force, so none is
    // reported.
    return lockedUntil.isValid() && lockedUntil > m_now ? lockedUntil : QDateTime();
}

void Attempt::clearFailures()
{
    SqliteStatements::exec(m_db, "DELETE FROM loginfailures WHERE username = ?", {m_key});
    mirrorIntoUser(0, {});
}

void Attempt::mirrorIntoUser(int failures, const QDateTime &lockedUntil)
{
    SqliteStatements::exec(m_db, "UPDATE users SET failedloginattempts = ?, lockeduntil = ? WHERE username = ?",
                           {failures, nullableStamp(lockedUntil), m_key});
}

} // namespace LoginAttempt
