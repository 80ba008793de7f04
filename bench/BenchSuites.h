#pragma once

// Suites for the benchmarks: the demo or the large suite in a temporary folder, on SQLite or on
// PostgreSQL. PostgreSQL is used when TAMORIX_PG_PORT names a server (as scripts/test sets it,
// with TAMORIX_PG_HOST and TAMORIX_PG_USER); each suite then gets a database made for the run
// and dropped after it.

#include "platform/system/Exceptions.h"
#include "suite/DemoSuite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <memory>
#include <unistd.h>

namespace bench {

enum class Engine { SQLite, PostgreSQL };

inline const char *engineName(Engine engine)
{
    return engine == Engine::SQLite ? "sqlite" : "postgres";
}

struct PgServer
{
    QString host = qEnvironmentVariable("TAMORIX_PG_HOST", QStringLiteral("127.0.0.1"));
    int port = qEnvironmentVariableIntValue("TAMORIX_PG_PORT");
    QString user = qEnvironmentVariable("TAMORIX_PG_USER", QStringLiteral("postgres"));

    bool available() const { return port > 0; }

    // Runs one statement on the maintenance database; throws on failure.
    void admin(const QString &sql) const
    {
        const QString name = QStringLiteral("bench_admin_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(host);
            db.setPort(port);
            db.setUserName(user);
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!db.open()) {
                error = db.lastError().text();
            } else {
                QSqlQuery query(db);
                if (!query.exec(sql))
                    error = query.lastError().text();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (!error.isEmpty())
            throw Exception(sql + QStringLiteral(": ") + error);
    }
};

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One suite, made when constructed: makeSeconds is the time its samples took, recordsSeconds
// that of the court-process records alone.
class Suite
{
public:
    Suite(Engine engine, bool large)
        : m_engine(engine)
    {
        QString postgres;
        if (engine == Engine::PostgreSQL) {
            m_database =
                QStringLiteral("tmx_bench_%1_%2").arg(getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
            m_pg.admin(QStringLiteral("CREATE DATABASE %1").arg(m_database));
            postgres = QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4")
                           .arg(m_pg.host)
                           .arg(m_pg.port)
                           .arg(m_database, m_pg.user);
        }
        suite = std::make_unique<DemoSuite>(m_folder.path() + QStringLiteral("/suite"), postgres);
        DemoSampleOptions options;
        options.large = large;
        QList<DemoSampleStep> steps = demoSampleSteps(options);
        for (DemoSampleStep &step : steps) {
            if (step.name != QLatin1String("Court-process records"))
                continue;
            step.run = [this, run = step.run](DemoSuite &s) {
                const auto start = std::chrono::steady_clock::now();
                run(s);
                recordsSeconds = secondsSince(start);
            };
        }
        const auto start = std::chrono::steady_clock::now();
        suite->create(steps);
        makeSeconds = secondsSince(start);
    }
    ~Suite()
    {
        suite.reset();
        if (!m_database.isEmpty()) {
            try {
                m_pg.admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
            } catch (const Exception &error) {
                qWarning("%s", qPrintable(error.message()));
            }
        }
    }
    Suite(const Suite &) = delete;
    Suite &operator=(const Suite &) = delete;

    Engine engine() const { return m_engine; }
    // Where the program of this suite lives: the suite INI file is found from it.
    QString programFile() const { return suite->programFolder() + QStringLiteral("/tamorix"); }

    std::unique_ptr<DemoSuite> suite;
    double makeSeconds = 0;
    double recordsSeconds = 0;

private:
    Engine m_engine;
    PgServer m_pg;
    QTemporaryDir m_folder;
    QString m_database;
};

// The engines this run can measure.
inline QList<Engine> engines()
{
    QList<Engine> result{Engine::SQLite};
    if (PgServer().available())
        result << Engine::PostgreSQL;
    return result;
}

} // namespace bench
