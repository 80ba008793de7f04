/*
 * Runs two single-value lookups, login to personnel number and personnel number to access level,
 * each through ExecScalar on its own connection, and trims and upper-cases both answers. The
 * caching subclass wraps the same calls with two hash maps that live as long as the helper, so it
 * does not see rows changed in the database after an answer is cached.
 */
#include "framework/access/UserAccessHelper.h"

#include "framework/access/KvUserAccessLib.h"
#include "framework/config/TollvikCfg.h" // TKvCustomConfigInfo, used inline by KvSQLDatabase.h
#include "framework/data/KvSQLDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"

#include <QSqlError>
#include <QSqlQuery>

TUserAccessHelper::TUserAccessHelper(TKvSQLDatabase *AEmpMastConnection, TKvSQLDatabase *AUserAccessConnection)
    : FEmpMastConnection(AEmpMastConnection)
    , FUserAccessConnection(AUserAccessConnection)
{
}

TUserAccessHelper::~TUserAccessHelper() = default;

QString TUserAccessHelper::GetLoginPerNo(const QString &ALoginName)
{
    if (ALoginName.isEmpty())
        return QString();
    SqlConnection &connection = FEmpMastConnection->connection();
    const QString sql =
        QStringLiteral("SELECT PerNo FROM Users WHERE UserName = ? ") + connection.dialect().rowLimitClause(1);
    return ExecScalar(*FEmpMastConnection, sql, {ALoginName}).toString().trimmed().toUpper();
}

QString TUserAccessHelper::GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                                 const QString &ASection)
{
    if (APerNo.isEmpty())
        return AccessLevelCodes[kalNone];
    SqlConnection &connection = FUserAccessConnection->connection();
    const QString sql =
        QStringLiteral("SELECT %1 FROM AccessV4 WHERE PerNo = ? AND Suite = ? AND Module = ? AND Section = ? ")
            .arg(connection.dialect().quoteIdentifier(QStringLiteral("level")))
        + connection.dialect().rowLimitClause(1);
    const QString level =
        ExecScalar(*FUserAccessConnection, sql, {APerNo, ASuite, AModule, ASection}).toString().trimmed().toUpper();
    // A blank or Null level reads as "XX". Any other text is passed through unchecked, so
    // converting it with AccessLevelFromCode can still raise EConvertError.
    return level.isEmpty() ? AccessLevelCodes[kalNone] : level;
}

QVariant TUserAccessHelper::ExecScalar(TKvSQLDatabase &connection, const QString &sql, const QVariantList &values)
{
    SqlConnection &sqlConnection = connection.connection();
    QSqlQuery query = sqlConnection.boundValuesQuery();
    query.setForwardOnly(true);
    if (!query.prepare(sqlConnection.prepareForStatement(sql)))
        throw EDatabaseError::fromEngine(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value.toString().trimmed());
    if (!query.exec())
        throw EDatabaseError::fromEngine(query.lastError().text());
    // Only the first column of the first row is read; no row gives a Null QVariant, which the
    // callers' toString turns into empty text.
    return query.next() ? query.value(0) : QVariant();
}

TUserAccessCachingHelper::TUserAccessCachingHelper(TKvSQLDatabase *AEmpMastConnection,
                                                   TKvSQLDatabase *AUserAccessConnection)
    : TUserAccessHelper(AEmpMastConnection, AUserAccessConnection)
{
}

TUserAccessCachingHelper::~TUserAccessCachingHelper() = default;

QString TUserAccessCachingHelper::GetLoginPerNo(const QString &ALoginName)
{
    // The key is the login name exactly as given, untrimmed, so "bob" and "bob " are cached
    // separately.
    if (const auto hit = FUserNamePerNoCache.constFind(ALoginName); hit != FUserNamePerNoCache.constEnd())
        return hit.value();
    const QString perNo = TUserAccessHelper::GetLoginPerNo(ALoginName);
    // Empty results are not stored, so a login that later gets a personnel number is found on a
    // later call.
    if (!perNo.isEmpty())
        FUserNamePerNoCache.insert(ALoginName, perNo);
    return perNo;
}

QString TUserAccessCachingHelper::GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite,
                                                        const QString &AModule, const QString &ASection)
{
    const QChar separator(28);
    // With character 28 between the parts, argument lists such as ("A","BC") and ("AB","C") give
    // different keys, provided no argument contains that character.
    const QString key = APerNo + separator + ASuite + separator + AModule + separator + ASection;
    if (const auto hit = FPerNoAccessLevelCache.constFind(key); hit != FPerNoAccessLevelCache.constEnd())
        return hit.value();
    const QString level = TUserAccessHelper::GetAccessLevelByPerNo(APerNo, ASuite, AModule, ASection);
    // Every level is stored, "XX" included, so a right granted later is not seen by this helper.
    FPerNoAccessLevelCache.insert(key, level);
    return level;
}
