#include "framework/reference/dmEMPMAST.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/reference/DataSetLink.h"
#include "platform/dataset/DataSource.h"

TdtmEMPMAST *dtmEMPMAST = nullptr;

TdtmEMPMAST::TdtmEMPMAST(QObject *AOwner)
    : DataModule(AOwner)
{
    buildComponents();
}

TdtmEMPMAST::~TdtmEMPMAST() = default;

void TdtmEMPMAST::buildComponents()
{
    KvConfigInfo = new TKvConfigInfo(this, TTollvikIni::Creation::FromStoredDefinition);
    KvConfigInfo->setObjectName(QStringLiteral("KvConfigInfo"));
    const auto database = [this](const char *name, const char *program) {
        return NewProgramConnection(this, name, program, KvConfigInfo);
    };
    dbEMPMAST = database("dbEMPMAST", "EMPMAST");
    dbFleetMgmt = database("dbFleetMgmt", "FLEETMGMT");
    dbCfg = database("dbCfg", "CFG");
    dbCAD = database("dbCAD", "CAD");
    dbAccess = database("dbAccess", "USERACCESS");

    const auto table = [this](const char *name, const char *tableName, TKvSQLDatabase *db) {
        return NewLinkedTable(this, name, tableName, *db);
    };
    const auto query = [this](const char *name, const QStringList &lines, TKvSQLDatabase *db) {
        return NewLinkedQuery(this, name, lines, *db);
    };
    const auto source = [this](const char *name, Dataset *dataSet) { return NewDataSource(this, name, dataSet); };

    tblEmpMast = table("tblEmpMast", "EmpMast", dbEMPMAST);
    dtsEmpMast = source("dtsEmpMast", tblEmpMast);
    static const struct
    {
        const char *name;
        DataType type;
        int size;
    } employeeFields[] = {
        {"PERNO", DataType::String, 15}, {"NAME", DataType::String, 40}, {"CALLNO", DataType::String, 5},
        {"UNIT", DataType::String, 40}, {"AGENCY", DataType::String, 4}, {"HIDE", DataType::Boolean, 0},
        {"LNAME", DataType::String, 30}, {"FNAME", DataType::String, 30}, {"MNAME", DataType::String, 30},
        {"TITLE", DataType::String, 8}, {"SSN", DataType::String, 11}, {"EMPID", DataType::String, 15},
        {"RANK", DataType::String, 30}, {"DIVISION", DataType::String, 25}, {"OFFICE_NO", DataType::String, 13},
        {"PRIMARYAGENCY", DataType::String, 4}, {"BADGE_NUMBER", DataType::String, 10}, {"UNIQUEKEY", DataType::String, 22},
    };
    for (const auto &field : employeeFields)
        tblEmpMast->addField(QString::fromLatin1(field.name), field.type, field.size);

    tblEmergen = table("tblEmergen", "EMERGEN", dbEMPMAST);
    dtsEmergen = source("dtsEmergen", tblEmergen);
    tblEmergen->setMasterSource(tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("PERNO"));
    tblVehicle = table("tblVehicle", "VEHICLE", dbFleetMgmt);
    dtsVehicle = source("dtsVehicle", tblVehicle);
    tblVehicle->setMasterSource(tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("AssignNo"));
    tblPicture = table("tblPicture", "PICTURE", dbEMPMAST);
    dtsPicture = source("dtsPicture", tblPicture);
    tblPicture->setMasterSource(tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("PERNO"));
    tblPicture->setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);
    tblIDCard = table("tblIDCard", "CFGID", dbCfg);
    dtsIdCard = source("dtsIdCard", tblIDCard);
    tblCfgAlarm = table("tblCfgAlarm", "CFG_ALRM", dbCAD);
    tblCFGGeoViews = table("tblCFGGeoViews", "CFG_GEO_VIEWS", dbCAD);
    tblAgencyAccess = table("tblAgencyAccess", "AGENCYACCESS", dbAccess);
    dsAgencyAccess = source("dsAgencyAccess", tblAgencyAccess);

    qryCFGUNIT_ROLES = query("qryCFGUNIT_ROLES",
                             {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"), QStringLiteral("  CFGUNIT_ROLES"),
                              QStringLiteral("ORDER BY"), QStringLiteral("  ID")},
                             dbCfg);
    qryCFGUNIT_ROLES->addField(QStringLiteral("ID"), DataType::String, 15).setDisplayLabel(QStringLiteral("Role ID"));
    qryCFGUNIT_ROLES->addField(QStringLiteral("DESCRIPTION"), DataType::String, 30).setDisplayLabel(QStringLiteral("Role Description"));
    qryCFGUNIT_ROLES->addField(QStringLiteral("UNIQUEKEY"), DataType::String, 22);
    qryEmpMastGeoViewXRef = query("qryEmpMastGeoViewXRef",
                                  {QStringLiteral("SELECT *"), QStringLiteral("FROM EMPMASTGEOVIEWXREF"),
                                   QStringLiteral("WHERE FKeyEmpMast = :UNIQUEKEY")},
                                  dbEMPMAST);
    qryEmpMastGeoViewXRef->setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);
    qryCFG_EMPMAST_ATTRIB = query("qryCFG_EMPMAST_ATTRIB",
                                  {QStringLiteral("SELECT"), QStringLiteral("  E.UNIQUEKEY, C.ATTRIB_ID, C.ATTRIB_DESC, E.EMPMAST_FKEY"),
                                   QStringLiteral("FROM"), QStringLiteral("  CFG_EMPMAST_ATTRIB E"),
                                   QStringLiteral("  JOIN CFG.CFGATTRIBUTES C ON C.UNIQUEKEY = E.ATTRIB_FKEY"),
                                   QStringLiteral("WHERE"), QStringLiteral("  E.EMPMAST_FKEY = :UNIQUEKEY")},
                                  dbEMPMAST);
    qryCFG_EMPMAST_ATTRIB->setUpdatingTable(QStringLiteral("CFG_EMPMAST_ATTRIB"));
    qryCFGSTATION = query("qryCFGSTATION", {QStringLiteral("SELECT * FROM CFGSTATION"), QStringLiteral("ORDER BY STATION")}, dbCfg);
    qryCFGATTRIBUTES = query("qryCFGATTRIBUTES", {QStringLiteral("SELECT * FROM CFGATTRIBUTES"), QStringLiteral("ORDER BY ATTRIB_ID")}, dbCfg);
    qryCFGUNIT_TYPES = query("qryCFGUNIT_TYPES", {QStringLiteral("SELECT * FROM CFGUNIT_TYPES"), QStringLiteral("ORDER BY UNITTYPE")}, dbCfg);
    qryCFGUNIT_TYPES->sql().setRowLimit(1);
    qryCallNo = query("qryCallNo", {QStringLiteral("SELECT PERNO, CALLNO FROM EMPMAST"), QStringLiteral("WHERE CALLNO = :CallNo")},
                      dbEMPMAST);

    KvConfigInfo->Loaded();
}

void TdtmEMPMAST::DataModuleCreate()
{
    dbEMPMAST->SetKvConfigInfo(KvConfigInfo);
    SetTableOrder(*tblEmpMast, QStringLiteral("Perno"));
    for (TKvMSTable *table : {tblEmpMast, tblEmergen, tblVehicle, tblPicture, tblIDCard, tblCfgAlarm, tblCFGGeoViews})
        OpenDataSet(*table);
    SetTableOrder(*tblCfgAlarm, QStringLiteral("ALARM_LOCATION"));
    SetTableOrder(*tblEmergen, QStringLiteral("PERNO"));
    SetTableOrder(*tblEmpMast, QStringLiteral("perno"));
    SetTableOrder(*tblIDCard, QStringLiteral("DESCRIPTION"));
    SetTableOrder(*tblPicture, QStringLiteral("PERNO"));
    SetTableOrder(*tblVehicle, QStringLiteral("AssignNo"));
    SetTableOrder(*tblCFGGeoViews, QStringLiteral("DESCRIPT"));
}
