#pragma once

#include "framework/app/DataModule.h"
#include "framework/reference/PrimaryAgencyInfoProvider.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class Dataset;
class TKvConfigInfo;
class TKvMSQuery;
class TKvMSStoredProc;
class TKvMSTable;
class TKvSQLDatabase;
class IKvUserAccessInfo;
class DataSource;

// The suite's master configuration: the user's agency by key, next numbers from the server,
// the database-held settings (SHAREDINI), the geography captions and default area code read at
// creation, the primary agency's logo, and the look-up tables forms and reports bind to.
class TdtmMastCfg : public DataModule, public IPrimaryAgencyInfoProvider
{
    Q_OBJECT

public:
    // userAccess: where the logged-in user is known (the installed one when null).
    explicit TdtmMastCfg(QObject *AOwner = nullptr, IKvUserAccessInfo *userAccess = nullptr);
    // As above, then the database login comes from the [SQL] section of AFilename.
    TdtmMastCfg(QObject *AOwner, const QString &AFilename, IKvUserAccessInfo *userAccess = nullptr);
    ~TdtmMastCfg() override;

    void DataModuleCreate() override;

    int JuvenileSuspectAge() const { return FJuvenileSuspectAge; }
    int JuvenileVictimAge() const { return FJuvenileVictimAge; }
    int JuvenileAge() const { return FJuvenileAge; }

    // One value of the user's agency; "XXXX" for an unknown key and on any failure.
    QString GetAgencyInfo(const QString &key);
    // The next number of a type for the agency (the user's when empty); "ERRORERRORERROR" when
    // none could be had (a refusal by the server is shown in an error box first).
    QString GetNextNumber(const QString &sWhatType, const QString &sAgency);
    // The site identifier of an agency (the primary one when empty).
    QString GetServerKey(const QString &AAgencyAbbrev);

    QString SharedIniReadString(const QString &ASection, const QString &AIdent, const QString &ADefault);
    int SharedIniReadInteger(const QString &ASection, const QString &AIdent, int ADefault);
    // EConvertError for a stored text that is neither a Boolean word nor a number.
    bool SharedIniReadBool(const QString &ASection, const QString &AIdent, bool ADefault);
    bool SharedIniCheckIfExist(const QString &VariableGroup, const QString &VariableId);
    // Updates the setting or adds it; errors are shown and not passed on.
    void SharedIniWriteString(const QString &VariableGroup, const QString &VariableId, const QString &VariableValue);

    // The name of an employee's division; empty when none.
    QString GetEmployeeDivision(const QString &sPerno);

    const QImage *GetLogoAsJpeg() override;
    QString GetAgencyName() override;

    // Reopens the logo list on the current agency row.
    void tblCFGAGNCYAfterScroll(Dataset &DataSet);

    TKvConfigInfo *KvConfigInfo = nullptr;
    TKvSQLDatabase *dbCFG = nullptr;
    TKvSQLDatabase *dbCAD = nullptr;
    TKvSQLDatabase *dbCADMain = nullptr;
    TKvSQLDatabase *dbEmpMast = nullptr;
    TKvSQLDatabase *dbMCT_WEB = nullptr;
    TKvSQLDatabase *dbOffense = nullptr;

    TKvMSTable *tblCFGAGNCY = nullptr;
    TKvMSTable *tblCFGUNIT = nullptr;
    DataSource *dtsCFGUNIT = nullptr;
    TKvMSQuery *tblCFGLOGO = nullptr;
    DataSource *dtsCFGLOGO = nullptr;
    TKvMSTable *tblCADGEO = nullptr;
    DataSource *dtsCADGEO = nullptr;
    TKvMSQuery *qryCADGEO = nullptr;
    DataSource *dtsqryCADGEO = nullptr;
    TKvMSTable *tblCFG_CAD = nullptr;
    TKvMSTable *tblAREACODE = nullptr;
    TKvMSTable *tblCfgChoices = nullptr;
    TKvMSTable *tblEmpMast = nullptr;
    TKvMSQuery *qryEmpMast = nullptr;
    TKvMSQuery *qryCfgCourt = nullptr;
    TKvMSQuery *qryProperty = nullptr;
    TKvMSQuery *qryCFGLOGOList = nullptr;
    TKvMSQuery *qrySharedIni = nullptr;
    TKvMSQuery *qrySharedIniGroup = nullptr;
    TKvMSQuery *qryUpdateSharedIni = nullptr;
    TKvMSQuery *qryInsertSharedIni = nullptr;
    TKvMSStoredProc *kvsp_GetNextNum = nullptr;

    // The table name of tblEmpMast, copied at creation.
    QString tblEMPMAST_TableName;

private:
    void buildComponents();
    IKvUserAccessInfo *userAccess() const;
    QString agencyFilter();
    void applySqlLogin();
    void readGeoAreaCaptions();
    // Every setting of one group in one statement: the values by identifier, folded as the
    // database compares identifiers (without regard to case or trailing blanks).
    QHash<QString, QString> SharedIniReadGroup(const QString &ASection);
    void readJuvenileAges();

    QString FConfigFilename;
    bool FOverride = false;
    int FJuvenileSuspectAge = 0;
    int FJuvenileVictimAge = 0;
    int FJuvenileAge = 0;
    std::unique_ptr<QImage> FPrimaryAgencyLogo;
    IKvUserAccessInfo *m_userAccess = nullptr;
};

extern TdtmMastCfg *dtmMastCfg;

// Texts read at creation (empty in a mobile installation) and emptied by the finalization.
extern QString GeoPrimaryAreaName;
extern QString GeoLawSub1Name;
extern QString GeoLawSub2Name;
extern QString GeoLawSub3Name;
extern QString GeoFireSub1Name;
extern QString GeoFireSub2Name;
extern QString GeoFireSub3Name;
extern QString GeoEmsSub1Name;
extern QString GeoEmsSub2Name;
extern QString GeoEmsSub3Name;
extern QString DefaultAreaCode;

void dmMastCfgFinalization();

// GetAgencyInfo of the global module ("XXXX" without one).
QString GetAgencyInfo(const QString &key);
// Ten digits as "(555)123-4567"; seven, or eight with a dash, get the default area code.
QString FormatPhoneNumber(const QString &text);
