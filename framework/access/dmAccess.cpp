/*
 * Sets up the user-access data module and carries the login session. CreateComponents builds three
 * connections, their queries and their stored procedures. DataModuleCreate then names the
 * connections, applies any connection-string overlay and reads the UserAccess INI section, which
 * picks a caching or a plain access helper. Login tries the OS user name when Windows
 * authentication is on, and otherwise loops through the dialog and kvsp_Login; on success it fills
 * the agency fields, feeds the crash-report sink, sets the juvenile right and fires the
 * after-login handlers. Look-ups share a few datasets and close them, and SavedSql restores any
 * query text a maintenance method rewrote.
 */
#include "framework/access/dmAccess.h"

#include "framework/access/UserAccessHelper.h"
#include "framework/access/fmChangePasswordDlg.h"
#include "framework/access/fmLoginDialog.h"
#include "framework/config/KvConfigInfo.h"
#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "framework/errors/TollvikEurekaProcs7.h"
#include "framework/util/_stdlib.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/ErrorHandling.h"
#include "platform/system/Exceptions.h"
#include "platform/system/IniFile.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/VersionInfo.h"

#include <QFileInfo>
#include <typeindex>

// The process-wide instance pointer; it starts null and no code in this file assigns it.
TdtmAccess *dtmAccess = nullptr;

namespace {

// GetWindowsUserName keeps at most this many leading characters of the OS name before it becomes
// the WindowsUserName parameter.
constexpr int kWindowsUserNameWidth = 30;

// ApplyGatewayLogin uses this user and password pair together when the gateway file supplies no
// user or no password.
const QString kGatewayDefaultUser = QStringLiteral("jxmwdvqhyg");
const QString kGatewayDefaultPassword = QStringLiteral("plumb7ar");

// A function-local static exists on first use whatever the static initialisation order.
// SetCustomErrorFieldsSink replaces it, and GetCustomFieldValuePairs calls it only while it holds
// a function.
TCustomErrorFieldsSink &customErrorFieldsSink()
{
    static TCustomErrorFieldsSink sink;
    return sink;
}

// Normalises the keys handed to the access helper, so " jdoe " and "JDoe" both become "JDOE".
QString upperTrimmed(const QString &text)
{
    return text.trimmed().toUpper();
}

// Joins the non-empty parts with the separator, so no part leaves a doubled or trailing blank.
QString joinNonEmpty(const QStringList &parts, const QString &separator)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present << part;
    }
    // Worked example: {"Smith", "", "John"} joined with ", " gives "Smith, John" rather than
    // "Smith, , John".
    return present.join(separator);
}

} // namespace

// ---------------------------------------------------------------- construction

TdtmAccess::TdtmAccess(QObject *AOwner)
    : DataModule(AOwner)
{
    // Both other constructors delegate here, so every instance has its datasets before its own
    // fields are set.
    CreateComponents();
}

// FCreateOverride makes CreateModule call ApplyGatewayLogin, which replaces the connection
// credentials with those in AFilename's SQL section.
TdtmAccess::TdtmAccess(QObject *AOwner, const QString &AFilename)
    : TdtmAccess(AOwner)
{
    FCreateOverride = true;
    FConfigFilename = AFilename;
}

// CreateModule applies the overlay with override settings switched on. The flag makes CreateModule
// reject any connection that already has a program name.
TdtmAccess::TdtmAccess(QObject *AOwner, const QString &ConnectionStringOverlay, bool RaiseProgramNameSetException)
    : TdtmAccess(AOwner)
{
    FConnectionStringOverlay = ConnectionStringOverlay;
    FRaiseProgramNameSetException = RaiseProgramNameSetException;
}

void TdtmAccess::CreateComponents()
{
    // Login and DialogLogin reach the UI and the OS only through these function values, so
    // assigning another function changes what is shown without touching the login flow.
    LoginDialog = ShowLoginDialog;
    ChangePasswordDialog = ShowChangePasswordDialog;
    TimedMessage = ShowTimedMessage;
    // The leading :: selects the free function, not the member of the same name that is being
    // assigned.
    OsUserName = ::OsUserName;

    KvConfigInfo = DataSetBuilder::storedConfigInfo(*this);

    // The connections' program names are set in DataModuleCreate.
    const DataSetBuilder build(*this, KvConfigInfo);
    // Three connections, for user-access tables, the employee master and configuration; each
    // dataset below is bound to exactly one of them.
    dbUserAccess = build.connection("dbUserAccess", "");
    dbEmpMast = build.connection("dbEmpMast", "");
    dbCFG = build.connection("dbCFG", "");

    const auto query = [&build](const char *name, TKvMSQuery *&dataset, TKvSQLDatabase *database,
                                const QStringList &lines) { dataset = build.query(name, lines, database); };
    // AddUserAccess replaces this text for its own statement, and SavedSql puts it back
    // afterwards.
    query("qryAccessV4_SelectAll", qryAccessV4_SelectAll, dbUserAccess,
          {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"), QStringLiteral("  ACCESSv4")});
    // OpenUsersWhere overwrites this text on every call with xsUsersSql plus a WHERE clause.
    query("sqlUsers_SelectAll", sqlUsers_SelectAll, dbEmpMast,
          {QStringLiteral("SELECT /* 000042-000000 */"), QStringLiteral("  UserName, PerNo "), QStringLiteral("FROM"),
           QStringLiteral("  USERS")});
    query("sqlEmpMast_Select", sqlEmpMast_Select, dbEmpMast,
          {QStringLiteral("SELECT"),
           QStringLiteral("  PERNO, SSN, FNAME, MNAME, LNAME, UNIT, RANK, NAME, EMPID,BADGE_NUMBER"),
           QStringLiteral("FROM"), QStringLiteral("  EMPMAST"), QStringLiteral("WHERE"),
           QStringLiteral("  PERNO = :PerNo")});
    // The LEFT JOIN still returns a user with no employee row. GetUserPrimaryAgency reads
    // PrimaryAgency from the e.* columns.
    query("qryFindEmployeeByUserName", qryFindEmployeeByUserName, dbEmpMast,
          {QStringLiteral("SELECT"), QStringLiteral("  u.UserName,"), QStringLiteral("  e.*"), QStringLiteral("FROM"),
           QStringLiteral("  Users u"), QStringLiteral("  LEFT JOIN EmpMast e ON (u.PerNo = e.PerNo)"),
           QStringLiteral("WHERE"), QStringLiteral("  u.UserName = :UserName")});
    // The row's user name and sign-on flag only: the application may not read password hashes.
    query("qryFindUserByWindowsUserName", qryFindUserByWindowsUserName, dbEmpMast,
          {QStringLiteral("SELECT"), QStringLiteral("  UserName, UseWindowsAuthentication"), QStringLiteral("FROM"),
           QStringLiteral("  Users"), QStringLiteral("WHERE"), QStringLiteral("  WindowsUserName = :WindowsUserName")});
    // AddAccessLevel and DeleteAccessLevel rewrite this text, and SavedSql restores it when they
    // finish.
    query("qryModules", qryModules, dbUserAccess,
          {QStringLiteral("SELECT * "), QStringLiteral("FROM "), QStringLiteral("  UAMODULES")});
    // The column's width, read from the schema by the dataset layer (no row is fetched).
    query("qryMaxFieldLength", qryMaxFieldLength, dbEmpMast,
          {QStringLiteral("SELECT UserName"), QStringLiteral("FROM Users"), QStringLiteral("WHERE 1 = 2")});
    // The query is read only because GetPrimaryAgencyState just reads one column through
    // lookUpField.
    query("qryCfgAgncy", qryCfgAgncy, dbCFG,
          {QStringLiteral("SELECT ORG_STATEA"), QStringLiteral("FROM CFGAGNCY"),
           QStringLiteral("WHERE ORG_ABBREV = :AGCY_ABBREVIATION")});
    qryCfgAgncy->setReadOnly(true);
    // The server function decides validity and returns one row with a Valid column, which
    // CheckUserPassWord reads.
    query("qryCheckPassword", qryCheckPassword, dbEmpMast,
          {QStringLiteral("SELECT empmast.fnkv_CheckPassword (:UserName, :Password) AS Valid")});
    // Resetting PwdChangeNow to 0 clears any forced change. PwdLastChanged is bound through the
    // dialect's date-time conversion in UpdateUserPassword.
    query("qryUpdatePassword", qryUpdatePassword, dbEmpMast,
          {QStringLiteral("UPDATE "), QStringLiteral("  Users"), QStringLiteral("SET"),
           QStringLiteral("  EncryptedPassword = empmast.fnkv_EncryptPassword (:Password),  "),
           QStringLiteral("  PwdLastChanged = :PwdLastChanged,"), QStringLiteral("  PwdChangeNow = 0"),
           QStringLiteral("WHERE"), QStringLiteral("  UserName = :UserName")});

    // One name is both the component name and the server procedure name, and every procedure runs
    // on dbEmpMast.
    const auto procedure = [this, &build](const char *name, TKvMSStoredProc *&dataset) {
        dataset = build.storedProc(name, name, dbEmpMast);
    };
    procedure("kvsp_CheckPasswordStrength", kvsp_CheckPasswordStrength);
    // Width 15 bounds the user name and password. MaxLoginNameLength falls back to the UserName
    // size when the schema reports no column width.
    kvsp_CheckPasswordStrength->addParameter(QStringLiteral("UserName"), DataType::String, ParameterDirection::Input,
                                             15);
    kvsp_CheckPasswordStrength->addParameter(QStringLiteral("Password"), DataType::String, ParameterDirection::Input,
                                             15);
    kvsp_CheckPasswordStrength->addParameter(QStringLiteral("ErrorMessage"), DataType::String,
                                             ParameterDirection::InputOutput, 300);

    procedure("kvsp_Login", kvsp_Login);
    kvsp_Login->addParameter(QStringLiteral("UserName"), DataType::String, ParameterDirection::Input, 15);
    kvsp_Login->addParameter(QStringLiteral("Password"), DataType::String, ParameterDirection::Input, 15);
    // The InputOutput parameters come back filled by the server. DialogLogin reads
    // PasswordExpired, ErrorMessage, LoginSessionKey and RETURN_VALUE after execute.
    kvsp_Login->addParameter(QStringLiteral("PasswordExpired"), DataType::Boolean, ParameterDirection::InputOutput);
    kvsp_Login->addParameter(QStringLiteral("ErrorMessage"), DataType::String, ParameterDirection::InputOutput, 300);
    kvsp_Login->addParameter(QStringLiteral("PrimaryLogin"), DataType::Boolean);
    kvsp_Login->addParameter(QStringLiteral("ModuleName"), DataType::String, ParameterDirection::Input, 128);
    kvsp_Login->addParameter(QStringLiteral("ModuleVersion"), DataType::String, ParameterDirection::Input, 128);
    // The session key is 22 characters here, in kvsp_Logout and in kvsp_WriteLoginHistory.
    kvsp_Login->addParameter(QStringLiteral("LoginSessionKey"), DataType::String, ParameterDirection::InputOutput, 22);

    procedure("kvsp_Logout", kvsp_Logout);
    kvsp_Logout->addParameter(QStringLiteral("LoginSessionKey"), DataType::String, ParameterDirection::Input, 22);

    // SetUserName calls this to record a login accepted without a password check; for a primary
    // login it returns the session key.
    procedure("kvsp_WriteLoginHistory", kvsp_WriteLoginHistory);
    kvsp_WriteLoginHistory->addParameter(QStringLiteral("UserName"), DataType::String, ParameterDirection::Input, 15);
    kvsp_WriteLoginHistory->addParameter(QStringLiteral("Success"), DataType::Boolean);
    kvsp_WriteLoginHistory->addParameter(QStringLiteral("PrimaryLogin"), DataType::Boolean);
    kvsp_WriteLoginHistory->addParameter(QStringLiteral("ModuleName"), DataType::String, ParameterDirection::Input,
                                         128);
    kvsp_WriteLoginHistory->addParameter(QStringLiteral("ModuleVersion"), DataType::String, ParameterDirection::Input,
                                         128);
    kvsp_WriteLoginHistory->addParameter(QStringLiteral("LoginSessionKey"), DataType::String,
                                         ParameterDirection::InputOutput, 22);

    // Whatever carries a password reaches the server apart from the statement text.
    for (Dataset *dataset :
         std::initializer_list<Dataset *>{qryCheckPassword, qryUpdatePassword, kvsp_CheckPasswordStrength, kvsp_Login})
        dataset->setSecretParameters(true);

    // The end of the stored definition: the suite INI file is found and read.
    KvConfigInfo->Loaded();
}

// The error text is kept before rethrowing, so AccessHelper can later say why no helper exists.
void TdtmAccess::DataModuleCreate()
{
    FCreationError.clear();
    try {
        CreateModule();
    } catch (const std::exception &error) {
        FCreationError = textToShow(error);
        throw;
    }
}

void TdtmAccess::CreateModule()
{
    // The check runs before the program names are assigned just below, so only names set
    // beforehand trip it.
    if (FRaiseProgramNameSetException) {
        for (const TKvSQLDatabase *database : {dbUserAccess, dbEmpMast, dbCFG}) {
            if (!database->ProgramName().isEmpty())
                throw Exception(QStringLiteral("One of the dmAccess.TKvSQLDatabase components has the ProgramName "
                                               "field set at Design Time.  Please remove."));
        }
    }
    // The overlay from the three-argument constructor takes effect only with override settings
    // switched on.
    if (!FConnectionStringOverlay.isEmpty()) {
        KvConfigInfo->SetOverrideSettings(true);
        KvConfigInfo->SetConnectionStringOverlay(FConnectionStringOverlay);
    }
    dbCFG->SetProgramName(QStringLiteral("Cfg"));
    dbEmpMast->SetProgramName(QStringLiteral("EmpMast"));
    dbUserAccess->SetProgramName(QStringLiteral("UserAccess"));
    // The module starts with no registered after-login handlers and no juvenile right.
    FAfterLoginEvents.clear();
    FCanViewJuvenileInfo = false;
    // Connections look their strings up again at every connect, so the overlay set here holds.
    if (FCreateOverride)
        ApplyGatewayLogin();

    // The defaults when a key is absent are all-agency access on, Windows authentication off and
    // permission caching on.
    const IniFile ini = IniFile::load(KvConfigInfo->TollvikIni());
    FUserName.clear();
    FPassword.clear();
    const QString section = QStringLiteral("UserAccess");
    FAllowAllAgencyAccess = ini.readBool(section, QStringLiteral("AllowAllAgencyAccess"), true);
    FUseWindowsAuthentication = ini.readBool(section, QStringLiteral("UseWindowsAuthentication"), false);
    // The choice between the caching helper and the plain helper is made once here; every later
    // access-level call goes through AccessHelper to this object.
    if (ini.readBool(section, QStringLiteral("PermissionCaching"), true))
        FUserAccessHelper = std::make_unique<TUserAccessCachingHelper>(dbEmpMast, dbUserAccess);
    else
        FUserAccessHelper = std::make_unique<TUserAccessHelper>(dbEmpMast, dbUserAccess);

    // OpenUsersWhere starts from this text and appends a WHERE clause on each call.
    xsUsersSql = QStringLiteral("SELECT /* 000042-000000 */ UserName, PerNo  FROM USERS");
}

// Reads SQL/Username and SQL/Password from FConfigFilename. If either is empty, or the file cannot
// be read, it uses the default pair, so a file user is never combined with a default password. For
// example, user "app" with no password falls back to both defaults. The result is set as an
// overlay with an empty Integrated Security.
void TdtmAccess::ApplyGatewayLogin()
{
    QString user;
    QString password;
    try {
        const IniFile file = IniFile::load(FConfigFilename);
        user = file.readString(QStringLiteral("SQL"), QStringLiteral("Username"));
        password = file.readString(QStringLiteral("SQL"), QStringLiteral("Password"));
    } catch (const std::exception &) {
        // Clearing only the user is enough, because the empty check below then replaces both
        // values.
        user.clear(); // an unreadable file gives the defaults
    }
    if (user.isEmpty() || password.isEmpty()) {
        user = kGatewayDefaultUser;
        password = kGatewayDefaultPassword;
    }
    KvConfigInfo->SetConnectionStringOverlay(QStringLiteral("Integrated Security=;User ID=") + user
                                             + QStringLiteral(";Password=") + password);
}

// LogoutAtExit is noexcept and handles its own errors, so an unreachable server cannot make the
// destructor throw.
TdtmAccess::~TdtmAccess()
{
    LogoutAtExit();
    FAfterLoginEvents.clear();
    FUserAccessHelper.reset();
}

QString TdtmAccess::LibPath() const
{
    return KvConfigInfo->LibPath();
}

// Stores into the function-local static, so one sink serves every instance.
void TdtmAccess::SetCustomErrorFieldsSink(TCustomErrorFieldsSink sink)
{
    customErrorFieldsSink() = std::move(sink);
}

// The running program's file name, sent as ModuleName to the login and history procedures.
QString TdtmAccess::ModuleName() const
{
    return QFileInfo(GetProgramFilePath()).fileName();
}

// Read from the version resource of the program file, and sent as ModuleVersion alongside
// ModuleName.
QString TdtmAccess::ModuleVersion() const
{
    return VersionInfo::forFile(GetProgramFilePath()).fileVersion();
}

// ---------------------------------------------------------------- login and session

QString TdtmAccess::Login(const QString &ADialogCaption, bool APrimaryLogin)
{
    // Returns the accepted user name, or empty on cancel or on any exception; the exception is
    // reported by handleCurrentException and is not rethrown. A primary login logs out first.
    QString result;
    try {
        const QString windowsUserName = GetWindowsUserName();
        bool success = false;
        if (APrimaryLogin)
            Logout();
        // The Windows path needs all of these: a primary login, the INI switch, a non-empty OS
        // name, and a matching Users row whose UseWindowsAuthentication is true.
        if (APrimaryLogin && FUseWindowsAuthentication && !windowsUserName.isEmpty()) {
            qryFindUserByWindowsUserName->close();
            ConnectDataSet(*qryFindUserByWindowsUserName);
            SetParamsAndReopenQuery(*qryFindUserByWindowsUserName, QStringLiteral("WindowsUserName"), windowsUserName);
            if (!qryFindUserByWindowsUserName->isEmpty()
                && qryFindUserByWindowsUserName->fieldByName(QStringLiteral("UseWindowsAuthentication")).asBoolean()) {
                const QString user =
                    qryFindUserByWindowsUserName->fieldByName(QStringLiteral("UserName")).asString().trimmed();
                qryFindUserByWindowsUserName->close();
                // Passing false writes the history row and sets FUserName, but stores no session
                // key.
                SetUserName(user, false);
                success = true;
                result = user;
            }
            qryFindUserByWindowsUserName->close();
        }
        // Falls back to the dialog when the Windows path was not taken or found no enabled row.
        if (!success) {
            result = DialogLogin(ADialogCaption, APrimaryLogin);
            success = !result.isEmpty();
        }
        // The user's own primary agency wins, with the configured primary agency as a fallback.
        // The name and abbreviation must be set before GetCustomFieldValuePairs reads them.
        if (success) {
            xsAgencyAbbrev = GetUserPrimaryAgency(FUserName).trimmed();
            if (xsAgencyAbbrev.isEmpty())
                xsAgencyAbbrev = GetPrimaryAgency();
            FAgencyName = GetAgencyNameFromAbrev(xsAgencyAbbrev);
            GetCustomFieldValuePairs();
            UpdateJuvenileRight();
            FireAfterLoginEvents();
        }
    } catch (...) {
        result.clear();
        handleCurrentException();
    }
    return result;
}

// The dialog loop; the accepted user name, or "" when the user cancelled (also the change of an
// expired password).
QString TdtmAccess::DialogLogin(const QString &ADialogCaption, bool APrimaryLogin)
{
    // Computed once before the loop. A typed name longer than the width is cut, so with width 15
    // only the first 15 characters reach the server.
    const int maxLoginName = MaxLoginNameLength();
    for (;;) {
        QString user;
        QString password;
        bool requestChange = false;
        // Cancelling the dialog ends the loop with an empty result.
        if (!LoginDialog(ADialogCaption, true, user, requestChange, password))
            return QString();
        user = user.left(maxLoginName);

        ConnectDataSet(*kvsp_Login);
        kvsp_Login->parameter(QStringLiteral("UserName")).setValue(user);
        kvsp_Login->parameter(QStringLiteral("Password")).setValue(password);
        kvsp_Login->parameter(QStringLiteral("PasswordExpired")).setValue(false);
        kvsp_Login->parameter(QStringLiteral("ErrorMessage")).setValue(QString());
        kvsp_Login->parameter(QStringLiteral("PrimaryLogin")).setValue(APrimaryLogin);
        kvsp_Login->parameter(QStringLiteral("ModuleName")).setValue(ModuleName());
        kvsp_Login->parameter(QStringLiteral("ModuleVersion")).setValue(ModuleVersion());
        kvsp_Login->parameter(QStringLiteral("LoginSessionKey")).setValue(QString());
        kvsp_Login->execute();

        // A RETURN_VALUE of 0 means refused: the server's message is shown and the dialog opens
        // again, with no limit on attempts in this loop.
        if (kvsp_Login->parameter(QStringLiteral("RETURN_VALUE")).asInteger() == 0) {
            TimedMessage(QStringLiteral("Invalid Login Attempt"),
                         kvsp_Login->parameter(QStringLiteral("ErrorMessage")).asString(), 5);
            continue;
        }

        // The key is read before the password dialog, so the session can be closed if the change
        // is refused or throws.
        const QString sessionKey = kvsp_Login->parameter(QStringLiteral("LoginSessionKey")).asString();
        bool success = true;
        // The session must not outlive a change of password that did not happen.
        try {
            // An expired password takes precedence over a change the user asked for; either path
            // must succeed to keep the session.
            if (kvsp_Login->parameter(QStringLiteral("PasswordExpired")).asBoolean())
                success =
                    ChangePasswordDialog(user, false, QStringLiteral("Your password has expired and must be changed."));
            else if (requestChange)
                success = ChangePasswordDialog(user, false, QString());
        } catch (...) {
            CloseServerSession(sessionKey);
            throw;
        }
        if (!success) {
            CloseServerSession(sessionKey);
            return QString();
        }
        // Only a primary login replaces the module's user, password and session key. A secondary
        // login just returns the name.
        if (APrimaryLogin) {
            FUserName = user;
            FPassword = password;
            FLoginSessionKey = sessionKey;
        }
        return user;
    }
}

// The zero-row query exposes the column width from the schema. When the width is zero or less, the
// kvsp_Login UserName size of 15 is used instead.
int TdtmAccess::MaxLoginNameLength()
{
    qryMaxFieldLength->close();
    ConnectDataSet(*qryMaxFieldLength);
    qryMaxFieldLength->open();
    const int width = qryMaxFieldLength->fieldByName(QStringLiteral("UserName")).size();
    qryMaxFieldLength->close();
    return width > 0 ? width : kvsp_Login->parameter(QStringLiteral("UserName")).size();
}

// An empty key means no server session exists, so nothing is executed. Otherwise the logout runs
// through RunOnLiveConnection.
void TdtmAccess::CloseServerSession(const QString &sessionKey)
{
    if (sessionKey.isEmpty())
        return;
    ConnectDataSet(*kvsp_Logout);
    kvsp_Logout->parameter(QStringLiteral("LoginSessionKey")).setValue(sessionKey);
    RunOnLiveConnection(*kvsp_Logout, [this] { kvsp_Logout->execute(); });
}

void TdtmAccess::LogoutAtExit() noexcept
{
    // Copied first because Logout clears FUserName once the session is closed, and the warning
    // still needs the name.
    const QString user = FUserName;
    try {
        Logout();
    } catch (const EDatabaseError &error) {
        // Only unreachable-database errors are downgraded to a warning; any other database error
        // is reported like the catch-all below.
        if (!SessionDatabaseUnreachable(error)) {
            handleCurrentException();
            return;
        }
        qWarning("Logout of %s not recorded, the database could not be reached: %s", qPrintable(user),
                 qPrintable(error.message()));
    } catch (...) {
        handleCurrentException();
    }
}

// LogoutAtExit uses this to tell a lost or busy server from other database errors.
bool TdtmAccess::SessionDatabaseUnreachable(const EDatabaseError &error) const
{
    // A connection that could not be opened, or replaced after the server ended it, stays closed
    // or lost whatever the error said.
    return dynamic_cast<const EConnectionLost *>(&error) || dynamic_cast<const EDatabaseBusy *>(&error)
           || !dbEmpMast->Connected() || dbEmpMast->ConnectionLost();
}

void TdtmAccess::Logout()
{
    // The key is cleared before the close, so a close that throws cannot leave the same key to be
    // closed again. If it throws, the user fields below keep their values.
    if (!FLoginSessionKey.isEmpty()) {
        const QString sessionKey = FLoginSessionKey;
        FLoginSessionKey.clear();
        CloseServerSession(sessionKey);
    }
    FUserName.clear();
    FPassword.clear();
    FTelephone.clear();
    FCanViewJuvenileInfo = false;
}

// Accepts a login with no password check. For an empty name it only does the optional logout. The
// history row is written with Success true, and a primary login keeps the returned session key.
void TdtmAccess::SetUserName(const QString &ACommandLineLoginName, bool APrimaryLogin)
{
    if (APrimaryLogin)
        Logout();
    if (ACommandLineLoginName.isEmpty())
        return;
    ConnectDataSet(*kvsp_WriteLoginHistory);
    kvsp_WriteLoginHistory->parameter(QStringLiteral("UserName")).setValue(ACommandLineLoginName);
    kvsp_WriteLoginHistory->parameter(QStringLiteral("Success")).setValue(true);
    kvsp_WriteLoginHistory->parameter(QStringLiteral("PrimaryLogin")).setValue(APrimaryLogin);
    kvsp_WriteLoginHistory->parameter(QStringLiteral("ModuleName")).setValue(ModuleName());
    kvsp_WriteLoginHistory->parameter(QStringLiteral("ModuleVersion")).setValue(ModuleVersion());
    kvsp_WriteLoginHistory->parameter(QStringLiteral("LoginSessionKey")).setValue(QString());
    kvsp_WriteLoginHistory->execute();
    if (APrimaryLogin)
        FLoginSessionKey = kvsp_WriteLoginHistory->parameter(QStringLiteral("LoginSessionKey")).asString();
    FUserName = ACommandLineLoginName;
    // No password is known on this path, so none is kept from an earlier login.
    FPassword.clear();
    UpdateJuvenileRight();
    FireAfterLoginEvents();
}

// There is no duplicate check, so a handler added twice fires twice.
void TdtmAccess::AddAfterLoginEvent(const TNotifyEvent &AAfterLoginEvent)
{
    FAfterLoginEvents.push_back(AAfterLoginEvent);
}

void TdtmAccess::FireAfterLoginEvents()
{
    // A handler may register another; indexes stay valid where iterators would not.
    for (size_t i = 0; i < FAfterLoginEvents.size(); ++i) {
        // A copy is taken so that a push_back by the handler, which may reallocate the vector,
        // cannot destroy the function being called. Empty functions are skipped.
        const TNotifyEvent event = FAfterLoginEvents[i];
        if (event)
            event(this);
    }
}

// The right is granted only for the exact level "FA" on DAV / ALL_APPS / VIEWJUV. An empty user
// name gives "XX", and so false.
void TdtmAccess::UpdateJuvenileRight()
{
    FCanViewJuvenileInfo =
        GetAccessLevel(FUserName, QStringLiteral("DAV"), QStringLiteral("ALL_APPS"), QStringLiteral("VIEWJUV"))
        == QLatin1String("FA");
}

// Names and values pair up by position, six each, and each value lookup may query the database.
void TdtmAccess::GetCustomFieldValuePairs()
{
    FCustomFieldNames = {QStringLiteral("KVPerNo"),      QStringLiteral("KVUserName"),     QStringLiteral("KVFullName"),
                         QStringLiteral("KVAgencyName"), QStringLiteral("KVAgencyAbbrev"), QStringLiteral("KVState")};
    // This order matches the names above: the user's PerNo, user name, full name, agency name,
    // agency abbreviation, and the agency's state.
    FCustomFieldValues = {GetLoginPERNO(FUserName),
                          FUserName,
                          GetUserLongName(FUserName, false),
                          FAgencyName,
                          xsAgencyAbbrev,
                          GetPrimaryAgencyState(xsAgencyAbbrev)};
    if (customErrorFieldsSink())
        customErrorFieldsSink()(FCustomFieldNames, FCustomFieldValues);
}

// ---------------------------------------------------------------- access levels

TUserAccessHelper &TdtmAccess::AccessHelper() const
{
    // Throws instead of returning null, and the message includes the stored creation error or says
    // that creation never ran.
    if (!FUserAccessHelper)
        throw EDatabaseError(
            QStringLiteral("User access is not available: the user-access module could not be set up (%1).")
                .arg(FCreationError.isEmpty() ? QStringLiteral("its creation did not run") : FCreationError));
    return *FUserAccessHelper;
}

QString TdtmAccess::GetLoginPERNO(const QString &ALoginName)
{
    // Trimmed and upper-cased before the helper sees it, so the helper's lookups never see case or
    // padding differences.
    return AccessHelper().GetLoginPerNo(upperTrimmed(ALoginName));
}

QString TdtmAccess::GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                          const QString &ASection)
{
    // All four keys are normalised, so "dav" and " DAV" ask for the same entry.
    return AccessHelper().GetAccessLevelByPerNo(upperTrimmed(APerNo), upperTrimmed(ASuite), upperTrimmed(AModule),
                                                upperTrimmed(ASection));
}

QString TdtmAccess::GetAccessLevel(const QString &ALoginName, const QString &ASuite, const QString &AModule,
                                   const QString &ASection)
{
    // An empty name returns "XX" without any database query.
    if (ALoginName.isEmpty())
        return QStringLiteral("XX");
    return GetAccessLevelByPerNo(GetLoginPERNO(ALoginName), ASuite, AModule, ASection);
}

QString TdtmAccess::GetAccessLevelByAgency(const QString &sLoginName, const QString &sSuite, const QString &sModule,
                                           const QString &sSection, const QString &sAgency)
{
    // Both values are computed even when all-agency access makes the agency irrelevant.
    const QString primary = GetUserPrimaryAgency(sLoginName);
    const QString level = GetAccessLevel(sLoginName, sSuite, sModule, sSection);
    // With all-agency access on, the plain level is returned and the agency is ignored.
    if (FAllowAllAgencyAccess)
        return level;
    // Worked example with all-agency access off and primary "ABC": agency "abc" or blank keeps
    // "FA"; agency "XYZ" turns "FA" into "LA"; a level of "XX" stays "XX".
    if (sAgency.compare(primary, Qt::CaseInsensitive) == 0 || sAgency.trimmed().isEmpty())
        return level;
    if (level == QLatin1String("XX"))
        return level;
    return QStringLiteral("LA");
}

QString TdtmAccess::GetAccessLevelByReportNumber(const QString &sLoginName, const QString &sSuite,
                                                 const QString &sModule, const QString &sSection,
                                                 const QString &sReportNumber)
{
    // A blank report number skips the agency check; otherwise the report's agency from
    // ReportNumberAgency decides.
    if (sReportNumber.trimmed().isEmpty())
        return GetAccessLevel(sLoginName, sSuite, sModule, sSection);
    return GetAccessLevelByAgency(sLoginName, sSuite, sModule, sSection, ReportNumberAgency(sReportNumber));
}

// ---------------------------------------------------------------- the employee family

bool TdtmAccess::OpenUsersWhere(const QString &column, const QString &value)
{
    sqlUsers_SelectAll->close();
    // The value is bound as a parameter while the column name becomes statement text; every call
    // in this file passes a fixed column. The query is left open for the caller to read and close.
    sqlUsers_SelectAll->setSql(xsUsersSql + QStringLiteral("\nwhere ") + column + QStringLiteral(" = :Value"));
    sqlUsers_SelectAll->parameter(QStringLiteral("Value")).setValue(value);
    ConnectDataSet(*sqlUsers_SelectAll);
    sqlUsers_SelectAll->open();
    return !sqlUsers_SelectAll->isEmpty();
}

// On success sqlEmpMast_Select is left open on the employee row; the users query is always closed.
bool TdtmAccess::OpenEmployeeOfLogin(const QString &sLoginName)
{
    bool found = false;
    if (OpenUsersWhere(QStringLiteral("USERNAME"), sLoginName)) {
        const QString perNo = sqlUsers_SelectAll->fieldByName(QStringLiteral("PERNO")).asString().trimmed();
        sqlEmpMast_Select->close();
        ConnectDataSet(*sqlEmpMast_Select);
        SetParamsAndReopenQuery(*sqlEmpMast_Select, QStringLiteral("PerNo"), perNo);
        found = !sqlEmpMast_Select->isEmpty();
    }
    sqlUsers_SelectAll->close();
    return found;
}

QString TdtmAccess::EmployeeValue(const QString &sLoginName, const std::function<QString()> &value)
{
    // value() runs only when a row was found. sqlEmpMast_Select stays open until the next lookup
    // closes it.
    return OpenEmployeeOfLogin(sLoginName) ? value() : QString();
}

namespace {

QString trimmedField(const Dataset &dataset, const char *name)
{
    // Every employee and user field read here is trimmed, so padded column values never reach
    // callers.
    return dataset.fieldByName(QString::fromLatin1(name)).asString().trimmed();
}

// The trimmed field of the first row the query finds for the parameter's value (empty when none);
// the query is closed after.
QString lookUpField(Dataset &query, const QString &parameter, const QString &value, const char *name)
{
    // The close comes first so new parameter values take effect on reopen. Closing after the read
    // keeps the shared query free for other callers.
    query.close();
    ConnectDataSet(query);
    SetParamsAndReopenQuery(query, parameter, value);
    QString result;
    if (!query.isEmpty())
        result = trimmedField(query, name);
    query.close();
    return result;
}

} // namespace

QString TdtmAccess::GetLoginOFFNAME(const QString &sLoginName)
{
    return EmployeeValue(sLoginName, [this] { return trimmedField(*sqlEmpMast_Select, "NAME"); });
}

QString TdtmAccess::GetLoginOFFRANK(const QString &sLoginName)
{
    return EmployeeValue(sLoginName, [this] { return trimmedField(*sqlEmpMast_Select, "RANK"); });
}

QString TdtmAccess::GetLoginRank(const QString &sLoginName)
{
    // Same result as GetLoginOFFRANK.
    return GetLoginOFFRANK(sLoginName);
}

QString TdtmAccess::GetLoginOFFBADGE(const QString &sLoginName)
{
    return EmployeeValue(sLoginName, [this] {
        // Worked example: EMPID "E12" with an empty badge gives "E12/", while a login with no
        // employee row gives "" rather than "/".
        return trimmedField(*sqlEmpMast_Select, "EMPID") + QLatin1Char('/')
               + trimmedField(*sqlEmpMast_Select, "BADGE_NUMBER");
    });
}

QString TdtmAccess::GetLoginSSN(const QString &sLoginName)
{
    return EmployeeValue(sLoginName, [this] { return trimmedField(*sqlEmpMast_Select, "SSN"); });
}

QString TdtmAccess::GetUserUnit(const QString &sLoginName)
{
    return EmployeeValue(sLoginName, [this] { return trimmedField(*sqlEmpMast_Select, "UNIT"); });
}

QString TdtmAccess::GetUserLongName(const QString &sLoginName, bool bLastNameFirst)
{
    // Worked example: first "John", empty middle, last "Smith" gives "Smith, John" when
    // last-name-first, else "John Smith". A lone last name gives "Smith" either way.
    return EmployeeValue(sLoginName, [this, bLastNameFirst] {
        const QString first = trimmedField(*sqlEmpMast_Select, "FNAME");
        const QString middle = trimmedField(*sqlEmpMast_Select, "MNAME");
        const QString last = trimmedField(*sqlEmpMast_Select, "LNAME");
        const QString space = QStringLiteral(" ");
        if (bLastNameFirst)
            return joinNonEmpty({last, joinNonEmpty({first, middle}, space)}, QStringLiteral(", "));
        return joinNonEmpty({first, middle, last}, space);
    });
}

QString TdtmAccess::GetLoginName(const QString &sPerno)
{
    QString result;
    // The reverse of GetLoginPERNO: a personnel number to its login name, empty when no user row
    // matches.
    if (OpenUsersWhere(QStringLiteral("PERNO"), sPerno))
        result = trimmedField(*sqlUsers_SelectAll, "USERNAME");
    sqlUsers_SelectAll->close();
    return result;
}

// ---------------------------------------------------------------- other look-ups

bool TdtmAccess::CheckUserExists(const QString &sLoginName)
{
    // sqlUsers_SelectAll is left open on the match, and the next OpenUsersWhere closes it.
    return OpenUsersWhere(QStringLiteral("USERNAME"), sLoginName);
}

bool TdtmAccess::CheckUserPassWord(const QString &sLoginName, const QString &sPassWord)
{
    qryCheckPassword->close();
    ConnectDataSet(*qryCheckPassword);
    qryCheckPassword->parameter(QStringLiteral("UserName")).setValue(sLoginName);
    qryCheckPassword->parameter(QStringLiteral("Password")).setValue(sPassWord);
    qryCheckPassword->open();
    // True only when a row came back and its Valid column is true; an empty result counts as
    // invalid.
    const bool valid =
        !qryCheckPassword->isEmpty() && qryCheckPassword->fieldByName(QStringLiteral("Valid")).asBoolean();
    qryCheckPassword->close();
    return valid;
}

QString TdtmAccess::GetUserPrimaryAgency(const QString &sUserName)
{
    // A blank name returns empty without querying.
    if (sUserName.trimmed().isEmpty())
        return QString();
    return lookUpField(*qryFindEmployeeByUserName, QStringLiteral("UserName"), sUserName, "PrimaryAgency");
}

QString TdtmAccess::GetPrimaryAgency()
{
    try {
        QVariant value;
        // The dialect quotes the column because primary is a reserved word in SQL. Any failure
        // gives an empty abbreviation.
        ExecScalar(*dbCFG,
                   QStringLiteral("SELECT ORG_ABBREV FROM CFGAGNCY WHERE %1 = 1")
                       .arg(dbCFG->connection().dialect().quoteIdentifier(QStringLiteral("primary"))),
                   {}, value);
        return value.toString().trimmed();
    } catch (const std::exception &) {
        return QString(); // no agency is no reason to refuse a login
    }
}

QString TdtmAccess::GetAgencyNameFromAbrev(const QString &sAgencyAbrev)
{
    try {
        QVariant value;
        // Errors give an empty name, so Login continues with an empty FAgencyName.
        ExecScalar(*dbCFG, QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE ORG_ABBREV = :Abbrev"), {sAgencyAbrev},
                   value);
        return value.toString().trimmed();
    } catch (const std::exception &) {
        return QString();
    }
}

QString TdtmAccess::GetPrimaryAgencyState(const QString &sAgencyAbbrev)
{
    if (sAgencyAbbrev.trimmed().isEmpty())
        return QString();
    return lookUpField(*qryCfgAgncy, QStringLiteral("AGCY_ABBREVIATION"), sAgencyAbbrev, "ORG_STATEA");
}

QString TdtmAccess::GetEmployeeNameByPerNo(const QString &APerNo)
{
    QVariant value;
    // rowLimitClause(1) takes the first match. Unlike the agency look-ups, errors propagate to the
    // caller.
    ExecScalar(*dbEmpMast,
               QStringLiteral("SELECT Name FROM EmpMast WHERE PerNo = :PerNo ")
                   + dbEmpMast->connection().dialect().rowLimitClause(1),
               {APerNo}, value);
    return value.toString();
}

QString TdtmAccess::Telephone()
{
    // The result is cached until Logout clears it. An empty result is not cached, so it is queried
    // again on each call.
    if (FTelephone.isEmpty()) {
        QVariant value;
        ExecScalar(*dbEmpMast,
                   QStringLiteral("SELECT e.Office_No FROM EmpMast e JOIN Users u ON u.PerNo = e.PerNo "
                                  "WHERE u.UserName = :UserName ")
                       + dbEmpMast->connection().dialect().rowLimitClause(1),
                   {FUserName}, value);
        FTelephone = value.toString();
    }
    return FTelephone;
}

QString TdtmAccess::GetWindowsUserName() const
{
    // A null hook gives an empty name, which skips the Windows login path.
    return (OsUserName ? OsUserName() : QString()).left(kWindowsUserNameWidth);
}

// ---------------------------------------------------------------- passwords

bool TdtmAccess::CheckPasswordStrength(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage)
{
    ConnectDataSet(*kvsp_CheckPasswordStrength);
    kvsp_CheckPasswordStrength->parameter(QStringLiteral("UserName")).setValue(LoginName);
    kvsp_CheckPasswordStrength->parameter(QStringLiteral("Password")).setValue(NewPassword);
    kvsp_CheckPasswordStrength->parameter(QStringLiteral("ErrorMessage")).setValue(QString());
    kvsp_CheckPasswordStrength->execute();
    // A non-zero RETURN_VALUE means the password is strong enough; ErrorMessage is written only on
    // failure.
    if (kvsp_CheckPasswordStrength->parameter(QStringLiteral("RETURN_VALUE")).asInteger() != 0)
        return true;
    ErrorMessage = kvsp_CheckPasswordStrength->parameter(QStringLiteral("ErrorMessage")).asString();
    return false;
}

// True only if the strength check passes and the UPDATE changes at least one row; an unknown user
// gets "Unable to update password.".
bool TdtmAccess::UpdateUserPassword(const QString &LoginName, const QString &NewPassword, QString &ErrorMessage)
{
    ErrorMessage.clear();
    if (!CheckPasswordStrength(LoginName, NewPassword, ErrorMessage))
        return false;
    qryUpdatePassword->close();
    ConnectDataSet(*qryUpdatePassword);
    qryUpdatePassword->parameter(QStringLiteral("Password")).setValue(NewPassword);
    qryUpdatePassword->parameter(QStringLiteral("PwdLastChanged"))
        .setValue(dbEmpMast->connection().dialect().dateTimeParameter(QDateTime::currentDateTime()));
    qryUpdatePassword->parameter(QStringLiteral("UserName")).setValue(LoginName);
    if (qryUpdatePassword->execute() > 0)
        return true;
    ErrorMessage = QStringLiteral("Unable to update password.");
    return false;
}

// ---------------------------------------------------------------- access-definition maintenance

namespace {

// Restores a query's text when it goes out of scope.
class SavedSql
{
public:
    explicit SavedSql(Dataset &query)
        : m_query(query)
        , m_text(query.sql().text())
    {
    }
    ~SavedSql()
    {
        m_query.close();
        m_query.setSql(m_text);
    }
    SavedSql(const SavedSql &) = delete;
    SavedSql &operator=(const SavedSql &) = delete;

private:
    Dataset &m_query;
    QString m_text;
};

void setParameters(Dataset &query, const QStringList &names, const QStringList &values)
{
    // Names and values pair by position, so values must have at least as many entries as names.
    for (qsizetype i = 0; i < names.size(); ++i)
        query.parameter(names.at(i)).setValue(values.at(i));
}

// AddAccessLevel and DeleteAccessLevel both use this clause, so they match the same rows.
const QString kModuleCondition =
    QStringLiteral("SUITE = :Suite AND MODULE = :Module AND SECTION = :Section AND LEVEL = :Level");

} // namespace

void TdtmAccess::AddAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection,
                                const QString &sLevel, const QString &sModuleDesc, const QString &sSectionDesc,
                                const QString &sLevelDesc)
{
    // Inserts only when no row matches all four keys. An existing row is left as it is even if its
    // descriptions differ. A new row gets AVAILABLE 1 and a fresh unique key.
    const SavedSql saved(*qryModules);
    qryModules->close();
    qryModules->setSql(QStringLiteral("SELECT SUITE, MODULE, SECTION, LEVEL, MODULEDESC, SECTIONDESC, LEVELDESC, "
                                      "AVAILABLE, UNIQUEKEY FROM UAMODULES WHERE ")
                       + kModuleCondition);
    setParameters(
        *qryModules,
        {QStringLiteral("Suite"), QStringLiteral("Module"), QStringLiteral("Section"), QStringLiteral("Level")},
        {sSuite, sModule, sSection, sLevel});
    ConnectDataSet(*qryModules);
    qryModules->open();
    // Returning here still runs the SavedSql destructor, which closes the query and restores its
    // text.
    if (!qryModules->isEmpty())
        return;
    qryModules->append();
    const QStringList columns = {QStringLiteral("SUITE"),      QStringLiteral("MODULE"),
                                 QStringLiteral("SECTION"),    QStringLiteral("LEVEL"),
                                 QStringLiteral("MODULEDESC"), QStringLiteral("SECTIONDESC"),
                                 QStringLiteral("LEVELDESC")};
    const QStringList values = {sSuite, sModule, sSection, sLevel, sModuleDesc, sSectionDesc, sLevelDesc};
    for (qsizetype i = 0; i < columns.size(); ++i)
        qryModules->fieldByName(columns.at(i)).setAsString(values.at(i));
    qryModules->fieldByName(QStringLiteral("AVAILABLE")).setAsInteger(1);
    qryModules->fieldByName(QStringLiteral("UNIQUEKEY")).setAsString(NewUniqueKey());
    qryModules->post();
}

void TdtmAccess::DeleteAccessLevel(const QString &sSuite, const QString &sModule, const QString &sSection,
                                   const QString &sLevel)
{
    const SavedSql saved(*qryModules);
    // Matching rows are removed from both UAMODULES and ACCESSv4, one DELETE per table, with the
    // same four parameters.
    for (const QString &table : {QStringLiteral("UAMODULES"), QStringLiteral("ACCESSv4")}) {
        qryModules->close();
        qryModules->setSql(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + kModuleCondition);
        setParameters(
            *qryModules,
            {QStringLiteral("Suite"), QStringLiteral("Module"), QStringLiteral("Section"), QStringLiteral("Level")},
            {sSuite, sModule, sSection, sLevel});
        ConnectDataSet(*qryModules);
        qryModules->execute();
    }
}

void TdtmAccess::AddUserAccess(const QString &sSuite, const QString &sModule, const QString &sSection,
                               const QString &sLevel, const QString &sPerno)
{
    // Updates or inserts on suite, module, section and PerNo, leaving LEVEL out of the key. An
    // existing first row gets the new level; otherwise a row is appended with a fresh unique key.
    const SavedSql saved(*qryAccessV4_SelectAll);
    qryAccessV4_SelectAll->close();
    qryAccessV4_SelectAll->setSql(QStringLiteral("SELECT SUITE, MODULE, SECTION, LEVEL, PERNO, UNIQUEKEY FROM ACCESSv4 "
                                                 "WHERE SUITE = :Suite AND MODULE = :Module AND SECTION = :Section "
                                                 "AND PERNO = :PerNo"));
    setParameters(
        *qryAccessV4_SelectAll,
        {QStringLiteral("Suite"), QStringLiteral("Module"), QStringLiteral("Section"), QStringLiteral("PerNo")},
        {sSuite, sModule, sSection, sPerno});
    ConnectDataSet(*qryAccessV4_SelectAll);
    qryAccessV4_SelectAll->open();
    if (!qryAccessV4_SelectAll->isEmpty()) {
        qryAccessV4_SelectAll->first();
        qryAccessV4_SelectAll->edit();
        qryAccessV4_SelectAll->fieldByName(QStringLiteral("LEVEL")).setAsString(sLevel);
    } else {
        qryAccessV4_SelectAll->append();
        qryAccessV4_SelectAll->fieldByName(QStringLiteral("SUITE")).setAsString(sSuite);
        qryAccessV4_SelectAll->fieldByName(QStringLiteral("MODULE")).setAsString(sModule);
        qryAccessV4_SelectAll->fieldByName(QStringLiteral("SECTION")).setAsString(sSection);
        qryAccessV4_SelectAll->fieldByName(QStringLiteral("LEVEL")).setAsString(sLevel);
        qryAccessV4_SelectAll->fieldByName(QStringLiteral("PERNO")).setAsString(sPerno);
        qryAccessV4_SelectAll->fieldByName(QStringLiteral("UNIQUEKEY")).setAsString(NewUniqueKey());
    }
    qryAccessV4_SelectAll->post();
}

// ---------------------------------------------------------------- module initialisation

void dmAccessInitialization()
{
    SkipExceptionClass<EKvDBLockError>();
    // The logged-in user's fields go into every crash report from now on.
    TdtmAccess::SetCustomErrorFieldsSink([](const QStringList &names, const QStringList &values) {
        // A null CustomErrorInfo skips the update, so a crash report without that object gets no
        // user fields.
        if (TKvCustomErrorInfo *info = TollvikEurekaProcs7::CustomErrorInfo())
            info->SetFields(names, values);
    });
}
