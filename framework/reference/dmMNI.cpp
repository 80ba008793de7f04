/*
 * Builds and serves the person records held on the MNI, arrest and business connections. The
 * constructor builds every query through query(), which gives new rows a unique key and usually a
 * data source; DataModuleCreate then sets sort orders and registers a login handler so the
 * juvenile right follows the user. Callers open a person's queries through the MniNo parameter
 * (OpenAllDetailDataSets, GetMniPrintInfo, UpdateMNIWantedFlags), and the remaining methods write
 * log, flag and phone rows. The user-access provider comes from the constructor or, failing that,
 * from the installed global.
 */
#include "framework/reference/dmMNI.h"

#include "framework/config/KvConfigInfo.h"
#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/data/KvUniqueID.h"
#include "framework/data/DataSetLink.h"
#include "framework/reference/KvUserAccessInfo.h"
#include "framework/util/_stdlib.h"
#include "platform/crash/ErrorBox.h"
#include "platform/dataset/DataSource.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "platform/system/Exceptions.h"
#include "platform/system/FormatSettings.h"

#include <QDate>

TdtmMNI *dtmMNI = nullptr;

namespace {

// This one line is what rowsText returns for an empty dataset, indented like the rows it replaces.
const QString kNoneFound = QStringLiteral("     * none found in MNI *\n");
// Parameter name shared by the person-keyed queries; buildComponents gives it a string type.
const QString kMniNo = QStringLiteral("MniNo");

// The statement's "&Now": the engine's current date and time.
void setNowMacro(Dataset &dataSet)
{
    // Reads the dialect from the dataset's connection, so it has to run after ConnectDataSet has
    // given the dataset one; it is installed as a BeforeOpen handler.
    dataSet.setMacro(QStringLiteral("Now"), dataSet.connection()->dialect().currentDateTime());
}

QString text(const Dataset &dataSet, const char *field)
{
    return dataSet.fieldByName(QString::fromLatin1(field)).asString();
}

bool isNull(const Dataset &dataSet, const char *field)
{
    return dataSet.fieldByName(QString::fromLatin1(field)).isNull();
}

// A date-time as its text is shown: the short date, and the time when there is one.
QString dateText(const Dataset &dataSet, const char *field)
{
    // For example 14:05:09 gives the short date followed by " 2:05:09 PM"; a value at exactly
    // midnight prints the date alone.
    const Field &f = dataSet.fieldByName(QString::fromLatin1(field));
    if (f.isNull())
        return QString();
    const QDateTime value = f.asDateTime();
    QString result = value.date().toString(FormatSettings::shortDateFormat());
    if (value.time() != QTime(0, 0))
        result += QLatin1Char(' ') + value.time().toString(QStringLiteral("h:mm:ss AP"));
    return result;
}

// Delphi's zero date and an unset one both mean "no date".
QVariant dateOrNull(const QDateTime &value)
{
    // Returns a null QDateTime variant rather than an empty one, so a DateTime parameter binds as
    // null.
    if (!value.isValid() || value.date() == QDate(1899, 12, 30))
        return QVariant(QMetaType::fromType<QDateTime>());
    return value;
}

// CalcFields handler. CalcAge holds the whole years from DOB to today and is cleared when DOB is
// null. Name is "LNAME TITLE, FNAME MNAME": Smith, Jr, Ann, Lee gives "Smith Jr, Ann Lee", and an
// empty title leaves its space, as in "Smith , Ann Lee".
void calcPerson(Dataset &dataSet)
{
    const Field &dob = dataSet.fieldByName(QStringLiteral("DOB"));
    Field &age = dataSet.fieldByName(QStringLiteral("CalcAge"));
    if (dob.isNull())
        age.clear();
    else
        age.setValue(YearsBetween(dob.asDateTime().date(), QDate::currentDate()));
    dataSet.fieldByName(QStringLiteral("Name"))
        .setValue(text(dataSet, "LNAME") + QLatin1Char(' ') + text(dataSet, "TITLE") + QStringLiteral(", ")
                  + text(dataSet, "FNAME") + QLatin1Char(' ') + text(dataSet, "MNAME"));
}

// One indented line. The unit caption and HOUSESU appear only when HOUSESU is not null; with
// caption "Apt/Lot: " and HOUSESU "4B" the line gains "Apt/Lot: 4B ".
QString addressLine(const Dataset &dataSet, const QString &unitCaption)
{
    QString line = QStringLiteral("     ") + text(dataSet, "HOUSENU") + QLatin1Char(' ') + text(dataSet, "QUAD")
                   + QLatin1Char(' ') + text(dataSet, "STREET") + QLatin1Char(' ');
    if (!isNull(dataSet, "HOUSESU"))
        line += unitCaption + text(dataSet, "HOUSESU") + QLatin1Char(' ');
    return line + text(dataSet, "CITY") + QLatin1Char(' ') + text(dataSet, "STATE") + QLatin1Char(' ')
           + text(dataSet, "ZIP");
}

QString phoneText(const Dataset &dataSet)
{
    // Empty when PHONE is null, and otherwise ends in a space so callers can append straight after
    // it.
    return isNull(dataSet, "PHONE") ? QString() : QStringLiteral("Phone: ") + text(dataSet, "PHONE") + QLatin1Char(' ');
}

// Every row of an open dataset, from the first; the function builds one row's lines.
QString rowsText(Dataset &dataSet, const std::function<QString(const Dataset &)> &row)
{
    // Walks from the first row to end-of-file, so the dataset is left past its last row; the row
    // function reads the current row each time.
    if (dataSet.isEmpty())
        return kNoneFound;
    QString result;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        result += row(dataSet);
    return result;
}

} // namespace

TdtmMNI::TdtmMNI(QObject *AOwner, IKvUserAccessInfo *userAccess)
    : DataModule(AOwner)
    , m_userAccess(userAccess)
{
    buildComponents();
}

TdtmMNI::~TdtmMNI() = default;

// Every query built here gets WriteNewUniqueKey on AfterInsert; pass a null source to build no
// data source.
TKvMSQuery *TdtmMNI::query(const char *name, const QStringList &lines, TKvSQLDatabase *database, DataSource **source)
{
    const DataSetBuilder build(*this, KvConfigInfo);
    TKvMSQuery *q = build.query(name, lines, database);
    q->setHandler(Dataset::Event::AfterInsert, WriteNewUniqueKey);
    if (source)
        *source = build.source(("dts" + QByteArray(name).mid(3)).constData(), q);
    return q;
}

void TdtmMNI::buildComponents()
{
    // The builder takes the configuration info, so it is created first; Loaded() is called after
    // the last component.
    KvConfigInfo = DataSetBuilder::storedConfigInfo(*this);
    const DataSetBuilder build(*this, KvConfigInfo);
    dbMNI = build.connection("dbMNI", "MNI");
    dbArrest = build.connection("dbArrest", "ARREST");
    dbMBI = build.connection("dbMBI", "MBI");

    // &Now is filled in at open by setNowMacro; Juv comes from the server function, and ZKSOID is
    // matched with LIKE against :MniNo.
    tblMNI = query("tblMNI",
                   {QStringLiteral("SELECT"),
                    QStringLiteral("  M.*, CFG.fnkv_IsJuvenile2(M.DOB, &Now, &Now, 'General') AS Juv"),
                    QStringLiteral("FROM"), QStringLiteral("  MNI M"), QStringLiteral("WHERE"),
                    QStringLiteral("  M.ZKSOID LIKE :MniNo")},
                   dbMNI, &dtsMNI);
    tblMNI->setUpdatingTable(QStringLiteral("MNI"));
    tblMNI->setHandler(Dataset::Event::BeforeOpen, setNowMacro);
    tblMNI->addField(QStringLiteral("DOB"), DataType::DateTime);
    // Juv is a computed column, so the field is read-only.
    Field &juvenile = tblMNI->addField(QStringLiteral("Juv"), DataType::Boolean);
    juvenile.setReadOnly(true);
    juvenile.setDisplayFormat(QStringLiteral("JUV;"));
    // Both calculated fields are filled by calcPerson on every CalcFields event.
    tblMNI->addField(QStringLiteral("Name"), DataType::String, 50, FieldKind::Calculated);
    tblMNI->addField(QStringLiteral("CalcAge"), DataType::Integer, 0, FieldKind::Calculated);
    tblMNI->setHandler(Dataset::Event::CalcFields, calcPerson);

    tblMNI_AKA = query("tblMNI_AKA",
                       {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                        QStringLiteral("  MNI_AKA"), QStringLiteral("WHERE"), QStringLiteral("  ZKSOID LIKE :MniNo")},
                       dbMNI, &dtsMNI_AKA);
    tblMNI_SNAM = query("tblMNI_SNAM",
                        {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                         QStringLiteral("  MNI_SNAM"), QStringLiteral("WHERE"), QStringLiteral("  ZKSOID LIKE :MniNo")},
                        dbMNI, &dtsMNI_SNAM);

    tblMNI_ADD =
        query("tblMNI_ADD",
              {QStringLiteral("SELECT"),
               QStringLiteral(
                   "  A.ZKSOID, A.HOUSENU, A.QUAD, A.STREET, A.HOUSESU, A.CITY, A.STATE, A.ZIP, A.ZONE, A.DISTGRID,"),
               QStringLiteral(
                   "  A.GEOSUB2, A.GEOSUB3, A.FKPHONENUM, A.\"from\", A.\"to\", A.\"date\" AS ADD_DATE, A.COMMENT,"),
               QStringLiteral("  A.LATITUDE, A.LONGITUDE, A.UNIQUEKEY, A.EMAIL, A.CURRENTADD, A.VERIFYADD, A.COUNTY,"),
               QStringLiteral("  P.PHONE, P.\"date\" AS PHONE_DATE"), QStringLiteral("FROM"),
               QStringLiteral("  MNI_ADD A"), QStringLiteral("  LEFT JOIN MNI_PHONE P ON P.UNIQUEKEY = A.FKPHONENUM"),
               QStringLiteral("WHERE"), QStringLiteral("  A.ZKSOID LIKE :MniNo")},
              dbMNI, &dtsMNI_ADD);
    // Because the select joins MNI_PHONE, writes use explicit statements on MNI_ADD alone. The
    // ADD_DATE alias is written back to "date", COALESCE stores a null CURRENTADD or VERIFYADD as
    // 0, and PHONE from the join is never written.
    tblMNI_ADD->setUpdatingTable(QStringLiteral("MNI_ADD"));
    const QString addressColumns = QStringLiteral(
        "ZKSOID, HOUSENU, QUAD, STREET, HOUSESU, CITY, STATE, ZIP, ZONE, DISTGRID, GEOSUB2, GEOSUB3, FKPHONENUM, "
        "\"from\", \"to\", \"date\", COMMENT, LATITUDE, LONGITUDE, EMAIL, CURRENTADD, VERIFYADD, COUNTY");
    const QString addressValues = QStringLiteral(
        ":ZKSOID, :HOUSENU, :QUAD, :STREET, :HOUSESU, :CITY, :STATE, :ZIP, :ZONE, :DISTGRID, :GEOSUB2, :GEOSUB3, :FKPHONENUM, "
        ":from, :to, :ADD_DATE, :COMMENT, :LATITUDE, :LONGITUDE, :EMAIL, COALESCE(:CURRENTADD, 0), COALESCE(:VERIFYADD, 0), :COUNTY");
    // Columns and values pair up by position. UNIQUEKEY is added only on insert, so an update
    // never changes the key, and update and delete find the row through OLD_UNIQUEKEY, the key as
    // it was before the edit.
    tblMNI_ADD->setInsertSql(QStringLiteral("INSERT INTO MNI_ADD (UNIQUEKEY, %1)\nVALUES (:UNIQUEKEY, %2)")
                                 .arg(addressColumns, addressValues));
    tblMNI_ADD->setUpdateSql(QStringLiteral("UPDATE MNI_ADD SET (%1) =\n  (%2)\nWHERE UNIQUEKEY = :OLD_UNIQUEKEY")
                                 .arg(addressColumns, addressValues));
    tblMNI_ADD->setDeleteSql(QStringLiteral("DELETE FROM MNI_ADD WHERE UNIQUEKEY = :OLD_UNIQUEKEY"));

    tblMNI_OCCU =
        query("tblMNI_OCCU",
              {QStringLiteral("SELECT"),
               QStringLiteral(
                   "  O.\"begin\", O.ZKSOID, O.TITLE, O.BUSINESS, O.HOUSENU, O.QUAD, O.STREET, O.HOUSESU, O.CITY,"),
               QStringLiteral(
                   "  O.STATE, O.ZIP, O.PATROL, O.TRACT, O.FKPHONENUM, O.COMMENT, O.\"from\", O.\"to\", O.\"end\","),
               QStringLiteral("  O.LATITUDE, O.LONGITUDE, O.UNIQUEKEY, O.\"date\" AS OCCU_DATE, O.MBINO, P.PHONE"),
               QStringLiteral("FROM"), QStringLiteral("  MNI_OCCU O"),
               QStringLiteral("  LEFT JOIN MNI_PHONE P ON P.UNIQUEKEY = O.FKPHONENUM"), QStringLiteral("WHERE"),
               QStringLiteral("  O.ZKSOID LIKE :MniNo")},
              dbMNI, &dtsMNI_OCCU);
    // Same pattern as the addresses: OCCU_DATE is written to "date", and the joined PHONE is not
    // written.
    tblMNI_OCCU->setUpdatingTable(QStringLiteral("MNI_OCCU"));
    const QString occupationColumns = QStringLiteral(
        "\"begin\", ZKSOID, TITLE, BUSINESS, HOUSENU, QUAD, STREET, HOUSESU, CITY, STATE, ZIP, PATROL, TRACT, FKPHONENUM, "
        "COMMENT, \"from\", \"to\", \"end\", LATITUDE, LONGITUDE, \"date\", MBINO");
    const QString occupationValues = QStringLiteral(
        ":begin, :ZKSOID, :TITLE, :BUSINESS, :HOUSENU, :QUAD, :STREET, :HOUSESU, :CITY, :STATE, :ZIP, :PATROL, :TRACT, "
        ":FKPHONENUM, :COMMENT, :from, :to, :end, :LATITUDE, :LONGITUDE, :OCCU_DATE, :MBINO");
    // Insert alone adds UNIQUEKEY; update and delete find the row by OLD_UNIQUEKEY.
    tblMNI_OCCU->setInsertSql(QStringLiteral("INSERT INTO MNI_OCCU (UNIQUEKEY, %1)\nVALUES (:UNIQUEKEY, %2)")
                                  .arg(occupationColumns, occupationValues));
    tblMNI_OCCU->setUpdateSql(QStringLiteral("UPDATE MNI_OCCU SET (%1) =\n  (%2)\nWHERE UNIQUEKEY = :OLD_UNIQUEKEY")
                                  .arg(occupationColumns, occupationValues));
    tblMNI_OCCU->setDeleteSql(QStringLiteral("DELETE FROM MNI_OCCU WHERE UNIQUEKEY = :OLD_UNIQUEKEY"));

    // Business records are matched on ZKSOBID with = and the MbiNo parameter, not with LIKE on
    // MniNo.
    tblMBI = query("tblMBI",
                   {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"), QStringLiteral("  MBI"),
                    QStringLiteral("WHERE"), QStringLiteral("  ZKSOBID = :MbiNo")},
                   dbMBI, &dtsMBI);
    tblMni_Log = query("tblMni_Log",
                       {QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                        QStringLiteral("  MNI_LOG"), QStringLiteral("WHERE"), QStringLiteral("  MNINO LIKE :MniNo")},
                       dbMNI, &dtsMni_Log);
    // Shown as the short date; a missing date shows empty.
    tblMni_Log->addField(QStringLiteral("DOB"), DataType::DateTime).setDisplayFormat(QStringLiteral("ddddd"));

    // When :CanViewJuvenileInfo is 1, 1=1 holds and every arrest is listed; when it is 0, only
    // rows for which fnkv_IsJuvenile2 returns 0 are listed. setJuvenileRight sets the value.
    tblArrPerLookup = query(
        "tblArrPerLookup",
        {QStringLiteral("SELECT"),
         QStringLiteral("  P.ARRESTNO, P.ARRESTTYPE, P.WARSTATUS, P.CODE, P.SHOWCODE, P.ZKSOID, P.UNIQUEKEY,"),
         QStringLiteral("  A.REPORTDATE, A.REPORTINGOFFICER, A.OFFENSENO, A.FINISHED,"),
         QStringLiteral("  T.SHORTDESCR AS ARRESTTYPEDESC,"),
         QStringLiteral("  (SELECT MIN(W.DESCRIPT) FROM CFGARRTYPE W"),
         QStringLiteral("    WHERE W.GROUPID IN (2, 3) AND W.CODE = P.WARSTATUS) AS WARSTATUSDESC"),
         QStringLiteral("FROM"), QStringLiteral("  vwkv_Arr_Per P"),
         QStringLiteral("  JOIN ARREST A ON A.ARRESTNO = P.ARRESTNO"),
         QStringLiteral("  LEFT JOIN CFGARRTYPE T ON T.GROUPID = 1 AND T.CODE = P.ARRESTTYPE"), QStringLiteral("WHERE"),
         QStringLiteral("  P.ZKSOID = :MniNo AND"),
         QStringLiteral("  (1=:CanViewJuvenileInfo OR CFG.fnkv_IsJuvenile2(P.DOB, A.OCCUR_DATE, &Now, P.CODE) = 0)")},
        dbArrest, &dtsArrPerLookup);
    tblArrPerLookup->setReadOnly(true);
    // Typed as an integer so that the comparison with 1 in the statement is numeric.
    tblArrPerLookup->parameter(QStringLiteral("CanViewJuvenileInfo")).setDataType(DataType::Integer);
    tblArrPerLookup->setHandler(Dataset::Event::BeforeOpen, setNowMacro);

    dsMbiLookup =
        query("dsMbiLookup",
              {QStringLiteral("SELECT"),
               QStringLiteral(
                   "  BUSINESS, DECALNO, CONTACT, ZKSOBID, PHONE1, HOUSENU, QUAD, STREET, HOUSESU, CITY, STATE, ZIP,"),
               QStringLiteral("  UNIQUEKEY"), QStringLiteral("FROM"), QStringLiteral("  MBI"), QStringLiteral("WHERE"),
               QStringLiteral("  1=1"), QStringLiteral("ORDER BY"), QStringLiteral("  BUSINESS")},
              dbMBI, nullptr);
    // Replaces the unique-key handler that query() installed with an empty one; no data source is
    // built for this query.
    dsMbiLookup->setHandler(Dataset::Event::AfterInsert, {});

    // tblMBI is not in the list because it is keyed by MbiNo instead.
    for (TKvMSQuery *q : {tblMNI, tblMNI_AKA, tblMNI_SNAM, tblMNI_ADD, tblMNI_OCCU, tblMni_Log, tblArrPerLookup})
        q->parameter(kMniNo).setDataType(DataType::String);
    tblMBI->parameter(QStringLiteral("MbiNo")).setDataType(DataType::String);

    KvConfigInfo->Loaded();
}

IKvUserAccessInfo *TdtmMNI::userAccess() const
{
    // A provider passed to the constructor wins; otherwise the installed global is used, which is
    // null until start-up installs one.
    return m_userAccess ? m_userAccess : KvUserAccessInfo();
}

void TdtmMNI::setJuvenileRight()
{
    IKvUserAccessInfo *access = userAccess();
    // Sets 1 only when a provider exists and grants the right; anything else sets 0, which hides
    // juvenile arrests.
    tblArrPerLookup->parameter(QStringLiteral("CanViewJuvenileInfo"))
        .setValue(access && access->CanViewJuvenileInfo() ? 1 : 0);
}

void TdtmMNI::DataModuleCreate()
{
    // The handler runs after each later login, so the parameter follows the user now logged in.
    // Without a provider nothing is registered and this method never sets the parameter.
    if (IKvUserAccessInfo *access = userAccess())
        access->AddAfterLoginEvent([this](QObject *) { setJuvenileRight(); });
    // Current address first, then newest entry first.
    SetOrderByOnQuery(*tblMNI_ADD, QStringLiteral("CURRENTADD DESC, ADD_DATE DESC"));
    SetOrderByOnQuery(*tblMNI_AKA, QStringLiteral("\"date\" DESC"));
    SetOrderByOnQuery(*tblMNI_OCCU, QStringLiteral("OCCU_DATE DESC"));
    SetOrderByOnQuery(*tblMNI_SNAM, QStringLiteral("\"date\" DESC"));
    SetOrderByOnQuery(*tblMni_Log, QStringLiteral("MNINO, \"date\" DESC, \"time\" DESC"));
    SetOrderByOnQuery(*tblArrPerLookup, QStringLiteral("A.REPORTDATE DESC, P.ARRESTNO DESC"));
    SetOrderByOnQuery(*tblMBI, QStringLiteral("BUSINESS"));
}

// The set that OpenAllDetailDataSets and CloseAllDetailDataSets work on; tblMBI and dsMbiLookup
// are not in it.
QList<Dataset *> TdtmMNI::detailDataSets() const
{
    return {tblMNI, tblMNI_AKA, tblMNI_SNAM, tblMNI_ADD, tblMNI_OCCU, tblMni_Log, tblArrPerLookup};
}

void TdtmMNI::OpenAllDetailDataSets(const QString &AMniNo)
{
    const QList<Dataset *> dataSets = detailDataSets();
    for (Dataset *dataSet : dataSets)
        ConnectDataSet(*dataSet);
    // Every dataset is connected first, so each has a connection, which setNowMacro needs, when it
    // reopens with the new MniNo.
    SetParamsAndReopen(dataSets, kMniNo, AMniNo);
}

void TdtmMNI::CloseAllDetailDataSets()
{
    for (Dataset *dataSet : detailDataSets())
        dataSet->close();
}

void TdtmMNI::WriteLogRecord(const QString &sLogAction)
{
    // Writes nothing unless tblMNI is open on a person with a ZKSOID.
    if (!tblMNI->isActive() || tblMNI->fieldByName(QStringLiteral("ZKSOID")).isNull())
        return;
    const QString mniNo = tblMNI->fieldByName(QStringLiteral("ZKSOID")).asString();
    // A closed log is opened for this person; an open log is used as it stands.
    if (!tblMni_Log->isActive()) {
        ConnectDataSet(*tblMni_Log);
        SetParamsAndReopenQuery(*tblMni_Log, kMniNo, mniNo);
    }
    IKvUserAccessInfo *access = userAccess();
    const QDateTime now = QDateTime::currentDateTime();
    tblMni_Log->append();
    const auto set = [this](const char *field, const QVariant &value) {
        tblMni_Log->fieldByName(QString::fromLatin1(field)).setValue(value);
    };
    set("MNINO", mniNo);
    set("USERNAME", access ? access->UserName() : QString());
    set("DATE", QDateTime(now.date(), QTime(0, 0)));
    set("TIME", now);
    // Copies the person's name, DOB, race and sex as they are at the moment of logging.
    for (const char *field : {"LNAME", "FNAME", "MNAME", "TITLE", "DOB", "RACE", "SEX"})
        set(field, tblMNI->fieldByName(QString::fromLatin1(field)).value());
    set("LOG_ACTION", sLogAction);
    // The key was written on append by the AfterInsert handler; post writes the row.
    tblMni_Log->post();
}

bool TdtmMNI::UpdateMNIWantedFlags(const QString &sMniNo, bool bLocate, bool bShowError)
{
    // Reopens for sMniNo when asked to locate or when either query is closed; otherwise the open
    // rows are used as they are.
    if (bLocate || !tblMNI->isActive() || !tblArrPerLookup->isActive()) {
        ConnectDataSet(*tblMNI);
        ConnectDataSet(*tblArrPerLookup);
        SetParamsAndReopen({tblMNI, tblArrPerLookup}, kMniNo, sMniNo);
    }
    // No such person: returns false and writes no flags.
    if (tblMNI->isEmpty())
        return false;
    try {
        // The flags describe the person, so every arrest counts, also those the user may not see.
        const std::unique_ptr<Dataset> arrests(dbArrest->CreateDataSet(nullptr));
        arrests->setSql(QStringLiteral("SELECT P.SHOWCODE FROM vwkv_Arr_Per P JOIN ARREST A ON A.ARRESTNO = P.ARRESTNO "
                                       "WHERE P.ZKSOID = :MniNo"));
        arrests->parameter(kMniNo).setDataType(DataType::String);
        arrests->parameter(kMniNo).setValue(sMniNo);
        arrests->open();
        static const struct
        {
            const char *showCode;
            const char *column;
        } flags[] = {{"A", "Arrest"}, {"S", "WarAct"}, {"O", "WarOth"}};
        // Each show code sets one column to 1 or 0. For example, a person whose only arrest shows
        // "S" gets WarAct 1, Arrest 0 and WarOth 0. The filter is turned off after each test so
        // the next one starts from all rows.
        for (const auto &flag : flags) {
            arrests->setFilter(QStringLiteral("showcode = '%1'").arg(QLatin1String(flag.showCode)));
            arrests->setFiltered(true);
            const bool any = !arrests->isEmpty();
            arrests->setFiltered(false);
            // One UPDATE statement per flag, so three are run per call.
            const std::unique_ptr<Dataset> update(dbMNI->CreateDataSet(nullptr));
            update->setSql(
                QStringLiteral("UPDATE MNI SET %1 = :Flag WHERE ZKSOID = :MNINo").arg(QLatin1String(flag.column)));
            update->parameter(QStringLiteral("Flag")).setDataType(DataType::Integer);
            update->parameter(QStringLiteral("Flag")).setValue(any ? 1 : 0);
            update->parameter(QStringLiteral("MNINo")).setValue(sMniNo);
            update->execute();
        }
        // Requeries so the new flags show, then makes sMniNo the current row.
        RequeryKeepingKey(*tblMNI);
        tblMNI->locate(QStringLiteral("ZKSOID"), sMniNo);
    } catch (const EDatabaseError &error) {
        if (bShowError)
            showErrorBox(error, QStringLiteral("Cannot update MNI Warrant status.\r\n"));
        return false;
    }
    return true;
}

bool TdtmMNI::CheckLeoStatus(const Dataset &dDataSet, QString &sReason)
{
    // sReason is cleared first, so a false result leaves it empty; when both flags are set the two
    // texts are joined by CRLF.
    sReason.clear();
    const bool leo = dDataSet.fieldByName(QStringLiteral("I_LEO")).asBoolean();
    const bool stateAttorney = dDataSet.fieldByName(QStringLiteral("I_STATEATT")).asBoolean();
    if (leo)
        sReason = QStringLiteral("(Law Enforcement Official, Former, Spouse, or Child of LEO)");
    if (stateAttorney) {
        if (!sReason.isEmpty())
            sReason += QStringLiteral("\r\n");
        sReason += QStringLiteral("(State Attorney or Judge)");
    }
    return leo || stateAttorney;
}

QString TdtmMNI::GetMniPrintInfo(const QString &sMNINO, int iType, const QString &sStaticAddress)
{
    // Only the five datasets this text reads, each connected and then reopened for sMNINO.
    const QList<Dataset *> dataSets{tblMNI, tblMNI_AKA, tblMNI_SNAM, tblMNI_OCCU, tblMNI_ADD};
    for (Dataset *dataSet : dataSets)
        ConnectDataSet(*dataSet);
    SetParamsAndReopen(dataSets, kMniNo, sMNINO);

    const QString staticAddress = QStringLiteral("Address\n") + sStaticAddress + QLatin1Char('\n');
    // No person found: returns the address block only when one was given, followed by the
    // not-found line.
    if (tblMNI->isEmpty())
        return (sStaticAddress.isEmpty() ? QString() : staticAddress) + QStringLiteral("* No Details found in MNI.\n");
    QString reason;
    // A flagged person returns just the reason and the privacy note, with no other detail.
    if (CheckLeoStatus(*tblMNI, reason))
        return reason + QStringLiteral("\r\nInformation Private.");

    QString result = QStringLiteral("Birth Location: ");
    static const struct
    {
        const char *caption;
        const char *field;
    } birth[] = {{"City: ", "B_CITY"},
                 {"County: ", "B_COUNTY"},
                 {"State: ", "B_STATE"},
                 {"Nation: ", "B_NATION"},
                 {"Citizenship: ", "CITIZEN_OF"}};
    // Only non-null birth fields are printed, each with its caption; a person with only B_CITY "X"
    // and B_STATE "Y" gives "Birth Location: City: X State: Y " and then a newline.
    for (const auto &item : birth) {
        if (!isNull(*tblMNI, item.field))
            result += QLatin1String(item.caption) + text(*tblMNI, item.field) + QLatin1Char(' ');
    }
    result += QLatin1Char('\n');

    // A given static address replaces the list of stored addresses.
    if (!sStaticAddress.isEmpty()) {
        result += staticAddress;
    } else {
        result += QStringLiteral("Addresses (Current/Last Known is Listed First)\n");
        // Rows come in the order set in DataModuleCreate, with the current address first.
        result += rowsText(*tblMNI_ADD, [](const Dataset &row) {
            return addressLine(row, QStringLiteral("Apt/Lot: ")) + QLatin1Char(' ') + phoneText(row)
                   + QStringLiteral("Entered: ") + dateText(row, "ADD_DATE") + QLatin1Char('\n');
        });
    }
    result += QStringLiteral("Occupations (Current/Last Known is Listed First)\n");
    // Each occupation takes two lines: business, title, phone and date, then a tab and the address
    // with a "Suite: " unit caption.
    result += rowsText(*tblMNI_OCCU, [](const Dataset &row) {
        return QStringLiteral("     Business: ") + text(row, "BUSINESS") + QStringLiteral(", ")
               + QStringLiteral("Job Title: ") + text(row, "TITLE") + QStringLiteral(", ") + phoneText(row)
               + QStringLiteral("Entered: ") + dateText(row, "OCCU_DATE") + QLatin1Char('\n') + QLatin1Char('\t')
               + addressLine(row, QStringLiteral("Suite: ")) + QLatin1Char('\n');
    });
    // Only type 1 adds aliases and street names; any other value leaves them out.
    if (iType == 1) {
        result += QStringLiteral("Aliases (Last, First Middle Title DOB)\n");
        result += rowsText(*tblMNI_AKA, [](const Dataset &row) {
            return QStringLiteral("     ") + text(row, "LNAME") + QStringLiteral(", ") + text(row, "FNAME")
                   + QLatin1Char(' ') + text(row, "MNAME") + QLatin1Char(' ') + text(row, "TITLE") + QLatin1Char(' ')
                   + dateText(row, "DOB") + QLatin1Char('\n');
        });
        result += QStringLiteral("Street Names\n");
        result += rowsText(*tblMNI_SNAM, [](const Dataset &row) {
            return QStringLiteral("     ") + text(row, "STREETNAME") + QLatin1Char('\n');
        });
    }
    return result;
}

QString TdtmMNI::AddPhone(const QString &sMNINo, const QString &sPhoneNumber, int iType, const QDateTime &dtFromDate,
                          const QDateTime &dtToDate)
{
    // A blank or whitespace-only number writes no row and returns an empty key, which callers can
    // test for.
    if (sPhoneNumber.trimmed().isEmpty())
        return QString();
    // The key is made here, because this dataset has no AfterInsert handler, and it is returned to
    // the caller.
    const QString key = NewUniqueKey();
    const std::unique_ptr<Dataset> insert(dbMNI->CreateDataSet(nullptr));
    insert->setSql(QStringLiteral(
        "INSERT INTO MNI_PHONE (UniqueKey, MniNo, Phone, PhoneType, PrimaryNumber, \"from\", \"to\", \"date\")\n"
        "VALUES (:UniqueKey, :MniNo, :Phone, :PhoneType, 0, :FromDate, :ToDate, :Today)"));
    insert->parameter(QStringLiteral("UniqueKey")).setValue(key);
    insert->parameter(QStringLiteral("MniNo")).setValue(sMNINo);
    insert->parameter(QStringLiteral("Phone")).setValue(sPhoneNumber);
    insert->parameter(QStringLiteral("PhoneType")).setDataType(DataType::Integer);
    insert->parameter(QStringLiteral("PhoneType")).setValue(iType);
    // The types are set before the values so that the nulls from dateOrNull bind as DateTime;
    // PrimaryNumber is always 0 in the statement.
    for (const char *name : {"FromDate", "ToDate", "Today"})
        insert->parameter(QString::fromLatin1(name)).setDataType(DataType::DateTime);
    insert->parameter(QStringLiteral("FromDate")).setValue(dateOrNull(dtFromDate));
    insert->parameter(QStringLiteral("ToDate")).setValue(dateOrNull(dtToDate));
    // Today is today's date at midnight, not the current time.
    insert->parameter(QStringLiteral("Today")).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    insert->execute();
    return key;
}
