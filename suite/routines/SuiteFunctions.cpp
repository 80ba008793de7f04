/*
 * Registers scalar SQL functions on an SQLite handle and implements them. Each callback reads its
 * sqlite3_value arguments as UTF-8 text, does its work through the helpers here, and reports a
 * text, integer, NULL or error result through its context. Work that can throw runs inside
 * guardedFunction, which turns a std::exception into an SQLite error prefixed with the function's
 * SQL name. Functions that need tables reach them through sqlite3_context_db_handle, so they read
 * the same connection the calling statement runs on. registerOn must run on a connection before
 * its SQL can use these names.
 */
#include "suite/routines/SuiteFunctions.h"

#include "platform/system/UniqueKey.h"
#include "suite/routines/LoginAttempt.h"
#include "suite/routines/PasswordHash.h"
#include "suite/routines/SqliteStatements.h"

#include <QDate>
#include <QString>
#include <QUuid>
#include <exception>
#include <optional>
#include <sqlite3.h>

namespace SuiteFunctions {

namespace {

QString argText(sqlite3_value *value)
{
    // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of the
    // UTF-8 text just produced. A NULL argument yields a null QString.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

bool argIsNull(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray is freed when this
    // returns.
    sqlite3_result_text(context, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *context, const QString &message)
{
    const QByteArray bytes = message.toUtf8();
    sqlite3_result_error(context, bytes.constData(), static_cast<int>(bytes.size()));
}

int passwordHashCost(sqlite3 *db)
{
    // The cost is read through the connection on every call, not cached.
    return LoginAttempt::readPolicy(db).passwordHashCost;
}

// Runs a function body, turning exceptions into SQLite errors named after the function.
template<typename Body>
void guardedFunction(sqlite3_context *context, const char *name, Body body)
{
    try {
        body();
    } catch (const std::exception &error) {
        resultError(context, QStringLiteral("%1: %2").arg(QLatin1String(name), QString::fromUtf8(error.what())));
    }
}

void newId(sqlite3_context *context, int, sqlite3_value **)
{
    // A fresh random UUID on each call, which is why registerOn registers NEWID as
    // non-deterministic.
    resultText(context, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void getUniqueId(sqlite3_context *context, int, sqlite3_value **args)
{
    // A NULL argument gives NULL before any conversion is tried.
    if (argIsNull(args[0]))
        return sqlite3_result_null(context);
    // The GUID text is passed through hexDigitsOnly and then keyFromHex. Anything they throw
    // surfaces as an SQL error starting "fnkv_GetUniqueID: ".
    guardedFunction(context, "fnkv_GetUniqueID",
                    [&] { resultText(context, UniqueKey::keyFromHex(UniqueKey::hexDigitsOnly(argText(args[0])))); });
}

void encryptPassword(sqlite3_context *context, int, sqlite3_value **args)
{
    if (argIsNull(args[0]))
        return sqlite3_result_null(context);
    guardedFunction(context, "fnkv_EncryptPassword", [&] {
        resultText(context, PasswordHash::hash(argText(args[0]), passwordHashCost(sqlite3_context_db_handle(context))));
    });
}

// Counts a wrong password against the name as a login does; a locked name gets 0. The hash is
// spent before the write lock is taken.
void checkPassword(sqlite3_context *context, int, sqlite3_value **args)
{
    guardedFunction(context, "fnkv_CheckPassword", [&] {
        sqlite3 *db = sqlite3_context_db_handle(context);
        const QString userName = argText(args[0]).trimmed();
        // The name is trimmed before the lookup. When no user row matches, stored carries no hash
        // and goes to the Attempt as it is.
        const auto stored =
            SqliteStatements::scalar(db, "SELECT encryptedpassword FROM users WHERE username = ?", {userName});
        LoginAttempt::Attempt attempt(db, userName, argText(args[1]), stored, LoginAttempt::readPolicy(db),
                                      LoginAttempt::now());
        // Only settle runs inside the write transaction. If settle throws, commit is never
        // reached.
        SqliteStatements::WriteTransaction transaction(db);
        const LoginAttempt::Outcome outcome = attempt.settle();
        transaction.commit();
        // Only an Accepted verdict gives 1; every other verdict gives 0.
        sqlite3_result_int(context, outcome.verdict == LoginAttempt::Verdict::Accepted ? 1 : 0);
    });
}

// A date stored in the canonical text form ("yyyy-MM-dd" or SqlDateTime::TextFormat).
QDate argDate(sqlite3_value *value)
{
    const QString text = argText(value).trimmed();
    // Only the first 10 characters are parsed, so a "yyyy-MM-dd HH:mm:ss" value reads as its date.
    // Text that does not parse throws, and the error names the function.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        throw std::runtime_error(QStringLiteral("'%1' is not a date").arg(text).toStdString());
    return date;
}

int juvenileAge(sqlite3 *db, const QString &ageGroup)
{
    // The trimmed age group is tried first, then "General". The first value that parses as an
    // integer from 0 to 999 wins, and 18 is used when neither does.
    for (const QString &group : {ageGroup.trimmed(), QStringLiteral("General")}) {
        const auto value = SqliteStatements::scalar(db,
                                                    "SELECT variablevalue FROM sharedini WHERE variablegroup = "
                                                    "'JuvenileAges' AND variableid = ?",
                                                    {group});
        bool ok = false;
        // A missing row leaves ok false, so the lookup moves on to the next group.
        const int age = value ? value->trimmed().toInt(&ok) : 0;
        if (ok && age >= 0 && age <= 999)
            return age;
    }
    return 18;
}

void isJuvenile2(sqlite3_context *context, int, sqlite3_value **args)
{
    guardedFunction(context, "fnkv_IsJuvenile2", [&] {
        // A NULL birth date gives 0 without any parsing.
        if (argIsNull(args[0]))
            return sqlite3_result_int(context, 0);
        const QDate birth = argDate(args[0]);
        // The event date comes from the second argument, else the third, else the current date.
        const QDate event = !argIsNull(args[1])   ? argDate(args[1])
                            : !argIsNull(args[2]) ? argDate(args[2])
                                                  : QDate::currentDate();
        const int age = yearsBetween(birth, event);
        // The test is strictly less than, so with a threshold of 18 an age of 17 gives 1 and an
        // age of 18 gives 0.
        sqlite3_result_int(context, age < juvenileAge(sqlite3_context_db_handle(context), argText(args[3])) ? 1 : 0);
    });
}

void add(sqlite3 *db, const char *name, int arguments, bool deterministic,
         void (*function)(sqlite3_context *, int, sqlite3_value **))
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments within a statement.
    sqlite3_create_function_v2(db, name, arguments, flags, nullptr, function, nullptr, nullptr, nullptr);
}

} // namespace

int yearsBetween(const QDate &birth, const QDate &event)
{
    if (event < birth)
        return 0;
    int years = event.year() - birth.year();
    // Zero-padded "MMdd" text sorts in calendar order. For example, a birth month-day of 0615 and
    // an event month-day of 0614, ten years apart, gives 9. A 0229 birthday counts a year only
    // from 0301 in non-leap years.
    if (event.toString(QStringLiteral("MMdd")) < birth.toString(QStringLiteral("MMdd")))
        --years;
    return years;
}

void registerOn(sqlite3 *db)
{
    // The argument counts are registered as fixed, so SQLite rejects calls with any other count.
    add(db, "NEWID", 0, false, newId);
    add(db, "fnkv_GetUniqueID", 1, true, getUniqueId);
    add(db, "fnkv_EncryptPassword", 1, false, encryptPassword);
    add(db, "fnkv_CheckPassword", 2, false, checkPassword);
    add(db, "fnkv_IsJuvenile2", 4, false, isJuvenile2);
}

} // namespace SuiteFunctions
