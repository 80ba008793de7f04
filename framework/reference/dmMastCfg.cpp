/*
 * Builds the suite's master configuration module: connections to the configuration, dispatch,
 * employee, mobile-web and offense databases, the tables and queries over them, and a stored
 * procedure that hands out next numbers. The constructor creates every component; DataModuleCreate
 * relies on them and then applies an optional SQL login from a file, reads the juvenile ages, sets
 * table orders and fills the file-wide area-code and geographic-caption strings. Agency lookups
 * filter the shared CFGAGNCY table to the user's agency or the primary one, clear the filter again
 * and answer XXXX when nothing matches. Shared settings live in SHAREDINI, read singly or by group
 * and written by update or insert.
 */
#include "framework/reference/dmMastCfg.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/DataSetLink.h"
#include "framework/reference/KvUserAccessInfo.h"
#include "platform/crash/ErrorBox.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DataType.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"
#include "platform/system/IniFile.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QDateTime>
#include <QScopeGuard>

// The free GetAgencyInfo below goes through this pointer and answers XXXX while it is null.
TdtmMastCfg *dtmMastCfg = nullptr;

// Area captions and the default area code, filled by DataModuleCreate (never on mobile clients),
// cleared by dmMastCfgFinalization and read by FormatPhoneNumber and other modules.
QString GeoPrimaryAreaName;
QString GeoLawSub1Name;
QString GeoLawSub2Name;
QString GeoLawSub3Name;
QString GeoFireSub1Name;
QString GeoFireSub2Name;
QString GeoFireSub3Name;
QString GeoEmsSub1Name;
QString GeoEmsSub2Name;
QString GeoEmsSub3Name;
QString DefaultAreaCode;

namespace {

// Answer of every agency lookup that finds no row, no column or an error.
const QString kNoAgencyValue = QStringLiteral("XXXX");
// Returned by GetNextNumber on any failure, so callers compare against this text.
const QString kNumberError = QStringLiteral("ERRORERRORERROR");

// Makes a string literal for a dataset filter by doubling inner quotes, e.g. O'Hara becomes
// 'O''Hara'.
QString quotedFilterValue(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// The key of GetAgencyInfo and the column that answers it.
QString agencyColumn(const QString &key)
{
    // Searched in order with a case-insensitive key, so "abbrev" finds ORG_ABBREV; STATE and
    // ORG_STATEA both answer from the same column, and an unknown key gives an empty name.
    static const QList<std::pair<QString, QString>> columns = {
        {QStringLiteral("NAME"), QStringLiteral("ORG")},
        {QStringLiteral("ABBREV"), QStringLiteral("ORG_ABBREV")},
        {QStringLiteral("ORGCOUNTY"), QStringLiteral("ORG_COUNTY")},
        {QStringLiteral("ORGSTATE"), QStringLiteral("ORG_STATE")},
        {QStringLiteral("ORG_STATEA"), QStringLiteral("ORG_STATEA")},
        {QStringLiteral("BOSS"), QStringLiteral("ORG_HEAD")},
        {QStringLiteral("BOSS_TITLE"), QStringLiteral("ORG_TITLE")},
        {QStringLiteral("STREET"), QStringLiteral("ORG_ADD")},
        {QStringLiteral("CITY"), QStringLiteral("ORG_CITY")},
        {QStringLiteral("STATE"), QStringLiteral("ORG_STATEA")},
        {QStringLiteral("ZIP"), QStringLiteral("ORG_ZIP")},
        {QStringLiteral("MSTREET"), QStringLiteral("ORG_MADD")},
        {QStringLiteral("MCITY"), QStringLiteral("ORG_MCITY")},
        {QStringLiteral("MSTATE"), QStringLiteral("ORG_MSTATE")},
        {QStringLiteral("MZIP"), QStringLiteral("ORG_MZIP")},
        {QStringLiteral("PHONE"), QStringLiteral("ORG_PHONE")},
        {QStringLiteral("ORI"), QStringLiteral("ORI")},
        {QStringLiteral("UNIQUEKEY"), QStringLiteral("UNIQUEKEY")},
        {QStringLiteral("POPULATION"), QStringLiteral("Pop_Served")},
    };
    for (const auto &[name, column] : columns) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return column;
    }
    return QString();
}

// Text to Boolean as the class library converts it: True/False, or a number (non-zero true).
// A setting's identifier as the database compares it: without regard to case or trailing blanks.
QString settingKey(const QString &ident)
{
    // With trailing blanks cut and case folded, "General " and "GENERAL" become one key, while
    // leading blanks still count.
    return DataValues::trimRight(ident).toCaseFolded();
}

// A setting's text as a whole number, the fallback when it is none.
int integerSetting(const QString &text, int fallback)
{
    // Surrounding blanks are ignored, but "17.5" or "abc" fail toInt and yield the fallback.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// "true" or "FALSE" in any case are matched first; otherwise "-1" gives true and "0" or "0.0"
// false. Any other text throws EConvertError, which the settings readers do not catch.
bool textToBool(const QString &text)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    return number != 0;
}

// Whitespace-only text counts as blank.
bool isBlank(const Field &field)
{
    return field.asString().trimmed().isEmpty();
}

// Before-post check of court rows: both, either or neither of the two fields may be blank, and the
// message names exactly the blank ones.
void checkCourtRow(Dataset &dataSet)
{
    const bool noCode = isBlank(dataSet.fieldByName(QStringLiteral("CourtCode")));
    const bool noName = isBlank(dataSet.fieldByName(QStringLiteral("CourtDesc")));
    QString message;
    if (noCode && noName)
        message = QStringLiteral("Court Code and Court Name cannot be blank");
    else if (noCode)
        message = QStringLiteral("Court Code cannot be blank");
    else if (noName)
        message = QStringLiteral("Court Name cannot be blank");
    if (message.isEmpty())
        return;
    // The message is shown first, because EAbort carries no text of its own; the throw then ends
    // the posting call instead of letting it return normally.
    MessageBoxes::information(nullptr, QCoreApplication::applicationName(), message);
    throw EAbort();
}

// Calculated-field handler for both employee datasets: CALLNOTRIM holds CALLNO without surrounding
// blanks, e.g. " 12 " becomes "12".
void calcCallNoTrim(Dataset &dataSet)
{
    dataSet.fieldByName(QStringLiteral("CALLNOTRIM"))
        .setValue(dataSet.fieldByName(QStringLiteral("CALLNO")).asString().trimmed());
}

} // namespace

// Components exist from here on, but nothing is opened until DataModuleCreate.
TdtmMastCfg::TdtmMastCfg(QObject *AOwner, IKvUserAccessInfo *userAccess)
    : DataModule(AOwner)
    , m_userAccess(userAccess)
{
    buildComponents();
}

// The delegated constructor builds the components first; the flag and file name are only read
// later, by DataModuleCreate.
TdtmMastCfg::TdtmMastCfg(QObject *AOwner, const QString &AFilename, IKvUserAccessInfo *userAccess)
    : TdtmMastCfg(AOwner, userAccess)
{
    FOverride = true;
    FConfigFilename = AFilename;
}

TdtmMastCfg::~TdtmMastCfg() = default;

void TdtmMastCfg::buildComponents()
{
    // The config info must exist before the builder, which takes it to create the connections.
    KvConfigInfo = DataSetBuilder::storedConfigInfo(*this);

    const DataSetBuilder build(*this, KvConfigInfo);
    dbCFG = build.connection("dbCFG", "CFG");
    dbCAD = build.connection("dbCAD", "CAD");
    // A second connection to the same CAD database, used only by tblCADGEO, while qryCADGEO and
    // tblCFG_CAD use dbCAD.
    dbCADMain = build.connection("dbCADMain", "CAD");
    dbEmpMast = build.connection("dbEmpMast", "EMPMAST");
    dbMCT_WEB = build.connection("dbMCT_WEB", "MCT_WEB");
    dbOffense = build.connection("dbOffense", "OFFENSE");

    tblCFGAGNCY = build.table("tblCFGAGNCY", "CFGAGNCY", dbCFG);
    tblCFGUNIT = build.table("tblCFGUNIT", "CFGUNIT", dbCFG);
    dtsCFGUNIT = build.source("dtsCFGUNIT", tblCFGUNIT);
    // Restricted by the join to logos of the primary agency; GetLogoAsJpeg takes the first row of
    // this result.
    tblCFGLOGO = build.query("tblCFGLOGO",
                             {QStringLiteral("SELECT L.*"), QStringLiteral("FROM CFGLOGO L"),
                              QStringLiteral("LEFT JOIN CFGAGNCY A"), QStringLiteral("  ON L.AGENCY = A.UNIQUEKEY"),
                              QStringLiteral("WHERE"), QStringLiteral("  A.\"primary\" = 1")},
                             dbCFG);
    // The query joins two tables, so edits are directed at CFGLOGO alone.
    tblCFGLOGO->setUpdatingTable(QStringLiteral("CFGLOGO"));
    dtsCFGLOGO = build.source("dtsCFGLOGO", tblCFGLOGO);
    tblCADGEO = build.table("tblCADGEO", "CADGEO", dbCADMain);
    tblCADGEO->setReadOnly(true);
    dtsCADGEO = build.source("dtsCADGEO", tblCADGEO);
    qryCADGEO = build.query("qryCADGEO", {QStringLiteral("SELECT * FROM CADGEO")}, dbCAD);
    dtsqryCADGEO = build.source("dtsqryCADGEO", qryCADGEO);
    // Reads one row of area caption columns from vwkv_CfgGeoAreaNames; it is only read, never
    // edited.
    tblCFG_CAD = build.table("tblCFG_CAD", "vwkv_CfgGeoAreaNames", dbCAD);
    tblCFG_CAD->setReadOnly(true);
    tblAREACODE = build.table("tblAREACODE", "AREACODE", dbCFG);
    tblCfgChoices = build.table("tblCfgChoices", "CfgChoices", dbCFG);

    tblEmpMast = build.table("tblEmpMast", "EMPMAST", dbEmpMast);
    // The five-character calculated field is added to both the table and the query so either can
    // show the trimmed call number.
    tblEmpMast->addField(QStringLiteral("CALLNOTRIM"), DataType::String, 5, FieldKind::Calculated);
    tblEmpMast->setHandler(Dataset::Event::CalcFields, calcCallNoTrim);
    qryEmpMast = build.query(
        "qryEmpMast",
        {QStringLiteral("SELECT"),
         QStringLiteral(
             "  UNIQUEKEY, NAME, CALLNO, UNIT, PERNO, HIDE, LNAME, FNAME, MNAME, AGENCY, TITLE, ISAPPARATUS"),
         QStringLiteral("FROM"), QStringLiteral("  EMPMAST")},
        dbEmpMast);
    qryEmpMast->addField(QStringLiteral("CALLNOTRIM"), DataType::String, 5, FieldKind::Calculated);
    qryEmpMast->setHandler(Dataset::Event::CalcFields, calcCallNoTrim);

    qryCfgCourt = build.query("qryCfgCourt", {QStringLiteral("SELECT * FROM CfgCourtTypes")}, dbCFG);
    qryCfgCourt->setHandler(Dataset::Event::BeforePost, checkCourtRow);
    qryProperty = build.query("qryProperty", {QStringLiteral("SELECT * FROM CfgPropertyType")}, dbCFG);
    // Stamps each posted property-type row with the time and the login person number; with no user
    // access object the ModifiedBy value is an empty string.
    qryProperty->setHandler(Dataset::Event::BeforePost, [this](Dataset &dataSet) {
        dataSet.fieldByName(QStringLiteral("LastModified")).setValue(QDateTime::currentDateTime());
        IKvUserAccessInfo *access = userAccess();
        dataSet.fieldByName(QStringLiteral("ModifiedBy"))
            .setValue(access ? access->GetLoginPERNO(access->UserName()) : QString());
    });
    qryCFGLOGOList = build.query(
        "qryCFGLOGOList",
        {QStringLiteral("SELECT *"), QStringLiteral("FROM CFGLOGO"), QStringLiteral("WHERE AGENCY = :CurrentAgency")},
        dbCFG);
    // Each of these datasets gets a new unique key as soon as a row is inserted, before any user
    // input.
    const QList<Dataset *> keyedOnInsert{tblCFGAGNCY, tblCFGUNIT,  tblCFGLOGO,  tblCfgChoices, tblEmpMast,
                                         qryEmpMast,  qryCfgCourt, qryProperty, qryCFGLOGOList};
    for (Dataset *dataSet : keyedOnInsert)
        dataSet->setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);

    qrySharedIni = build.query(
        "qrySharedIni",
        {QStringLiteral("SELECT /* 000046-000000 */"),
         QStringLiteral("/* TdtmMastCfg.qrySharedIni to be used only by TdtmMastCfg.SharedIni functions */"),
         QStringLiteral("  VariableValue"), QStringLiteral("FROM"), QStringLiteral("  SHAREDINI"),
         QStringLiteral("WHERE"), QStringLiteral("  VariableGroup = :VariableGroup AND"),
         QStringLiteral("  VariableId = :VariableId")},
        dbCFG);
    qrySharedIniGroup =
        build.query("qrySharedIniGroup",
                    {QStringLiteral("SELECT VariableId, VariableValue"), QStringLiteral("FROM SHAREDINI"),
                     QStringLiteral("WHERE VariableGroup = :VariableGroup")},
                    dbCFG);
    qryUpdateSharedIni =
        build.query("qryUpdateSharedIni",
                    {QStringLiteral("UPDATE SharedIni SET VariableGroup = :VariableGroup, VariableId = :VariableId, "
                                    "VariableValue = :VariableValue"),
                     QStringLiteral("WHERE"), QStringLiteral(" VariableGroup = :VariableGroup "),
                     QStringLiteral("AND VariableId = :VariableId")},
                    dbCFG);
    // A row another client added meanwhile is updated, not duplicated.
    qryInsertSharedIni = build.query(
        "qryInsertSharedIni",
        {QStringLiteral("INSERT INTO SharedIni (VariableGroup, VariableId, VariableValue,UniqueKey)"),
         QStringLiteral("VALUES "),
         QStringLiteral(" (:VariableGroup, :VariableId, :VariableValue, kvadmin.fnkv_GetUniqueID(NEWID()))"),
         QStringLiteral(
             "ON CONFLICT (VariableGroup, VariableId) DO UPDATE SET VariableValue = excluded.VariableValue")},
        dbCFG);
    // Parameters are typed as strings up front so values bound later are sent as text whatever
    // their content.
    qrySharedIniGroup->parameter(QStringLiteral("VariableGroup")).setDataType(DataType::String);
    for (TKvMSQuery *settings : {qrySharedIni, qryUpdateSharedIni, qryInsertSharedIni}) {
        settings->parameter(QStringLiteral("VariableGroup")).setDataType(DataType::String);
        settings->parameter(QStringLiteral("VariableId")).setDataType(DataType::String);
    }
    for (TKvMSQuery *settings : {qryUpdateSharedIni, qryInsertSharedIni})
        settings->parameter(QStringLiteral("VariableValue")).setDataType(DataType::String);

    // Parameter sizes limit the number type to 3, the agency to 4, the server key to 22 and the
    // returned number to 15 characters; NextNumber is in/out and, when the result code is not
    // zero, holds the error description.
    kvsp_GetNextNum = new TKvMSStoredProc(this);
    kvsp_GetNextNum->setObjectName(QStringLiteral("kvsp_GetNextNum"));
    kvsp_GetNextNum->setProcedureName(QStringLiteral("kvsp_GetNextNumber;1"));
    kvsp_GetNextNum->addParameter(QStringLiteral("NumberType"), DataType::String, ParameterDirection::Input, 3);
    kvsp_GetNextNum->addParameter(QStringLiteral("Agency"), DataType::String, ParameterDirection::Input, 4);
    kvsp_GetNextNum->addParameter(QStringLiteral("ServerKey"), DataType::String, ParameterDirection::Input, 22);
    kvsp_GetNextNum->addParameter(QStringLiteral("NextNumber"), DataType::String, ParameterDirection::InputOutput, 15);
    kvsp_GetNextNum->addParameter(QStringLiteral("RETURN_VALUE"), DataType::Integer, ParameterDirection::Result);
    LinkDataSet(*kvsp_GetNextNum, *dbCFG);

    // Called only after every connection and dataset above has been created.
    KvConfigInfo->Loaded();
}

IKvUserAccessInfo *TdtmMastCfg::userAccess() const
{
    // An injected access object wins; otherwise the installed one is used, which may itself be
    // null.
    return m_userAccess ? m_userAccess : KvUserAccessInfo();
}

// Reads Username and Password from the SQL section of the override file and overlays them on the
// connection string, emptying Integrated Security so the named login is used.
void TdtmMastCfg::applySqlLogin()
{
    const IniFile ini = IniFile::load(FConfigFilename);
    KvConfigInfo->SetConnectionStringOverlay(QStringLiteral("Integrated Security=;User ID=")
                                             + ini.readString(QStringLiteral("SQL"), QStringLiteral("Username"))
                                             + QStringLiteral(";Password=")
                                             + ini.readString(QStringLiteral("SQL"), QStringLiteral("Password")));
}

void TdtmMastCfg::DataModuleCreate()
{
    // The login overlay is set before anything opens a connection, beginning with the settings
    // query in readJuvenileAges.
    if (FOverride)
        applySqlLogin();
    readJuvenileAges();
    tblEMPMAST_TableName = tblEmpMast->tableName();
    SetTableOrder(*tblCFGAGNCY, QStringLiteral("PRIMARY, ORG_ABBREV"));
    SetTableOrder(*tblCFGUNIT, QStringLiteral("ORG_ABBREV, ORG_UNIT, GEO_PRIMARY_AREA"));
    // Mobile clients skip the area code and the captions, so DefaultAreaCode and the caption
    // strings stay empty there.
    if (!KvConfigInfo->IsMobile()) {
        OpenDataSet(*tblAREACODE);
        // Only the first row of AREACODE is read.
        DefaultAreaCode = tblAREACODE->fieldByName(QStringLiteral("AREACODE")).asString();
        tblAREACODE->close();
    }
    SetTableOrder(*tblCADGEO, QStringLiteral("STREET"));
    if (!KvConfigInfo->IsMobile())
        readGeoAreaCaptions();
    SetOrderByOnQuery(*qryEmpMast, QStringLiteral("CALLNO"));
    SetTableOrder(*tblEmpMast, QStringLiteral("CALLNO"));
    SetTableOrder(*tblCfgChoices, QStringLiteral("GroupID, Priority, LongDescr"));
}

void TdtmMastCfg::readGeoAreaCaptions()
{
    OpenDataSet(*tblCFG_CAD);
    // If the view could not be opened the captions keep their earlier values, empty at start.
    if (!tblCFG_CAD->isActive())
        return;
    const auto caption = [this](const char *column) {
        return tblCFG_CAD->fieldByName(QString::fromLatin1(column)).asString();
    };
    GeoPrimaryAreaName = caption("GEO_PRIMARY_NAME");
    GeoLawSub1Name = caption("GEO_LAW_SUB1_NAME");
    GeoLawSub2Name = caption("GEO_LAW_SUB2_NAME");
    GeoLawSub3Name = caption("GEO_LAW_SUB3_NAME");
    GeoFireSub1Name = caption("GEO_FIRE_SUB1_NAME");
    GeoFireSub2Name = caption("GEO_FIRE_SUB2_NAME");
    GeoFireSub3Name = caption("GEO_FIRE_SUB3_NAME");
    GeoEmsSub1Name = caption("GEO_EMS_SUB1_NAME");
    GeoEmsSub2Name = caption("GEO_EMS_SUB2_NAME");
    GeoEmsSub3Name = caption("GEO_EMS_SUB3_NAME");
    tblCFG_CAD->close();
}

// Chooses the CFGAGNCY filter: on mobile the agency from the local ini file, otherwise the
// logged-in user's primary agency, and when neither gives one the primary agency row, e.g. agency
// PD gives ORG_ABBREV = 'PD'.
QString TdtmMastCfg::agencyFilter()
{
    QString agency;
    if (KvConfigInfo->IsMobile())
        agency =
            IniFile::load(KvConfigInfo->TollvikIni()).readString(QStringLiteral("USER_DATA"), QStringLiteral("Agency"));
    if (agency.isEmpty()) {
        if (IKvUserAccessInfo *access = userAccess(); access && !access->UserName().isEmpty())
            agency = access->GetUserPrimaryAgency(access->UserName());
    }
    return agency.isEmpty() ? QStringLiteral("PRIMARY = TRUE")
                            : QStringLiteral("ORG_ABBREV = ") + quotedFilterValue(agency);
}

// The table is shared, so the filter set here is always removed before returning, on success and
// on failure.
QString TdtmMastCfg::GetAgencyInfo(const QString &key)
{
    QString result = kNoAgencyValue;
    try {
        // Refreshing an open table picks up changes made since it was last read.
        if (tblCFGAGNCY->isActive())
            tblCFGAGNCY->refresh();
        else
            OpenDataSet(*tblCFGAGNCY);
        const QString filter = agencyFilter();
        tblCFGAGNCY->setFilter(filter);
        tblCFGAGNCY->setFiltered(true);
        const QString column = agencyColumn(key);
        // With no matching agency row or an unknown key, the answer stays XXXX.
        if (!tblCFGAGNCY->isEmpty() && !column.isEmpty()) {
            const Field &field = tblCFGAGNCY->fieldByName(column);
            // Population is read as a whole number and returned as text, e.g. 12500 gives "12500";
            // other columns are returned as stored.
            result = column == QLatin1String("Pop_Served") ? QString::number(field.asInteger()) : field.asString();
        }
        tblCFGAGNCY->setFiltered(false);
        tblCFGAGNCY->setFilter(QString());
    } catch (...) {
        try {
            tblCFGAGNCY->setFiltered(false);
            tblCFGAGNCY->setFilter(QString());
        } catch (...) {
            // Agency values never raise; the next call starts afresh.
        }
        return kNoAgencyValue;
    }
    return result;
}

// A blank agency means the current one from GetAgencyInfo, which may itself be XXXX. The
// procedure's result code decides success: zero returns the trimmed number, anything else shows
// the error box and returns the error text.
QString TdtmMastCfg::GetNextNumber(const QString &sWhatType, const QString &sAgency)
{
    try {
        const QString agency = sAgency.isEmpty() ? GetAgencyInfo(QStringLiteral("ABBREV")) : sAgency;
        const QString serverKey = KvConfigInfo->ServerKey();
        // The procedure is connected on every call before its parameters are set.
        ConnectDataSet(*kvsp_GetNextNum);
        kvsp_GetNextNum->parameter(QStringLiteral("NumberType")).setValue(sWhatType);
        kvsp_GetNextNum->parameter(QStringLiteral("Agency")).setValue(agency);
        kvsp_GetNextNum->parameter(QStringLiteral("ServerKey")).setValue(serverKey);
        // NextNumber is cleared because it is also an input and would otherwise carry the previous
        // call's value.
        kvsp_GetNextNum->parameter(QStringLiteral("NextNumber")).clear();
        kvsp_GetNextNum->execute();
        const int returnValue = kvsp_GetNextNum->parameter(QStringLiteral("RETURN_VALUE")).asInteger();
        const QString nextNumber = kvsp_GetNextNum->parameter(QStringLiteral("NextNumber")).asString();
        if (returnValue == 0)
            return nextNumber.trimmed();
        const QString lineBreak = QStringLiteral("\r\n");
        showErrorBox(QStringLiteral("Could not obtain next number for ") + QCoreApplication::applicationName()
                     + QStringLiteral(".  ") + lineBreak
                     + QStringLiteral("Please contact your administrator with the following information:  ") + lineBreak
                     + QStringLiteral("Error returned by kvsp_GetNextNumber.  ") + lineBreak + QStringLiteral("Code: ")
                     + QString::number(returnValue) + lineBreak + QStringLiteral("Description: ") + nextNumber
                     + lineBreak + QStringLiteral("Number Type: ") + sWhatType + lineBreak + QStringLiteral("Agency: ")
                     + agency + lineBreak + QStringLiteral("Server Key: ") + serverKey);
    } catch (...) {
        // The callers test for the error text; a failure to ask is not shown.
    }
    return kNumberError;
}

// A named agency must exist or an exception is thrown; a blank name asks for the primary agency,
// whose absence gives an empty string since a null value converts to empty text.
QString TdtmMastCfg::GetServerKey(const QString &AAgencyAbbrev)
{
    // The row-limit clause comes from the connection's dialect so the one-row query fits the
    // database in use.
    const QString limit = dbCFG->connection().dialect().rowLimitClause(1);
    QVariant value;
    if (!AAgencyAbbrev.isEmpty()) {
        ExecScalar(*dbCFG, QStringLiteral("SELECT ServerKey FROM CfgAgncy WHERE Org_Abbrev = :AgencyAbbrev") + limit,
                   {AAgencyAbbrev}, value);
        if (value.isNull())
            throw Exception(QStringLiteral("Agency '%1' does not exist in table CfgAgncy.").arg(AAgencyAbbrev));
    } else {
        ExecScalar(*dbCFG, QStringLiteral("SELECT ServerKey FROM CfgAgncy WHERE \"primary\" = 1") + limit, {}, value);
    }
    return value.toString();
}

// Closing before binding makes the reopen run with the new section and identifier. A missing row
// gives ADefault, while a row holding empty text gives empty text.
QString TdtmMastCfg::SharedIniReadString(const QString &ASection, const QString &AIdent, const QString &ADefault)
{
    ConnectDataSet(*qrySharedIni);
    qrySharedIni->close();
    qrySharedIni->parameter(QStringLiteral("VariableGroup")).setValue(ASection);
    qrySharedIni->parameter(QStringLiteral("VariableId")).setValue(AIdent);
    qrySharedIni->open();
    const QString result =
        qrySharedIni->isEmpty() ? ADefault : qrySharedIni->fieldByName(QStringLiteral("VariableValue")).asString();
    qrySharedIni->close();
    return result;
}

int TdtmMastCfg::SharedIniReadInteger(const QString &ASection, const QString &AIdent, int ADefault)
{
    // The default goes in as text, so a missing row and a non-integer value both end as ADefault.
    return integerSetting(SharedIniReadString(ASection, AIdent, QString::number(ADefault)), ADefault);
}

QHash<QString, QString> TdtmMastCfg::SharedIniReadGroup(const QString &ASection)
{
    ConnectDataSet(*qrySharedIniGroup);
    qrySharedIniGroup->close();
    qrySharedIniGroup->parameter(QStringLiteral("VariableGroup")).setValue(ASection);
    qrySharedIniGroup->open();
    // The guard closes the query even if reading a row throws.
    const auto close = qScopeGuard([this] { qrySharedIniGroup->close(); });
    QHash<QString, QString> values;
    const Field &ident = qrySharedIniGroup->fieldByName(QStringLiteral("VariableId"));
    const Field &value = qrySharedIniGroup->fieldByName(QStringLiteral("VariableValue"));
    // The two field references are taken once and read again for every row. Keys pass through
    // settingKey, so two rows that differ only in case or trailing blanks leave the later row's
    // value.
    for (qrySharedIniGroup->first(); !qrySharedIniGroup->eof(); qrySharedIniGroup->next())
        values.insert(settingKey(ident.asString()), value.asString());
    return values;
}

void TdtmMastCfg::readJuvenileAges()
{
    // The three ages are asked together: one statement for the group.
    const QHash<QString, QString> ages = SharedIniReadGroup(QStringLiteral("JuvenileAges"));
    // A missing identifier or a non-integer value gives 18.
    const auto age = [&ages](const char *ident) {
        const QString key = settingKey(QString::fromLatin1(ident));
        return ages.contains(key) ? integerSetting(ages.value(key), 18) : 18;
    };
    FJuvenileSuspectAge = age("S");
    FJuvenileVictimAge = age("V");
    FJuvenileAge = age("General");
}

bool TdtmMastCfg::SharedIniReadBool(const QString &ASection, const QString &AIdent, bool ADefault)
{
    // The default is passed as -1 or 0 so it goes through the same conversion as stored text; a
    // stored value that is not True, False or a number throws to the caller.
    return textToBool(SharedIniReadString(ASection, AIdent, ADefault ? QStringLiteral("-1") : QStringLiteral("0")));
}

// Uses the same query as SharedIniReadString, so neither may be called while the other has it
// open.
bool TdtmMastCfg::SharedIniCheckIfExist(const QString &VariableGroup, const QString &VariableId)
{
    ConnectDataSet(*qrySharedIni);
    qrySharedIni->close();
    qrySharedIni->parameter(QStringLiteral("VariableGroup")).setValue(VariableGroup);
    qrySharedIni->parameter(QStringLiteral("VariableId")).setValue(VariableId);
    qrySharedIni->open();
    const bool exists = !qrySharedIni->isEmpty();
    qrySharedIni->close();
    return exists;
}

void TdtmMastCfg::SharedIniWriteString(const QString &VariableGroup, const QString &VariableId,
                                       const QString &VariableValue)
{
    // An existing row is updated, otherwise a new one is inserted with a key from the database.
    try {
        TKvMSQuery *statement =
            SharedIniCheckIfExist(VariableGroup, VariableId) ? qryUpdateSharedIni : qryInsertSharedIni;
        ConnectDataSet(*statement);
        statement->parameter(QStringLiteral("VariableGroup")).setValue(VariableGroup);
        statement->parameter(QStringLiteral("VariableId")).setValue(VariableId);
        statement->parameter(QStringLiteral("VariableValue")).setValue(VariableValue);
        statement->execute();
    } catch (const Exception &error) {
        showErrorBox(textToShow(error) + QStringLiteral(" / Procedure : TdtmMastCfg.SharedIniWriteString"));
    }
}

// Two lookups: the employee's division key, then its name in CFGDivisions. An unknown employee or
// blank key gives an empty string, as does a key with no division row.
QString TdtmMastCfg::GetEmployeeDivision(const QString &sPerno)
{
    QVariant division;
    ExecScalar(*dbEmpMast, QStringLiteral("SELECT DIVISION FROM EMPMAST WHERE PERNO = :PERNO"), {sPerno}, division);
    if (division.toString().isEmpty())
        return QString();
    QVariant name;
    ExecScalar(*dbCFG, QStringLiteral("SELECT DIVISION FROM CFGDivisions WHERE UNIQUEKEY = :DIVISIONFOREIGNKEY"),
               {division.toString()}, name);
    return name.toString();
}

const QImage *TdtmMastCfg::GetLogoAsJpeg()
{
    // The image is cached after the first load. With no row or a null logo nothing is cached and
    // null is returned, so the next call tries again.
    if (!FPrimaryAgencyLogo) {
        const bool wasOpen = tblCFGLOGO->isActive();
        if (!wasOpen)
            OpenDataSet(*tblCFGLOGO);
        tblCFGLOGO->first();
        const Field &logo = tblCFGLOGO->fieldByName(QStringLiteral("AgencyLogo"));
        if (!tblCFGLOGO->isEmpty() && !logo.isNull()) {
            auto image = std::make_unique<QImage>();
            const QByteArray bytes = logo.asBytes();
            // Empty bytes, or bytes that fail to load as JPEG, still cache an image, one with no
            // content.
            if (!bytes.isEmpty())
                image->loadFromData(bytes, "JPEG");
            FPrimaryAgencyLogo = std::move(image);
        }
        // The table is closed again only when this method opened it, leaving a caller's open table
        // as it was.
        if (!wasOpen)
            tblCFGLOGO->close();
    }
    return FPrimaryAgencyLogo.get();
}

QString TdtmMastCfg::GetAgencyName()
{
    return GetAgencyInfo(QStringLiteral("NAME"));
}

// Reopens the logo list on the unique key of the agency row just scrolled to, so it follows the
// current agency.
void TdtmMastCfg::tblCFGAGNCYAfterScroll(Dataset &DataSet)
{
    ConnectDataSet(*qryCFGLOGOList);
    SetParamsAndReopenQuery(*qryCFGLOGOList, QStringLiteral("CurrentAgency"),
                            DataSet.fieldByName(QStringLiteral("UniqueKey")).value());
}

void dmMastCfgFinalization()
{
    // Empties every file-wide string filled during DataModuleCreate.
    for (QString *text :
         {&GeoPrimaryAreaName, &GeoLawSub1Name, &GeoLawSub2Name, &GeoLawSub3Name, &GeoFireSub1Name, &GeoFireSub2Name,
          &GeoFireSub3Name, &GeoEmsSub1Name, &GeoEmsSub2Name, &GeoEmsSub3Name, &DefaultAreaCode})
        text->clear();
}

QString GetAgencyInfo(const QString &key)
{
    return dtmMastCfg ? dtmMastCfg->GetAgencyInfo(key) : kNoAgencyValue;
}

// Formats a bare number: "5551234567" becomes "(555)123-4567", "5551234" becomes the default area
// code in brackets followed by "555-1234", and "555-1234" gets the same prefix. Each result is
// longer than the later tests expect, so at most one applies; any other input is returned
// unchanged.
QString FormatPhoneNumber(const QString &text)
{
    QString result = text;
    const QString dash = QStringLiteral("-");
    if (result.size() == 10 && !result.contains(dash))
        result = QLatin1Char('(') + result.mid(0, 3) + QLatin1Char(')') + result.mid(3, 3) + dash + result.mid(6, 4);
    if (result.size() == 7 && !result.contains(dash))
        result = QLatin1Char('(') + DefaultAreaCode + QLatin1Char(')') + result.mid(0, 3) + dash + result.mid(3, 4);
    if (result.size() == 8 && result.contains(dash))
        result = QLatin1Char('(') + DefaultAreaCode + QLatin1Char(')') + result.trimmed();
    return result;
}
