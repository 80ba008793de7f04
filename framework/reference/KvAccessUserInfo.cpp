/*
 * Answers the user-access questions by forwarding each one to the global dtmAccess module, and
 * gives empty or false answers while that module does not exist. A single file-level instance is
 * installed at start-up and removed at shutdown.
 */
#include "framework/reference/KvAccessUserInfo.h"

#include "framework/access/dmAccess.h"

QString TKvAccessUserInfo::UserName() const
{
    return dtmAccess ? dtmAccess->UserName() : QString();
}

QString TKvAccessUserInfo::GetUserPrimaryAgency(const QString &userName)
{
    return dtmAccess ? dtmAccess->GetUserPrimaryAgency(userName) : QString();
}

QString TKvAccessUserInfo::GetLoginPERNO(const QString &loginName)
{
    return dtmAccess ? dtmAccess->GetLoginPERNO(loginName) : QString();
}

bool TKvAccessUserInfo::CanViewJuvenileInfo() const
{
    return dtmAccess && dtmAccess->CanViewJuvenileInfo();
}

void TKvAccessUserInfo::AddAfterLoginEvent(AfterLoginEvent handler)
{
    if (dtmAccess)
        dtmAccess->AddAfterLoginEvent(handler);
}

namespace {
TKvAccessUserInfo g_accessUserInfo;
}

void KvAccessUserInfoInitialization()
{
    SetKvUserAccessInfo(&g_accessUserInfo);
}

void KvAccessUserInfoFinalization()
{
    // Uninstalls only while this instance is still the installed one, so a provider installed
    // later, for example by a test, stays in place.
    if (KvUserAccessInfo() == &g_accessUserInfo)
        SetKvUserAccessInfo(nullptr);
}
