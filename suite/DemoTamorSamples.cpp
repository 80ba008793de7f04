/*
 * Fills a demo suite's TAMOR database with court-process sample data, and brings an older suite's
 * rows to the levy form's money rules. TamorSampleGenerator reads employees and included process
 * types, then, in one transaction, writes lookup codes, agents, and a shuffled mix of documents
 * and writs over kFirstDay to kLastDay. Each writ gets levies with subjects, costs, deposits,
 * payments and interest. Every value comes from one seeded DemoRandom in call order, so the data
 * repeats only while the draws keep their order and number. Finally the counters move past the
 * generated numbers and the transaction commits. upgradeDemoTamor recomputes interest amounts and
 * generated judgement texts separately.
 */
#include "suite/DemoTamorSamples.h"

#include "framework/util/LevyMoney.h"
#include "platform/dataset/DataType.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlTransaction.h"
#include "platform/system/Exceptions.h"
#include "platform/system/UniqueKey.h"
#include "suite/DemoEmpMastSamples.h"
#include "suite/DemoReferenceSamples.h"
#include "suite/DemoSampleWriter.h"
#include "suite/DemoSuite.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// Starts every document and writ number, and names the agency in the server's number counter.
const QString kAgency = QStringLiteral("HCSO");
// The demo suite's INI file names this server key ([Server] ServerKey).
const QString kServerKey = QStringLiteral("DEMO");
// County of most documents; writs always use it.
const QString kHomeCounty = QStringLiteral("HARLOW");
const QString kState = QStringLiteral("FL");
// The data covers these days whatever the day the suite is made, so every suite is the same.
const QDate kFirstDay(2024, 1, 2);
// The upper cap for service, sale, payment, refund and status dates. Every age in days is counted
// back from it.
const QDate kLastDay(2026, 11, 30);

// Drawn through kCategoryWeights at the same index, so for example NON comes up in about 35 of 100
// draws. readProcessTypes throws unless each category has an included process type.
const QStringList kCategories = {QStringLiteral("CLD"), QStringLiteral("CRI"), QStringLiteral("DVI"),
                                 QStringLiteral("ENF"), QStringLiteral("NON")};
const QList<int> kCategoryWeights = {10, 20, 15, 20, 35};

// The name lists feed seeded picks, so any change to their entries or order changes every later
// value in the suite.
const QStringList kFirstNames = {
    QStringLiteral("JAMES"),       QStringLiteral("MARY"),      QStringLiteral("ROBERT"),  QStringLiteral("PATRICIA"),
    QStringLiteral("JOHN"),        QStringLiteral("JENNIFER"),  QStringLiteral("MICHAEL"), QStringLiteral("LINDA"),
    QStringLiteral("DAVID"),       QStringLiteral("ELIZABETH"), QStringLiteral("WILLIAM"), QStringLiteral("BARBARA"),
    QStringLiteral("RICHARD"),     QStringLiteral("SUSAN"),     QStringLiteral("JOSEPH"),  QStringLiteral("JESSICA"),
    QStringLiteral("THOMAS"),      QStringLiteral("SARAH"),     QStringLiteral("CHARLES"), QStringLiteral("KAREN"),
    QStringLiteral("CHRISTOPHER"), QStringLiteral("LISA"),      QStringLiteral("DANIEL"),  QStringLiteral("NANCY"),
    QStringLiteral("MATTHEW"),     QStringLiteral("BETTY"),     QStringLiteral("ANTHONY"), QStringLiteral("MARGARET"),
    QStringLiteral("MARK"),        QStringLiteral("SANDRA"),    QStringLiteral("DONALD"),  QStringLiteral("ASHLEY"),
    QStringLiteral("STEVEN"),      QStringLiteral("KIMBERLY"),  QStringLiteral("PAUL"),    QStringLiteral("EMILY"),
    QStringLiteral("ANDREW"),      QStringLiteral("DONNA"),     QStringLiteral("JOSHUA"),  QStringLiteral("MICHELLE"),
    QStringLiteral("KENNETH"),     QStringLiteral("CAROL"),     QStringLiteral("KEVIN"),   QStringLiteral("AMANDA"),
    QStringLiteral("BRIAN"),       QStringLiteral("DOROTHY"),   QStringLiteral("GEORGE"),  QStringLiteral("MELISSA"),
    QStringLiteral("TIMOTHY"),     QStringLiteral("DEBORAH"),   QStringLiteral("JOSE"),    QStringLiteral("MARIA"),
    QStringLiteral("TYRONE"),      QStringLiteral("KEISHA"),    QStringLiteral("WEI"),     QStringLiteral("MEI"),
    QStringLiteral("IVAN"),        QStringLiteral("OLGA"),      QStringLiteral("AHMED"),   QStringLiteral("FATIMA")};
const QStringList kLastNames = {
    QStringLiteral("SMITH"),     QStringLiteral("JOHNSON"),   QStringLiteral("WILLIAMS"),  QStringLiteral("BROWN"),
    QStringLiteral("JONES"),     QStringLiteral("GARCIA"),    QStringLiteral("MILLER"),    QStringLiteral("DAVIS"),
    QStringLiteral("RODRIGUEZ"), QStringLiteral("MARTINEZ"),  QStringLiteral("HERNANDEZ"), QStringLiteral("LOPEZ"),
    QStringLiteral("GONZALEZ"),  QStringLiteral("WILSON"),    QStringLiteral("ANDERSON"),  QStringLiteral("THOMAS"),
    QStringLiteral("TAYLOR"),    QStringLiteral("MOORE"),     QStringLiteral("JACKSON"),   QStringLiteral("MARTIN"),
    QStringLiteral("LEE"),       QStringLiteral("PEREZ"),     QStringLiteral("THOMPSON"),  QStringLiteral("WHITE"),
    QStringLiteral("HARRIS"),    QStringLiteral("SANCHEZ"),   QStringLiteral("CLARK"),     QStringLiteral("RAMIREZ"),
    QStringLiteral("LEWIS"),     QStringLiteral("ROBINSON"),  QStringLiteral("WALKER"),    QStringLiteral("YOUNG"),
    QStringLiteral("ALLEN"),     QStringLiteral("KING"),      QStringLiteral("WRIGHT"),    QStringLiteral("SCOTT"),
    QStringLiteral("TORRES"),    QStringLiteral("NGUYEN"),    QStringLiteral("HILL"),      QStringLiteral("FLORES"),
    QStringLiteral("GREEN"),     QStringLiteral("ADAMS"),     QStringLiteral("NELSON"),    QStringLiteral("BAKER"),
    QStringLiteral("HALL"),      QStringLiteral("RIVERA"),    QStringLiteral("CAMPBELL"),  QStringLiteral("MITCHELL"),
    QStringLiteral("CARTER"),    QStringLiteral("ROBERTS"),   QStringLiteral("O'CONNOR"),  QStringLiteral("MCALLISTER"),
    QStringLiteral("VAN DYKE"),  QStringLiteral("JOHANSSON"), QStringLiteral("KOWALSKI"),  QStringLiteral("OKONKWO"),
    QStringLiteral("PETROVA"),   QStringLiteral("HAUGEN"),    QStringLiteral("DUBOIS"),    QStringLiteral("SATO")};
// Used for business debtors, plaintiffs and cost payees. writeLevy checks membership in this list
// to mark a writ's defendant as a business.
const QStringList kBusinessNames = {QStringLiteral("NORTHWIND PROPERTY MANAGEMENT LLC"),
                                    QStringLiteral("HARLOW VALLEY CREDIT UNION"),
                                    QStringLiteral("CASCADE AUTO SALES INC"),
                                    QStringLiteral("BLUE HERON APARTMENTS"),
                                    QStringLiteral("PINECREST MOBILE HOME PARK"),
                                    QStringLiteral("SUMMIT ROOFING & SIDING"),
                                    QStringLiteral("RIVERSIDE DINER"),
                                    QStringLiteral("MILLBROOK LUMBER SUPPLY"),
                                    QStringLiteral("EVERGREEN MEDICAL BILLING"),
                                    QStringLiteral("LAKESHORE STORAGE"),
                                    QStringLiteral("MAPLE STREET FURNITURE"),
                                    QStringLiteral("BAYVIEW TOWING"),
                                    QStringLiteral("GOLDEN WHEAT BAKERY"),
                                    QStringLiteral("IRONWOOD CONSTRUCTION CO"),
                                    QStringLiteral("QUICKCASH LOANS LLC")};
const QStringList kStreets = {
    QStringLiteral("MAIN ST"),         QStringLiteral("OAK AVE"),       QStringLiteral("PINE ST"),
    QStringLiteral("MAPLE DR"),        QStringLiteral("CEDAR LN"),      QStringLiteral("ELM ST"),
    QStringLiteral("LAKEVIEW RD"),     QStringLiteral("HILLCREST DR"),  QStringLiteral("RIVER RD"),
    QStringLiteral("PARK AVE"),        QStringLiteral("2ND ST"),        QStringLiteral("5TH AVE"),
    QStringLiteral("WASHINGTON BLVD"), QStringLiteral("HARBOR WAY"),    QStringLiteral("ORCHARD LN"),
    QStringLiteral("MILL CREEK RD"),   QStringLiteral("SUNSET BLVD"),   QStringLiteral("BIRCH CT"),
    QStringLiteral("FERRY ST"),        QStringLiteral("COUNTY ROAD 12")};
const QStringList kCities = {QStringLiteral("MILLBROOK"),     QStringLiteral("CEDAR BLUFF"),
                             QStringLiteral("PORT ALDEN"),    QStringLiteral("OAK HAVEN"),
                             QStringLiteral("FAIRWATER"),     QStringLiteral("LAKE SOREN"),
                             QStringLiteral("HARLOW SPRINGS")};
// Only about a fifth of addresses get one of these street prefixes.
const QStringList kDirections = {QStringLiteral("N"), QStringLiteral("S"),  QStringLiteral("E"),
                                 QStringLiteral("W"), QStringLiteral("NE"), QStringLiteral("SW")};
const QStringList kJudges = {QStringLiteral("JUDGE A. MORALES"), QStringLiteral("JUDGE H. VOSS"),
                             QStringLiteral("JUDGE R. PATEL"), QStringLiteral("MAGISTRATE L. CHEN"),
                             QStringLiteral("HEARING OFFICER D. BRIGGS")};
const QStringList kVehicles = {QStringLiteral("2015 FORD F150"), QStringLiteral("2018 TOYOTA CAMRY"),
                               QStringLiteral("2012 CHEVROLET SILVERADO"), QStringLiteral("2020 HONDA CIVIC"),
                               QStringLiteral("2009 BMW 328I")};

// TamorLookup code lists: code and names.
const QList<QPair<QString, QStringList>> kLookups = {
    {QStringLiteral("1"),
     {QStringLiteral("PURGE AMOUNT"), QStringLiteral("CONTEMPT FINE"), QStringLiteral("CLERK FEE"),
      QStringLiteral("ARREARAGE")}},
    {QStringLiteral("2"),
     {QStringLiteral("ADVERTISING"), QStringLiteral("STORAGE"), QStringLiteral("TOWING"), QStringLiteral("LOCKSMITH"),
      QStringLiteral("MOVING"), QStringLiteral("APPRAISAL"), QStringLiteral("RECORDING")}},
    {QStringLiteral("C"),
     {QStringLiteral("HARLOW COUNTY CIRCUIT COURT"), QStringLiteral("HARLOW COUNTY COURT"),
      QStringLiteral("FAMILY COURT"), QStringLiteral("SMALL CLAIMS COURT"),
      QStringLiteral("DISTRICT COURT OF APPEAL")}},
    {QStringLiteral("Y"),
     {QStringLiteral("HARLOW"), QStringLiteral("BRENT"), QStringLiteral("ALDEN"), QStringLiteral("MARION")}},
    {QStringLiteral("U"), {DemoUnits::CivilProcess, DemoUnits::CourtServices}},
};

// perNo goes into the clerk, assigned, served-by and levier columns. title is stored with a
// service.
struct Employee
{
    QString perNo;
    QString title;
};

struct ProcessType
{
    QString key;
    QString description;
};

// The fields map one to one onto the address columns of a subjects row. line() gives the printed
// service location.
struct Address
{
    QString number;
    QString dir;
    QString street;
    QString apt;
    QString city;
    QString zip;
    QString phone;

    // For example: "1234 N MAIN ST APT 5B, MILLBROOK". The direction and apartment are left out
    // when empty.
    QString line() const
    {
        QString text = number;
        if (!dir.isEmpty())
            text += QLatin1Char(' ') + dir;
        text += QLatin1Char(' ') + street;
        if (!apt.isEmpty())
            text += QStringLiteral(" APT ") + apt;
        return text + QStringLiteral(", ") + city;
    }
};

QString yy(const QDate &date)
{
    // Two digits, zero-padded: 2024 gives "24", 2009 gives "09".
    return QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QString digits(DemoRandom &random, int count)
{
    // Uses one draw per digit, so count also sets how many draws are consumed.
    QString text;
    for (int k = 0; k < count; ++k)
        text.append(QLatin1Char(char('0' + random.between(0, 9))));
    return text;
}

// A five-digit zip code of the county. Three digits are drawn, as the generator always did, so
// the rest of the sample data stays the same for a given seed.
QString zipCode(DemoRandom &random)
{
    return QStringLiteral("320%1").arg(digits(random, 3).left(2));
}

Currency fromCents(qint64 cents)
{
    // Sample amounts are kept in cents, and this scales them to Currency's raw units. For example,
    // 250000 cents is 2,500.00.
    return Currency::fromRaw(cents * (Currency::Scale / 100));
}

// A writ's judgement text: the amount of the judgement its levies enforce, as the levy form shows it.
const QString kJudgementPrefix = QStringLiteral("FINAL JUDGMENT IN THE AMOUNT OF ");

QString judgementText(Currency amount)
{
    // isGeneratedJudgementText recognises exactly this form, the prefix followed by the formatted
    // amount alone.
    return kJudgementPrefix + LevyMoney::formatAmount(amount);
}

// Holds the state of one generation run. The fixed seed makes each suite's data the same, but only
// while every draw happens in the same order. Adding, removing or reordering a draw, or a
// short-circuit in a condition that guards one, shifts all values after it.
class TamorSampleGenerator
{
public:
    TamorSampleGenerator(DemoSuite &suite, const DemoTamorVolume &volume)
        : m_suite(suite)
        , m_volume(volume)
        , m_random(20150305)
    {
    }

    void run();

private:
    // Writers of the tables, created once the transaction is open.
    struct Writers
    {
        // Each writer is bound to one table and a fixed column list set in run(). The rows added
        // must list their values in that exact order.
        std::unique_ptr<DemoRowWriter> lookup, attorneys, receipts, subjects, receiptFee, dockets, levy, levyExp,
            levyDep, levyPay, levyInt;
    };

    void readEmployees();
    void readProcessTypes();
    void writeLookups();
    void writeAgents();
    void writeDocument(const QDateTime &received);
    void writeExecution(const QDateTime &received);
    // What a written levy tells its writ.
    struct WrittenLevy
    {
        // The levy's final status; writeExecution derives the writ's status from these.
        QString status;
        // The first levy's judgement becomes the writ's judgement text.
        Currency judgement;
    };
    // Writes the levy and its detail rows, the interest of each interest row as the levy form
    // computes it. writDebtors holds the debtors the writ has so far: each person or business is
    // a debtor of the writ once.
    WrittenLevy writeLevy(const QString &executionNo, const QDateTime &executionReceived, int sequence,
                          const QString &defendant, const Address &defendantAddress, QStringList &writDebtors);
    // supplemental: a child-support paper's texts for its five returns (purge, confinement,
    // enforceable, fees earned, other), printed on them; empty for other papers.
    void writeSubject(const QString &receiptNo, const QString &levyNo, const QString &role, const QDateTime &entered,
                      const QString &name, bool business, const Address &address, const QVariantList &service,
                      const QStringList &supplemental = {});
    void moveCounters();
    void moveDocumentNumberCounter();

    QString nextNumber(const QDate &received, const QString &suffix);
    QString nextReceipt(const QDate &date, const QString &suffix);
    QString personName();
    Address address();
    QString paymentType();
    // These convert a date, a day or a time for the connection's engine. The callers pass a null
    // QDate or QTime for an empty column.
    QVariant dt(const QDateTime &value) const { return DemoValue::dateTime(*m_db, value); }
    QVariant day(const QDate &value) const { return DemoValue::date(*m_db, value); }
    QVariant tod(const QTime &value) const { return DemoValue::timeOfDay(*m_db, value); }
    // A time between 8:00 and 16:59, used as the receipt time of each paper.
    QTime officeTime() { return QTime(m_random.between(8, 16), m_random.between(0, 59)); }
    // For example, agentOrEmpty(75) names an agent on about three papers in four.
    QString agentOrEmpty(int percent) { return m_random.chance(percent) ? m_random.pick(m_agents) : QString(); }

    DemoSuite &m_suite;
    DemoTamorVolume m_volume;
    DemoRandom m_random;
    std::unique_ptr<SqlConnection> m_db;
    Writers m_w;
    // m_retired holds hidden civil-process employees; they only serve documents older than 540
    // days.
    QList<Employee> m_deputies, m_clerks, m_retired;
    // Keyed by upper-case category code. readProcessTypes makes sure each code in kCategories has
    // an entry.
    std::map<QString, QList<ProcessType>> m_processTypes;
    QStringList m_agents;
    // The last serial used per calendar year, shared by documents and writs;
    // moveDocumentNumberCounter reads it.
    std::map<int, int> m_serialOfYear;
    // The next unused receipt number. moveCounters stores it as the RECEIPT counter.
    int m_receiptCounter = 1;
};

void TamorSampleGenerator::run()
{
    m_db = m_suite.open(QStringLiteral("TAMOR"));
    // Any receipt means the data was already generated. Only the fee fix below is applied, and
    // nothing is regenerated or duplicated.
    if (demoScalar(*m_db, QStringLiteral("SELECT count(*) FROM receipts")).toInt() > 0) {
        // An older demo suite gave its writs both fees: a writ carries one kind of fee.
        QSqlQuery upgrade(m_db->database());
        if (!upgrade.exec(
                QStringLiteral("UPDATE dockets SET certificationfee = 0 WHERE docketfee > 0 AND certificationfee > 0")))
            throw EDatabaseError(upgrade.lastError().text());
        return;
    }
    readEmployees();
    readProcessTypes();

    prepareForBulkWrites(*m_db);
    // All rows of the run go in under this transaction. It commits only after the writers are
    // flushed and the counters moved.
    SqlTransaction transaction(*m_db);
    const auto writer = [this](const char *table, const QStringList &columns) {
        return std::make_unique<DemoRowWriter>(*m_db, QString::fromLatin1(table), columns);
    };
    m_w.lookup = writer("tamorlookup", {QStringLiteral("uniquekey"), QStringLiteral("code"), QStringLiteral("name")});
    m_w.attorneys = writer(
        "attorneys", QStringLiteral("uniquekey attorneyid lname fmname title firmname street city state zip phone "
                                    "emailaddress emailnotification status enabled")
                         .split(QLatin1Char(' ')));
    m_w.receipts = writer(
        "receipts",
        QStringLiteral(
            "uniquekey receiptno category processtypefkey typewrit status statusdate agencyno caseno dorcaseno receivedate receivetime "
            "clerk issuedate serveby courtname county courtdate appearbefore clerkofcourt plaintiff defendant thirdparty comments "
            "printcomments servicecost otherfees depositamount refund feetype paymenttype checkno depositreceipt refundreceipt "
            "refundcheckno refunddate exclusive fireuse firesurr custody firearmsto childrento wkshtoption attorneyid")
            .split(QLatin1Char(' ')));
    m_w.subjects = writer(
        "subjects",
        QStringLiteral(
            "uniquekey receiptno levyno role entered subjecttype name dba streetnu dir street appt city state zip phone "
            "assigntype assignedto officerdate officertime svccounty witnessfee printcomments printsuppinfo "
            "servedby title svcdate svctime svclocation printsvclocation svctype svcinfo1 geoarea geosub1 "
            "purge confine enforceable feesearned other")
            .split(QLatin1Char(' ')));
    m_w.receiptFee = writer("receiptfee", {QStringLiteral("uniquekey"), QStringLiteral("receiptno"),
                                           QStringLiteral("type"), QStringLiteral("amount")});
    m_w.dockets = writer(
        "dockets",
        QStringLiteral(
            "uniquekey receiptno agencyno caseno stateno bookno pageno status statusdate receivedate receivetime writdate "
            "judgementdate svcdate clerk servedby svclocation courtname county typeofprocess judgement plaintiff defendant "
            "thirdparty comments printcomments docketfee certificationfee feepmttype feecheckno feereceipt attorneyid")
            .split(QLatin1Char(' ')));
    m_w.levy = writer(
        "levy",
        QStringLiteral(
            "uniquekey levyno receiptno levytype clerk leviedby assignedto receivedate receivetime statusdate levydate levytime "
            "saledate saletime depositdate status salelocation soldby title instructions comments1 printcomments1 printcomments2 "
            "judgementamount preinterest liquidationamount salemoney satisfaction levyfee advertisementfee billofsalefee "
            "holdingsalefee recordfee releasefee depositamount deposittype depositcheckno depositreceipt annualint intoption")
            .split(QLatin1Char(' ')));
    m_w.levyExp = writer(
        "levyexp", QStringLiteral("uniquekey levyno expdate type payableto amount checkno").split(QLatin1Char(' ')));
    m_w.levyDep =
        writer("levydep", QStringLiteral("uniquekey levyno depdate amount checkno receiptno").split(QLatin1Char(' ')));
    m_w.levyPay =
        writer("levypay", QStringLiteral("uniquekey levyno paydate amount checkno receiptno").split(QLatin1Char(' ')));
    m_w.levyInt =
        writer("levyint", QStringLiteral("uniquekey levyno datefrom dateto rate amount").split(QLatin1Char(' ')));

    writeLookups();
    writeAgents();

    // Documents and executions share the yearly serials of their numbers: lay them out in one
    // shuffled sequence over the period, received in order.
    QList<bool> isExecution(m_volume.documents, false);
    // The list holds the documents first and then the writs. The shuffle decides which kind each
    // receipt slot gets, while dates still rise with the slot index.
    isExecution += QList<bool>(m_volume.executions, true);
    // Fisher–Yates: each slot swaps with a random slot at or before it, so every order is equally
    // likely.
    for (int k = int(isExecution.size()) - 1; k > 0; --k)
        std::swap(isExecution[k], isExecution[m_random.between(0, k)]);
    const qint64 spanSeconds = QDateTime(kFirstDay, QTime(0, 0)).secsTo(QDateTime(kLastDay, QTime(0, 0)));
    const qint64 total = qMax<qint64>(1, isExecution.size());
    for (qint64 k = 0; k < isExecution.size(); ++k) {
        // Slot k gets the day floor(span × k / total). For example, with 1,000 slots over a span
        // of about 1,063 days, slot 500 falls about 531 days after kFirstDay. The last slot lands
        // before kLastDay, and the qMax above keeps an empty list from dividing by zero.
        const QDate date = kFirstDay.addDays(spanSeconds * k / total / 86400);
        const QDateTime received(date, officeTime());
        if (isExecution.at(k))
            writeExecution(received);
        else
            writeDocument(received);
    }
    // Rows still held by a writer reach the database here, inside the transaction and before the
    // counters move.
    for (auto *writer : {&m_w.lookup, &m_w.attorneys, &m_w.receipts, &m_w.subjects, &m_w.receiptFee, &m_w.dockets,
                         &m_w.levy, &m_w.levyExp, &m_w.levyDep, &m_w.levyPay, &m_w.levyInt})
        (*writer)->flush();
    moveCounters();
    transaction.commit();
    m_suite.addSummaryLine(QStringLiteral("Court-process records: %1 documents, %2 writs of execution, %3 agents")
                               .arg(m_volume.documents)
                               .arg(m_volume.executions)
                               .arg(m_volume.agents));
}

void TamorSampleGenerator::readEmployees()
{
    auto empmast = m_suite.open(QStringLiteral("EMPMAST"));
    QSqlQuery query(empmast->database());
    // Ordered by perno so that list order, and with it every pick, stays the same between runs.
    if (!query.exec(
            QStringLiteral("SELECT perno, unit, hide, title FROM empmast WHERE isapparatus = 0 ORDER BY perno")))
        throw EDatabaseError(query.lastError().text());
    QList<Employee> visible;
    while (query.next()) {
        const Employee employee{query.value(0).toString(), query.value(3).toString()};
        const QString unit = query.value(1).toString().toUpper();
        const bool hidden = query.value(2).toInt() != 0;
        // A hidden civil-process employee counts as retired. Hidden court-services staff are
        // skipped. Any hidden employee is also left out of the fallback list.
        if (unit == DemoUnits::CivilProcess)
            (hidden ? m_retired : m_deputies) << employee;
        else if (unit == DemoUnits::CourtServices && !hidden)
            m_clerks << employee;
        if (!hidden)
            visible << employee;
    }
    // Without a civil-process unit, any visible employee may serve. Without court-services staff,
    // the deputies also act as clerks.
    if (m_deputies.isEmpty())
        m_deputies = visible;
    if (m_deputies.isEmpty())
        throw Exception(QStringLiteral("The court-process sample data needs employees in EMPMAST."));
    if (m_clerks.isEmpty())
        m_clerks = m_deputies;
}

void TamorSampleGenerator::readProcessTypes()
{
    QSqlQuery query(m_db->database());
    if (!query.exec(QStringLiteral(
            "SELECT uniquekey, categorycode, processdescription FROM tamorprocesstypes WHERE include = 1 ORDER BY uniquekey")))
        throw EDatabaseError(query.lastError().text());
    // operator[] creates the category's entry even when no row has it, so the check below finds
    // empty lists instead of missing keys.
    while (query.next())
        m_processTypes[query.value(1).toString().toUpper()]
            << ProcessType{query.value(0).toString(), query.value(2).toString()};
    for (const QString &category : kCategories) {
        if (m_processTypes[category].isEmpty())
            throw Exception(QStringLiteral("No process type of category %1 is included.").arg(category));
    }
}

void TamorSampleGenerator::writeLookups()
{
    for (const auto &[code, names] : kLookups) {
        // Each code gets one row per name, with its own key; writeDocument and writeLevy pick from
        // the same lists.
        for (const QString &name : names)
            m_w.lookup->add({m_random.key(), code, name});
    }
}

void TamorSampleGenerator::writeAgents()
{
    // ESQ. appears twice so that it is drawn twice as often.
    const QStringList titles = {QStringLiteral("ESQ."), QStringLiteral("ESQ."), QStringLiteral("ATTORNEY"), QString(),
                                QStringLiteral("AGENT")};
    // 200 days before kFirstDay falls in 2023, so every agent id ends in "-23".
    const QString year = yy(kFirstDay.addDays(-200));
    for (int k = 1; k <= m_volume.agents; ++k) {
        // For example "1-23", "2-23". The ATTORNEY counter later starts after the highest number.
        const QString id = QStringLiteral("%1-%2").arg(k).arg(year);
        const QString last = m_random.pick(kLastNames);
        const QString first = m_random.pick(kFirstNames) + QLatin1Char(' ') + QChar(u'A' + m_random.between(0, 25));
        const bool firm = m_random.chance(70);
        const QString firmName =
            firm ? QStringLiteral("%1 & %2 LAW GROUP").arg(last, m_random.pick(kLastNames)) : QString();
        const QString email = QStringLiteral("%1.%2@example.com")
                                  .arg(first.left(1), last)
                                  .toLower()
                                  .remove(QLatin1Char(' '))
                                  .remove(QLatin1Char('\''));
        m_w.attorneys->add({m_random.key(), id, last, first, m_random.pick(titles), firmName,
                            QStringLiteral("%1 %2").arg(m_random.between(100, 9999)).arg(m_random.pick(kStreets)),
                            m_random.pick(kCities), kState, zipCode(m_random),
                            QStringLiteral("(555) 01%1-%2").arg(digits(m_random, 1), digits(m_random, 4)), email,
                            m_random.chance(40) ? 1 : 0,
                            m_random.chance(85) ? QStringLiteral("P") : QStringLiteral("T"),
                            m_random.chance(95) ? 1 : 0});
        m_agents << id;
    }
}

QString TamorSampleGenerator::nextNumber(const QDate &received, const QString &suffix)
{
    // Counts separately per year of receipt, from 1.
    const int serial = ++m_serialOfYear[received.year()];
    // For example, the first paper received in 2024 with suffix CLD is "HCSO24TMR000001CLD", and
    // the first writ is "HCSO24TMR000001EXEC". writeLevy relies on this layout.
    return QStringLiteral("%1%2TMR%3%4").arg(kAgency, yy(received)).arg(serial, 6, 10, QLatin1Char('0')).arg(suffix);
}

QString TamorSampleGenerator::nextReceipt(const QDate &date, const QString &suffix)
{
    // For example, the seventh receipt, a deposit dated in 2025, is "7-25-D". The counter runs on
    // across years.
    return QStringLiteral("%1-%2-%3").arg(m_receiptCounter++).arg(yy(date), suffix);
}

QString TamorSampleGenerator::personName()
{
    const QString last = m_random.pick(kLastNames);
    const QString first = m_random.pick(kFirstNames);
    const QChar middle(u'A' + m_random.between(0, 25));
    // Last name first, then first name and middle initial, for example "SMITH, JAMES Q".
    return QStringLiteral("%1, %2 %3").arg(last, first).arg(middle);
}

Address TamorSampleGenerator::address()
{
    Address a;
    // House numbers run from 100 to 19999. writeDocument and writeSubject derive the purge amount,
    // zone and district from this value.
    a.number = QString::number(m_random.between(100, 19999));
    a.dir = m_random.chance(20) ? m_random.pick(kDirections) : QString();
    a.street = m_random.pick(kStreets);
    a.apt = m_random.chance(15) ? QString::number(m_random.between(1, 40)) + QChar(u'A' + m_random.between(0, 3))
                                : QString();
    a.city = m_random.pick(kCities);
    a.zip = zipCode(m_random);
    a.phone =
        m_random.chance(70) ? QStringLiteral("(555) 01%1-%2").arg(digits(m_random, 1), digits(m_random, 4)) : QString();
    return a;
}

QString TamorSampleGenerator::paymentType()
{
    static const QStringList types = {QStringLiteral("K"), QStringLiteral("S"), QStringLiteral("C"),
                                      QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("O")};
    // Weights in list order: K 50, S 10, C 15, M 15, T 3, O 7, out of 100.
    return types.at(m_random.weighted({50, 10, 15, 15, 3, 7}));
}

void TamorSampleGenerator::writeDocument(const QDateTime &received)
{
    const QDate receivedDay = received.date();
    const QString category = kCategories.at(m_random.weighted(kCategoryWeights));
    const ProcessType &process = m_random.pick(m_processTypes[category]);
    const QString receiptNo = nextNumber(receivedDay, category);
    // Days between receipt and kLastDay. It decides whether a paper is old enough to have an
    // outcome.
    const qint64 age = receivedDay.daysTo(kLastDay);
    const bool urgent = category == QLatin1String("DVI") || category == QLatin1String("CRI");
    // DVI and CRI papers must be served within 3 to 21 days; the others within 30 to 60.
    const QDate serveBy = receivedDay.addDays(urgent ? m_random.between(3, 21) : m_random.between(30, 60));

    QString status = QStringLiteral("NOT SERVED");
    // Papers received at least 21 days before kLastDay have a settled outcome. Newer ones are
    // mostly still unserved, and about 15 in 100 are already served.
    if (age >= 21)
        status = QStringList{QStringLiteral("SERVED"), QStringLiteral("NOT SERVED"), QStringLiteral("NON-EXECUTED"),
                             QStringLiteral("EXPIRED")}
                     .at(m_random.weighted({72, 8, 12, 8}));
    else if (m_random.chance(15))
        status = QStringLiteral("SERVED");

    // Subjects and their service.
    const int subjectCount = 1 + m_random.weighted({60, 30, 10});
    // Only NON and ENF papers can name businesses, and then only about one subject in five.
    const bool mayBeBusiness = category == QLatin1String("NON") || category == QLatin1String("ENF");
    const QList<Employee> &servers = age > 540 && !m_retired.isEmpty() && m_random.chance(30) ? m_retired : m_deputies;
    // One deputy is assigned to every subject of the paper and, when served, serves them all.
    const Employee deputy = m_random.pick(servers);
    QStringList names;
    QDate lastService = receivedDay;
    for (int s = 0; s < subjectCount; ++s) {
        const bool business = mayBeBusiness && m_random.chance(20);
        const QString name = business ? m_random.pick(kBusinessNames) : personName();
        names << name;
        const Address where = address();
        QVariantList service; // servedby, title, svcdate, svctime, svclocation, printsvclocation, svctype, svcinfo1
        if (status == QLatin1String("SERVED") || status == QLatin1String("NON-EXECUTED")) {
            // Service falls 1 to 25 days after receipt, but not after serveBy or kLastDay. The
            // qMax keeps the range valid when that limit is the receipt day itself or earlier.
            const QDate latest = std::min({serveBy, kLastDay, receivedDay.addDays(25)});
            const QDate served =
                receivedDay.addDays(m_random.between(1, int(qMax<qint64>(1, receivedDay.daysTo(latest)))));
            lastService = std::max(lastService, served);
            QString type = QStringLiteral("NS");
            QString info = QStringLiteral("%1 ATTEMPTS, NO CONTACT").arg(m_random.between(2, 4));
            if (status == QLatin1String("SERVED")) {
                // A business is always served as CO. Weights for the others: IN 60, SU 20, PO 15
                // (only on NON and ENF papers), IE 5.
                type = business ? QStringLiteral("CO")
                                : QStringList{QStringLiteral("IN"), QStringLiteral("SU"), QStringLiteral("PO"),
                                              QStringLiteral("IE")}
                                      .at(m_random.weighted({60, 20, mayBeBusiness ? 15 : 0, 5}));
                info = type == QLatin1String("SU")   ? QStringLiteral("%1, CO-RESIDENT").arg(personName())
                       : type == QLatin1String("CO") ? QStringLiteral("%1, REGISTERED AGENT").arg(personName())
                                                     : QString();
            }
            // Eight values, in the order of the servedby through svcinfo1 columns. The location
            // printed is the subject's own address.
            service = {deputy.perNo, deputy.title,
                       day(served),  tod(QTime(m_random.between(7, 20), m_random.between(0, 59))),
                       where.line(), 1,
                       type,         info};
        } else {
            // An unserved subject keeps the same eight positions, empty, with the print flag at 0.
            service = {QVariant(), QVariant(), day(QDate()), tod(QTime()), QVariant(), 0, QVariant(), QVariant()};
        }
        // Ninth value in front: writeSubject reads it as the assigned deputy.
        service.prepend(deputy.perNo); // assigned deputy
        // A served child-support paper prints its five returns, each with its own text.
        QStringList supplemental;
        if (category == QLatin1String("CLD") && status == QLatin1String("SERVED")) {
            // For example, house number 1234 gives 1234 % 20 = 14, so 10000 × 15 = 150000 cents, a
            // purge of 1,500.00. Amounts run from 100.00 to 2,000.00.
            const qint64 purgeCents = 10000 * (1 + where.number.toInt() % 20);
            supplemental = {QStringLiteral("PURGE AMOUNT OF $%1 TO BE PAID TO THE CLERK OF COURT")
                                .arg(DemoValue::money(purgeCents)),
                            QStringLiteral("TO BE CONFINED UNTIL THE PURGE AMOUNT IS PAID"),
                            QStringLiteral("ORDER OF SUPPORT ENFORCEABLE AS OF THE DATE OF SERVICE"),
                            QStringLiteral("SERVICE FEE $40.00 EARNED"),
                            QStringLiteral("COPY OF THE INCOME DEDUCTION ORDER LEFT WITH THE RESPONDENT")};
        }
        // Each subject's entry time is one second later than the one before, so the subjects keep
        // the order of the list.
        writeSubject(receiptNo, QString(), QStringLiteral("R"), received.addSecs(s), name, business, where, service,
                     supplemental);
    }

    // Money.
    const qint64 feePerSubject = urgent ? 0 : 4000;
    // In cents: for example, three subjects on a civil paper cost 3 × 4000 = 12000, or 120.00. DVI
    // and CRI papers charge nothing.
    const qint64 serviceCost = feePerSubject * subjectCount;
    // Other fees come in steps of 5.00, from 5.00 to 20.00, and only on non-urgent papers.
    const qint64 otherFees = !urgent && m_random.chance(15) ? 500 * m_random.between(1, 4) : 0;
    QString depositReceipt;
    QString payment;
    QString checkNo;
    // A DOR or INDIGENT paper shows that word in place of a receipt and takes no deposit. A paper
    // with nothing to pay gets no receipt or payment type. The check number is drawn only for K, S
    // and M.
    qint64 deposit = serviceCost + otherFees;
    if (category == QLatin1String("CLD") && m_random.chance(30)) {
        depositReceipt = QStringLiteral("DOR");
        deposit = 0;
    } else if (category == QLatin1String("NON") && m_random.chance(4)) {
        depositReceipt = QStringLiteral("INDIGENT");
        deposit = 0;
    } else if (deposit > 0) {
        depositReceipt = nextReceipt(receivedDay, QStringLiteral("D"));
        payment = paymentType();
        if (payment == QLatin1String("K") || payment == QLatin1String("S") || payment == QLatin1String("M"))
            checkNo = digits(m_random, 4);
    }
    // The status date is the latest service for served or non-executed papers, the serve-by day
    // capped at kLastDay for expired ones, and the receipt day otherwise.
    QDate statusDay = receivedDay;
    if (status == QLatin1String("SERVED") || status == QLatin1String("NON-EXECUTED"))
        statusDay = lastService;
    else if (status == QLatin1String("EXPIRED"))
        statusDay = std::min(serveBy, kLastDay);
    qint64 refund = 0;
    QString refundReceipt, refundCheck;
    QDate refundDay;
    // About 60 in 100 non-executed papers with a deposit refund all of it, 2 to 10 days after the
    // status date.
    if (status == QLatin1String("NON-EXECUTED") && deposit > 0 && m_random.chance(60)) {
        refund = deposit;
        refundDay = std::min(statusDay.addDays(m_random.between(2, 10)), kLastDay);
        refundReceipt = nextReceipt(refundDay, QStringLiteral("R"));
        refundCheck = digits(m_random, 5);
    }

    // Parties.
    QString plaintiff;
    // The plaintiff depends on the category: the state on criminal papers, the revenue department
    // on behalf of a person on child support, a person on DVI, and otherwise a business or a
    // person at even odds.
    if (category == QLatin1String("CRI"))
        plaintiff = QStringLiteral("STATE OF FLORIDA");
    else if (category == QLatin1String("CLD"))
        plaintiff = QStringLiteral("DEPARTMENT OF REVENUE O/B/O ") + personName();
    else if (category == QLatin1String("DVI"))
        plaintiff = personName();
    else
        plaintiff = m_random.chance(50) ? m_random.pick(kBusinessNames) : personName();
    // The hearing date is drawn even when there is no hearing, so the draws that follow stay
    // aligned.
    const bool hearing = category != QLatin1String("ENF") && m_random.chance(60);
    const QDate hearingDay = serveBy.addDays(m_random.between(3, 20));
    QString worksheet;
    // CLD and DVI use their own code. ENF papers choose POS, REP or ENF from the process
    // description. Other categories leave it empty.
    if (category == QLatin1String("DVI") || category == QLatin1String("CLD"))
        worksheet = category;
    else if (category == QLatin1String("ENF"))
        worksheet = process.description.contains(QLatin1String("POSSESSION")) ? QStringLiteral("POS")
                    : process.description.contains(QLatin1String("REPLEVIN")) ? QStringLiteral("REP")
                                                                              : QStringLiteral("ENF");
    const bool dvi = category == QLatin1String("DVI");
    const bool fireSurrender = dvi && m_random.chance(40);
    const bool custody = dvi && m_random.chance(30);
    // The case number's middle code per category, for example "2024-DR-123456" for a child-support
    // paper.
    static const QMap<QString, QString> caseCodes = {{QStringLiteral("CLD"), QStringLiteral("DR")},
                                                     {QStringLiteral("CRI"), QStringLiteral("CF")},
                                                     {QStringLiteral("DVI"), QStringLiteral("DV")},
                                                     {QStringLiteral("ENF"), QStringLiteral("CC")},
                                                     {QStringLiteral("NON"), QStringLiteral("CA")}};
    const QString comments =
        m_random.chance(10) ? QStringLiteral("SUBJECT WORKS NIGHTS; TRY AFTER 1800 HRS.") : QString();

    // The values follow the receipts column list in run() position by position. courtdate is free
    // text such as "03/15/2024 9:00 AM", and the defendant column joins the subject names with ";
    // ".
    m_w.receipts->add(
        {m_random.key(),
         receiptNo,
         category,
         process.key,
         process.description,
         status,
         day(statusDay),
         m_random.chance(25) ? QStringLiteral("%1%2OFF%3").arg(kAgency, yy(receivedDay), digits(m_random, 6))
                             : QString(),
         QStringLiteral("%1-%2-%3").arg(receivedDay.year()).arg(caseCodes.value(category), digits(m_random, 6)),
         category == QLatin1String("CLD") && m_random.chance(70) ? QStringLiteral("DOR") + digits(m_random, 8)
                                                                 : QString(),
         day(receivedDay),
         tod(received.time()),
         m_random.pick(m_clerks).perNo,
         day(receivedDay.addDays(-m_random.between(1, 14))),
         day(serveBy),
         m_random.pick(kLookups.at(2).second),
         m_random.chance(85) ? kHomeCounty : m_random.pick(kLookups.at(3).second),
         hearing ? hearingDay.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" 9:00 AM") : QString(),
         hearing ? m_random.pick(kJudges) : QString(),
         QStringLiteral("CLERK OF THE CIRCUIT COURT, HARLOW COUNTY"),
         plaintiff,
         names.join(QStringLiteral("; ")),
         QString(),
         comments,
         comments.isEmpty() ? 0 : 1,
         DemoValue::money(serviceCost),
         DemoValue::money(otherFees),
         DemoValue::money(deposit),
         DemoValue::money(refund),
         feePerSubject > 0 ? QStringLiteral("SERVICE") : QString(),
         payment,
         checkNo,
         depositReceipt,
         refundReceipt,
         refundCheck,
         day(refundDay),
         dvi && m_random.chance(60) ? 1 : 0,
         dvi && m_random.chance(20) ? 1 : 0,
         fireSurrender ? 1 : 0,
         custody ? 1 : 0,
         fireSurrender ? QStringLiteral("HARLOW COUNTY SHERIFF'S OFFICE") : QString(),
         custody ? QStringLiteral("PETITIONER") : QString(),
         worksheet,
         agentOrEmpty(urgent ? 15 : 75)});

    // About 60 in 100 child-support papers carry one or two code-1 charges, from 50.00 to 3000.75.
    // A cent value of 0 is drawn twice as often as 25, 50 or 75.
    if (category == QLatin1String("CLD") && m_random.chance(60)) {
        const int fines = m_random.between(1, 2);
        for (int f = 0; f < fines; ++f)
            m_w.receiptFee->add(
                {m_random.key(), receiptNo, m_random.pick(kLookups.at(0).second),
                 DemoValue::money(m_random.between(50, 3000) * 100LL + m_random.pick(QList<int>{0, 0, 25, 50, 75}))});
    }
}

// service: assignedto, servedby, title, svcdate, svctime, svclocation, printsvclocation, svctype, svcinfo1.
void TamorSampleGenerator::writeSubject(const QString &receiptNo, const QString &levyNo, const QString &role,
                                        const QDateTime &entered, const QString &name, bool business, const Address &a,
                                        const QVariantList &service, const QStringList &supplemental)
{
    // A subject counts as assigned when its first service value, the deputy, is not empty. Writ
    // debtors pass an empty one and stay unassigned.
    const bool assigned = !service.at(0).toString().isEmpty();
    // The 24 values here fill uniquekey through printsuppinfo; service.mid(1) then fills servedby
    // through svcinfo1.
    QVariantList row = {m_random.key(),
                        receiptNo,
                        levyNo.isEmpty() ? QVariant() : QVariant(levyNo),
                        role,
                        dt(entered),
                        business ? QStringLiteral("B") : QStringLiteral("P"),
                        name,
                        business && m_random.chance(30) ? QStringLiteral("DBA ") + name.section(QLatin1Char(' '), 0, 0)
                                                        : QString(),
                        a.number,
                        a.dir,
                        a.street,
                        a.apt,
                        a.city,
                        kState,
                        a.zip,
                        a.phone,
                        assigned ? QStringLiteral("P") : QString(),
                        service.at(0),
                        assigned ? day(entered.date().addDays(1)) : day(QDate()),
                        assigned ? tod(QTime(8, 0)) : tod(QTime()),
                        m_random.chance(95) ? QStringLiteral("I") : QStringLiteral("O"),
                        0,
                        1,
                        supplemental.isEmpty() ? 0 : 1};
    row += service.mid(1);
    // The dispatch zone and district, taken from the house number so the random draws stay as they were.
    const int house = a.number.toInt();
    // For example, house number 1234 gives zone Z2 (1234 % 3 = 1) and district D3 (1234 % 4 = 2).
    row << QStringLiteral("Z%1").arg(house % 3 + 1) << QStringLiteral("D%1").arg(house % 4 + 1);
    // Always five values, so the purge through other columns are filled with nulls for papers that
    // are not child-support.
    for (int text = 0; text < 5; ++text)
        row << (text < supplemental.size() ? QVariant(supplemental.at(text)) : QVariant());
    m_w.subjects->add(row);
}

void TamorSampleGenerator::writeExecution(const QDateTime &received)
{
    const QDate receivedDay = received.date();
    const QString receiptNo = nextNumber(receivedDay, QStringLiteral("EXEC"));
    const qint64 age = receivedDay.daysTo(kLastDay);
    // The writ is dated 1 to 10 days before receipt, and the judgement 30 to 400 days before the
    // writ.
    const QDate writDay = receivedDay.addDays(-m_random.between(1, 10));
    const QDate judgementDay = writDay.addDays(-m_random.between(30, 400));
    // Only writs received more than 20 days before kLastDay can be served, and about 85 in 100 of
    // those are.
    const bool served = age > 20 && m_random.chance(85);
    const QDate serviceDay = served ? receivedDay.addDays(m_random.between(3, 20)) : QDate();
    const bool businessDebtor = m_random.chance(25);
    const QString defendant = businessDebtor ? m_random.pick(kBusinessNames) : personName();
    const Address where = address();
    const QString plaintiff = m_random.chance(60) ? m_random.pick(kBusinessNames) : personName();

    // Levies first: the execution's status follows theirs.
    const int levies = 1 + m_random.weighted({80, 20});
    // One levy on about 80 in 100 writs, two on the rest. The debtors list is shared between them,
    // so no name is a debtor twice on one writ.
    QStringList statuses;
    QStringList debtors;
    Currency judgement;
    for (int k = 1; k <= levies; ++k) {
        const WrittenLevy levy = writeLevy(receiptNo, received, k, defendant, where, debtors);
        statuses << levy.status;
        if (k == 1)
            judgement = levy.judgement;
    }
    QString status = QStringLiteral("NOT SATISFIED");
    // SATISFIED or EXPIRED only when every levy has that status. Mixed results, such as one
    // satisfied and one expired, stay NOT SATISFIED.
    if (statuses.count(QStringLiteral("SATISFIED")) == statuses.size())
        status = QStringLiteral("SATISFIED");
    else if (statuses.count(QStringLiteral("EXPIRED")) == statuses.size())
        status = QStringLiteral("EXPIRED");

    const QString payment = paymentType();
    // A writ carries one kind of fee: the record & index fee or the certification fee. The draw
    // chooses it (and is kept, so the rest of the sample stays as it was).
    const bool recordFee = m_random.between(1500, 50000) % 2 == 0;
    // The values follow the dockets column list; the fee columns get 20.00 or 10.00 by recordFee,
    // never both.
    m_w.dockets->add({m_random.key(),
                      receiptNo,
                      m_random.chance(30)
                          ? QStringLiteral("%1%2CIV%3").arg(kAgency, yy(receivedDay), digits(m_random, 6))
                          : QString(),
                      QStringLiteral("%1-CC-%2").arg(judgementDay.year()).arg(digits(m_random, 6)),
                      QStringLiteral("ST") + digits(m_random, 7),
                      m_random.chance(50) ? QString::number(m_random.between(1000, 9999)) : QString(),
                      m_random.chance(50) ? QString::number(m_random.between(1, 999)) : QString(),
                      status,
                      day(status == QLatin1String("NOT SATISFIED")
                              ? receivedDay
                              : std::min(receivedDay.addDays(m_random.between(30, 200)), kLastDay)),
                      day(receivedDay),
                      tod(received.time()),
                      day(writDay),
                      day(judgementDay),
                      day(serviceDay),
                      m_random.pick(m_clerks).perNo,
                      served ? m_random.pick(m_deputies).perNo : QString(),
                      served ? where.line() : QString(),
                      m_random.pick(kLookups.at(2).second),
                      kHomeCounty,
                      QStringLiteral("WRIT OF EXECUTION"),
                      judgementText(judgement),
                      plaintiff,
                      defendant,
                      m_random.chance(5) ? m_random.pick(kBusinessNames) : QString(),
                      QString(),
                      0,
                      DemoValue::money(recordFee ? 2000 : 0),
                      DemoValue::money(recordFee ? 0 : 1000),
                      payment,
                      payment == QLatin1String("K") ? digits(m_random, 4) : QString(),
                      nextReceipt(receivedDay, QStringLiteral("E")),
                      agentOrEmpty(85)});
}

TamorSampleGenerator::WrittenLevy
TamorSampleGenerator::writeLevy(const QString &executionNo, const QDateTime &executionReceived, int sequence,
                                const QString &defendant, const Address &defendantAddress, QStringList &writDebtors)
{
    // The levy number: the execution number's year and serial and the levy's sequence.
    const int length = int(executionNo.size());
    // Takes the year and serial from fixed offsets at the end of the writ number. For example,
    // "HCSO24TMR000123EXEC" has 19 characters: offset 4 gives "24", offset 9 gives "000123", and
    // the second levy is "24-000123-2".
    const QString levyNo =
        QStringLiteral("%1-%2-%3").arg(executionNo.mid(length - 15, 2), executionNo.mid(length - 10, 6)).arg(sequence);
    // A second levy comes 10 to 60 days after the writ; its receipt day is capped at kLastDay.
    const QDateTime received = executionReceived.addDays(sequence == 1 ? 0 : m_random.between(10, 60));
    const QDate receivedDay = std::min(received.date(), kLastDay);
    const qint64 age = receivedDay.daysTo(kLastDay);
    const QDate levyDay = std::min(receivedDay.addDays(m_random.between(2, 20)), kLastDay);
    // Levies store the levy type's ChoiceID; the first three types (property, vehicles) can be sold.
    const QList<DemoChoice> &levyTypes = DemoLevyTypes();
    // Indexes 0 to 2 may go to a sale, and only index 2 is a vehicle that gets a description with
    // a VIN.
    const int typeIndex = m_random.between(0, int(levyTypes.size()) - 1);
    const DemoChoice &type = levyTypes.at(typeIndex);
    const bool vehicle = typeIndex == 2;
    // Sales happen only on levies older than 60 days, in about 40 in 100 cases, 30 to 45 days
    // after the levy day.
    const bool sale = typeIndex <= 2 && age > 60 && m_random.chance(40);
    const QDate saleDay = sale ? levyDay.addDays(m_random.between(30, 45)) : QDate();
    const Employee levier = m_random.pick(m_deputies);
    // In cents, from 150000 to 5000099, that is 1,500.00 to 50,000.99.
    const qint64 judgement = m_random.between(1500, 50000) * 100LL + m_random.between(0, 99);
    // About 40 in 100 levies add 1 to 8 percent of the judgement. For example, 3 percent of 250000
    // cents is 7500.
    const qint64 preInterest = m_random.chance(40) ? judgement * m_random.between(1, 8) / 100 : 0;
    // Thousandths of a percent: 4750 becomes the rate text "4.750", which is also stored as the
    // levy's annual interest.
    const int rateMilli = m_random.pick(QList<int>{4750, 5370, 6000, 8000, 12000});
    const QString intOption =
        QStringList{QStringLiteral("J"), QStringLiteral("B"), QStringLiteral("P")}.at(m_random.weighted({60, 30, 10}));
    LevyMoneyInputs money;
    money.judgementAmount = fromCents(judgement);
    money.preInterest = fromCents(preInterest);
    money.intOption = intOption;

    // Debtors: the execution's defendant on the first levy; a later levy, and sometimes a second
    // debtor, is on a further person. The writs list shows a row per debtor of the writ.
    const int debtors = 1 + m_random.weighted({80, 20});
    // Most levies name one debtor and about 20 in 100 name two. Only the first debtor of the first
    // levy is the writ's defendant, at the defendant's address; any other gets a fresh address.
    for (int d = 0; d < debtors; ++d) {
        const bool isDefendant = sequence == 1 && d == 0;
        QString name = defendant;
        // Draws new names until one is not yet a debtor of this writ.
        while (!isDefendant && writDebtors.contains(name))
            name = personName();
        writDebtors << name;
        // Only the defendant can be a business, and only when its name comes from kBusinessNames.
        const bool business = isDefendant && kBusinessNames.contains(defendant);
        writeSubject(
            executionNo, levyNo, QStringLiteral("D"), received.addSecs(d), name, business,
            isDefendant ? defendantAddress : address(),
            {QVariant(), QVariant(), QVariant(), day(QDate()), tod(QTime()), QVariant(), 0, QVariant(), QVariant()});
    }

    // Costs, further deposits, payments, interest.
    const int costs = m_random.between(1, 4);
    // One to four costs, each dated within 30 days after the levy and capped at kLastDay.
    // Advertising is always paid to the same newspaper.
    for (int c = 0; c < costs; ++c) {
        const QString costType = m_random.pick(kLookups.at(1).second);
        m_w.levyExp->add({m_random.key(), levyNo, day(std::min(levyDay.addDays(m_random.between(0, 30)), kLastDay)),
                          costType,
                          costType == QLatin1String("ADVERTISING") ? QStringLiteral("HARLOW COUNTY HERALD")
                                                                   : m_random.pick(kBusinessNames),
                          DemoValue::money(m_random.between(25, 400) * 100LL), digits(m_random, 5)});
    }
    // Zero, one or two further deposits, weighted 60, 30 and 10.
    const int deposits = m_random.weighted({60, 30, 10});
    for (int d = 0; d < deposits; ++d) {
        const QDate when = std::min(levyDay.addDays(m_random.between(1, 40)), kLastDay);
        m_w.levyDep->add({m_random.key(), levyNo, day(when), DemoValue::money(m_random.between(50, 500) * 100LL),
                          digits(m_random, 4), nextReceipt(when, QStringLiteral("A"))});
    }
    // Only levies received more than 90 days before kLastDay can be satisfied.
    const bool satisfied = age > 90 && m_random.chance(35);
    // A satisfied levy has one to three payments. Any other levy has zero to three.
    const int payments = satisfied ? m_random.between(1, 3) : m_random.weighted({40, 30, 20, 10});
    qint64 paid = 0;
    for (int p = 0; p < payments; ++p) {
        // Satisfied payments add up to exactly the judgement, with the last one taking the
        // remainder. For example, 100001 cents in three payments gives 33333, 33333 and 33335.
        // Other payments run from 50.00 to 1,000.00.
        const qint64 amount = satisfied ? (p + 1 == payments ? judgement - paid : judgement / payments)
                                        : m_random.between(50, 1000) * 100LL;
        paid += amount;
        // Each later payment is spaced by a larger multiple of a fresh draw, capped at kLastDay.
        // The dates need not rise in payment order.
        const QDate when = std::min(levyDay.addDays(m_random.between(5, 80) * (p + 1)), kLastDay);
        m_w.levyPay->add({m_random.key(), levyNo, day(when), DemoValue::money(amount), digits(m_random, 4),
                          nextReceipt(when, QStringLiteral("P"))});
        // The interest below is computed from all of these payments, so payments must be written
        // first.
        money.payments << LevyPayment{when, fromCents(amount)};
    }
    // The first interest period starts 30 to 300 days before receipt. A second one, on about 30 in
    // 100 levies, starts the day after the first ends.
    QDate from = receivedDay.addDays(-m_random.between(30, 300));
    const int periods = 1 + m_random.weighted({70, 30});
    for (int p = 0; p < periods; ++p) {
        const QDate to = from.addDays(m_random.between(90, 364));
        const QString rate = QString::number(rateMilli / 1000.0, 'f', 3);
        // The same calculation the levy form uses, so generated amounts match what
        // storeInterestByTheProgramsRule would compute.
        const Currency interest =
            LevyMoney::CalculateInterestRecord(money, LevyInterestRow{from, to, InterestRate::fromString(rate)});
        m_w.levyInt->add({m_random.key(), levyNo, day(from), day(to), rate, interest.toString(2)});
        from = to.addDays(1);
    }

    // Only an unsatisfied levy older than 500 days can expire, and about 30 in 100 of those do.
    QString status = satisfied ? QStringLiteral("SATISFIED") : QStringLiteral("NOT SATISFIED");
    if (!satisfied && age > 500 && m_random.chance(30))
        status = QStringLiteral("EXPIRED");
    const QString depositType = paymentType();
    const qint64 advertising = sale ? m_random.between(60, 150) * 100LL : 0;
    // The values follow the levy column list in order. In cents, the fixed amounts include a 40.00
    // levy fee, plus a 500.00 liquidation amount and half the judgement as sale money when there
    // is a sale.
    m_w.levy->add(
        {m_random.key(),
         levyNo,
         executionNo,
         type.choiceId,
         m_random.pick(m_clerks).perNo,
         levier.perNo,
         m_random.pick(m_deputies).perNo,
         day(receivedDay),
         tod(received.time()),
         day(status == QLatin1String("NOT SATISFIED") ? receivedDay : std::min(levyDay.addDays(90), kLastDay)),
         day(levyDay),
         tod(QTime(m_random.between(8, 17), m_random.between(0, 59))),
         day(saleDay),
         tod(sale ? QTime(10, 0) : QTime()),
         day(receivedDay),
         status,
         sale ? QStringLiteral("NORTH STEPS, HARLOW COUNTY COURTHOUSE") : QString(),
         sale ? levier.perNo : QString(),
         vehicle ? m_random.pick(kVehicles) + QStringLiteral(" VIN ") + digits(m_random, 8) : QString(),
         QStringLiteral("LEVY UPON %1 OF THE DEBTOR").arg(type.description),
         QString(),
         0,
         0,
         DemoValue::money(judgement),
         DemoValue::money(preInterest),
         DemoValue::money(sale ? 50000 : 0),
         DemoValue::money(sale ? judgement / 2 : 0),
         DemoValue::money(satisfied ? 1000 : 0),
         DemoValue::money(4000),
         DemoValue::money(advertising),
         DemoValue::money(sale ? 1000 : 0),
         DemoValue::money(sale ? 5000 : 0),
         DemoValue::money(m_random.between(10, 20) * 100LL),
         DemoValue::money(satisfied ? 1000 : 0),
         DemoValue::money(m_random.between(250, 1000) * 100LL),
         depositType,
         depositType == QLatin1String("K") ? digits(m_random, 4) : QString(),
         nextReceipt(receivedDay, QStringLiteral("L")),
         QString::number(rateMilli / 1000.0, 'f', 3),
         intOption});
    // Returns the judgement as the Currency that LevyMoney used.
    return {status, money.judgementAmount};
}

void TamorSampleGenerator::moveCounters()
{
    // Sets an existing nextno row only; a type with no row is left unchanged.
    const auto setCounter = [this](const QString &type, int value) {
        QSqlQuery query(m_db->database());
        query.prepare(QStringLiteral("UPDATE nextno SET nextno = ? WHERE type = ?"));
        query.addBindValue(value);
        query.addBindValue(type);
        if (!query.exec())
            throw EDatabaseError(query.lastError().text());
    };
    // m_receiptCounter already holds the first unused number, so the server's next receipt follows
    // the last one generated.
    setCounter(QStringLiteral("RECEIPT"), m_receiptCounter);
    // Agent ids run from 1 to agents, so the counter starts at agents + 1.
    setCounter(QStringLiteral("ATTORNEY"), m_volume.agents + 1);
    moveDocumentNumberCounter();
}

// The server numbers documents and executions per year; the demo's numbers of the current year
// are taken, so the server's counter starts after them (new papers never collide with them).
void TamorSampleGenerator::moveDocumentNumberCounter()
{
    // Uses the clock's current year, not the data's years. Outside 2024 to 2026 there are no
    // generated serials for it and nothing is stored.
    const int year = QDate::currentDate().year();
    const auto used = m_serialOfYear.find(year);
    if (used == m_serialOfYear.end())
        return;
    std::unique_ptr<SqlConnection> cfg = m_suite.open(QStringLiteral("CFG"));
    QSqlQuery query(cfg->database());
    query.prepare(cfg->prepareForStatement(cfg->dialect().upsert(
        QStringLiteral("cfgnextnumber"),
        {QStringLiteral("type"), QStringLiteral("agency"), QStringLiteral("serverkey")},
        {QStringLiteral("uniquekey"), QStringLiteral("numberyear"), QStringLiteral("lastnumber")})));
    query.bindValue(QStringLiteral(":type"), QStringLiteral("TMR"));
    query.bindValue(QStringLiteral(":agency"), kAgency);
    query.bindValue(QStringLiteral(":serverkey"), kServerKey);
    query.bindValue(QStringLiteral(":uniquekey"), UniqueKey::newKey());
    // Two-digit year, as in the numbers themselves: 2025 gives 25, and lastnumber is that year's
    // highest serial.
    query.bindValue(QStringLiteral(":numberyear"), year % 100);
    query.bindValue(QStringLiteral(":lastnumber"), used->second);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
}

// ---------------------------------------------------------------- upgrade of an older suite

QSqlQuery selectAll(SqlConnection &db, const QString &sql)
{
    // Forward-only, since each query is read once from start to end.
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw EDatabaseError(query.lastError().text());
    return query;
}

Currency moneyValue(const QVariant &value)
{
    // A null column reads as a default Currency instead of failing the conversion.
    return value.isNull() ? Currency() : DataValues::coerce(value, DataType::Currency).value<Currency>();
}

QDate dateValue(const QVariant &value)
{
    return value.isNull() ? QDate() : DataValues::coerce(value, DataType::DateTime).toDateTime().date();
}

// Sets one column of the rows with the given keys to the values given.
void updateByKey(SqlConnection &db, const QString &table, const QString &column,
                 const QList<std::pair<QString, QString>> &keysAndValues)
{
    // Nothing to update, so no statement is prepared.
    if (keysAndValues.isEmpty())
        return;
    QSqlQuery update(db.database());
    // The table and column are put into the SQL text; only key and value are bound.
    if (!update.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE uniquekey = ?").arg(table, column)))
        throw EDatabaseError(update.lastError().text());
    for (const auto &[key, value] : keysAndValues) {
        update.bindValue(0, value);
        update.bindValue(1, key);
        if (!update.exec())
            throw EDatabaseError(update.lastError().text());
    }
}

// Every interest row's amount as the levy form computes it from the levy's judgement,
// pre-judgement interest, interest option and payments; returns how many rows differed.
int storeInterestByTheProgramsRule(SqlConnection &db)
{
    // The inputs of the levy form's calculation, per levy number. A duplicate levyno would
    // overwrite the earlier row's values.
    std::map<QString, LevyMoneyInputs> levies;
    for (QSqlQuery levy =
             selectAll(db, QStringLiteral("SELECT levyno, judgementamount, preinterest, intoption FROM levy"));
         levy.next();) {
        LevyMoneyInputs &money = levies[levy.value(0).toString()];
        money.judgementAmount = moneyValue(levy.value(1));
        money.preInterest = moneyValue(levy.value(2));
        money.intOption = levy.value(3).toString().trimmed().toUpper();
    }
    // Payments are added in date order per levy, whatever order they were written in.
    for (QSqlQuery payment = selectAll(
             db, QStringLiteral("SELECT levyno, paydate, amount FROM levypay ORDER BY levyno, paydate, amount"));
         payment.next();) {
        const auto levy = levies.find(payment.value(0).toString());
        if (levy != levies.end())
            levy->second.payments << LevyPayment{dateValue(payment.value(1)), moneyValue(payment.value(2))};
    }
    QList<std::pair<QString, QString>> changed;
    for (QSqlQuery row =
             selectAll(db, QStringLiteral("SELECT uniquekey, levyno, datefrom, dateto, rate, amount FROM levyint"));
         row.next();) {
        const auto levy = levies.find(row.value(1).toString());
        // Interest rows of unknown levies are left as they are.
        if (levy == levies.end())
            continue;
        const Currency amount = LevyMoney::CalculateInterestRecord(
            levy->second,
            LevyInterestRow{dateValue(row.value(2)), dateValue(row.value(3)), InterestRate::fromValue(row.value(4))});
        // A null amount, or one different from the computed value, is rewritten, stored with four
        // decimals.
        if (row.value(5).isNull() || moneyValue(row.value(5)) != amount)
            changed.append({row.value(0).toString(), amount.toString(4)});
    }
    updateByKey(db, QStringLiteral("levyint"), QStringLiteral("amount"), changed);
    return int(changed.size());
}

// True for a judgement text in the generator's wording: the prefix and an amount alone.
bool isGeneratedJudgementText(const QString &text)
{
    // Only the prefix plus a bare amount such as "$2,500.00" matches. A text with more words after
    // the amount is hand-written and is kept.
    static const QRegularExpression amount(QStringLiteral("^\\$[0-9,]+\\.[0-9]{2}$"));
    return text.startsWith(kJudgementPrefix) && amount.match(text.mid(kJudgementPrefix.size())).hasMatch();
}

// Each writ's judgement text in the generator's wording states its first levy's judgement
// amount; returns how many texts changed.
int stateTheLeviesJudgements(SqlConnection &db)
{
    QList<std::pair<QString, QString>> changed;
    QSet<QString> seen;
    // Ordered by writ and levy number, so the first row seen for each docket is its first levy.
    for (QSqlQuery writ =
             selectAll(db, QStringLiteral("SELECT d.uniquekey, d.judgement, l.judgementamount FROM dockets d "
                                          "JOIN levy l ON l.receiptno = d.receiptno "
                                          "ORDER BY d.receiptno, l.levyno"));
         writ.next();) {
        const QString key = writ.value(0).toString();
        if (seen.contains(key))
            continue; // a later levy of the same writ
        seen.insert(key);
        const QString text = writ.value(1).toString();
        // Writs without a levy amount, or with their own wording, keep their text.
        if (writ.value(2).isNull() || !isGeneratedJudgementText(text))
            continue;
        const QString stated = judgementText(moneyValue(writ.value(2)));
        if (text != stated)
            changed.append({key, stated});
    }
    updateByKey(db, QStringLiteral("dockets"), QStringLiteral("judgement"), changed);
    return int(changed.size());
}

} // namespace

void fillDemoTamor(DemoSuite &suite, const DemoTamorVolume &volume)
{
    // The generator lives only for this call; all its state is rebuilt on each run.
    TamorSampleGenerator(suite, volume).run();
}

DemoTamorUpgrade upgradeDemoTamor(DemoSuite &suite)
{
    std::unique_ptr<SqlConnection> db = suite.open(QStringLiteral("TAMOR"));
    // Both fixes commit together, or neither does.
    SqlTransaction transaction(*db);
    DemoTamorUpgrade changed;
    changed.interestAmounts = storeInterestByTheProgramsRule(*db);
    changed.judgementTexts = stateTheLeviesJudgements(*db);
    transaction.commit();
    // The summary gets a line only when something changed, so a suite that is already up to date
    // reports nothing.
    if (changed.interestAmounts > 0 || changed.judgementTexts > 0)
        suite.addSummaryLine(QStringLiteral("Court-process records brought to the program's rules: %1 interest "
                                            "amounts, %2 judgement texts")
                                 .arg(changed.interestAmounts)
                                 .arg(changed.judgementTexts));
    return changed;
}
