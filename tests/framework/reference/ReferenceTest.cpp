/*
 * Builds a fresh demo suite for each test on the engine DatabaseTest chose, points the INI probes
 * at the suite's program folder and installs the fake user. TearDown undoes these in reverse
 * order. Statements run through one cached connection per suite database, opened on first use.
 */
#include "ReferenceTest.h"

#include "framework/config/TollvikCfg.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDialect.h"
#include "suite/DemoSuite.h"
#include "suite/routines/SuiteRoutines.h"

#include <QDir>
#include <QFile>

void ReferenceTest::SetUp()
{
    DatabaseTest::SetUp();
    // A skipped or failed base setup leaves no database, so nothing is built on it.
    if (IsSkipped() || HasFatalFailure())
        return;
    installSuiteRoutines();
    // Only PostgreSQL needs the owner's server connection string; the other engine gets an empty
    // one.
    const QString postgres = isPostgres() ? ownerServerConnectionString() : QString();
    suite = std::make_unique<DemoSuite>(dataFolder() + QStringLiteral("/suite"), postgres);
    suite->create({});
    SuiteIniProbes probes;
    const QString program = suite->programFolder() + QStringLiteral("/tamorix");
    // The probe reports a program inside the suite's program folder, where makeMobile later writes
    // the mobile INI file.
    probes.programFile = [program] { return program; };
    TTollvikIni::setProbes(probes);
    // The previous user is kept so TearDown can restore it.
    m_previousUser = SetKvUserAccessInfo(&user);
}

void ReferenceTest::TearDown()
{
    SetKvUserAccessInfo(m_previousUser);
    TTollvikIni::resetProbes();
    // The connections are closed before the suite that owns their databases is destroyed.
    m_connections.clear();
    suite.reset();
    DatabaseTest::TearDown();
}

SqlConnection &ReferenceTest::connection(const QString &suiteDatabase)
{
    // Names are compared without regard to case, so "CFG" and "cfg" share one connection.
    for (auto &[name, c] : m_connections) {
        if (name.compare(suiteDatabase, Qt::CaseInsensitive) == 0)
            return *c;
    }
    // Each connection lives behind its own unique_ptr, so references already returned stay valid
    // when the vector grows.
    m_connections.emplace_back(suiteDatabase, suite->open(suiteDatabase));
    return *m_connections.back().second;
}

void ReferenceTest::exec(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    run(connection(suiteDatabase), sql, values);
}

QVariant ReferenceTest::scalar(const QString &suiteDatabase, const QString &sql, const QVariantList &values)
{
    return DatabaseTest::scalar(connection(suiteDatabase), sql, values);
}

QVariant ReferenceTest::date(const QDate &value) const
{
    // An invalid date binds as a null value.
    if (!value.isValid())
        return QVariant();
    return dialect().dateTimeParameter(QDateTime(value, QTime(0, 0)));
}

void ReferenceTest::makeMobile(const QString &agency)
{
    QFile ini(suite->iniFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The suite's INI is copied with a [USER_DATA] section appended. An empty agency writes
    // "Agency=" with no value.
    const QByteArray text = ini.readAll() + "\n[USER_DATA]\nAgency=" + agency.toUtf8() + "\n";
    QFile mobile(suite->programFolder() + QStringLiteral("/Brenmoor.ini"));
    // Truncate lets a second call replace the agency instead of appending another section.
    ASSERT_TRUE(mobile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mobile.write(text);
}

void ReferenceTest::addAgencies()
{
    // The doubled quote escapes the apostrophe in the name. ABEL's mailing address and phone are
    // NULL, and only HCSO has primary = 1.
    exec(
        QStringLiteral("CFG"),
        QStringLiteral(
            "INSERT INTO cfgagncy (uniquekey, org, org_abbrev, org_county, org_state, org_statea, org_head, org_title, "
            "org_add, org_city, org_zip, org_madd, org_mcity, org_mstate, org_mzip, org_phone, ori, pop_served, "
            "\"primary\", serverkey) VALUES "
            "('agencyHCSO000000000001', 'Harlow County Sheriff''s Office', 'HCSO', 'Harlow', 'Florida', 'FL', "
            "'Dana Whitcombe', 'Sheriff', '100 Courthouse Square', 'Millbrook', '32001', 'P.O. Box 100', "
            "'Millbrook', 'FL', '32002', '(555)010-2000', 'FL0990000', 48210, 1, 'SiteHarlow'), "
            "('agencyABEL000000000002', 'Abel Police', 'ABEL', 'Abel', 'Georgia', 'GA', 'Ray Abel', 'Chief', "
            "'1 Main St', 'Abeltown', '30001', NULL, NULL, NULL, NULL, NULL, 'GA0010000', 1200, 0, 'SiteAbel')"));
}
