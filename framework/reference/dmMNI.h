#pragma once

#include "framework/app/DataModule.h"

#include <QDateTime>
#include <QString>

class Dataset;
class DataSource;
class IKvUserAccessInfo;
class TKvConfigInfo;
class TKvMSQuery;
class TKvSQLDatabase;

// Read access to the suite's master name index (persons by ZKSOID) and master business index
// (businesses by ZKSOBID): a person's aliases, street names, addresses, occupations, log and
// arrests, and the few writes the suite's modules ask of it.
class TdtmMNI : public DataModule
{
    Q_OBJECT

public:
    // userAccess: where the logged-in user is known (the installed one when null).
    explicit TdtmMNI(QObject *AOwner = nullptr, IKvUserAccessInfo *userAccess = nullptr);
    ~TdtmMNI() override;

    void DataModuleCreate() override;

    // Reopens the person's seven datasets on the number.
    void OpenAllDetailDataSets(const QString &AMniNo);
    void CloseAllDetailDataSets();
    // Appends a log row for the current person (nothing without one).
    void WriteLogRecord(const QString &sLogAction);
    // Sets the person's arrest and warrant flags from the arrests; false when the person is not
    // found or a database error occurred (shown when bShowError).
    bool UpdateMNIWantedFlags(const QString &sMniNo, bool bLocate, bool bShowError);
    // Whether the row is a law-enforcement or state-attorney person, and why.
    static bool CheckLeoStatus(const Dataset &dDataSet, QString &sReason);
    // A text summary of the person for printing (lines ended by a line feed).
    QString GetMniPrintInfo(const QString &sMNINO, int iType, const QString &sStaticAddress);
    // Adds a telephone number to the person; returns its row key (empty for a blank number).
    QString AddPhone(const QString &sMNINo, const QString &sPhoneNumber, int iType, const QDateTime &dtFromDate,
                     const QDateTime &dtToDate);

    TKvConfigInfo *KvConfigInfo = nullptr;
    TKvSQLDatabase *dbMNI = nullptr;
    TKvSQLDatabase *dbArrest = nullptr;
    TKvSQLDatabase *dbMBI = nullptr;

    TKvMSQuery *tblMNI = nullptr;
    DataSource *dtsMNI = nullptr;
    TKvMSQuery *tblMNI_AKA = nullptr;
    DataSource *dtsMNI_AKA = nullptr;
    TKvMSQuery *tblMNI_SNAM = nullptr;
    DataSource *dtsMNI_SNAM = nullptr;
    TKvMSQuery *tblMNI_ADD = nullptr;
    DataSource *dtsMNI_ADD = nullptr;
    TKvMSQuery *tblMNI_OCCU = nullptr;
    DataSource *dtsMNI_OCCU = nullptr;
    TKvMSQuery *tblMBI = nullptr;
    DataSource *dtsMBI = nullptr;
    TKvMSQuery *tblMni_Log = nullptr;
    DataSource *dtsMni_Log = nullptr;
    TKvMSQuery *tblArrPerLookup = nullptr;
    DataSource *dtsArrPerLookup = nullptr;
    TKvMSQuery *dsMbiLookup = nullptr;

private:
    void buildComponents();
    TKvMSQuery *query(const char *name, const QStringList &lines, TKvSQLDatabase *database, DataSource **source);
    QList<Dataset *> detailDataSets() const;
    IKvUserAccessInfo *userAccess() const;
    void setJuvenileRight();

    IKvUserAccessInfo *m_userAccess = nullptr;
};

extern TdtmMNI *dtmMNI;
