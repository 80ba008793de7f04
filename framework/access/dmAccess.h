#pragma once

#include "framework/app/DataModule.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Dataset;
class EDatabaseError;
class TKvConfigInfo;
class TKvMSQuery;
class TKvMSStoredProc;
class TKvSQLDatabase;
class TUserAccessHelper;

// The suite login dialog: caption text and allow-change flag in; user name, change request and
// password out; false when cancelled.
using TLoginDialogFunction = std::function<bool(const QString &caption, bool allowChangePassword, QString &userName,
                                                bool &requestChangePassword, QString &password)>;
// The change-password dialog: true when the password was changed.
using TChangePasswordDialogFunction =
    std::function<bool(const QString &userName, bool requireOldPassword, const QString &message)>;
// The timed message window.
using TTimedMessageFunction = std::function<void(const QString &caption, const QString &text, int seconds)>;
// Where the user fields of crash reports go: names and values, in the same order.
using TCustomErrorFieldsSink = std::function<void(const QStringList &names, const QStringList &values)>;

using TNotifyEvent = std::function<void(QObject *sender)>;

// The program's knowledge of its user: the login (suite login through kvsp_Login or sign-on
// through the operating-system account), the session, access levels, facts about the user's
// employee record and agency, passwords and the access-definition tables.
//
// Connections by program name: dbUserAccess "UserAccess", dbEmpMast "EmpMast", dbCFG "Cfg".
// INI switches in [UserAccess]: AllowAllAgencyAccess (default on), UseWindowsAuthentication
// (default off), PermissionCaching (default on).
class TdtmAccess : public DataModule
{
    Q_OBJECT

public:
    // Reads the stored definition (nothing connects; a missing suite INI file raises).
    explicit TdtmAccess(QObject *AOwner = nullptr);
    // Logs in to the gateway with the [SQL] user of the given connection file.
    TdtmAccess(QObject *AOwner, const QString &AFilename);
    // Applies the connection-string overlay to every connection.
    TdtmAccess(QObject *AOwner, const QString &ConnectionStringOverlay, bool RaiseProgramNameSetException);
    // Logs out (LogoutAtExit).
    ~TdtmAccess() override;

    void DataModuleCreate() override;

    // Login and session. Login never raises: "" when nobody logged in.
    QString Login(const QString &ADialogCaption, bool APrimaryLogin);
    void Logout();
    void SetUserName(const QString &ACommandLineLoginName, bool APrimaryLogin);
    void AddAfterLoginEvent(const TNotifyEvent &AAfterLoginEvent);
    void FireAfterLoginEvents();
    void UpdateJuvenileRight();
    void GetCustomFieldValuePairs();

    // Access levels: "FA", "LA" or "XX".
    QString GetLoginPERNO(const QString &ALoginName);
    QString GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                  const QString &ASection);
    QString GetAccessLevel(const QString &ALoginName, const QString &ASuite, const QString &AModule,
                           const QString &ASection);
    QString GetAccessLevelByAgency(const QString &sLoginName, const QString &sSuite, const QString &sModule,
                                   const QString &sSection, const QString &sAgency);
    QString GetAccessLevelByReportNumber(const QString &sLoginName, const QString &sSuite, const QString &sModule,
                                         const QString &sSection, const QString &sReportNumber);

    // The employee record of a login (empty when there is none).
    QString GetLoginOFFNAME(const QString &sLoginName);
    QString GetLoginOFFRANK(const QString &sLoginName);
    QString GetLoginRank(const QString &sLoginName);
    QString GetLoginOFFBADGE(const QString &sLoginName);
    QString GetLoginSSN(const QString &sLoginName);
    QString GetUserUnit(const QString &sLoginName);
    QString GetUserLongName(const QString &sLoginName, bool bLastNameFirst);
    QString GetLoginName(const QString &sPerno);

    bool CheckUserExists(const QString &sLoginName);
    bool CheckUserPassWord(const QString &sLoginName, const QString &sPassWord);
    QString GetUserPrimaryAgency(const QString &sUserName);
    QString GetPrimaryAgency();
    QString GetAgencyNameFromAbrev(const QString &sAgencyAbrev);
    QString GetPrimaryAgencyState(const QString &sAgencyAbbrev);
    QString GetEmployeeNameByPerNo(const QString &APerNo);
    QString GetWindowsUserName() const;
    QString Telephone();

    // Passwords.
    bool CheckPasswordStrength(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage);
    bool UpdateUserPassword(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage);

    // Access-definition maintenance, for the suite's other programs.
    void AddAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection, const QString &sLevel,
                        const QString &sModuleDesc, const QString &sSectionDesc, const QString &sLevelDesc);
    void DeleteAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection,
                           const QString &sLevel);
    void AddUserAccess(const QString &sSuite, const QString &sModule, const QString &sSection, const QString &sLevel,
                       const QString &sPerno);

    // Properties.
    QString UserName() const { return FUserName; }
    QString xsUserName() const { return FUserName; }
    QString Password() const { return FPassword; }
    bool AllowAllAgencyAccess() const { return FAllowAllAgencyAccess; }
    void SetAllowAllAgencyAccess(bool value) { FAllowAllAgencyAccess = value; }
    bool UseWindowsAuthentication() const { return FUseWindowsAuthentication; }
    void SetUseWindowsAuthentication(bool value) { FUseWindowsAuthentication = value; }
    bool CanViewJuvenileInfo() const { return FCanViewJuvenileInfo; }
    QString LibPath() const;
    // The agency name found at the last login.
    QString AgencyName() const { return FAgencyName; }
    // Whether a server session is held (only after a primary suite login).
    bool HasLoginSession() const { return !FLoginSessionKey.isEmpty(); }
    TUserAccessHelper *UserAccessHelper() const { return FUserAccessHelper.get(); }
    const QStringList &CustomFieldNames() const { return FCustomFieldNames; }
    const QStringList &CustomFieldValues() const { return FCustomFieldValues; }

    // What the login shows; tests replace them to run without a display.
    TLoginDialogFunction LoginDialog;
    TChangePasswordDialogFunction ChangePasswordDialog;
    TTimedMessageFunction TimedMessage;
    // The operating-system account (the real one unless replaced).
    std::function<QString()> OsUserName;

    // The crash reporter's user fields are filled through this; empty keeps them here only.
    static void SetCustomErrorFieldsSink(TCustomErrorFieldsSink sink);

    QString xsUsersSql;
    QString xsAgencyAbbrev;

    // Components of the stored definition.
    TKvMSQuery *qryAccessV4_SelectAll;
    TKvMSQuery *sqlUsers_SelectAll;
    TKvMSQuery *sqlEmpMast_Select;
    TKvSQLDatabase *dbUserAccess;
    TKvSQLDatabase *dbEmpMast;
    TKvConfigInfo *KvConfigInfo;
    TKvMSQuery *qryFindEmployeeByUserName;
    TKvMSQuery *qryFindUserByWindowsUserName;
    TKvMSQuery *qryModules;
    TKvMSQuery *qryMaxFieldLength;
    TKvSQLDatabase *dbCFG;
    TKvMSQuery *qryCfgAgncy;
    TKvMSQuery *qryCheckPassword;
    TKvMSStoredProc *kvsp_CheckPasswordStrength;
    TKvMSQuery *qryUpdatePassword;
    TKvMSStoredProc *kvsp_Login;
    TKvMSStoredProc *kvsp_Logout;
    TKvMSStoredProc *kvsp_WriteLoginHistory;

private:
    void CreateComponents();
    void CreateModule();
    // The access-level helper; raises when creation failed before it was made.
    TUserAccessHelper &AccessHelper() const;
    void ApplyGatewayLogin();
    QString DialogLogin(const QString &ADialogCaption, bool APrimaryLogin);
    // The longest login name: the width of Users.UserName as the dataset layer reads it from the
    // schema, else (an engine that reports none) the width of kvsp_Login's UserName parameter.
    int MaxLoginNameLength();
    // Ends the server session; a connection the server ended is replaced once and the logout
    // written on the new one (writing it twice changes nothing).
    void CloseServerSession(const QString &sessionKey);
    // Logout at exit, never raising. Nobody can act on "try again" then: a session database out of
    // reach (lost, not opened, busy past its wait) is logged and nothing is shown; any other error
    // goes to the error handling.
    void LogoutAtExit() noexcept;
    // Whether a failed session step found the employee database out of reach.
    bool SessionDatabaseUnreachable(const EDatabaseError &error) const;
    // Opens the users query on "where <column> = :Value"; true when it has a row.
    bool OpenUsersWhere(const QString &column, const QString &value);
    // The employee row of a login in sqlEmpMast_Select; false when there is none.
    bool OpenEmployeeOfLogin(const QString &sLoginName);
    QString EmployeeValue(const QString &sLoginName, const std::function<QString()> &value);
    QString ModuleName() const;
    QString ModuleVersion() const;

    QString FUserName;
    QString FPassword;
    QString FTelephone;
    bool FAllowAllAgencyAccess = true;
    QString FLoginSessionKey;
    bool FUseWindowsAuthentication = false;
    bool FCanViewJuvenileInfo = false;
    bool FCreateOverride = false;
    QString FConfigFilename;
    QString FConnectionStringOverlay;
    bool FRaiseProgramNameSetException = false;
    std::vector<TNotifyEvent> FAfterLoginEvents;
    std::unique_ptr<TUserAccessHelper> FUserAccessHelper;
    QString FCreationError; // why DataModuleCreate stopped part-way ("" when it did not)
    QString FAgencyName;
    QStringList FCustomFieldNames;
    QStringList FCustomFieldValues;
};

extern TdtmAccess *dtmAccess;

// The module's initialisation: lock conflicts are shown in the ordinary error box, not reported.
void dmAccessInitialization();
