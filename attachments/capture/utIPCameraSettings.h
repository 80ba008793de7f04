#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IKvUserAccessInfo;
class TKvSQLDatabase;

// One IP camera of the agency, with the marks of the changes made to it in the capture
// configuration and not yet stored.
class TKvIPCameraInfo
{
public:
    QString CameraName() const { return FCameraName; }
    void SetCameraName(const QString &value) { FCameraName = value; }
    QString CameraURL() const { return FCameraURL; }
    void SetCameraURL(const QString &value) { FCameraURL = value; }
    QString UserName() const { return FUserName; }
    void SetUserName(const QString &value) { FUserName = value; }
    QString Password() const { return FPassword; }
    void SetPassword(const QString &value) { FPassword = value; }
    // Degrees: 0, 90, 180 or 270.
    int RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int value) { FRotationAngle = value; }
    // Marked for deletion; added and not stored yet; changed.
    bool IsDeleted() const { return FIsDeleted; }
    void SetIsDeleted(bool value) { FIsDeleted = value; }
    bool IsAdded() const { return FIsAdded; }
    void SetIsAdded(bool value) { FIsAdded = value; }
    bool IsUpdated() const { return FIsUpdated; }
    void SetIsUpdated(bool value) { FIsUpdated = value; }

private:
    QString FCameraName;
    QString FCameraURL;
    QString FUserName;
    QString FPassword;
    int FRotationAngle = 0;
    bool FIsDeleted = false;
    bool FIsAdded = false;
    bool FIsUpdated = false;
};

// The IP cameras of the logged-in user's agency (CFG's CfgIPCamera, by name within the agency):
// additions, deletions and changes of address and credentials are kept here until
// CommitChanges stores them all in one transaction; a rotation is stored at once. Cameras named
// like a device connected to the computer are hidden (CheckCameraConflict) until the device
// goes (RemoveIgnoredCamera).
//
// The agency is the user's primary agency, else the agency marked primary; it is looked up once.
// Look-ups by name see no camera marked deleted, and adding a name marked deleted revives it.
class TKvIPCameraSettings
{
public:
    using TCameraList = std::vector<std::unique_ptr<TKvIPCameraInfo>>;

    // Over the CFG connection, for the user the user access knows; loads the cameras (a
    // database error passes on).
    TKvIPCameraSettings(TKvSQLDatabase &AdbCFG, IKvUserAccessInfo &AUserAccess);
    ~TKvIPCameraSettings();
    TKvIPCameraSettings(const TKvIPCameraSettings &) = delete;
    TKvIPCameraSettings &operator=(const TKvIPCameraSettings &) = delete;

    int CameraCount() const { return int(FCameraSettings.size()); }
    // The names of the cameras not marked deleted, each followed by CR LF.
    QString CameraString() const;
    const TCameraList &CameraSettings() const { return FCameraSettings; }
    QString UserName() const { return FUserName; }
    QString AgencyKey() const { return FAgencyKey; }
    // The names hidden because a connected device has the same name.
    QStringList IgnoreCameras() const { return FIgnoreCameras; }

    // Reads the list anew from the table (dropping every change kept here), without the hidden
    // names.
    void GetCameras();
    // The first camera not marked deleted with exactly that name; -1 when none.
    int GetIndexByName(const QString &AName) const;
    // Empty (0) for an index outside the list.
    QString GetURL(int AIndex) const;
    QString GetUserName(int AIndex) const;
    QString GetPassword(int AIndex) const;
    int GetRotationAngle(int AIndex) const;

    // Stores a changed angle of a listed camera at once.
    void UpdateRotationAngle(const QString &AName, int AAngle);
    // A new camera of that name (or the revival of one marked deleted, with its address and
    // credentials cleared).
    void AddCameraAndMark(const QString &AName);
    // An added camera leaves the list; another is marked deleted; an unknown name does nothing.
    void DeleteCameraAndMark(const QString &AName);
    // A listed camera takes the address and credentials, marked changed when they differ.
    void UpdateCameraInfo(const QString &AName, const QString &AURL, const QString &APassword,
                          const QString &AUserName);
    // Stores the deletions, then the additions, then the changes, all or none; the marks are
    // cleared and the list read anew only once stored. A failure passes on with the marks kept.
    void CommitChanges();

    // Hides the first camera (in list order) named like one of the devices (letter case
    // ignored) and raises Exception naming it; nothing when none is.
    void CheckCameraConflict(const QStringList &ADevices);
    // Shows the hidden camera of that name (letter case ignored) again at the next load.
    void RemoveIgnoredCamera(const QString &AName);
    // Whether the value is one of the lines, letter case ignored.
    static bool TokenInDelimString(const QStringList &ALines, const QString &AValue);

private:
    void LookUpAgencyKey();
    TKvIPCameraInfo *Camera(int AIndex) const;
    void InsertCamera(const TKvIPCameraInfo &ACamera);
    void DeleteCamera(const QString &AName);
    void UpdateCamera(const QString &AName, const QString &AURL, const QString &APassword, const QString &AUserName);
    void Execute(const QString &ASql, const QStringList &AParamNames, const QVariantList &AValues, bool ASecret);

    TKvSQLDatabase &FdbCFG;
    IKvUserAccessInfo &FUserAccess;
    TCameraList FCameraSettings;
    QStringList FIgnoreCameras;
    QString FUserName;
    QString FAgencyKey;
};
