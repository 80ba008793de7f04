/*
 * Declares the employee-master module, whose components are public pointers set during
 * construction and named as in its stored definition; other code reaches them through the global
 * dtmEMPMAST.
 */
#pragma once

#include "framework/app/DataModule.h"

class DataSource;
class TKvConfigInfo;
class TKvMSQuery;
class TKvMSTable;
class TKvSQLDatabase;

// The suite's employee master: the employee table the officer and clerk look-ups bind to by
// name (tblEmpMast, dtsEmpMast), with the employee's detail tables following it.
class TdtmEMPMAST : public DataModule
{
    Q_OBJECT

public:
    explicit TdtmEMPMAST(QObject *AOwner = nullptr);
    ~TdtmEMPMAST() override;

    void DataModuleCreate() override;

    // Configuration used to look up connection strings; set during construction.
    TKvConfigInfo *KvConfigInfo = nullptr;
    // Each connection below serves one program name, set during construction: EMPMAST, FLEETMGMT,
    // CFG, CAD and USERACCESS in order.
    TKvSQLDatabase *dbEMPMAST = nullptr;
    TKvSQLDatabase *dbFleetMgmt = nullptr;
    TKvSQLDatabase *dbCfg = nullptr;
    TKvSQLDatabase *dbCAD = nullptr;
    TKvSQLDatabase *dbAccess = nullptr;

    // The master table; the emergency, vehicle and picture tables follow its current row.
    TKvMSTable *tblEmpMast = nullptr;
    DataSource *dtsEmpMast = nullptr;
    TKvMSTable *tblEmergen = nullptr;
    DataSource *dtsEmergen = nullptr;
    TKvMSTable *tblVehicle = nullptr;
    DataSource *dtsVehicle = nullptr;
    TKvMSTable *tblPicture = nullptr;
    DataSource *dtsPicture = nullptr;
    TKvMSTable *tblIDCard = nullptr;
    DataSource *dtsIdCard = nullptr;
    TKvMSTable *tblCfgAlarm = nullptr;
    TKvMSTable *tblCFGGeoViews = nullptr;
    TKvMSTable *tblAgencyAccess = nullptr;
    DataSource *dsAgencyAccess = nullptr;
    TKvMSQuery *qryCFGUNIT_ROLES = nullptr;
    TKvMSQuery *qryEmpMastGeoViewXRef = nullptr;
    TKvMSQuery *qryCFG_EMPMAST_ATTRIB = nullptr;
    TKvMSQuery *qryCFGSTATION = nullptr;
    TKvMSQuery *qryCFGATTRIBUTES = nullptr;
    // Its statement fetches at most one row.
    TKvMSQuery *qryCFGUNIT_TYPES = nullptr;
    TKvMSQuery *qryCallNo = nullptr;

private:
    void buildComponents();
};

extern TdtmEMPMAST *dtmEMPMAST;
