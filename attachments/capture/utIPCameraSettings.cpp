/*
 * Keeps the agency's IP cameras in an in-memory list read from CfgIPCamera and turns the marks set
 * on its entries into INSERT, DELETE and UPDATE statements. The constructor finds the agency key
 * and loads the list. The add, delete and update methods only change entries and their marks until
 * CommitChanges writes them in one transaction and reloads. Rotation changes skip the marks and
 * are written at once. CheckCameraConflict and RemoveIgnoredCamera maintain a list of hidden names
 * that GetCameras leaves out on every load.
 */
#include "attachments/capture/utIPCameraSettings.h"

#include "framework/data/DataSetLink.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "framework/reference/KvUserAccessInfo.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"

#include <algorithm>

namespace {

// Ends each name in CameraString.
const QString LineBreak = QStringLiteral("\r\n");

} // namespace

TKvIPCameraSettings::TKvIPCameraSettings(TKvSQLDatabase &AdbCFG, IKvUserAccessInfo &AUserAccess)
    : FdbCFG(AdbCFG)
    , FUserAccess(AUserAccess)
    , FUserName(AUserAccess.UserName())
{
    // FAgencyKey is still empty here, so this call looks up the agency first.
    GetCameras();
}

TKvIPCameraSettings::~TKvIPCameraSettings() = default;

QString TKvIPCameraSettings::CameraString() const
{
    // Each listed name ends with CR LF, the last one too. An empty or fully deleted list gives an
    // empty string.
    QString text;
    for (const auto &camera : FCameraSettings) {
        if (!camera->IsDeleted())
            text += camera->CameraName() + LineBreak;
    }
    return text;
}

// ---------------------------------------------------------------- loading

void TKvIPCameraSettings::LookUpAgencyKey()
{
    // Both look-ups take one row at most.
    const QString limit = FdbCFG.connection().dialect().rowLimitClause(1);
    const QString agency = FUserAccess.GetUserPrimaryAgency(FUserName);
    QVariant key;
    // The agency is matched by its abbreviation. An empty abbreviation skips this query.
    if (!agency.isEmpty())
        ExecScalar(FdbCFG, QStringLiteral("SELECT UniqueKey FROM CfgAgncy WHERE Org_Abbrev = :Abbrev") + limit,
                   {agency}, key);
    // Falls back when the user has no primary agency or its abbreviation matches no row.
    if (key.toString().isEmpty()) {
        // "primary" is a reserved word in SQL, so the column name is quoted the way the dialect
        // needs.
        const QString primary = FdbCFG.connection().dialect().quoteIdentifier(QStringLiteral("primary"));
        ExecScalar(FdbCFG, QStringLiteral("SELECT UniqueKey FROM CfgAgncy WHERE %1 = 1").arg(primary) + limit, {}, key);
    }
    FAgencyKey = key.toString();
}

void TKvIPCameraSettings::GetCameras()
{
    // The agency is looked up once. Later reloads reuse the key.
    if (FAgencyKey.isEmpty())
        LookUpAgencyKey();
    TKvMSQuery query;
    LinkDataSet(query, FdbCFG);
    ConnectDataSet(query);
    query.setReadOnly(true);
    query.setSql(QStringLiteral("SELECT CameraName, CameraURL, UserName, %1, RotationAngle FROM CfgIPCamera "
                                "WHERE AgencyFKey = :AgencyFKey ORDER BY CameraName")
                     .arg(FdbCFG.connection().dialect().quoteIdentifier(QStringLiteral("password"))));
    // The key is bound as a string.
    query.parameter(QStringLiteral("AgencyFKey")).setDataType(DataType::String);
    query.parameter(QStringLiteral("AgencyFKey")).setValue(FAgencyKey);
    query.open();
    // The rows are collected in a local list and moved in only after the whole read. If open or a
    // fetch throws, the old list and its marks stay.
    TCameraList cameras;
    for (query.first(); !query.eof(); query.next()) {
        const QString name = query.fieldByName(QStringLiteral("CameraName")).asString();
        // Names hidden by CheckCameraConflict are skipped, with letter case ignored.
        if (TokenInDelimString(FIgnoreCameras, name))
            continue;
        auto camera = std::make_unique<TKvIPCameraInfo>();
        camera->SetCameraName(name);
        camera->SetCameraURL(query.fieldByName(QStringLiteral("CameraURL")).asString());
        camera->SetUserName(query.fieldByName(QStringLiteral("UserName")).asString());
        camera->SetPassword(query.fieldByName(QStringLiteral("Password")).asString());
        camera->SetRotationAngle(query.fieldByName(QStringLiteral("RotationAngle")).asInteger());
        cameras.push_back(std::move(camera));
    }
    // Replacing the list drops every IsAdded, IsDeleted and IsUpdated mark.
    FCameraSettings = std::move(cameras);
}

// ---------------------------------------------------------------- look-ups

int TKvIPCameraSettings::GetIndexByName(const QString &AName) const
{
    for (size_t i = 0; i < FCameraSettings.size(); ++i) {
        // The compare is exact and case-sensitive. A deleted entry is never found, so names it
        // holds can be added again.
        if (!FCameraSettings[i]->IsDeleted() && FCameraSettings[i]->CameraName() == AName)
            return int(i);
    }
    return -1;
}

TKvIPCameraInfo *TKvIPCameraSettings::Camera(int AIndex) const
{
    // Any index outside the list, including the -1 from GetIndexByName, gives null. The getters
    // below rely on that.
    return AIndex >= 0 && AIndex < CameraCount() ? FCameraSettings[size_t(AIndex)].get() : nullptr;
}

QString TKvIPCameraSettings::GetURL(int AIndex) const
{
    const TKvIPCameraInfo *camera = Camera(AIndex);
    return camera ? camera->CameraURL() : QString();
}

QString TKvIPCameraSettings::GetUserName(int AIndex) const
{
    const TKvIPCameraInfo *camera = Camera(AIndex);
    return camera ? camera->UserName() : QString();
}

QString TKvIPCameraSettings::GetPassword(int AIndex) const
{
    const TKvIPCameraInfo *camera = Camera(AIndex);
    return camera ? camera->Password() : QString();
}

int TKvIPCameraSettings::GetRotationAngle(int AIndex) const
{
    const TKvIPCameraInfo *camera = Camera(AIndex);
    return camera ? camera->RotationAngle() : 0;
}

// ---------------------------------------------------------------- changes

void TKvIPCameraSettings::UpdateRotationAngle(const QString &AName, int AAngle)
{
    TKvIPCameraInfo *camera = Camera(GetIndexByName(AName));
    // An unknown name or an unchanged angle sends no statement.
    if (!camera || camera->RotationAngle() == AAngle)
        return;
    // The entry changes before the UPDATE runs, so it keeps the new angle even if the UPDATE
    // throws.
    camera->SetRotationAngle(AAngle);
    Execute(QStringLiteral("UPDATE CfgIPCamera SET RotationAngle = :NewAngle "
                           "WHERE CameraName = :CameraName AND AgencyFKey = :AgencyFKey"),
            {QStringLiteral("NewAngle"), QStringLiteral("CameraName"), QStringLiteral("AgencyFKey")},
            {AAngle, AName, FAgencyKey}, false);
}

void TKvIPCameraSettings::AddCameraAndMark(const QString &AName)
{
    for (const auto &camera : FCameraSettings) {
        if (camera->IsDeleted() && camera->CameraName() == AName) {
            // The stored row stays and takes what is typed for the new camera.
            camera->SetIsDeleted(false);
            // The row still exists in the table, so the entry is marked updated rather than added.
            // CommitChanges then sends an UPDATE with the cleared or newly typed values instead of
            // an INSERT. The entry keeps its rotation.
            camera->SetCameraURL(QString());
            camera->SetUserName(QString());
            camera->SetPassword(QString());
            camera->SetIsUpdated(true);
            return;
        }
    }
    auto camera = std::make_unique<TKvIPCameraInfo>();
    camera->SetCameraName(AName);
    // Added entries are inserted by CommitChanges. One that is deleted before then is just erased.
    camera->SetIsAdded(true);
    FCameraSettings.push_back(std::move(camera));
}

void TKvIPCameraSettings::DeleteCameraAndMark(const QString &AName)
{
    const int index = GetIndexByName(AName);
    if (index < 0)
        return;
    // An added entry has no row yet, so it is removed outright. A stored one is only marked, and
    // CommitChanges deletes its row.
    if (FCameraSettings[size_t(index)]->IsAdded())
        FCameraSettings.erase(FCameraSettings.begin() + index);
    else
        FCameraSettings[size_t(index)]->SetIsDeleted(true);
}

void TKvIPCameraSettings::UpdateCameraInfo(const QString &AName, const QString &AURL, const QString &APassword,
                                           const QString &AUserName)
{
    TKvIPCameraInfo *camera = Camera(GetIndexByName(AName));
    if (!camera)
        return;
    // Identical values leave IsUpdated unset, so no UPDATE is sent for them.
    if (camera->CameraURL() == AURL && camera->Password() == APassword && camera->UserName() == AUserName)
        return;
    camera->SetCameraURL(AURL);
    camera->SetPassword(APassword);
    camera->SetUserName(AUserName);
    camera->SetIsUpdated(true);
}

void TKvIPCameraSettings::CommitChanges()
{
    {
        // Deletions first: a camera deleted and added again under another spelling of its name
        // takes the deleted one's place.
        SqlTransaction transaction(FdbCFG.connection());
        // Deletions go first, so their rows are gone before any insert of the same name within the
        // agency.
        for (const auto &camera : FCameraSettings) {
            if (camera->IsDeleted())
                DeleteCamera(camera->CameraName());
        }
        for (const auto &camera : FCameraSettings) {
            // An entry both added and changed is only inserted. The INSERT already carries its
            // latest address and credentials.
            if (camera->IsAdded() && !camera->IsDeleted())
                InsertCamera(*camera);
        }
        for (const auto &camera : FCameraSettings) {
            // Covers stored cameras that were edited and deleted entries that were revived.
            if (camera->IsUpdated() && !camera->IsAdded() && !camera->IsDeleted())
                UpdateCamera(camera->CameraName(), camera->CameraURL(), camera->Password(), camera->UserName());
        }
        // If any statement throws, this commit and the reload below are skipped. The marks stay
        // for another attempt.
        transaction.commit();
    }
    // The reload comes after the inner block has ended the transaction. It clears the marks and
    // picks up the stored rows.
    GetCameras();
}

void TKvIPCameraSettings::InsertCamera(const TKvIPCameraInfo &ACamera)
{
    // Each inserted row gets a fresh UniqueKey. The password travels as a secret parameter.
    Execute(
        QStringLiteral("INSERT INTO CfgIPCamera (CameraName, CameraURL, UserName, %1, AgencyFKey, UniqueKey) "
                       "VALUES (:CameraName, :URL, :UserName, :Password, :AgencyFKey, :UniqueKey)")
            .arg(FdbCFG.connection().dialect().quoteIdentifier(QStringLiteral("password"))),
        {QStringLiteral("CameraName"), QStringLiteral("URL"), QStringLiteral("UserName"), QStringLiteral("Password"),
         QStringLiteral("AgencyFKey"), QStringLiteral("UniqueKey")},
        {ACamera.CameraName(), ACamera.CameraURL(), ACamera.UserName(), ACamera.Password(), FAgencyKey, NewUniqueKey()},
        true);
}

void TKvIPCameraSettings::DeleteCamera(const QString &AName)
{
    // Rows are matched by name within the agency, as in every statement here.
    Execute(QStringLiteral("DELETE FROM CfgIPCamera WHERE CameraName = :CameraName AND AgencyFKey = :AgencyFKey"),
            {QStringLiteral("CameraName"), QStringLiteral("AgencyFKey")}, {AName, FAgencyKey}, false);
}

void TKvIPCameraSettings::UpdateCamera(const QString &AName, const QString &AURL, const QString &APassword,
                                       const QString &AUserName)
{
    // Secret because the new password is bound.
    Execute(QStringLiteral("UPDATE CfgIPCamera SET CameraURL = :URL, UserName = :UserName, %1 = :Password "
                           "WHERE CameraName = :CameraName AND AgencyFKey = :AgencyFKey")
                .arg(FdbCFG.connection().dialect().quoteIdentifier(QStringLiteral("password"))),
            {QStringLiteral("URL"), QStringLiteral("UserName"), QStringLiteral("Password"),
             QStringLiteral("CameraName"), QStringLiteral("AgencyFKey")},
            {AURL, AUserName, APassword, AName, FAgencyKey}, true);
}

// Runs a statement on the CFG connection; secret values (passwords) travel apart from its text.
void TKvIPCameraSettings::Execute(const QString &ASql, const QStringList &AParamNames, const QVariantList &AValues,
                                  bool ASecret)
{
    TKvMSQuery statement;
    LinkDataSet(statement, FdbCFG);
    ConnectDataSet(statement);
    statement.setSql(ASql);
    statement.setSecretParameters(ASecret);
    // Names and values are paired by position, so both lists must be the same length. For example,
    // AAngle binds as Integer and a QString name binds as String.
    for (qsizetype i = 0; i < AParamNames.size(); ++i) {
        Parameter &parameter = statement.parameter(AParamNames.at(i));
        parameter.setDataType(AValues.at(i).typeId() == QMetaType::Int ? DataType::Integer : DataType::String);
        parameter.setValue(AValues.at(i));
    }
    // A database error passes on to the caller.
    statement.execute();
}

// ---------------------------------------------------------------- name clashes with devices

void TKvIPCameraSettings::CheckCameraConflict(const QStringList &ADevices)
{
    for (auto camera = FCameraSettings.begin(); camera != FCameraSettings.end(); ++camera) {
        const QString name = (*camera)->CameraName();
        // A camera marked deleted is gone from the list already, and its deletion is kept.
        if ((*camera)->IsDeleted() || !TokenInDelimString(ADevices, name))
            continue;
        // Listing the name keeps GetCameras from loading the camera again.
        FIgnoreCameras.append(name);
        // The iterator is invalid after this erase. The throw right after it ends the loop, so the
        // iterator is never used again.
        FCameraSettings.erase(camera);
        throw Exception(QStringLiteral("A name conflict has been found between a camera connected to the computer and "
                                       "an IP Camera named [%1]. Please rename the IP Camera to make it available "
                                       "for use.")
                            .arg(name));
    }
}

void TKvIPCameraSettings::RemoveIgnoredCamera(const QString &AName)
{
    // Every matching entry is removed.
    FIgnoreCameras.removeIf([&AName](const QString &name) { return name.compare(AName, Qt::CaseInsensitive) == 0; });
}

bool TKvIPCameraSettings::TokenInDelimString(const QStringList &ALines, const QString &AValue)
{
    return std::any_of(ALines.cbegin(), ALines.cend(),
                       [&AValue](const QString &line) { return line.compare(AValue, Qt::CaseInsensitive) == 0; });
}
