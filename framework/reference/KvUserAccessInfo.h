#pragma once

#include <QObject>
#include <QString>
#include <functional>

// What the reference data modules ask of the user-access data module about the logged-in
// user. The user-access data module gives it; start-up installs it before the configuration
// tables are created, and tests install their own.
class IKvUserAccessInfo
{
public:
    using AfterLoginEvent = std::function<void(QObject *sender)>;

    virtual ~IKvUserAccessInfo() = default;

    // The logged-in login name; empty before a login.
    virtual QString UserName() const = 0;
    // The user's primary agency abbreviation; empty when the user has none.
    virtual QString GetUserPrimaryAgency(const QString &userName) = 0;
    // The personnel number of a login name.
    virtual QString GetLoginPERNO(const QString &loginName) = 0;
    // Whether the user may see juvenile records.
    virtual bool CanViewJuvenileInfo() const = 0;
    // Appends a handler that runs after every successful login, in registration order.
    virtual void AddAfterLoginEvent(AfterLoginEvent handler) = 0;
};

// The installed one (null before start-up installs it).
IKvUserAccessInfo *KvUserAccessInfo();
// Returns the previous one.
IKvUserAccessInfo *SetKvUserAccessInfo(IKvUserAccessInfo *info);
