#pragma once

#include "framework/reference/KvUserAccessInfo.h"

// The logged-in user as the global user-access data module (dtmAccess) knows it; without that
// module nobody is logged in.
class TKvAccessUserInfo : public IKvUserAccessInfo
{
public:
    QString UserName() const override;
    QString GetUserPrimaryAgency(const QString &userName) override;
    QString GetLoginPERNO(const QString &loginName) override;
    bool CanViewJuvenileInfo() const override;
    void AddAfterLoginEvent(AfterLoginEvent handler) override;
};

// Installs the one above (start-up, before the configuration tables are created).
void KvAccessUserInfoInitialization();
void KvAccessUserInfoFinalization();
