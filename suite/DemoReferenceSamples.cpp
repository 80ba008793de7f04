/*
 * Fills the suite's reference tables for the demo: configuration lists, dispatch alarms and map
 * views, employee details, a random name index with arrests, and a business index. Each step skips
 * itself when its guard table already holds a row. fillDemoGeography instead deletes and rewrites
 * the dispatch geography. Rows go through RowInserter, which prepares one insert per table and
 * runs it per row inside the caller's SqlTransaction. Random content comes from mt19937 engines
 * with fixed seeds, so adding or moving a draw changes every later value of that engine.
 */
#include "suite/DemoReferenceSamples.h"

#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"
#include "platform/system/UniqueKey.h"
#include "suite/DemoSampleWriter.h"
#include "suite/DemoSuite.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <random>

namespace {

// Inserts rows of one table through one prepared statement inside the caller's transaction.
class RowInserter
{
public:
    // Builds "INSERT INTO table (a, b) VALUES (?, ?)" with one mark per column. The statement is
    // prepared once and reused by every add; a failed prepare throws EDatabaseError.
    RowInserter(SqlConnection &connection, const QString &table, const QStringList &columns)
        : m_query(connection.database())
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!m_query.prepare(connection.prepareForStatement(sql)))
            throw EDatabaseError(m_query.lastError().text());
    }
    // Binds the values by position from 0, so they must follow the column order given to the
    // constructor. A failed execute throws with the driver's text.
    void add(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            throw EDatabaseError(m_query.lastError().text());
    }

private:
    QSqlQuery m_query;
};

// Runs sql without bound values and returns the first column of the first row. With no row it
// returns an invalid QVariant, which callers turn into "" or 0.
QVariant scalar(SqlConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    if (!query.exec(connection.prepareForStatement(sql)))
        throw EDatabaseError(query.lastError().text());
    return query.next() ? query.value(0) : QVariant();
}

// This is the guard of every fill step: a count above zero means the step was done before.
bool isEmpty(SqlConnection &connection, const QString &table)
{
    return scalar(connection, QStringLiteral("SELECT count(*) FROM ") + table).toInt() == 0;
}

// A gold star with a blue seal, as JPEG.
QByteArray drawLogo()
{
    // Ten points alternate between radius 110 and 48, 36° (π/5) apart, starting at −90°. The five
    // long points therefore start straight up from the centre (120, 125).
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 110.0 : 48.0;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(120 + radius * std::cos(angle), 125 + radius * std::sin(angle));
    }
    painter.setPen(QPen(QColor(90, 70, 10), 4));
    painter.setBrush(QColor(212, 175, 55));
    painter.drawPolygon(star);
    // Shapes only: the generator runs without a GUI application, so no fonts.
    painter.setBrush(QColor(20, 40, 90));
    // The seal's radius of 44 stays inside the star's inner radius of 48, so it covers the star's
    // centre.
    painter.drawEllipse(QPointF(120, 125), 44, 44);
    painter.setPen(QPen(Qt::white, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(120, 125), 30, 30);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Saves at JPEG quality 85. A failed encode throws, so cfglogo never gets an empty image.
    if (!image.save(&buffer, "JPEG", 85))
        throw Exception(QStringLiteral("The demo logo could not be written as JPEG."));
    return jpeg;
}

// Written to cfgunit; the first three equal the DemoUnits strings the demo employees carry.
const QStringList kUnits = {QStringLiteral("CIVIL PROCESS"), QStringLiteral("COURT SERVICES"), QStringLiteral("PATROL"),
                            QStringLiteral("INVESTIGATIONS")};

} // namespace

// Built once, on the first call, and shared by every caller. fillConfiguration writes each type as
// a cfgchoices row whose short description and choice id are both the code.
const QList<DemoChoice> &DemoLevyTypes()
{
    static const QList<DemoChoice> types{{QStringLiteral("LT-REAL"), QStringLiteral("REAL PROPERTY")},
                                         {QStringLiteral("LT-PERS"), QStringLiteral("PERSONAL PROPERTY")},
                                         {QStringLiteral("LT-VEH"), QStringLiteral("VEHICLE")},
                                         {QStringLiteral("LT-BANK"), QStringLiteral("BANK ACCOUNT")},
                                         {QStringLiteral("LT-WAGE"), QStringLiteral("WAGE GARNISHMENT")}};
    return types;
}

namespace {

// The guard is cfgunit. The agency's key and abbreviation come from the primary row that
// fillDemoAccessSamples writes. Without such a row agencyKey is empty and the logo row is skipped.
void fillConfiguration(DemoSuite &suite)
{
    auto cfg = suite.open(QStringLiteral("CFG"));
    if (!isEmpty(*cfg, QStringLiteral("cfgunit")))
        return;
    const QString agencyKey =
        scalar(*cfg, QStringLiteral("SELECT uniquekey FROM cfgagncy WHERE \"primary\" = 1")).toString();
    const QString agency =
        scalar(*cfg, QStringLiteral("SELECT org_abbrev FROM cfgagncy WHERE \"primary\" = 1")).toString();
    SqlTransaction transaction(*cfg);
    if (!agencyKey.isEmpty())
        RowInserter(*cfg, QStringLiteral("cfglogo"), {"uniquekey", "agency", "description", "agencylogo"})
            .add({UniqueKey::newKey(), agencyKey, QStringLiteral("Agency star"), drawLogo()});
    RowInserter units(*cfg, QStringLiteral("cfgunit"),
                      {"uniquekey", "org_abbrev", "org_unit", "unitdesc", "geo_primary_area", "inuse"});
    // unitdesc is the lower-case name, such as "civil process". Every unit is in area Z1 and
    // marked in use.
    for (const QString &unit : kUnits)
        units.add({UniqueKey::newKey(), agency, unit, unit.toLower(), QStringLiteral("Z1"), 1});
    RowInserter(*cfg, QStringLiteral("areacode"), {"uniquekey", "areacode"})
        .add({UniqueKey::newKey(), QStringLiteral("555")});
    RowInserter choices(*cfg, QStringLiteral("cfgchoices"),
                        {"uniquekey", "groupid", "priority", "shortdescr", "longdescr", "choiceid"});
    const char *const hairColours[] = {"BLK", "BRO", "BLN", "RED", "GRY"};
    // Priorities run from 1 to 5 in list order. The choice id is HAIR- plus the code, such as
    // HAIR-RED.
    for (int i = 0; i < 5; ++i)
        choices.add({UniqueKey::newKey(), QStringLiteral("HAIR"), i + 1, QString::fromLatin1(hairColours[i]),
                     QString::fromLatin1(hairColours[i]),
                     QStringLiteral("HAIR-") + QString::fromLatin1(hairColours[i])});
    const QList<DemoChoice> &levyTypes = DemoLevyTypes();
    // Levy types get priorities 1 to 5 in the order of DemoLevyTypes.
    for (int i = 0; i < levyTypes.size(); ++i)
        choices.add({UniqueKey::newKey(), QStringLiteral("54"), i + 1, levyTypes.at(i).choiceId,
                     levyTypes.at(i).description, levyTypes.at(i).choiceId});
    RowInserter divisions(*cfg, QStringLiteral("cfgdivisions"), {"uniquekey", "division", "description"});
    // These division keys are fixed because fillEmployeeDetails writes the same two strings into
    // empmast.division.
    divisions.add({QStringLiteral("DivCivil00000000000001"), QStringLiteral("Civil Division"),
                   QStringLiteral("Civil process and court services")});
    divisions.add(
        {QStringLiteral("DivPatrol0000000000002"), QStringLiteral("Patrol Division"), QStringLiteral("Road patrol")});
    RowInserter courts(*cfg, QStringLiteral("cfgcourttypes"), {"uniquekey", "courtcode", "courtdesc"});
    courts.add({UniqueKey::newKey(), QStringLiteral("CIR"), QStringLiteral("Circuit Court")});
    courts.add({UniqueKey::newKey(), QStringLiteral("CTY"), QStringLiteral("County Court")});
    RowInserter property(*cfg, QStringLiteral("cfgpropertytype"), {"uniquekey", "propertytype", "description"});
    property.add({UniqueKey::newKey(), QStringLiteral("VEH"), QStringLiteral("Vehicle")});
    property.add({UniqueKey::newKey(), QStringLiteral("REAL"), QStringLiteral("Real property")});
    property.add({UniqueKey::newKey(), QStringLiteral("PERS"), QStringLiteral("Personal property")});
    RowInserter ids(*cfg, QStringLiteral("cfgid"), {"uniquekey", "description", "idtype"});
    ids.add({UniqueKey::newKey(), QStringLiteral("Deputy identification"), QStringLiteral("DEP")});
    ids.add({UniqueKey::newKey(), QStringLiteral("Civilian identification"), QStringLiteral("CIV")});
    RowInserter roles(*cfg, QStringLiteral("cfgunit_roles"), {"uniquekey", "id", "description"});
    roles.add({UniqueKey::newKey(), QStringLiteral("SUP"), QStringLiteral("Supervisor")});
    roles.add({UniqueKey::newKey(), QStringLiteral("SRV"), QStringLiteral("Process server")});
    RowInserter(*cfg, QStringLiteral("cfgstation"), {"uniquekey", "station", "description"})
        .add({UniqueKey::newKey(), QStringLiteral("HQ"), QStringLiteral("Headquarters")});
    RowInserter(*cfg, QStringLiteral("cfgattributes"), {"uniquekey", "attrib_id", "attrib_desc"})
        .add({UniqueKey::newKey(), QStringLiteral("SPAN"), QStringLiteral("Speaks Spanish")});
    RowInserter(*cfg, QStringLiteral("cfgunit_types"), {"uniquekey", "unittype", "description"})
        .add({UniqueKey::newKey(), QStringLiteral("CAR"), QStringLiteral("Patrol car")});
    transaction.commit();
}

const QStringList kStreets = {QStringLiteral("OAK ST"),        QStringLiteral("MAPLE AVE"),
                              QStringLiteral("PINE RD"),       QStringLiteral("CEDAR LN"),
                              QStringLiteral("MAIN ST"),       QStringLiteral("LAKE DR"),
                              QStringLiteral("RIVER RD"),      QStringLiteral("CHURCH ST"),
                              QStringLiteral("MILL CREEK RD"), QStringLiteral("COURTHOUSE SQ")};
const QStringList kCities = {QStringLiteral("MILLBROOK"), QStringLiteral("ABELTOWN"), QStringLiteral("CEDAR FALLS")};

// Alarm locations and geography views of the dispatch centre.
void fillDispatchLists(DemoSuite &suite)
{
    auto cad = suite.open(QStringLiteral("CAD"));
    if (!isEmpty(*cad, QStringLiteral("cfg_alrm")))
        return;
    SqlTransaction transaction(*cad);
    RowInserter alarms(*cad, QStringLiteral("cfg_alrm"), {"uniquekey", "alarm_location", "description"});
    alarms.add({UniqueKey::newKey(), QStringLiteral("COURTHOUSE"), QStringLiteral("Courthouse panic alarm")});
    alarms.add({UniqueKey::newKey(), QStringLiteral("EVIDENCE ROOM"), QStringLiteral("Evidence room door")});
    RowInserter views(*cad, QStringLiteral("cfg_geo_views"), {"uniquekey", "descript"});
    views.add({UniqueKey::newKey(), QStringLiteral("North county")});
    views.add({UniqueKey::newKey(), QStringLiteral("South county")});
    transaction.commit();
}

// One row of the dispatch geography.
struct GeoRow
{
    QString street;
    QString direction;
    int rangeFrom = 0;
    int rangeTo = 0;
    QString oddEven;
    QString cross1;
    QString cross2;
    QString placeName;
    QString quickKey;
    int streetIndex = 0; // into kStreets: city, zip and areas
    // Block number from 0. It picks the law D and B areas and the EMS M area, and it shifts the
    // map position.
    int block = 0;
    QString directions;
};

class GeoWriter
{
public:
    // 33 columns, and add passes its values in exactly this order. dir1 takes the row's directions
    // and dir2 to dir5 stay NULL.
    explicit GeoWriter(SqlConnection &cad)
        : m_rows(cad, QStringLiteral("cadgeo"),
                 {"uniquekey",
                  "street",
                  "direction",
                  "range_from",
                  "range_to",
                  "odd_even",
                  "cross1",
                  "cross2",
                  "cross1_lookup",
                  "cross2_lookup",
                  "city",
                  "state",
                  "zip",
                  "county",
                  "placename",
                  "qk_place",
                  "geo_primary_area",
                  "geo_law_sub1",
                  "geo_law_sub2",
                  "geo_law_sub3",
                  "geo_fire_sub1",
                  "geo_fire_sub2",
                  "geo_fire_sub3",
                  "geo_ems_sub1",
                  "geo_ems_sub2",
                  "geo_ems_sub3",
                  "dir1",
                  "dir2",
                  "dir3",
                  "dir4",
                  "dir5",
                  "map_x",
                  "map_y"})
    {
    }

    // Derives the location codes from the street index s and the block. For s = 5 (LAKE DR), block
    // 2: city kCities[5 % 3] = CEDAR FALLS, zip 32003, area Z3, law D3/G6/B3, fire F2/ST3, EMS
    // E2/M3, and map −84.246, 30.425.
    void add(const GeoRow &row)
    {
        const int s = row.streetIndex;
        // An empty string becomes a null QString-typed value, which is bound as NULL rather than
        // ''.
        const auto text = [](const QString &value) {
            return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
        };
        m_rows.add({UniqueKey::newKey(),
                    row.street,
                    text(row.direction),
                    row.rangeFrom,
                    row.rangeTo,
                    row.oddEven,
                    text(row.cross1),
                    text(row.cross2),
                    row.cross1.isEmpty() ? 0 : 1,
                    row.cross2.isEmpty() ? 0 : 1,
                    kCities.at(s % kCities.size()),
                    QStringLiteral("FL"),
                    QStringLiteral("3200%1").arg(s % kCities.size() + 1),
                    QStringLiteral("Harlow"),
                    text(row.placeName),
                    text(row.quickKey),
                    QStringLiteral("Z%1").arg(s % 3 + 1),
                    QStringLiteral("D%1").arg(row.block + 1),
                    QStringLiteral("G%1").arg(s + 1),
                    QStringLiteral("B%1").arg(row.block + 1),
                    QStringLiteral("F%1").arg(s % 2 + 1),
                    QStringLiteral("ST%1").arg(s % 3 + 1),
                    text(QString()),
                    QStringLiteral("E%1").arg(s % 2 + 1),
                    QStringLiteral("M%1").arg(row.block + 1),
                    text(QString()),
                    text(row.directions),
                    text(QString()),
                    text(QString()),
                    text(QString()),
                    text(QString()),
                    -84.30 + s * 0.01 + row.block * 0.002,
                    30.40 + row.block * 0.01 + s * 0.001});
    }

private:
    RowInserter m_rows;
};

// The employees' details: divisions, emergency contacts, vehicles and agency access, for the
// employees of the employee-master step.
void fillEmployeeDetails(DemoSuite &suite, const QString &agency)
{
    auto empmast = suite.open(QStringLiteral("EMPMAST"));
    auto fleet = suite.open(QStringLiteral("FLEETMGMT"));
    auto access = suite.open(QStringLiteral("USERACCESS"));
    if (!isEmpty(*empmast, QStringLiteral("emergen")))
        return;
    struct Employee
    {
        QString perNo;
        QString lastName;
        QString unit;
        bool apparatus;
    };
    QList<Employee> employees;
    QSqlQuery rows(empmast->database());
    if (!rows.exec(QStringLiteral("SELECT perno, lname, unit, isapparatus FROM empmast ORDER BY perno")))
        throw EDatabaseError(rows.lastError().text());
    while (rows.next())
        employees.append(
            {rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toInt() != 0});

    SqlTransaction transaction(*empmast);
    QSqlQuery divisions(empmast->database());
    // Only employees with no division yet get one. The PATROL unit gets the patrol key and every
    // other unit the civil key, the two keys written to cfgdivisions.
    if (!divisions.exec(
            QStringLiteral("UPDATE empmast SET division = CASE WHEN unit = 'PATROL' THEN 'DivPatrol0000000000002' "
                           "ELSE 'DivCivil00000000000001' END WHERE division IS NULL")))
        throw EDatabaseError(divisions.lastError().text());
    RowInserter contacts(*empmast, QStringLiteral("emergen"), {"uniquekey", "perno", "name", "relation", "phone"});
    for (const Employee &e : std::as_const(employees)) {
        // An apparatus gets no emergency contact. The phone is (555)020-3 plus the last three
        // digits of perno, so 1004 gives (555)020-3004.
        if (!e.apparatus)
            contacts.add({UniqueKey::newKey(), e.perNo, QStringLiteral("CONTACT OF ") + e.lastName,
                          QStringLiteral("SPOUSE"), QStringLiteral("(555)020-3%1").arg(e.perNo.right(3))});
    }
    transaction.commit();

    SqlTransaction fleetTransaction(*fleet);
    RowInserter vehicles(*fleet, QStringLiteral("vehicle"),
                         {"uniquekey", "vehicleno", "assignno", "year", "make", "model", "color", "plate"});
    const QStringList makes = {QStringLiteral("FORD"), QStringLiteral("CHEVROLET"), QStringLiteral("DODGE")};
    for (int i = 0; i < employees.size(); ++i) {
        const Employee &e = employees.at(i);
        // Every employee at an even position, and every apparatus, gets a vehicle. The year is
        // 2016 + i % 8 and the make cycles through three: an apparatus at position 9 gets a 2017
        // FORD TRANSIT.
        if (i % 2 == 0 || e.apparatus)
            vehicles.add({UniqueKey::newKey(), QStringLiteral("V-") + e.perNo, e.perNo, 2016 + i % 8,
                          makes.at(i % makes.size()),
                          e.apparatus ? QStringLiteral("TRANSIT") : QStringLiteral("INTERCEPTOR"),
                          QStringLiteral("WHITE"), QStringLiteral("HC") + e.perNo});
    }
    fleetTransaction.commit();

    // Only the first employee by perno gets access to the agency read at the start; an empty
    // master adds no row.
    if (!employees.isEmpty())
        RowInserter(*access, QStringLiteral("agencyaccess"), {"uniquekey", "perno", "agency"})
            .add({UniqueKey::newKey(), employees.first().perNo, agency});
}

// Thirty names. The apostrophe in O'BRIEN reaches SQL as a bound value, not inside the statement
// text.
const QStringList kLastNames = {
    "SMITH",     "JOHNSON", "WILLIAMS", "BROWN",  "JONES",    "GARCIA",  "MILLER", "DAVIS",   "RODRIGUEZ", "MARTINEZ",
    "HERNANDEZ", "LOPEZ",   "GONZALEZ", "WILSON", "ANDERSON", "THOMAS",  "TAYLOR", "MOORE",   "JACKSON",   "MARTIN",
    "LEE",       "PEREZ",   "THOMPSON", "WHITE",  "HARRIS",   "SANCHEZ", "CLARK",  "O'BRIEN", "LEWIS",     "ROBINSON"};
const QStringList kFirstNames = {"JAMES",   "MARY",  "ROBERT", "PATRICIA",  "JOHN",    "JENNIFER",
                                 "MICHAEL", "LINDA", "DAVID",  "ELIZABETH", "WILLIAM", "BARBARA",
                                 "RICHARD", "SUSAN", "JOSEPH", "JESSICA",   "THOMAS",  "SARAH",
                                 "CARLOS",  "KAREN", "DANIEL", "NANCY",     "MATTHEW", "LISA"};
// Ten words and ten kinds, so the first 100 business names are all different pairs.
const QStringList kBusinessWords = {"ACME",   "SUNRISE",   "HARLOW", "BLUE WATER", "PIONEER",
                                    "SUMMIT", "RIVERSIDE", "GOLDEN", "OAKWOOD",    "LIBERTY"};
const QStringList kBusinessKinds = {"AUTO REPAIR", "GROCERY",     "HARDWARE",  "DINER",    "PLUMBING",
                                    "REALTY",      "LANDSCAPING", "INSURANCE", "PHARMACY", "TOWING"};

// Wraps one engine. A fresh distribution per call still draws from that engine, so the values
// depend only on the seed and the order of calls.
class Random
{
public:
    explicit Random(quint32 seed)
        : m_engine(seed)
    {
    }
    // Inclusive at both ends, as uniform_int_distribution is. pick needs a non-empty list.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    // chance(30) is true for draws 1 to 30 of 1 to 100.
    bool chance(int percent) { return between(1, 100) <= percent; }
    const QString &pick(const QStringList &items) { return items.at(between(0, int(items.size()) - 1)); }

private:
    std::mt19937 m_engine;
};

// Taken by the person's number, so the other samples' random draws stay as they were.
const QStringList kHairColours{QStringLiteral("BLK"), QStringLiteral("BRO"), QStringLiteral("BLN"),
                               QStringLiteral("RED"), QStringLiteral("GRY"), QStringLiteral("BRO"),
                               QStringLiteral("BLK")};
// Indexed by i % 5, while hair uses i % 7. Person 7 therefore gets hair BLK and eyes GRN.
const QStringList kEyeColours{QStringLiteral("BRO"), QStringLiteral("BLU"), QStringLiteral("GRN"),
                              QStringLiteral("HAZ"), QStringLiteral("BRO")};

// The guard is mni. It writes 320 persons with phones, addresses, aliases, street names and jobs
// to MNI, and arrests for some of them to ARREST. Each database has its own transaction, committed
// MNI first. The arrest-type texts are written before the persons.
void fillNameIndex(DemoSuite &suite)
{
    auto mni = suite.open(QStringLiteral("MNI"));
    auto arrest = suite.open(QStringLiteral("ARREST"));
    if (!isEmpty(*mni, QStringLiteral("mni")))
        return;
    Random random(1127);
    const QDate today = QDate::currentDate();
    SqlTransaction transaction(*mni);
    SqlTransaction arrestTransaction(*arrest);
    RowInserter persons(*mni, QStringLiteral("mni"),
                        {"uniquekey", "mnino",     "zksoid",   "lname",      "fname",    "mname",
                         "title",     "dob",       "race",     "sex",        "i_leo",    "i_stateatt",
                         "b_city",    "b_state",   "b_nation", "citizen_of", "jailbook", "fi_request",
                         "i_univpre", "i_violent", "hair",     "eyes"});
    RowInserter phones(*mni, QStringLiteral("mni_phone"),
                       {"uniquekey", "mnino", "phone", "phonetype", "primarynumber", "\"date\""});
    RowInserter addresses(*mni, QStringLiteral("mni_add"),
                          {"uniquekey", "zksoid", "housenu", "quad", "street", "housesu", "city", "state", "zip",
                           "fkphonenum", "\"from\"", "\"date\"", "currentadd", "verifyadd", "county"});
    RowInserter aliases(*mni, QStringLiteral("mni_aka"),
                        {"uniquekey", "zksoid", "lname", "fname", "mname", "dob", "\"date\""});
    RowInserter streetNames(*mni, QStringLiteral("mni_snam"), {"uniquekey", "zksoid", "streetname", "\"date\""});
    RowInserter jobs(*mni, QStringLiteral("mni_occu"),
                     {"uniquekey", "zksoid", "title", "business", "housenu", "street", "city", "state", "zip",
                      "\"begin\"", "\"date\""});
    RowInserter arrests(
        *arrest, QStringLiteral("arrest"),
        {"uniquekey", "arrestno", "reportdate", "occur_date", "reportingofficer", "offenseno", "finished"});
    RowInserter arrested(
        *arrest, QStringLiteral("arr_per"),
        {"uniquekey", "arrestno", "zksoid", "lname", "fname", "dob", "arresttype", "warstatus", "code", "showcode"});
    RowInserter arrestTexts(*arrest, QStringLiteral("cfgarrtype"),
                            {"uniquekey", "groupid", "code", "shortdescr", "descript"});
    // Group 1 holds the arrest types F and M. Groups 2 and 3 hold the warrant states ACT and SRV,
    // which arr_per's arresttype and warstatus carry.
    arrestTexts.add({UniqueKey::newKey(), 1, QStringLiteral("F"), QStringLiteral("FEL"), QStringLiteral("Felony")});
    arrestTexts.add(
        {UniqueKey::newKey(), 1, QStringLiteral("M"), QStringLiteral("MISD"), QStringLiteral("Misdemeanor")});
    arrestTexts.add(
        {UniqueKey::newKey(), 2, QStringLiteral("ACT"), QStringLiteral("ACT"), QStringLiteral("Active warrant")});
    arrestTexts.add(
        {UniqueKey::newKey(), 3, QStringLiteral("SRV"), QStringLiteral("SRV"), QStringLiteral("Warrant served")});

    // Shared by all persons, so arrest numbers run AR000001, AR000002 and so on across the whole
    // index.
    int arrestSerial = 0;
    for (int i = 1; i <= 320; ++i) {
        // M plus i padded to six digits, so person 42 is M000042. The same value fills mnino and
        // zksoid, which the person's child rows carry as their link.
        const QString number = QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString last = random.pick(kLastNames);
        const QString first = random.pick(kFirstNames);
        // 70 % of persons get a middle initial, a letter from A to Z.
        const QString middle = random.chance(70) ? QString(QChar(u'A' + random.between(0, 25))) : QString();
        // Born between 13 × 365 and 80 × 365 days before today.
        const QDate dob = today.addDays(-random.between(13 * 365, 80 * 365));
        // The flags follow the person's number instead of a draw: i % 40 marks 8 of 320 persons, i
        // % 97 marks 3 (97, 194, 291), i % 23 marks 13, i % 17 marks 18, i % 13 marks 24 and i %
        // 19 marks 16.
        persons.add({UniqueKey::newKey(),
                     number,
                     number,
                     last,
                     first,
                     middle,
                     random.chance(5) ? QStringLiteral("JR") : QString(),
                     DemoValue::date(*mni, dob),
                     random.chance(50) ? QStringLiteral("W") : QStringLiteral("B"),
                     random.chance(50) ? QStringLiteral("M") : QStringLiteral("F"),
                     i % 40 == 0 ? 1 : 0,
                     i % 97 == 0 ? 1 : 0,
                     random.pick(kCities),
                     QStringLiteral("FL"),
                     QStringLiteral("US"),
                     QStringLiteral("USA"),
                     i % 23 == 0 ? 1 : 0,
                     i % 17 == 0 ? 1 : 0,
                     i % 13 == 0 ? 1 : 0,
                     i % 19 == 0 ? 1 : 0,
                     kHairColours.at(i % kHairColours.size()),
                     kEyeColours.at(i % kEyeColours.size())});
        // One to three addresses. The first (a == 0) is the current one, and its phone is the
        // primary number.
        const int addressCount = random.between(1, 3);
        for (int a = 0; a < addressCount; ++a) {
            QVariant phoneKey;
            // 60 % of addresses get a phone row. Otherwise phoneKey stays an empty QVariant for
            // fkphonenum.
            if (random.chance(60)) {
                phoneKey = UniqueKey::newKey();
                phones.add({phoneKey, number,
                            QStringLiteral("(555)%1-%2").arg(random.between(200, 999)).arg(random.between(1000, 9999)),
                            1, a == 0 ? 1 : 0, DemoValue::date(*mni, today.addDays(-random.between(0, 2000)))});
            }
            // City and zip follow the street index exactly as GeoWriter does, so address streets
            // and cities match cadgeo.
            const int s = random.between(0, int(kStreets.size()) - 1);
            addresses.add({UniqueKey::newKey(), number, QString::number(random.between(1, 299)), QString(),
                           kStreets.at(s), random.chance(20) ? QString::number(random.between(1, 30)) : QString(),
                           kCities.at(s % kCities.size()), QStringLiteral("FL"),
                           QStringLiteral("3200%1").arg(s % kCities.size() + 1), phoneKey,
                           DemoValue::date(*mni, today.addDays(-random.between(400, 4000))),
                           DemoValue::date(*mni, today.addDays(-random.between(0, 3000))), a == 0 ? 1 : 0,
                           random.chance(50) ? 1 : 0, QStringLiteral("HARLOW")});
        }
        // An alias keeps the last name, middle initial and birth date and draws another first
        // name.
        if (random.chance(25))
            aliases.add({UniqueKey::newKey(), number, last, random.pick(kFirstNames), middle,
                         DemoValue::date(*mni, dob), DemoValue::date(*mni, today.addDays(-random.between(0, 3000)))});
        // Built from the first three letters of the first name, so JAMES gives LIL JAM.
        if (random.chance(10))
            streetNames.add({UniqueKey::newKey(), number, QStringLiteral("LIL ") + first.left(3),
                             DemoValue::date(*mni, today.addDays(-random.between(0, 3000)))});
        if (random.chance(30))
            jobs.add({UniqueKey::newKey(), number, QStringLiteral("CLERK"),
                      random.pick(kBusinessWords) + QLatin1Char(' ') + random.pick(kBusinessKinds),
                      QString::number(random.between(1, 500)), random.pick(kStreets), random.pick(kCities),
                      QStringLiteral("FL"), QStringLiteral("32001"),
                      DemoValue::date(*mni, today.addDays(-random.between(400, 4000))),
                      DemoValue::date(*mni, today.addDays(-random.between(0, 400)))});
        // 20 % of persons get one to three arrests. The report date is the day after the
        // occurrence, and the officer is 1001 to 1004.
        if (random.chance(20)) {
            const int count = random.between(1, 3);
            for (int n = 0; n < count; ++n) {
                const QString arrestNo = QStringLiteral("AR%1").arg(++arrestSerial, 6, 10, QLatin1Char('0'));
                // Some arrests fall in the person's youth, so the juvenile right shows in the demo.
                const QDate occurred =
                    n == 0 && random.chance(40) ? dob.addYears(15) : today.addDays(-random.between(30, 3000));
                arrests.add({UniqueKey::newKey(), arrestNo, DemoValue::date(*arrest, occurred.addDays(1)),
                             DemoValue::date(*arrest, occurred), QStringLiteral("100%1").arg(random.between(1, 4)),
                             QStringLiteral("OF%1").arg(arrestSerial), 1});
                // 30 % are active warrants (ACT, show code S); the rest are served (SRV, A).
                const bool warrant = random.chance(30);
                arrested.add({UniqueKey::newKey(), arrestNo, number, last, first, DemoValue::date(*arrest, dob),
                              random.chance(50) ? QStringLiteral("F") : QStringLiteral("M"),
                              warrant ? QStringLiteral("ACT") : QStringLiteral("SRV"), QStringLiteral("General"),
                              warrant ? QStringLiteral("S") : QStringLiteral("A")});
            }
        }
    }
    transaction.commit();
    arrestTransaction.commit();
}

// The guard is mbi. It writes 120 businesses with an engine seeded apart from the name index.
void fillBusinessIndex(DemoSuite &suite)
{
    auto mbi = suite.open(QStringLiteral("MBI"));
    if (!isEmpty(*mbi, QStringLiteral("mbi")))
        return;
    Random random(1128);
    SqlTransaction transaction(*mbi);
    RowInserter businesses(*mbi, QStringLiteral("mbi"),
                           {"uniquekey", "zksobid", "business", "decalno", "contact", "phone1", "housenu", "quad",
                            "street", "housesu", "city", "state", "zip"});
    for (int i = 1; i <= 120; ++i) {
        const int s = random.between(0, int(kStreets.size()) - 1);
        // Word (i − 1) % 10 and kind (i − 1) / 10 % 10. Businesses 101 to 120 repeat the first
        // pairs with " II": 101 is ACME AUTO REPAIR II and 111 is ACME GROCERY II.
        businesses.add({UniqueKey::newKey(), QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')),
                        kBusinessWords.at((i - 1) % kBusinessWords.size()) + QLatin1Char(' ')
                            + kBusinessKinds.at((i - 1) / kBusinessWords.size() % kBusinessKinds.size())
                            + (i > 100 ? QStringLiteral(" II") : QString()),
                        QStringLiteral("D%1").arg(i),
                        random.pick(kFirstNames) + QLatin1Char(' ') + random.pick(kLastNames),
                        QStringLiteral("(555)%1-%2").arg(random.between(200, 999)).arg(random.between(1000, 9999)),
                        QString::number(random.between(1, 900)), QString(), kStreets.at(s),
                        random.chance(30) ? QStringLiteral("STE %1").arg(random.between(1, 20)) : QString(),
                        kCities.at(s % kCities.size()), QStringLiteral("FL"),
                        QStringLiteral("3200%1").arg(s % kCities.size() + 1)});
    }
    transaction.commit();
}

} // namespace

// The agency abbreviation is read once, for the employee details and the summary. Every step
// checks its own guard, so a rerun fills only what is still empty.
void fillDemoReferenceSamples(DemoSuite &suite)
{
    auto cfg = suite.open(QStringLiteral("CFG"));
    const QString agency =
        scalar(*cfg, QStringLiteral("SELECT org_abbrev FROM cfgagncy WHERE \"primary\" = 1")).toString();
    fillConfiguration(suite);
    fillDispatchLists(suite);
    fillEmployeeDetails(suite, agency);
    fillNameIndex(suite);
    fillBusinessIndex(suite);
    suite.addSummaryLine(
        QStringLiteral("Reference data: agency %1 with its logo, employee details, 320 persons, 120 businesses")
            .arg(agency));
}

// The dispatch geography the address validation reads: both sides of three blocks of each
// street, the east-west streets crossing the north-south ones (so intersections can be looked
// up), a country road and the square with one row for both sides, and places with quick keys.
// Replaces the geography of suites made before streets had sides.
void fillDemoGeography(DemoSuite &suite)
{
    // There is no guard here: every cadgeo row is deleted and the whole geography is written again
    // in one transaction.
    auto cad = suite.open(QStringLiteral("CAD"));
    SqlTransaction transaction(*cad);
    cad->execute(QStringLiteral("DELETE FROM cadgeo"));
    GeoWriter geo(*cad);
    const QList<int> eastWest = {0, 1, 2, 3}; // OAK ST, MAPLE AVE, PINE RD, CEDAR LN
    const QList<int> northSouth = {4, 5, 6, 7}; // MAIN ST, LAKE DR, RIVER RD, CHURCH ST
    // Block b lies between crossing[b] and crossing[b + 1], so blocks must stay below
    // crossing.size(). Each block gets an odd row from b × 100 + 1 to + 99 and an even row from b
    // × 100 to + 98. OAK ST block 1 runs 101–199 and 100–198, between LAKE DR and RIVER RD.
    const auto addBlocks = [&geo](int s, const QList<int> &crossing, const QString &direction, int blocks) {
        for (int block = 0; block < blocks; ++block) {
            const QString cross1 = kStreets.at(crossing.at(block));
            const QString cross2 = kStreets.at(crossing.at(block + 1));
            const QString between = QStringLiteral("BETWEEN %1 AND %2").arg(cross1, cross2);
            geo.add({kStreets.at(s), direction, block * 100 + 1, block * 100 + 99, QStringLiteral("O"), cross1, cross2,
                     QString(), QString(), s, block, between});
            geo.add({kStreets.at(s), direction, block * 100, block * 100 + 98, QStringLiteral("E"), cross1, cross2,
                     QString(), QString(), s, block, between});
        }
    };
    for (const int s : eastWest)
        addBlocks(s, northSouth, QString(), 3);
    // MAIN ST (index 4) carries direction N on its three blocks; the other north-south streets
    // have none.
    for (const int s : northSouth)
        addBlocks(s, eastWest, s == 4 ? QStringLiteral("N") : QString(), 3);
    // A single S block of MAIN ST, so the same street name exists with two directions and repeats
    // block 0's ranges.
    addBlocks(4, eastWest, QStringLiteral("S"), 1);
    // MILL CREEK RD has three blocks, each one row for both sides (A) with no cross streets: 0–99,
    // 100–199 and 200–299.
    for (int block = 0; block < 3; ++block)
        geo.add({kStreets.at(8), QString(), block * 100, block * 100 + 99, QStringLiteral("A"), QString(), QString(),
                 QString(), QString(), 8, block, QString()});
    geo.add({kStreets.at(9), QString(), 1, 199, QStringLiteral("A"), QString(), QString(), QString(), QString(), 9, 0,
             QString()});
    const struct
    {
        const char *name;
        const char *quickKey;
        int number;
        int street;
        const char *direction;
    } places[] = {
        {"HARLOW COUNTY COURTHOUSE", "CH", 100, 9, ""},  {"HARLOW COUNTY SHERIFF'S OFFICE", "HCSO", 150, 4, "N"},
        {"HARLOW COUNTY JAIL", "JAIL", 155, 4, "N"},     {"MILLBROOK HIGH SCHOOL", "MHS", 220, 0, ""},
        {"ABELTOWN PUBLIC LIBRARY", "ABLIB", 45, 1, ""}, {"RIVERSIDE PARK", "RPARK", 201, 6, ""},
        {"MILL CREEK BOAT RAMP", "RAMP", 290, 8, ""},
    };
    // Each place is a one-address row (from = to = number), with its side taken from parity and
    // its block from number / 100. Number 201 on street 6 (RIVER RD) gives an odd row in block 2.
    for (const auto &place : places) {
        const QString name = QString::fromLatin1(place.name);
        geo.add({kStreets.at(place.street), QString::fromLatin1(place.direction), place.number, place.number,
                 place.number % 2 == 0 ? QStringLiteral("E") : QStringLiteral("O"), QString(), QString(), name,
                 QString::fromLatin1(place.quickKey), place.street, place.number / 100,
                 QStringLiteral("MAIN ENTRANCE ON %1").arg(kStreets.at(place.street))});
    }
    transaction.commit();
}
