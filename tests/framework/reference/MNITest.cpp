/*
 * Tests the MNI data module TdtmMNI against a database that the fixture fills through exec() on
 * the MNI, ARREST and CFG connections. create() builds the module and runs AfterConstruction
 * before any use. The tests then open a person's detail datasets by number and check the
 * calculated age, name and juvenile fields. They also check which arrests are shown depending on
 * the logged-in user's juvenile right, the wanted flags, and the print text. The last test checks
 * that the reserved column names date, from, to, begin and end work in hand-written and generated
 * statements.
 */
#include "ReferenceTest.h"

#include "framework/config/TollvikCfg.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvSQLDatabase.h"
#include "framework/reference/dmMNI.h"
#include "platform/dataset/DisplayFormat.h"
#include "support/MessageBoxRecorder.h"

#include <QDate>

class MNITest : public ReferenceTest
{
protected:
    std::unique_ptr<TdtmMNI> create()
    {
        auto module = std::make_unique<TdtmMNI>();
        module->AfterConstruction();
        return module;
    }
    void addPerson(const QString &number, const QString &last, const QString &first, const QVariant &middle,
                   const QVariant &title, const QDate &dob, int leo = 0, int stateAttorney = 0)
    {
        // Uses number as mnino, as zksoid and, with a "key" prefix, as the unique key. middle and
        // title are QVariants so a test can store NULL; leo and stateAttorney go into i_leo and
        // i_stateatt.
        exec(QStringLiteral("MNI"),
             QStringLiteral(
                 "INSERT INTO mni (uniquekey, mnino, zksoid, lname, fname, mname, title, dob, i_leo, i_stateatt) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QStringLiteral("key") + number, number, number, last, first, middle, title, date(dob), leo,
              stateAttorney});
    }
    void addArrest(const QString &arrestNo, const QString &mniNo, const QDate &dob, const QDate &occurred,
                   const QString &showCode, const QString &ageGroup = QStringLiteral("General"))
    {
        // Writes two rows per arrest. The arrest row uses the occurrence date as both report and
        // occurrence date. The arr_per row links it to the person through zksoid, with type 'F',
        // warrant status 'ACT', the age group in code and showCode in showcode.
        exec(
            QStringLiteral("ARREST"),
            QStringLiteral(
                "INSERT INTO arrest (uniquekey, arrestno, reportdate, occur_date, offenseno) VALUES (?, ?, ?, ?, 'OF1')"),
            {QStringLiteral("a") + arrestNo, arrestNo, date(occurred), date(occurred)});
        exec(QStringLiteral("ARREST"),
             QStringLiteral(
                 "INSERT INTO arr_per (uniquekey, arrestno, zksoid, dob, arresttype, warstatus, code, showcode) "
                 "VALUES (?, ?, ?, ?, 'F', 'ACT', ?, ?)"),
             {QStringLiteral("p") + arrestNo, arrestNo, mniNo, date(dob), ageGroup, showCode});
    }
    static QStringList arrestNumbers(Dataset &arrests)
    {
        QStringList numbers;
        // Walks the dataset from its first row and leaves it at eof, keeping the order in which
        // the dataset returns rows.
        for (arrests.first(); !arrests.eof(); arrests.next())
            numbers << arrests.fieldByName(QStringLiteral("ARRESTNO")).asString();
        return numbers;
    }
};

TEST_P(MNITest, CalculatedAgeNameAndJuvenileFlag)
{
    const QDate today = QDate::currentDate();
    const struct
    {
        const char *number;
        const char *middle;
        const char *title;
        QDate dob;
        // With no date of birth the calculated age is NULL.
        int age; // -1: empty
        bool juvenile;
        const char *name;
    } people[] = {
        {"M1", "Q", "JR", QDate(), -1, false, "DOE JR, JOHN Q"},
        {"M2", nullptr, nullptr, today, 0, true, "DOE , JOHN "},
        {"M3", "A", nullptr, today.addYears(-18), 18, false, "DOE , JOHN A"},
        {"M4", "B", nullptr, today.addYears(-18).addDays(1), 17, true, "DOE , JOHN B"},
        {"M5", "C", "SR", today.addYears(-40).addDays(-1), 40, false, "DOE SR, JOHN C"},
    };
    // Names are expected as "LNAME TITLE, FNAME MNAME", with missing parts left blank. M2 has
    // neither and gives "DOE , JOHN ".
    for (const auto &p : people)
        addPerson(QString::fromLatin1(p.number), QStringLiteral("DOE"), QStringLiteral("JOHN"),
                  p.middle ? QVariant(QString::fromLatin1(p.middle)) : QVariant(),
                  p.title ? QVariant(QString::fromLatin1(p.title)) : QVariant(), p.dob);
    auto module = create();
    for (const auto &p : people) {
        module->OpenAllDetailDataSets(QString::fromLatin1(p.number));
        ASSERT_EQ(module->tblMNI->recordCount(), 1) << p.number;
        const Field &age = module->tblMNI->fieldByName(QStringLiteral("CalcAge"));
        if (p.age < 0)
            EXPECT_TRUE(age.isNull()) << p.number;
        else
            EXPECT_EQ(age.asInteger(), p.age) << p.number;
        EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("Juv")).asBoolean(), p.juvenile) << p.number;
        const Field &juvenile = module->tblMNI->fieldByName(QStringLiteral("Juv"));
        // The Juv field's display format shows "JUV" for true and nothing for false.
        EXPECT_EQ(DisplayFormat::formatValue(juvenile.displayFormat(), juvenile.value()),
                  p.juvenile ? QStringLiteral("JUV") : QString())
            << p.number;
        EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("Name")).asString(), QString::fromLatin1(p.name))
            << p.number;
    }
    // LIKE finds every person of a pattern.
    module->OpenAllDetailDataSets(QStringLiteral("M%"));
    EXPECT_EQ(module->tblMNI->recordCount(), 5);
    // Closing must deactivate both the person table and the arrest lookup.
    module->CloseAllDetailDataSets();
    EXPECT_FALSE(module->tblMNI->isActive());
    EXPECT_FALSE(module->tblArrPerLookup->isActive());
}

TEST_P(MNITest, ArrestsAsAJuvenileShowOnlyWithTheJuvenileRightAndSetTheWantedFlags)
{
    const QDate dob = QDate::currentDate().addYears(-20);
    addPerson(QStringLiteral("M1"), QStringLiteral("ROE"), QStringLiteral("RICK"), QVariant(), QVariant(), dob);
    exec(QStringLiteral("ARREST"),
         QStringLiteral("INSERT INTO cfgarrtype (uniquekey, groupid, code, shortdescr, descript) VALUES "
                        "('t1', 1, 'F', 'FEL', 'Felony'), ('t2', 2, 'ACT', 'ACT', 'Active warrant')"));
    // The person was born 20 years ago, so AR15, AR19 and AR17 happen at ages 15, 19 and 17. The
    // expected lists give the latest occurrence first.
    addArrest(QStringLiteral("AR15"), QStringLiteral("M1"), dob, dob.addYears(15), QStringLiteral("S"));
    addArrest(QStringLiteral("AR19"), QStringLiteral("M1"), dob, dob.addYears(19), QStringLiteral("A"));
    // The age group decides: at 17 a juvenile for "General" (18), not for "S" (16).
    exec(QStringLiteral("CFG"),
         QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid, variablevalue) "
                        "VALUES ('k1', 'JuvenileAges', 'S', '16')"));
    addArrest(QStringLiteral("AR17"), QStringLiteral("M1"), dob, dob.addYears(17), QStringLiteral("A"),
              QStringLiteral("S"));
    auto module = create();
    ASSERT_EQ(user.afterLogin.size(), 1u);

    // Before any login the parameter is unset: juvenile arrests stay hidden.
    module->OpenAllDetailDataSets(QStringLiteral("M1"));
    // AR15 is the only juvenile arrest, so it is missing both before any login and after a login
    // without the right. AR17 shows because of its age group.
    EXPECT_EQ(arrestNumbers(*module->tblArrPerLookup), QStringList({"AR19", "AR17"}));
    user.login(QStringLiteral("DEPUTY"), false);
    module->OpenAllDetailDataSets(QStringLiteral("M1"));
    EXPECT_EQ(arrestNumbers(*module->tblArrPerLookup), QStringList({"AR19", "AR17"}));
    module->tblArrPerLookup->first();
    // The descriptions come from the cfgarrtype rows: the short description of code F for the
    // arrest type, and the long description of ACT for the warrant status.
    EXPECT_EQ(module->tblArrPerLookup->fieldByName(QStringLiteral("ARRESTTYPEDESC")).asString(), QStringLiteral("FEL"));
    EXPECT_EQ(module->tblArrPerLookup->fieldByName(QStringLiteral("WARSTATUSDESC")).asString(),
              QStringLiteral("Active warrant"));

    user.login(QStringLiteral("CLERK"), true);
    module->OpenAllDetailDataSets(QStringLiteral("M1"));
    EXPECT_EQ(arrestNumbers(*module->tblArrPerLookup), QStringList({"AR19", "AR17", "AR15"}));

    // For M1, ARREST and WARACT become 1 and WAROTH 0, since the only warrant status written is
    // 'ACT'. The lookup must not stay filtered afterwards, and an unknown person gives false.
    EXPECT_TRUE(module->UpdateMNIWantedFlags(QStringLiteral("M1"), true, true));
    EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("ARREST")).asInteger(), 1);
    EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("WARACT")).asInteger(), 1);
    EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("WAROTH")).asInteger(), 0);
    EXPECT_FALSE(module->tblArrPerLookup->filtered());
    EXPECT_FALSE(module->UpdateMNIWantedFlags(QStringLiteral("NOBODY"), true, true));

    // The flags describe the person: a user without the juvenile right keeps the warrant of the
    // arrest at 15 flagged, and still does not see that arrest.
    user.login(QStringLiteral("DEPUTY"), false);
    // The flags are computed from all of the person's arrests, including the hidden juvenile one,
    // while the visible list still leaves out AR15.
    EXPECT_TRUE(module->UpdateMNIWantedFlags(QStringLiteral("M1"), true, true));
    EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("ARREST")).asInteger(), 1);
    EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("WARACT")).asInteger(), 1);
    EXPECT_EQ(module->tblMNI->fieldByName(QStringLiteral("WAROTH")).asInteger(), 0);
    EXPECT_EQ(arrestNumbers(*module->tblArrPerLookup), QStringList({"AR19", "AR17"}));

    // A database error is shown when asked, without the engine's text, and gives false.
    ErrorBoxRecorder boxes;
    module->OpenAllDetailDataSets(QStringLiteral("M1"));
    // Renaming waroth makes the flag update fail on the database.
    exec(QStringLiteral("MNI"), QStringLiteral("ALTER TABLE mni RENAME COLUMN waroth TO waroth_old"));
    EXPECT_FALSE(module->UpdateMNIWantedFlags(QStringLiteral("M1"), false, true));
    ASSERT_EQ(boxes.messages.size(), 1);
    EXPECT_TRUE(boxes.messages.first().startsWith(QStringLiteral("Cannot update MNI Warrant status.\r\n")));
    const QString cause = boxes.messages.first().section(QStringLiteral("\r\n"), 1);
    for (const char *engineText : {"waroth", "mni", "update", "column"})
        EXPECT_FALSE(cause.contains(QLatin1String(engineText), Qt::CaseInsensitive)) << cause.toStdString();
    EXPECT_FALSE(module->UpdateMNIWantedFlags(QStringLiteral("M1"), false, false));
    EXPECT_EQ(boxes.messages.size(), 1);
}

TEST_P(MNITest, PrintInfoForNoPersonAProtectedPersonAndAFullPerson)
{
    // Both protection flags set to 1 must reduce the print to the two protected-class lines and
    // "Information Private.".
    addPerson(QStringLiteral("LEO1"), QStringLiteral("BLUE"), QStringLiteral("BOB"), QVariant(), QVariant(),
              QDate(1970, 1, 1), 1, 1);
    addPerson(QStringLiteral("M1"), QStringLiteral("DOE"), QStringLiteral("JOHN"), QStringLiteral("Q"), QVariant(),
              QDate(1980, 5, 6));
    exec(QStringLiteral("MNI"),
         QStringLiteral("UPDATE mni SET b_city = 'Millbrook', b_state = 'FL', citizen_of = 'USA' WHERE zksoid = 'M1'"));
    exec(QStringLiteral("MNI"),
         QStringLiteral(
             "INSERT INTO mni_phone (uniquekey, mnino, phone, \"date\") VALUES ('ph1', 'M1', '(850)555-1234', ?)"),
         {date(QDate(2024, 3, 1))});
    // ad1 is the current address and has a linked phone; ad2 has an empty quad and a NULL suite.
    // The expected text shows ad1 first with "Phone:", and ad2 with a double space and no
    // "Apt/Lot:".
    exec(QStringLiteral("MNI"),
         QStringLiteral("INSERT INTO mni_add (uniquekey, zksoid, housenu, quad, street, housesu, city, state, zip, "
                        "fkphonenum, \"date\", currentadd) VALUES "
                        "('ad1', 'M1', '12', 'N', 'OAK ST', '4', 'MILLBROOK', 'FL', '32001', 'ph1', ?, 1), "
                        "('ad2', 'M1', '9', '', 'ELM AVE', NULL, 'ABELTOWN', 'GA', '30001', NULL, ?, 0)"),
         {date(QDate(2024, 3, 1)), date(QDate(2020, 1, 2))});
    exec(QStringLiteral("MNI"),
         QStringLiteral("INSERT INTO mni_occu (uniquekey, zksoid, business, title, housenu, quad, street, housesu, "
                        "city, state, zip, \"date\") VALUES ('oc1', 'M1', 'ACME', 'CLERK', '5', 'S', 'MAIN ST', "
                        "'200', 'MILLBROOK', 'FL', '32001', ?)"),
         {date(QDate(2023, 7, 8))});
    exec(QStringLiteral("MNI"),
         QStringLiteral("INSERT INTO mni_aka (uniquekey, zksoid, lname, fname, mname, title, dob, \"date\") "
                        "VALUES ('ak1', 'M1', 'DOE', 'JACK', 'Q', 'JR', ?, ?)"),
         {date(QDate(1980, 5, 6)), date(QDate(2022, 1, 1))});
    auto module = create();

    // For an unknown person, a given address comes before the not-found line. Without an address,
    // only the not-found line is printed.
    EXPECT_EQ(module->GetMniPrintInfo(QStringLiteral("NONE"), 1, QStringLiteral("1 MAIN ST")),
              QStringLiteral("Address\n1 MAIN ST\n* No Details found in MNI.\n"));
    EXPECT_EQ(module->GetMniPrintInfo(QStringLiteral("NONE"), 1, QString()),
              QStringLiteral("* No Details found in MNI.\n"));
    EXPECT_EQ(
        module->GetMniPrintInfo(QStringLiteral("LEO1"), 1, QString()),
        QStringLiteral("(Law Enforcement Official, Former, Spouse, or Child of LEO)\r\n(State Attorney or Judge)\r\n"
                       "Information Private."));
    // With the second argument 1, the full print has birth location, addresses, occupations,
    // aliases and street names, with dates as m/d/yyyy. No street names exist, so "* none found in
    // MNI *" is printed.
    EXPECT_EQ(module->GetMniPrintInfo(QStringLiteral("M1"), 1, QString()),
              QStringLiteral("Birth Location: City: Millbrook State: FL Citizenship: USA \n"
                             "Addresses (Current/Last Known is Listed First)\n"
                             "     12 N OAK ST Apt/Lot: 4 MILLBROOK FL 32001 Phone: (850)555-1234 Entered: 3/1/2024\n"
                             "     9  ELM AVE ABELTOWN GA 30001 Entered: 1/2/2020\n"
                             "Occupations (Current/Last Known is Listed First)\n"
                             "     Business: ACME, Job Title: CLERK, Entered: 7/8/2023\n"
                             "\t     5 S MAIN ST Suite: 200 MILLBROOK FL 32001\n"
                             "Aliases (Last, First Middle Title DOB)\n"
                             "     DOE, JACK Q JR 5/6/1980\n"
                             "Street Names\n"
                             "     * none found in MNI *\n"));
    // With 0 and a given address, that address replaces the address list, and aliases and street
    // names are left out.
    EXPECT_EQ(module->GetMniPrintInfo(QStringLiteral("M1"), 0, QStringLiteral("1 MAIN ST")),
              QStringLiteral("Birth Location: City: Millbrook State: FL Citizenship: USA \n"
                             "Address\n1 MAIN ST\n"
                             "Occupations (Current/Last Known is Listed First)\n"
                             "     Business: ACME, Job Title: CLERK, Entered: 7/8/2023\n"
                             "\t     5 S MAIN ST Suite: 200 MILLBROOK FL 32001\n"));
}

TEST_P(MNITest, PhonesLogAndReservedColumnNamesOnHandWrittenAndGeneratedStatements)
{
    addPerson(QStringLiteral("M1"), QStringLiteral("O'NEIL"), QStringLiteral("ANN"), QVariant(), QVariant(),
              QDate(1990, 2, 3));
    auto module = create();
    EXPECT_EQ(module->AddPhone(QStringLiteral("M1"), QStringLiteral("   "), 1, QDateTime(), QDateTime()), QString());
    const QString key =
        module->AddPhone(QStringLiteral("M1"), QStringLiteral("555'0100"), 2, QDateTime(QDate(2024, 1, 2), QTime(0, 0)),
                         QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(key.size(), 22);
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT count(*) FROM mni_phone")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("MNI"),
                     QStringLiteral(
                         "SELECT phone || '/' || phonetype || '/' || primarynumber FROM mni_phone WHERE uniquekey = ?"),
                     {key})
                  .toString(),
              QStringLiteral("555'0100/2/0"));
    EXPECT_TRUE(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"to\" FROM mni_phone")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"from\" FROM mni_phone")).toDateTime().date(),
              QDate(2024, 1, 2));
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"date\" FROM mni_phone")).toDateTime().date(),
              QDate::currentDate());

    // A table's generated statements: ORDER BY, UPDATE and DELETE name FROM, TO and DATE.
    TKvMSTable phones;
    phones.setConnection(&module->dbMNI->connection());
    phones.setTableName(QStringLiteral("MNI_PHONE"));
    // ORDER BY, and the UPDATE generated by post(), must work with the reserved names DATE, FROM
    // and TO.
    phones.setOrderFields(QStringLiteral("DATE DESC, FROM"));
    phones.open();
    ASSERT_EQ(phones.recordCount(), 1);
    phones.edit();
    phones.fieldByName(QStringLiteral("TO")).setValue(QDateTime(QDate(2025, 5, 5), QTime(0, 0)));
    phones.fieldByName(QStringLiteral("FROM")).setValue(QDateTime(QDate(2024, 1, 3), QTime(0, 0)));
    phones.post();
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"to\" FROM mni_phone")).toDateTime().date(),
              QDate(2025, 5, 5));
    phones.close();

    // Custom statements of the addresses write FROM, TO and DATE; the joined phone comes along.
    module->OpenAllDetailDataSets(QStringLiteral("M1"));
    TKvMSQuery &addresses = *module->tblMNI_ADD;
    addresses.append();
    addresses.fieldByName(QStringLiteral("ZKSOID")).setValue(QStringLiteral("M1"));
    addresses.fieldByName(QStringLiteral("STREET")).setValue(QStringLiteral("OAK ST"));
    addresses.fieldByName(QStringLiteral("FKPHONENUM")).setValue(key);
    addresses.fieldByName(QStringLiteral("from")).setValue(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    addresses.fieldByName(QStringLiteral("ADD_DATE")).setValue(QDateTime(QDate(2020, 1, 5), QTime(0, 0)));
    addresses.post();
    addresses.refresh();
    ASSERT_EQ(addresses.recordCount(), 1);
    EXPECT_EQ(addresses.fieldByName(QStringLiteral("PHONE")).asString(), QStringLiteral("555'0100"));
    addresses.edit();
    addresses.fieldByName(QStringLiteral("to")).setValue(QDateTime(QDate(2021, 6, 30), QTime(0, 0)));
    addresses.post();
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"to\" FROM mni_add")).toDateTime().date(),
              QDate(2021, 6, 30));
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"date\" FROM mni_add")).toDateTime().date(),
              QDate(2020, 1, 5));
    // Deleting through the custom statement must remove the row from the table.
    addresses.deleteRecord();
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT count(*) FROM mni_add")).toInt(), 0);

    // Occupations: BEGIN and END through the custom statements.
    TKvMSQuery &jobs = *module->tblMNI_OCCU;
    jobs.append();
    jobs.fieldByName(QStringLiteral("ZKSOID")).setValue(QStringLiteral("M1"));
    // BEGIN and END are reserved too, and must reach the table through the occupation query's
    // custom statements.
    jobs.fieldByName(QStringLiteral("begin")).setValue(QDateTime(QDate(2019, 1, 1), QTime(0, 0)));
    jobs.fieldByName(QStringLiteral("end")).setValue(QDateTime(QDate(2019, 12, 31), QTime(0, 0)));
    jobs.post();
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"end\" FROM mni_occu")).toDateTime().date(),
              QDate(2019, 12, 31));

    // Aliases: the generated statements write DATE.
    TKvMSQuery &aliases = *module->tblMNI_AKA;
    aliases.append();
    aliases.fieldByName(QStringLiteral("ZKSOID")).setValue(QStringLiteral("M1"));
    aliases.fieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("NEIL"));
    aliases.fieldByName(QStringLiteral("date")).setValue(QDateTime(QDate(2022, 2, 2), QTime(0, 0)));
    aliases.post();
    // Editing an alias after posting it must update date through the generated UPDATE.
    aliases.edit();
    aliases.fieldByName(QStringLiteral("date")).setValue(QDateTime(QDate(2023, 3, 3), QTime(0, 0)));
    aliases.post();
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"date\" FROM mni_aka")).toDateTime().date(),
              QDate(2023, 3, 3));

    // The log row copies the person and names the user.
    user.userName = QStringLiteral("CLERK");
    module->WriteLogRecord(QStringLiteral("Viewed"));
    EXPECT_EQ(
        scalar(QStringLiteral("MNI"),
               QStringLiteral("SELECT mnino || '/' || username || '/' || lname || '/' || log_action FROM mni_log"))
            .toString(),
        QStringLiteral("M1/CLERK/O'NEIL/Viewed"));
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT \"date\" FROM mni_log")).toDateTime().date(),
              QDate::currentDate());
    // With no person open, no log row is written, so the count stays at 1.
    module->OpenAllDetailDataSets(QStringLiteral("NOBODY"));
    module->WriteLogRecord(QStringLiteral("Viewed"));
    EXPECT_EQ(scalar(QStringLiteral("MNI"), QStringLiteral("SELECT count(*) FROM mni_log")).toInt(), 1);
}

// Instantiates the parameterized MNITest cases above.
TAMORIX_BOTH_ENGINES(MNITest);
