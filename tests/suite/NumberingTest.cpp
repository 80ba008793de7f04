/*
 * Tests kvsp_GetNextNumber in the "cfg" database. SetUp seeds two agencies, and nextNumber calls
 * the routine and returns its code, handing back either the number or a reason. A number is the
 * agency's short code in capitals, the two-digit year, the type and a six-digit serial. The serial
 * counts separately for each type, agency, server and year in cfgnextnumber. The tests cover the
 * counting, a new year, the caller's transaction, refusal codes, running out of serials, and eight
 * connections drawing numbers at once.
 */
#include "SuiteRoutineTest.h"

#include "framework/util/_stdlib.h"
#include "platform/sql/SqlConnection.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <thread>
#include <vector>

class NumberingTest : public SuiteRoutineTest
{
protected:
    // Returns early when the base setup was skipped or failed, so the seed insert never runs
    // without a working database. Stored short codes are 'Zk' and 'AB'.
    void SetUp() override
    {
        SuiteRoutineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("cfg"),
             QStringLiteral("INSERT INTO cfgagncy (uniquekey, org, org_abbrev, \"primary\") VALUES "
                            "('agency0000000000000001', 'Zenkirk Sheriff', 'Zk', 1), "
                            "('agency0000000000000002', 'Abel County', 'AB', 0)"));
    }

    // On a refusal the routine puts a short reason into NextNumber instead of a number, so *number
    // receives that text.
    int nextNumber(const QString &type, const QString &agency, QString *number,
                   const QString &server = QStringLiteral("SRV1"))
    {
        QVariantMap p{{QStringLiteral("NumberType"), type},
                      {QStringLiteral("Agency"), agency},
                      {QStringLiteral("ServerKey"), server},
                      {QStringLiteral("NextNumber"), QString()}};
        const int result = call(QStringLiteral("cfg"), QStringLiteral("kvsp_GetNextNumber;1"), p);
        *number = p.value(QStringLiteral("NextNumber")).toString();
        return result;
    }

    // Two digits with a leading zero: the year 2005 gives "05".
    QString year() const
    {
        return QStringLiteral("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
    }
};

TEST_P(NumberingTest, NumbersFollowEachOtherPerTypeAgencyAndServer)
{
    QString number;
    // Type and agency are upper-cased and the agency is trimmed, so " zk " and "tmr" count on the
    // same serial as ZK and TMR.
    ASSERT_EQ(nextNumber(QStringLiteral("tmr"), QStringLiteral(" zk "), &number), 0);
    EXPECT_EQ(number, QStringLiteral("ZK") + year() + QStringLiteral("TMR000001"));
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 0);
    EXPECT_EQ(number, QStringLiteral("ZK") + year() + QStringLiteral("TMR000002"));
    // Another type, agency or server counts on its own.
    ASSERT_EQ(nextNumber(QStringLiteral("EXE"), QStringLiteral("ZK"), &number), 0);
    EXPECT_EQ(number, QStringLiteral("ZK") + year() + QStringLiteral("EXE000001"));
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("AB"), &number), 0);
    EXPECT_EQ(number, QStringLiteral("AB") + year() + QStringLiteral("TMR000001"));
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number, QStringLiteral("SRV2")), 0);
    EXPECT_EQ(number, QStringLiteral("ZK") + year() + QStringLiteral("TMR000001"));

    // A new year starts the serial again.
    exec(QStringLiteral("cfg"), QStringLiteral("UPDATE cfgnextnumber SET numberyear = ?, lastnumber = 4711"),
         {(QDate::currentDate().year() + 99) % 100});
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 0);
    EXPECT_EQ(number, QStringLiteral("ZK") + year() + QStringLiteral("TMR000001"));
}

// Inside the caller's own transaction the number belongs to that transaction: a rollback
// gives it back, a commit keeps it.
TEST_P(NumberingTest, NumberTakenInsideACallersTransaction)
{
    QString number;
    SqlConnection &cfg = connection(QStringLiteral("cfg"));
    // The number is taken inside a transaction the test opened itself. The rollback that follows
    // undoes the counter, so the next number is 000001 again.
    cfg.beginTransaction();
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 0);
    EXPECT_TRUE(number.endsWith(QStringLiteral("TMR000001")));
    cfg.rollback();
    cfg.beginTransaction();
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 0);
    EXPECT_TRUE(number.endsWith(QStringLiteral("TMR000001")));
    cfg.commit();
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 0);
    EXPECT_TRUE(number.endsWith(QStringLiteral("TMR000002")));
}

TEST_P(NumberingTest, RefusedRequestsGiveANonZeroReturnAndAShortReason)
{
    struct Case
    {
        const char *type;
        const char *agency;
        int expected;
    };
    // As the table shows, code 1 rejects the type (digit, four letters, empty). Code 2 rejects the
    // form of the agency (empty, digit, five letters). Code 3 is a well-formed agency that is not
    // in cfgagncy.
    for (const Case &c : {Case{"TMR", "XXXX", 3}, Case{"TMR", "QQ", 3}, Case{"TMR", "", 2}, Case{"TMR", "Z1", 2},
                          Case{"TMR", "ZKABC", 2}, Case{"TM1", "ZK", 1}, Case{"TMRX", "ZK", 1}, Case{"", "ZK", 1}}) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.agency);
        QString reason;
        EXPECT_EQ(nextNumber(QString::fromLatin1(c.type), QString::fromLatin1(c.agency), &reason), c.expected);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_LE(reason.size(), 15);
    }
    // Refused requests create no counter rows.
    EXPECT_EQ(scalar(QStringLiteral("cfg"), QStringLiteral("SELECT COUNT(*) FROM cfgnextnumber")).toInt(), 0);

    // The last serial of the year is 999999; after it the type is exhausted, and stays so.
    QString number;
    // The first call creates the counter row that the UPDATE then sets to 999998.
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 0);
    exec(QStringLiteral("cfg"), QStringLiteral("UPDATE cfgnextnumber SET lastnumber = 999998"));
    ASSERT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 0);
    EXPECT_EQ(number, QStringLiteral("ZK") + year() + QStringLiteral("TMR999999"));
    // After 999999 the routine refuses with code 4 and leaves lastnumber at 999999, so asking
    // again never wraps around.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(nextNumber(QStringLiteral("TMR"), QStringLiteral("ZK"), &number), 4);
        EXPECT_EQ(number, QStringLiteral("No serial left"));
    }
    EXPECT_EQ(scalar(QStringLiteral("cfg"), QStringLiteral("SELECT lastnumber FROM cfgnextnumber")).toInt(), 999999);
}

TEST_P(NumberingTest, EightConnectionsTakeTwoHundredNumbersEach)
{
    constexpr int kConnections = 8;
    constexpr int kEach = 200;
    // Each thread writes only its own slots, so the vectors need no lock.
    std::vector<QStringList> numbers(kConnections);
    std::vector<std::string> errors(kConnections);
    std::vector<std::thread> threads;
    // Takes the numbers of one connection; a refusal or a database error ends it.
    auto take = [&](SqlConnection &connection, QStringList &taken) {
        for (int n = 0; n < kEach; ++n) {
            QVariantMap p{{QStringLiteral("NumberType"), QStringLiteral("TMR")},
                          {QStringLiteral("Agency"), QStringLiteral("ZK")},
                          {QStringLiteral("ServerKey"), QStringLiteral("SRV1")},
                          {QStringLiteral("NextNumber"), QString()}};
            if (call(connection, QStringLiteral("kvsp_GetNextNumber"), p) != 0)
                throw std::runtime_error(p.value(QStringLiteral("NextNumber")).toString().toStdString());
            taken << p.value(QStringLiteral("NextNumber")).toString();
        }
    };
    for (int i = 0; i < kConnections; ++i) {
        threads.emplace_back([&, i] {
            try {
                // The connection returned by openConnection lives until the end of this statement,
                // so it stays open for the whole call to take.
                take(*openConnection(QStringLiteral("cfg")), numbers[i]);
            } catch (const std::exception &error) {
                errors[i] = error.what();
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < kConnections; ++i) {
        EXPECT_EQ(errors[i], "");
    }

    const QRegularExpression reportNumber(QStringLiteral("^ZK\\d{2}TMR(\\d{6})$"));
    QSet<QString> distinct;
    QSet<int> serials;
    for (const QStringList &list : numbers) {
        // Each connection sees its own numbers rise.
        int previous = 0;
        for (const QString &number : list) {
            const QRegularExpressionMatch match = reportNumber.match(number);
            ASSERT_TRUE(match.hasMatch()) << number.toStdString();
            EXPECT_TRUE(IsReportNumber(number)) << number.toStdString();
            const int serial = match.captured(1).toInt();
            // Within one connection each serial is greater than the one before it.
            EXPECT_GT(serial, previous);
            previous = serial;
            distinct.insert(number);
            serials.insert(serial);
        }
    }
    // 1600 distinct serials with a smallest of 1 and a largest of 1600 means the serials run from
    // 1 to 1600 with no gap and no repeat.
    EXPECT_EQ(distinct.size(), kConnections * kEach);
    EXPECT_EQ(serials.size(), kConnections * kEach);
    EXPECT_EQ(*std::min_element(serials.cbegin(), serials.cend()), 1);
    EXPECT_EQ(*std::max_element(serials.cbegin(), serials.cend()), kConnections * kEach);
}

TAMORIX_BOTH_ENGINES(NumberingTest);
