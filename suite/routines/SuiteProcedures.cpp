/*
 * Implements the suite's stored procedures in C++ over a QSqlDatabase that must wrap an SQLite
 * handle, plus one procedure that returns a query instead of running it. Each procedure reads its
 * inputs from a name map matched without regard to case and writes its in/out values back into the
 * same map. Statements go through run, which raises through SqliteStatements::throwError on
 * failure. The login path loads the policy and the user row and builds the LoginAttempt before its
 * write transaction. It then settles the attempt and writes history and session rows inside that
 * transaction, committing once on each path. Static name tables feed find and findRowsProcedure.
 */
#include "suite/routines/SuiteProcedures.h"

#include "platform/sql/SqlDateTime.h"
#include "platform/system/Exceptions.h"
#include "platform/system/UniqueKey.h"
#include "suite/routines/LoginAttempt.h"
#include "suite/routines/SqliteStatements.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace SuiteProcedures {

namespace {

// The same text answers both an unknown name and a wrong password. Only the history outcome tells
// the two apart.
const QString kRefused = QStringLiteral("The user name or password is incorrect.");
const QString kDisabled = QStringLiteral("This account is disabled. Please contact your administrator.");

// ---- parameters --------------------------------------------------------------------------

QVariantMap::iterator findParameter(QVariantMap &parameters, const QString &name)
{
    // This is a linear, case-insensitive scan, and it returns the first match in the map's key
    // order.
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it;
    return parameters.end();
}

QVariant value(QVariantMap &parameters, const QString &name)
{
    const auto it = findParameter(parameters, name);
    // A missing name gives an invalid QVariant, which reads as empty text or 0.
    return it == parameters.end() ? QVariant() : it.value();
}

QString text(QVariantMap &parameters, const QString &name)
{
    return value(parameters, name).toString().trimmed();
}

bool flag(QVariantMap &parameters, const QString &name)
{
    // Missing or non-numeric values read as 0, which is false.
    return value(parameters, name).toInt() != 0;
}

void setValue(QVariantMap &parameters, const QString &name, const QVariant &newValue)
{
    const auto it = findParameter(parameters, name);
    // A new key is inserted under the given spelling only when no case-insensitive match exists.
    // Otherwise the existing key, with the caller's spelling, gets the new value.
    if (it == parameters.end())
        parameters.insert(name, newValue);
    else
        it.value() = newValue;
}

// ---- statements ---------------------------------------------------------------------------

sqlite3 *handleOf(QSqlDatabase db)
{
    // The driver exposes its handle as a QVariant named "sqlite3*". Any other driver or type name
    // is refused.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("The suite's procedures need an SQLite connection."));
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    // Forward-only avoids caching rows that are read once.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        SqliteStatements::throwError(handleOf(db), query.lastError().text());
    // Values bind positionally, in the order of the "?" marks.
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        SqliteStatements::throwError(handleOf(db), query.lastError().text());
    return query;
}

QString nowText()
{
    // Timestamps are local time in SqlDateTime::TextFormat.
    return QDateTime::currentDateTime().toString(SqlDateTime::TextFormat);
}

QDateTime timestamp(const QVariant &stored)
{
    // Only the first 19 characters are parsed. NULL or unparsable text gives an invalid QDateTime.
    return stored.isNull() ? QDateTime() : QDateTime::fromString(stored.toString().left(19), SqlDateTime::TextFormat);
}

// ---- logins -------------------------------------------------------------------------------

QString lockedMessage(const QDateTime &until, const QDateTime &now)
{
    // Remaining minutes are rounded up with a floor of 1. For example, 61 seconds gives 2, 30
    // seconds gives 1, and an already-passed time gives 1.
    const qint64 minutes = qMax<qint64>(1, static_cast<qint64>(std::ceil(now.secsTo(until) / 60.0)));
    return QStringLiteral("This account is locked after too many failed login attempts. Please try again in "
                          "%1 minute(s) or contact your administrator.")
        .arg(minutes);
}

void writeHistory(QSqlDatabase db, const QString &userName, bool success, bool primary, const QString &module,
                  const QString &version, const QString &sessionKey, const QString &outcome)
{
    run(db,
        QStringLiteral("INSERT INTO loginhistory (uniquekey, username, attempttime, success, primarylogin, "
                       "modulename, moduleversion, sessionkey, outcome) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {UniqueKey::newKey(), userName, nowText(), success ? 1 : 0, primary ? 1 : 0, module, version,
         sessionKey.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(sessionKey), outcome});
}

QString openSession(QSqlDatabase db, const QString &userName, const QString &module, const QString &version)
{
    const QString key = UniqueKey::newKey();
    // logouttime is left unset here; kvsp_Logout fills it.
    run(db,
        QStringLiteral("INSERT INTO loginsessions (sessionkey, username, modulename, moduleversion, logintime) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {key, userName, module, version, nowText()});
    return key;
}

struct StoredUser
{
    QString hash;
    QDateTime pwdLastChanged;
    bool pwdChangeNow = false;
    bool disabled = false;
};

std::optional<StoredUser> storedUser(QSqlDatabase db, const QString &userName)
{
    QSqlQuery query = run(db,
                          QStringLiteral("SELECT encryptedpassword, pwdlastchanged, pwdchangenow, disabled FROM users "
                                         "WHERE username = ?"),
                          {userName});
    // No matching row gives nullopt, which kvsp_Login reports as an unknown user.
    if (!query.next())
        return std::nullopt;
    StoredUser user;
    user.hash = query.value(0).toString();
    // This is invalid when the column is NULL or unparsable. passwordExpired then treats the
    // password as expired whenever a maximum age is set.
    user.pwdLastChanged = timestamp(query.value(1));
    user.pwdChangeNow = query.value(2).toInt() != 0;
    user.disabled = query.value(3).toInt() != 0;
    return user;
}

bool passwordExpired(const StoredUser &user, const LoginAttempt::Policy &policy, const QDateTime &now)
{
    // A forced change always counts as expired. A maximum age of 0 or less turns aging off.
    // Otherwise, with a maximum of 90 days, a password changed 90 days before now counts as
    // expired.
    if (user.pwdChangeNow)
        return true;
    if (policy.maxPasswordAgeDays <= 0)
        return false;
    return !user.pwdLastChanged.isValid() || user.pwdLastChanged.addDays(policy.maxPasswordAgeDays) <= now;
}

} // namespace

int kvsp_Login(QSqlDatabase db, QVariantMap &parameters)
{
    const QString userName = text(parameters, QStringLiteral("UserName"));
    // The password is taken as given; unlike the name, it is not trimmed.
    const QString password = value(parameters, QStringLiteral("Password")).toString();
    const bool primary = flag(parameters, QStringLiteral("PrimaryLogin"));
    const QString module = text(parameters, QStringLiteral("ModuleName"));
    const QString version = text(parameters, QStringLiteral("ModuleVersion"));
    // The outputs are reset first, so a refused call returns 0, empty text and an empty session
    // key.
    setValue(parameters, QStringLiteral("PasswordExpired"), 0);
    setValue(parameters, QStringLiteral("ErrorMessage"), QString());
    setValue(parameters, QStringLiteral("LoginSessionKey"), QString());

    // The hash is spent before the write lock is taken, so other logins need not wait for it.
    sqlite3 *handle = handleOf(db);
    const LoginAttempt::Policy policy = LoginAttempt::readPolicy(handle);
    const QDateTime now = LoginAttempt::now();
    // The user row is read before the transaction begins. Its hash feeds the attempt, and its
    // flags are checked after settle.
    const std::optional<StoredUser> user = storedUser(db, userName);
    LoginAttempt::Attempt attempt(handle, userName, password, user ? std::optional<QString>(user->hash) : std::nullopt,
                                  policy, now);

    SqliteStatements::WriteTransaction transaction(handle);
    const LoginAttempt::Outcome outcome = attempt.settle();
    // Each refusal still writes a history row and commits, so whatever settle recorded is kept.
    auto refuse = [&](const QString &message, const QString &historyOutcome) {
        setValue(parameters, QStringLiteral("ErrorMessage"), message);
        writeHistory(db, userName, false, primary, module, version, QString(), historyOutcome);
        transaction.commit();
        return 0;
    };
    if (outcome.verdict == LoginAttempt::Verdict::Locked)
        return refuse(lockedMessage(outcome.lockedUntil, now), QStringLiteral("locked"));
    if (outcome.verdict == LoginAttempt::Verdict::Refused)
        return refuse(outcome.lockedUntil.isValid() ? lockedMessage(outcome.lockedUntil, now) : kRefused,
                      user ? QStringLiteral("wrong password") : QStringLiteral("unknown user"));
    // The disabled flag is checked only after the verdict is neither Locked nor Refused. A
    // disabled account is therefore reported only to a caller who gave the correct password.
    if (user->disabled)
        return refuse(kDisabled, QStringLiteral("disabled"));

    // An expired password does not refuse the login; it only sets the flag.
    setValue(parameters, QStringLiteral("PasswordExpired"), passwordExpired(*user, policy, now) ? 1 : 0);
    // Only primary logins open a session. Other logins return an empty key and store NULL as the
    // history's session key.
    const QString sessionKey = primary ? openSession(db, userName, module, version) : QString();
    setValue(parameters, QStringLiteral("LoginSessionKey"), sessionKey);
    writeHistory(db, userName, true, primary, module, version, sessionKey, QStringLiteral("accepted"));
    transaction.commit();
    return 1;
}

int kvsp_Logout(QSqlDatabase db, QVariantMap &parameters)
{
    const QString key = value(parameters, QStringLiteral("LoginSessionKey")).toString();
    SqliteStatements::WriteTransaction transaction(handleOf(db));
    // logouttime is set only while it is still NULL, so repeating a logout keeps the first time.
    run(db, QStringLiteral("UPDATE loginsessions SET logouttime = ? WHERE sessionkey = ? AND logouttime IS NULL"),
        {nowText(), key});
    // The key is looked up whether or not the update changed a row, so a key already logged out
    // still returns 1.
    QSqlQuery known = run(db, QStringLiteral("SELECT 1 FROM loginsessions WHERE sessionkey = ?"), {key});
    const int result = known.next() ? 1 : 0;
    // finish resets the SELECT so that no read is left open when the transaction commits.
    known.finish();
    transaction.commit();
    return result;
}

int kvsp_WriteLoginHistory(QSqlDatabase db, QVariantMap &parameters)
{
    const QString userName = text(parameters, QStringLiteral("UserName"));
    const bool success = flag(parameters, QStringLiteral("Success"));
    const bool primary = flag(parameters, QStringLiteral("PrimaryLogin"));
    const QString module = text(parameters, QStringLiteral("ModuleName"));
    const QString version = text(parameters, QStringLiteral("ModuleVersion"));

    SqliteStatements::WriteTransaction transaction(handleOf(db));
    // A session is opened only for a successful primary sign-on. The key is written to the
    // parameters after the commit, and the return value is always 1.
    const QString sessionKey = success && primary ? openSession(db, userName, module, version) : QString();
    writeHistory(db, userName, success, primary, module, version, sessionKey, QStringLiteral("sign-on"));
    transaction.commit();
    setValue(parameters, QStringLiteral("LoginSessionKey"), sessionKey);
    return 1;
}

int kvsp_CheckPasswordStrength(QSqlDatabase, QVariantMap &parameters)
{
    const QString userName = text(parameters, QStringLiteral("UserName"));
    const QString password = value(parameters, QStringLiteral("Password")).toString();
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    QString message;
    // The rules are checked in order, and only the first failure is reported. For example,
    // "abcdefgh" passes the length and letter checks but fails the digit check. Lengths count
    // QString units.
    if (password.size() > 15)
        message = QStringLiteral("The password must be at most 15 characters long.");
    else if (password.size() < 8)
        message = QStringLiteral("The password must be at least 8 characters long.");
    else if (!password.contains(letter))
        message = QStringLiteral("The password must contain at least one letter.");
    else if (!password.contains(digit))
        message = QStringLiteral("The password must contain at least one digit.");
    else if (password.compare(userName, Qt::CaseInsensitive) == 0)
        message = QStringLiteral("The password must not be the user name.");
    setValue(parameters, QStringLiteral("ErrorMessage"), message);
    return message.isEmpty() ? 1 : 0;
}

int kvsp_GetNextNumber(QSqlDatabase db, QVariantMap &parameters)
{
    // The type and agency are upper-cased before validation, so "abc" is accepted as "ABC".
    const QString type = text(parameters, QStringLiteral("NumberType")).toUpper();
    const QString agency = text(parameters, QStringLiteral("Agency")).toUpper();
    const QString serverKey = text(parameters, QStringLiteral("ServerKey"));
    // On failure the reason goes into NextNumber and the code is returned. Codes 1, 2, 3 and 5
    // come before the transaction; code 4 comes after it.
    auto fail = [&](int code, const QString &why) {
        setValue(parameters, QStringLiteral("NextNumber"), why);
        return code;
    };
    static const QRegularExpression threeLetters(QStringLiteral("^[A-Z]{3}$"));
    static const QRegularExpression anyDigit(QStringLiteral("[0-9]"));
    if (!threeLetters.match(type).hasMatch())
        return fail(1, QStringLiteral("Bad number type"));
    // The agency must be 1 to 4 characters with no digits. The existence check that follows runs
    // outside the transaction.
    if (agency.isEmpty() || agency.size() > 4 || agency.contains(anyDigit))
        return fail(2, QStringLiteral("Bad agency"));
    if (!run(db, QStringLiteral("SELECT 1 FROM cfgagncy WHERE org_abbrev = ?"), {agency}).next())
        return fail(3, QStringLiteral("Unknown agency"));
    // The server key may be empty, which is the key's third column, or up to 22 characters long.
    if (serverKey.size() > 22)
        return fail(5, QStringLiteral("Bad server key"));

    const int year = QDate::currentDate().year() % 100;
    SqliteStatements::WriteTransaction transaction(handleOf(db));
    // A new (type, agency, serverkey) row starts at 1. On a conflict in the same year the number
    // goes up by one; in a new year it restarts at 1. The WHERE clause skips the update when the
    // year is unchanged and the number is already 999999, so RETURNING gives no row.
    QSqlQuery upsert =
        run(db,
            QStringLiteral("INSERT INTO cfgnextnumber (uniquekey, type, agency, serverkey, numberyear, lastnumber) "
                           "VALUES (?, ?, ?, ?, ?, 1) "
                           "ON CONFLICT (type, agency, serverkey) DO UPDATE SET "
                           "lastnumber = CASE WHEN cfgnextnumber.numberyear = excluded.numberyear "
                           "THEN cfgnextnumber.lastnumber + 1 ELSE 1 END, numberyear = excluded.numberyear "
                           "WHERE cfgnextnumber.numberyear <> excluded.numberyear OR cfgnextnumber.lastnumber < 999999 "
                           "RETURNING lastnumber"),
            {UniqueKey::newKey(), type, agency, serverKey, year});
    const bool numbered = upsert.next();
    const int serial = numbered ? upsert.value(0).toInt() : 0;
    // The statement is reset before commit so no read is left open.
    upsert.finish();
    transaction.commit();
    if (!numbered)
        return fail(4, QStringLiteral("No serial left"));
    // For example, agency "AB", year 5, type "XYZ" and serial 42 give "AB05XYZ000042".
    setValue(parameters, QStringLiteral("NextNumber"),
             agency + QStringLiteral("%1").arg(year, 2, 10, QLatin1Char('0')) + type
                 + QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0')));
    return 0;
}

namespace {

// The execution financial history's SELECT; the TAMOR schema script's PL/pgSQL function runs
// the same text with its variables in place of the marks (levy number, levy number, first day,
// the day after the last).
const char *const kFinancialHistorySql =
    "WITH lv AS ("
    " SELECT UniqueKey, ReceiptNo, LevyNo, StatusDate, DepositAmount, DepositDate, DepositReceipt FROM Levy"
    " WHERE (? IS NULL OR LevyNo = ?)"
    "), tx AS ("
    " SELECT L.ReceiptNo AS ExecutionNumber, L.LevyNo AS LevyNo, L.StatusDate AS LevyStatusDate,"
    " 1 AS TransactionType, L.DepositDate AS TransactionDateTimeStamp,"
    " TRIM('COST DEPOSIT ' || COALESCE(L.DepositReceipt, '')) AS TransactionDescription,"
    " L.DepositAmount AS DepositAmount, CAST(NULL AS NUMERIC(19,4)) AS DisbursementAmount,"
    " L.DepositAmount AS TransactionAmount,"
    " L.UniqueKey AS RowKey"
    " FROM lv L WHERE L.DepositAmount <> 0 AND L.DepositDate IS NOT NULL"
    " UNION ALL"
    " SELECT L.ReceiptNo, L.LevyNo, L.StatusDate, 1, D.DepDate,"
    " TRIM('ADDITIONAL DEPOSIT ' || COALESCE(D.ReceiptNo, '')), D.Amount, NULL, D.Amount, D.UniqueKey"
    " FROM LevyDep D JOIN lv L ON L.LevyNo = D.LevyNo WHERE D.Amount <> 0 AND D.DepDate IS NOT NULL"
    " UNION ALL"
    " SELECT L.ReceiptNo, L.LevyNo, L.StatusDate, 1, P.PayDate,"
    " TRIM('DEBTOR PAYMENT ' || COALESCE(P.ReceiptNo, '')), P.Amount, NULL, P.Amount, P.UniqueKey"
    " FROM LevyPay P JOIN lv L ON L.LevyNo = P.LevyNo WHERE P.Amount <> 0 AND P.PayDate IS NOT NULL"
    " UNION ALL"
    " SELECT L.ReceiptNo, L.LevyNo, L.StatusDate, 2, E.ExpDate,"
    " TRIM(COALESCE(NULLIF(E.Type, ''), 'COST') || COALESCE(' - ' || NULLIF(E.PayableTo, ''), '')),"
    " NULL, E.Amount, -E.Amount, E.UniqueKey"
    " FROM LevyExp E JOIN lv L ON L.LevyNo = E.LevyNo WHERE E.Amount <> 0 AND E.ExpDate IS NOT NULL"
    ")"
    " SELECT ExecutionNumber, LevyNo, LevyStatusDate, TransactionType, TransactionDateTimeStamp,"
    " TransactionDescription, DepositAmount, DisbursementAmount, TransactionAmount"
    " FROM tx"
    " WHERE TransactionDateTimeStamp < ?"
    " AND LevyNo IN (SELECT LevyNo FROM tx WHERE TransactionDateTimeStamp >= ? AND TransactionDateTimeStamp < ?)"
    " ORDER BY ExecutionNumber, LevyNo, TransactionDateTimeStamp, TransactionType, RowKey";

QVariant lookedUp(const QVariantMap &parameters, const QString &name)
{
    // Same case-insensitive scan as findParameter, but over a const map.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

// The start of the parameter's day; raises when it is missing.
QDateTime startOfDay(const QVariantMap &parameters, const QString &name)
{
    // A missing value, or one that does not convert to a date-time, raises with the parameter's
    // name. The time of day is dropped.
    const QVariant value = lookedUp(parameters, name);
    const QDateTime when = value.toDateTime();
    if (value.isNull() || !when.isValid())
        throw EDatabaseError(QStringLiteral("spkv_GetExecutionFinancialHistory: %1 is required.").arg(name));
    return when.date().startOfDay();
}

} // namespace

RowsQuery spkv_GetExecutionFinancialHistory(const QVariantMap &parameters)
{
    const QString levyNo = lookedUp(parameters, QStringLiteral("LevyNo")).toString().trimmed();
    // A blank LevyNo is bound as a typed NULL, so "? IS NULL" holds and every levy is included.
    const QVariant levy = levyNo.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(levyNo);
    const QDateTime from = startOfDay(parameters, QStringLiteral("BeginDate"));
    // The range is half-open: from the start of BeginDate up to midnight after EndDate.
    const QDateTime before = startOfDay(parameters, QStringLiteral("EndDate")).addDays(1);
    // The values follow the marks in order: the levy twice for the lv filter, the cutoff for the
    // outer WHERE, then the start and the cutoff for the IN subquery.
    return {QString::fromLatin1(kFinancialHistorySql), {levy, levy, before, from, before}};
}

namespace {

const QHash<QString, Procedure> &procedures()
{
    // The table is built once, on the first call.
    static const QHash<QString, Procedure> byName = {
        {QStringLiteral("kvsp_Login"), kvsp_Login},
        {QStringLiteral("kvsp_Logout"), kvsp_Logout},
        {QStringLiteral("kvsp_WriteLoginHistory"), kvsp_WriteLoginHistory},
        {QStringLiteral("kvsp_CheckPasswordStrength"), kvsp_CheckPasswordStrength},
        {QStringLiteral("kvsp_GetNextNumber"), kvsp_GetNextNumber},
    };
    return byName;
}

const QHash<QString, RowsProcedure> &rowsProcedures()
{
    static const QHash<QString, RowsProcedure> byName = {
        {QStringLiteral("spkv_GetExecutionFinancialHistory"), spkv_GetExecutionFinancialHistory},
    };
    return byName;
}

template<typename Entry>
Entry findByName(const QHash<QString, Entry> &entries, const QString &name)
{
    // Everything after the first ';' and up to the last '.' is dropped, so "
    // x.kvsp_GetNextNumber;1" looks up "kvsp_GetNextNumber".
    QString key = name.trimmed().section(QLatin1Char(';'), 0, 0);
    if (const qsizetype dot = key.lastIndexOf(QLatin1Char('.')); dot >= 0)
        key = key.mid(dot + 1);
    // Names are compared without regard to case, and null is returned when nothing matches.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

} // namespace

QStringList names()
{
    // The names come in QHash order, which is unspecified.
    return procedures().keys();
}

QStringList rowsProcedureNames()
{
    return rowsProcedures().keys();
}

Procedure find(const QString &name)
{
    return findByName(procedures(), name);
}

RowsProcedure findRowsProcedure(const QString &name)
{
    return findByName(rowsProcedures(), name);
}

} // namespace SuiteProcedures
