/*
 * Builds the employee-master module: five program connections, the employee table and the detail
 * tables that follow it, plus configuration tables and queries. The construction phase only
 * creates and describes components; DataModuleCreate sets sort orders and opens the tables, with
 * the master listed first.
 */
#include "framework/reference/dmEMPMAST.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/DataSetLink.h"
#include "platform/dataset/DataSource.h"

// Global instance, null until it is created elsewhere.
TdtmEMPMAST *dtmEMPMAST = nullptr;

TdtmEMPMAST::TdtmEMPMAST(QObject *AOwner)
    : DataModule(AOwner)
{
    buildComponents();
}

TdtmEMPMAST::~TdtmEMPMAST() = default;

void TdtmEMPMAST::buildComponents()
{
    // The configuration info comes first because the builder takes it; Loaded() runs last, once
    // every component exists.
    KvConfigInfo = DataSetBuilder::storedConfigInfo(*this);
    const DataSetBuilder build(*this, KvConfigInfo);
    dbEMPMAST = build.connection("dbEMPMAST", "EMPMAST");
    dbFleetMgmt = build.connection("dbFleetMgmt", "FLEETMGMT");
    dbCfg = build.connection("dbCfg", "CFG");
    dbCAD = build.connection("dbCAD", "CAD");
    dbAccess = build.connection("dbAccess", "USERACCESS");

    tblEmpMast = build.table("tblEmpMast", "EmpMast", dbEMPMAST);
    dtsEmpMast = build.source("dtsEmpMast", tblEmpMast);
    // Field list for the employee table: name, type and size, where the size is 0 for booleans.
    static const struct
    {
        const char *name;
        DataType type;
        int size;
    } employeeFields[] = {
        {"PERNO", DataType::String, 15},        {"NAME", DataType::String, 40},
        {"CALLNO", DataType::String, 5},        {"UNIT", DataType::String, 40},
        {"AGENCY", DataType::String, 4},        {"HIDE", DataType::Boolean, 0},
        {"LNAME", DataType::String, 30},        {"FNAME", DataType::String, 30},
        {"MNAME", DataType::String, 30},        {"TITLE", DataType::String, 8},
        {"SSN", DataType::String, 11},          {"EMPID", DataType::String, 15},
        {"RANK", DataType::String, 30},         {"DIVISION", DataType::String, 25},
        {"OFFICE_NO", DataType::String, 13},    {"PRIMARYAGENCY", DataType::String, 4},
        {"BADGE_NUMBER", DataType::String, 10}, {"UNIQUEKEY", DataType::String, 22},
    };
    // Defined fields fix each column's type and size before the table is opened.
    for (const auto &field : employeeFields)
        tblEmpMast->addField(QString::fromLatin1(field.name), field.type, field.size);

    tblEmergen = build.table("tblEmergen", "EMERGEN", dbEMPMAST);
    dtsEmergen = build.source("dtsEmergen", tblEmergen);
    // Emergency contacts follow the current employee through matching PERNO values.
    tblEmergen->setMasterSource(tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("PERNO"));
    tblVehicle = build.table("tblVehicle", "VEHICLE", dbFleetMgmt);
    dtsVehicle = build.source("dtsVehicle", tblVehicle);
    // The vehicle table lives on the fleet connection; its AssignNo matches the employee's PERNO.
    tblVehicle->setMasterSource(tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("AssignNo"));
    tblPicture = build.table("tblPicture", "PICTURE", dbEMPMAST);
    dtsPicture = build.source("dtsPicture", tblPicture);
    tblPicture->setMasterSource(tblEmpMast, QStringLiteral("PERNO"), QStringLiteral("PERNO"));
    // New picture rows get a unique key as soon as they are appended.
    tblPicture->setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);
    tblIDCard = build.table("tblIDCard", "CFGID", dbCfg);
    dtsIdCard = build.source("dtsIdCard", tblIDCard);
    tblCfgAlarm = build.table("tblCfgAlarm", "CFG_ALRM", dbCAD);
    tblCFGGeoViews = build.table("tblCFGGeoViews", "CFG_GEO_VIEWS", dbCAD);
    tblAgencyAccess = build.table("tblAgencyAccess", "AGENCYACCESS", dbAccess);
    dsAgencyAccess = build.source("dsAgencyAccess", tblAgencyAccess);

    qryCFGUNIT_ROLES =
        build.query("qryCFGUNIT_ROLES",
                    {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                     QStringLiteral("  CFGUNIT_ROLES"), QStringLiteral("ORDER BY"), QStringLiteral("  ID")},
                    dbCfg);
    // The display labels are the captions shown for these two columns.
    qryCFGUNIT_ROLES->addField(QStringLiteral("ID"), DataType::String, 15).setDisplayLabel(QStringLiteral("Role ID"));
    qryCFGUNIT_ROLES->addField(QStringLiteral("DESCRIPTION"), DataType::String, 30)
        .setDisplayLabel(QStringLiteral("Role Description"));
    qryCFGUNIT_ROLES->addField(QStringLiteral("UNIQUEKEY"), DataType::String, 22);
    // Cross-references for one employee, chosen through the :UNIQUEKEY parameter; new rows get
    // their own unique key.
    qryEmpMastGeoViewXRef = build.query("qryEmpMastGeoViewXRef",
                                        {QStringLiteral("SELECT *"), QStringLiteral("FROM EMPMASTGEOVIEWXREF"),
                                         QStringLiteral("WHERE FKeyEmpMast = :UNIQUEKEY")},
                                        dbEMPMAST);
    qryEmpMastGeoViewXRef->setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);
    qryCFG_EMPMAST_ATTRIB = build.query("qryCFG_EMPMAST_ATTRIB",
                                        {QStringLiteral("SELECT"),
                                         QStringLiteral("  E.UNIQUEKEY, C.ATTRIB_ID, C.ATTRIB_DESC, E.EMPMAST_FKEY"),
                                         QStringLiteral("FROM"), QStringLiteral("  CFG_EMPMAST_ATTRIB E"),
                                         QStringLiteral("  JOIN CFG.CFGATTRIBUTES C ON C.UNIQUEKEY = E.ATTRIB_FKEY"),
                                         QStringLiteral("WHERE"), QStringLiteral("  E.EMPMAST_FKEY = :UNIQUEKEY")},
                                        dbEMPMAST);
    // The query joins configuration attributes, so edits are written back to CFG_EMPMAST_ATTRIB
    // only.
    qryCFG_EMPMAST_ATTRIB->setUpdatingTable(QStringLiteral("CFG_EMPMAST_ATTRIB"));
    qryCFGSTATION = build.query(
        "qryCFGSTATION", {QStringLiteral("SELECT * FROM CFGSTATION"), QStringLiteral("ORDER BY STATION")}, dbCfg);
    qryCFGATTRIBUTES =
        build.query("qryCFGATTRIBUTES",
                    {QStringLiteral("SELECT * FROM CFGATTRIBUTES"), QStringLiteral("ORDER BY ATTRIB_ID")}, dbCfg);
    qryCFGUNIT_TYPES =
        build.query("qryCFGUNIT_TYPES",
                    {QStringLiteral("SELECT * FROM CFGUNIT_TYPES"), QStringLiteral("ORDER BY UNITTYPE")}, dbCfg);
    qryCFGUNIT_TYPES->sql().setRowLimit(1);
    qryCallNo = build.query(
        "qryCallNo", {QStringLiteral("SELECT PERNO, CALLNO FROM EMPMAST"), QStringLiteral("WHERE CALLNO = :CallNo")},
        dbEMPMAST);

    KvConfigInfo->Loaded();
}

void TdtmEMPMAST::DataModuleCreate()
{
    // The employee connection gets the module's configuration so its connection string can be
    // looked up when it connects.
    dbEMPMAST->SetKvConfigInfo(KvConfigInfo);
    // Each table takes its order before it opens, so each is read once, and the detail tables
    // once for the master's settled first row.
    SetTableOrder(*tblEmpMast, QStringLiteral("perno"));
    SetTableOrder(*tblCfgAlarm, QStringLiteral("ALARM_LOCATION"));
    SetTableOrder(*tblEmergen, QStringLiteral("PERNO"));
    SetTableOrder(*tblIDCard, QStringLiteral("DESCRIPTION"));
    SetTableOrder(*tblPicture, QStringLiteral("PERNO"));
    SetTableOrder(*tblVehicle, QStringLiteral("AssignNo"));
    SetTableOrder(*tblCFGGeoViews, QStringLiteral("DESCRIPT"));
    // Opens the tables in list order, master first; the agency-access table and the queries are
    // left closed.
    for (TKvMSTable *table : {tblEmpMast, tblEmergen, tblVehicle, tblPicture, tblIDCard, tblCfgAlarm, tblCFGGeoViews})
        OpenDataSet(*table);
}
