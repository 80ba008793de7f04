#pragma once

#include "framework/reference/KvUserAccessInfo.h"
#include "suite/DemoSuite.h"
#include "support/DatabaseTest.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class DemoSuite;
class SqlConnection;

// The logged-in user as a test sets it.
class FakeUserAccess : public IKvUserAccessInfo
{
public:
    QString userName;
    QString primaryAgency;
    QString perNo;
    bool canViewJuvenileInfo = false;
    std::vector<AfterLoginEvent> afterLogin;

    QString UserName() const override { return userName; }
    QString GetUserPrimaryAgency(const QString &) override { return primaryAgency; }
    QString GetLoginPERNO(const QString &) override { return perNo; }
    bool CanViewJuvenileInfo() const override { return canViewJuvenileInfo; }
    void AddAfterLoginEvent(AfterLoginEvent handler) override { afterLogin.push_back(std::move(handler)); }
    void login(const QString &name, bool juvenileRight)
    {
        userName = name;
        canViewJuvenileInfo = juvenileRight;
        for (const AfterLoginEvent &handler : afterLogin)
            handler(nullptr);
    }
};

// An empty suite on the test's engine (INI file, ConnectLib, every suite database), the
// program running from its program folder and the fake user installed.
class ReferenceTest : public DatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement with positional parameters on a suite database; fails the test on error.
    void exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &suiteDatabase, const QString &sql, const QVariantList &values = {});
    // A date (time of day zero) as the engine binds it.
    QVariant date(const QDate &value) const;
    // Makes the installation a mobile one whose INI file names the agency.
    void makeMobile(const QString &agency);
    // Adds the primary agency "HCSO" and the agency "ABEL".
    void addAgencies();

    std::unique_ptr<DemoSuite> suite;
    FakeUserAccess user;

private:
    SqlConnection &connection(const QString &suiteDatabase);
    std::vector<std::pair<QString, std::unique_ptr<SqlConnection>>> m_connections;
    IKvUserAccessInfo *m_previousUser = nullptr;
};
