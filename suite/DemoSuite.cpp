/*
 * Builds a demo suite in a folder, or reuses the one already there. The constructor chooses the
 * program's connection string and the owner's connection string from one of three sources: a
 * PostgreSQL owner string, the INI file of an existing suite, or a new SQLite data folder.
 * create() then lays out the folders, installs the help page, runs the schema scripts as the
 * owner, sets the application role's password, fills ConnectLib, writes the INI file, runs the
 * sample steps and builds the summary. m_writeIni is set by the constructor and read later. It
 * decides whether the INI file is written and whether existing ConnectLib rows get a new
 * connection string.
 */
#include "suite/DemoSuite.h"

#include "platform/sql/ConnectionString.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlDateTime.h"
#include "platform/system/Exceptions.h"
#include "platform/system/IniFile.h"
#include "suite/SuiteSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

// Q_INIT_RESOURCE has to be used outside any namespace, so it sits in this file-level function and
// not in the anonymous namespace below. installHelpFile calls it before it reads the embedded
// page.
static void initHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace {

// Drops the database name, so one string can serve every suite database. connectionString and
// ownerConnectionString add a catalog back on each call.
QString withoutInitialCatalog(const QString &connectionString)
{
    return ConnectionString::withValue(connectionString, QStringLiteral("Initial Catalog"), QString());
}

// The constructor reads an empty result as "no suite in this folder yet".
QString existingIniConnection(const QString &iniFile)
{
    return IniFile::load(iniFile).readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr"));
}

// The module's help page, as the suite installs it in its help folder.
const QString HelpPageResource = QStringLiteral(":/help/Velkor_Tamor.html");

// Turns a failed statement into EDatabaseError carrying the driver's message, so callers need no
// separate check.
void execOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
}

} // namespace

// Picks one of three setups, in this order: a named PostgreSQL owner, an INI file already in the
// folder, or a new SQLite suite. m_writeIni ends true in the first and the last case only, so a
// suite reused through its INI file keeps that file and its ConnectLib rows.
DemoSuite::DemoSuite(const QString &folder, const QString &postgresConnection, const QString &applicationPassword)
    : m_folder(QDir(folder).absolutePath())
{
    if (!postgresConnection.isEmpty()) {
        m_ownerConnection = withoutInitialCatalog(postgresConnection);
        // Without a new password, the one the INI file already names for the role is kept. A rerun
        // against the same server then leaves the role's login as it was.
        m_applicationPassword =
            applicationPassword.isEmpty() ? existingApplicationPassword(m_folder) : applicationPassword;
        // Same server and settings as the owner, but logged in as the application role. For
        // example, an owner string with User ID=admin becomes one with User ID=tamorix_app and the
        // application password.
        const QString program = ConnectionString::withValue(m_ownerConnection, QStringLiteral("User ID"),
                                                            QString::fromLatin1(ApplicationRole));
        m_baseConnection = ConnectionString::withValue(program, QStringLiteral("Password"), m_applicationPassword);
        m_writeIni = true;
        return;
    }
    // existingApplicationPassword also lands here, through the DemoSuite(folder) it builds.
    const QString existing = existingIniConnection(iniFile());
    if (!existing.isEmpty()) {
        m_baseConnection = withoutInitialCatalog(existing);
        // A string that checks logins belongs to a server suite, and the owner can't be derived
        // from the program's login. m_ownerConnection then stays empty, and ownerConnectionString
        // throws when it is used.
        if (!ConnectionString::checksLogins(existing))
            m_ownerConnection = m_baseConnection;
        return;
    }
    // For example, the folder /tmp/demo gives "Provider=SQLite;Data Source=/tmp/demo/Data". Owner
    // and program share this string.
    m_baseConnection = QStringLiteral("Provider=SQLite;Data Source=%1").arg(dataFolder());
    m_ownerConnection = m_baseConnection;
    m_writeIni = true;
}

QString DemoSuite::existingApplicationPassword(const QString &folder)
{
    // The temporary suite only supplies the INI path. Its constructor takes the INI branch because
    // no PostgreSQL string is passed.
    const QString existing = existingIniConnection(DemoSuite(folder).iniFile());
    // Returns empty for a missing INI file, a SQLite one, or one that logs in as another user.
    // Only a password the role already had is reused.
    if (!ConnectionString::checksLogins(existing)
        || ConnectionString::value(existing, QStringLiteral("User ID")) != QLatin1String(ApplicationRole))
        return QString();
    return ConnectionString::value(existing, QStringLiteral("Password"));
}

QStringList DemoSuite::programs()
{
    return {QStringLiteral("TAMOR"),      QStringLiteral("CFG"),    QStringLiteral("EMPMAST"),
            QStringLiteral("USERACCESS"), QStringLiteral("MNI"),    QStringLiteral("MBI"),
            QStringLiteral("CAD"),        QStringLiteral("ARREST"), QStringLiteral("OFFENSE"),
            QStringLiteral("FLEETMGMT"),  QStringLiteral("MCT_WEB")};
}

// For example, "MCT_WEB" uses the database "mct_web".
QString DemoSuite::databaseOfProgram(const QString &programId)
{
    return programId.toLower();
}

QString DemoSuite::programFolder() const
{
    return m_folder + QStringLiteral("/TOLLVIK.APP/Tamorix");
}

QString DemoSuite::iniFile() const
{
    return m_folder + QStringLiteral("/Tollvik.Cfg/Tollvik.ini");
}

QString DemoSuite::dataFolder() const
{
    return m_folder + QStringLiteral("/Data");
}

QString DemoSuite::connectionString(const QString &suiteDatabase) const
{
    return SuiteSchema::withInitialCatalog(m_baseConnection, suiteDatabase);
}

QString DemoSuite::ownerConnectionString(const QString &suiteDatabase) const
{
    // Only an existing server suite opened without an owner string reaches this with an empty
    // owner. Creating or completing it needs one.
    if (m_ownerConnection.isEmpty())
        throw Exception(QStringLiteral("The demo suite in %1 is on PostgreSQL: name its owner's connection "
                                       "(tamorix-demo-suite --postgres \"...\") to create or complete it.")
                            .arg(m_folder));
    return SuiteSchema::withInitialCatalog(m_ownerConnection, suiteDatabase);
}

std::unique_ptr<SqlConnection> DemoSuite::open(const QString &suiteDatabase) const
{
    // Every connection opened here, including those of the sample steps, logs in as the owner and
    // not as the program.
    return SqlConnection::open(ownerConnectionString(suiteDatabase));
}

void DemoSuite::create(const QList<DemoSampleStep> &sampleSteps)
{
    // The order matters. Folders exist before files go into them. The schema exists before the
    // role's password and the ConnectLib rows are set. The sample steps run only once the INI file
    // and ConnectLib are in place.
    layOutFolders();
    installHelpFile();
    SuiteSchema::bootstrapAll(ownerConnectionString(QStringLiteral("CFG")));
    setApplicationPassword();
    fillConnectLib();
    // Last, so that a suite whose databases could not be made is not taken for a finished one.
    writeIniIfMissing();
    runSampleSteps(sampleSteps);
    // The summary is built with prepend, so the final order is: the suite line, the login line
    // (server only), the INI line, then any lines the sample steps appended.
    const QString cfg = connectionString(QStringLiteral("CFG"));
    const ConnectionSettings settings = ConnectionString::interpret(cfg);
    m_summary.prepend(QStringLiteral("Suite INI file: %1%2")
                          .arg(iniFile(), m_writeIni ? QString() : QStringLiteral(" (existing suite reused)")));
    if (ConnectionString::checksLogins(cfg))
        m_summary.prepend(
            QStringLiteral("The program logs in to the server as %1%2.")
                .arg(settings.userName, settings.password.isEmpty()
                                            ? QStringLiteral(" without a password")
                                            : QStringLiteral("; its password is in the INI file and ConnectLib")));
    m_summary.prepend(QStringLiteral("Demo suite in %1 (%2)").arg(m_folder, settings.location()));
}

void DemoSuite::setApplicationPassword() const
{
    // Nothing to set on SQLite, or when no password is known.
    if (m_applicationPassword.isEmpty())
        return;
    auto cfg = open(QStringLiteral("CFG"));
    // The role name is a fixed identifier. The password goes in as a string literal quoted by the
    // connection's dialect.
    cfg->execute(QStringLiteral("ALTER ROLE %1 WITH LOGIN PASSWORD %2")
                     .arg(QString::fromLatin1(ApplicationRole), cfg->dialect().quoteString(m_applicationPassword)));
}

void DemoSuite::layOutFolders() const
{
    for (const QString &folder :
         {programFolder(), QFileInfo(iniFile()).absolutePath(), dataFolder(), m_folder + QStringLiteral("/Help"),
          m_folder + QStringLiteral("/Log"), m_folder + QStringLiteral("/Lib")}) {
        // mkpath also succeeds for folders that already exist, so a rerun passes here.
        if (!QDir().mkpath(folder))
            throw Exception(QStringLiteral("Cannot create folder '%1'.").arg(folder));
    }
}

// The help page is the demo suite's own file: written anew on every run, so it stays current.
void DemoSuite::installHelpFile() const
{
    initHelpResources();
    const QString target = helpFile();
    // QFile::copy does not overwrite an existing target, so the old page is removed first. A
    // failed remove, when there is no page yet, is ignored.
    QFile::remove(target);
    if (!QFile::copy(HelpPageResource, target))
        throw Exception(QStringLiteral("Cannot write the help file '%1'.").arg(target));
    // A file copied from a Qt resource comes out read-only. Owner write is granted so the next run
    // can remove it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

QString DemoSuite::helpFile() const
{
    return m_folder + QStringLiteral("/Help/Velkor_Tamor.html");
}

void DemoSuite::writeIniIfMissing()
{
    if (!m_writeIni)
        return;
    QFile file(iniFile());
    // Truncate drops any older content of the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot write '%1': %2").arg(iniFile(), file.errorString()));
    // %1 is the suite folder for the help and log paths. %2 is the program's CFG connection
    // string, which on a server includes the application password.
    const QString text = QStringLiteral("; Suite INI file of the demo suite.\n"
                                        "[Paths]\n"
                                        "HelpPath=%1/Help\n"
                                        "LogPath=%1/Log\n"
                                        "LibPath=../Lib\n"
                                        "\n"
                                        "[Paging]\n"
                                        "Enabled=0\n"
                                        "\n"
                                        "[Server]\n"
                                        "ServerKey=DEMO\n"
                                        "\n"
                                        "[DataProvider]\n"
                                        "ConnStr=%2\n")
                             .arg(m_folder, connectionString(QStringLiteral("CFG")));
    // A server password inside: readable by the suite's user only, before it is written.
    if (!m_applicationPassword.isEmpty() && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Exception(QStringLiteral("Cannot restrict '%1' to its owner: %2").arg(iniFile(), file.errorString()));
    // write returns -1 on failure. The flush check also catches errors that only appear when
    // buffered text is pushed to the file.
    if (file.write(text.toUtf8()) < 0 || !file.flush())
        throw Exception(QStringLiteral("Cannot write '%1': %2").arg(iniFile(), file.errorString()));
}

// A row per program; rows that exist are kept as they are, but for the connection string when
// the INI file is written anew (a PostgreSQL suite's login may have changed).
void DemoSuite::fillConnectLib()
{
    auto cfg = open(QStringLiteral("CFG"));
    // When m_writeIni is set, a rerun rewrites connstring on rows that exist, so they follow a
    // changed login. Otherwise existing rows keep all their values. Other columns of an existing
    // row are never changed here.
    const QString insertMissing =
        QStringLiteral("INSERT INTO connectlib (programid, connstring, useinitial, helpfile, logfile) "
                       "VALUES (:programid, :connstring, :useinitial, :helpfile, :logfile) ON CONFLICT (programid) ")
        + (m_writeIni ? QStringLiteral("DO UPDATE SET connstring = excluded.connstring")
                      : QStringLiteral("DO NOTHING"));
    for (const QString &program : programs()) {
        QSqlQuery query(cfg->database());
        query.prepare(insertMissing);
        query.bindValue(QStringLiteral(":programid"), program);
        // For example, "ARREST" gets the program's string with the catalog of the database
        // "arrest".
        query.bindValue(QStringLiteral(":connstring"), connectionString(databaseOfProgram(program)));
        // CFG is the database of the INI string itself.
        query.bindValue(QStringLiteral(":useinitial"), program == QLatin1String("CFG") ? 1 : 0);
        query.bindValue(QStringLiteral(":helpfile"), m_folder + QStringLiteral("/Help"));
        query.bindValue(QStringLiteral(":logfile"), m_folder + QStringLiteral("/Log"));
        execOrThrow(query);
    }
}

void DemoSuite::runSampleSteps(const QList<DemoSampleStep> &steps)
{
    // Applied steps are recorded in KVADMIN, which is why a rerun runs only the new ones.
    auto admin = open(QStringLiteral("KVADMIN"));
    bool filled = false;
    admin->execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS demosteps (stepname VARCHAR(100) NOT NULL PRIMARY KEY, applied VARCHAR(19) NOT NULL)"));
    for (const DemoSampleStep &step : steps) {
        QSqlQuery done(admin->database());
        done.prepare(QStringLiteral("SELECT 1 FROM demosteps WHERE stepname = ?"));
        done.addBindValue(step.name);
        execOrThrow(done);
        if (done.next())
            continue;
        // A failing step is not recorded, so the next run tries it again. Only Exception gets the
        // step name prefixed; other errors pass through unchanged.
        try {
            step.run(*this);
        } catch (const Exception &error) {
            throw Exception(QStringLiteral("Sample data '%1': %2").arg(step.name, error.message()));
        }
        QSqlQuery record(admin->database());
        record.prepare(QStringLiteral("INSERT INTO demosteps (stepname, applied) VALUES (?, ?)"));
        record.addBindValue(step.name);
        record.addBindValue(SqlDateTime::toText(QDateTime::currentDateTime()));
        execOrThrow(record);
        filled = true;
    }
    // Statistics are refreshed only when at least one step wrote rows in this run.
    if (filled)
        updateStatistics();
}

// The planner's statistics of every suite database, on the rows the sample steps wrote.
void DemoSuite::updateStatistics() const
{
    // Opens a fresh owner connection for each database; each one is released right after its
    // refresh.
    for (const QString &name : SuiteSchema::databases())
        open(name)->updateStatistics();
}
