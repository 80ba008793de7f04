#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

class TKvSQLDatabase;

// Finds a login's personnel number (employee master, table Users) and a personnel number's
// access level (user-access database, table AccessV4). It does not own its connections.
// Database errors reach the caller.
class TUserAccessHelper
{
public:
    TUserAccessHelper(TKvSQLDatabase *AEmpMastConnection, TKvSQLDatabase *AUserAccessConnection);
    virtual ~TUserAccessHelper();
    TUserAccessHelper(const TUserAccessHelper &) = delete;
    TUserAccessHelper &operator=(const TUserAccessHelper &) = delete;

    TKvSQLDatabase *EmpMastConnection() const { return FEmpMastConnection; }
    TKvSQLDatabase *UserAccessConnection() const { return FUserAccessConnection; }

    // The level code ("XX", "LA", "FA" or whatever is recorded), trimmed and upper-cased; "XX"
    // for an empty personnel number, no row, or a Null or blank level.
    virtual QString GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                          const QString &ASection);
    // The login's personnel number, trimmed and upper-cased; empty for an empty login name or
    // a login without one.
    virtual QString GetLoginPerNo(const QString &ALoginName);

protected:
    // The first value of a one-value query with positional parameters (Null when no row).
    virtual QVariant ExecScalar(TKvSQLDatabase &connection, const QString &sql, const QVariantList &values);

private:
    TKvSQLDatabase *FEmpMastConnection;
    TKvSQLDatabase *FUserAccessConnection;
};

// Remembers every answer for as long as it lives: a repeated question runs no query. A login
// without a personnel number is asked again each time.
class TUserAccessCachingHelper : public TUserAccessHelper
{
public:
    TUserAccessCachingHelper(TKvSQLDatabase *AEmpMastConnection, TKvSQLDatabase *AUserAccessConnection);
    ~TUserAccessCachingHelper() override;

    QString GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                  const QString &ASection) override;
    QString GetLoginPerNo(const QString &ALoginName) override;

private:
    QHash<QString, QString> FUserNamePerNoCache;
    QHash<QString, QString> FPerNoAccessLevelCache;
};
