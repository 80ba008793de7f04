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
class DemoSuite
{
public:
    // postgresConnection: "Provider=PostgreSQL;Server=...;Port=...;Database=...;User ID=..."
    // to put the databases on a PostgreSQL server; empty for SQLite in the data folder.
    explicit DemoSuite(const QString &folder, const QString &postgresConnection = QString());

    // Creates what is missing, then runs the sample steps not yet run on this suite; throws
    // Exception on failure.
    void create(const QList<DemoSampleStep> &sampleSteps = demoSampleSteps());

    QString folder() const { return m_folder; }
    QString programFolder() const;
    QString iniFile() const;
    // The module's help page in the suite's help folder (the INI file's help path).
    QString helpFile() const;
    QString dataFolder() const;
    // The suite's connection string for one suite database (name=value form).
    QString connectionString(const QString &suiteDatabase) const;
    // A new connection to one suite database.
    std::unique_ptr<SqlConnection> open(const QString &suiteDatabase) const;

    // The programs that get a ConnectLib row, and the suite database each uses.
    static QStringList programs();
    static QString databaseOfProgram(const QString &programId);

    // Lines for the user: where the suite is, what it runs on (sample steps may add lines, e.g. a login).
    QStringList summary() const { return m_summary; }
    void addSummaryLine(const QString &line) { m_summary << line; }

private:
    void layOutFolders() const;
    void installHelpFile() const;
    void writeIniIfMissing();
    void fillConnectLib();
    void runSampleSteps(const QList<DemoSampleStep> &steps);

    QString m_folder;
    QString m_baseConnection; // without Initial Catalog
    bool m_writeIni = false;
    QStringList m_summary;
};
