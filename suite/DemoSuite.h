#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SqlConnection;
class DemoSuite;

// One step that fills sample rows into the demo suite. It runs once per suite (the suite
// records it), after the schema exists and ConnectLib is filled.
struct DemoSampleStep
{
    QString name;
    std::function<void(DemoSuite &suite)> run;
};

// What the sample data should hold.
struct DemoSampleOptions
{
    // A large suite for benchmarks (100,000 documents) instead of the ordinary demo.
    bool large = false;
};

// The sample-data steps in order (suite/DemoSuiteSamples.cpp): one entry per data module.
QList<DemoSampleStep> demoSampleSteps(const DemoSampleOptions &options = {});

// A demo suite on disk:
//   <folder>/TOLLVIK.APP/Tamorix/       the program folder
//   <folder>/Tollvik.Cfg/Tollvik.ini    the suite INI file
//   <folder>/Data/                      the SQLite data folder (lock files on both engines)
//   <folder>/Help/, <folder>/Log/, <folder>/Lib/
// with every suite database created by the schema scripts, ConnectLib filled with a row per
// program and the sample data. An existing suite is reused: what exists is kept.
//
// On PostgreSQL the suite is created and filled as the owner the caller names, and the program
// connects as the application role (tamorix_app), as a site runs it: the INI file and the
// ConnectLib rows name that role and its password.
class DemoSuite
{
public:
    static constexpr const char *ApplicationRole = "tamorix_app";

    // postgresConnection: the owner's "Provider=PostgreSQL;Server=...;Port=...;Database=...;
    // User ID=...[;Password=...]" to put the databases on a PostgreSQL server; empty for SQLite
    // in the data folder, or for an existing suite as its INI file names it.
    // applicationPassword: the application role's password, set on the role and written for the
    // program; empty keeps the one the suite's INI file holds (none for a new suite).
    explicit DemoSuite(const QString &folder, const QString &postgresConnection = QString(),
                       const QString &applicationPassword = QString());

    // Creates what is missing, then runs the sample steps not yet run on this suite; throws
    // Exception on failure (also for a PostgreSQL suite whose owner was not named).
    void create(const QList<DemoSampleStep> &sampleSteps = demoSampleSteps());

    QString folder() const { return m_folder; }
    QString programFolder() const;
    QString iniFile() const;
    // The module's help page in the suite's help folder (the INI file's help path).
    QString helpFile() const;
    QString dataFolder() const;
    // The program's connection string for one suite database (name=value form), as the INI file
    // and ConnectLib give it.
    QString connectionString(const QString &suiteDatabase) const;
    // The owner's, for creating and filling the suite (the program's on SQLite).
    QString ownerConnectionString(const QString &suiteDatabase) const;
    // A new owner's connection to one suite database.
    std::unique_ptr<SqlConnection> open(const QString &suiteDatabase) const;
    // The application role's password in the existing INI file of a PostgreSQL suite ("" when none).
    static QString existingApplicationPassword(const QString &folder);

    // The programs that get a ConnectLib row, and the suite database each uses.
    static QStringList programs();
    static QString databaseOfProgram(const QString &programId);

    // Lines for the user: where the suite is, what it runs on (sample steps may add lines, e.g. a login).
    QStringList summary() const { return m_summary; }
    void addSummaryLine(const QString &line) { m_summary << line; }

private:
    void layOutFolders() const;
    void installHelpFile() const;
    void setApplicationPassword() const;
    void writeIniIfMissing();
    void fillConnectLib();
    void runSampleSteps(const QList<DemoSampleStep> &steps);
    void updateStatistics() const;

    QString m_folder;
    QString m_baseConnection; // the program's, without Initial Catalog
    QString m_ownerConnection; // the same on SQLite; "" for a PostgreSQL suite whose owner is unknown
    QString m_applicationPassword;
    bool m_writeIni = false;
    QStringList m_summary;
};
