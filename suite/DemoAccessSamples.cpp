/*
 * Writes the demo agency rows, the module's access levels and two demo users with their access per
 * section. Every statement goes through run, which throws EDatabaseError when preparing or
 * executing fails. Passwords go to the database's encryption routine in capitals, the form the
 * login dialog sends. Both public entry points call installSuiteRoutines before any statement.
 */
#include "suite/DemoAccessSamples.h"

#include "platform/sql/SqlConnection.h"
#include "platform/system/Exceptions.h"
#include "platform/system/UniqueKey.h"
#include "suite/DemoSampleWriter.h"
#include "suite/DemoSuite.h"
#include "suite/routines/SuiteRoutines.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kDemoPassword = QStringLiteral("Tamor2024");
// The login dialog's edits type in capitals, so a password is stored as it arrives from there.
const QString kStoredDemoPassword = kDemoPassword.toUpper();
const char *const kDemoUserNames[] = {"CLERK", "DEPUTY"};

// Prepares the statement in the connection's dialect and binds the values by position, in list
// order, so each ? in sql needs exactly one value. A failure in either step throws with the
// driver's error text.
void run(SqlConnection &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(connection.database());
    if (!query.prepare(connection.prepareForStatement(sql)))
        throw EDatabaseError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
}

// Writes one agency marked primary = 1, which the reference samples later read for its key and
// abbreviation. It also writes one shared setting in CFG and one row of area captions in CAD.
// primary is quoted because it is an SQL keyword.
void fillAgency(DemoSuite &suite)
{
    auto cfg = suite.open(QStringLiteral("CFG"));
    run(*cfg,
        QStringLiteral(
            "INSERT INTO cfgagncy (uniquekey, org, org_abbrev, org_county, org_state, org_statea, org_head, "
            "org_title, org_add, org_city, org_zip, org_madd, org_mcity, org_mstate, org_mzip, org_phone, ori, "
            "pop_served, \"primary\", serverkey) "
            "VALUES (?, 'Harlow County Sheriff''s Office', 'HCSO', 'Harlow', 'Florida', 'FL', 'Dana Whitcombe', "
            "'Sheriff', '100 Courthouse Square', 'Millbrook', '32001', 'P.O. Box 100', 'Millbrook', 'FL', "
            "'32001', '(555) 010-2000', 'FL0990000', 48210, 1, ?)"),
        {UniqueKey::newKey(), UniqueKey::newKey()});
    run(*cfg,
        QStringLiteral("INSERT INTO sharedini (uniquekey, variablegroup, variableid, variablevalue) "
                       "VALUES (?, 'JuvenileAges', 'General', '18')"),
        {UniqueKey::newKey()});

    auto cad = suite.open(QStringLiteral("CAD"));
    run(*cad,
        QStringLiteral(
            "INSERT INTO cfg_geoareanames (uniquekey, geo_primary_name, geo_law_sub1_name, geo_law_sub2_name, "
            "geo_law_sub3_name, geo_fire_sub1_name, geo_fire_sub2_name, geo_fire_sub3_name, geo_ems_sub1_name, "
            "geo_ems_sub2_name, geo_ems_sub3_name) "
            "VALUES (?, 'ZONE', 'DIST', 'GRID', 'BEAT', 'FIRE ZONE', 'FIRE DIST', 'FIRE GRID', 'EMS ZONE', "
            "'EMS DIST', 'EMS GRID')"),
        {UniqueKey::newKey()});
}

// One demo login: the name, the personnel number linking it to its access rows, and its access
// pairs.
struct DemoUser
{
    const char *userName;
    const char *perNo;
    const char *access; // level per section, in the order of kSections
};

// Ten sections, so each access string holds 2 × 10 = 20 letters.
const char *const kSections[] = {"TAMORENF", "TAMORNON", "TAMORCRI",    "TAMORDVI",    "TAMORCOM",
                                 "TAMOREXE", "TAMOROTH", "TAMORASSIGN", "ATTACHMENTS", "ATTACHMENTS_DEL"};

// Two letters per section; "--" gives no row (no access).
const DemoUser kUsers[] = {
    {"CLERK", "1001", "FAFAFAFAFAFAFAFAFAFA"},
    {"DEPUTY", "1002", "LALALALALALA----LA--"},
};

// First every section gets all three levels in uamodules, whatever the users hold. Then each user
// gets a users row and one accessv4 row for every pair that is not "--". CLERK gets ten rows.
// DEPUTY's pairs 7, 8 and 10 (TAMOROTH, TAMORASSIGN, ATTACHMENTS_DEL) are "--", so it gets seven.
void fillUsers(DemoSuite &suite)
{
    auto empMast = suite.open(QStringLiteral("EMPMAST"));
    auto userAccess = suite.open(QStringLiteral("USERACCESS"));
    const QStringList levelNames = {QStringLiteral("FA"), QStringLiteral("LA"), QStringLiteral("XX")};
    const QStringList levelDescriptions = {QStringLiteral("Full access"), QStringLiteral("Limited access"),
                                           QStringLiteral("No access")};
    for (const char *section : kSections) {
        for (int i = 0; i < levelNames.size(); ++i)
            run(*userAccess,
                QStringLiteral(
                    "INSERT INTO uamodules (uniquekey, suite, module, section, level, moduledesc, sectiondesc, "
                    "leveldesc, available) VALUES (?, 'DAV_TAMOR', 'TAMOR', ?, ?, 'Court process', ?, ?, 1)"),
                {UniqueKey::newKey(), QString::fromLatin1(section), levelNames.at(i), QString::fromLatin1(section),
                 levelDescriptions.at(i)});
    }
    for (const DemoUser &user : kUsers) {
        run(*empMast,
            QStringLiteral("INSERT INTO users (uniquekey, username, perno, encryptedpassword, pwdlastchanged) "
                           "VALUES (?, ?, ?, empmast.fnkv_EncryptPassword(?), ?)"),
            {UniqueKey::newKey(), QString::fromLatin1(user.userName), QString::fromLatin1(user.perNo),
             kStoredDemoPassword, DemoValue::dateTime(*empMast, QDateTime::currentDateTime())});
        const QString access = QString::fromLatin1(user.access);
        for (int i = 0; i < int(std::size(kSections)); ++i) {
            // Pair i starts at character 2 × i. For i = 8 (ATTACHMENTS), DEPUTY's characters 16
            // and 17 give LA.
            const QString level = access.mid(2 * i, 2);
            if (level == QLatin1String("--"))
                continue;
            run(*userAccess,
                QStringLiteral("INSERT INTO accessv4 (uniquekey, suite, module, section, level, perno) "
                               "VALUES (?, 'DAV_TAMOR', 'TAMOR', ?, ?, ?)"),
                {UniqueKey::newKey(), QString::fromLatin1(kSections[i]), level, QString::fromLatin1(user.perNo)});
        }
    }
    // The summary shows the password in the case it is typed, while the stored form is its capital
    // version.
    suite.addSummaryLine(
        QStringLiteral("Demo logins: CLERK (full access) and DEPUTY (limited access), password %1").arg(kDemoPassword));
}

} // namespace

// For suites that are already filled, this rewrites the encrypted password of each name in
// kDemoUserNames. A name with no users row changes nothing.
void storeDemoPasswordsAsTyped(DemoSuite &suite)
{
    installSuiteRoutines();
    auto empMast = suite.open(QStringLiteral("EMPMAST"));
    for (const char *user : kDemoUserNames)
        run(*empMast,
            QStringLiteral("UPDATE users SET encryptedpassword = empmast.fnkv_EncryptPassword(?) WHERE username = ?"),
            {kStoredDemoPassword, QString::fromLatin1(user)});
}

// The agency comes first, then the access levels and users.
void fillDemoAccessSamples(DemoSuite &suite)
{
    installSuiteRoutines();
    fillAgency(suite);
    fillUsers(suite);
}
