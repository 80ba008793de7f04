/*
 * Tests the court-process data module against a database seeded per test, under each database
 * engine the suite runs. Each test seeds rows through the fixture's run and scalar calls on the
 * tamor and empmast connections, then builds a module with createModule. That module reads what is
 * already stored, so seed first, or refresh the dataset after a later change. Tests that need a
 * second user build a second module. Each module has its own connection, so row locks and ended
 * sessions on one can be seen from the other.
 */
#include "TamorModuleFixture.h"

#include "framework/data/KvDBLib.h"
#include "framework/data/KvMSAccess.h"
#include "framework/data/KvRecordLock.h"
#include "framework/data/KvSQLDatabase.h"
#include "platform/dataset/DataSource.h"
#include "platform/system/ErrorHandling.h"
#include "support/CrashDialogRecorder.h"
#include "support/MessageBoxRecorder.h"
#include "support/WarningRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

namespace {

// Walks the dataset from its first row to eof and collects one field as strings, so an empty
// dataset gives an empty list. It moves the cursor, so call it only after any check that depends
// on the current row.
QStringList columnOf(Dataset &dataset, const QString &field)
{
    QStringList values;
    for (dataset.first(); !dataset.eof(); dataset.next())
        values << dataset.fieldByName(field).asString();
    return values;
}

} // namespace

// Seeding helpers shared by every test below. Each helper writes straight through the fixture's
// connections and never through the module.
class TdtmTamorTest : public TamorModuleTest
{
protected:
    // The row key is "EMP" plus the personnel number, so each perNo needs its own call. The tests
    // pass hide and apparatus as 0 or 1.
    void addEmployee(const QString &perNo, const QString &name, const QString &unit, int hide, int apparatus)
    {
        run(*empmast,
            QStringLiteral(
                "INSERT INTO empmast (uniquekey, perno, name, unit, hide, isapparatus) VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("EMP") + perNo, perNo, name, unit, hide, apparatus});
    }
    // The key joins code and name, so the same code may carry several names. The units test seeds
    // code U, and the code-table test seeds C, Y, 1, 2 and U.
    void addLookup(const QString &code, const QString &name)
    {
        run(*tamor, QStringLiteral("INSERT INTO tamorlookup (uniquekey, code, name) VALUES (?, ?, ?)"),
            {QStringLiteral("LKP") + code + name, code, name});
    }
    // Every document gets the same category, process type, status NOT SERVED and clerk 1001. The
    // grid test relies on that process type for its SUMMONS description. With no attorney given,
    // the column starts empty, which the session test checks.
    void addDocument(const QString &receiptNo, const QString &attorneyId = QString())
    {
        run(*tamor,
            QStringLiteral(
                "INSERT INTO receipts (uniquekey, receiptno, category, processtypefkey, status, clerk, attorneyid)"
                " VALUES (?, ?, 'NON', 'SEEDPROCTYPE0000000017', 'NOT SERVED', '1001', ?)"),
            {QStringLiteral("R-") + receiptNo, receiptNo, attorneyId});
    }
    // Keys run SUBJECT1, SUBJECT2 and so on from the subjects member, so they stay unique within
    // one test. An empty levy number is stored as NULL rather than an empty string. The same
    // servedBy value fills both servedby and assignedto, which is why both look-ups in the units
    // test show the stored employee. Every subject gets street number 12.
    void addSubject(const QString &receiptNo, const QString &name, const QString &servedBy,
                    const QString &role = QStringLiteral("R"), const QString &levyNo = QString())
    {
        run(*tamor,
            QStringLiteral(
                "INSERT INTO subjects (uniquekey, receiptno, levyno, role, name, streetnu, servedby, assignedto)"
                " VALUES (?, ?, ?, ?, ?, '12', ?, ?)"),
            {QStringLiteral("SUBJECT%1").arg(++subjects), receiptNo, levyNo.isEmpty() ? QVariant() : QVariant(levyNo),
             role, name, servedBy, servedBy});
    }
    // Changes only an existing NEXTNO row; an unknown type updates nothing. A null QVariant stores
    // NULL, which the bad-counter test uses.
    void setCounter(const QString &type, const QVariant &value)
    {
        run(*tamor, QStringLiteral("UPDATE nextno SET nextno = ? WHERE type = ?"), {value, type});
    }
    // Reads the stored counter. A NULL or missing row becomes 0 through toInt.
    int counter(const QString &type)
    {
        return scalar(*tamor, QStringLiteral("SELECT nextno FROM nextno WHERE type = ?"), {type}).toInt();
    }
    // Sets the flag on every templates row. The module sees the change only after tblTemplates is
    // refreshed.
    void setAutoReceipt(bool on) { run(*tamor, QStringLiteral("UPDATE templates SET autoreceipt = ?"), {on ? 1 : 0}); }

    // Numbers the keys that addSubject generates; a fresh fixture starts it at 0.
    int subjects = 0;
};

// Seeded at 41, the counter hands out 41 and stores 42. The "-15" suffix is the two-digit year of
// the module's Today hook, as the 2009 case below shows.
TEST_P(TdtmTamorTest, CountersHandOutTheNextNumberWithTheTwoDigitYear)
{
    setCounter(QStringLiteral("RECEIPT"), 41);
    auto module = createModule();

    EXPECT_EQ(module->GetNextTamorNo(QStringLiteral("RECEIPT")), QStringLiteral("41-15"));
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 42);
    // The ATTORNEY counter is not set here, so "1-15" is the value the fixture seeds for it.
    EXPECT_EQ(module->GetNextTamorNo(QStringLiteral("ATTORNEY")), QStringLiteral("1-15"));

    // A type NEXTNO lacks (the locate is exact) changes nothing.
    for (const char *missing : {"NOSUCH", "receipt"})
        EXPECT_EQ(module->GetNextTamorNo(QString::fromLatin1(missing)), QStringLiteral("ERROR")) << missing;
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 42);

    // Receipt numbers: only with AutoReceipt on.
    setAutoReceipt(false);
    // The module caches the templates row, so the new AutoReceipt value only counts after this
    // refresh. Without it the check below would test the old flag.
    module->tblTemplates->refresh();
    // With AutoReceipt off, no number is drawn at all. The result is empty and the counter stays
    // at 42.
    EXPECT_EQ(module->GetNextReceiptNo(QStringLiteral("D")), QString());
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 42);
    setAutoReceipt(true);
    module->tblTemplates->refresh();
    // Swapping the date hook sets the year part: counter 42, year 2009 becomes "09", and the
    // prefix letter D is appended, giving "42-09-D".
    module->Today = [] { return QDate(2009, 12, 31); };
    EXPECT_EQ(module->GetNextReceiptNo(QStringLiteral("D")), QStringLiteral("42-09-D"));

    // Without a RECEIPT counter: a warning and no receipt number, never "ERROR-D".
    run(*tamor, QStringLiteral("DELETE FROM nextno WHERE type = 'RECEIPT'"));
    // With the RECEIPT row gone, GetNextTamorNo would answer "ERROR". GetNextReceiptNo turns that
    // into an empty result and exactly one warning.
    EXPECT_EQ(module->GetNextReceiptNo(QStringLiteral("P")), QString());
    EXPECT_EQ(warnings.messages, QStringList{QStringLiteral("Error getting next receipt number.")});
}

// The module's datasets follow each connection through a close and a new open: closed before the
// connection goes, on the new connection when they open again.
TEST_P(TdtmTamorTest, DatasetsWorkAfterTheirConnectionIsClosedAndOpenedAgain)
{
    setCounter(QStringLiteral("RECEIPT"), 41);
    auto module = createModule();
    ASSERT_TRUE(module->tblNextNo->isActive());
    // Each module connection is closed and opened again. Datasets bound to it go inactive and do
    // not come back by themselves.
    for (TKvSQLDatabase *database : {module->dbTamor, module->dbEmpMast}) {
        database->Disconnect();
        database->Connect();
    }
    EXPECT_FALSE(module->tblNextNo->isActive());
    EXPECT_FALSE(module->tblTemplates->isActive());

    // Each dataset must be opened explicitly. Once open, it works on the new connection and the
    // counter still advances from 41 to 42.
    module->tblNextNo->open();
    EXPECT_EQ(module->GetNextTamorNo(QStringLiteral("RECEIPT")), QStringLiteral("41-15"));
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 42);
    module->tblTemplates->open();
    EXPECT_FALSE(module->tblTemplates->isEmpty());
}

// Runs an action of a clerk at most twice: a lost connection may fail the first try, plainly.
template<typename Action>
int attemptsUntilDone(Action action)
{
    try {
        action();
        return 1;
    } catch (const EConnectionLost &error) {
        EXPECT_EQ(error.message(), EConnectionLost::retryText());
    }
    action();
    return 2;
}

TEST_P(TdtmTamorTest, AfterTheServerEndsTheSessionDocumentsOpenEditAndPostAgain)
{
    // Two documents, and a subject only on the first. The last part of the test edits the subjects
    // opened with that first document.
    addDocument(QStringLiteral("HCSO15TMR000004NON"));
    addDocument(QStringLiteral("HCSO15TMR000005NON"));
    addSubject(QStringLiteral("HCSO15TMR000004NON"), QStringLiteral("SERVE ME"), QStringLiteral("1001"));
    auto module = createModule();
    module->OpenDocument(QStringLiteral("HCSO15TMR000004NON"));
    // An administrator ends the module's session (on SQLite the session lives on).
    const auto endSession = [&] {
        if (!isPostgres())
            return;
        QSqlQuery pid(module->dbTamor->connection().database());
        ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        QSqlQuery end(rawConnection(QStringLiteral("TAMOR")));
        ASSERT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt()))
                    && end.next());
        ASSERT_TRUE(end.value(0).toBool());
    };
    const auto storedAttorney = [&](const QString &receiptNo) {
        return scalar(*tamor, QStringLiteral("SELECT attorneyid FROM receipts WHERE receiptno = ?"), {receiptNo})
            .toString();
    };

    endSession();
    // The real check is that a retry after the ended session opens the second document, proven by
    // the receipt number read back below.
    EXPECT_LE(attemptsUntilDone([&] { module->OpenDocument(QStringLiteral("HCSO15TMR000005NON")); }), 2);
    EXPECT_EQ(module->tblDocView->fieldByName(QStringLiteral("RECEIPTNO")).asString(),
              QStringLiteral("HCSO15TMR000005NON"));

    endSession();
    // Starting an edit also recovers from the ended session. The posted attorney then reaches the
    // table.
    EXPECT_LE(attemptsUntilDone([&] { module->tblDocView->edit(); }), 2);
    module->tblDocView->fieldByName(QStringLiteral("ATTORNEYID")).setAsString(QStringLiteral("A-1"));
    module->tblDocView->post();
    EXPECT_EQ(storedAttorney(QStringLiteral("HCSO15TMR000005NON")), QStringLiteral("A-1"));

    // An edit open when the session ends is not saved, and says so; its lock went with the
    // session, so another user may edit the row at once.
    module->OpenDocument(QStringLiteral("HCSO15TMR000004NON"));
    module->tblDocView->edit();
    module->tblDocView->fieldByName(QStringLiteral("ATTORNEYID")).setAsString(QStringLiteral("A-2"));
    endSession();
    if (isPostgres()) {
        // A second user can edit the same row at once, which shows the first user's lock is gone.
        // The cancel releases this second lock before the first user tries again.
        auto other = createModule();
        other->OpenDocument(QStringLiteral("HCSO15TMR000004NON"));
        EXPECT_NO_THROW(other->tblDocView->edit());
        other->tblDocView->cancel();
        // The post must fail with the change-lost text rather than the retry text. It leaves the
        // dataset browsing the stored row, with A-2 dropped both in memory and in the table.
        try {
            module->tblDocView->post();
            FAIL() << "posted on a session the server ended";
        } catch (const EConnectionLost &error) {
            EXPECT_EQ(error.message(), EConnectionLost::changeLostText());
        }
        EXPECT_EQ(module->tblDocView->state(), Dataset::State::Browse);
        EXPECT_TRUE(module->tblDocView->fieldByName(QStringLiteral("ATTORNEYID")).asString().isEmpty());
        EXPECT_TRUE(storedAttorney(QStringLiteral("HCSO15TMR000004NON")).isEmpty());
        // The edit is redone on the recovered connection, so the shared post below saves A-2 on
        // both engines.
        module->tblDocView->edit();
        module->tblDocView->fieldByName(QStringLiteral("ATTORNEYID")).setAsString(QStringLiteral("A-2"));
    }
    module->tblDocView->post();
    EXPECT_EQ(storedAttorney(QStringLiteral("HCSO15TMR000004NON")), QStringLiteral("A-2"));
    // The subjects followed the new connection too.
    module->tblSTS->edit();
    module->tblSTS->fieldByName(QStringLiteral("SVCTYPE")).setAsString(QStringLiteral("IN"));
    module->tblSTS->post();
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT svctype FROM subjects WHERE name = 'SERVE ME'")).toString(),
              QStringLiteral("IN"));
}

TEST_P(TdtmTamorTest, ACounterHeldByAnotherUserIsRefusedAtOnce)
{
    // The holder keeps the RECEIPT row in edit, which holds its row lock while the asker draws a
    // number.
    setCounter(QStringLiteral("RECEIPT"), 7);
    auto holder = createModule();
    auto asker = createModule();
    ASSERT_TRUE(holder->tblNextNo->locate(QStringLiteral("Type"), QStringLiteral("RECEIPT")));
    holder->tblNextNo->edit();

    QElapsedTimer clock;
    clock.start();
    // The asker is refused with a lock error within 2000 ms instead of waiting for the holder. It
    // is left out of edit mode, and the counter stays at 7.
    EXPECT_THROW(asker->GetNextTamorNo(QStringLiteral("RECEIPT")), EKvDBLockError);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(asker->tblNextNo->isEditing());
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 7);

    holder->tblNextNo->cancel();
    // After the holder cancels, the asker draws 7 and stores 8. The holder's own draw then reads
    // the stored 8, not the 7 its dataset had.
    EXPECT_EQ(asker->GetNextTamorNo(QStringLiteral("RECEIPT")), QStringLiteral("7-15"));
    EXPECT_EQ(holder->GetNextTamorNo(QStringLiteral("RECEIPT")), QStringLiteral("8-15"));
}

TEST_P(TdtmTamorTest, ABadCounterValueLeavesNoLockBehind)
{
    // A NULL counter cannot be converted, so the draw throws EConvertError.
    setCounter(QStringLiteral("RECEIPT"), QVariant());
    auto module = createModule();
    EXPECT_THROW(module->GetNextTamorNo(QStringLiteral("RECEIPT")), EConvertError);
    // The failed draw leaves no edit and no record lock on the connection, so the row is not
    // blocked for others.
    EXPECT_FALSE(module->tblNextNo->isEditing());
    EXPECT_EQ(RecordLocks::of(*module->tblNextNo->connection())->count(), 0);

    // Mended, the counter serves this user and another one.
    setCounter(QStringLiteral("RECEIPT"), 5);
    auto other = createModule();
    // Once repaired to 5, another module draws 5 and the first module, which failed before, draws
    // 6 from the stored value.
    EXPECT_EQ(other->GetNextTamorNo(QStringLiteral("RECEIPT")), QStringLiteral("5-15"));
    EXPECT_EQ(module->GetNextTamorNo(QStringLiteral("RECEIPT")), QStringLiteral("6-15"));
}

// Three helper processes each draw 25 RECEIPT numbers starting at 100. That is 75 numbers, which
// must be 100 to 174 with none repeated, leaving the counter at 175.
TEST_P(TdtmTamorTest, ClientsAskingAtOnceNeverGetTheSameNumber)
{
    constexpr int clients = 3;
    constexpr int perClient = 25;
    setCounter(QStringLiteral("RECEIPT"), 100);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int k = 0; k < clients; ++k) {
        auto process = std::make_unique<QProcess>();
        // The helper gets the program folder, the counter type and how many numbers to draw. It
        // writes one number per line and ends with a DONE line.
        process->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/test_courtprocess_data_helper"));
        process->setArguments({suite->programFolder() + QStringLiteral("/tamorix"), QStringLiteral("RECEIPT"),
                               QString::number(perClient)});
        // The helper's stderr goes straight to the test's own, so only numbers and status lines
        // appear on stdout.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
        ASSERT_TRUE(process->waitForStarted(10000));
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        // Waits until a complete line is available, since a partial READY would fail the
        // comparison below.
        while (!process->canReadLine())
            ASSERT_TRUE(process->waitForReadyRead(30000));
        ASSERT_EQ(process->readLine().trimmed(), QByteArray("READY"));
    }
    // Every helper has reported READY before any gets "go", so all three draw at the same time.
    for (auto &process : processes)
        process->write("go\n");

    QStringList numbers;
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(120000));
        const QStringList lines =
            QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(QLatin1String("DONE"))) << lines.last().toStdString();
        // Drops the final DONE line and keeps only the numbers.
        numbers += lines.mid(0, lines.size() - 1);
    }
    EXPECT_EQ(numbers.size(), clients * perClient);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), clients * perClient);
    // The helpers do not patch the date, so their numbers end in the current year's two digits,
    // zero-padded.
    for (int n = 100; n < 100 + clients * perClient; ++n)
        EXPECT_TRUE(numbers.contains(
            QStringLiteral("%1-%2").arg(n).arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'))))
            << n;
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 100 + clients * perClient);
}

TEST_P(TdtmTamorTest, ProcessTypesFollowTheAvailableCategories)
{
    // Before any category is added, the query's category list matches nothing, so opening it
    // yields no rows.
    auto module = createModule();
    // Until the main window fills the list, the query offers nothing.
    module->qryTamorProcessTypes->open();
    EXPECT_EQ(module->qryTamorProcessTypes->recordCount(), 0);

    // Each added category goes into the AvailableCategories macro as a quoted, comma-separated
    // list, and the query opens again with the new list.
    for (const char *category : {"CLD", "CRI", "DVI", "ENF", "NON"})
        module->AddAvailableCategory(QString::fromLatin1(category));
    EXPECT_EQ(module->qryTamorProcessTypes->sql().macro(QStringLiteral("AvailableCategories")),
              QStringLiteral("'CLD', 'CRI', 'DVI', 'ENF', 'NON'"));
    EXPECT_TRUE(module->qryTamorProcessTypes->isActive());
    // With these five categories, the query returns exactly the process types whose include flag
    // is 1.
    EXPECT_EQ(module->qryTamorProcessTypes->recordCount(),
              scalar(*tamor, QStringLiteral("SELECT count(*) FROM tamorprocesstypes WHERE include = 1")).toInt());

    // Replaces the whole list rather than adding to it, so every row left is a DVI type.
    module->SetAvailableCategories({QStringLiteral("DVI")});
    const QStringList categories = columnOf(*module->qryTamorProcessTypes, QStringLiteral("CategoryCode"));
    EXPECT_FALSE(categories.isEmpty());
    EXPECT_EQ(categories.count(QStringLiteral("DVI")), categories.size());

    // An empty list matches nothing and is no SQL error.
    module->ClearAvailableCategories();
    EXPECT_TRUE(module->qryTamorProcessTypes->isActive());
    EXPECT_EQ(module->qryTamorProcessTypes->recordCount(), 0);
    module->qryTamorProcessTypes->close();
    // Adding a category does not reopen a query the caller closed.
    module->AddAvailableCategory(QStringLiteral("CRI"));
    EXPECT_FALSE(module->qryTamorProcessTypes->isActive());

    EXPECT_EQ(module->GetDescriptionFromProcessTypeFKey(QStringLiteral("SEEDPROCTYPE0000000013")),
              QStringLiteral("WRIT OF POSSESSION"));
    // The key lookup matches case exactly, so the lower-case key finds nothing and returns an
    // empty string.
    EXPECT_EQ(module->GetDescriptionFromProcessTypeFKey(QStringLiteral("seedproctype0000000013")), QString());
    // This second query filters on a single category through its parameter, not through the macro.
    module->qryTamorProcessTypes2->parameter(QStringLiteral("CurrentCategory")).setValue(QStringLiteral("ENF"));
    module->qryTamorProcessTypes2->open();
    EXPECT_TRUE(columnOf(*module->qryTamorProcessTypes2, QStringLiteral("ProcessDescription"))
                    .contains(QStringLiteral("WRIT OF REPLEVIN")));
}

TEST_P(TdtmTamorTest, EmployeeLookupsOfferTheConfiguredUnitsAndTheStoredValue)
{
    // The units offered come from lookup rows with code U. Employee 1001's "Civil Process" is
    // offered below for "CIVIL PROCESS", so the unit match ignores case.
    addLookup(QStringLiteral("U"), QStringLiteral("CIVIL PROCESS"));
    addEmployee(QStringLiteral("1001"), QStringLiteral("ADAMS, ANN"), QStringLiteral("Civil Process"), 0, 0);
    addEmployee(QStringLiteral("1002"), QStringLiteral("BAKER, BOB"), QStringLiteral("CIVIL PROCESS"), 1, 0);
    // Employee 1003 is flagged as an apparatus and is offered in none of the cases, even with
    // every unit allowed.
    addEmployee(QStringLiteral("1003"), QStringLiteral("VAN 2"), QStringLiteral("CIVIL PROCESS"), 0, 1);
    addEmployee(QStringLiteral("1004"), QStringLiteral("CRUZ, CARL"), QStringLiteral("PATROL"), 0, 0);
    auto module = createModule();

    struct Case
    {
        const char *perNo;
        bool useAllUnits;
        QStringList offered;
    };
    // The rules: hidden employees and other units are offered only when they are the stored value,
    // and using every unit adds other units but still leaves hidden employees out. Example: stored
    // 1002 with every unit gives 1001, 1004 and the hidden 1002.
    const Case cases[] = {
        {"", false, {QStringLiteral("1001")}},
        {"1002", false, {QStringLiteral("1001"), QStringLiteral("1002")}}, // hidden: only as the stored value
        {"1004", false, {QStringLiteral("1001"), QStringLiteral("1004")}}, // another unit: only as the stored value
        {"", true, {QStringLiteral("1001"), QStringLiteral("1004")}},
        {"1002", true, {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1004")}},
    };
    for (const Case &c : cases) {
        module->RefreshEmpMastLookup(*module->qryEmpMast_STS_ServedBy, QString::fromLatin1(c.perNo), c.useAllUnits);
        QStringList offered = columnOf(*module->qryEmpMast_STS_ServedBy, QStringLiteral("PERNO"));
        // Sorted, so the comparison does not depend on the query's order.
        offered.sort();
        EXPECT_EQ(offered, c.offered) << c.perNo << " " << c.useAllUnits;
    }

    // The record's current row decides: scrolling the subjects refreshes their look-ups.
    addDocument(QStringLiteral("HCSO15TMR000001NON"));
    addSubject(QStringLiteral("HCSO15TMR000001NON"), QStringLiteral("A"), QStringLiteral("1002"));
    addSubject(QStringLiteral("HCSO15TMR000001NON"), QStringLiteral("B"), QStringLiteral("1001"));
    // Opens the subjects to serve for this document: A served by hidden 1002, and B served by
    // 1001.
    module->tblSTS->parameter(QStringLiteral("RECEIPTNO")).setValue(QStringLiteral("HCSO15TMR000001NON"));
    module->tblSTS->open();
    // Moving to the subject served by 1002 refreshes both its look-ups, and each includes the
    // stored hidden employee.
    ASSERT_TRUE(module->tblSTS->locate(QStringLiteral("ServedBy"), QStringLiteral("1002")));
    EXPECT_TRUE(columnOf(*module->qryEmpMast_STS_ServedBy, QStringLiteral("PERNO")).contains(QStringLiteral("1002")));
    EXPECT_TRUE(columnOf(*module->qryEmpMast_STS_AssignedTo, QStringLiteral("PERNO")).contains(QStringLiteral("1002")));
    // On the subject served by 1001, the hidden 1002 disappears again and only 1001 is offered.
    ASSERT_TRUE(module->tblSTS->locate(QStringLiteral("ServedBy"), QStringLiteral("1001")));
    EXPECT_EQ(columnOf(*module->qryEmpMast_STS_ServedBy, QStringLiteral("PERNO")), QStringList{QStringLiteral("1001")});

    // UseAllUnits of the module's configuration applies at the next scroll.
    run(*tamor, QStringLiteral("UPDATE templates SET useallunits = 1"));
    module->tblTemplates->refresh();
    module->tblSTS->first();
    EXPECT_TRUE(columnOf(*module->qryEmpMast_STS_ServedBy, QStringLiteral("PERNO")).contains(QStringLiteral("1004")));
}

TEST_P(TdtmTamorTest, GridQueriesGiveOneRowPerSubject)
{
    addEmployee(QStringLiteral("1001"), QStringLiteral("ADAMS, ANN"), QStringLiteral("CIVIL PROCESS"), 0, 0);
    addDocument(QStringLiteral("HCSO15TMR000001NON"));
    for (const char *name : {"ONE", "TWO", "THREE"})
        addSubject(QStringLiteral("HCSO15TMR000001NON"), QString::fromLatin1(name), QStringLiteral("1001"));
    addDocument(QStringLiteral("HCSO15TMR000002NON"));
    auto module = createModule();

    // The FILTERS macro can only change while the query is closed, so the query is closed,
    // re-filtered to one receipt and reopened.
    const auto show = [&module](const QString &receiptNo) {
        module->tblDocMain->close();
        module->tblDocMain->setMacro(QStringLiteral("FILTERS"),
                                     QStringLiteral("AND R.RECEIPTNO = '%1'").arg(receiptNo));
        module->tblDocMain->open();
    };
    show(QStringLiteral("HCSO15TMR000001NON"));
    // Three subjects give three rows of one document, ordered by subject name: ONE, THREE, TWO.
    EXPECT_EQ(module->tblDocMain->recordCount(), 3);
    EXPECT_EQ(columnOf(*module->tblDocMain, QStringLiteral("NAME")),
              (QStringList{QStringLiteral("ONE"), QStringLiteral("THREE"), QStringLiteral("TWO")}));
    // The server's name comes from empmast, a separate database, joined into the grid. The process
    // description comes from the document's process type.
    EXPECT_EQ(module->tblDocMain->fieldByName(QStringLiteral("SERVEDBYNAME")).asString(), QStringLiteral("ADAMS, ANN"));
    EXPECT_EQ(module->tblDocMain->fieldByName(QStringLiteral("ProcessDescription")).asString(),
              QStringLiteral("SUMMONS"));
    EXPECT_EQ(module->tblDocMain->fieldByName(QStringLiteral("STREETNO")).asString(), QStringLiteral("12"));

    // A document with no subjects still shows as one row, with every subject column NULL.
    show(QStringLiteral("HCSO15TMR000002NON"));
    ASSERT_EQ(module->tblDocMain->recordCount(), 1);
    for (const char *subjectColumn : {"NAME", "SubjectKey", "STREETNO", "SERVEDBYNAME", "SVCDATE"})
        EXPECT_TRUE(module->tblDocMain->fieldByName(QString::fromLatin1(subjectColumn)).isNull()) << subjectColumn;
    EXPECT_EQ(module->tblDocMain->fieldByName(QStringLiteral("RECEIPTNO")).asString(),
              QStringLiteral("HCSO15TMR000002NON"));

    // Executions: one row per debtor.
    run(*tamor,
        QStringLiteral(
            "INSERT INTO dockets (uniquekey, receiptno, status) VALUES ('D1', 'HCSO15TMR000003EXEC', 'NOT SATISFIED')"));
    addSubject(QStringLiteral("HCSO15TMR000003EXEC"), QStringLiteral("DEBTOR A"), QString(), QStringLiteral("D"),
               QStringLiteral("15-000003-1"));
    addSubject(QStringLiteral("HCSO15TMR000003EXEC"), QStringLiteral("DEBTOR B"), QString(), QStringLiteral("D"),
               QStringLiteral("15-000003-1"));
    module->tblExecMain->open();
    EXPECT_EQ(module->tblExecMain->recordCount(), 2);
    // The street number appears under the column name STREENO in this query.
    EXPECT_EQ(module->tblExecMain->fieldByName(QStringLiteral("STREENO")).asString(), QStringLiteral("12"));
}

TEST_P(TdtmTamorTest, SubjectsToServeEditThroughTheirDeclaredFieldsUnderTheRowLock)
{
    addDocument(QStringLiteral("HCSO15TMR000001NON"));
    addSubject(QStringLiteral("HCSO15TMR000001NON"), QStringLiteral("SERVE ME"), QStringLiteral("1001"));
    addSubject(QStringLiteral("HCSO15TMR000001NON"), QStringLiteral("DEBTOR"), QString(), QStringLiteral("D"),
               QStringLiteral("15-000001-1"));
    auto module = createModule();
    auto other = createModule();
    // Both users open the same document's subjects to serve. Only the served subject counts; the
    // debtor row is not one.
    for (TdtmTamor *user : {module.get(), other.get()}) {
        user->tblSTS->parameter(QStringLiteral("RECEIPTNO")).setValue(QStringLiteral("HCSO15TMR000001NON"));
        user->tblSTS->open();
        ASSERT_EQ(user->tblSTS->recordCount(), 1); // the debtor row is no subject to serve
    }
    // The fields follow their declared types: WITNESSFEE is a Boolean and NAME holds 70
    // characters.
    EXPECT_EQ(module->tblSTS->fieldByName(QStringLiteral("WITNESSFEE")).dataType(), DataType::Boolean);
    EXPECT_EQ(module->tblSTS->fieldByName(QStringLiteral("NAME")).size(), 70);

    // The first user's edit takes the row lock, so the second user's edit fails at once with a
    // lock error.
    module->tblSTS->edit();
    EXPECT_THROW(other->tblSTS->edit(), EKvDBLockError);
    module->tblSTS->fieldByName(QStringLiteral("WITNESSFEE")).setAsBoolean(true);
    module->tblSTS->fieldByName(QStringLiteral("SVCTYPE")).setAsString(QStringLiteral("IN"));
    module->tblSTS->fieldByName(QStringLiteral("SVCDATE")).setAsDateTime(QDateTime(QDate(2015, 3, 31), QTime(0, 0)));
    module->tblSTS->post();
    QSqlQuery row =
        run(*tamor, QStringLiteral("SELECT witnessfee, svctype, svcdate FROM subjects WHERE name = 'SERVE ME'"));
    ASSERT_TRUE(row.next());
    // The Boolean is stored as 1. Only the date part of the service date is checked.
    EXPECT_EQ(row.value(0).toInt(), 1);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("IN"));
    EXPECT_EQ(row.value(2).toDateTime().date(), QDate(2015, 3, 31));

    // The lock went with the post: the other user edits and sees the change.
    other->tblSTS->edit();
    EXPECT_TRUE(other->tblSTS->fieldByName(QStringLiteral("WITNESSFEE")).asBoolean());
    other->tblSTS->cancel();
}

TEST_P(TdtmTamorTest, OpeningADocumentPutsTheSubjectsConditionBackWhereAnotherFormRepointedIt)
{
    addDocument(QStringLiteral("HCSO15TMR000002NON"));
    addSubject(QStringLiteral("HCSO15TMR000002NON"), QStringLiteral("ZED"), QString());
    addSubject(QStringLiteral("HCSO15TMR000002NON"), QStringLiteral("ABLE"), QString());
    // The C-role clerk is listed among the subjects but not among the subjects to serve. The
    // D-role row belongs to another receipt.
    addSubject(QStringLiteral("HCSO15TMR000002NON"), QStringLiteral("COURT CLERK"), QString(), QStringLiteral("C"));
    addSubject(QStringLiteral("OTHER"), QStringLiteral("OTHER"), QString(), QStringLiteral("D"),
               QStringLiteral("15-1"));
    auto module = createModule();
    // Repoints tblSubjects at a levy condition and the ENTERED order, as another form may leave it
    // before OpenDocument runs.
    ReplaceWhereLine(*module->tblSubjects, QStringLiteral("LEVYNO = :LEVYNO"));
    SetOrderByOnQuery(*module->tblSubjects, QStringLiteral("ENTERED"));

    // Opening restores the receipt condition and the name order, so the subjects come out as ABLE,
    // COURT CLERK, ZED. Only ZED and ABLE count as subjects to serve.
    module->OpenDocument(QStringLiteral("HCSO15TMR000002NON"));
    EXPECT_EQ(GetWhereLine(*module->tblSubjects), QStringLiteral("RECEIPTNO = :RECEIPTNO"));
    EXPECT_EQ(columnOf(*module->tblSubjects, QStringLiteral("NAME")), QStringList({"ABLE", "COURT CLERK", "ZED"}));
    EXPECT_EQ(columnOf(*module->tblDocView, QStringLiteral("RECEIPTNO")), QStringList({"HCSO15TMR000002NON"}));
    EXPECT_EQ(module->tblSTS->recordCount(), 2);

    // Left as it is, the condition and order stay.
    SetOrderByOnQuery(*module->tblSubjects, QStringLiteral("ENTERED"));
    module->OpenDocument(QStringLiteral("HCSO15TMR000002NON"));
    EXPECT_EQ(module->tblSubjects->sql().orderBy().trimmed(), QStringLiteral("ENTERED"));
}

TEST_P(TdtmTamorTest, LevyDetailsFollowTheCurrentLevy)
{
    run(*tamor,
        QStringLiteral(
            "INSERT INTO levy (uniquekey, levyno, receiptno) VALUES ('L1', '15-000003-1', 'X'), ('L2', '15-000003-2', 'X')"));
    run(*tamor, QStringLiteral(
                    "INSERT INTO levyexp (uniquekey, levyno, type, amount) VALUES ('E1', '15-000003-1', 'TOWING', 10),"
                    " ('E2', '15-000003-2', 'STORAGE', 20), ('E3', '15-000003-2', 'ADVERTISING', 30)"));
    // Two debtors and one R-role subject on levy 2. The debtor list for that levy must show only
    // the two debtors.
    addSubject(QStringLiteral("X"), QStringLiteral("ZED"), QString(), QStringLiteral("D"),
               QStringLiteral("15-000003-2"));
    addSubject(QStringLiteral("X"), QStringLiteral("ABLE"), QString(), QStringLiteral("D"),
               QStringLiteral("15-000003-2"));
    addSubject(QStringLiteral("X"), QStringLiteral("SERVED PERSON"), QString(), QStringLiteral("R"),
               QStringLiteral("15-000003-2"));
    auto module = createModule();

    // Start-up reads none of the papers' rows: only what a levy form opens reads levies.
    for (Dataset *dataset : module->findChildren<Dataset *>()) {
        SCOPED_TRACE(dataset->objectName().toStdString());
        EXPECT_TRUE(!dataset->isActive() || dataset->isEmpty()
                    || !QStringList({QStringLiteral("levy"), QStringLiteral("levyexp"), QStringLiteral("subjects")})
                            .contains(dataset->updatingTable(), Qt::CaseInsensitive));
    }
    // Once the levy tables are open, the costs and debtors follow whichever levy row is current.
    module->OpenLevyTables();
    ASSERT_TRUE(module->tblLevy->locate(QStringLiteral("LevyNo"), QStringLiteral("15-000003-1")));
    EXPECT_EQ(columnOf(*module->tblLevyExp, QStringLiteral("Type")), QStringList{QStringLiteral("TOWING")});
    // Levy 1 has no debtors; its only subject rows belong to levy 2.
    EXPECT_TRUE(module->tblDebtors->isEmpty());
    ASSERT_TRUE(module->tblLevy->locate(QStringLiteral("LevyNo"), QStringLiteral("15-000003-2")));
    // Costs and debtors are ordered by type and name: ADVERTISING before STORAGE, and ABLE before
    // ZED.
    EXPECT_EQ(columnOf(*module->tblLevyExp, QStringLiteral("Type")),
              (QStringList{QStringLiteral("ADVERTISING"), QStringLiteral("STORAGE")}));
    EXPECT_EQ(columnOf(*module->tblDebtors, QStringLiteral("Name")),
              (QStringList{QStringLiteral("ABLE"), QStringLiteral("ZED")}));

    // A new cost row belongs to the current levy and gets a row key.
    module->tblLevyExp->append();
    module->tblLevyExp->fieldByName(QStringLiteral("Type")).setAsString(QStringLiteral("LOCKSMITH"));
    module->tblLevyExp->post();
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT levyno FROM levyexp WHERE type = 'LOCKSMITH'")).toString(),
              QStringLiteral("15-000003-2"));
    EXPECT_EQ(
        scalar(*tamor, QStringLiteral("SELECT uniquekey FROM levyexp WHERE type = 'LOCKSMITH'")).toString().size(), 22);
}

// A row that wants its receipt number draws it at its post, in one transaction with the row: a
// write that fails after the draw gives the number back with it, so the next post stores that same
// number: none is lost and none is handed out twice.
TEST_P(TdtmTamorTest, ANumberDrawnForAPostThatFailsIsGivenBack)
{
    setCounter(QStringLiteral("RECEIPT"), 41);
    setAutoReceipt(true);
    // The payment under key TAKEN already holds receipt number 40-15-P. Reusing that key below
    // makes the insert fail after a number is drawn.
    run(*tamor, QStringLiteral("INSERT INTO levy (uniquekey, levyno, receiptno) VALUES ('L1', '15-000004-1', 'X')"));
    run(*tamor, QStringLiteral("INSERT INTO levypay (uniquekey, levyno, amount, receiptno)"
                               " VALUES ('TAKEN', '15-000004-1', 5, '40-15-P')"));
    auto module = createModule();
    module->OpenExecutionLevies(QStringLiteral("X"));
    Dataset &payments = *module->tblLevyPay;
    payments.append();
    payments.fieldByName(QStringLiteral("Amount")).setAsCurrency(Currency::fromString(QStringLiteral("44.44")));
    // A key another row holds: the write fails after the number was drawn.
    payments.fieldByName(QStringLiteral("UniqueKey")).setAsString(QStringLiteral("TAKEN"));
    // The post fails inside the transaction that drew the number, so the counter returns to 41.
    // The ReceiptNo field is cleared and the row stays in insert mode for another try.
    EXPECT_THROW(payments.post(), EDatabaseError);
    EXPECT_EQ(payments.state(), Dataset::State::Insert);
    EXPECT_TRUE(payments.fieldByName(QStringLiteral("ReceiptNo")).asString().isEmpty());
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 41);

    payments.fieldByName(QStringLiteral("UniqueKey")).setAsString(QStringLiteral("NEW"));
    // The retry draws 41 again. The stored row and the field both read 41-15-P, with P as the
    // payment suffix, and the counter moves to 42.
    payments.post();
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT receiptno FROM levypay WHERE uniquekey = 'NEW'")).toString(),
              QStringLiteral("41-15-P"));
    EXPECT_EQ(payments.fieldByName(QStringLiteral("ReceiptNo")).asString(), QStringLiteral("41-15-P"));
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 42);

    // A row that has its number, or a payment of nothing, draws none.
    payments.edit();
    payments.fieldByName(QStringLiteral("Amount")).setAsCurrency(Currency::fromString(QStringLiteral("45.00")));
    payments.post();
    payments.append();
    payments.post();
    EXPECT_EQ(counter(QStringLiteral("RECEIPT")), 42);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT COUNT(*) FROM levypay WHERE receiptno IS NULL")).toInt(), 1);
}

TEST_P(TdtmTamorTest, CodeTablesShowTheirCodesOnly)
{
    addLookup(QStringLiteral("C"), QStringLiteral("CIRCUIT COURT"));
    addLookup(QStringLiteral("Y"), QStringLiteral("HARLOW"));
    addLookup(QStringLiteral("1"), QStringLiteral("PURGE AMOUNT"));
    addLookup(QStringLiteral("2"), QStringLiteral("TOWING"));
    addLookup(QStringLiteral("U"), QStringLiteral("CIVIL PROCESS"));
    // One permanent attorney (status P) and one temporary (status T). The second has no last name,
    // to test how agent names are built.
    run(*tamor,
        QStringLiteral(
            "INSERT INTO attorneys (uniquekey, attorneyid, lname, fmname, firmname, status) VALUES"
            " ('A1', '1-15', 'SMITH', 'JOHN', 'SMITH LAW', 'P'), ('A2', '2-15', '', 'ACME COLLECTIONS', 'ACME', 'T')"));
    auto module = createModule();

    struct Case
    {
        TKvMSTable *table;
        const char *column;
        QStringList values;
    };
    // Each code table filters the shared lookup tables by its own code and shows only those rows.
    // Examples: four R status rows, three E status rows, and only the P attorney in
    // tblPermAttorneys.
    const Case cases[] = {
        {module->tblRecStatus, "Code", QStringList(4, QStringLiteral("R"))},
        {module->tblExecStatus, "Code", QStringList(3, QStringLiteral("E"))},
        {module->tblCourts, "Name", {QStringLiteral("CIRCUIT COURT")}},
        {module->tblCounties, "Name", {QStringLiteral("HARLOW")}},
        {module->tblCLDFees, "Name", {QStringLiteral("PURGE AMOUNT")}},
        {module->tblLevyFees, "Name", {QStringLiteral("TOWING")}},
        {module->tblEmpMastUnits, "Name", {QStringLiteral("CIVIL PROCESS")}},
        {module->tblPermAttorneys, "AttorneyID", {QStringLiteral("1-15")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(columnOf(*c.table, QString::fromLatin1(c.column)), c.values) << c.table->objectName().toStdString();
    // The full attorney table shows both attorneys, and the two status-type queries show the same
    // four and three rows as the code tables.
    EXPECT_EQ(module->tblAttorneys->recordCount(), 2);
    EXPECT_EQ(module->qryDocStatusTypes->recordCount(), 4);
    EXPECT_EQ(module->qryExecStatusTypes->recordCount(), 3);

    // Agent names are "last, first", or just the first field when the last name is empty. They are
    // sorted, so ACME COLLECTIONS comes before SMITH, JOHN.
    module->qryAgentNameSearch->refresh();
    EXPECT_EQ(columnOf(*module->qryAgentNameSearch, QStringLiteral("AgentName")),
              (QStringList{QStringLiteral("ACME COLLECTIONS"), QStringLiteral("SMITH, JOHN")}));
    module->qryFirmNameSearch->refresh();
    EXPECT_EQ(columnOf(*module->qryFirmNameSearch, QStringLiteral("FIRMNAME")),
              (QStringList{QStringLiteral("ACME"), QStringLiteral("SMITH LAW")}));
}

TEST_P(TdtmTamorTest, AgentsAreAddedFoundAndClearedFromPapers)
{
    auto module = createModule();
    EXPECT_FALSE(module->DoesAttorneyExist(QStringLiteral("9-15")));
    // A new attorney is stored enabled, with the status given.
    EXPECT_TRUE(module->InsertNewAttorney(QStringLiteral("9-15"), QStringLiteral("T")));
    EXPECT_TRUE(module->DoesAttorneyExist(QStringLiteral("9-15")));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT enabled FROM attorneys WHERE attorneyid = '9-15' AND status = 'T'"))
                  .toInt(),
              1);

    // A second insert of the identifier fails: false, and an error box is shown.
    {
        // A duplicate identifier returns false and shows exactly one non-empty error box rather
        // than throwing.
        ErrorBoxRecorder errors;
        EXPECT_FALSE(module->InsertNewAttorney(QStringLiteral("9-15"), QStringLiteral("P")));
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_FALSE(errors.messages.first().isEmpty());
    }

    addDocument(QStringLiteral("HCSO15TMR000001NON"), QStringLiteral("9-15"));
    addDocument(QStringLiteral("HCSO15TMR000002NON"), QStringLiteral("8-15"));
    run(*tamor,
        QStringLiteral(
            "INSERT INTO dockets (uniquekey, receiptno, attorneyid) VALUES ('D1', 'HCSO15TMR000003EXEC', '9-15')"));
    // Clears the attorney from every receipt and docket that names it, and leaves other attorneys
    // on their papers.
    module->ClearAttorneyFromAllPapers(QStringLiteral("9-15"));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM receipts WHERE attorneyid = '9-15'")).toInt(), 0);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM dockets WHERE attorneyid = '9-15'")).toInt(), 0);
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT attorneyid FROM receipts WHERE receiptno = 'HCSO15TMR000002NON'"))
                  .toString(),
              QStringLiteral("8-15"));
}

// What the engine says about a refused statement (its text, the table, the row's values) goes to
// the log and the error report's details; the user's box and the crash dialog's message line say
// what failed without it.
TEST_P(TdtmTamorTest, RefusedStatementsShowNoEngineTextToTheUser)
{
    // Returns each engine word or row value that appears in the shown text, ignoring case. An
    // empty result means the text reveals none of the statement.
    const auto engineWordsIn = [](const QString &shown, const QStringList &values) {
        QStringList found;
        for (const char *word : {"insert", "into", "values", "select", "attorneys", "receiptfee", "uniquekey", "unique",
                                 "constraint", "duplicate", "violat", "sqlstate"}) {
            if (shown.contains(QLatin1String(word), Qt::CaseInsensitive))
                found << QString::fromLatin1(word);
        }
        for (const QString &value : values) {
            if (shown.contains(value, Qt::CaseInsensitive))
                found << value;
        }
        return found;
    };
    addDocument(QStringLiteral("HCSO15TMR000001CLD"));
    run(*tamor,
        QStringLiteral(
            "INSERT INTO receiptfee (uniquekey, receiptno, type, amount) VALUES ('FEE0001', 'HCSO15TMR000001CLD', 'A', 0.10)"));
    auto module = createModule();
    ASSERT_TRUE(module->InsertNewAttorney(QStringLiteral("9-15"), QStringLiteral("T")));

    // The module's own box: a second agent of the same number breaks the table's unique rule.
    {
        ErrorBoxRecorder errors;
        const WarningRecorder log;
        // The user's box must not contain the SQL words or the identifier 9-15. The log must still
        // name the attorneys table and the unique rule.
        EXPECT_FALSE(module->InsertNewAttorney(QStringLiteral("9-15"), QStringLiteral("P")));
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_FALSE(errors.messages.first().trimmed().isEmpty());
        EXPECT_EQ(engineWordsIn(errors.messages.first(), {QStringLiteral("9-15")}), QStringList())
            << errors.messages.first().toStdString();
        const QString logged = WarningRecorder::messages().join(u'\n');
        EXPECT_TRUE(logged.contains(QLatin1String("attorneys"), Qt::CaseInsensitive)) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QLatin1String("unique"), Qt::CaseInsensitive)) << logged.toStdString();
    }

    // A post the engine refuses (a fine under a key already taken), left to the error handling
    // as a form's handler leaves it: the crash dialog's message line is plain, its report keeps
    // the engine's text.
    {
        CrashDialogRecorder crashes;
        ErrorBoxRecorder errors;
        const WarningRecorder log;
        module->qryReceiptFee->parameter(QStringLiteral("ReceiptNo")).setValue(QStringLiteral("HCSO15TMR000001CLD"));
        module->qryReceiptFee->open();
        module->qryReceiptFee->append();
        module->qryReceiptFee->fieldByName(QStringLiteral("UniqueKey")).setAsString(QStringLiteral("FEE0001"));
        module->qryReceiptFee->fieldByName(QStringLiteral("ReceiptNo"))
            .setAsString(QStringLiteral("HCSO15TMR000001CLD"));
        module->qryReceiptFee->fieldByName(QStringLiteral("Amount"))
            .setAsCurrency(Currency::fromString(QStringLiteral("4321.75")));
        // The refused post goes to the error handling, which must produce exactly one crash dialog
        // and no error box.
        guarded([&] { module->qryReceiptFee->post(); });
        ASSERT_EQ(crashes.dialogs.size() + errors.messages.size(), 1);
        ASSERT_EQ(crashes.dialogs.size(), 1);
        const CrashDialogRequest &dialog = crashes.dialogs.first();
        const QStringList values{QStringLiteral("FEE0001"), QStringLiteral("HCSO15TMR000001CLD"),
                                 QStringLiteral("4321")};
        // The dialog's message line must not contain the key, the receipt number or the digits of
        // the amount. The report and the log keep the table name.
        EXPECT_EQ(engineWordsIn(dialog.message, values), QStringList()) << dialog.message.toStdString();
        EXPECT_TRUE(dialog.reportText.contains(QLatin1String("receiptfee"), Qt::CaseInsensitive))
            << dialog.reportText.toStdString();
        const QString logged = WarningRecorder::messages().join(u'\n');
        EXPECT_TRUE(logged.contains(QLatin1String("receiptfee"), Qt::CaseInsensitive)) << logged.toStdString();
        module->qryReceiptFee->cancel();
    }
    // The refused fine was never stored, so only the seeded fee remains.
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM receiptfee")).toInt(), 1);
}

TEST_P(TdtmTamorTest, NewRowsGetKeysAndPostedFinesReportTheirExactTotal)
{
    addDocument(QStringLiteral("HCSO15TMR000001CLD"));
    run(*tamor,
        QStringLiteral(
            "INSERT INTO receiptfee (uniquekey, receiptno, type, amount) VALUES ('F1', 'HCSO15TMR000001CLD', 'A', 0.10),"
            " ('F2', 'HCSO15TMR000001CLD', 'B', 0.20)"));
    auto module = createModule();
    QList<Currency> totals;
    // Collects each total the module emits, to count the emits and check the amount.
    QObject::connect(module.get(), &TdtmTamor::ReceiptFeeTotalChanged,
                     [&totals](const Currency &total) { totals << total; });

    module->qryReceiptFee->parameter(QStringLiteral("ReceiptNo")).setValue(QStringLiteral("HCSO15TMR000001CLD"));
    module->qryReceiptFee->open();
    module->qryReceiptFee->append();
    // The append already filled a 22-character key before any post.
    const QString key = module->qryReceiptFee->fieldByName(QStringLiteral("UniqueKey")).asString();
    EXPECT_EQ(key.size(), 22);
    module->qryReceiptFee->fieldByName(QStringLiteral("ReceiptNo")).setAsString(QStringLiteral("HCSO15TMR000001CLD"));
    module->qryReceiptFee->fieldByName(QStringLiteral("Amount"))
        .setAsCurrency(Currency::fromString(QStringLiteral("1234.50")));
    module->qryReceiptFee->post();
    ASSERT_EQ(totals.size(), 1);
    // One post emits one total, covering every fee of the receipt: 0.10 + 0.20 + 1234.50 =
    // 1234.80.
    EXPECT_EQ(totals.first(), Currency::fromString(QStringLiteral("1234.80")));
    EXPECT_EQ(scalar(*tamor, QStringLiteral("SELECT count(*) FROM receiptfee WHERE uniquekey = ?"), {key}).toInt(), 1);

    // Every dataset of the module's database but the read-only and scratch ones keys new rows.
    module->tblAttorneys->append();
    EXPECT_EQ(module->tblAttorneys->fieldByName(QStringLiteral("UniqueKey")).asString().size(), 22);
    module->tblAttorneys->cancel();
}

TEST_P(TdtmTamorTest, DataModuleOffersItsComponentsByName)
{
    auto module = createModule();
    // Forms find these data sources and queries by object name, so each must exist under exactly
    // this name.
    for (const char *name :
         {"dsDocView", "dsQryTamor2", "dsEmpMastLookup", "dtsTamorProcessTypes", "dsTamorProcessTypes2", "dtsUsers",
          "dtsGetExecutionFinancialHistory", "dsLevy", "dsTemplates"})
        EXPECT_NE(module->findChild<DataSource *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name :
         {"qryTamor", "qryTamor2", "qryTamor3", "qryTamor4", "qryTamor5", "qryTamor6", "tblDocMain", "tblExecMain"})
        EXPECT_NE(module->findChild<TKvMSQuery *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(module->dsLevy->dataset(), module->tblLevy);

    // The scratch queries take the SQL callers write, across the suite's databases.
    module->qryTamor->setSql(
        QStringLiteral("SELECT count(*) AS n FROM statustypes S JOIN empmast.empmast E ON E.perno = S.code"));
    module->qryTamor->open();
    EXPECT_EQ(module->qryTamor->fieldByName(QStringLiteral("n")).asInteger(), 0);

    // The users list and the financial-history procedure reach their databases.
    EXPECT_TRUE(module->qryUsers->isActive());
    // The procedure takes a levy number and a date range. For a levy with no seeded rows it opens
    // and returns nothing.
    module->spGetExecutionFinancialHistory->parameter(QStringLiteral("LevyNo")).setValue(QStringLiteral("15-000003-1"));
    module->spGetExecutionFinancialHistory->parameter(QStringLiteral("BeginDate"))
        .setValue(QDate(2015, 1, 1).startOfDay());
    module->spGetExecutionFinancialHistory->parameter(QStringLiteral("EndDate"))
        .setValue(QDate(2015, 12, 31).startOfDay());
    module->spGetExecutionFinancialHistory->open();
    EXPECT_TRUE(module->spGetExecutionFinancialHistory->isEmpty());
}

// Runs every test above under each of the suite's engines. Tests branch on isPostgres where the
// engines differ.
TAMORIX_BOTH_ENGINES(TdtmTamorTest);
